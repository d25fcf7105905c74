#pragma once

#include "airconditions.h"
#include "plotrangesettings.h"
#include "theme.h"

#include <QDialog>
#include <QList>

#include <optional>

class FlexibleDoubleSpinBox;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

// Theme, air conditions, fixed plot ranges and measurement defaults. The theme radio buttons
// switch live and Cancel switches back; OK stores everything, and the caller then hands
// speedOfSound() and plotRanges() to the enclosure page.
class AdvancedSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // `current`: the enclosure page's ranges, the starting values of the range rows.
    AdvancedSettingsDialog(const PlotRangeSettings& current, QWidget* parent = nullptr);

    AirConditions air() const;
    // From the three air fields, as the read-out shows it.
    double speedOfSound() const;
    // The ranges stored by the last accept (the starting copy before that).
    const PlotRangeSettings& plotRanges() const { return m_ranges; }

public slots:
    void accept() override;
    void reject() override;
    void resetToDefaults();

private:
    struct RangeRow {
        QCheckBox* fixed;
        FlexibleDoubleSpinBox* minBox;
        FlexibleDoubleSpinBox* maxBox;
        std::optional<double> PlotRangeSettings::*min;
        std::optional<double> PlotRangeSettings::*max;
    };

    void updateSpeedReadout();

    Theme::Mode m_modeAtOpening;
    PlotRangeSettings m_ranges;
    QButtonGroup* m_themeGroup = nullptr;
    FlexibleDoubleSpinBox* m_temperature = nullptr;
    FlexibleDoubleSpinBox* m_humidity = nullptr;
    FlexibleDoubleSpinBox* m_pressure = nullptr;
    QLabel* m_speedReadout = nullptr;
    QList<RangeRow> m_rangeRows;
    FlexibleDoubleSpinBox* m_seriesResistor = nullptr;
    FlexibleDoubleSpinBox* m_appliedVoltage = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_defaultNotes = nullptr;
};
