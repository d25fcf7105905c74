#include "tswizard.h"

#include <QWizardPage>

TSWizard::TSWizard(QWidget* parent) : QWizard(parent) {
    setWindowTitle(QStringLiteral("Kalvex – T/S Parameter Wizard"));
    setMinimumSize(760, 800);
    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));
    addPage(new QWizardPage(this));
}
