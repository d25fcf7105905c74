/*
 * Shows one driver as a sheet of labels and turns button clicks into signals that carry its id.
 * The widget tree is built once by the constructor; loadDriver and clear then change only texts,
 * styles and visibility. The ValueRows table drives the numeric part, and a row's index there is
 * also its index in m_values, so the table, the section counts and the cross-check index have to
 * change together. loadDriver displays a copy held to the entry ranges and marks the values that
 * were stored beyond them, which must come last because a mark extends the text already in the
 * label. m_currentId is the shared state: it is -1 while no driver is shown, and the buttons then
 * stay silent.
 */
#include "driverdetailwidget.h"

#include "driverranges.h"
#include "paramcheck.h"
#include "theme.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One value row of the sheet: what it shows and how.
struct ValueRow {
    const char* symbol;
    const char* description;
    const char* unit;
    // A member pointer, so the same row can read any record and also be matched against the field
    // of a held value's range.
    double DriverRecord::*field;
    // Factor from the stored unit to the displayed one: mms 0.025 kg times 1000 reads 25 g, Sd
    // 0.0214 m² times 10000 reads 214 cm². Fields already stored in the shown unit, such as Xmax,
    // have 1.
    double scale;
    int decimals;
    // The same bit is looked up in both field_origins and user_entered_fields. A row with a bit
    // also gets its own style sheet on each load, which markHeld has to know about.
    quint64 originBit; // 0: the value has no origin mark
    const char* name;  // object name of the value label, after "value_"
};

// Rows per section, in the order of ValueRows below.
constexpr int kRawRows = 10;
constexpr int kTsRows = 14;
constexpr int kLinearRows = 3;
constexpr int kLargeRows = 5;
// Catches a count that no longer adds up to the array (10 + 14 + 3 + 5 = 32), but not a row moved
// across a section border: that one would silently appear under the wrong heading.
static_assert(kRawRows + kTsRows + kLinearRows + kLargeRows == DriverDetailWidget::kValueRows);

// Index of the resonance cross-check row, which colours itself.
constexpr int kCrossCheckRow = kRawRows + 1;

