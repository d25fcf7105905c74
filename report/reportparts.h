#pragma once

// What the report's source files share: the per-model entries, the plot list, the text blocks
// of the document and the off-screen rendering. Internal to the report library.

#include "boxmodel.h"
#include "modelsummary.h"
#include "pdfreport.h"
#include "portgeo.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace reportdoc {

// Fixed print colours of the report text.
inline constexpr char kHead[] = "#E9E9E9"; // table header cells
inline constexpr char kGrey[] = "#555555"; // labels, notes, the footer
inline constexpr char kRed[] = "#B91C1C";  // exceeded limits and warnings
// A value that is not available.
inline constexpr char kEmptyCell[] = "<font color='#B4B4B4'>&ndash;</font>";

// One chosen model as every section of the report sees it.
struct Entry {
    BoxModel model;     // as handed in
    BoxModel effective; // added mass and isobaric mounting folded in; what the plots draw
    QColor colour;
    QString tag; // "M1", "M2", ...
    report::ModelSummary summary;
};

// One plot of the report.
struct PlotSpec {
    QString key;            // "spl", "max", "exc", "pv", "imp" or "gd"
    QString title;          // plain text
    QString caption;        // HTML
    QStringList notes = {}; // plain text, "M2: needs Qes and BL" for each model it cannot draw
};

// Height in device pixels that an HTML fragment takes at the content width.
using Measure = std::function<double(const QString& fragment)>;

// reportentries.cpp
QList<Entry> buildEntries(const QList<BoxModel>& models, const PdfReportOptions& options);

// reportsections.cpp: the plot list, headings, legend, conditions and findings.
QList<PlotSpec> plotSpecs(const QList<Entry>& entries, const PdfReportOptions& options);
QString plotHeading(const PlotSpec& spec);
QString legendTable(const QList<Entry>& entries);
QString powerSentence(const PdfReportOptions& options);
QString conditionsBlock(const QList<Entry>& entries, const PdfReportOptions& options);
QString findingsBlock(const QList<Entry>& entries, const PdfReportOptions& options);
QString againstLimit(double value, double limit, bool over);

// The model's name for the document, HTML-escaped; "(unnamed)" when it has none.
QString modelName(const BoxModel& m);

// reporttables.cpp: number and cell texts and the model data tables.
// Two decimals below 10, one below 100, none above; trailing zeros and point dropped.
QString trim(double x);
// "pairs", "pair", "drivers" or "driver".
QString unitWord(bool isobaric, bool plural);
// How many drivers and how they are wired or mounted ("2 drivers, parallel").
QString driversText(const Entry& entry);
// Count and inside size of a port ("2 &times; 100 &times; 50 mm"); the empty-cell mark when
// there is no port.
QString portCell(const portgeo::PortSpec& spec);
// The model data tables in order, each one block for the page-fit rule.
QStringList modelDataTables(const QList<Entry>& entries, const PdfReportOptions& options);

// reportglance.cpp: one row of key figures and the limit verdict per model.
QString glanceTable(const QList<Entry>& entries);

// reporthtml.cpp: the document.
QString documentHead();
QString glossaryBlock();
// The "Model data" heading, legend and to-scale drawings.
QString modelDataHead(const QList<Entry>& entries, int plotWidth);
// Drawing size in CSS pixels for a plot width.
QSize drawingSize(int plotWidth);
QString buildHtml(const QList<Entry>& entries, const PdfReportOptions& options, int plotWidth,
                  int plotHeight, const Measure& measure, double pageHeight);

// reportpaint.cpp: what each entry the plot of `key` cannot draw lacks, by its tag.
QStringList plotNotes(const QString& key, const QList<Entry>& entries);
// reportpaint.cpp: one plot rendered off screen at three times its CSS size.
QImage renderByKey(const QString& key, const QList<BoxModel>& models,
                   const PdfReportOptions& options, const QSize& size);
// The plot height in CSS pixels for the CSS width and the budget in CSS pixels: between 0.4
// and 0.6 of the width.
int plotHeightFor(int width, double budget);

} // namespace reportdoc
