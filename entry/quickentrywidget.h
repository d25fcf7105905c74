#pragma once

#include "driverrecord.h"

#include <QWidget>

class DriverDatabase;

// The quick measurement form: all readings of a hand measurement on one page.
class QuickEntryWidget : public QWidget {
    Q_OBJECT

public:
    explicit QuickEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

public slots:
    // Resets the form for a new driver and forgets any driver being edited.
    void clear();
    // Fills the form from a stored driver and remembers it.
    void loadRecord(const DriverRecord& rec);

signals:
    // The computed parameter set; not stored.
    void recordCalculated(const DriverRecord& rec);

private:
    DriverDatabase* m_db;
    DriverRecord m_record;
};
