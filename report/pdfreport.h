#pragma once

#include "boxmodel.h"
#include "cabingain.h"
#include "plotrangesettings.h"
#include "prompt.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DriverDatabase;
class QPaintDevice;
class QWidget;

// What the enclosure page hands to the report besides the models.
struct PdfReportOptions {
    QString title; // PDF title, footer text and default file name
    // When set, the export takes the title from the models chosen for the report.
    std::function<QString(const QList<BoxModel>&)> titleFor;
    QList<int> selected;    // model indices whose rows start checked in the model choice
    double power = 1.0;     // W, applied power of every level, travel and port-speed figure
    bool perDriver = false; // true: power is fed to each driver; false: to the whole model
    std::optional<cabingain::CabinEnv> cabin; // in-cabin correction of the SPL plot
    QString cabinName;
    PlotRangeSettings ranges;
};

// The PDF comparison report. Static functions only; nothing is kept between calls.
class PdfReport {
public:
    // The interactive export: model choice, file choice, writing and the outcome message.
    // True only when a PDF file was written. The database is accepted and not consulted.
    static bool exportToFile(QWidget* parent, const QList<BoxModel>& models,
                             const PdfReportOptions& options, DriverDatabase* database,
                             Prompt& prompt = Prompt::standard());

    // Writes the report of exactly these models to path, without a dialog. The file is
    // replaced only when every page was painted and every byte written; otherwise an older
    // file at path stays as it was and false is returned, with the system's reason ("File too
    // large", "Not a directory", ...) in *reason when it is given.
    static bool writeReport(const QString& path, const QList<BoxModel>& models,
                            const PdfReportOptions& options, QString* reason = nullptr);

    // Paints the report page by page on device, calling newPage between pages; returns the
    // number of pages painted, 0 when nothing was painted.
    static int paintReport(QPaintDevice* device, const std::function<void()>& newPage,
                           const QList<BoxModel>& models, const PdfReportOptions& options);

    // The report document alone for a layout width in CSS pixels; no images are registered.
    static QString reportHtml(const QList<BoxModel>& models, const PdfReportOptions& options,
                              int width);
};
