/*
 * Adds, copies, renames, removes and selects the box models of the widget and fills them with a
 * driver's values from the database. A record passes through copyDriverInto, which refuses an
 * incomplete one, and takeDriverValues, which converts the units and holds the result to the field
 * ranges. Two pairs of lists are matched by index: models with m_modelFiles, and driverIds with
 * the rows of driverCombo, where row 0 is manual entry with id -1. After a change, the fields, the
 * model list and the plots are renewed from models, with activeIndex naming the model being
 * edited.
 */
#include "enclosurewidget.h"

#include "boxmodelranges.h"
#include "driverdb.h"
#include "driverranges.h"
#include "formkit.h"
#include "modelnames.h"
#include "modelplots.h"
#include "ppcore.h"
#include "theme.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>

namespace {

const QColor kFallbackColor(QStringLiteral("#D97706"));

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// Why a record cannot become a model: the values it lacks, or that it could not be read.
QString cannotModelText(const DriverRecord& r) {
    // An empty make or model marks a failed read. It is tested first, as a blank record would
    // otherwise be reported as lacking all three values.
    if (r.make.isEmpty() || r.model.isEmpty())
        return QStringLiteral("The driver could not be read from the database.");
    QStringList missing;
    if (!(r.fs > 0)) missing << QStringLiteral("fs");
    if (!(r.Qts > 0)) missing << QStringLiteral("Qts");
    if (!(r.Vas > 0)) missing << QStringLiteral("Vas");
    const int count = int(missing.size());
    if (count == 0) return QStringLiteral("The driver could not be read from the database.");
    // The last name is split off for the "and": with all three missing the text is "fs, Qts and
    // Vas", with one it is just that name. count is read before this shortens the list, because it
    // chooses between "it" and "them".
    QString values = missing.takeLast();
    if (!missing.isEmpty())
        values = QStringLiteral("%1 and %2").arg(missing.join(QStringLiteral(", ")), values);
    return QStringLiteral("%1 %2 cannot be modelled: it has no %3. Add %4 on the driver sheet "
                          "first.")
        .arg(r.make, r.model, values, count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

// A driver value as a model takes it: the record's field, and the model's in its unit.
struct TakenValue {
    const char* name;
    const char* unit;
    double DriverRecord::*stored;
    double scale; // model value = record value × scale
    double BoxModel::*used;
};

// Each scale must equal the factor in takeDriverValues. A value added there needs a row here too,
// or a hold on it goes unreported.
const TakenValue kTakenValues[] = {
    {"fₛ", "Hz", &DriverRecord::fs, 1, &BoxModel::fs},
    {"Vas", "L", &DriverRecord::Vas, 1000.0, &BoxModel::Vas_L},
    {"Qts", "", &DriverRecord::Qts, 1, &BoxModel::Qts},
    {"Qes", "", &DriverRecord::Qes, 1, &BoxModel::Qes},
    {"Qms", "", &DriverRecord::Qms, 1, &BoxModel::Qms},
    {"Rₑ", "Ω", &DriverRecord::Re, 1, &BoxModel::Re},
    {"Mms", "g", &DriverRecord::mms, 1000.0, &BoxModel::mms_g},
    {"BL", "Tm", &DriverRecord::BL, 1, &BoxModel::BL},
    {"Sd", "cm²", &DriverRecord::Sd, 10000.0, &BoxModel::Sd_cm2},
    {"Xmax", "mm", &DriverRecord::Xmax, 1, &BoxModel::xmax_mm},
    {"Xlim", "mm", &DriverRecord::Xlim, 1, &BoxModel::xlim_mm},
    {"Pe", "W", &DriverRecord::Pe, 1, &BoxModel::pe_W},
};

// "fₛ stored 2500 Hz, used as 2000 Hz" for each value `m` took other than stored; empty when
// it took every one as stored.
QStringList heldInModel(const DriverRecord& asStored, const BoxModel& m) {
    QStringList named;
    for (const TakenValue& t : kTakenValues) {
        const double stored = asStored.*t.stored * t.scale;
        const double used = m.*t.used;
        // Exact comparison works here: a value that was not held went through the same
        // multiplication in takeDriverValues, so both products are the same double.
        if (stored == used) continue;
        const QString unit = *t.unit ? QLatin1Char(' ') + QString::fromUtf8(t.unit) : QString();
        const QString storedText = QString::number(stored, 'g', 10) + unit;
        named << (used > 0 ? QStringLiteral("%1 stored %2, used as %3")
                                 .arg(QString::fromUtf8(t.name), storedText,
                                      QString::number(used, 'g', 10) + unit)
                           : QStringLiteral("%1 stored %2, not used")
                                 .arg(QString::fromUtf8(t.name), storedText));
    }
    return named;
}

} // namespace

// Needs the record before any range was applied to it. One already held by driverranges would
// match the model, and that first hold would go unnamed.
void EnclosureWidget::noteHeldDriverValues(const DriverRecord& asStored, const BoxModel& m) {
    const QStringList held = heldInModel(asStored, m);
    if (!held.isEmpty()) {
        setStatus(QStringLiteral("%1 %2: values stored beyond what the fields take are used held "
                                 "to their ranges: %3.")
                      .arg(asStored.make, asStored.model, held.join(QStringLiteral("; "))),
                  "warn");
        return;
    }
    // A warning about an earlier driver no longer applies.
    if (statusLabel->property("role").toString() == QLatin1String("warn")) setStatus({}, "warn");
}

// Tests everything before it writes, so on false the model is unchanged. The form !(x > 0) refuses
// NaN as well as zero and negative numbers. The other driver values may be missing.
bool EnclosureWidget::copyDriverInto(BoxModel& m, const DriverRecord& r, int driverId) {
    if (r.make.isEmpty() || r.model.isEmpty() || !(r.fs > 0) || !(r.Qts > 0) || !(r.Vas > 0))
        return false;
    m.driverId = driverId;
    takeDriverValues(m, r);
    return true;
}

// Converts the record to the units of the fields: a Vas of 0.05 becomes 50 in Vas_L, an Sd of
// 0.021 becomes 210 in Sd_cm2. It checks nothing itself; copyDriverInto has done so before calling
// it.
void EnclosureWidget::takeDriverValues(BoxModel& m, const DriverRecord& r) {
    m.fs = r.fs;
    m.Vas_L = r.Vas * 1000.0;
    m.Qts = r.Qts;
    m.Qes = r.Qes;
    m.Qms = r.Qms;
    m.Re = r.Re;
    m.mms_g = r.mms * 1000.0;
    m.BL = r.BL;
    m.Sd_cm2 = r.Sd * 10000.0;
    m.xmax_mm = r.Xmax;
    m.xlim_mm = r.Xlim;
    m.pe_W = r.Pe;
    m.isDVC = r.is_dvc;
    m.dvcWiring = r.dvc_wiring;
    // The entry forms allow some values past the DRIVER tab's fields (Qts up to 100 against 50).
    m = boxranges::heldToFields(m);
}

// Gives the first palette colour that no model has, so the colour of a removed model is free
// again. When all are taken it goes round by the number of models: 8 colours and 10 models give
// palette[2]. An empty palette still gets one pass, with the fallback colour, and never reaches
// the modulo by n. Call it before the new model joins the list.
QColor EnclosureWidget::nextColor() const {
    const QList<QColor> palette = Theme::instance().curvePalette();
    const int n = int(palette.size());
    for (int i = 0; i < std::max(n, 1); ++i) {
        const QColor candidate = n > 0 ? palette[i % n] : kFallbackColor;
        bool taken = false;
        for (const BoxModel& m : models)
            taken = taken || m.color == candidate;
        if (!taken) return candidate;
    }
    return n > 0 ? palette[int(models.size()) % n] : kFallbackColor;
}

// Leaves a typed name alone. For a driver that is not in the combo, row stays empty and the name
// is made without it.
void EnclosureWidget::refreshAutoName(int index) {
    if (index < 0 || index >= models.size()) return;
    BoxModel& m = models[index];
    if (!m.autoName) return;
    QString row;
    // An id of -1 must not be looked up: driverIds has it at row 0, so "(manual entry)" would be
    // passed on as the driver's text.
    if (m.driverId >= 0) {
        const int r = int(driverIds.indexOf(m.driverId));
        if (r >= 0 && r < driverCombo->count()) row = driverCombo->itemText(r);
    }
    m.name = autoModelName(m, row);
}

// Cuts the binding of models whose driver was deleted, while they keep the values they took and
// the name they show. True tells the caller that the model list needs renewing.
bool EnclosureWidget::releaseDeletedDrivers() {
    if (!m_db || !m_db->isOpen()) return false;
    bool any = false;
    for (BoxModel& m : models) {
        if (m.driverId < 0) continue;
        // Only a driver the database says is gone: a failed read keeps the binding.
        const std::optional<bool> stored = m_db->hasDriver(m.driverId);
        if (!stored || *stored) continue;
        m.driverId = -1;
        m.autoName = false; // an automatic name would now fall back to "Driver"
        any = true;
    }
    return any;
}

void EnclosureWidget::refreshDriverList() {
    if (!driverCombo) return;
    const bool released = releaseDeletedDrivers();
    // Clearing and refilling change the current row, which would signal as though the user had
    // picked a driver.
    const QSignalBlocker blocker(driverCombo);
    // Read after the release above, so the id of a deleted driver is not looked for.
    const int keep = active() ? active()->driverId : -1;
    driverCombo->clear();
    driverIds.clear();
    driverCombo->addItem(QStringLiteral("(manual entry)"));
    driverIds.append(-1);
    // A closed database has nothing to list, and asking it would only log.
    if (m_db && m_db->isOpen()) {
        for (const DriverRecord& r : m_db->allDrivers()) {
            if (!(r.Qts > 0) || !(r.Vas > 0)) continue;
            driverCombo->addItem(QStringLiteral("%1 %2  (fs %3 Hz, Qts %4)")
                                     .arg(r.make, r.model, fixed(r.fs, 1), fixed(r.Qts, 3)));
            driverIds.append(r.id);
        }
    }
    const int row = keep >= 0 ? int(driverIds.indexOf(keep)) : -1;
    // A driver that is gone or was left out of the list shows as manual entry, although the model
    // may still hold its id.
    driverCombo->setCurrentIndex(row > 0 ? row : 0);
    if (const BoxModel* m = active()) {
        // The state line and Reset compare with the record as the database holds it now.
        readActiveDriverRecord(*m);
        driverCombo->setToolTip(ui::plainTip(driverCombo->currentText()));
        updateDriverState();
    }
    if (released) updateModelList();
}

// Unlike releaseDeletedDrivers, this drops the bindings without asking the database. They go
// before refreshDriverList runs, which then has no id to keep and selects manual entry.
void EnclosureWidget::forgetDriverBindings() {
    bool any = false;
    for (BoxModel& m : models) {
        if (m.driverId < 0) continue;
        m.driverId = -1;
        m.autoName = false; // an automatic name would now fall back to "Driver"
        any = true;
    }
    activeDriverRecord.reset();
    refreshDriverList();
    if (!any) return;
    updateModelList();
    if (active()) loadModelIntoFields(activeIndex);
}

void EnclosureWidget::addDriverModel(int driverId) {
    if (!m_db || !m_db->isOpen()) return;
    // As stored, so that the values the model takes held can be named.
    const DriverRecord asStored = m_db->loadDriverAsStored(driverId);
    const DriverRecord record = driverranges::heldToFields(asStored);
    BoxModel m;
    if (!copyDriverInto(m, record, driverId)) {
        setStatus(cannotModelText(record), "warn");
        return;
    }
    noteHeldDriverValues(asStored, m);
    m.color = nextColor();
    // Both lists grow together; the empty entry says that the model has no file yet.
    models.append(m);
    m_modelFiles.append(QString());
    activeIndex = int(models.size()) - 1;
    refreshAutoName(activeIndex);
    recalculate(activeIndex);
    updateModelList();
    loadModelIntoFields(activeIndex);
    updatePlot();
}

void EnclosureWidget::onDriverChanged(int row) {
    if (loadingFields || row < 0 || row >= driverIds.size()) return;
    const int id = driverIds[row];
    // Picking a driver while there are no models makes one first. active() is asked only
    // afterwards, when there is a model to point to.
    if (models.isEmpty() && id >= 0) onAddModel();
    BoxModel* m = active();
    if (!m) return;
    m->driverId = id;
    // Manual entry cuts the binding only: the model keeps the numbers it took from the driver, now
    // as its own.
    if (id < 0) {
        loadModelIntoFields(activeIndex);
        activeModelEdited();
        return;
    }
    if (!m_db || !m_db->isOpen()) return;
    const DriverRecord asStored = m_db->loadDriverAsStored(id);
    if (!copyDriverInto(*m, driverranges::heldToFields(asStored), id)) return;
    noteHeldDriverValues(asStored, *m);
    loadModelIntoFields(activeIndex);
    activeModelEdited();
}

void EnclosureWidget::onResetToDriver() {
    const BoxModel* m = active();
    if (!m || m->driverId < 0) return;
    const int row = int(driverIds.indexOf(m->driverId));
    if (row < 0) return;
    {
        // The row is set silently and the handler called directly. The combo usually shows this
        // row already, and setting the same row again would signal nothing.
        const QSignalBlocker blocker(driverCombo);
        driverCombo->setCurrentIndex(row);
    }
    onDriverChanged(row);
}

void EnclosureWidget::onAddModel() {
    BoxModel m;
    m.color = nextColor();
    models.append(m);
    m_modelFiles.append(QString());
    activeIndex = int(models.size()) - 1;
    refreshAutoName(activeIndex);
    updateModelList();
    loadModelIntoFields(activeIndex);
    updatePlot();
}

void EnclosureWidget::onDuplicateModel() {
    const BoxModel* current = active();
    if (!current) return;
    // Copied by value, since current points into models and the insert below may move its
    // elements.
    BoxModel copy = *current;
    copy.color = nextColor();
    if (!copy.autoName) copy.name += QStringLiteral(" (copy)");
    models.insert(activeIndex + 1, copy);
    // The copy came from no file: saving it must not propose the original's.
    if (m_modelFiles.size() == models.size() - 1) m_modelFiles.insert(activeIndex + 1, QString());
    ++activeIndex;
    // The models after it moved down a place: a note naming them by place no longer holds.
    if (activeIndex < int(models.size()) - 1) dropOpenNote();
    refreshAutoName(activeIndex);
    recalculate(activeIndex);
    updateModelList();
    loadModelIntoFields(activeIndex);
    updatePlot();
}

void EnclosureWidget::onRemoveModel() {
    if (!active()) return;
    models.removeAt(activeIndex);
    dropOpenNote(); // it named the models as they were opened
    // The sizes differ by exactly one only if the lists matched before the removal. activeIndex
    // must still be the removed place here, so it is clamped afterwards.
    if (m_modelFiles.size() == models.size() + 1) m_modelFiles.removeAt(activeIndex);
    if (!models.isEmpty()) {
        // The model after the removed one takes its place and becomes active. If the last was
        // removed, the one before it does: index 2 of three models becomes min(2, 1) = 1.
        activeIndex = std::min(activeIndex, int(models.size()) - 1);
        loadModelIntoFields(activeIndex);
    } else {
        activeIndex = -1;
        clearFields();
    }
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onRenameModel() {
    BoxModel* m = active();
    if (!m) return;
    const std::optional<QString> typed =
        m_prompt->text(this, QStringLiteral("Rename Model"), QStringLiteral("Name:"), m->name);
    if (!typed) return;
    const QString name = typed->trimmed();
    // Cancelling or typing only spaces changes nothing; any other text ends the automatic naming.
    if (name.isEmpty()) return;
    m->name = name;
    m->autoName = false;
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onModelSelected(int row) {
    if (row < 0 || row >= models.size()) {
        activeIndex = -1;
        clearFields();
    } else {
        activeIndex = row;
        loadModelIntoFields(row);
    }
    updatePlot();
}

void EnclosureWidget::setSpeedOfSound(double c) {
    // pp::g_C is global, so a refused value leaves the old speed in force for all models.
    if (!std::isfinite(c) || c <= 0) return;
    pp::g_C = c;
    recalculateAll();
    // sameSuggestionInput does not compare the speed of sound, so without this the suggestions
    // worked out for the old speed would stay.
    suggestionInputValid = false;
    updatePortReadouts();
    updateResults();
    updateSuggestions();
    updateModelList();
    updatePlot();
}

void EnclosureWidget::updatePlot() {
    QList<BoxModel> shown;
    int activePos = -1;
    for (int i = 0; i < models.size(); ++i) {
        if (!models[i].visible) continue;
        // The plots get the visible models only, so the active one needs its position among those:
        // with the first of three hidden and the third active, it is 1. It stays -1 when the
        // active model is hidden.
        if (i == activeIndex) activePos = int(shown.size());
        shown.append(alignments::effectiveDriver(models[i]));
    }
    for (int tab = 0; tab < 6; ++tab)
        if (PlotBase* p = plot(tab)) p->setModels(shown, activePos);
    updateEnclosureDiagram();
}
