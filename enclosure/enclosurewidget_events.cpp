/*
 * Handles three interactions that start from the page itself: viewing the active model's driver
 * record in a modal sheet, clicking and dragging rows of the model list, and double-clicking a
 * locked T/S field. The event filter changes a model's visibility directly, but leaves a drop to a
 * queued call so that the list has finished moving its rows. That call then rebuilds the models,
 * their file paths and the active index together, because all three go by position.
 */
#include "enclosurewidget.h"

#include "driverdb.h"
#include "driverdetailwidget.h"
#include "driverranges.h"
#include "theme.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

void EnclosureWidget::onViewDriverParams() {
    const BoxModel* model = active();
    if (!model || model->driverId < 0 || !m_db) return;
    // As stored: the sheet marks what the model uses held to the entry fields' ranges.
    const DriverRecord record = m_db->loadDriverAsStored(model->driverId);
    // The usability test runs on a copy held to the field ranges, while the dialog below gets the
    // stored record unchanged.
    if (!isUsableRecord(driverranges::heldToFields(record))) return;

    QDialog dialog(this);
    dialog.setWindowTitle(
        QStringLiteral("%1 %2 — Driver Parameters").arg(record.make, record.model));
    dialog.setMinimumWidth(520);
    auto* sheet = new DriverDetailWidget(&dialog);
    sheet->setPrompt(m_prompt);
    sheet->loadDriver(record);
    // Capturing the local dialog by reference works because exec() blocks until it closes. The
    // dialog is accepted first, so it is already hidden when the edit request goes out.
    connect(sheet, &DriverDetailWidget::editRequested, &dialog, [this, &dialog](int id) {
        dialog.accept();
        emit editDriverRequested(id);
    });
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    close->setStyleSheet(themed(
        QStringLiteral("QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;"
                       "border-radius:0px;padding:5px 18px;font-weight:600;}"
                       "QPushButton:hover{background:%accentHov%;border-color:%accentHov%;}")));
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(sheet, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 8, 0);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    dialog.exec();
}

bool EnclosureWidget::eventFilter(QObject* watched, QEvent* event) {
    // Mouse and drop events of an item view arrive at its viewport, so that is the object compared
    // here.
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
                    // The row's rectangle is cut to its leftmost 26 pixels: for a row starting at
                    // x = 0, presses at x 0 to 25 toggle visibility. Returning true keeps such a
                    // press from the list, so it neither selects the row nor starts a drag.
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
            // A double-click on a spin box lands on its inner line edit, so that child is what
            // gets compared.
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

// Each row's UserRole value is read as the model's index before the drop. With rows holding 2, 0,
// 1 and model 0 active, the new order is old 2, old 0, old 1 and the active index becomes 1.
// Everything is gathered in locals first, so a wrong count or index returns with the page
// unchanged.
void EnclosureWidget::reorderAfterDrop() {
    if (modelList->count() != models.size()) return;
    QList<BoxModel> reordered;
    QList<QString> files;
    int newActive = -1;
    bool moved = false;
    for (int row = 0; row < modelList->count(); ++row) {
        const int old = modelList->item(row)->data(Qt::UserRole).toInt();
        if (old < 0 || old >= models.size()) return;
        reordered.append(models[old]);
        // Must be read before the members are replaced, since modelFileOf looks up by the old
        // positions.
        files.append(modelFileOf(old));
        if (old == activeIndex) newActive = row;
        moved = moved || old != row;
    }
    if (moved) dropOpenNote(); // it names models by their place as opened
    models = reordered;
    m_modelFiles = files;
    activeIndex = newActive;
    updateModelList();
    updatePlot();
}
