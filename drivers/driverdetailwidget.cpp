#include "driverdetailwidget.h"

DriverDetailWidget::DriverDetailWidget(QWidget* parent) : QWidget(parent) {}

void DriverDetailWidget::loadDriver(const DriverRecord& rec) {
    m_record = rec;
}

void DriverDetailWidget::clear() {
    m_record = DriverRecord{};
}
