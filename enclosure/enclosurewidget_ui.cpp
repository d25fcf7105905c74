#include "enclosurewidget.h"

#include "formkit.h"

#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

void EnclosureWidget::buildUi() {
    paramTabs = new QTabWidget;
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    paramTabs->addTab(ui::scrollable(buildDriverTab()), QStringLiteral("DRIVER"));
    paramTabs->addTab(ui::scrollable(buildEnclosureTab()), QStringLiteral("ENCLOSURE"));
    paramTabs->addTab(ui::scrollable(buildPortTab()), QStringLiteral("PORT"));
    paramTabs->setTabToolTip(
        0, QStringLiteral("The driver, how many, how they are wired and mounted"));
    paramTabs->setTabToolTip(
        1, QStringLiteral("Type and size of the box, its tuning, and suggested sizes"));
    paramTabs->setTabToolTip(2,
                             QStringLiteral("Size and shape of the port, and how long to make it"));
    paramTabs->setMinimumSize(380, 160);

    QWidget* results = buildResultsPanel();
    QWidget* plots = buildPlotPanel();

    QSplitter* lower = ui::mkSplit(Qt::Horizontal, paramTabs, results, {656, 784}, 1);
    QSplitter* right = ui::mkSplit(Qt::Vertical, plots, lower, {560, 370}, 0);
    QSplitter* page = ui::mkSplit(Qt::Horizontal, buildModelPanel(), right, {240, 1200}, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    lockTsFields();
    showFieldsFor(BoxModel());
    onPlotTabChanged(0);
    clearFields();
    updateModelList();
}

void EnclosureWidget::setStatus(const QString& text, const char* role) {
    const QString wanted = QString::fromLatin1(role);
    if (statusLabel->property("role").toString() != wanted) {
        statusLabel->setProperty("role", wanted);
        statusLabel->style()->unpolish(statusLabel);
        statusLabel->style()->polish(statusLabel);
    }
    statusLabel->setText(text);
    statusLabel->setVisible(!text.isEmpty());
}
