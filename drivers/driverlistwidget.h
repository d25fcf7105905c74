#pragma once

#include <QWidget>

class DriverDatabase;

// The driver table page: search, filters, comparison, copy and CSV exchange.
class DriverListWidget : public QWidget {
    Q_OBJECT

public:
    explicit DriverListWidget(DriverDatabase* db, QWidget* parent = nullptr);

public slots:
    // Reloads the table from the database with the current search text and filters.
    void refresh();

signals:
    void driverSelected(int id);
    void editRequested(int id);
    // The page has already deleted the driver itself; -1 after a CSV import.
    void deleteRequested(int id);
    void useRequested(int id);

private:
    DriverDatabase* m_db;
};
