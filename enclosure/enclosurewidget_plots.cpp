#include "enclosurewidget.h"

#include "modelplots.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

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

    plotTabs = new QTabBar;
    plotTabs->setObjectName(QStringLiteral("encPlotTabs"));
    plotTabs->setExpanding(false);
    plotTabs->setDrawBase(false);
    plotStack = new QStackedWidget;
    const struct {
        const char* title;
        const char* tip;
    } tabs[] = {
        {"SPL", "Level against frequency at the applied power"},
        {"EXCURSION", "How far the cone travels at the applied power, against Xmax"},
        {"PORT SPEED", "Air speed in the port at the applied power, against its noise limit"},
        {"AMP LOAD", "Voltage, current and impedance the amplifier sees"},
        {"GROUP DELAY", "How late each frequency arrives"},
        {"MAX SPL", "The loudest the system can play before Xmax, port noise or heat"}};
    for (int i = 0; i < 6; ++i) {
        plotTabs->addTab(QString::fromUtf8(tabs[i].title));
        plotTabs->setTabToolTip(i, QString::fromUtf8(tabs[i].tip));
        plotStack->addWidget(plot(i));
    }
    plotTabs->setTabEnabled(2, false);
    connect(plotTabs, &QTabBar::currentChanged, this, &EnclosureWidget::onPlotTabChanged);

    layout->addWidget(plotTabs);
    layout->addWidget(plotStack, 1);
    return panel;
}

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
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings& ranges) {
    m_plotRanges = ranges;
}

void EnclosureWidget::updateEnclosureDiagram() {}
