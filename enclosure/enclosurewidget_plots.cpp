/*
 * Builds the plot panel, with its tabs, scale locks, power and cabin gain rows, and keeps the axis
 * ranges of the six plots in step with the stored settings. A tab number is the common key: plot()
 * turns it into a plot, and the tab bar, the page stack and kRangeAxes use the same numbering.
 * Scale edits from a plot or a lock box meet in onScaleEdited, which shares the frequency range,
 * refreshes the boxes and saves; setPlotRanges goes the other way, from settings to plots. The box
 * drawing gets its content here too, from the active model.
 */
#include "enclosurewidget.h"

#include "diagramview.h"
#include "enclosurediagram.h"
#include "formkit.h"
#include "modelplots.h"
#include "theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The plot tab and axis of each stored range pair, in PlotRangeSettings::entries() order; the
// last pair is the frequency axis all six plots share.
struct RangeAxis {
    int tab;
    AxisId axis;
};
// Indexed by pair number, so the order has to follow entries(): swapping two rows would store one
// axis's range under another's name. Pair 8 has no row here and must be handled before the lookup.
constexpr RangeAxis kRangeAxes[8] = {
    {0, AxisId::Left},       // SPL
    {4, AxisId::Left},       // group delay
    {3, AxisId::Left},       // voltage
    {3, AxisId::InnerRight}, // current
    {3, AxisId::OuterRight}, // impedance
    {1, AxisId::Left},       // excursion
    {2, AxisId::Left},       // port speed
    {5, AxisId::Left},       // maximum SPL
};
constexpr int kFrequencyPair = 8;

// Tabs whose plot follows the applied power: SPL, excursion, port speed, amplifier load.
constexpr int kPowerTabs = 4;

} // namespace