using R = DriverRecord;
// Rows must stay grouped by section in this order, since buildUi cuts the table by the counts
// above. The symbols and units hold non-ASCII characters and are read as UTF-8. A unit of "–"
// means dimensionless and has to be the same character as kDash, which heldName and markHeld
// compare it with.
const std::array<ValueRow, DriverDetailWidget::kValueRows> ValueRows{{
    // Raw Measurements
    {"Rₑ", "DC resistance", "Ω", &R::Re, 1, 3, originbit::Re, "Re"},
    {"fₛ", "Free-air resonance", "Hz", &R::fs, 1, 2, 0, "fs"},
    {"Zmax", "Peak impedance", "Ω", &R::Zmax, 1, 2, 0, "Zmax"},
    {"f₁", "Lower side frequency", "Hz", &R::f1, 1, 2, 0, "f1"},
    {"f₂", "Upper side frequency", "Hz", &R::f2, 1, 2, 0, "f2"},
    {"Δm", "Added mass (plasticine)", "g", &R::delta_m, 1000, 2, 0, "delta_m"},
    {"f₀", "Shifted resonance (with Δm)", "Hz", &R::fo, 1, 2, 0, "fo"},
    {"Dᵈ", "Piston diameter", "mm", &R::Dd, 1000, 1, originbit::Dd, "Dd"},
    {"Zmin", "Min impedance above resonance", "Ω", &R::Zmin, 1, 3, 0, "Zmin"},
    {"f₃", "Frequency at Zmin + 3 dB", "Hz", &R::f3, 1, 0, 0, "f3"},
    // Thiele/Small Parameters
    {"Z₁₂", "Side-freq impedance √(Rₑ·Zmax)", "Ω", &R::Z12, 1, 3, 0, "Z12"},
    {"√f₁f₂", "Resonance verification", "Hz", &R::fs_verify, 1, 2, 0, "fs_verify"},
    {"R₀", "Zmax / Rₑ", "–", &R::R0, 1, 3, 0, "R0"},
    {"Qms", "Mechanical Q-factor", "–", &R::Qms, 1, 3, originbit::Qms, "Qms"},
    {"Qes", "Electrical Q-factor", "–", &R::Qes, 1, 3, originbit::Qes, "Qes"},
    {"Qts", "Total Q-factor", "–", &R::Qts, 1, 3, originbit::Qts, "Qts"},
    {"mms", "Moving mass (incl. air)", "g", &R::mms, 1000, 3, originbit::mms, "mms"},
    {"Cms", "Suspension compliance", "mm/N", &R::Cms, 1000, 3, originbit::Cms, "Cms"},
    {"Rms", "Mechanical loss resistance", "kg/s", &R::Rms, 1, 4, originbit::Rms, "Rms"},
    {"BL", "Force factor", "Tm", &R::BL, 1, 3, originbit::BL, "BL"},
    {"Sᵈ", "Effective piston area", "cm²", &R::Sd, 10000, 2, originbit::Sd, "Sd"},
    {"Vas", "Equivalent air volume", "litres", &R::Vas, 1000, 3, originbit::Vas, "Vas"},
    {"SPL", "Reference sensitivity (1W/1m)", "dB", &R::spl, 1, 1, originbit::spl, "spl"},
    {"Lₑ", "Voice-coil inductance (emp.)", "mH", &R::Le, 1000, 4, 0, "Le"},
    // Additional Linear Parameters
    {"Znom", "Nominal impedance", "Ω", &R::Znom, 1, 1, 0, "Znom"},
    {"fLe", "Le measurement frequency", "Hz", &R::fLe, 1, 1, 0, "fLe"},
    {"KLe", "Semi-inductance coefficient", "H·s^(1-n)", &R::KLe, 1, 5, 0, "KLe"},
    // Large Signal Parameters
    {"Xmax", "Peak linear excursion", "mm", &R::Xmax, 1, 2, 0, "Xmax"},
    {"Xlim", "Mechanical travel limit", "mm", &R::Xlim, 1, 2, 0, "Xlim"},
    {"Pₑ", "Rated continuous power", "W", &R::Pe, 1, 1, 0, "Pe"},
    {"Hg", "Magnetic gap height", "mm", &R::Hg, 1, 2, 0, "Hg"},
    {"Vd", "Peak volume displacement", "cm³", &R::Vd, 1, 2, 0, "Vd"},
}};

// Has two jobs: the text of a missing value, and the unit that marks a dimensionless row. If it
// differed from the units in ValueRows, a held Q factor would be listed with a dash after its
// number.
const QString kDash = QStringLiteral("–");

// Origin colours per theme mode, made readable on the sheet's page and panels where they are not.
QString readable(const char* fixed) {
    const Theme& t = Theme::instance();
    // The panel adjustment starts from the page's result, so it has the last word. The name is a
    // colour text that fits both style sheets and the legend's markup.
    return Theme::readableOn(Theme::readableOn(QColor(fixed), t.pageBg()), t.panelBg()).name();
}
// The value labels and the legend both take their colours from this function and the next, so the
// key matches the numbers.
QString calculatedColour() {
    return readable(Theme::instance().mode() == Theme::Light ? "#1a7db5" : "#4aa3d8");
}
QString userEnteredColour() {
    return readable(Theme::instance().mode() == Theme::Light ? "#2e7d32" : "#66bb6a");
}

