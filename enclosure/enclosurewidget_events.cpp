#include "enclosurewidget.h"

void EnclosureWidget::onViewDriverParams() {}