// The plots are made first because the tab loop asks plot() for them. buildResultsPanel has to run
// before this method: it makes drawingBesidePlots, which is placed next to the plots here.
QWidget* EnclosureWidget::buildPlotPanel() {
    responsePlot = new ResponsePlot;
    groupDelayPlot = new GroupDelayPlot;
    voltagePlot = new VoltagePlot;
    excursionPlot = new ExcursionPlot;
    portVelocityPlot = new PortVelocityPlot;
    portVelocityPlot->setObjectName(QStringLiteral("encPortSpeedPlot"));
    maxSplPlot = new MaxSplPlot;

    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Tabs and the scale locks.
    plotTabs = new QTabBar;
    plotTabs->setObjectName(QStringLiteral("encPlotTabs"));
    plotTabs->setExpanding(false);
    plotTabs->setDrawBase(false);
    lockLevelBox = new QCheckBox(QStringLiteral("dB"));
    lockLevelBox->setObjectName(QStringLiteral("encLockLevel"));
    lockLevelBox->setToolTip(QStringLiteral(
        "Ticked: this plot's scale stays where it is. Clear it to follow the curves.\n"
        "You can also drag the numbers beside the plot, or turn the wheel over them;\n"
        "that ticks this box. Double-click the numbers to go back to automatic."));
    lockFreqBox = new QCheckBox(QStringLiteral("Hz"));
    lockFreqBox->setObjectName(QStringLiteral("encLockFreq"));
    lockFreqBox->setToolTip(
        QStringLiteral("Ticked: the frequency range stays as set, on every plot.\n"
                       "Drag the frequencies under the plot to change it; double-click them\n"
                       "to go back to 10 Hz to 1 kHz."));
    auto* topBar = new QHBoxLayout;
    topBar->setContentsMargins(0, 0, 16, 0);
    topBar->setSpacing(10);
    topBar->addWidget(plotTabs);
    topBar->addStretch();
    topBar->addWidget(ui::text(QStringLiteral("Lock scale"), "field"));
    topBar->addWidget(lockLevelBox);
    topBar->addWidget(lockFreqBox);
    layout->addLayout(topBar);

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setStyleSheet(themed(
        QStringLiteral("color:%border%; background:%border%; max-height:1px; border:none;")));
    layout->addWidget(separator);

    // Power, the hint for the plots that ignore it, and the cabin gain.
    auto* powerBar = new QWidget;
    powerBar->setFixedHeight(40);
    auto* powerLayout = new QHBoxLayout(powerBar);
    powerLayout->setContentsMargins(12, 0, 16, 0);
    powerRow = new QWidget;
    auto* powerRowLayout = new QHBoxLayout(powerRow);
    powerRowLayout->setContentsMargins(0, 0, 0, 0);
    powerRowLayout->setSpacing(10);
    powerRowLayout->addWidget(ui::text(QStringLiteral("Applied power"), "field"));
    powerSpin = ui::mkSpin<NoScrollSpinBox>(0.1, 10000, 1, 1, QStringLiteral("W"), 100);
    powerSpin->setObjectName(QStringLiteral("encPower"));
    powerSpin->setFixedWidth(106);
    powerRowLayout->addWidget(powerSpin);
    perDriverRadio = new QRadioButton(QStringLiteral("per driver"));
    perDriverRadio->setToolTip(QStringLiteral("Every driver gets this power"));
    perDriverRadio->setChecked(true);
    // Needs no member or connection: radio buttons with the same parent exclude each other, so
    // choosing this one unchecks perDriverRadio, whose toggled signal then passes false to
    // applyPerDriverMode.
    auto* inTotalRadio = new QRadioButton(QStringLiteral("in total"));
    inTotalRadio->setToolTip(QStringLiteral("The drivers share this power"));
    powerRowLayout->addWidget(perDriverRadio);
    powerRowLayout->addWidget(inTotalRadio);
    powerLayout->addWidget(powerRow);
    powerHint = ui::text(QString(), "hint");
    powerLayout->addWidget(powerHint);
    powerLayout->addStretch();
    cabinRow = new QWidget;
    auto* cabinLayout = new QHBoxLayout(cabinRow);
    cabinLayout->setContentsMargins(0, 0, 0, 0);
    cabinLayout->setSpacing(10);
    cabinLayout->addWidget(ui::text(QStringLiteral("Cabin gain"), "field"));
    cabinCombo = ui::mkCombo({QStringLiteral("Off")});
    cabinCombo->setFixedWidth(160);
    cabinCombo->setToolTip(
        QStringLiteral("Add a vehicle's low-frequency gain to the SPL curves. Choose Manage…\n"
                       "to make one from a nearfield and a listening-position REW sweep.\n"
                       "Valid below 80 Hz."));
    cabinLayout->addWidget(cabinCombo);
    powerLayout->addWidget(cabinRow);
    layout->addWidget(powerBar);

    plotStack = new QStackedWidget;
    // The order fixes the tab numbers. It has to agree with plot() and kRangeAxes, and the tabs
    // that follow the power have to come first, since kPowerTabs is tested as a limit.
    const struct {
        const char* title;
        const char* tip;
    } tabs[] = {
        {"SPL", "Level against frequency at the applied power"},
        {"EXCURSION", "How far the cone travels (peak) at the applied power, against Xmax"},
        {"PORT SPEED", "Peak air speed in the port at the applied power, against its noise limit"},
        {"AMP LOAD", "Amplifier voltage at the applied power (flat), its current, the impedance"},
        {"GROUP DELAY", "How late each frequency arrives"},
        {"MAX SPL", "The loudest the system can play before Xmax, port noise or heat"}};
    for (int i = 0; i < 6; ++i) {
        plotTabs->addTab(QString::fromUtf8(tabs[i].title));
        plotTabs->setTabToolTip(i, QString::fromUtf8(tabs[i].tip));
        PlotBase* p = plot(i);
        plotStack->addWidget(p);
        // p is captured because the signal carries only the flag. That flag becomes persist, so a
        // plot can report the steps of an edit without each one being saved.
        connect(p, &PlotBase::scaleEdited, this, [this, p](bool done) { onScaleEdited(p, done); });
    }
    plotTabs->setTabEnabled(2, false);
    // The plots, and the box drawing when the results panel below has no room for it.
    auto* plotRow = new QHBoxLayout;
    plotRow->setContentsMargins(0, 0, 0, 0);
    plotRow->setSpacing(0);
    plotRow->addWidget(plotStack, 1);
    plotRow->addWidget(drawingBesidePlots);
    layout->addLayout(plotRow, 1);

    // Connected after the tabs are added: QTabBar makes the first tab current and signals it,
    // which would otherwise run onPlotTabChanged in the middle of construction.
    connect(plotTabs, &QTabBar::currentChanged, this, &EnclosureWidget::onPlotTabChanged);
    connect(powerSpin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::applyPower);
    connect(perDriverRadio, &QRadioButton::toggled, this, &EnclosureWidget::applyPerDriverMode);
    connect(cabinCombo, &QComboBox::currentIndexChanged, this,
            &EnclosureWidget::onCabinComboChanged);
    // clicked fires on the user's click and not on setChecked, so updateScaleLocks can set the
    // tick without editing the plot.
    connect(lockLevelBox, &QCheckBox::clicked, this, [this](bool on) {
        if (PlotBase* p = plot(plotTabs->currentIndex())) {
            p->setLevelsLocked(on);
            onScaleEdited(p, true);
        }
    });
    // Locks only the shown plot; onScaleEdited then reads its range and hands it to the other
    // five.
    connect(lockFreqBox, &QCheckBox::clicked, this, [this](bool on) {
        if (PlotBase* p = plot(plotTabs->currentIndex())) {
            p->setFreqLocked(on);
            onScaleEdited(p, true);
        }
    });
    // The start values were set before the connections, so no signal has carried them; without
    // these two calls the plots would not be told the power and the mode shown above them.
    applyPower(powerSpin->value());
    applyPerDriverMode(true);
    return panel;
}

