#pragma once

#include "driverrecord.h"

#include <QWizardPage>

#include <array>

class QGridLayout;
class QLabel;
class QTextEdit;

// The wizard's last page: every reading gathered into one record, the Thiele/Small set
// computed from it and shown, notes added; the finish button checks the record in full.
class ResultsPage : public QWizardPage {
    Q_OBJECT
public:
    explicit ResultsPage(QWidget* parent = nullptr);

    // Rebuilds the record from the wizard's fields and shows its parameters.
    void initializePage() override;
    // Takes the notes and accepts only a record that passes every input rule.
    bool validatePage() override;

    void populateLabels(const DriverRecord& rec);
    // The record the wizard hands on when it is accepted.
    const DriverRecord& record() const { return m_record; }

private:
    DriverRecord m_record;
    QTextEdit* m_notes = nullptr;
    std::array<QLabel*, 14> m_values{};
    QLabel* m_verify = nullptr;
};
