/*
 * Builds the enclosure tab and carries a newly chosen box type into the active model, then
 * refreshes the shown fields.
 */
#include "enclosurewidget.h"

#include "enclosuretab.h"
#include "formkit.h"

#include <QComboBox>

QWidget* EnclosureWidget::buildEnclosureTab() {
    enclosureTab = new EnclosureTab;
    connect(enclosureTab, &EnclosureTab::edited, this, &EnclosureWidget::onParamChanged);
    connect(enclosureTab, &EnclosureTab::typeChosen, this, &EnclosureWidget::onEncTypeChanged);
    buildSuggestionButtons();
    return enclosureTab;
}

void EnclosureWidget::onEncTypeChanged(int index) {
    BoxModel* m = active();
    // While loadingFields is set the choice is ignored; a negative index names no row.
    if (loadingFields || !m || index < 0) return;
    m->encType = EnclosureTab::typeOfRow(index);
    showFieldsFor(*m);
    if (m->encType == 5) enclosureTab->loadFarEnd(*m);
    activeModelEdited();
}
