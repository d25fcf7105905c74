#include "driverlistwidget.h"

void DriverListWidget::onExportCsv() {}

void DriverListWidget::onImportCsv() {}
