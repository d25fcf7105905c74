#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWizard>

// The guided measurement wizard, run modally by its caller.
class TSWizard : public QWizard {
    Q_OBJECT

public:
    explicit TSWizard(QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

signals:
    // Emitted when the wizard is accepted, with the record of its results (not yet stored).
    void recordReady(const DriverRecord& rec);

private:
    Prompt* m_prompt = &Prompt::standard();
};
