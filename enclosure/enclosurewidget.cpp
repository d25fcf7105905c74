/*
 * Builds the page first, because the driver list and the cabin combo are filled into widgets that
 * buildUi creates, then sets the file shortcuts.
 */
#include "enclosurewidget.h"

#include <QKeySequence>
#include <QShortcut>

EnclosureWidget::EnclosureWidget(DriverDatabase* db, QWidget* parent) : QWidget(parent), m_db(db) {
    buildUi();
    refreshDriverList();
    rebuildCabinCombo();
    // The file keys work wherever the focus is inside the page.
    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, &EnclosureWidget::onSaveProject);
    auto* open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QShortcut::activated, this, &EnclosureWidget::onLoadProject);
}

EnclosureWidget::~EnclosureWidget() = default;

// The pointer aims into the models list, so a list change can leave it dangling; fetch it again
// afterwards.
BoxModel* EnclosureWidget::active() {
    return activeIndex >= 0 && activeIndex < models.size() ? &models[activeIndex] : nullptr;
}

const BoxModel* EnclosureWidget::active() const {
    return activeIndex >= 0 && activeIndex < models.size() ? &models[activeIndex] : nullptr;
}
