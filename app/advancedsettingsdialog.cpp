/*
 * Builds the settings form, fills it from the stored values and writes it back on OK. The
 * constructor creates the groups inside a scroll area and keeps pointers to the inputs, which the
 * other methods read or set. The theme is the exception to waiting for OK: it switches on a click,
 * so the mode at opening is remembered and reject() puts it back. Plot ranges are edited in the
 * row widgets and reach m_ranges only in accept(), which the caller then reads.
 */
#include "advancedsettingsdialog.h"

#include "measurementdefaults.h"
#include "screenfit.h"
#include "spinboxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

using namespace measurementdefaults;

// The label has no parent until a layout takes it. Pass wrap = false for text that brings its own
// line breaks.
QLabel* caption(const QString& text, bool wrap = true) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("FormCaption"));
    label->setWordWrap(wrap);
    return label;
}

// Wide enough for "200.0 m/s" in the input face.
constexpr int kRangeBoxWidth = 104;
// Title bar, margins and the button row around the scrolling groups.
constexpr int kReservedHeight = 120;

// Filled by position in the calls below. Four of the members are doubles, so swapped numbers would
// still compile.
struct BoxSetup {
    double low, high, step;
    int decimals;
    double value;
    QString suffix;
};

// Range and decimals have to be set before the value, because QDoubleSpinBox clamps and rounds in
// setValue(). With two decimals still in force, 2.828 would become 2.83 and setting three decimals
// afterwards would not bring the lost digit back. A stored value outside the range likewise shows
// as the nearest limit, and that is what OK stores.
FlexibleDoubleSpinBox* numberBox(const BoxSetup& s, int width, const QString& objectName) {
    auto* box = new FlexibleDoubleSpinBox;
    box->setObjectName(objectName);
    box->setRange(s.low, s.high);
    box->setSingleStep(s.step);
    box->setDecimals(s.decimals);
    box->setValue(s.value);
    box->setSuffix(s.suffix);
    box->setFixedWidth(width);
    return box;
}

// One row of the plot-range group.
struct RangeSpec {
    // The label and unit are decoded as UTF-8, the name as Latin-1, so the name should stay ASCII.
    const char* label;
    const char* unit;
    int decimals;
    // Limits of both boxes, and also the numbers they show while no pair is stored.
    double low, high;
    const char* name; // object-name stem of the row's widgets
    // Pointers to members, so one loop can read and write any pair: `m_ranges.*spec.min` is
    // m_ranges.splMin for the first row.
    std::optional<double> PlotRangeSettings::*min;
    std::optional<double> PlotRangeSettings::*max;
};

// The order here is the order on screen. A new row needs only an entry, with a name stem of its
// own: "spl" gives the widgets splFixed, splMin and splMax.
const RangeSpec kRangeSpecs[] = {
    {"SPL Response:", "dB", 0, -40, 140, "spl", &PlotRangeSettings::splMin,
     &PlotRangeSettings::splMax},
    {"Group Delay:", "ms", 0, 0, 500, "gd", &PlotRangeSettings::gdMin, &PlotRangeSettings::gdMax},
    {"Voltage:", "V", 0, 0, 500, "volt", &PlotRangeSettings::voltMin, &PlotRangeSettings::voltMax},
    {"Excursion:", "mm", 1, 0, 200, "exc", &PlotRangeSettings::excMin, &PlotRangeSettings::excMax},
    {"Port speed:", "m/s", 1, 0, 200, "pv", &PlotRangeSettings::pvMin, &PlotRangeSettings::pvMax},
    {"Max SPL:", "dB", 0, -40, 200, "max", &PlotRangeSettings::maxMin, &PlotRangeSettings::maxMax},
    {"Frequency:", "Hz", 0, 5, 2000, "freq", &PlotRangeSettings::freqMin,
     &PlotRangeSettings::freqMax},
};

} // namespace

