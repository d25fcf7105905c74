#pragma once

#include "wizardreadings.h"

#include <QWizardPage>

class QDoubleSpinBox;
class QRadioButton;

// The wizard's pages that only collect input: introduction, piston diameter, DC resistance,
// measurement set-up and identification. Each registers the fields of its boxes; those past
// the introduction keep what was typed when the user goes back past them.

class IntroPage : public QWizardPage {
    Q_OBJECT
public:
    explicit IntroPage(QWidget* parent = nullptr);
};

// Field "Dd_mm".
class PistonPage : public ReadingsPage {
    Q_OBJECT
public:
    explicit PistonPage(QWidget* parent = nullptr);
};

// Field "Re".
class DCResistancePage : public ReadingsPage {
    Q_OBJECT
public:
    explicit DCResistancePage(QWidget* parent = nullptr);
};

// Fields "vmeas" and "rs" (from the stored measurement defaults) and "voltageMode" (0 RMS,
// 1 peak-to-peak), the latter carried by a hidden box that follows the format buttons.
class MeasurementSetupPage : public ReadingsPage {
    Q_OBJECT
public:
    explicit MeasurementSetupPage(QWidget* parent = nullptr);

private:
    QDoubleSpinBox* m_voltageMode = nullptr;
    QRadioButton* m_rms = nullptr;
    QRadioButton* m_peakToPeak = nullptr;
};

// Fields "make" and "model" (mandatory), "measuredBy" and "dateMeasured".
class IdentityPage : public ReadingsPage {
    Q_OBJECT
public:
    explicit IdentityPage(QWidget* parent = nullptr);
};
