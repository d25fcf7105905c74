/*
 * Builds the left panel with the list of models, its buttons and the status line, and fills and
 * paints that list. Each row is a snapshot: updateModelList copies name, summary, colour and
 * visibility from models into item roles, and ModelDelegate sees a model only through those roles.
 * A change to a model therefore shows only after updateModelList runs again, as
 * onModelColorRequested does after a new colour. buildModelPanel has to run first, since the other
 * methods use the list and the hint it creates.
 */
#include "enclosurewidget.h"

#include "formkit.h"
#include "modelnames.h"
#include "theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Position of the model in models when the row was filled. It travels with the item in a drag:
// with three rows, moving the last to the top leaves the items reading 2, 0, 1.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kSummaryRole = Qt::UserRole + 1;
constexpr int kColorRole = Qt::UserRole + 2;
constexpr int kVisibleRole = Qt::UserRole + 3;

// Paints a row: the colour dot (a ring when hidden), the name and the summary under it.
class ModelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const Theme& theme = Theme::instance();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->fillRect(r, theme.inputBg());
            painter->fillRect(QRect(r.left(), r.top(), 3, r.height()), theme.accent());
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(r, theme.inputBg());
        }

        const bool visible = index.data(kVisibleRole).toBool();
        const QRectF marker(r.left() + 10, r.top() + 9, 11, 11);
        if (visible) {
            painter->setPen(Qt::NoPen);
            // A colour too pale for the list (a dark-mode colour in the light mode) is shown in
            // the same hue, just dark enough for 3 : 1, as the plots draw it.
            const QColor own = index.data(kColorRole).value<QColor>();
            // A selected or hovered row is filled with inputBg and the others are left unfilled,
            // so the colour is adjusted for sunkenBg first and the result then for inputBg. One
            // dot colour thus serves both states and does not jump on hover.
            painter->setBrush(Theme::readableOn(Theme::readableOn(own, theme.sunkenBg(), 3.0),
                                                theme.inputBg(), 3.0));
        } else {
            painter->setPen(QPen(theme.textMuted(), 1.4));
            painter->setBrush(Qt::NoBrush);
        }
        painter->drawEllipse(marker);

        // With the 44 pixel row of sizeHint this leaves 34 pixels of height, shared by the name at
        // the top and the summary at the bottom. A much lower row would make the two lines
        // overlap.
        const QRect textRect = r.adjusted(28, 5, -6, -5);
        QFont nameFont = QApplication::font();
        nameFont.setPointSizeF(9.5);
        nameFont.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        painter->setFont(nameFont);
        painter->setPen(visible ? theme.textPrimary() : theme.textMuted());
        // Cut in the middle: the box size and type at the end tell two models of one driver
        // apart.
        const QString name = QFontMetrics(nameFont).elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, name);

        QFont summaryFont = QApplication::font();
        summaryFont.setPointSizeF(8.5);
        summaryFont.setWeight(QFont::Normal);
        painter->setFont(summaryFont);
        painter->setPen(theme.textMuted());
        const QString summary =
            QFontMetrics(summaryFont)
                .elidedText(index.data(kSummaryRole).toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, summary);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {120, 44};
    }
};

} // namespace

