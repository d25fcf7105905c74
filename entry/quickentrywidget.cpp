#include "quickentrywidget.h"

QuickEntryWidget::QuickEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent), m_db(db) {}

void QuickEntryWidget::clear() {
    m_record = DriverRecord{};
}

void QuickEntryWidget::loadRecord(const DriverRecord& rec) {
    m_record = rec;
}
