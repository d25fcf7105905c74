/*
 * Builds the page of the quick measurement form: a scrolling column with the identification, the
 * setup, four numbered steps, notes, buttons and a results table. Small helpers create the
 * recurring pieces, and one style sheet gives them their looks through properties and object
 * names. buildUi() creates the widgets that the rest of the class uses through its members, so it
 * has to run before any other method touches the form. The signal connections come last, when the
 * widgets their slots read exist.
 */
#include "quickentrywidget.h"

#include "entryform.h"
#include "measurementdefaults.h"
#include "spinboxes.h"
#include "theme.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

using entryform::mkFormLabel;
using entryform::mkSpin;
using entryform::withLook;

namespace {

// The form's own looks, beside the shared ones, in the one sheet set on the form.
const char* const kFormLooks =
    "QLabel[look=\"hint\"]{background:%panel%;border-left:4px solid %accentLt%;padding:6px 10px;"
    "border-radius:3px;color:%accent%;}"
    "QLabel#quickTitle{font-size:14pt; font-weight:bold; color:%text2%;}"
    "QLabel#quickIntro{color:%muted%; margin-bottom:4px;}"
    "QLabel[look=\"symbol\"]{color:%text2%;}"
    "QLabel[look=\"parameter\"]{color:%muted%;}"
    "QLabel[look=\"result\"]{font-weight:bold; font-size:10pt; color:%text2%; padding:2px 0;}"
    "QLabel[look=\"unit\"]{color:%unit%;}"
    "QLabel[look=\"heading\"]{color:%muted%;font-size:8pt;}"
    "QPushButton#quickCalculate{background:%accentHov%;color:white;border-radius:4px;"
    "padding:8px 24px;font-weight:bold;}"
    "QPushButton#quickClear{background:%border%;color:%text2%;border-radius:4px;"
    "padding:8px 16px;}";

// A live hint with an accent bar; hidden until there is something to show, its room kept.
entryform::ReservedLabel* mkHintLbl() {
    auto* label = new entryform::ReservedLabel(QString(), "hint");
    label->setWordWrap(true);
    // Set outright because the hint texts carry tags such as <b> and <span>, which must not depend
    // on automatic detection.
    label->setTextFormat(Qt::RichText);
    label->hide();
    return label;
}

// The two hints of a step in one full-width row that keeps their room while they are hidden
// (a form layout gives a hidden row no room at all).
QWidget* mkHintRow(QLabel* first, QLabel* second) {
    auto* row = new QWidget;
    auto* box = new QVBoxLayout(row);
    // Without margins of its own the row lines up with the other full-width rows of the form.
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addWidget(first);
    box->addWidget(second);
    return row;
}

// A negative spacing keeps the default of the widget style; step 1 asks for that with -1.
QFormLayout* mkForm(QGroupBox* group, int spacing) {
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    if (spacing >= 0) form->setSpacing(spacing);
    return form;
}

// A step's footnote, full width.
QLabel* mkNote(const QString& text) {
    QLabel* note = withLook(new QLabel(text), "note");
    // Lets a long note break into lines instead of forcing the column wider.
    note->setWordWrap(true);
    return note;
}

// Adds one line of the results table at `row` and moves `row` on, so that calls can simply follow
// one another. The value label is created here and handed back through `valueOut`, which is how
// the entries of m_values get filled.
void addResRow(QGridLayout* grid, int& row, const QString& symbol, const QString& parameter,
               const QString& unit, QLabel*& valueOut) {
    auto* sym = withLook(new QLabel(QStringLiteral("<b>%1</b>").arg(symbol)), "symbol");
    auto* par = withLook(new QLabel(parameter), "parameter");
    // The dash stands until showResults() writes a number.
    valueOut = withLook(new QLabel(QStringLiteral("–")), "result");
    valueOut->setTextFormat(Qt::RichText);
    auto* un = withLook(new QLabel(unit), "unit");
    grid->addWidget(sym, row, 0);
    grid->addWidget(par, row, 1);
    grid->addWidget(valueOut, row, 2);
    grid->addWidget(un, row, 3);
    ++row;
}

} // namespace

