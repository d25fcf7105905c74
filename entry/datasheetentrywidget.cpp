#include "datasheetentrywidget.h"

DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent), m_db(db) {}

void DatasheetEntryWidget::clear() {
    m_record = DriverRecord{};
}

void DatasheetEntryWidget::loadRecord(const DriverRecord& rec) {
    m_record = rec;
}
