#pragma once

#include <QWizardPage>

class NoScrollSpinBox;
class QLabel;

// The wizard's measuring pages. Each voltage typed is turned into an impedance with the
// series-resistor arithmetic, V and Rs coming from the set-up page.

// Free-air resonance and the two side frequencies, with the live target voltage for f₁ and
// f₂. Fields "fs", "Vpeak", "f1", "f2".
class FreeAirPage : public QWizardPage {
    Q_OBJECT
public:
    explicit FreeAirPage(QWidget* parent = nullptr);
    bool validatePage() override;

public slots:
    void updateLiveCalc();

private:
    NoScrollSpinBox* m_fs = nullptr;
    NoScrollSpinBox* m_vpeak = nullptr;
    NoScrollSpinBox* m_f1 = nullptr;
    NoScrollSpinBox* m_f2 = nullptr;
    QLabel* m_z12 = nullptr;
    QLabel* m_verify = nullptr;
    QLabel* m_target = nullptr;
};

// The voltage at the impedance minimum and f₃, with the target voltage for f₃. Fields "Zmin"
// (a voltage) and "f3".
class PhysicalPage : public QWizardPage {
    Q_OBJECT
public:
    explicit PhysicalPage(QWidget* parent = nullptr);
    void initializePage() override;

public slots:
    void updateVoltageHints();

private:
    NoScrollSpinBox* m_zmin = nullptr;
    QLabel* m_zminHint = nullptr;
    QLabel* m_f3Hint = nullptr;
};

// The added mass and the lowered resonance. Fields "deltaM_g" and "fo".
class AddedMassPage : public QWizardPage {
    Q_OBJECT
public:
    explicit AddedMassPage(QWidget* parent = nullptr);
    bool validatePage() override;

private:
    NoScrollSpinBox* m_fo = nullptr;
};
