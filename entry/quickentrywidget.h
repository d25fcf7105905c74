#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWidget>

class DriverDatabase;

// The quick measurement form: all readings of a hand measurement on one page.
class QuickEntryWidget : public QWidget {
    Q_OBJECT

public:
    explicit QuickEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

public slots:
    // Resets the form for a new driver and forgets any driver being edited.
    void clear();
    // Fills the form from a stored driver and remembers it.
    void loadRecord(const DriverRecord& rec);

signals:
    // The computed parameter set; not stored.
    void recordCalculated(const DriverRecord& rec);

private:
    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    DriverRecord m_record;
};
