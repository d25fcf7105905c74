#include "datasheetentrywidget.h"

#include "driverdb.h"
#include "driverranges.h"
#include "dualcoil.h"
#include "entryform.h"
#include "spinboxes.h"
#include "theme.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <cmath>
#include <numbers>
#include <tuple>

namespace {

using R = DriverRecord;

const QString kNamesRequired = QStringLiteral("Manufacturer and Model are required.");

// The record's numbers by the name and the unit the user knows them by, the unit that of
// their range (driverranges) and of the form's box where there is one.
struct NamedNumber {
    double DriverRecord::*field;
    const char* name;
    const char* unit;
};
constexpr NamedNumber kNamedNumbers[] = {
    {&R::v_meas, "applied voltage", "V"},
    {&R::r_series, "series resistor", "Ω"},
    {&R::Re, "Rₑ", "Ω"},
    {&R::fs, "fₛ", "Hz"},
    {&R::f1, "f₁", "Hz"},
    {&R::f2, "f₂", "Hz"},
    {&R::delta_m, "Δm", "g"},
    {&R::fo, "f₀", "Hz"},
    {&R::Dd, "Dᵈ", "mm"},
    {&R::f3, "f₃", "Hz"},
    {&R::Qms, "Qms", ""},
    {&R::Qes, "Qes", ""},
    {&R::Qts, "Qts", ""},
    {&R::mms, "mms", "g"},
    {&R::Rms, "Rms", "kg/s"},
    {&R::BL, "BL", "Tm"},
    {&R::Cms, "Cms", "mm/N"},
    {&R::Sd, "Sᵈ", "cm²"},
    {&R::Vas, "Vas", "L"},
    {&R::Le, "Lₑ", "mH"},
    {&R::Znom, "Znom", "Ω"},
    {&R::fLe, "fLe", "Hz"},
    {&R::KLe, "KLe", "H·s^(1-n)"},
    {&R::Xmax, "Xmax", "mm"},
    {&R::Xlim, "Xlim", "mm"},
    {&R::Pe, "Pₑ", "W"},
    {&R::Hg, "Hg", "mm"},
    {&R::spl, "SPL", "dB"},
    {&R::Vd, "Vd", "cm³"},
    {&R::Zmax, "Zmax", "Ω"},
    {&R::Zmin, "Zmin", "Ω"},
    {&R::Z12, "Z₁₂", "Ω"},
    {&R::fs_verify, "√f₁f₂", "Hz"},
    {&R::R0, "R₀", ""},
};

// The name and the unit (with its blank) of a held value, in the form's terms.
std::pair<QString, QString> nameAndUnit(const driverranges::HeldValue& h) {
    for (const NamedNumber& n : kNamedNumbers)
        if (n.field == h.range->field)
            return {QString::fromUtf8(n.name),
                    *n.unit ? QLatin1Char(' ') + QString::fromUtf8(n.unit) : QString()};
    return {QLatin1String(h.range->name), QString()};
}

QString formNumber(const driverranges::HeldValue& h, double v) {
    return QString::number(v / h.range->toRecord, 'g', 10) + nameAndUnit(h).second;
}

// "fₛ 2500 Hz": as stored, in the form's units.
QString heldName(const driverranges::HeldValue& h) {
    return nameAndUnit(h).first + QLatin1Char(' ') + formNumber(h, h.stored);
}

// "fₛ: stored 2500 Hz, the form has 2000 Hz".
QString heldLine(const driverranges::HeldValue& h) {
    return QStringLiteral("%1: stored %2, the form has %3")
        .arg(nameAndUnit(h).first, formNumber(h, h.stored), formNumber(h, h.held));
}

// The form still has the held value: the user did not change it (a box converts in and out
// of its units, so "equal" allows for the last bits).
bool stillHeld(double value, double held) {
    return std::abs(value - held) <= 1e-12 * std::max(std::abs(held), 1.0);
}

} // namespace

