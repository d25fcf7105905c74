/*
 * Turns the readings on the form into a DriverRecord and a stored record back into readings, while
 * showing the voltages the user has to look for next. On Calculate the fields are collected,
 * validated and computed, then shown and sent out through recordCalculated. Loading runs the other
 * way and recovers meter voltages from stored impedances. m_loaded links the two directions: it
 * supplies the id and the figures a measurement does not give, so it has to be set after clear(),
 * which empties it.
 */
#include "quickentrywidget.h"

#include "entryform.h"
#include "measurementdefaults.h"
#include "seriesresistor.h"
#include "spinboxes.h"
#include "theme.h"
#include "tscalculator.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTextEdit>

#include <cmath>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString zmaxHintText(double zmax, double z12) {
    return QStringLiteral("Zmax = Rₛ · Vpeak / (V − Vpeak) = <b>%1 Ω</b>  →  "
                          "Z₁ = Z₂ = √(Rₑ · Zmax) = <b>%2 Ω</b>")
        .arg(fixed(zmax, 2), fixed(z12, 3));
}

QString sideTargetText(double target, const QString& unit) {
    return QStringLiteral("&#128269; <b>Target voltage at f₁ and f₂:</b>  <span "
                          "style='font-size:11pt;color:%3;'>%1 %2</span>  — sweep either "
                          "side of the resonance peak and mark the two frequencies where your "
                          "meter reads this value.")
        .arg(fixed(target, 4), unit, entryform::targetRed());
}

QString zminHintText(double zmin) {
    return QStringLiteral("Computed Zmin = Rₛ · V / (V<sub>applied</sub> − V) = <b>%1 Ω</b>")
        .arg(fixed(zmin, 3));
}

// Three decibels above the minimum is a factor of √2 in impedance, which the text spells out next
// to the target voltage.
QString f3TargetText(double target, const QString& unit, double zmin, double zf3) {
    return QStringLiteral(
               "&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span "
               "style='font-size:11pt;color:%5;'>%1 %2</span>  — Z<sub>f3</sub> = √2 × %3 "
               "= %4 Ω.  Scan above the resonance peak until you first reach this "
               "voltage.")
        .arg(fixed(target, 4), unit, fixed(zmin, 3), fixed(zf3, 3), entryform::targetRed());
}

} // namespace

QuickEntryWidget::QuickEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    // The order matters: buildUi() creates the widgets that the next two calls dereference, and
    // clear() then puts the stored defaults into them.
    buildUi();
    reserveHintRoom();
    clear();
}

// Uses the same text builders as the live hints, so a change of wording changes the reserved room
// with it.
void QuickEntryWidget::reserveHintRoom() {
    const QString unit = QStringLiteral("V rms");
    m_zmaxHint->setReservedText(zmaxHintText(8888.88, 888.888));
    m_f12Hint->setReservedText(sideTargetText(88.8888, unit));
    m_zminHint->setReservedText(zminHintText(888.888));
    m_f3Hint->setReservedText(f3TargetText(88.8888, unit, 888.888, 8888.888));
}

// The unit is a label and scales nothing. Impedances come from Rs·U / (V − U), where a common
// factor cancels, so peak-to-peak readings serve as well as rms ones as long as V and U share the
// format.
QString QuickEntryWidget::voltageUnit() const {
    return m_peakToPeak->isChecked() ? QStringLiteral("V pp") : QStringLiteral("V rms");
}

void QuickEntryWidget::clear() {
    // Read afresh on each call, so changed defaults show up at the next clear.
    const QSettings settings;
    m_make->clear();
    m_model->clear();
    m_measuredBy->setText(settings.value(measurementdefaults::kUserNameKey).toString());
    m_date->setDate(QDate::currentDate());
    m_notes->setPlainText(settings.value(measurementdefaults::kDefaultNotesKey).toString());
    m_vmeas->setValue(measurementdefaults::storedAppliedVoltage());
    m_rs->setValue(measurementdefaults::storedSeriesResistor());
    m_rms->setChecked(true);
    m_svc->setChecked(true);
    m_series->setChecked(true);
    for (NoScrollSpinBox* box :
         {m_re, m_fs, m_vpeak, m_f1, m_f2, m_deltaM, m_fo, m_dd, m_vmin, m_f3})
        box->setValue(0);
    // The value labels keep their old texts while hidden; showResults() rewrites them before it
    // shows the group again.
    m_results->hide();
    m_status->clear();
    for (QLabel* hint : {m_zmaxHint, m_f12Hint, m_zminHint, m_f3Hint})
        hint->hide();
    // Without this reset the next calculation would carry the id and datasheet figures of the
    // driver edited before.
    m_loaded = DriverRecord{};
    m_record = DriverRecord{};
}