// Returns the panel without a parent, so the caller has to place it. paramTabs is not made here,
// yet updateModelList uses it unchecked and must wait until it exists.
QWidget* EnclosureWidget::buildModelPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("encLeftPanel"));
    panel->setMinimumWidth(190);
    panel->setMaximumWidth(420);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 12, 10, 10);
    layout->setSpacing(6);

    layout->addWidget(ui::text(QStringLiteral("Models").toUpper(), "section"));

    modelList = new QListWidget;
    modelList->setObjectName(QStringLiteral("encModelList"));
    // setItemDelegate does not take ownership; the list as parent is what deletes the delegate.
    modelList->setItemDelegate(new ModelDelegate(modelList));
    modelList->setMouseTracking(true);
    modelList->setDragDropMode(QAbstractItemView::InternalMove);
    modelList->setDefaultDropAction(Qt::MoveAction);
    modelList->setSelectionMode(QAbstractItemView::SingleSelection);
    modelList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(modelList, 1);

    listHint = ui::text(QStringLiteral("Add a model to start. Each one is a driver in a box; they "
                                       "are drawn together so you can compare them."),
                        "hint");
    listHint->setWordWrap(true);
    layout->addWidget(listHint);

    struct ButtonSpec {
        const char* label;
        const char* tip;
        void (EnclosureWidget::*slot)();
    };
    // Fills the grid two to a row: the fourth button, i = 3, lands in row 1, column 1. The slots
    // take no arguments, so the checked flag of clicked is dropped.
    const auto addButtons = [this](QGridLayout* grid, const QList<ButtonSpec>& specs,
                                   bool compact) {
        for (int i = 0; i < specs.size(); ++i) {
            QPushButton* b =
                ui::mkQuiet(QString::fromUtf8(specs[i].label), QString::fromUtf8(specs[i].tip));
            if (compact) b->setStyleSheet(QStringLiteral("padding:3px 4px;"));
            connect(b, &QPushButton::clicked, this, specs[i].slot);
            grid->addWidget(b, i / 2, i % 2);
        }
    };
    auto* listButtons = new QGridLayout;
    listButtons->setSpacing(5);
    addButtons(
        listButtons,
        {{"Add", "Add a new sealed box to the list", &EnclosureWidget::onAddModel},
         {"Duplicate", "Copy the selected model, to try a variation",
          &EnclosureWidget::onDuplicateModel},
         {"Rename…", "", &EnclosureWidget::onRenameModel},
         {"Remove", "Take the selected model off the list", &EnclosureWidget::onRemoveModel}},
        false);
    layout->addLayout(listButtons);

    layout->addSpacing(8);
    layout->addWidget(ui::text(QStringLiteral("Files").toUpper(), "section"));
    auto* fileButtons = new QGridLayout;
    fileButtons->setSpacing(5);
    addButtons(
        fileButtons,
        {{"Open project…", "Open every model of a project (.kvproj, Ctrl+O)",
          &EnclosureWidget::onLoadProject},
         {"Save project…", "Save every model in the list (.kvproj, Ctrl+S)",
          &EnclosureWidget::onSaveProject},
         {"Open model…", "Add one saved model to the list (.kvbox)", &EnclosureWidget::onLoadModel},
         {"Save model…", "Save the selected model on its own (.kvbox)",
          &EnclosureWidget::onSaveModel}},
        true);
    layout->addLayout(fileButtons);

    exportButton = ui::mkQuiet(QStringLiteral("Export PDF report…"),
                               QStringLiteral("A report comparing every model in the list"));
    connect(exportButton, &QPushButton::clicked, this, &EnclosureWidget::onExportPdf);
    layout->addWidget(exportButton);

    statusLabel = ui::text(QString(), "ok");
    statusLabel->setObjectName(QStringLiteral("encStatus"));
    // Messages appear literally. The default format would render text that looks like markup, such
    // as a file name with tags in it.
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setWordWrap(true);
    statusLabel->hide();
    layout->addWidget(statusLabel);

    connect(modelList, &QListWidget::currentRowChanged, this, &EnclosureWidget::onModelSelected);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss clicks on the rows.
    modelList->viewport()->installEventFilter(this);
    modelList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(modelList, &QListWidget::customContextMenuRequested, this,
            &EnclosureWidget::onModelColorRequested);
    return panel;
}

void EnclosureWidget::onModelColorRequested(const QPoint& pos) {
    // The position comes in viewport coordinates, which is what itemAt expects; a click below the
    // last row finds no item.
    QListWidgetItem* item = modelList->itemAt(pos);
    if (!item) return;
    const int row = modelList->row(item);
    // The row number serves as index into models, so list and models have to be in the same order
    // here.
    if (row < 0 || row >= models.size()) return;
    const QColor chosen =
        m_prompt->color(this, models[row].color, QStringLiteral("Choose plot colour"));
    if (!chosen.isValid()) return;
    models[row].color = chosen;
    // Rebuilding deletes the items, so item must not be used from here on.
    updateModelList();
    updatePlot();
}

void EnclosureWidget::updateModelList() {
    // clear and setCurrentRow change the current row. Without the blocker each refill would run
    // onModelSelected as if the user had picked a model.
    const QSignalBlocker blocker(modelList);
    modelList->clear();
    bool anyPort = false;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models[i];
        // Types 1, 3 and 4 count as ported. Hidden models count too, so one hidden type 1 box
        // among type 0 boxes keeps the port speed tab open.
        anyPort = anyPort || m.encType == 1 || m.encType == 3 || m.encType == 4;
        const QString summary = modelSummaryLine(m);
        const QString visibility =
            m.visible ? QStringLiteral("Click the dot to hide it in the plots.")
                      : QStringLiteral("Hidden. Click the ring to show it in the plots.");
        auto* item = new QListWidgetItem(m.name);
        item->setData(kIndexRole, i);
        item->setData(kSummaryRole, summary);
        item->setData(kColorRole, m.color);
        item->setData(kVisibleRole, m.visible);
        // The three texts are filled in by one arg call, so a model name that contains %2 is not
        // expanded again, as it would be with chained calls.
        item->setData(Qt::ToolTipRole,
                      ui::plainTip(QStringLiteral("%1\n%2\n\n%3\nRight-click to change its colour, "
                                                  "drag to reorder.")
                                       .arg(m.name, summary, visibility)));
        modelList->addItem(item);
    }
    if (active()) modelList->setCurrentRow(activeIndex);
    listHint->setVisible(models.isEmpty());
    paramTabs->setEnabled(!models.isEmpty());
    // The check lets the list be refreshed before buildPlotPanel has made the tab bar. The bar's
    // signals are not blocked, so a forced move to tab 0 also goes through onPlotTabChanged and
    // switches the page.
    if (plotTabs) {
        // Leave the tab before disabling it, or the bar would pick the next one itself.
        if (!anyPort && plotTabs->currentIndex() == 2) plotTabs->setCurrentIndex(0);
        plotTabs->setTabEnabled(2, anyPort);
    }
}
