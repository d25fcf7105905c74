#pragma once

#include "wizardreadings.h"

class NoScrollSpinBox;
class QLabel;

// The wizard's measuring pages. Each voltage typed is turned into an impedance with the
// series-resistor arithmetic, V and Rs coming from the set-up page. Next is refused while a
// reading is missing or contradicts another.

// Free-air resonance and the two side frequencies, with the live target voltage for f₁ and
// f₂. Fields "fs", "Vpeak", "f1", "f2".
class FreeAirPage : public ReadingsPage {
    Q_OBJECT
public:
    explicit FreeAirPage(QWidget* parent = nullptr);
    // The live figures follow a resistance or set-up changed on an earlier page.
    void initializePage() override;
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
class PhysicalPage : public ReadingsPage {
    Q_OBJECT
public:
    explicit PhysicalPage(QWidget* parent = nullptr);
    void initializePage() override;
    // Besides a missing reading, refuses a minimum at or above the applied voltage (no
    // impedance follows from it) and an f₃ not above fₛ.
    bool validatePage() override;

public slots:
    void updateVoltageHints();

private:
    NoScrollSpinBox* m_zmin = nullptr;
    NoScrollSpinBox* m_f3 = nullptr;
    QLabel* m_zminHint = nullptr;
    QLabel* m_f3Hint = nullptr;
};

// The added mass and the lowered resonance. Fields "deltaM_g" and "fo".
class AddedMassPage : public ReadingsPage {
    Q_OBJECT
public:
    explicit AddedMassPage(QWidget* parent = nullptr);
    bool validatePage() override;

private:
    NoScrollSpinBox* m_fo = nullptr;
};