DriverRecord DatasheetEntryWidget::collectRecord() const {
    DriverRecord rec;
    rec.id = m_editingId;
    rec.make = m_make->text().trimmed();
    rec.model = m_model->text().trimmed();
    rec.date_measured = m_date->date();
    rec.measured_by = m_source->text().trimmed();
    rec.notes = m_notes->toPlainText();

    rec.Re = exactValue(m_re);
    rec.Le = recordValue(m_le, exactValue(m_le) * 0.001);
    rec.fs = exactValue(m_fs);
    rec.Qms = exactValue(m_qms);
    rec.Qes = exactValue(m_qes);
    rec.Qts = exactValue(m_qts);
    rec.mms = recordValue(m_mms, exactValue(m_mms) / 1000.0);
    rec.Cms = recordValue(m_cms, exactValue(m_cms) * 0.001);
    rec.Rms = exactValue(m_rms);
    rec.BL = exactValue(m_bl);
    rec.Vas = recordValue(m_vas, exactValue(m_vas) * 0.001);
    rec.Znom = exactValue(m_znom);
    rec.fLe = exactValue(m_fle);
    rec.KLe = exactValue(m_kle);
    rec.Xmax = exactValue(m_xmax);
    rec.Xlim = exactValue(m_xlim);
    rec.Hg = exactValue(m_hg);
    rec.Pe = exactValue(m_pe);
    rec.spl = exactValue(m_spl);

    // Either of diameter and area completes the other; both typed stay as typed.
    const double d = recordValue(m_dd, exactValue(m_dd) / 1000.0);
    const double a = recordValue(m_sd, exactValue(m_sd) * 0.0001);
    if (d > 0 && a <= 0) {
        rec.Dd = d;
        rec.Sd = std::numbers::pi * (d / 2) * (d / 2);
    } else {
        rec.Sd = a;
        rec.Dd = (a > 0 && d <= 0) ? 2.0 * std::sqrt(a / std::numbers::pi) : d;
    }
    rec.Vd = entryform::displacement_cm3(rec.Sd, rec.Xmax);

    rec.is_dvc = m_dvc->isChecked();
    rec.dvc_wiring = (rec.is_dvc && m_wiring == dualcoil::Parallel) ? 1 : 0;
    rec.field_origins = m_originMask;
    rec.user_entered_fields = m_userMask;

    // The measurement behind the parameters, which the form does not show.
    rec.v_meas = m_kept.v_meas;
    rec.r_series = m_kept.r_series;
    rec.voltage_mode = m_kept.voltage_mode;
    rec.Zmax = m_kept.Zmax;
    rec.f1 = m_kept.f1;
    rec.f2 = m_kept.f2;
    rec.delta_m = m_kept.delta_m;
    rec.fo = m_kept.fo;
    rec.Zmin = m_kept.Zmin;
    rec.f3 = m_kept.f3;
    const bool zOk = rec.Re > 0 && rec.Zmax > 0;
    rec.Z12 = zOk ? std::sqrt(rec.Re * rec.Zmax) : 0.0;
    rec.R0 = zOk ? rec.Zmax / rec.Re : 0.0;
    rec.fs_verify = (rec.f1 > 0 && rec.f2 > 0) ? std::sqrt(rec.f1 * rec.f2) : 0.0;
    return rec;
}

QString DatasheetEntryWidget::saveProblem(const DriverRecord& rec) const {
    if (rec.make.isEmpty() || rec.model.isEmpty()) return kNamesRequired;
    if (rec.fs <= 0) return QStringLiteral("fₛ must be > 0.");
    if (rec.is_dvc && m_wiring == dualcoil::None)
        return QStringLiteral("Dual voice coil: choose series or parallel.");
    return {};
}

void DatasheetEntryWidget::onNameEdited() {
    // The other reasons stay until the next save: only this one is answered by typing here.
    if (m_status->text() != kNamesRequired) return;
    if (m_make->text().trimmed().isEmpty() || m_model->text().trimmed().isEmpty()) return;
    m_status->clear();
}

void DatasheetEntryWidget::onSave() {
    save(false);
}

void DatasheetEntryWidget::onSaveAsNew() {
    save(true);
}

