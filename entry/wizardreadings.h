#pragma once

#include <QList>
#include <QWizardPage>

class NoScrollSpinBox;
class QLabel;

// A wizard page that holds readings. What was typed stays when the user goes back past the
// page, and Next is refused while a reading is still at its starting value or not above 0,
// with a note beside its box that says so.
class ReadingsPage : public QWizardPage {
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;

    // Leaves the fields as typed; QWizard's own resets them to their starting values.
    void cleanupPage() override {}
    // Refuses the page while a reading is missing.
    bool validatePage() override { return readingsTyped(); }

protected:
    // Registers `box` as the field `name` and takes its value now as the starting one; returns
    // the box with its note beside it, for the page's form. The note is named `name` + "Note".
    QWidget* addReading(const QString& name, NoScrollSpinBox* box);
    // True while the reading's box holds its starting value: nothing is computed from it.
    bool atStart(const NoScrollSpinBox* box) const;
    // Shows `why` beside the reading's box, until the box changes.
    void refuse(NoScrollSpinBox* box, const QString& why);
    // Notes each reading still at its starting value or not above 0 and puts the cursor in the
    // first; true when there is none.
    bool readingsTyped();

private:
    struct Reading {
        NoScrollSpinBox* box;
        double start;
        QLabel* note;
    };
    QList<Reading> m_readings;
};