// The mode is taken in the initialiser list, before a radio button can change it. The ranges are
// copied, so the caller's object is not touched by edits.
AdvancedSettingsDialog::AdvancedSettingsDialog(const PlotRangeSettings& current, QWidget* parent)
    : QDialog(parent), m_modeAtOpening(Theme::instance().mode()), m_ranges(current) {
    setObjectName(QStringLiteral("advancedSettingsDialog"));
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setMinimumWidth(420);
    // The groups scroll when the screen is too short for them; the buttons stay in view.
    // Made before the buttons, so the focus starts in the groups and Enter means OK.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new ui::ScreenFitScrollArea(content, kReservedHeight));
    // A default QSettings finds its storage through the application and organisation names, so
    // these have to be the same here and in accept(). Only the name and the notes are read through
    // it directly.
    const QSettings settings;

    // Appearance: the radio buttons switch the theme at once.
    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    auto* appearanceForm = new QFormLayout(appearance);
    appearanceForm->setSpacing(8);
    auto* themeRow = new QWidget;
    auto* themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    themeLayout->setSpacing(16);
    auto* dark = new QRadioButton(QStringLiteral("Dark"));
    auto* light = new QRadioButton(QStringLiteral("Light"));
    dark->setObjectName(QStringLiteral("themeDark"));
    light->setObjectName(QStringLiteral("themeLight"));
    themeLayout->addWidget(dark);
    themeLayout->addWidget(light);
    themeLayout->addStretch();
    m_themeGroup = new QButtonGroup(this);
    // The ids are what the idClicked handler below receives: 1 means light, anything else dark.
    m_themeGroup->addButton(dark, 0);
    m_themeGroup->addButton(light, 1);
    (m_modeAtOpening == Theme::Light ? light : dark)->setChecked(true);
    // idClicked comes from clicks only, not from setChecked(), so showing the current mode does
    // not set the theme again.
    connect(m_themeGroup, &QButtonGroup::idClicked, this,
            [](int id) { Theme::instance().setMode(id == 1 ? Theme::Light : Theme::Dark); });
    appearanceForm->addRow(QStringLiteral("Theme:"), themeRow);
    appearanceForm->addRow(QString(), caption(QStringLiteral("The theme switches live across all "
                                                             "pages.")));
    // The layout belongs to `content`, so adding the group moves it there from the dialog it was
    // created under. The same holds for the groups below.
    layout->addWidget(appearance);

    // Air conditions and the speed of sound they give.
    const AirConditions air = AirConditions::load();
    auto* airGroup = new QGroupBox(QStringLiteral("Air Conditions"), this);
    auto* airForm = new QFormLayout(airGroup);
    airForm->setSpacing(8);
    const FieldRange& t = AirConditions::kTemperatureRange;
    const FieldRange& rh = AirConditions::kHumidityRange;
    const FieldRange& p = AirConditions::kPressureRange;
    m_temperature = numberBox({t.low, t.high, 0.5, 1, air.temperatureC, QStringLiteral(" °C")}, 130,
                              QStringLiteral("temperatureBox"));
    m_humidity = numberBox({rh.low, rh.high, 1, 0, air.humidityPct, QStringLiteral(" %")}, 130,
                           QStringLiteral("humidityBox"));
    m_pressure = numberBox({p.low, p.high, 1, 2, air.pressureHPa, QStringLiteral(" hPa")}, 130,
                           QStringLiteral("pressureBox"));
    m_speedReadout = new QLabel;
    m_speedReadout->setObjectName(QStringLiteral("speedOfSoundLabel"));
    m_speedReadout->setProperty("role", QStringLiteral("key"));
    airForm->addRow(QStringLiteral("Temperature:"), m_temperature);
    airForm->addRow(QStringLiteral("Relative humidity:"), m_humidity);
    airForm->addRow(QStringLiteral("Air pressure:"), m_pressure);
    airForm->addRow(QStringLiteral("Speed of sound:"), m_speedReadout);
    // Connected after the boxes have their values, so filling them triggers no update; the three
    // boxes and the label must exist by now, since the slot uses them together.
    for (FlexibleDoubleSpinBox* box : {m_temperature, m_humidity, m_pressure})
        connect(box, &QDoubleSpinBox::valueChanged, this,
                &AdvancedSettingsDialog::updateSpeedReadout);
    // Nothing has fired the signal yet, so the first text has to be set by hand.
    updateSpeedReadout();
    layout->addWidget(airGroup);
    layout->addWidget(caption(QStringLiteral("Affects all vented-box enclosure calculations.\n"
                                             "Formula: ISO 9613-1 / Cramer (1993).")));

    // Plot ranges: a pair shows as fixed only when both values are stored.
    auto* rangeGroup = new QGroupBox(QStringLiteral("Plot Ranges"), this);
    auto* rangeForm = new QFormLayout(rangeGroup);
    rangeForm->setSpacing(6);
    for (const RangeSpec& spec : kRangeSpecs) {
        const QString stem = QLatin1String(spec.name);
        const QString suffix = QLatin1Char(' ') + QString::fromUtf8(spec.unit);
        const std::optional<double>& storedMin = m_ranges.*spec.min;
        const std::optional<double>& storedMax = m_ranges.*spec.max;
        // Half a pair counts as none: with a minimum of 60 and no maximum, the SPL row opens
        // unticked at -40 and 140, and OK then clears the 60 as well.
        const bool stored = storedMin.has_value() && storedMax.has_value();

        RangeRow row{new QCheckBox(QStringLiteral("Fixed")),
                     numberBox({spec.low, spec.high, 1, spec.decimals,
                                stored ? *storedMin : spec.low, suffix},
                               kRangeBoxWidth, stem + QStringLiteral("Min")),
                     numberBox({spec.low, spec.high, 1, spec.decimals,
                                stored ? *storedMax : spec.high, suffix},
                               kRangeBoxWidth, stem + QStringLiteral("Max")),
                     spec.min, spec.max};
        row.fixed->setObjectName(stem + QStringLiteral("Fixed"));
        row.fixed->setChecked(stored);
        // Set directly because the connections come later, and a new check box that stays unticked
        // would emit no toggled() anyway.
        row.minBox->setEnabled(stored);
        row.maxBox->setEnabled(stored);
        // Keeps the boxes in step with the tick from here on, also when resetToDefaults() clears
        // it.
        connect(row.fixed, &QCheckBox::toggled, row.minBox, &QWidget::setEnabled);
        connect(row.fixed, &QCheckBox::toggled, row.maxBox, &QWidget::setEnabled);

        auto* rowWidget = new QWidget;
        auto* rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        rowLayout->addWidget(row.fixed);
        rowLayout->addStretch();
        rowLayout->addWidget(new QLabel(QStringLiteral("Min:")));
        rowLayout->addWidget(row.minBox);
        rowLayout->addWidget(new QLabel(QStringLiteral("Max:")));
        rowLayout->addWidget(row.maxBox);
        rangeForm->addRow(QString::fromUtf8(spec.label), rowWidget);
        // The list keeps a copy of the row, which is only pointers; the widgets themselves belong
        // to their Qt parents.
        m_rangeRows.append(row);
    }
    rangeForm->addRow(caption(QStringLiteral("Quicker: drag the numbers beside a plot. \"Lock "
                                             "scale\"\nabove the plot keeps or releases them."),
                              false));
    layout->addWidget(rangeGroup);

    // Starting values of a new measurement.
    auto* defaults = new QGroupBox(QStringLiteral("Measurement Defaults"), this);
    auto* defaultsForm = new QFormLayout(defaults);
    defaultsForm->setSpacing(8);
    m_seriesResistor = numberBox({kSeriesResistorRange.low, kSeriesResistorRange.high, 1, 1,
                                  storedSeriesResistor(), QStringLiteral(" Ω")},
                                 130, QStringLiteral("seriesResistorBox"));
    m_appliedVoltage = numberBox({kAppliedVoltageRange.low, kAppliedVoltageRange.high, 0.1, 3,
                                  storedAppliedVoltage(), QStringLiteral(" V")},
                                 130, QStringLiteral("appliedVoltageBox"));
    // A key that was never stored gives an empty text, and the placeholder shows instead.
    m_userName = new QLineEdit(settings.value(kUserNameKey).toString());
    m_userName->setObjectName(QStringLiteral("userNameEdit"));
    m_userName->setPlaceholderText(QStringLiteral("pre-fills \"Measured by\""));
    m_defaultNotes = new QLineEdit(settings.value(kDefaultNotesKey).toString());
    m_defaultNotes->setObjectName(QStringLiteral("defaultNotesEdit"));
    m_defaultNotes->setPlaceholderText(QStringLiteral("e.g. gear used, room conditions…"));
    defaultsForm->addRow(QStringLiteral("Series resistor Rₛ:"), m_seriesResistor);
    defaultsForm->addRow(QStringLiteral("Applied voltage V:"), m_appliedVoltage);
    defaultsForm->addRow(QStringLiteral("Your name:"), m_userName);
    defaultsForm->addRow(QStringLiteral("Default notes:"), m_defaultNotes);
    defaultsForm->addRow(QString(), caption(QStringLiteral("Used as the starting values for the "
                                                           "Guided Wizard and Quick "
                                                           "Measurement.")));
    layout->addWidget(defaults);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* reset =
        buttons->addButton(QStringLiteral("Reset to defaults"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("resetDefaultsButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &AdvancedSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AdvancedSettingsDialog::reject);
    // A button with the reset role triggers neither accepted() nor rejected(), so it needs its own
    // connection and leaves the dialog open.
    connect(reset, &QPushButton::clicked, this, &AdvancedSettingsDialog::resetToDefaults);

    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    outer->addWidget(buttons);
    ui::fitToScreenOnShow(this);
}

// Reads the boxes, so it includes edits not yet stored. The values go in by position and must
// follow the member order of AirConditions.
AirConditions AdvancedSettingsDialog::air() const {
    return {m_temperature->value(), m_humidity->value(), m_pressure->value()};
}

// Computed from the boxes on each call, also after Cancel, so the result is meant for use after OK
// only.
double AdvancedSettingsDialog::speedOfSound() const {
    return speedOfSoundFromAir(air());
}

// The rounding to two decimals is for display: 343.214 shows as "343.21 m/s", while speedOfSound()
// returns the full value.
void AdvancedSettingsDialog::updateSpeedReadout() {
    m_speedReadout->setText(QStringLiteral("%1 m/s").arg(speedOfSound(), 0, 'f', 2));
}

// Changes only the widgets: nothing is stored until OK, and Cancel drops the reset. The theme is
// left as it is.
void AdvancedSettingsDialog::resetToDefaults() {
    // A default-constructed AirConditions supplies the default values. Each setValue() that
    // changes a box also refreshes the speed read-out through its signal.
    const AirConditions d;
    m_temperature->setValue(d.temperatureC);
    m_humidity->setValue(d.humidityPct);
    m_pressure->setValue(d.pressureHPa);
    for (const RangeRow& row : m_rangeRows)
        row.fixed->setChecked(false); // the numbers stay, the boxes are disabled
    m_seriesResistor->setValue(kDefaultRs);
    m_appliedVoltage->setValue(kDefaultVmeas);
    m_userName->clear();
    m_defaultNotes->clear();
}

// Stores everything first and calls QDialog::accept() last, so m_ranges is up to date when the
// dialog closes and the caller reads plotRanges().
void AdvancedSettingsDialog::accept() {
    // Takes no mode from the form, because the radio buttons have already set it on the Theme
    // instance.
    Theme::instance().saveToSettings();
    air().save();

    // Only a fixed row whose maximum is above its minimum sets its pair; the current and
    // impedance pairs, which have no row here, pass through unchanged.
    for (const RangeRow& row : m_rangeRows) {
        // Clearing both first means a pair is stored whole or not at all. A ticked row with 60 and
        // 90 keeps them; 90 and 60, or 80 and 80, leave the pair empty.
        m_ranges.*row.min = std::nullopt;
        m_ranges.*row.max = std::nullopt;
        if (row.fixed->isChecked() && row.maxBox->value() > row.minBox->value()) {
            m_ranges.*row.min = row.minBox->value();
            m_ranges.*row.max = row.maxBox->value();
        }
    }
    m_ranges.save();

    QSettings settings;
    settings.setValue(kSeriesResistorKey, m_seriesResistor->value());
    settings.setValue(kAppliedVoltageKey, m_appliedVoltage->value());
    // The name and notes go under the same keys the constructor reads, so they come back at the
    // next opening.
    settings.setValue(kUserNameKey, m_userName->text());
    settings.setValue(kDefaultNotesKey, m_defaultNotes->text());
    QDialog::accept();
}

// Escape and the window's close button also end here in a QDialog, so they undo a theme switch
// just as Cancel does. m_ranges is untouched and still holds the starting copy.
void AdvancedSettingsDialog::reject() {
    if (Theme::instance().mode() != m_modeAtOpening) Theme::instance().setMode(m_modeAtOpening);
    QDialog::reject();
}
