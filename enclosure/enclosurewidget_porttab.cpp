#include "enclosurewidget.h"

#include "enclosuretab.h"
#include "formkit.h"
#include "porttab.h"

QWidget* EnclosureWidget::buildPortTab() {
    portTab = new PortTab;
    connect(portTab, &PortTab::edited, this, &EnclosureWidget::onParamChanged);
    // The PORT tab's tuning is the chamber's tuning on the ENCLOSURE tab; it never writes the
    // model itself.
    connect(portTab, &PortTab::tuningEdited, this, [this](int col, double value) {
        const BoxModel* m = active();
        if (!m) return;
        const bool front = col == 1 || m->encType == 3;
        ui::put(front ? enclosureTab->tuningFrontField() : enclosureTab->tuningField(), value);
        onParamChanged();
    });
    return portTab;
}

void EnclosureWidget::updatePortReadouts() {
    if (portTab) portTab->updateReadouts(active());
}
