#include "enclosurewidget.h"

QWidget* EnclosureWidget::buildPortTab() {
    return new QWidget;
}

void EnclosureWidget::updatePortReadouts() {}
