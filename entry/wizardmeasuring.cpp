/*
 * Turns typed meter voltages into impedances and into the next voltage to look for, and blocks
 * Next until the readings fit together. The constructors build the boxes and pass them to
 * addReading(); on the first two pages a changed value also runs a live slot, which reads the
 * set-up values through field(). Fields carry data between the pages: the later two compare their
 * readings with "fs" from the first, so that page must come before them. Each validatePage() calls
 * readingsTyped() first and compares values once that has passed.
 */
#include "wizardmeasuring.h"

#include "entryform.h"
#include "prompt.h"
#include "seriesresistor.h"
#include "spinboxes.h"
#include "theme.h"
#include "tscalculator.h"
#include "wizarddrawings.h"
#include "wizardkit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

using namespace wizardkit;

namespace {

// Deviation of √(f₁·f₂) from fₛ at which the free-air readings look doubtful.
constexpr double kVerifyWarn_pct = 5.0;

// A negative number brings its own minus sign, so just the plus is added; zero counts as positive
// and gives "+0.0" with one decimal.
QString signedPercent(double d, int decimals) {
    return (d >= 0 ? QStringLiteral("+") : QString()) + QString::number(d, 'f', decimals);
}

// One arg() call with several strings fills the markers in a single pass, so text put in is not
// scanned for markers again.
QString z12Text(double zmax, double z12) {
    return QStringLiteral("Zmax = <b>%1 Ω</b>  →  Z₁=Z₂ = <b>%2 Ω</b>")
        .arg(QString::number(zmax, 'f', 2), QString::number(z12, 'f', 3));
}

QString verifyText(const QString& colour, double g, double d) {
    return QStringLiteral("<span style='color:%1'>%2 Hz  (%3 %)</span>")
        .arg(colour, QString::number(g, 'f', 2), signedPercent(d, 1));
}

QString sideTargetText(double target, const QString& unit) {
    return QStringLiteral("&#128269; <b>Target voltage for f₁ and f₂:</b>  <span "
                          "style='font-size:12pt;color:%3;'>%1 %2</span><br>Tune "
                          "<b>down</b> from fₛ until the meter reads exactly this — that "
                          "frequency is f₁. Then tune <b>up</b>, back through fₛ, until the "
                          "same reading appears on the other side — that is f₂.")
        .arg(QString::number(target, 'f', 4), unit, entryform::targetRed());
}

// The printed formula can be checked by hand: with Rₛ = 100 Ω, 1 V applied and 0.3 V read, it
// gives 100 · 0.3 / 0.7 = 42.857 Ω.
QString zminText(double zmin) {
    return QStringLiteral("Computed Zmin = Rₛ · V / (V<sub>applied</sub> − V) = <b>%1 Ω</b>")
        .arg(QString::number(zmin, 'f', 3));
}

QString f3TargetText(double target, const QString& unit, double zmin, double zf3) {
    return QStringLiteral(
               "&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span "
               "style='font-size:12pt;color:%5;'>%1 %2</span><br>Z<sub>f3</sub> = √2 × %3 = %4 Ω.  "
               "Keep climbing until the reading has risen back <em>above</em> this value, then "
               "come back <b>down</b> — the frequency where the meter reads it is f₃.")
        .arg(QString::number(target, 'f', 4), unit, QString::number(zmin, 'f', 3),
             QString::number(zf3, 'f', 3), entryform::targetRed());
}

// Room for the live figures and hints: wide figures, so that typing moves no field.
const QString kRoomUnit = QStringLiteral("V rms");

} // namespace

