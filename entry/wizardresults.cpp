/*
 * Turns the wizard's fields into one DriverRecord and shows what is computed from it. On entry,
 * initializePage() reads the fields, converts them to the record's units, runs the calculator and
 * fills the labels only if the inputs validate. The notes stay outside that path until
 * validatePage() copies them in and checks the record again, so record() is complete only after
 * that call succeeds. The table of rows and the list of values in populateLabels() are matched by
 * position alone.
 */
#include "wizardresults.h"

#include "entryform.h"
#include "measurementdefaults.h"
#include "prompt.h"
#include "seriesresistor.h"
#include "theme.h"
#include "tscalculator.h"
#include "wizardkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Deviation of √(f₁·f₂) from fₛ from which the resonance cross-check fails.
constexpr double kVerifyLimit_pct = 3.0;

// Fixed text and format of one result line; the number itself comes from populateLabels(). Symbols
// and units hold non-ASCII characters and must be read as UTF-8.
struct ResultRow {
    const char* symbol;
    const char* parameter;
    const char* unit;
    const char* name; // object name of the value label
    int decimals;
};

// The order is shared with the values array in populateLabels() and with m_values: index 9 is the
// piston area in each. A new parameter needs an entry at the same position in both lists and a
// larger size in all three arrays. An entry left out would still compile and leave the last row
// blank.
const std::array<ResultRow, 14> kRows = {{
    {"Rₑ", "DC resistance", "Ω", "resultRe", 3},
    {"fₛ", "Free-air resonance", "Hz", "resultFs", 2},
    {"Qms", "Mechanical Q", "–", "resultQms", 3},
    {"Qes", "Electrical Q", "–", "resultQes", 3},
    {"Qts", "Total Q", "–", "resultQts", 3},
    {"mms", "Moving mass (incl. air)", "g", "resultMms", 3},
    {"Cms", "Compliance", "mm/N", "resultCms", 3},
    {"Rms", "Mech. resistance", "kg/s", "resultRms", 4},
    {"BL", "Force factor", "Tm", "resultBL", 3},
    {"Sᵈ", "Piston area", "cm²", "resultSd", 2},
    {"Vas", "Equivalent volume", "L", "resultVas", 3},
    {"Lₑ", "Voice-coil inductance", "mH", "resultLe", 4},
    {"SPL", "Sensitivity (1 W / 1 m)", "dB", "resultSpl", 2},
    {"SPL", "Sensitivity (2.83 V / 1 m)", "dB", "resultSpl283", 2},
}};

// One row of the grid: symbol, parameter, a value label (returned) and the unit.
void addResultRow(QGridLayout* grid, int& row, const QString& symbol, const QString& parameter,
                  const QString& unit, QLabel*& valueLabelOut) {
    auto* sym = new QLabel(QStringLiteral("<b>%1</b>").arg(symbol));
    sym->setMinimumWidth(40);
    auto* par = new QLabel(parameter);
    par->setStyleSheet(themed(QStringLiteral("color:%text2%;")));
    // The dash stands until a valid record is shown; initializePage() puts it back when the inputs
    // are refused.
    valueLabelOut = new QLabel(QStringLiteral("–"));
    valueLabelOut->setStyleSheet(
        themed(QStringLiteral("font-weight:bold; color:%text2%; font-size:10pt;")));
    auto* u = new QLabel(unit);
    u->setStyleSheet(themed(QStringLiteral("color:%unit%;")));
    grid->addWidget(sym, row, 0);
    grid->addWidget(par, row, 1);
    grid->addWidget(valueLabelOut, row, 2);
    grid->addWidget(u, row, 3);
    ++row;
}

QGroupBox* makeGroup(const QString& title) {
    auto* group = new QGroupBox(title);
    group->setStyleSheet(themed(QStringLiteral(
        "QGroupBox{font-weight:bold;border:1px solid "
        "%border%;border-radius:5px;margin-top:16px;padding:12px 6px 6px "
        "6px;background:%panel%;}QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 "
        "6px;color:%accent%;}")));
    return group;
}

} // namespace

