/*
 * Builds the form first, since the widget pointers the two resets concern start out null.
 */
#include "datasheetentrywidget.h"

#include "spinboxes.h"

#include <QGroupBox>
#include <QLabel>

DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    buildUi();
    resetSuggestButtons();
    updateVdLabel(0.0);
}
