#include "enclosurewidget.h"

void EnclosureWidget::updateSuggestions() {}
