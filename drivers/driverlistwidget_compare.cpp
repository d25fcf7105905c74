/*
 * Loads the selected drivers by id and hands the usable ones to the comparison dialog.
 */
#include "driverlistwidget.h"

#include "drivercomparison.h"
#include "driverdb.h"

void DriverListWidget::onCompareClicked() {
    const QList<int> ids = selectedIds();
    if (ids.size() < 2 || !databaseOpen()) return;
    QList<DriverRecord> drivers;
    for (int id : ids) {
        const DriverRecord rec = m_db->loadDriver(id);
        if (isUsableRecord(rec)) drivers.append(rec);
    }
    // Three selected with two unusable leaves one: no dialog.
    if (drivers.size() < 2) return;
    drivercompare::runDialog(this, drivers);
}