ResultsPage::ResultsPage(QWidget* parent) : QWizardPage(parent) {
    setTitle(QStringLiteral("Thiele/Small Parameters – Results"));
    setSubTitle(
        QStringLiteral("Review the calculated parameters, add notes, then click Continue to Entry "
                       "to check and save them."));
    // Gives this page the finish button, whose press runs validatePage() before the wizard is
    // accepted.
    setFinalPage(true);

    m_notes = new QTextEdit;
    m_notes->setObjectName(QStringLiteral("notesEdit"));
    // Notes are plain text: a pasted or stored "<b>" stays as typed.
    m_notes->setAcceptRichText(false);
    m_notes->setPlaceholderText(
        QStringLiteral("Measurement notes, setup details, condition of driver…"));
    m_notes->setFixedHeight(64);
    const QString defaultNotes =
        QSettings().value(QLatin1String(measurementdefaults::kDefaultNotesKey)).toString();
    // Filled in here and not in initializePage(), so going back to correct a reading and returning
    // does not overwrite notes already edited.
    if (!defaultNotes.isEmpty()) m_notes->setPlainText(defaultNotes);

    auto* params = makeGroup(QStringLiteral("Calculated Parameters"));
    auto* grid = new QGridLayout(params);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);
    int row = 0;
    const char* headers[] = {"Sym", "Parameter", "Value", "Unit"};
    for (int col = 0; col < 4; ++col) {
        auto* h = new QLabel(QStringLiteral("<b>%1</b>").arg(QLatin1String(headers[col])));
        h->setStyleSheet(themed(QStringLiteral("color:%muted%;font-size:8pt;")));
        grid->addWidget(h, row, col);
    }
    ++row;
    // addResultRow() moves the row on by itself. The headings take row 0 and the parameters rows 1
    // to 14, which leaves row 15 for the resonance check.
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        addResultRow(grid, row, QString::fromUtf8(kRows[i].symbol),
                     QString::fromUtf8(kRows[i].parameter), QString::fromUtf8(kRows[i].unit),
                     m_values[i]);
        m_values[i]->setObjectName(QLatin1String(kRows[i].name));
    }
    auto* verifySym = new QLabel(themed(
        QStringLiteral("<span style='color:%muted%;font-size:8pt;'><b>√(f₁·f₂)</b></span>")));
    verifySym->setMinimumWidth(40);
    auto* verifyPar = new QLabel(QStringLiteral("Resonance verify"));
    verifyPar->setStyleSheet(themed(QStringLiteral("color:%text2%;")));
    m_verify = new QLabel(QStringLiteral("–"));
    m_verify->setObjectName(QStringLiteral("resultVerify"));
    m_verify->setTextFormat(Qt::RichText);
    grid->addWidget(verifySym, row, 0);
    grid->addWidget(verifyPar, row, 1);
    // Spans the value and unit columns, because its text carries the unit and the deviation along
    // with the number.
    grid->addWidget(m_verify, row, 2, 1, 2);

    auto* notesGroup = makeGroup(QStringLiteral("Notes"));
    auto* notesLayout = new QVBoxLayout(notesGroup);
    notesLayout->setContentsMargins(4, 2, 4, 4);
    notesLayout->addWidget(m_notes);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 4, 4);
    contentLayout->setSpacing(6);
    contentLayout->addWidget(params);
    contentLayout->addWidget(notesGroup);
    contentLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Comes after the content has its layout, as QScrollArea requires; a layout added later might
    // leave the content invisible.
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
}