void DatasheetEntryWidget::save(bool asNew) {
    DriverRecord rec = collectRecord();
    const QString problem = saveProblem(rec);
    if (!problem.isEmpty()) {
        m_status->setStyleSheet(themed(QStringLiteral("color:%error%;")));
        m_status->setText(problem);
        scrollIntoView(m_status);
        return;
    }
    if (asNew) rec.id = -1;
    if (rec.id >= 0 && !settleHeldValues(rec)) {
        m_status->setStyleSheet(themed(QStringLiteral("color:%error%;")));
        m_status->setText(QStringLiteral("Not saved; the stored values are unchanged."));
        scrollIntoView(m_status);
        return;
    }
    // The writes refuse on a closed connection and say so in lastError().
    GuardedWrite done = GuardedWrite::Failed;
    if (m_db && rec.id >= 0)
        done = m_db->updateIfUnchanged(rec, m_asRead);
    else if (m_db && m_db->saveDriver(rec))
        done = GuardedWrite::Written;
    if (done == GuardedWrite::ChangedElsewhere) {
        // Another copy of the program changed, deleted or replaced the driver: the user's
        // edits stay in the form, and can still be kept as a new driver.
        m_status->setStyleSheet(themed(QStringLiteral("color:%error%;")));
        m_status->setText(QStringLiteral("Not saved: driver id=%1 was changed or replaced "
                                         "elsewhere since it was opened. “Save as New” keeps "
                                         "your edits as a new driver.")
                              .arg(QString::number(rec.id)));
        m_saveAsNew->show();
        scrollIntoView(m_status);
        return;
    }
    if (done != GuardedWrite::Written) {
        const QString reason =
            m_db ? m_db->lastError() : QStringLiteral("The driver database is not available.");
        m_prompt->critical(this, QStringLiteral("Database error"),
                           QStringLiteral("Could not save:\n") + reason);
        return;
    }
    m_editingId = rec.id;
    m_asRead = rec;
    if (asNew) m_kept.id = rec.id;
    const QColor colour =
        entryform::onPage(asNew ? QColor(0x1a, 0x7d, 0xb5) : QColor(0x27, 0xae, 0x60));
    m_status->setStyleSheet(QStringLiteral("color:%1; font-weight:bold;").arg(colour.name()));
    const QString text = asNew ? QStringLiteral("Saved as new: %1 %2  (id=%3)")
                               : QStringLiteral("Saved: %1 %2  (id=%3)");
    m_status->setText(text.arg(rec.make, rec.model, QString::number(rec.id)));
    emit driverSaved(rec.id);
}

bool DatasheetEntryWidget::settleHeldValues(DriverRecord& rec) {
    // Values the user left as the form held them, which a save would write over the stored
    // ones; those the user changed are the user's edit.
    QList<driverranges::HeldValue> replaced;
    for (const driverranges::HeldValue& h : driverranges::heldValues(m_asRead)) {
        const double now = rec.*h.range->field;
        if (now != h.stored && stillHeld(now, h.held)) replaced.append(h);
    }
    if (replaced.isEmpty()) return true;
    QStringList lines;
    for (const driverranges::HeldValue& h : std::as_const(replaced))
        lines << QStringLiteral("  ") + heldLine(h);
    PromptChoice choice;
    choice.icon = QMessageBox::Warning;
    choice.title = QStringLiteral("Values beyond the fields");
    choice.text = QStringLiteral("This driver is stored with values beyond what the form's "
                                 "fields take; the form shows them held to the fields' ranges. "
                                 "Saving would write the form's values over the stored ones:\n") +
                  lines.join(QLatin1Char('\n'));
    choice.informativeText =
        QStringLiteral("“Keep Stored Values” saves your changes and leaves these values as "
                       "stored. “Replace Them” stores the form's values in their place.");
    choice.buttons = {{QStringLiteral("Keep Stored Values"), QMessageBox::AcceptRole},
                      {QStringLiteral("Replace Them"), QMessageBox::DestructiveRole},
                      {QString(), QMessageBox::RejectRole, QMessageBox::Cancel}};
    choice.defaultButton = 0;
    switch (m_prompt->choose(this, choice)) {
    case 0:
        for (const driverranges::HeldValue& h : std::as_const(replaced))
            rec.*h.range->field = h.stored;
        // The displacement follows the Sd and Xmax kept, as it follows those the form has.
        rec.Vd = entryform::displacement_cm3(rec.Sd, rec.Xmax);
        return true;
    case 1:
        return true;
    default:
        return false;
    }
}

void DatasheetEntryWidget::clear() {
    m_make->clear();
    m_model->clear();
    m_source->clear();
    m_date->setDate(QDate::currentDate());
    m_notes->clear();
    for (NoScrollSpinBox* box : m_numberBoxes)
        box->setValue(0);
    resetSuggestButtons();
    m_originMask = 0;
    m_userMask = 0;
    updateOriginColors();
    m_svc->setChecked(true);
    clearWiring();
    updateVdLabel(0.0);
    m_checkGroup->hide();
    m_status->clear();
    for (NoScrollSpinBox* box : m_numberBoxes)
        box->setToolTip(QString());
    m_editingId = -1;
    m_kept = DriverRecord{};
    m_asRead = DriverRecord{};
    m_saveAsNew->hide();
    scrollToTop();
}

