/*
 * Keeps Rₑ, the resistance of one coil and the chosen wiring of a dual voice coil in step, and
 * converts BL, Lₑ, KLe and Znom when the wiring changes. An edit of Rₑ or of one coil updates the
 * other through the wiring; choosing a wiring either fills in the missing one or rewires the whole
 * set. BL, Qes, fₛ and mms together imply a resistance, and comparing it with Rₑ tells which
 * wiring the force factor was printed for. That verdict picks the note and the fix button, and the
 * fix acts on it.
 */
#include "datasheetentrywidget.h"

#include "datasheetair.h"
#include "dualcoil.h"
#include "entryform.h"
#include "spinboxes.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

using dualcoil::wiringName;

namespace {

QString ohm(double value) {
    return QStringLiteral("%1 Ω").arg(QString::number(value, 'f', 3));
}

// The box's text for its value with its suffix, as the box shows it.
QString shown(const QDoubleSpinBox* box) {
    return box->textFromValue(box->value()) + box->suffix();
}

// Anything but Parallel gives Parallel, so callers first make sure that a wiring is chosen.
int otherWiring(int wiring) {
    return wiring == dualcoil::Parallel ? dualcoil::Series : dualcoil::Parallel;
}

// The coil note's texts and the conversion report's, shown and laid out with wide figures to
// keep their room.
const QString kNoteWiringOfRe =
    QStringLiteral("Choose how the Rₑ of %1 below is wired, or type the resistance of one coil.");
const QString kNoteChooseWiring = QStringLiteral("Choose the wiring.");
const QString kNoteCoilsIn = QStringLiteral(" BL and Qes are for the coils in %1.");
const QString kNoteTypeBL =
    QStringLiteral("Type BL and Lₑ as the datasheet prints them. Once fₛ, Qes and mms are filled "
                   "in too, Kalvex sees which wiring they are for.");
const QString kNoteFits = QStringLiteral(
    "BL and Qes fit the coils in %1. Switch the wiring and Rₑ, BL and Lₑ are converted.");
const QString kNoteOtherWiring = QStringLiteral(
    "BL %1 is for the coils in %2, but %3 is chosen: BL and Qes belong to about %4, not %5.");
const QString kNoteOneCoil =
    QStringLiteral("BL and Qes belong to about %1, not %2. Is %2 the resistance of one coil?");
const QString kNoteNeither = QStringLiteral("BL and Qes belong to about %1, which is neither "
                                            "wiring of two %2 coils. Check BL, Qes, fₛ and mms.");
const QString kConverted = QStringLiteral("Converted to %1:  %2.");
const QString kBLStays = QStringLiteral("  BL was already for %1 and stays.");

} // namespace

// The Rₑ that BL, Qes, fₛ and mms imply, from Qes = 2π·fₛ·mms·Rₑ / BL² solved for Rₑ. With BL = 10
// Tm, Qes = 0.5, fₛ = 30 Hz and mms = 100 g it is 50 / 18.85 ≈ 2.65 Ω. It returns 0 while an input
// is missing, which callers must take as unknown and not as a resistance.
double DatasheetEntryWidget::testResistance(double bl) const {
    const double fs = exactValue(m_fs);
    const double mms = exactValue(m_mms) / 1000.0;
    const double qes = exactValue(m_qes);
    if (!(fs > 0 && mms > 0 && qes > 0 && bl > 0)) return 0.0;
    return bl * bl * qes / (datasheetair::kTwoPi * fs * mms);
}

void DatasheetEntryWidget::showOneCoil(double value) {
    // The flag makes the edit handlers ignore the signal of setValue, which would otherwise count
    // as typing. The former state is put back at the end, not false, so that a call made while the
    // flag is already set does not lift it early.
    const bool updating = m_oneCoilUpdating;
    m_oneCoilUpdating = true;
    // Kept apart from the box, which rounds to its decimals; later totals use this value.
    m_oneCoil = value;
    m_oneCoilBox->setValue(value);
    m_oneCoilUpdating = updating;
}

