/*
 * Keeps the cabin combo, the stored name of the active cabin and the response plot in step. A
 * choice is stored by name, then the rebuild reads it back and hands the matching environment to
 * the plot.
 */
#include "enclosurewidget.h"

#include "cabinenvs.h"
#include "modelplots.h"

#include <QComboBox>
#include <QSignalBlocker>

void EnclosureWidget::rebuildCabinCombo() {
    if (!cabinCombo) return;
    const QList<NamedCabinEnv> envs = loadCabinEnvs();
    const QString activeName = activeCabinName();
    int current = 0;
    {
        // Clearing and refilling would otherwise emit index changes, as if the user had chosen.
        const QSignalBlocker block(cabinCombo);
        cabinCombo->clear();
        cabinCombo->addItem(QStringLiteral("Off"));
        for (int i = 0; i < envs.size(); ++i) {
            cabinCombo->addItem(envs[i].name);
            if (envs[i].name == activeName) current = i + 1;
        }
        cabinCombo->addItem(QStringLiteral("Manage…"));
        cabinCombo->setCurrentIndex(current);
    }
    if (responsePlot) {
        if (current > 0)
            responsePlot->setCabinEnv(envs[current - 1].env());
        else
            responsePlot->setCabinEnv(std::nullopt);
    }
}

void EnclosureWidget::onCabinComboChanged(int index) {
    if (!cabinCombo) return;
    if (index == cabinCombo->count() - 1)
        showCabinManager();
    else
        setActiveCabinName(index > 0 ? cabinCombo->itemText(index) : QString());
    // Also takes the combo off "Manage…" once the dialog closes.
    rebuildCabinCombo();
}

void EnclosureWidget::showCabinManager() {
    CabinManagerDialog dialog(*m_prompt, this);
    dialog.exec();
}
