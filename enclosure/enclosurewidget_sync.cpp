/*
 * Moves values between the active model and the fields. loadModelIntoFields goes from model to
 * fields with loadingFields set, which makes onParamChanged ignore the changes this causes. An
 * edit goes the other way: onParamChanged stores all the fields in the model, and
 * activeModelEdited recalculates and renews what is shown.
 */
#include "enclosurewidget.h"

#include "diagramview.h"
#include "driverdb.h"
#include "enclosuretab.h"
#include "porttab.h"

#include <QLabel>
#include <QTabWidget>

void EnclosureWidget::readActiveDriverRecord(const BoxModel& m) {
    // Emptied first, so that a failed read does not leave the record of the model shown before.
    activeDriverRecord.reset();
    if (m.driverId >= 0 && m_db && m_db->isOpen()) {
        const DriverRecord record = m_db->loadDriver(m.driverId);
        if (isUsableRecord(record)) activeDriverRecord = record;
    }
}

void EnclosureWidget::loadModelIntoFields(int index) {
    if (index < 0 || index >= models.size()) {
        clearFields();
        return;
    }
    lockTsFields();
    // The former state is put back at the end instead of false, so a load inside another one does
    // not lift the guard early.
    const bool wasLoading = loadingFields;
    loadingFields = true;

    const BoxModel& m = models[index];
    readActiveDriverRecord(m);
    loadDriverFields(m);
    enclosureTab->load(m);
    portTab->load(m);
    showFieldsFor(m);
    // The far end's third choice exists only once showFieldsFor has seen the mounting.
    enclosureTab->loadFarEnd(m);

    loadingFields = wasLoading;
    updatePortReadouts();
    updateResults();
    updateSuggestions();
    updateDriverState();
    updateParamWarnings();
}

void EnclosureWidget::clearFields() {
    const int keep = activeIndex;
    // A passing default model at the front lets the normal load blank the fields. Its index 0 is
    // valid, so loadModelIntoFields does not call back here.
    models.prepend(BoxModel());
    activeIndex = -1;
    loadModelIntoFields(0);
    models.removeFirst();
    activeIndex = keep;
    coilTypeHint->clear();
    valuesSourceHint->clear();
    if (diagramView) diagramView->setDraw({});
}

void EnclosureWidget::showFieldsFor(const BoxModel& model) {
    showDriverSetupFor(model);
    enclosureTab->showFor(model);
    portTab->showFor(model);
    const bool ported = model.encType == 1 || model.encType == 3 || model.encType == 4;
    paramTabs->setTabEnabled(2, ported);
    // The PORT tab must not stay open for a box without a port, so ENCLOSURE takes its place.
    if (!ported && paramTabs->currentIndex() == 2) paramTabs->setCurrentIndex(1);
}

void EnclosureWidget::onParamChanged() {
    BoxModel* m = active();
    if (loadingFields || !m) return;
    // Hidden fields are written too: they hold what was last loaded or typed.
    storeDriverFields(*m);
    enclosureTab->store(*m);
    portTab->store(*m);
    showFieldsFor(*m);
    activeModelEdited();
}

void EnclosureWidget::activeModelEdited() {
    if (!active()) return;
    refreshAutoName(activeIndex);
    updatePortReadouts();
    recalculate(activeIndex);
    updateResults();
    updateSuggestions();
    updateDriverState();
    updateParamWarnings();
    updateModelList();
    updatePlot();
}
