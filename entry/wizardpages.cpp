/*
 * Builds wizard pages that do no calculation: the constructors make the input boxes, register them
 * as wizard fields and lay them out under the instructions. The fields are the way out, since
 * ResultsPage reads them back by name, so a name changed here must change there too. Piston
 * diameter and DC resistance go through addReading(), which has Next refused until the user
 * changes the box. The set-up values are registered directly because their stored defaults may
 * stand, and the identification page relies on mandatory fields. Starting values are set before
 * registration, as later changes are measured against them.
 */
#include "wizardpages.h"

#include "measurementdefaults.h"
#include "spinboxes.h"
#include "wizarddrawings.h"
#include "wizardkit.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

using namespace wizardkit;

namespace {

// Drawings widen with the page but keep their own height.
void placeDrawing(QBoxLayout* layout, QWidget* drawing) {
    // Fixed takes the height from the drawing's size hint, so a taller page adds no height to it.
    drawing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(drawing);
}

} // namespace

// Text only, with no field to keep and no reading to refuse, so a plain QWizardPage is enough as
// its base.
IntroPage::IntroPage(QWidget* parent) : QWizardPage(parent) {
    setTitle(QStringLiteral("Kalvex – Thiele/Small Measurement Wizard"));
    setSubTitle(QStringLiteral("Delta-mass method  |  Series-resistor technique"));
    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Method overview</b><br>Impedance is measured with a <b>series resistor</b> between "
        "the amplifier and the driver, dialling in <em>one frequency at a time</em> by hand. You "
        "will need an adjustable sine source — a frequency generator, or a tone-generator app on "
        "a phone feeding a small amplifier — a <b>true-RMS multimeter</b>, a series resistor, and "
        "some plasticine or Blu-Tack for the added-mass step.<br>At each step the wizard "
        "calculates the exact meter reading to hunt for — you only change the frequency until "
        "the meter shows it.")));
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>&#9888;  Break-in the driver first</b><br>Drive near <em>80 % of expected fₛ</em> "
        "with a sine wave. Slowly increase until the suspension reaches maximum displacement. "
        "Run for <b>~10 minutes</b>, then allow to cool to ambient temperature.")));
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Mounting</b><br>Hold the driver <b>firmly in free air, vertically</b>. Do not seal "
        "pole vents, do not rest it on a surface, and keep it away from walls.")));
    // The stretch takes the spare height, which keeps the labels together at the top instead of
    // spread over the page.
    layout->addStretch();
}

PistonPage::PistonPage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Step 1 – Piston Diameter  (Dᵈ)"));
    setSubTitle(
        QStringLiteral("One measurement with a ruler — easiest done before anything is wired up."));
    auto* dd = makeSpin(10, 800, 1, 0.5, QStringLiteral(" mm"));
    // The box starts at the bottom of its range, and that number doubles as the mark for "not
    // measured yet". A box left at 10.0 mm is therefore refused by Next, while 10.1 mm passes.
    dd->setValue(10);
    dd->setObjectName(QStringLiteral("Dd_mm"));
    // Must follow setValue(), because addReading() takes the box's present value as the starting
    // one. The field stays in millimetres; ResultsPage turns 130 mm into 0.13 m for the record.
    QWidget* ddRow = addReading(QStringLiteral("Dd_mm"), dd);

    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(10);
    placeDrawing(layout, new PistonDiagram);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Measure straight across the cone, from the <b>middle of the surround on one side to the "
        "middle of the surround on the other</b> — half of the surround moves with the cone, so "
        "it counts. This sets the piston area Sᵈ, which Vas and the SPL figures all scale from, "
        "so measure carefully.")));
    auto* form = makeForm();
    // The row goes in rather than the bare box, otherwise the note that explains a refusal would
    // have no place on the page.
    form->addRow(QStringLiteral("Dᵈ  – piston diameter:"), ddRow);
    layout->addLayout(form);
    layout->addStretch();
}