void QuickEntryWidget::updateFreeAirHints() {
    const double re = m_re->value();
    const double u = m_vpeak->value();
    const double v = m_vmeas->value();
    const double rs = m_rs->value();
    const QString unit = voltageUnit();
    // U has to stay below V, because the resistor takes the rest; at U = V there would be no
    // current and no impedance to compute. A field still at 0 hides both hints as well.
    if (re > 0 && u > 0 && v - u > 0 && rs > 0) {
        const double zmax = seriesresistor::impedance(rs, v, u);
        // The geometric mean of Re and Zmax is the level at which f₁ and f₂ are read. With V = 1,
        // Rs = 50, U = 0.5 and Re = 6, Zmax is 50 Ω and this gives √300 ≈ 17.32 Ω.
        const double z12 = std::sqrt(re * zmax);
        m_zmaxHint->setText(zmaxHintText(zmax, z12));
        m_zmaxHint->show();
        const double target = TSCalculator::driverVoltage(v, rs, z12);
        m_f12Hint->setText(sideTargetText(target, unit));
        m_f12Hint->show();
    } else {
        m_zmaxHint->hide();
        m_f12Hint->hide();
    }
}

void QuickEntryWidget::updatePhysicalHints() {
    const double u = m_vmin->value();
    const double v = m_vmeas->value();
    const double rs = m_rs->value();
    const QString unit = voltageUnit();
    const QString suffix = QLatin1Char(' ') + unit;
    // Done before the range check, so the unit follows the chosen format even with no reading. The
    // comparison avoids resetting the suffix while the user types, as this slot also runs on
    // changes of m_vmin itself.
    if (m_vmin->suffix() != suffix) m_vmin->setSuffix(suffix);
    if (u > 0 && v - u > 0 && v > 0 && rs > 0) {
        const double zmin = seriesresistor::impedance(rs, v, u);
        // With V = 1, Rs = 50 and U = 0.1, Zmin is 5 / 0.9 ≈ 5.556 Ω and the f₃ level about 7.857
        // Ω.
        const double zf3 = kSqrt2 * zmin;
        const double target = TSCalculator::driverVoltage(v, rs, zf3);
        m_zminHint->setText(zminHintText(zmin));
        m_zminHint->show();
        m_f3Hint->setText(f3TargetText(target, unit, zmin, zf3));
        m_f3Hint->show();
    } else {
        m_zminHint->hide();
        m_f3Hint->hide();
    }
}

DriverRecord QuickEntryWidget::collectRecord() const {
    DriverRecord rec;
    // A default id after clear(), the stored driver's id after loadRecord().
    rec.id = m_loaded.id;
    rec.make = m_make->text().trimmed();
    rec.model = m_model->text().trimmed();
    rec.measured_by = m_measuredBy->text().trimmed();
    rec.date_measured = m_date->date();
    rec.notes = m_notes->toPlainText();

    const double v = m_vmeas->value();
    const double rs = m_rs->value();
    rec.v_meas = v;
    rec.r_series = rs;
    // 1 means peak-to-peak; loadRecord() reads the same code back.
    rec.voltage_mode = m_peakToPeak->isChecked() ? 1 : 0;

    rec.Re = m_re->value();
    rec.fs = m_fs->value();
    rec.f1 = m_f1->value();
    rec.f2 = m_f2->value();
    rec.fo = m_fo->value();
    rec.f3 = m_f3->value();
    // The form takes grams and millimetres, the record holds kilograms and metres: 130 mm becomes
    // 0.13.
    rec.delta_m = m_deltaM->value() / 1000.0;
    rec.Dd = m_dd->value() / 1000.0;
    // The record keeps impedances, not the voltages read. A peak voltage of 0, or one not below V,
    // gives a Zmax of 0.
    rec.Zmax = seriesresistor::impedance(rs, v, m_vpeak->value());
    rec.Zmin = m_vmin->value() > 0 ? seriesresistor::impedance(rs, v, m_vmin->value()) : 0.0;

    rec.is_dvc = m_dvc->isChecked();
    rec.dvc_wiring = m_parallel->isChecked() ? 1 : 0;

    // A measurement derives none of these: a stored driver keeps its datasheet figures.
    rec.Xmax = m_loaded.Xmax;
    rec.Xlim = m_loaded.Xlim;
    rec.Pe = m_loaded.Pe;
    rec.Hg = m_loaded.Hg;
    rec.KLe = m_loaded.KLe;
    return rec;
}

void QuickEntryWidget::onCalculate() {
    m_status->clear();
    DriverRecord rec = collectRecord();
    QString message;
    // On failure the method ends here: m_record and results already on display stay as they were,
    // and no signal goes out.
    if (!TSCalculator::validateInputs(rec, message)) {
        m_status->setStyleSheet(themed(QStringLiteral("color:%error%;")));
        m_status->setText(QStringLiteral("Validation error: ") + message);
        return;
    }
    TSCalculator::calculate(rec);
    // Has to follow calculate(), since collectRecord() leaves Sd unset; Xmax comes from the loaded
    // driver.
    rec.Vd = entryform::displacement_cm3(rec.Sd, rec.Xmax);
    rec.field_origins = originbit::measuredCalculated;
    rec.user_entered_fields = originbit::measuredUserEntered;
    m_record = rec;
    showResults(rec);
    m_status->setStyleSheet(
        QStringLiteral("color:%1;").arg(entryform::onPage(QColor(0x27, 0xae, 0x60)).name()));
    m_status->setText(QStringLiteral("Calculated — opening entry form for review."));
    // Sends a temporary copy, so a receiver that ends up in clear() or loadRecord() does not
    // change the record it is still reading.
    emit recordCalculated(DriverRecord(m_record));
}