FreeAirPage::FreeAirPage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Step 4 – Find the Resonance  (fₛ, f₁, f₂)"));
    setSubTitle(QStringLiteral(
        "Change the frequency by hand — the highest voltage on the meter marks the resonance."));

    m_fs = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_vpeak = makeSpin(0.001, 50, 4, 0.001, QStringLiteral(" V"));
    m_f1 = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_f2 = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    // The order is relied on below, where rows[0] to rows[3] go into the form by number. The next
    // two pages read "fs" as a field, so that name cannot change here alone.
    const std::pair<const char*, NoScrollSpinBox*> boxes[] = {
        {"fs", m_fs}, {"Vpeak", m_vpeak}, {"f1", m_f1}, {"f2", m_f2}};
    QWidget* rows[std::size(boxes)] = {};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const auto& [name, box] = boxes[i];
        box->setValue(box->minimum());
        box->setObjectName(QLatin1String(name));
        rows[i] = addReading(QLatin1String(name), box);
        // Connected after the start value is set: the slot writes to m_z12, m_verify and m_target,
        // which are null until the loop is over. For the same reason no box may change its value
        // between here and their creation.
        connect(box, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);
    }
    // The reserved texts come from the same functions as the live ones, so a change of wording
    // changes the room with it. The colour can stay empty because it does not affect the width.
    m_z12 = makeResultLbl(z12Text(8888.88, 888.888));
    m_verify = makeResultLbl(verifyText(QString(), 8888.88, -888.8));
    m_target = makeHintLbl(sideTargetText(88.8888, kRoomUnit));
    m_z12->setObjectName(QStringLiteral("z12Label"));
    m_verify->setObjectName(QStringLiteral("verifyLabel"));
    m_target->setObjectName(QStringLiteral("targetHint"));
    m_z12->setTextFormat(Qt::RichText);
    m_verify->setTextFormat(Qt::RichText);

    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(6);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Keep the voltage exactly as set in Step 3. Start well <b>below</b> the expected "
        "resonance and <b>raise the frequency slowly</b> while watching the meter: the reading "
        "climbs, peaks, then falls again. The frequency where the voltage is <b>highest</b> is "
        "the resonance <b>fₛ</b> — that is where Zmax sits. Enter that frequency and the highest "
        "voltage, and the target voltage for finding f₁ and f₂ will be calculated below.")));

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* drawing = new ImpedanceDiagram;
    drawing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(drawing, 3);

    auto* live = new QGroupBox(QStringLiteral("Live calculation"));
    live->setStyleSheet(themed(QStringLiteral(
        "QGroupBox{font-weight:bold;font-size:9pt;border:1px solid "
        "#ccd;border-radius:4px;margin-top:14px;padding:8px 6px 4px 6px;}QGroupBox::title{"
        "subcontrol-origin:margin;left:8px;padding:0 4px;color:%accent%;}")));
    auto* liveForm = makeForm(3);
    liveForm->setContentsMargins(4, 2, 4, 2);
    liveForm->addRow(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax):"), m_z12);
    liveForm->addRow(QStringLiteral("√(f₁·f₂) verify:"), m_verify);
    live->setLayout(liveForm);

    auto* readings = new QWidget;
    auto* form = makeForm(6);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("fₛ  – resonance:"), rows[0]);
    form->addRow(QStringLiteral("V at peak (driver voltage at fₛ):"), rows[1]);
    // The live box spans both columns, between the voltage that feeds its first row and the two
    // frequencies that feed its second.
    form->addRow(live);
    form->addRow(QStringLiteral("f₁  – lower side:"), rows[2]);
    form->addRow(QStringLiteral("f₂  – upper side:"), rows[3]);
    readings->setLayout(form);
    row->addWidget(readings, 2);
    layout->addLayout(row);

    layout->addWidget(m_target);
    layout->addStretch();
}

// Just this page's own boxes are connected to updateLiveCalc(), so a change to Re, vmeas, rs or
// voltageMode is picked up here, when Next brings the page up.
void FreeAirPage::initializePage() {
    updateLiveCalc();
}

// Gives two independent results: the impedance with its target voltage, which needs V at peak and
// the set-up values, and the check of f₁ and f₂ against fₛ, which needs the frequencies. Missing
// input clears its own half and leaves the other standing.
void FreeAirPage::updateLiveCalc() {
    const double re = field(QStringLiteral("Re")).toDouble();
    const double u = m_vpeak->value();
    const double f1 = m_f1->value();
    const double f2 = m_f2->value();
    const double fs = m_fs->value();
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")).toDouble());

    // v − u is the voltage left across the series resistor and the divisor in the impedance
    // formula, so a peak at or above the applied voltage has no result.
    if (!atStart(m_vpeak) && re > 0 && u > 0 && v - u > 0 && rs > 0) {
        const double zmax = seriesresistor::impedance(rs, v, u);
        const double z12 = std::sqrt(re * zmax);
        m_z12->setText(z12Text(zmax, z12));
        // This is the way back from an impedance to a meter voltage. With Re = 6 Ω and Zmax = 54
        // Ω, z12 is √324 = 18 Ω, and the target is the driver voltage that belongs to 18 Ω.
        const double target = TSCalculator::driverVoltage(v, rs, z12);
        m_target->setText(sideTargetText(target, unit));
        m_target->show();
    } else {
        // Old figures must go, or a target from earlier input would still be on screen.
        m_z12->setText(QStringLiteral("–"));
        m_target->hide();
    }

    if (atStart(m_f1) || atStart(m_f2)) {
        m_verify->setText(QStringLiteral("–"));
    } else if (f1 > 0 && f2 > 0) {
        const double g = std::sqrt(f1 * f2);
        // With f₁ = 20 and f₂ = 45 the geometric mean g is 30. Against fₛ = 28 the deviation is 2
        // · 100 / 28, shown as +7.1, and against fₛ = 30 it is 0. The test on fₛ keeps a zero out
        // of the divisor.
        const double d = fs > 0 ? (g - fs) * 100 / fs : 0.0;
        const QString colour = fs > 0 && entryform::reachedPercent(d, kVerifyWarn_pct)
                                   ? entryform::onPage(QColor(0xe6, 0x7e, 0x22)).name()
                                   : entryform::onPage(QColor(0x27, 0xae, 0x60)).name();
        m_verify->setText(verifyText(colour, g, d));
    }
}

