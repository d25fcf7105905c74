#pragma once

#include "prompt.h"

#include <QWidget>

class DriverDatabase;

// The driver table page: search, filters, comparison, copy and CSV exchange.
class DriverListWidget : public QWidget {
    Q_OBJECT

public:
    explicit DriverListWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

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
    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
};
