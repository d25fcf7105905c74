#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWizard>

class ResultsPage;

// The guided measurement wizard, run modally by its caller: one reading per page, then the
// computed parameter set, handed on when the wizard is accepted.
class TSWizard : public QWizard {
    Q_OBJECT

public:
    // Page ids, in the order the pages are added.
    enum PageId : int {
        Intro = 0,
        Piston,
        DCResistance,
        MeasurementSetup,
        FreeAir,
        Physical,
        AddedMass,
        Identity,
        Results
    };

    explicit TSWizard(QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }
    // The pages report through it.
    Prompt& prompt() const { return *m_prompt; }

signals:
    // Emitted when the wizard is accepted, with the record of its results (not yet stored).
    void recordReady(const DriverRecord& rec);

private:
    Prompt* m_prompt = &Prompt::standard();
    ResultsPage* m_results = nullptr;
};
