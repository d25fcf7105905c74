/*
 * Recomputes the derived results of one model or all, in place in the list.
 */
#include "enclosurewidget.h"

#include "derivedresults.h"

void EnclosureWidget::recalculate(int index) {
    if (index < 0 || index >= models.size()) return;
    pp::computeDerivedResults(models[index]);
}

void EnclosureWidget::recalculateAll() {
    for (int i = 0; i < models.size(); ++i)
        recalculate(i);
}