bool FreeAirPage::validatePage() {
    if (!readingsTyped()) return false;
    const double re = field(QStringLiteral("Re")).toDouble();
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const double fs = m_fs->value();
    const double u = m_vpeak->value();
    const double f1 = m_f1->value();
    const double f2 = m_f2->value();

    QString problem;
    // The chain stops at the first problem, so one message appears at a time. This test leads so
    // that the next branch never works out an impedance with a zero or negative divisor.
    if (u <= 0 || v - u <= 0) {
        problem =
            QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    } else if (const double zmax = seriesresistor::impedance(rs, v, u); re >= zmax) {
        problem = QStringLiteral("Calculated Zmax (%1 Ω) must be greater than Rₑ (%2 Ω).\n"
                                 "Check your peak voltage entry.")
                      .arg(QString::number(zmax, 'f', 2), QString::number(re, 'f', 3));
    } else if (f1 <= 0 || f2 <= 0 || f1 >= f2) {
        problem = QStringLiteral("f₁ must be less than f₂, both > 0.");
    } else if (f1 >= fs || fs >= f2) {
        // Strict on both sides: with f₁ = 20 and f₂ = 45, an fₛ of exactly 20 or 45 is refused
        // too.
        problem = QStringLiteral("fₛ must lie between f₁ and f₂.");
    }
    if (problem.isEmpty()) return true;
    promptOf(wizard()).warning(this, QStringLiteral("Input error"), problem);
    return false;
}

PhysicalPage::PhysicalPage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Step 5 – Minimum Impedance & f₃"));
    setSubTitle(QStringLiteral(
        "Climb above the resonance to find the lowest voltage — f₃ follows from it."));

    // Despite its name the box takes a voltage; updateVoltageHints() derives the impedance from
    // it. The unit given here is a start value, which the same slot replaces when the set-up uses
    // the other one.
    m_zmin = makeSpin(0.0001, 50, 4, 0.001, QStringLiteral(" V rms"));
    m_zmin->setValue(0.0001);
    m_f3 = makeSpin(0, 100000, 1, 1, QStringLiteral(" Hz"));
    m_f3->setValue(0);
    m_zmin->setObjectName(QStringLiteral("Zmin"));
    m_f3->setObjectName(QStringLiteral("f3"));
    QWidget* zminRow = addReading(QStringLiteral("Zmin"), m_zmin);
    QWidget* f3Row = addReading(QStringLiteral("f3"), m_f3);
    // f₃ is not connected, because the hints depend on the voltage alone. As on the free-air page,
    // no value may change before the hint labels below exist.
    connect(m_zmin, &QDoubleSpinBox::valueChanged, this, &PhysicalPage::updateVoltageHints);

    m_zminHint = makeHintLbl(zminText(888.888));
    m_f3Hint = makeHintLbl(f3TargetText(88.8888, kRoomUnit, 888.888, 8888.888));
    m_zminHint->setObjectName(QStringLiteral("zminHint"));
    m_f3Hint->setObjectName(QStringLiteral("f3TargetHint"));

    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(8);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "We need the <b>minimum impedance</b> before f₃ can be worked out — and for that, the "
        "<b>absolute lowest voltage</b>. From above the resonance peak, <b>climb slowly "
        "upward</b> in frequency: the reading keeps falling, flattens out, and eventually starts "
        "rising again. The minimum sits <em>much higher up</em> than you might expect, so take "
        "it slowly. <b>Ignore the frequency where it happens</b> — enter only the lowest voltage "
        "you saw:")));
    auto* form = makeForm(8);
    form->addRow(QStringLiteral("V at Zmin – lowest voltage above fₛ:"), zminRow);
    layout->addLayout(form);
    layout->addWidget(m_zminHint);
    layout->addWidget(m_f3Hint);
    auto* f3Form = makeForm(8);
    f3Form->addRow(QStringLiteral("f₃  – freq. at Zmin + 3 dB:"), f3Row);
    layout->addLayout(f3Form);
    layout->addStretch();
}

