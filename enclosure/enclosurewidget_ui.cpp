#include "enclosurewidget.h"

#include "formkit.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each splitter's sizes: where the user last dragged its handle (two sizes in pixels; anything
// else in the store is ignored, and the splitter still holds each side to its minimum), or the
// page's first sizes. Given when the page is first shown; every drag is stored.
class SplitSizes : public QObject {
public:
    struct Split {
        QSplitter* splitter;
        QList<int> sizes;
    };
    SplitSizes(const QList<Split>& splits, QObject* parent) : QObject(parent), m_splits(splits) {
        for (const Split& s : m_splits) {
            QSplitter* split = s.splitter;
            connect(split, &QSplitter::splitterMoved, this, [split] {
                const QList<int> sizes = split->sizes();
                QSettings().setValue(key(split), QVariantList{sizes.value(0), sizes.value(1)});
            });
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &SplitSizes::apply, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static QString key(const QSplitter* split) {
        return QStringLiteral("ui/%1").arg(split->objectName());
    }

    void apply() {
        for (const Split& s : m_splits) {
            QList<int> sizes = s.sizes;
            const QVariantList stored = QSettings().value(key(s.splitter)).toList();
            if (stored.size() == 2) {
                bool ok0 = false, ok1 = false;
                const int first = stored[0].toInt(&ok0), second = stored[1].toInt(&ok1);
                if (ok0 && ok1 && first > 0 && second > 0 && first < 100000 && second < 100000)
                    sizes = {first, second};
            }
            s.splitter->setSizes(sizes);
        }
    }

    QList<Split> m_splits;
};

} // namespace

void EnclosureWidget::buildUi() {
    // The splitters are placed before they are filled and each panel is moved once, into its
    // place: a finished tree moved under a new parent has every widget in it styled again.
    // The panels are made and placed in the order that gives the keyboard's tab order.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSplitter* page = ui::mkSplit(Qt::Horizontal);
    page->setObjectName(QStringLiteral("encPageSplit"));
    layout->addWidget(page);

    // The tab contents are made first; they go into their scroll areas once the tabs are in
    // place.
    QWidget* const tabContents[] = {buildDriverTab(), buildEnclosureTab(), buildPortTab()};
    QWidget* results = buildResultsPanel();
    QWidget* plots = buildPlotPanel();

    page->addWidget(buildModelPanel());
    QSplitter* right = ui::mkSplit(Qt::Vertical);
    right->setObjectName(QStringLiteral("encRightSplit"));
    page->addWidget(right);
    right->addWidget(plots);
    QSplitter* lower = ui::mkSplit(Qt::Horizontal);
    lower->setObjectName(QStringLiteral("encLowerSplit"));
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
        // Each tab asks for its form's whole width: the results and the drawing give way.
        auto* area = new ui::FormScrollArea;
        paramTabs->addTab(area, QString::fromLatin1(tabs[i].title));
        paramTabs->setTabToolTip(i, QString::fromLatin1(tabs[i].tip));
        ui::setScrolled(area, tabContents[i]);
    }
    // No fixed minimum width: that of the widest form wins.
    paramTabs->setMinimumHeight(160);
    lower->addWidget(results);
    ui::setUpSplit(lower, {656, 784}, 1);
    ui::setUpSplit(right, {560, 370}, 0);
    ui::setUpSplit(page, {240, 1200}, 1);
    // The sizes are given again once the page is first shown, laid out with its fields: a
    // hidden form's first measure is of every field at once.
    installEventFilter(
        new SplitSizes({{page, {240, 1200}}, {right, {560, 370}}, {lower, {656, 784}}}, this));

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