void QuickEntryWidget::buildUi() {
    // themed() fills in the colour names between percent signs, so the shared looks and the form's
    // own must be joined before the call.
    setStyleSheet(themed(entryform::sharedLooks() + QLatin1String(kFormLooks)));
    QVBoxLayout* root = entryform::scrollingColumn(this);

    auto* title = new QLabel(QStringLiteral("Quick Measurement – Thiele/Small Parameters"));
    // The object name is what the #quickTitle rule in kFormLooks selects; the intro and the two
    // buttons below work the same way.
    title->setObjectName(QStringLiteral("quickTitle"));
    root->addWidget(title);
    auto* intro = new QLabel(QStringLiteral(
        "Enter all values. Voltage hints appear as you type. Click <b>Calculate</b> to preview "
        "results, then <b>Save</b>."));
    intro->setWordWrap(true);
    intro->setObjectName(QStringLiteral("quickIntro"));
    root->addWidget(intro);

    // Identification
    auto* idGroup = new QGroupBox(QStringLiteral("Driver Identification"));
    QFormLayout* idForm = mkForm(idGroup, 8);
    m_make = new QLineEdit;
    m_model = new QLineEdit;
    m_date = new QDateEdit;
    // Adds a drop-down calendar beside typing the date.
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_measuredBy = new QLineEdit;
    idForm->addRow(mkFormLabel(QStringLiteral("Manufacturer / Make:")), m_make);
    idForm->addRow(mkFormLabel(QStringLiteral("Model:")), m_model);
    idForm->addRow(mkFormLabel(QStringLiteral("Date measured:")), m_date);
    idForm->addRow(mkFormLabel(QStringLiteral("Measured by:")), m_measuredBy);
    root->addWidget(idGroup);

    // Set-up
    auto* setupGroup = new QGroupBox(
        QStringLiteral("Measurement Setup  (set once — do not change during measurements)"));
    QFormLayout* setupForm = mkForm(setupGroup, 8);
    m_rs = new NoScrollSpinBox;
    // A spin box clamps what it is given, so a default or a stored record outside this range ends
    // up at the nearest limit.
    m_rs->setRange(measurementdefaults::kSeriesResistorRange.low,
                   measurementdefaults::kSeriesResistorRange.high);
    // Values are rounded to the decimals of the box, and collectRecord() reads the rounded value:
    // a loaded 47.26 Ω turns into 47.3 Ω.
    m_rs->setDecimals(1);
    m_rs->setSingleStep(1.0);
    m_rs->setSuffix(QStringLiteral(" Ω"));
    m_rs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_vmeas = new NoScrollSpinBox;
    m_vmeas->setRange(measurementdefaults::kAppliedVoltageRange.low,
                      measurementdefaults::kAppliedVoltageRange.high);
    m_vmeas->setDecimals(3);
    m_vmeas->setSingleStep(0.1);
    // The suffix names no format and stays the same for both choices below; the box for V at Zmin
    // is the one whose suffix follows the format.
    m_vmeas->setSuffix(QStringLiteral(" V"));
    m_vmeas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setupForm->addRow(mkFormLabel(QStringLiteral("Series resistor Rₛ:")), m_rs);
    setupForm->addRow(mkFormLabel(QStringLiteral("Applied voltage V:")), m_vmeas);
    auto* formatBox = new QVBoxLayout;
    auto* formatLabel =
        new QLabel(QStringLiteral("<span style='color:%1;font-weight:bold;'>Voltage format on your "
                                  "instrument:</span>")
                       .arg(Theme::instance().textSecondary().name()));
    formatBox->addWidget(formatLabel);
    m_rms = new QRadioButton(QStringLiteral("RMS  (true-RMS meter / oscilloscope rms mode)"));
    m_peakToPeak = new QRadioButton(QStringLiteral("Peak-to-peak  (oscilloscope Vpp mode)"));
    // The group makes the two choices exclusive and, as a child of the form, is deleted with it.
    // Its ids match the codes collectRecord() writes to voltage_mode, although that method asks
    // the button and not the group.
    auto* formatGroup = new QButtonGroup(this);
    formatGroup->addButton(m_rms, 0);
    formatGroup->addButton(m_peakToPeak, 1);
    // Checked before the connections are made, so no hint slot runs while later widgets are still
    // null.
    m_rms->setChecked(true);
    formatBox->addWidget(m_rms);
    formatBox->addWidget(m_peakToPeak);
    setupForm->addRow(formatBox);
    root->addWidget(setupGroup);

    // Voice coils
    auto* coilGroup = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto* coilBox = new QVBoxLayout(coilGroup);
    coilBox->setSpacing(6);
    m_svc = new QRadioButton(QStringLiteral("SVC – Single Voice Coil"));
    m_dvc = new QRadioButton(QStringLiteral("DVC – Dual Voice Coil"));
    auto* coilButtons = new QButtonGroup(this);
    coilButtons->addButton(m_svc, 0);
    coilButtons->addButton(m_dvc, 1);
    m_svc->setChecked(true);
    coilBox->addWidget(m_svc);
    coilBox->addWidget(m_dvc);
    // The wiring choice has a container of its own so that it can be shown and hidden as a whole
    // with the DVC button.
    m_wiringRow = new QWidget;
    auto* wiringBox = new QHBoxLayout(m_wiringRow);
    // The left margin indents the wiring under the DVC choice it belongs to.
    wiringBox->setContentsMargins(18, 0, 0, 0);
    wiringBox->setSpacing(8);
    m_series = new QRadioButton(QStringLiteral("Series wiring"));
    m_parallel = new QRadioButton(QStringLiteral("Parallel wiring"));
    // A separate group, so that choosing a wiring leaves the SVC/DVC choice alone.
    auto* wiringButtons = new QButtonGroup(this);
    wiringButtons->addButton(m_series, 0);
    wiringButtons->addButton(m_parallel, 1);
    m_series->setChecked(true);
    auto* wiringHint = new QLabel(
        QStringLiteral("Connect the coils this way for every measurement, Rₑ included."));
    wiringHint->setProperty("role", QStringLiteral("hint"));
    wiringBox->addWidget(m_series);
    wiringBox->addWidget(m_parallel);
    wiringBox->addWidget(wiringHint);
    wiringBox->addStretch();
    // Needed for the starting state: the DVC button starts unchecked and sends no toggled signal
    // that would hide the row.
    m_wiringRow->hide();
    coilBox->addWidget(m_wiringRow);
    root->addWidget(coilGroup);

    // Step 1
    auto* step1 = new QGroupBox(QStringLiteral("Step 1 – DC Resistance"));
    QFormLayout* form1 = mkForm(step1, -1);
    // The arguments are lower limit, upper limit, decimals, step and suffix. Like the other
    // readings it starts its range at 0, which the hint methods take as not yet entered.
    m_re = mkSpin(0, 200, 3, 0.01, QStringLiteral(" Ω"));
    form1->addRow(mkFormLabel(QStringLiteral("Rₑ – voice coil DC resistance:")), m_re);
    form1->addRow(
        mkNote(QStringLiteral("4-wire ohmmeter, range 0–20 Ω, accuracy ±0.1 Ω or better.")));
    root->addWidget(step1);

    // Step 2
    auto* step2 = new QGroupBox(QStringLiteral("Step 2 – Free-Air Impedance Curve"));
    QFormLayout* form2 = mkForm(step2, 8);
    m_fs = mkSpin(0, 2000, 2, 0.1, QStringLiteral(" Hz"));
    // Four decimals matter here, because Zmax depends on the small difference V − U. With V = 1
    // and Rs = 50, a reading of 0.9000 gives 450 Ω and 0.9001 already about 450.5 Ω.
    m_vpeak = mkSpin(0, 50, 4, 0.001, QStringLiteral(" V"));
    m_f1 = mkSpin(0, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_f2 = mkSpin(0, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_zmaxHint = mkHintLbl();
    m_f12Hint = mkHintLbl();
    form2->addRow(mkFormLabel(QStringLiteral("fₛ  – free-air resonance:")), m_fs);
    form2->addRow(mkFormLabel(QStringLiteral("V at peak (voltage across driver at fₛ):")), m_vpeak);
    // Placed between the peak voltage and the two side frequencies: the first hint follows from
    // the reading above, and the second names the voltage needed to find the readings below.
    form2->addRow(mkHintRow(m_zmaxHint, m_f12Hint));
    form2->addRow(mkFormLabel(QStringLiteral("f₁  – lower side frequency (Z = Z₁):")), m_f1);
    form2->addRow(mkFormLabel(QStringLiteral("f₂  – upper side frequency (Z = Z₂):")), m_f2);
    // As an example of the check, side frequencies of 25 Hz and 64 Hz give √1600 = 40 Hz, which
    // should lie close to the measured resonance. The results table repeats this comparison with
    // its deviation.
    form2->addRow(mkNote(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax).  Verify: √(f₁·f₂) ≈ fₛ.")));
    root->addWidget(step2);

    // Step 3
    auto* step3 = new QGroupBox(QStringLiteral("Step 3 – Delta Mass (Δm)"));
    QFormLayout* form3 = mkForm(step3, 8);
    // Entered in grams; collectRecord() divides by 1000 and loadRecord() multiplies by 1000, so a
    // change of unit here has to reach both.
    m_deltaM = mkSpin(0, 500, 2, 0.5, QStringLiteral(" g"));
    m_fo = mkSpin(0, 2000, 2, 0.1, QStringLiteral(" Hz"));
    form3->addRow(mkFormLabel(QStringLiteral("Δm  – added mass (plasticine):")), m_deltaM);
    form3->addRow(mkFormLabel(QStringLiteral("f₀  – resonance with mass:")), m_fo);
    form3->addRow(
        mkNote(QStringLiteral("Add ~70 % of expected mms to cone centre. f₀ must be < fₛ.")));
    root->addWidget(step3);

    // Step 4
    auto* step4 = new QGroupBox(QStringLiteral("Step 4 – Physical Dimensions && f₃"));
    QFormLayout* form4 = mkForm(step4, 8);
    m_dd = mkSpin(0, 800, 1, 0.5, QStringLiteral(" mm"));
    // The suffix suits the rms format chosen at the start; updatePhysicalHints() replaces it when
    // the format changes.
    m_vmin = mkSpin(0, 50, 4, 0.001, QStringLiteral(" V rms"));
    // The upper limit is far above the 2000 Hz of the resonance fields, since f₃ is searched for
    // above the resonance peak, where the impedance rises again.
    m_f3 = mkSpin(0, 100000, 1, 1.0, QStringLiteral(" Hz"));
    m_zminHint = mkHintLbl();
    m_f3Hint = mkHintLbl();
    form4->addRow(mkFormLabel(QStringLiteral("Dᵈ  – piston diameter (mid-surround):")), m_dd);
    form4->addRow(mkFormLabel(QStringLiteral("V at Zmin – voltage at impedance minimum:")), m_vmin);
    // As in step 2, the hints sit between the reading they need and the one they help to find.
    form4->addRow(mkHintRow(m_zminHint, m_f3Hint));
    form4->addRow(mkFormLabel(QStringLiteral("f₃  – frequency at Zmin + 3 dB:")), m_f3);
    // The line break works while the text is plain. With a tag in it the label would take it as
    // rich text, where a newline counts as a mere space.
    form4->addRow(mkNote(QStringLiteral("Enter the voltage measured at the impedance minimum above "
                                        "fₛ.\nZmin and target voltage for f₃ are calculated "
                                        "automatically.")));
    root->addWidget(step4);

    // Notes
    auto* notesGroup = new QGroupBox(QStringLiteral("Measurement Notes"));
    auto* notesBox = new QVBoxLayout(notesGroup);
    m_notes = new QTextEdit;
    // Pasted text loses its formatting at once, which fits the notes being stored and loaded as
    // plain text.
    m_notes->setAcceptRichText(false);
    m_notes->setPlaceholderText(
        QStringLiteral("Setup details, driver condition, temperature, equipment used…"));
    m_notes->setFixedHeight(80);
    notesBox->addWidget(m_notes);
    root->addWidget(notesGroup);

    // Buttons
    auto* buttons = new QHBoxLayout;
    // A doubled ampersand shows as one; a single one would turn the next character into a keyboard
    // shortcut.
    auto* calculate = new QPushButton(QStringLiteral("  Calculate && Continue to Entry  "));
    calculate->setObjectName(QStringLiteral("quickCalculate"));
    auto* clearButton = new QPushButton(QStringLiteral("Clear"));
    clearButton->setObjectName(QStringLiteral("quickClear"));
    buttons->addWidget(calculate);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    root->addLayout(buttons);

    m_status = new QLabel;
    m_status->setWordWrap(true);
    // Validation messages appear literally, even if they contain characters such as < that could
    // pass for markup.
    m_status->setTextFormat(Qt::PlainText);
    root->addWidget(m_status);

    // Built now though hidden, because showResults() writes straight into its labels without
    // checking that they exist.
    m_results = buildResultsGroup();
    m_results->hide();
    root->addWidget(m_results);
    // Takes up the spare height, so the groups stay together at the top of a tall window.
    root->addStretch();

    // For the inputs that both sets of hints depend on: the applied voltage, the series resistor
    // and the format. The other readings connect to the one method that uses them.
    auto bothHints = [this] {
        updateFreeAirHints();
        updatePhysicalHints();
    };
    connect(m_vmeas, &QDoubleSpinBox::valueChanged, this, bothHints);
    connect(m_rs, &QDoubleSpinBox::valueChanged, this, bothHints);
    // One button of the pair is enough: the two exclude each other, so this one toggles on a
    // change in either direction, and the hints are updated once per change.
    connect(m_peakToPeak, &QRadioButton::toggled, this, bothHints);
    // toggled carries the new state, which setVisible takes directly, so the row also follows when
    // clear() or loadRecord() sets the buttons.
    connect(m_dvc, &QRadioButton::toggled, m_wiringRow, &QWidget::setVisible);
    connect(m_re, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(m_vpeak, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(m_vmin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    connect(calculate, &QPushButton::clicked, this, &QuickEntryWidget::onCalculate);
    connect(clearButton, &QPushButton::clicked, this, &QuickEntryWidget::clear);
}

// Creates the table and fills m_values and m_verify. The group is returned without a place in a
// layout; buildUi() hides it and adds it to the column.
QGroupBox* QuickEntryWidget::buildResultsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Calculated Thiele/Small Parameters"));
    auto* grid = new QGridLayout(group);
    // The parameter names take the spare width, which keeps the number and its unit side by side.
    grid->setColumnStretch(1, 2);
    grid->setSpacing(4);
    const QString headers[] = {QStringLiteral("Sym"), QStringLiteral("Parameter"),
                               QStringLiteral("Value"), QStringLiteral("Unit")};
    for (int c = 0; c < 4; ++c) {
        auto* h = withLook(new QLabel(QStringLiteral("<b>%1</b>").arg(headers[c])), "heading");
        grid->addWidget(h, 0, c);
    }
    // The texts of one table line; the value label is added by addResRow().
    struct Row {
        const char* symbol;
        const char* parameter;
        const char* unit;
    };
    // The position in this table is the index into m_values, so the order has to match shownValues
    // in showResults(), and the size has to match both arrays. The two SPL rows differ in their
    // reference, 1 W and 2.83 V.
    static const Row rows[14] = {
        {"Rₑ", "DC resistance", "Ω"},
        {"fₛ", "Free-air resonance", "Hz"},
        {"Qms", "Mechanical Q-factor", "–"},
        {"Qes", "Electrical Q-factor", "–"},
        {"Qts", "Total Q-factor", "–"},
        {"mms", "Moving mass incl. air", "g"},
        {"Cms", "Suspension compliance", "mm/N"},
        {"Rms", "Mechanical resistance", "kg/s"},
        {"BL", "Force factor", "Tm"},
        {"Sᵈ", "Effective piston area", "cm²"},
        {"Vas", "Equivalent air volume", "litres"},
        {"Lₑ", "Voice-coil inductance", "mH"},
        {"SPL", "Sensitivity (1 W / 1 m)", "dB"},
        {"SPL", "Sensitivity (2.83 V / 1 m)", "dB"},
    };
    // Row 0 holds the headings. After the loop `row` stands at 15, the line of the resonance
    // check.
    int row = 1;
    for (int i = 0; i < 14; ++i)
        addResRow(grid, row, QString::fromUtf8(rows[i].symbol),
                  QString::fromUtf8(rows[i].parameter), QString::fromUtf8(rows[i].unit),
                  m_values[i]);
    grid->addWidget(new QLabel(QStringLiteral("<b>√(f₁·f₂)</b>")), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Resonance verify")), row, 1);
    m_verify = new QLabel(QStringLiteral("–"));
    // showResults() colours this text with a span tag.
    m_verify->setTextFormat(Qt::RichText);
    // Spans the value and unit columns, because the text brings its own unit and the deviation
    // along.
    grid->addWidget(m_verify, row, 2, 1, 2);
    return group;
}