// Brings the unit and the hints into line with the set-up fields, whose changes send no signal to
// this page.
void PhysicalPage::initializePage() {
    updateVoltageHints();
}

void PhysicalPage::updateVoltageHints() {
    const double u = m_zmin->value();
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")).toDouble());
    const QString suffix = QLatin1Char(' ') + unit;
    // setSuffix() rewrites the text in the box, and this slot runs while the user is typing there,
    // so the call is made just when the unit differs.
    if (m_zmin->suffix() != suffix) m_zmin->setSuffix(suffix);

    if (!atStart(m_zmin) && u > 0 && v - u > 0 && v > 0 && rs > 0) {
        const double zmin = seriesresistor::impedance(rs, v, u);
        // 3 dB is a factor of √2 in magnitude, as 20 · log10(√2) is about 3.01: a Zmin of 5 Ω
        // gives 7.071 Ω.
        const double zf3 = std::numbers::sqrt2 * zmin;
        const double target = TSCalculator::driverVoltage(v, rs, zf3);
        m_zminHint->setText(zminText(zmin));
        m_f3Hint->setText(f3TargetText(target, unit, zmin, zf3));
        m_zminHint->show();
        m_f3Hint->show();
    } else {
        m_zminHint->hide();
        m_f3Hint->hide();
    }
}

bool PhysicalPage::validatePage() {
    if (!readingsTyped()) return false;
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double fs = field(QStringLiteral("fs")).toDouble();
    // Both readings are checked before returning, so both boxes can be refused in one go.
    bool accepted = true;
    if (m_zmin->value() >= v) {
        refuse(m_zmin, QStringLiteral("Must be below the applied voltage (%1 V).")
                           .arg(QString::number(v, 'f', 3)));
        accepted = false;
    }
    if (m_f3->value() <= fs) {
        refuse(m_f3, QStringLiteral("Must be above fₛ (%1 Hz).").arg(QString::number(fs, 'f', 2)));
        accepted = false;
    }
    return accepted;
}

AddedMassPage::AddedMassPage(QWidget* parent) : ReadingsPage(parent) {
    setTitle(QStringLiteral("Step 6 – Added Mass  (Δm)"));
    setSubTitle(QStringLiteral("Stick a known mass to the cone and find the new, lower resonance "
                               "— mass accuracy is everything."));

    // The mass is not compared with another reading on this page, so its box needs no member; m_fo
    // is kept for validatePage().
    auto* mass = makeSpin(0.1, 500, 2, 0.5, QStringLiteral(" g"));
    mass->setValue(0.1);
    m_fo = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_fo->setValue(1);
    mass->setObjectName(QStringLiteral("deltaM_g"));
    m_fo->setObjectName(QStringLiteral("fo"));
    QWidget* massRow = addReading(QStringLiteral("deltaM_g"), mass);
    QWidget* foRow = addReading(QStringLiteral("fo"), m_fo);

    QVBoxLayout* layout = scrolledLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Stick plasticine / Blu-Tack to the <b>centre of the cone / dust cap</b> — never the "
        "surround. No magnets — they disturb the motor. The mass must be fully stuck down; "
        "nothing may flap or vibrate.<br>• <b>How much?</b> Add mass until the resonance — found "
        "again as the highest meter reading, at the <b>same voltage as Step 3</b> — lands <b>⅓ "
        "to ½ below fₛ</b> (e.g. a 30 Hz driver pulled down to 15–20 Hz).<br>• <b>Weigh the "
        "piece afterwards</b>, including every scrap of Blu-Tack that went onto the cone. The "
        "weight error goes straight into mms, Vas and BL — a digital kitchen scale is often "
        "<em>not</em> good enough; a 0.1 g pocket or jeweller's scale is worth borrowing.<br>"
        "Enter the exact added mass and the new, lower resonance f₀.")));
    auto* form = makeForm(8);
    form->addRow(QStringLiteral("Δm  – added mass:"), massRow);
    form->addRow(QStringLiteral("f₀  – shifted resonance:"), foRow);
    layout->addLayout(form);
    layout->addStretch();
}

bool AddedMassPage::validatePage() {
    if (!readingsTyped()) return false;
    // The comparison is strict: with fₛ = 30 Hz, an f₀ of 29.99 passes and 30 does not.
    if (m_fo->value() < field(QStringLiteral("fs")).toDouble()) return true;
    promptOf(wizard()).warning(
        this, QStringLiteral("Input error"),
        QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
    return false;
}