void DatasheetEntryWidget::onDualCoilToggled(bool checked) {
    m_dvcPanel->setVisible(checked);
    updateHints();
}

// A new total replaces the one-coil value, which from then on counts as derived and not typed.
// Without a wiring the total says nothing about one coil, so nothing happens.
void DatasheetEntryWidget::onReEdited() {
    if (m_oneCoilUpdating || m_wiring == dualcoil::None) return;
    m_oneCoilTyped = false;
    showOneCoil(dualcoil::oneCoilFromTotal(exactValue(m_re), m_wiring));
}

void DatasheetEntryWidget::onOneCoilEdited() {
    if (m_oneCoilUpdating) return;
    m_oneCoil = m_oneCoilBox->value();
    // Emptying the box to 0 takes the typed mark away again.
    m_oneCoilTyped = m_oneCoil > 0;
    m_coilChange->hide();
    if (m_wiring != dualcoil::None)
        setCalculated(m_re, dualcoil::totalFromOneCoil(m_oneCoil, m_wiring), originbit::Re);
    updateOriginColors();
    updateHints();
}

void DatasheetEntryWidget::onWiringChosen(int id) {
    // Choosing the wiring already in force must not convert the values a second time.
    if (id == m_wiring) return;
    const int old = m_wiring;
    m_wiring = id;
    // A first choice converts no BL, Lₑ or Znom, since there is no earlier wiring to convert from.
    // It only completes the pair: one coil of 4 Ω gives an Rₑ of 8 Ω in series or 2 Ω in parallel,
    // and without a coil value Rₑ gives the coil.
    if (old == dualcoil::None) {
        if (m_oneCoil > 0)
            setCalculated(m_re, dualcoil::totalFromOneCoil(m_oneCoil, id), originbit::Re);
        else
            showOneCoil(dualcoil::oneCoilFromTotal(exactValue(m_re), id));
    } else {
        rewire(old, id);
    }
    updateOriginColors();
    updateHints();
}

// The verdict as updateCoilNote and onCoilFix read it: 0 is undecided, 1 fits the chosen wiring, 2
// fits the other wiring, 3 means Rₑ looks like a single coil, and any other value fits neither.
int DatasheetEntryWidget::coilFit(double r) const {
    return dualcoil::verdict(m_dvc->isChecked(), m_wiring, exactValue(m_re), r, m_oneCoilTyped);
}

// Here `r` is the resistance implied by BL and Qes, 0 when unknown. The note, its role and the fix
// text are chosen together, and an empty fix text hides the button.
void DatasheetEntryWidget::updateCoilNote(double r) {
    const double re = exactValue(m_re);
    m_series->setText(m_oneCoil > 0 ? QStringLiteral("Series – ") + ohm(2 * m_oneCoil)
                                    : QStringLiteral("Series"));
    m_parallel->setText(m_oneCoil > 0 ? QStringLiteral("Parallel – ") + ohm(m_oneCoil * 0.5)
                                      : QStringLiteral("Parallel"));

    QString note;
    QString role = QStringLiteral("hint");
    QString fix;
    if (m_wiring == dualcoil::None) {
        if (m_oneCoil <= 0 && re > 0) {
            note = kNoteWiringOfRe.arg(ohm(re));
        } else if (m_oneCoil <= 0) {
            note = QStringLiteral("Type the resistance of one coil, then choose the wiring.");
        } else {
            note = kNoteChooseWiring;
            // Before a wiring is chosen, the note can already say which total BL and Qes agree
            // with.
            for (int w : {int(dualcoil::Series), int(dualcoil::Parallel)}) {
                const double total = dualcoil::totalFromOneCoil(m_oneCoil, w);
                if (r > 0 && dualcoil::withinFactor13(r / total))
                    note += kNoteCoilsIn.arg(wiringName(w));
            }
        }
    } else {
        const QString chosen = wiringName(m_wiring);
        switch (coilFit(r)) {
        case 0:
            note = kNoteTypeBL;
            break;
        case 1:
            note = kNoteFits.arg(chosen);
            role = QStringLiteral("ok");
            break;
        case 2:
            note = kNoteOtherWiring.arg(shown(m_bl), wiringName(otherWiring(m_wiring)), chosen,
                                        ohm(r), ohm(re));
            role = QStringLiteral("warn");
            fix = (m_le->value() > 0 ? QStringLiteral("Convert BL and Lₑ to %1")
                                     : QStringLiteral("Convert BL to %1"))
                      .arg(chosen);
            break;
        case 3:
            note = kNoteOneCoil.arg(ohm(r), ohm(re));
            role = QStringLiteral("warn");
            fix = QStringLiteral("Yes, %1 is one coil").arg(ohm(re));
            break;
        default:
            note = kNoteNeither.arg(ohm(r), ohm(m_oneCoil));
            role = QStringLiteral("warn");
            break;
        }
    }
    // Qt does not apply property selectors of a style sheet again when the property changes, so
    // the label is unpolished and polished by hand, and only when the role really differs.
    if (m_coilNote->property("role").toString() != role) {
        m_coilNote->setProperty("role", role);
        m_coilNote->style()->unpolish(m_coilNote);
        m_coilNote->style()->polish(m_coilNote);
    }
    m_coilNote->setText(note);
    m_coilFix->setText(fix);
    m_coilFix->setVisible(!fix.isEmpty());
}