void QuickEntryWidget::showResults(const DriverRecord& rec) {
    // Converts from 1 W to 2.83 V, which is 1 W into 8 Ω. At Re = 4 the term is 10·log10(2) ≈
    // 3.01, so 88 dB becomes 91.01 dB. Without a positive SPL and Re the result is 0, which also
    // avoids dividing by zero.
    const double spl283 =
        (rec.spl > 0 && rec.Re > 0) ? rec.spl + 10.0 * std::log10(8.0 / rec.Re) : 0.0;
    // Value and decimals for each result label, in the same order as the rows of
    // buildResultsGroup(); both lists must change together. The factors turn SI values into the
    // units shown there, such as an Sd of 0.0133 m² into 133 cm².
    const std::array<std::pair<double, int>, 14> shownValues = {{
        {rec.Re, 3},
        {rec.fs, 2},
        {rec.Qms, 3},
        {rec.Qes, 3},
        {rec.Qts, 3},
        {rec.mms * 1000.0, 3},
        {rec.Cms * 1000.0, 3},
        {rec.Rms, 4},
        {rec.BL, 3},
        {rec.Sd * 10000.0, 2},
        {rec.Vas * 1000.0, 3},
        {rec.Le * 1000.0, 4},
        {rec.spl, 2},
        {spl283, 2},
    }};
    for (size_t i = 0; i < shownValues.size(); ++i)
        m_values[i]->setText(fixed(shownValues[i].first, shownValues[i].second));

    // Signed deviation of the verified resonance from the measured one: 41 Hz against 40 Hz gives
    // +2.50 %. The plus sign is added by hand below, as number formatting writes only the minus.
    const double d = rec.fs > 0 ? (rec.fs_verify - rec.fs) * 100.0 / rec.fs : 0.0;
    const QString colour =
        entryform::onPage(entryform::reachedPercent(d, 3.0) ? QColor(0xe7, 0x4c, 0x3c)
                                                            : QColor(0x27, 0xae, 0x60))
            .name();
    m_verify->setText(QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                          .arg(colour, fixed(rec.fs_verify, 2),
                               d >= 0 ? QStringLiteral("+") : QString(), fixed(d, 2)));
    m_results->show();
}

void QuickEntryWidget::loadRecord(const DriverRecord& rec) {
    clear();
    // Must come after clear(), which resets m_loaded.
    m_loaded = rec;
    m_make->setText(rec.make);
    m_model->setText(rec.model);
    m_measuredBy->setText(rec.measured_by);
    m_notes->setPlainText(rec.notes);
    // An invalid stored date leaves the current date that clear() has set.
    if (rec.date_measured.isValid()) m_date->setDate(rec.date_measured);

    // Records without a measurement setup get 1 V and 50 Ω, so that the hints have a usable
    // circuit to compute with.
    m_vmeas->setValue(rec.v_meas > 0 ? rec.v_meas : 1.0);
    m_rs->setValue(rec.r_series > 0 ? rec.r_series : 50.0);
    if (rec.voltage_mode == 1)
        m_peakToPeak->setChecked(true);
    else
        m_rms->setChecked(true);

    m_re->setValue(rec.Re);
    m_fs->setValue(rec.fs);
    // The stored Zmax is turned back into the voltage the meter would have shown.
    m_vpeak->setValue(TSCalculator::driverVoltage(rec.v_meas, rec.r_series, rec.Zmax));
    m_f1->setValue(rec.f1);
    m_f2->setValue(rec.f2);
    m_fo->setValue(rec.fo);
    m_f3->setValue(rec.f3);
    m_deltaM->setValue(rec.delta_m * 1000.0);
    m_dd->setValue(rec.Dd * 1000.0);

    // Reverses impedance(): U = V·Z / (Rs + Z), so 1 V, 50 Ω and 5.556 Ω give back 0.1 V. The box
    // rounds to its four decimals, so a Zmin calculated again can differ slightly from the stored
    // one.
    const double v = rec.v_meas > 0 ? rec.v_meas : m_vmeas->value();
    const double rs = rec.r_series > 0 ? rec.r_series : m_rs->value();
    m_vmin->setValue(rec.Zmin > 0 && rs > 0 ? v * rec.Zmin / (rs + rec.Zmin) : 0.0);

    if (rec.is_dvc)
        m_dvc->setChecked(true);
    else
        m_svc->setChecked(true);
    if (rec.dvc_wiring == 1)
        m_parallel->setChecked(true);
    else
        m_series->setChecked(true);

    // A record without computed results fills the fields but leaves the results group hidden.
    if (rec.Qts > 0 && rec.Vas > 0) {
        m_record = rec;
        showResults(rec);
    }
    // Setters send no signal when a value stays the same, so the hints are brought up to date here
    // with all fields in place.
    updateFreeAirHints();
    updatePhysicalHints();
}
