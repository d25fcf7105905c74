#include "enclosurewidget.h"

void EnclosureWidget::rebuildCabinCombo() {}
