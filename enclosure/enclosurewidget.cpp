#include "enclosurewidget.h"

#include "ppcore.h"

#include <cmath>

EnclosureWidget::EnclosureWidget(DriverDatabase* db, QWidget* parent) : QWidget(parent), m_db(db) {}

void EnclosureWidget::refreshDriverList() {}

void EnclosureWidget::addDriverModel(int id) {
    Q_UNUSED(id);
}

void EnclosureWidget::setSpeedOfSound(double c) {
    if (!std::isfinite(c) || c <= 0) return;
    pp::g_C = c;
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings& r) {
    m_plotRanges = r;
}
