#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QVariantMap>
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

    // True once a field holds other than what the wizard started with.
    bool readingsTyped() const;
    // Cancel, Escape and closing the window: with readings typed, only when the user agrees to
    // discard them.
    void reject() override;

signals:
    // Emitted when the wizard is accepted, with the record of its results (not yet stored).
    void recordReady(const DriverRecord& rec);

private:
    Prompt* m_prompt = &Prompt::standard();
    ResultsPage* m_results = nullptr;
    // Every field with the value it started with.
    QVariantMap m_startingFields;
};
