#include "enclosurewidget.h"

QWidget* EnclosureWidget::buildEnclosureTab() {
    return new QWidget;
}
