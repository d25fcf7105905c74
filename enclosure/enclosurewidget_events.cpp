#include "enclosurewidget.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>

void EnclosureWidget::onViewDriverParams() {}

bool EnclosureWidget::eventFilter(QObject* watched, QEvent* event) {
    if (modelList && watched == modelList->viewport()) {
        if (event->type() == QEvent::Drop) {
            // The list moves its rows after the drop has passed the filter.
            QMetaObject::invokeMethod(this, &EnclosureWidget::reorderAfterDrop,
                                      Qt::QueuedConnection);
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                const QPoint pos = press->position().toPoint();
                if (QListWidgetItem* item = modelList->itemAt(pos)) {
                    const int row = modelList->row(item);
                    QRect marker = modelList->visualItemRect(item);
                    marker.setWidth(26);
                    if (marker.contains(pos) && row >= 0 && row < models.size()) {
                        models[row].visible = !models[row].visible;
                        updateModelList();
                        updatePlot();
                        return true;
                    }
                }
            }
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && tsLocked) {
        for (QDoubleSpinBox* spin : tsFields()) {
            if (watched != spin->findChild<QLineEdit*>()) continue;
            const QMessageBox::StandardButton answer = m_prompt->ask(
                this, QMessageBox::Warning, QStringLiteral("Edit T/S Parameters"),
                QStringLiteral("You are about to manually override the Thiele/Small "
                               "parameters.\nThis will not update the driver database "
                               "record.\n\nAllow editing?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
            if (answer == QMessageBox::Ok) unlockTsFields();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EnclosureWidget::reorderAfterDrop() {
    if (modelList->count() != models.size()) return;
    QList<BoxModel> reordered;
    int newActive = -1;
    for (int row = 0; row < modelList->count(); ++row) {
        const int old = modelList->item(row)->data(Qt::UserRole).toInt();
        if (old < 0 || old >= models.size()) return;
        reordered.append(models[old]);
        if (old == activeIndex) newActive = row;
    }
    models = reordered;
    activeIndex = newActive;
    updateModelList();
    updatePlot();
}