// Runs each time the page is reached with Next, so a reading corrected further back is picked up.
// A new record is built every time and nothing from the previous one is carried over. The names
// must match the registered ones exactly: an unknown field yields an empty value, which reads as 0
// or as empty text.
void ResultsPage::initializePage() {
    DriverRecord r;
    r.make = field(QStringLiteral("make")).toString();
    r.model = field(QStringLiteral("model")).toString();
    r.measured_by = field(QStringLiteral("measuredBy")).toString();
    r.date_measured = field(QStringLiteral("dateMeasured")).toDate();
    r.v_meas = field(QStringLiteral("vmeas")).toDouble();
    r.r_series = field(QStringLiteral("rs")).toDouble();
    // The field comes from a spin box and so holds a double, 0.0 or 1.0, while the record keeps a
    // whole number.
    r.voltage_mode = static_cast<qint32>(field(QStringLiteral("voltageMode")).toDouble());
    r.Re = field(QStringLiteral("Re")).toDouble();
    r.fs = field(QStringLiteral("fs")).toDouble();
    r.f1 = field(QStringLiteral("f1")).toDouble();
    r.f2 = field(QStringLiteral("f2")).toDouble();
    r.fo = field(QStringLiteral("fo")).toDouble();
    r.f3 = field(QStringLiteral("f3")).toDouble();
    const double peak_V = field(QStringLiteral("Vpeak")).toDouble();
    // Despite its name, the field "Zmin" is a meter reading in volts; the impedance is worked out
    // below.
    const double min_V = field(QStringLiteral("Zmin")).toDouble();
    r.Zmax = seriesresistor::impedance(r.r_series, r.v_meas, peak_V);
    // Without a minimum voltage above 0, Zmin is stored as 0 rather than computed from a reading
    // that was not taken.
    r.Zmin = min_V > 0 ? seriesresistor::impedance(r.r_series, r.v_meas, min_V) : 0.0;
    // Grams to kilograms and, on the next line, millimetres to metres: 12 g becomes 0.012 and 130
    // mm becomes 0.13.
    r.delta_m = field(QStringLiteral("deltaM_g")).toDouble() / 1000.0;
    r.Dd = field(QStringLiteral("Dd_mm")).toDouble() / 1000.0;

    TSCalculator::calculate(r);
    r.field_origins = originbit::measuredCalculated;
    r.user_entered_fields = originbit::measuredUserEntered;
    // Stored even when the check below refuses it, so validatePage() meets the same inputs and can
    // tell the user the reason.
    m_record = r;
    // The pages refuse what the rules would; should a reading get past them, nothing computed
    // from it is shown.
    QString refused;
    if (TSCalculator::validateInputs(m_record, refused)) {
        populateLabels(m_record);
    } else {
        for (QLabel* value : m_values)
            value->setText(QStringLiteral("–"));
        m_verify->setText(QStringLiteral("–"));
    }
}

void ResultsPage::populateLabels(const DriverRecord& rec) {
    // A voltage of 2.83 V puts about 8 / Re watts into the coil, as 2.83² is close to 8. The level
    // therefore rises by 10·log10(8 / Re): about 3.01 dB at 4 Ω and nothing at 8 Ω. If either
    // input is missing the result is 0, which also keeps the division and the logarithm defined.
    const double spl283 =
        rec.spl > 0 && rec.Re > 0 ? rec.spl + 10.0 * std::log10(8.0 / rec.Re) : 0.0;
    // The factors turn the record's units into those printed in kRows: a mass of 0.0125 kg shows
    // as 12.5 g, and an area of 0.0133 m² as 133 cm². The record itself stays unconverted.
    const std::array<double, 14> values = {rec.Re,  rec.fs,         rec.Qms,        rec.Qes,
                                           rec.Qts, rec.mms * 1000, rec.Cms * 1000, rec.Rms,
                                           rec.BL,  rec.Sd * 10000, rec.Vas * 1000, rec.Le * 1000,
                                           rec.spl, spl283};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_values[i]->setText(QString::number(values[i], 'f', kRows[i].decimals));

    const bool light = Theme::instance().mode() == Theme::Light;
    const QString good =
        entryform::onPage(light ? QColor(0x15, 0x80, 0x3D) : QColor(0x86, 0xEF, 0xAC)).name();
    // Signed, in percent of fₛ: 51 Hz against 50 Hz gives +2.00 %, inside the limit. Without a
    // resonance it is 0, which avoids dividing by zero, and the colour test is skipped.
    const double d = rec.fs > 0 ? (rec.fs_verify - rec.fs) * 100 / rec.fs : 0.0;
    const QString colour = rec.fs > 0 && entryform::reachedPercent(d, kVerifyLimit_pct)
                               ? Theme::instance().statusError().name()
                               : good;
    // The plus sign is added by hand because QString::number() writes only the minus.
    m_verify->setText(QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                          .arg(colour, QString::number(rec.fs_verify, 'f', 2),
                               d >= 0 ? QStringLiteral("+") : QString(),
                               QString::number(d, 'f', 2)));
}

// Copies the notes first, so an accepted record carries them. On refusal the message names the
// reason and returning false keeps the wizard open on this page.
bool ResultsPage::validatePage() {
    m_record.notes = m_notes->toPlainText();
    QString message;
    if (TSCalculator::validateInputs(m_record, message)) return true;
    wizardkit::promptOf(wizard()).critical(this, QStringLiteral("Validation error"), message);
    return false;
}