// A note or report text added to this file needs an entry here too, or the layout may jump when it
// is shown.
void DatasheetEntryWidget::reserveCoilRoom() {
    // The texts below with wide figures: which wraps to the most lines depends on the width.
    const QString r = ohm(88888.888);
    const QString re = ohm(888.888);
    const QString parallel = wiringName(dualcoil::Parallel);
    // The cast is unchecked: both labels must be created as ReservedLabel.
    static_cast<entryform::ReservedLabel*>(m_coilNote)
        ->setReservedTexts(
            {kNoteWiringOfRe.arg(re), kNoteChooseWiring + kNoteCoilsIn.arg(parallel), kNoteTypeBL,
             kNoteFits.arg(parallel),
             kNoteOtherWiring.arg(QStringLiteral("888.888 Tm"), parallel, parallel, r, re),
             kNoteOneCoil.arg(r, re), kNoteNeither.arg(r, re)});
    // A conversion of every field a rewiring converts, with figures of a large driver.
    static_cast<entryform::ReservedLabel*>(m_coilChange)
        ->setReservedTexts(
            {kConverted.arg(parallel,
                            QStringLiteral("Rₑ 88.888 Ω → 88.888 Ω,  BL 88.888 Tm → 88.888 Tm,  "
                                           "Lₑ 88.888 mH → 88.888 mH,  KLe 0.08888 H·s^(1-n) → "
                                           "0.08888 H·s^(1-n),  Znom 88.8 Ω → 88.8 Ω")),
             kConverted.arg(parallel,
                            QStringLiteral("Rₑ 88.888 Ω → 88.888 Ω,  Znom 88.8 Ω → 88.8 Ω")) +
                 kBLStays.arg(parallel)});
}

// The verdict is taken afresh from the fields, not from the button's text. Rₑ is read before the
// switch because the one-coil case overwrites it: an Rₑ of 4 Ω wired in series becomes one coil of
// 4 Ω and a total of 8 Ω. In the other-wiring case Rₑ stays and only the force factor and
// inductance are converted.
void DatasheetEntryWidget::onCoilFix() {
    if (m_wiring == dualcoil::None) return;
    const double re = exactValue(m_re);
    QStringList changes;
    switch (coilFit(testResistance(exactValue(m_bl)))) {
    case 2:
        changes = convertForceFactor(otherWiring(m_wiring), m_wiring);
        break;
    case 3:
        showOneCoil(re);
        m_oneCoilTyped = true;
        changes << convertField(m_re, QStringLiteral("Rₑ"),
                                dualcoil::totalFromOneCoil(re, m_wiring), originbit::Re);
        break;
    default:
        break;
    }
    // Fields that were empty or look unchanged come back as empty strings and are dropped; if none
    // is left, the report stays hidden.
    changes.removeAll(QString());
    m_coilChange->setText(
        kConverted.arg(wiringName(m_wiring), changes.join(QStringLiteral(",  "))));
    m_coilChange->setVisible(!changes.isEmpty());
    updateOriginColors();
    updateHints();
}

