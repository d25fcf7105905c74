#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWidget>

// The read-only driver sheet. It has no database: it shows only the records handed to it.
class DriverDetailWidget : public QWidget {
    Q_OBJECT

public:
    explicit DriverDetailWidget(QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

public slots:
    void loadDriver(const DriverRecord& rec);
    // Forgets the driver; no action signal is emitted afterwards.
    void clear();

signals:
    void editRequested(int id);
    // Asks the receiver to confirm and delete; the sheet deletes nothing itself.
    void deleteRequested(int id);
    void useRequested(int id);
    void reopenQuickRequested(int id);

private:
    Prompt* m_prompt = &Prompt::standard();
    DriverRecord m_record;
};
