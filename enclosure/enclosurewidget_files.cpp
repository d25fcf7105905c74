#include "enclosurewidget.h"

void EnclosureWidget::onSaveProject() {}

void EnclosureWidget::onLoadProject() {}

void EnclosureWidget::onSaveModel() {}

void EnclosureWidget::onLoadModel() {}

void EnclosureWidget::onExportPdf() {}
