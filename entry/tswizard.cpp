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
    addPage(new PistonPage);
    addPage(new DCResistancePage);
    addPage(new MeasurementSetupPage);
    addPage(new FreeAirPage);
    addPage(new PhysicalPage);
    addPage(new AddedMassPage);
    addPage(new IdentityPage);
    addPage(m_results);

    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));
    connect(this, &QDialog::accepted, this, [this] { emit recordReady(m_results->record()); });
}