// The sheet's looks, in one style sheet on the page: the labels and boxes say which look is
// theirs by object name or the "look" property. A sheet on each of them would have Qt style
// each again, one by one, whenever the box around it moves.
const char* const kPageSheet =
    "QLabel#detailTitle{font-size:14pt; font-weight:bold; color:%text2%;}"
    "QPushButton#detailUse{background:%accent%;color:%onAccent%;border-radius:4px;"
    "padding:5px 16px;font-weight:bold;}QPushButton#detailUse:hover{background:%accentHov%;}"
    "QPushButton#detailEdit{background:%input%;color:%text2%;border:1px solid %border2%;"
    "border-radius:4px;padding:5px 16px;}QPushButton#detailEdit:hover{background:%inputFocus%;}"
    "QPushButton#detailDelete{background:%input%;color:%text2%;border:1px solid %border2%;"
    "border-radius:4px;padding:5px 16px;}QPushButton#detailDelete:hover{background:%error%;"
    "color:white;border-color:%error%;}"
    "QPushButton#detailReopen{background:%input%;color:%text2%;border:1px solid %border2%;"
    "border-radius:4px;padding:5px 14px;}QPushButton#detailReopen:hover{"
    "background:%inputFocus%;}"
    "QLabel#detailWarnings{color:%warn%; background:%panel%; border:1px solid %warn%;"
    "border-radius:4px; padding:8px 12px;}"
    "QGroupBox[look=\"section\"]{font-weight:bold;border:1px solid %border%;border-radius:6px;"
    "margin-top:20px;padding:14px 8px 8px 8px;}QGroupBox[look=\"section\"]::title{"
    "subcontrol-origin:margin;left:10px;padding:0 6px;color:%accent%;}"
    "QLabel[look=\"text\"]{font-weight:bold; color:%text2%;}"
    "QLabel[look=\"description\"]{color:%muted%;}"
    "QLabel[look=\"number\"]{font-weight:bold;color:%text2%;font-size:10pt;}"
    "QLabel[look=\"unit\"]{color:%unit%;}"
    "QLabel[look=\"heading\"]{color:%muted%;font-size:8pt;}"
    "QLabel#detailNotes{color:%text2%; padding:4px;}";

// The property is what the QLabel[look="..."] rules in kPageSheet select on. It is set before the
// label enters the tree, because Qt doesn't restyle a widget by itself when a property changes
// later.
QLabel* withLook(QLabel* label, const char* look) {
    label->setProperty("look", QString::fromLatin1(look));
    return label;
}

// A label for text the user typed: never read as markup.
QLabel* valLbl() {
    auto* l = withLook(new QLabel(kDash), "text");
    l->setTextFormat(Qt::PlainText);
    return l;
}

QGroupBox* makeSection(const QString& title) {
    auto* box = new QGroupBox(title);
    box->setProperty("look", QStringLiteral("section"));
    return box;
}

// Adds one four-column row and moves `row` on, so calls can follow each other. `value` is a
// reference to the caller's pointer: the new number label is handed back through it, into m_values
// when buildUi calls.
void tsRow(QGridLayout* grid, int& row, const QString& symbol, const QString& description,
           const QString& unit, QLabel*& value) {
    // Qt's automatic text format recognises the bold tag. The symbols come from the fixed table,
    // never from user text.
    auto* sym = new QLabel(QStringLiteral("<b>") + symbol + QStringLiteral("</b>"));
    sym->setMinimumWidth(42);
    auto* desc = withLook(new QLabel(description), "description");
    value = withLook(new QLabel(kDash), "number");
    value->setTextFormat(Qt::PlainText);
    auto* u = withLook(new QLabel(unit), "unit");
    u->setTextFormat(Qt::PlainText);
    grid->addWidget(sym, row, 0);
    grid->addWidget(desc, row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(u, row, 3);
    ++row;
}

// A layout constructed on a box installs itself there and belongs to it, so the returned pointer
// need not be deleted. The same goes for gridIn.
QFormLayout* formIn(QGroupBox* box) {
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight);
    return form;
}

QGridLayout* gridIn(QGroupBox* box, bool stretchDescriptions) {
    auto* grid = new QGridLayout(box);
    grid->setSpacing(6);
    if (stretchDescriptions) grid->setColumnStretch(1, 2);
    return grid;
}

// The object name ties the button to its QPushButton#... rules in kPageSheet; renaming one side
// alone loses the look.
QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

