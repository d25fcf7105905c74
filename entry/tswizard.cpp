/*
 * Assembles the guided measurement from its pages and hands the finished record on when the user
 * accepts. The constructor adds the pages and then notes the starting value of each listed field.
 * Cancelling compares the fields with those notes and asks before readings are lost.
 */
#include "tswizard.h"

#include "screenfit.h"
#include "wizardmeasuring.h"
#include "wizardpages.h"
#include "wizardresults.h"

TSWizard::TSWizard(QWidget* parent) : QWizard(parent) {
    setWindowTitle(QStringLiteral("Kalvex – T/S Parameter Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    // Where the screen has the room; a lower screen lowers the minimum height on showing.
    setMinimumSize(760, 800);
    ui::fitToScreenOnShow(this);

    m_results = new ResultsPage;
    // Added in this order, so that the ids are those of PageId.
    addPage(new IntroPage);
    // addPage() numbers the pages upwards from 0, so a page inserted here needs its entry at the
    // same place in PageId.
    addPage(new PistonPage);
    addPage(new DCResistancePage);
    addPage(new MeasurementSetupPage);
    addPage(new FreeAirPage);
    addPage(new PhysicalPage);
    addPage(new AddedMassPage);
    addPage(new IdentityPage);
    addPage(m_results);

    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));

    const char* const fields[] = {"Dd_mm", "Re",   "vmeas", "rs",         "voltageMode", "fs",
                                  "Vpeak", "f1",   "f2",    "Zmin",       "f3",          "deltaM_g",
                                  "fo",    "make", "model", "measuredBy", "dateMeasured"};
    // Has to follow addPage(), as a wizard knows the fields of a page only once the page is added.
    // A new field missing from this list would be discarded without a question.
    for (const char* name : fields)
        m_startingFields.insert(QLatin1String(name), field(QLatin1String(name)));
    connect(this, &QDialog::accepted, this, [this] { emit recordReady(m_results->record()); });
}

bool TSWizard::readingsTyped() const {
    // Compares values rather than tracking edits, so a reading typed and then set back does not
    // count.
    for (auto it = m_startingFields.cbegin(); it != m_startingFields.cend(); ++it)
        if (field(it.key()) != it.value()) return true;
    return false;
}

void TSWizard::reject() {
    // The question is skipped when nothing was changed; a refusal returns and leaves the wizard
    // open.
    if (readingsTyped() &&
        !m_prompt->question(this, QStringLiteral("Discard Readings"),
                            QStringLiteral("Close the wizard and discard the readings typed so "
                                           "far? Nothing of them has been saved yet.")))
        return;
    QWizard::reject();
}
