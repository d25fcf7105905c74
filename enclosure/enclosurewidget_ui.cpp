#include "enclosurewidget.h"

#include "formkit.h"

#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

void EnclosureWidget::buildUi() {
    // The splitters are placed before they are filled and each panel is moved once, into its
    // place: a finished tree moved under a new parent has every widget in it styled again.
    // The panels are made and placed in the order that gives the keyboard's tab order.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSplitter* page = ui::mkSplit(Qt::Horizontal);
    layout->addWidget(page);

    // The tab contents are made first; they go into their scroll areas once the tabs are in
    // place.
    QWidget* const tabContents[] = {buildDriverTab(), buildEnclosureTab(), buildPortTab()};
    QWidget* results = buildResultsPanel();
    QWidget* plots = buildPlotPanel();

    page->addWidget(buildModelPanel());
    QSplitter* right = ui::mkSplit(Qt::Vertical);
    page->addWidget(right);
    right->addWidget(plots);
    QSplitter* lower = ui::mkSplit(Qt::Horizontal);
    right->addWidget(lower);

    paramTabs = new QTabWidget;
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    lower->addWidget(paramTabs);
    const struct {
        const char* title;
        const char* tip;
    } tabs[] = {{"DRIVER", "The driver, how many, how they are wired and mounted"},
                {"ENCLOSURE", "Type and size of the box, its tuning, and suggested sizes"},
                {"PORT", "Size and shape of the port, and how long to make it"}};
    for (int i = 0; i < 3; ++i) {
        QScrollArea* area = ui::scrollable();
        paramTabs->addTab(area, QString::fromLatin1(tabs[i].title));
        paramTabs->setTabToolTip(i, QString::fromLatin1(tabs[i].tip));
        ui::setScrolled(area, tabContents[i]);
    }
    paramTabs->setMinimumSize(380, 160);
    lower->addWidget(results);
    ui::setUpSplit(lower, {656, 784}, 1);
    ui::setUpSplit(right, {560, 370}, 0);
    ui::setUpSplit(page, {240, 1200}, 1);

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