QString number(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// Only a measurement takes readings beyond Re, fs and Dd; a record typed from a datasheet
// carries the new record's 1 V and 50 ohm without having been measured with them.
bool wasMeasured(const DriverRecord& rec) {
    return rec.Zmax > 0 || rec.f1 > 0 || rec.f2 > 0 || rec.delta_m > 0 || rec.fo > 0 ||
           rec.Zmin > 0 || rec.f3 > 0;
}

// "fₛ 2500 Hz": a held value by the sheet's symbol, as stored, in the sheet's unit.
QString heldName(const driverranges::HeldValue& h) {
    // The voltage and the series resistor have no row in ValueRows, so they are named here, before
    // the search.
    if (h.range->field == &DriverRecord::v_meas)
        return QStringLiteral("applied voltage %1 V").arg(driverranges::storedText(h.stored));
    if (h.range->field == &DriverRecord::r_series)
        return QStringLiteral("series resistor %1 Ω").arg(driverranges::storedText(h.stored));
    for (const ValueRow& v : ValueRows) {
        if (v.field != h.range->field) continue;
        const QString unit = QString::fromUtf8(v.unit);
        return QStringLiteral("%1 %2%3").arg(QString::fromUtf8(v.symbol),
                                             driverranges::storedText(h.stored * v.scale),
                                             unit == kDash ? QString() : QLatin1Char(' ') + unit);
    }
    // A held field that the sheet has no row for is still reported, under its range's own name.
    return QLatin1String(h.range->name);
}

// The value of `heldValues` for `field`, if it is held.
const driverranges::HeldValue* heldFor(const QList<driverranges::HeldValue>& held,
                                       double DriverRecord::*field) {
    // The result points into the caller's list and is valid only while that list lives unchanged.
    for (const driverranges::HeldValue& h : held)
        if (h.range->field == field) return &h;
    return nullptr;
}

} // namespace

DriverDetailWidget::DriverDetailWidget(QWidget* parent) : QWidget(parent) {
    buildUi();
}