DCResistancePage::DCResistancePage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Step 2 – Voice Coil DC Resistance  (Rₑ)"));
    setSubTitle(QStringLiteral(
        "A plain DC measurement with an ohmmeter — no signal source is involved yet."));
    auto* re = makeSpin(0.1, 200, 3, 0.01, QStringLiteral(" Ω"));
    // As on the piston page, the starting value means "untouched": 0.1 Ω is refused and 0.101 Ω is
    // the smallest reading that passes.
    re->setValue(0.1);
    re->setObjectName(QStringLiteral("Re"));
    QWidget* reRow = addReading(QStringLiteral("Re"), re);

    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(10);
    // The factor 0.98 follows from the copper figure: 5 K below 25 °C at 0.39 % per kelvin is
    // about 1.95 % less resistance. Change one number in the text and the other has to follow.
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Use a <b>low resistance range (0–20 Ω)</b>, accuracy better than ±0.1 Ω.<br><b>Lead "
        "correction:</b> a 2-wire meter also reads its own leads. Short the probes together, "
        "note the reading (often 0.2–0.5 Ω), and subtract it from your measurement — or press "
        "the meter's REL / zero button while the probes are shorted, if it has "
        "one.<br><b>Temperature:</b> a copper voice coil at 20 °C reads ~0.98× its 25 °C "
        "value (copper changes by about 0.39 % per kelvin).")));
    // The ÷ 4 holds for two equal coils: two of 4 Ω read 8 Ω in series and 2 Ω in parallel, and 8
    // / 4 = 2.
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Dual voice coil?</b> Measure the two coils wired <b>in series</b>, and if that is "
        "how the driver will be used, keep exactly that wiring for the whole test. If it will be "
        "wired in <b>parallel</b>, the parallel Rₑ is the series reading <b>÷ 4</b> — enter the "
        "Rₑ that matches the wiring you actually test with.")));
    auto* form = makeForm();
    form->addRow(QStringLiteral("Rₑ  (DC resistance):"), reRow);
    layout->addLayout(form);
    layout->addStretch();
}

// Neither box here is added with addReading(), so the list that validatePage() checks is empty and
// Next accepts the stored defaults unchanged. The page still derives from ReadingsPage for its
// cleanupPage(), which keeps the values when the user goes back.
MeasurementSetupPage::MeasurementSetupPage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Step 3 – Measurement Setup"));
    setSubTitle(QStringLiteral(
        "Set your test voltage and circuit — do not change these after measurements begin."));

    using measurementdefaults::kAppliedVoltageRange;
    using measurementdefaults::kSeriesResistorRange;
    auto* vmeas =
        makeSpin(kAppliedVoltageRange.low, kAppliedVoltageRange.high, 3, 0.1, QStringLiteral(" V"));
    // setValue() rounds to the box's decimals and pulls a number outside its range to the nearer
    // end, so the field may differ slightly from the stored default.
    vmeas->setValue(measurementdefaults::storedAppliedVoltage());
    auto* rs =
        makeSpin(kSeriesResistorRange.low, kSeriesResistorRange.high, 1, 1, QStringLiteral(" Ω"));
    rs->setValue(measurementdefaults::storedSeriesResistor());
    vmeas->setObjectName(QStringLiteral("vmeas"));
    // Property and signal are named because QWizard has no built-in entry for QDoubleSpinBox;
    // without them the field could not be read.
    registerField(QStringLiteral("vmeas"), vmeas, "value", valueChangedSignal());
    rs->setObjectName(QStringLiteral("rs"));
    registerField(QStringLiteral("rs"), rs, "value", valueChangedSignal());

    m_rms = new QRadioButton(
        QStringLiteral("RMS voltage  (e.g. true-RMS multimeter, RMS-capable oscilloscope)"));
    m_peakToPeak =
        new QRadioButton(QStringLiteral("Peak-to-peak  (e.g. oscilloscope in Vpp mode)"));
    m_rms->setObjectName(QStringLiteral("voltageRms"));
    m_peakToPeak->setObjectName(QStringLiteral("voltagePeakToPeak"));
    // Set before the connections below exist, so it has to agree by hand with the 0 that the
    // hidden box starts with.
    m_rms->setChecked(true);
    // The group makes the two buttons exclusive, which the connections below count on: checking
    // RMS unchecks peak-to-peak and so fires its toggled signal. The ids repeat the field's
    // values, 0 and 1.
    auto* format = new QButtonGroup(this);
    format->addButton(m_rms, 0);
    format->addButton(m_peakToPeak, 1);

    // A field is tied to one property of one object, while the format is spread over two buttons.
    // This box joins them into a single number that can be read and set through the wizard.
    m_voltageMode = new QDoubleSpinBox;
    m_voltageMode->setRange(0, 1);
    m_voltageMode->setValue(0);
    m_voltageMode->hide();
    m_voltageMode->setObjectName(QStringLiteral("voltageMode"));
    registerField(QStringLiteral("voltageMode"), m_voltageMode, "value", valueChangedSignal());
    // Listening to one button covers both directions, as it toggles off when the other is chosen.
    // The two connections do not loop: setting the field to 1 checks peak-to-peak, which sets the
    // box to 1 again, and an unchanged value emits no signal.
    connect(m_peakToPeak, &QRadioButton::toggled, m_voltageMode,
            [this](bool checked) { m_voltageMode->setValue(checked ? 1.0 : 0.0); });
    // The buttons follow the field, so that they never show another format than it carries.
    connect(m_voltageMode, &QDoubleSpinBox::valueChanged, this, [this](double mode) {
        (static_cast<int>(mode) == 1 ? m_peakToPeak : m_rms)->setChecked(true);
    });

    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(10);
    placeDrawing(layout, new SetupDiagram);
    // The advice follows from the voltage divider: with 1 V applied, a 1 Ω driver behind 100 Ω
    // gets about 10 mV, and behind 25 Ω about 38 mV.
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Series resistor (Rₛ)</b><br>Place a resistor in series between the amplifier and the "
        "driver — <b>50 or 100 Ω</b> is a good choice for a typical 4 Ω driver. The wizard uses "
        "this value to calculate the target voltages for f₁, f₂ and f₃.<br><b>Very low impedance "
        "driver?</b> With a 1 Ω-wired subwoofer the readings sink to the bottom of the meter's "
        "range. <b>Four 100 Ω resistors in parallel (25 Ω)</b> lifts the readings and shares the "
        "heat — most meters are at their most accurate with the reading sitting in the <b>200 mV "
        "range</b>.")));
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Signal source &amp; measurement voltage</b><br>Any clean adjustable sine source "
        "works: a frequency generator, or a tone-generator app on a phone feeding a small "
        "amplifier. Set it to a fixed output level — for a mid-woofer aim for ~1 V rms <em>across "
        "the driver</em> at resonance. <b>Do not adjust this voltage again until every step is "
        "complete.</b>")));

    auto* circuit = new QGroupBox(QStringLiteral("Test circuit configuration"));
    auto* form = makeForm(8);
    form->addRow(QStringLiteral("Series resistor Rₛ:"), rs);
    form->addRow(QStringLiteral("Applied voltage V:"), vmeas);
    auto* formatBox = new QVBoxLayout;
    formatBox->setSpacing(4);
    formatBox->addWidget(
        new QLabel(QStringLiteral("<b>Voltage format used on your instrument:</b>")));
    formatBox->addWidget(m_rms);
    formatBox->addWidget(m_peakToPeak);
    form->addRow(formatBox);
    // Puts the box into the page's widget tree, so it is deleted with the page. It stays
    // invisible, since a widget hidden explicitly is not shown along with its parent.
    form->addRow(m_voltageMode);
    circuit->setLayout(form);
    layout->addWidget(circuit);

    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Meter:</b> a <b>true-RMS</b> meter is the minimum requirement here. At these "
        "millivolt levels a good true-RMS multimeter is often <em>more</em> accurate than reading "
        "peak-to-peak on an oscilloscope.")));
    layout->addStretch();
}