// Gives nullptr outside 0 to 5, which covers the -1 of a tab bar with no current tab. Callers that
// pass a tab from the bar check for it; the loops over fixed ranges do not.
PlotBase* EnclosureWidget::plot(int tab) const {
    switch (tab) {
    case 0:
        return responsePlot;
    case 1:
        return excursionPlot;
    case 2:
        return portVelocityPlot;
    case 3:
        return voltagePlot;
    case 4:
        return groupDelayPlot;
    case 5:
        return maxSplPlot;
    default:
        return nullptr;
    }
}

void EnclosureWidget::onPlotTabChanged(int index) {
    if (index < 0) return;
    plotStack->setCurrentIndex(index);
    powerRow->setVisible(index < kPowerTabs);
    powerHint->setVisible(index >= kPowerTabs);
    powerHint->setText(index == 5 ? QStringLiteral("The highest level the system can reach at each "
                                                   "frequency. Applied power plays no part.")
                                  : QStringLiteral("Applied power plays no part in this plot."));
    cabinRow->setVisible(index == 0);
    // The lock boxes are shared by the six plots, so each change of tab has to load the state of
    // the plot now shown.
    updateScaleLocks();
}

void EnclosureWidget::applyPower(double watts) {
    for (int tab = 0; tab < kPowerTabs; ++tab)
        plot(tab)->setPower(watts);
}

void EnclosureWidget::applyPerDriverMode(bool perDriver) {
    for (int tab = 0; tab < kPowerTabs; ++tab)
        plot(tab)->setPerDriverMode(perDriver);
}

void EnclosureWidget::updateScaleLocks() {
    const PlotBase* shown = plot(plotTabs ? plotTabs->currentIndex() : -1);
    if (!shown || !lockLevelBox || !lockFreqBox) return;
    // Showing a plot's locks is no click on them.
    const QSignalBlocker levelBlocker(lockLevelBox);
    const QSignalBlocker freqBlocker(lockFreqBox);
    lockLevelBox->setText(shown->levelUnit());
    lockLevelBox->setChecked(shown->levelsLocked());
    // Frequency has no separate flag: a stored range is the lock. The level side asks
    // levelsLocked() instead.
    lockFreqBox->setChecked(shown->axisRange(AxisId::Frequency).has_value());
}

// persist is false for an edit still under way: plots and boxes follow at once, but nothing is
// written to the settings.
void EnclosureWidget::onScaleEdited(PlotBase* edited, bool persist) {
    // One frequency range for all plots.
    const std::optional<axisscale::Range> freq = edited->axisRange(AxisId::Frequency);
    for (int tab = 0; tab < 6; ++tab)
        if (PlotBase* p = plot(tab); p != edited) p->setAxisRange(AxisId::Frequency, freq);
    updateScaleLocks();
    if (!persist) return;

    // Starts empty and collects the ranges of all plots, not just the edited one. An axis without
    // a range is skipped and stays unset, which is how going back to automatic erases an older
    // stored pair.
    PlotRangeSettings ranges;
    const auto entries = PlotRangeSettings::entries();
    for (int pair = 0; pair < int(entries.size()); ++pair) {
        const std::optional<axisscale::Range> r =
            pair == kFrequencyPair ? freq
                                   : plot(kRangeAxes[pair].tab)->axisRange(kRangeAxes[pair].axis);
        if (!r) continue;
        ranges.*entries[pair].min = r->lo;
        ranges.*entries[pair].max = r->hi;
    }
    m_plotRanges = ranges;
    m_plotRanges.save();
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings& ranges) {
    m_plotRanges = ranges;
    const auto entries = PlotRangeSettings::entries();
    for (int pair = 0; pair < int(entries.size()); ++pair) {
        const std::optional<double>& lo = ranges.*entries[pair].min;
        const std::optional<double>& hi = ranges.*entries[pair].max;
        // Both ends, finite, the top above the bottom, or the axis follows the curves (a corrupt
        // stored value must not leave an earlier lock in place).
        std::optional<axisscale::Range> r;
        // 60 and 110 give a locked axis; 110 and 60, 60 and 60, a lone 60 or a NaN leave r empty,
        // and the axis goes back to automatic.
        if (lo && hi && std::isfinite(*lo) && std::isfinite(*hi) && *hi > *lo)
            r = axisscale::Range{*lo, *hi};
        if (pair == kFrequencyPair) {
            for (int tab = 0; tab < 6; ++tab)
                plot(tab)->setAxisRange(AxisId::Frequency, r);
        } else {
            plot(kRangeAxes[pair].tab)->setAxisRange(kRangeAxes[pair].axis, r);
        }
    }
    updateScaleLocks();
}

void EnclosureWidget::updateEnclosureDiagram() {
    if (!diagramView) return;
    const BoxModel* m = active();
    if (!m) {
        // Replaces the function that would still draw the previous model's copy.
        diagramView->setDraw({});
        return;
    }
    EnclosureDrawOptions options;
    options.accent = m->color;
    options.mode = 2;
    options.scale = 0;
    // The drawing keeps its own copy: it changes only when the page hands over the next one.
    diagramView->setDraw(
        [model = *m, options](DiagramPainter& painter) { drawEnclosure(painter, model, options); });
}