// Creates the labels with a dash as their text or empty, and keeps pointers to those that
// loadDriver and clear refill. The helpers return widgets without a parent; adding them to a
// layout gives them their owner.
void DriverDetailWidget::buildUi() {
    setStyleSheet(themed(QLatin1String(kPageSheet)));
    // The scroll area and its content are placed first and the sections go in as they are
    // made, each moved once: a finished tree moved under a new parent is styled again.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the view, which the word-wrapped warnings and notes
    // need in order to wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    scroll->setWidget(content);

    // Header with the four actions; each fires only while a driver is shown.
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Driver Detail"));
    title->setObjectName(QStringLiteral("detailTitle"));
    header->addWidget(title);
    header->addStretch();
    QPushButton* use = button(QStringLiteral("Use for Enclosure"), "detailUse");
    QPushButton* edit = button(QStringLiteral("Edit"), "detailEdit");
    QPushButton* del = button(QStringLiteral("Delete"), "detailDelete");
    for (QPushButton* b : {use, edit, del})
        header->addWidget(b);
    layout->addLayout(header);
    // The id is read at the time of the click, so one connection serves every driver loaded later.
    connect(use, &QPushButton::clicked, this, [this] {
        if (m_currentId >= 0) emit useRequested(m_currentId);
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (m_currentId >= 0) emit editRequested(m_currentId);
    });
    connect(del, &QPushButton::clicked, this, [this] {
        if (m_currentId >= 0) emit deleteRequested(m_currentId);
    });

    m_warningBox = new QLabel;
    m_warningBox->setObjectName(QStringLiteral("detailWarnings"));
    // Plain text keeps the line breaks that loadDriver puts between warnings.
    m_warningBox->setTextFormat(Qt::PlainText);
    m_warningBox->setWordWrap(true);
    m_warningBox->hide();
    layout->addWidget(m_warningBox);

    // Stays empty until the first load, which fills in the text together with the colours of the
    // theme in use.
    m_legend = new QLabel;
    m_legend->setObjectName(QStringLiteral("detailLegend"));
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_legend->setToolTip(QStringLiteral(
        "Coloured values: calculated = derived from other fields, user-entered = typed in by "
        "hand."));
    layout->addWidget(m_legend);

    QGroupBox* identity = makeSection(QStringLiteral("Identity"));
    QFormLayout* idForm = formIn(identity);
    m_make = valLbl();
    m_model = valLbl();
    m_date = valLbl();
    m_measuredBy = valLbl();
    idForm->addRow(QStringLiteral("Manufacturer:"), m_make);
    idForm->addRow(QStringLiteral("Model:"), m_model);
    idForm->addRow(QStringLiteral("Date measured:"), m_date);
    idForm->addRow(QStringLiteral("Measured by:"), m_measuredBy);
    layout->addWidget(identity);

    // Kept as a member because loadDriver hides the whole section for drivers that were not
    // measured.
    m_setupSection = makeSection(QStringLiteral("Measurement Setup"));
    m_setupSection->setObjectName(QStringLiteral("detailSetup"));
    QFormLayout* setupForm = formIn(m_setupSection);
    m_voltage = valLbl();
    m_seriesResistor = valLbl();
    m_voltageFormat = valLbl();
    setupForm->addRow(QStringLiteral("Applied voltage:"), m_voltage);
    setupForm->addRow(QStringLiteral("Series resistor:"), m_seriesResistor);
    setupForm->addRow(QStringLiteral("Voltage format:"), m_voltageFormat);
    layout->addWidget(m_setupSection);

    // Makes the labels for `count` table rows from `first` on and stores each at its table index.
    // The four calls cover 0 to 9, 10 to 23, 24 to 26 and 27 to 31, so each slot of m_values is
    // filled once; loadDriver and clear use all of them without a null check.
    auto addRows = [this](QGridLayout* grid, int& row, int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const ValueRow& v = ValueRows[i];
            tsRow(grid, row, QString::fromUtf8(v.symbol), QString::fromUtf8(v.description),
                  QString::fromUtf8(v.unit), m_values[i]);
            m_values[i]->setObjectName(QStringLiteral("value_") + QLatin1String(v.name));
        }
    };

    QGroupBox* raw = makeSection(QStringLiteral("Raw Measurements"));
    QGridLayout* rawGrid = gridIn(raw, false);
    int row = 0;
    addRows(rawGrid, row, 0, kRawRows);
    m_reopenButton = button(QStringLiteral("Reopen as Quick Measurement"), "detailReopen");
    m_reopenButton->setToolTip(QStringLiteral(
        "Load these raw measurements back into the Quick Measurement form to re-check or redo "
        "values — saving updates this same driver."));
    connect(m_reopenButton, &QPushButton::clicked, this, [this] {
        if (m_currentId >= 0) emit reopenQuickRequested(m_currentId);
    });
    // addRows has left `row` just past the last measurement, so the button sits below it, across
    // all four columns.
    rawGrid->addWidget(m_reopenButton, row, 0, 1, 4);
    layout->addWidget(raw);

    QGroupBox* ts = makeSection(QStringLiteral("Thiele/Small Parameters"));
    QGridLayout* tsGrid = gridIn(ts, true);
    const QStringList headings = {QStringLiteral("Sym"), QStringLiteral("Parameter"),
                                  QStringLiteral("Value"), QStringLiteral("Unit")};
    for (int c = 0; c < headings.size(); ++c) {
        auto* h = withLook(new QLabel(QStringLiteral("<b>") + headings[c] + QStringLiteral("</b>")),
                           "heading");
        tsGrid->addWidget(h, 0, c);
    }
    // Row 0 holds the headings.
    row = 1;
    addRows(tsGrid, row, kRawRows, kTsRows);
    // tsRow made this label plain text, but showCrossCheck writes a coloured span into it, which
    // would otherwise appear as raw markup.
    m_values[kCrossCheckRow]->setTextFormat(Qt::RichText);
    layout->addWidget(ts);

    QGroupBox* linear = makeSection(QStringLiteral("Additional Linear Parameters"));
    row = 0;
    addRows(gridIn(linear, true), row, kRawRows + kTsRows, kLinearRows);
    layout->addWidget(linear);

    QGroupBox* large = makeSection(QStringLiteral("Large Signal Parameters"));
    row = 0;
    addRows(gridIn(large, true), row, kRawRows + kTsRows + kLinearRows, kLargeRows);
    layout->addWidget(large);

    QGroupBox* notes = makeSection(QStringLiteral("Notes"));
    auto* notesLayout = new QVBoxLayout(notes);
    m_notes = new QLabel(kDash);
    m_notes->setObjectName(QStringLiteral("detailNotes"));
    // Notes are typed by the user, so markup in them is shown as written.
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setWordWrap(true);
    notesLayout->addWidget(m_notes);
    layout->addWidget(notes);
    // Takes up spare height, so the sections stay together at the top of a tall window.
    layout->addStretch();

    m_make->setObjectName(QStringLiteral("detailMake"));
    m_model->setObjectName(QStringLiteral("detailModel"));
    m_date->setObjectName(QStringLiteral("detailDate"));
    m_measuredBy->setObjectName(QStringLiteral("detailMeasuredBy"));
    m_voltage->setObjectName(QStringLiteral("detailVoltage"));
    m_seriesResistor->setObjectName(QStringLiteral("detailSeriesResistor"));
    m_voltageFormat->setObjectName(QStringLiteral("detailVoltageFormat"));
}