IdentityPage::IdentityPage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Driver Identification"));
    setSubTitle(QStringLiteral("Last step — identify the driver these results belong to."));

    // Both names must start empty: QWizard counts a mandatory field as filled once it differs from
    // its initial value, so a prefilled name would block Next until it was edited.
    auto* make = new QLineEdit;
    auto* model = new QLineEdit;
    // Without a stored user name this is an empty line, which is accepted because the field is not
    // mandatory.
    auto* measuredBy = new QLineEdit(
        QSettings().value(QLatin1String(measurementdefaults::kUserNameKey)).toString());
    auto* date = new QDateEdit(QDate::currentDate());
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    make->setObjectName(QStringLiteral("make"));
    model->setObjectName(QStringLiteral("model"));
    measuredBy->setObjectName(QStringLiteral("measuredBy"));
    date->setObjectName(QStringLiteral("dateMeasured"));
    // The trailing "*" makes the wizard hold Next until both hold text.
    registerField(QStringLiteral("make*"), make);
    // The asterisk is not part of the field's name; it is read back as "model".
    registerField(QStringLiteral("model*"), model);
    registerField(QStringLiteral("measuredBy"), measuredBy);
    // A date edit would otherwise be registered by its dateTime property; naming "date" makes the
    // field a plain QDate. The signal is given as text, so a misspelling shows up only at run
    // time.
    registerField(QStringLiteral("dateMeasured"), date, "date", SIGNAL(dateChanged(QDate)));

    auto* form = makeForm(10);
    setLayout(form);
    form->addRow(QStringLiteral("Manufacturer / Make:"), make);
    form->addRow(QStringLiteral("Model:"), model);
    form->addRow(QStringLiteral("Date measured:"), date);
    form->addRow(QStringLiteral("Measured by:"), measuredBy);

    // Next stays disabled without both names; say so, below the fields so that none moves.
    auto* missing = new QLabel(
        QStringLiteral("Next is available once Manufacturer / Make and Model are filled in."));
    missing->setObjectName(QStringLiteral("identityMissing"));
    missing->setWordWrap(true);
    missing->setProperty("role", QStringLiteral("hint"));
    form->addRow(missing);
    // The hint needs no first call: it starts visible, which is right while both names are empty.
    // Clearing a name later makes the page incomplete again and brings it back.
    connect(this, &QWizardPage::completeChanged, missing,
            [this, missing] { missing->setVisible(!isComplete()); });
}