void DatasheetEntryWidget::loadRecord(const DriverRecord& rec) {
    clear();
    m_editingId = rec.id;
    m_kept = rec;
    // What the database holds for the driver now is what a save may replace. (The record
    // handed in may already carry new values, from the quick measurement form.)
    // As stored, not held to the fields: the guard compares the row as stored, and values the
    // form holds are named before a save writes over them.
    m_asRead = rec;
    if (rec.id >= 0 && m_db && m_db->isOpen()) {
        bool read = false;
        const DriverRecord stored = m_db->loadDriverAsStored(rec.id, &read);
        if (read && stored.id == rec.id) m_asRead = stored;
    }
    m_applying = true;
    m_originMask = rec.field_origins;
    m_userMask = rec.user_entered_fields;
    m_make->setText(rec.make);
    m_model->setText(rec.model);
    m_source->setText(rec.measured_by);
    if (rec.date_measured.isValid()) m_date->setDate(rec.date_measured);
    m_notes->setPlainText(rec.notes);

    // The boxes whose units differ from the record's keep the record's own value too, with
    // what it is in the box's units.
    const std::tuple<NoScrollSpinBox*, double, double> scaled[] = {
        {m_le, rec.Le, 1000.0}, {m_mms, rec.mms, 1000.0}, {m_cms, rec.Cms, 1000.0},
        {m_dd, rec.Dd, 1000.0}, {m_sd, rec.Sd, 10000.0},  {m_vas, rec.Vas, 1000.0},
    };
    const std::pair<NoScrollSpinBox*, double> values[] = {
        {m_re, rec.Re},
        {m_le, rec.Le * 1000.0},
        {m_fs, rec.fs},
        {m_qms, rec.Qms},
        {m_qes, rec.Qes},
        {m_qts, rec.Qts},
        {m_mms, rec.mms * 1000.0},
        {m_cms, rec.Cms * 1000.0},
        {m_rms, rec.Rms},
        {m_bl, rec.BL},
        {m_dd, rec.Dd * 1000.0},
        {m_sd, rec.Sd * 10000.0},
        {m_vas, rec.Vas * 1000.0},
        {m_znom, rec.Znom},
        {m_fle, rec.fLe},
        {m_kle, rec.KLe},
        {m_xmax, rec.Xmax},
        {m_xlim, rec.Xlim},
        {m_pe, rec.Pe},
        {m_hg, rec.Hg},
        {m_spl, rec.spl},
    };
    for (const auto& [box, value] : values)
        setExactValue(box, value);
    for (const auto& [box, own, toBox] : scaled) {
        // Not a value held to the box's range: that one is the held value.
        const auto exact = m_exactValues.constFind(box);
        if (exact != m_exactValues.constEnd() && exact->second == own * toBox)
            m_loadedRecordValues.insert(box, own);
    }
    if (rec.is_dvc) {
        m_dvc->setChecked(true);
        (rec.dvc_wiring == 1 ? m_parallel : m_series)->setChecked(true);
    }
    m_applying = false;
    m_saveAsNew->setVisible(rec.id >= 0);
    updateOriginColors();
    updateHints();
    showHeldValues(rec);
}

void DatasheetEntryWidget::showHeldValues(const DriverRecord& loaded) {
    const std::pair<NoScrollSpinBox*, double DriverRecord::*> boxes[] = {
        {m_re, &R::Re},     {m_le, &R::Le},     {m_fs, &R::fs},   {m_qms, &R::Qms},
        {m_qes, &R::Qes},   {m_qts, &R::Qts},   {m_mms, &R::mms}, {m_cms, &R::Cms},
        {m_rms, &R::Rms},   {m_bl, &R::BL},     {m_dd, &R::Dd},   {m_sd, &R::Sd},
        {m_vas, &R::Vas},   {m_znom, &R::Znom}, {m_fle, &R::fLe}, {m_kle, &R::KLe},
        {m_xmax, &R::Xmax}, {m_xlim, &R::Xlim}, {m_pe, &R::Pe},   {m_hg, &R::Hg},
        {m_spl, &R::spl},
    };
    QStringList named;
    for (const driverranges::HeldValue& h : driverranges::heldValues(m_asRead)) {
        // Only what the form has as held; a value handed in anew is the user's.
        if (!stillHeld(loaded.*h.range->field, h.held)) continue;
        named << heldName(h);
        for (const auto& [box, field] : boxes)
            if (field == h.range->field)
                box->setToolTip(QStringLiteral("Stored as %1; this field takes %2 to %3. Saving "
                                               "asks before it writes this field's value over "
                                               "the stored one.")
                                    .arg(formNumber(h, h.stored),
                                         QString::number(h.range->low, 'g', 10),
                                         QString::number(h.range->high, 'g', 10)));
    }
    if (named.isEmpty()) return;
    m_status->setStyleSheet(themed(QStringLiteral("color:%warn%;")));
    m_status->setText(QStringLiteral("Stored beyond what the fields take: %1. The fields show "
                                     "these held to their ranges; saving asks before it writes "
                                     "over them.")
                          .arg(named.join(QStringLiteral(", "))));
}
