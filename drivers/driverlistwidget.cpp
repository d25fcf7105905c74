#include "driverlistwidget.h"

DriverListWidget::DriverListWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent), m_db(db) {}

void DriverListWidget::refresh() {}