// Refills the sheet in a fixed order: warnings, identity and setup, then the numbers with their
// origin colours, then the cross-check, and the held marks after the texts they extend. The
// record's id becomes the one that the buttons report.
void DriverDetailWidget::loadDriver(const DriverRecord& asStored) {
    // The sheet shows and checks the values held to the entry fields' ranges, as the forms
    // and the enclosure models use them, and marks each one stored otherwise.
    const DriverRecord rec = driverranges::heldToFields(asStored);
    // Taken from the record as stored; in `rec` the values are already inside their ranges and
    // nothing would be found.
    const QList<driverranges::HeldValue> held = driverranges::heldValues(asStored);
    // Another driver's sheet is read from its top; the same one keeps its place.
    if (rec.id != m_currentId || rec.id < 0)
        if (auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
            scroll->verticalScrollBar()->setValue(0);
    // Assigned only after the scroll test above, which needs the previous id.
    m_currentId = rec.id;

    // paramcheck works in display units, hence grams, cm² and litres: 0.025 kg goes in as 25 and
    // 0.05 m³ as 50. The held values are passed, so the warnings match the numbers on the sheet.
    paramcheck::DriverParams p;
    p.fs = rec.fs;
    p.qms = rec.Qms;
    p.qes = rec.Qes;
    p.qts = rec.Qts;
    p.re = rec.Re;
    p.mmsGrams = rec.mms * 1000.0;
    p.bl = rec.BL;
    p.sdCm2 = rec.Sd * 10000.0;
    p.vasLitres = rec.Vas * 1000.0;
    QStringList warnings = paramcheck::driverParamWarnings(p);
    if (!held.isEmpty()) {
        QStringList named;
        for (const driverranges::HeldValue& h : held)
            named << heldName(h);
        // Put first because the warnings after it were computed from the held values that it
        // names.
        warnings.prepend(QStringLiteral("Stored beyond what the entry fields take: %1. The sheet, "
                                        "its checks and the enclosure models use these held to "
                                        "the fields' ranges (marked “stored” below).")
                             .arg(named.join(QStringLiteral(", "))));
    }
    if (warnings.isEmpty()) {
        m_warningBox->clear();
        m_warningBox->hide();
    } else {
        QStringList lines;
        for (const QString& w : warnings)
            lines << QStringLiteral("⚠ ") + w;
        m_warningBox->setText(lines.join(QLatin1Char('\n')));
        m_warningBox->show();
    }

    auto orDash = [](const QString& text) { return text.isEmpty() ? kDash : text; };
    m_make->setText(orDash(rec.make));
    m_model->setText(orDash(rec.model));
    m_measuredBy->setText(orDash(rec.measured_by));
    // The C locale gives English month names whatever the system language is.
    m_date->setText(rec.date_measured.isValid()
                        ? QLocale::c().toString(rec.date_measured, QStringLiteral("dd MMM yyyy"))
                        : kDash);
    m_notes->setText(rec.notes.isEmpty() ? QStringLiteral("(none)") : rec.notes);

    // Both halves are needed: the voltage and resistor alone may be a new record's defaults, and a
    // measured driver may have neither.
    m_setupSection->setVisible(wasMeasured(rec) && (rec.v_meas > 0 || rec.r_series > 0));
    // Both side frequencies must be present for the button to be offered.
    m_reopenButton->setVisible(rec.f1 > 0 && rec.f2 > 0);
    // Only 1 means peak-to-peak; any other stored mode reads as RMS.
    const QString format =
        rec.voltage_mode == 1 ? QStringLiteral("Peak-to-peak") : QStringLiteral("RMS");
    m_voltage->setText(
        rec.v_meas > 0 ? QStringLiteral("%1 V  (%2)").arg(number(rec.v_meas, 3), format) : kDash);
    m_seriesResistor->setText(rec.r_series > 0 ? QStringLiteral("%1 Ω").arg(number(rec.r_series, 1))
                                               : kDash);
    m_voltageFormat->setText(format);
    // These two calls follow the setText calls because the mark is appended to the label's text.
    // The last argument is false as nothing else styles these labels.
    markHeld(m_voltage, heldFor(held, &DriverRecord::v_meas), 1, QStringLiteral("V"), false);
    markHeld(m_seriesResistor, heldFor(held, &DriverRecord::r_series), 1, QStringLiteral("Ω"),
             false);

    const QString calculated = calculatedColour();
    const QString typed = userEnteredColour();
    for (int i = 0; i < kValueRows; ++i) {
        const ValueRow& v = ValueRows[i];
        const double raw = rec.*v.field;
        const double scaled = raw * v.scale;
        // The cross-check row is left to showCrossCheck, which writes a deviation and a colour as
        // well. Zero, negative and NaN values all become a dash.
        if (i != kCrossCheckRow)
            m_values[i]->setText(scaled > 0 ? number(scaled, v.decimals) : kDash);
        // Rows without an origin bit keep the look that the page's style sheet gives them.
        if (!v.originBit) continue;
        QString colour;
        // Calculated wins when a field has both bits set. A missing value gets the neutral colour
        // whatever its bits say, so its dash doesn't look calculated or typed.
        if (raw > 0 && (rec.field_origins & v.originBit))
            colour = QStringLiteral("color:%1;").arg(calculated);
        else if (raw > 0 && (rec.user_entered_fields & v.originBit))
            colour = QStringLiteral("color:%1;").arg(typed);
        else
            colour = themed(QStringLiteral("color:%text2%;"));
        // Written on each load even for the neutral colour, which also removes the origin or
        // warning colour that the previous driver left on the label.
        m_values[i]->setStyleSheet(QStringLiteral("font-weight:bold;font-size:10pt;") + colour);
    }
    showCrossCheck(rec);
    // A second pass, because the cross-check text must be in place before its row can be marked.
    // Running it after the styling also lets the warning colour replace the origin colour.
    for (int i = 0; i < kValueRows; ++i) {
        const ValueRow& v = ValueRows[i];
        markHeld(m_values[i], heldFor(held, v.field), v.scale, QString::fromUtf8(v.unit),
                 v.originBit != 0);
    }

    // Set again on each load, so the key uses the same theme colours as the values just written.
    m_legend->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8pt;")));
    m_legend->setText(QStringLiteral("<span style='color:%1;'>●</span> calculated&nbsp;&nbsp;"
                                     "<span style='color:%2;'>●</span> user-entered")
                          .arg(calculated, typed));
}

// Marks a label whose stored value lies outside its range, or takes an earlier mark away when
// `held` is null. Call it once per refill, after the label has its fresh text: a second call would
// append the stored value again. `styledPerLoad` says that the caller has just given the label its
// own style sheet.
void DriverDetailWidget::markHeld(QLabel* label, const driverranges::HeldValue* held, double scale,
                                  const QString& unit, bool styledPerLoad) {
    // The mark is remembered on the label itself, and the old state has to be read before the next
    // line overwrites it. Labels that were not marked are then left alone.
    const bool wasHeld = label->property("held").toBool();
    label->setProperty("held", held != nullptr);
    if (!held) {
        if (wasHeld) {
            label->setToolTip(QString());
            // For a label styled on each load this would wipe the origin colour just set. The
            // others fall back to the page's style sheet.
            if (!styledPerLoad) label->setStyleSheet(QString());
        }
        return;
    }
    const QString stored = driverranges::storedText(held->stored * scale);
    const QString unitText = unit == kDash ? QString() : QLatin1Char(' ') + unit;
    // Both texts go in with one arg call, which replaces the markers in a single pass, so a
    // percent sign inside the label's text, as in the cross-check row, does no harm.
    label->setText(QStringLiteral("%1  (stored %2)").arg(label->text(), stored));
    label->setToolTip(QStringLiteral("Stored as %1%2, beyond what the entry fields take "
                                     "(%3 to %4%2). The sheet, its checks and the enclosure "
                                     "models use the value held to that range.")
                          .arg(stored, unitText, driverranges::storedText(held->range->low),
                               driverranges::storedText(held->range->high)));
    label->setStyleSheet(themed(QStringLiteral("font-weight:bold;font-size:10pt;color:%warn%;")));
}

// Compares the resonance computed from the side frequencies with the measured one. With f1 24 and
// f2 36, fs_verify is 29.39; against an fs of 30 that is -2.02 %, within the limit, and shows as
// "29.39  (-2.02 %)" in green.
void DriverDetailWidget::showCrossCheck(const DriverRecord& rec) {
    QLabel* label = m_values[kCrossCheckRow];
    // Also keeps the division below from an fs of 0; the negated form sends NaN to the dash too.
    if (!(rec.fs_verify > 0 && rec.fs > 0)) {
        label->setText(kDash);
        return;
    }
    const double deviation_pct = (rec.fs_verify - rec.fs) * 100.0 / rec.fs;
    // 3 % itself is already a failure; the slack keeps 30.9 against 30 Hz (2.9999… % in
    // doubles) on that side.
    const bool close = std::abs(deviation_pct) < 3.0 * (1.0 - 1e-9);
    const Theme& theme = Theme::instance();
    const QString colour = close
                               ? Theme::readableOn(QColor(0x27, 0xae, 0x60), theme.panelBg()).name()
                               : theme.statusError().name();
    // The plus sign is added by hand because the number text carries only a minus.
    label->setText(QStringLiteral("<span style='color:%1'>%2  (%3%4 %)</span>")
                       .arg(colour, number(rec.fs_verify, 2),
                            deviation_pct >= 0 ? QStringLiteral("+") : QString(),
                            number(deviation_pct, 2)));
}

// Returns the sheet to showing no driver. The id of -1 is what keeps the buttons from emitting,
// and it makes the next load start at the top.
void DriverDetailWidget::clear() {
    m_currentId = -1;
    m_warningBox->clear();
    m_warningBox->hide();
    for (QLabel* l : {m_voltage, m_seriesResistor, m_voltageFormat, m_make, m_model, m_date,
                      m_measuredBy, m_notes})
        l->setText(kDash);
    for (QLabel* l : m_values)
        l->setText(kDash);
    // Passes false even for rows with an origin bit: no load has just restyled them, so a warning
    // colour left by a mark has to be removed here.
    for (QLabel* l : m_values)
        markHeld(l, nullptr, 1, kDash, false);
    for (QLabel* l : {m_voltage, m_seriesResistor})
        markHeld(l, nullptr, 1, kDash, false);
}
