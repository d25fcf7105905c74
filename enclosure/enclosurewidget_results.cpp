#include "enclosurewidget.h"

#include "diagramview.h"
#include "formkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget* EnclosureWidget::buildResultsPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("encParamPanel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(12, 10, 0, 0);
    layout->setSpacing(12);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 6, 12);
    columnLayout->setSpacing(6);
    columnLayout->addWidget(ui::text(QStringLiteral("Results").toUpper(), "section"));
    warnLabel = ui::text(QString(), "warn");
    warnLabel->setObjectName(QStringLiteral("encWarnings"));
    warnLabel->setTextFormat(Qt::PlainText);
    warnLabel->setWordWrap(true);
    warnLabel->hide();
    columnLayout->addSpacing(6);
    columnLayout->addWidget(warnLabel);
    columnLayout->addStretch();
    layout->addWidget(column, 0);

    diagramView = new DiagramView;
    diagramView->setObjectName(QStringLiteral("encChambersDiagram"));
    diagramView->setMinimumSize(240, 190);
    diagramView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(diagramView, 1);
    return panel;
}

void EnclosureWidget::updateResults() {}
