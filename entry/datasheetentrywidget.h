#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWidget>

class DriverDatabase;

// The datasheet entry form, also where a measured record is reviewed before it is stored.
class DatasheetEntryWidget : public QWidget {
    Q_OBJECT

public:
    explicit DatasheetEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

public slots:
    void clear();
    // Fills the form and keeps the record's id: saving updates that row, or inserts for -1.
    void loadRecord(const DriverRecord& rec);

signals:
    // After a successful save, with the id of the stored row.
    void driverSaved(int id);

private:
    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    DriverRecord m_record;
};