// Writes the converted value and returns the report entry, such as "BL 12.000 Tm → 6.000 Tm". An
// empty field is left alone. The texts are compared as shown, so a change too small to see is
// still written but not reported. A `bit` of 0 stands for a field without an origin mark.
QString DatasheetEntryWidget::convertField(QDoubleSpinBox* box, const QString& name, double value,
                                           quint64 bit) {
    if (box->value() <= 0) return {};
    const QString before = shown(box);
    setCalculated(box, value, bit);
    const QString after = shown(box);
    if (before == after) return {};
    return QStringLiteral("%1 %2 → %3").arg(name, before, after);
}

// From series to parallel BL halves and the inductance terms fall to a quarter, as they go with
// the square: 12 Tm and 2 mH become 6 Tm and 0.5 mH. Rₑ falls to a quarter as well, so BL²/Rₑ and
// with it Qes stay as they are.
QStringList DatasheetEntryWidget::convertForceFactor(int from, int to) {
    const bool same = from == to;
    const double f = same ? 1.0 : (to == dualcoil::Parallel ? 0.25 : 4.0);
    const double b = same ? 1.0 : (to == dualcoil::Parallel ? 0.5 : 2.0);
    QStringList out;
    out << convertField(m_bl, QStringLiteral("BL"), exactValue(m_bl) * b, originbit::BL);
    out << convertField(m_le, QStringLiteral("Lₑ"), exactValue(m_le) * f, 0);
    out << convertField(m_kle, QStringLiteral("KLe"), exactValue(m_kle) * f, 0);
    return out;
}

// The two wirings must differ, as the factor for Znom has no case for equal ones; onWiringChosen
// returns early then.
void DatasheetEntryWidget::rewire(int from, int to) {
    const double newRe = m_oneCoil > 0 ? dualcoil::totalFromOneCoil(m_oneCoil, to) : 0.0;
    // Tested before any field is converted, because the implied resistance depends on the BL now
    // in its box. If BL and Qes already agree with the new total, converting them would spoil
    // them, so BL, Lₑ and KLe stay and the report says so for BL. An unknown resistance of 0 does
    // not count as a fit, and they are converted.
    const double r = testResistance(exactValue(m_bl));
    const bool blFits = r > 0 && newRe > 0 && dualcoil::withinFactor13(r / newRe);

    QStringList changes;
    changes << convertField(m_re, QStringLiteral("Rₑ"), newRe, originbit::Re);
    if (!blFits) changes << convertForceFactor(from, to);
    changes << convertField(m_znom, QStringLiteral("Znom"),
                            exactValue(m_znom) * (to == dualcoil::Parallel ? 0.25 : 4.0), 0);
    changes.removeAll(QString());

    QString report;
    if (!changes.isEmpty())
        report = kConverted.arg(wiringName(to), changes.join(QStringLiteral(",  ")));
    if (blFits) report += kBLStays.arg(wiringName(to));
    report = report.trimmed();
    m_coilChange->setText(report);
    m_coilChange->setVisible(!report.isEmpty());
}

// Forgets the exact values behind all boxes, not just the coil's, so new values must be written
// after this call and not before.
void DatasheetEntryWidget::clearWiring() {
    m_oneCoilTyped = false;
    m_wiring = dualcoil::None;
    showOneCoil(0);
    m_exactValues.clear();
    m_coilChange->hide();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are cleared.
    m_wiringGroup->setExclusive(false);
    m_series->setChecked(false);
    m_parallel->setChecked(false);
    m_wiringGroup->setExclusive(true);
}
