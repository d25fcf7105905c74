#include "driverlistwidget.h"

#include "driverdb.h"
#include "driverliststyles.h"
#include "theme.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QStringList HEADERS = {
    QStringLiteral("Make"),        QStringLiteral("Model"),   QStringLiteral("Date"),
    QStringLiteral("Measured By"), QStringLiteral("fₛ (Hz)"), QStringLiteral("Qts"),
    QStringLiteral("Vas (L)"),     QStringLiteral("BL (Tm)"), QStringLiteral("Rₑ (Ω)")};

constexpr int kMeasuredByColumn = 3;

// A cell that sorts by the number it shows, not by its text. The value also sits in
// Qt::UserRole + 1; the member spares a QVariant per comparison.
class NumericItem : public QTableWidgetItem {
public:
    static constexpr int Type = QTableWidgetItem::UserType + 1;

    NumericItem(double value, int decimals)
        : QTableWidgetItem(QString::number(value, 'f', decimals), Type), m_value(value) {
        setData(Qt::UserRole + 1, value);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    ~NumericItem() override = default;

    bool operator<(const QTableWidgetItem& other) const override {
        const double theirs = other.type() == Type ? static_cast<const NumericItem&>(other).m_value
                                                   : other.data(Qt::UserRole + 1).toDouble();
        return m_value < theirs;
    }

private:
    double m_value;
};

QTableWidgetItem* textItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString plural(qsizetype n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

DriverListWidget::DriverListWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    m_title = new QLabel(QStringLiteral("Driver Database"));
    layout->addWidget(m_title);

    auto* toolbar = new QHBoxLayout;
    layout->addLayout(toolbar);
    buildToolbar();
    toolbar->addWidget(m_search);
    for (QPushButton* b : {m_refreshButton, m_filterButton, m_useButton, m_editButton,
                           m_deleteButton, m_compareButton, m_importButton, m_exportButton})
        toolbar->addWidget(b);
    toolbar->addStretch();
    toolbar->addWidget(m_countLabel);

    layout->addWidget(buildFilterPanel());
    buildTable();
    layout->addWidget(m_table);

    connect(m_search, &QLineEdit::textChanged, this, &DriverListWidget::onSearch);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &DriverListWidget::onRowDoubleClicked);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &DriverListWidget::onSelectionChanged);
    connect(m_refreshButton, &QPushButton::clicked, this, &DriverListWidget::refresh);
    connect(m_useButton, &QPushButton::clicked, this, &DriverListWidget::onUseClicked);
    connect(m_editButton, &QPushButton::clicked, this, &DriverListWidget::onEditClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &DriverListWidget::onDeleteClicked);
    connect(m_compareButton, &QPushButton::clicked, this, &DriverListWidget::onCompareClicked);
    connect(m_importButton, &QPushButton::clicked, this, &DriverListWidget::onImportCsv);
    connect(m_exportButton, &QPushButton::clicked, this, &DriverListWidget::onExportCsv);
    connect(&Theme::instance(), &Theme::themeChanged, this, [this] {
        restyleControls();
        refresh();
    });

    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    restyleControls();
    refresh();
}

void DriverListWidget::buildToolbar() {
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("driverSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search make, model, serial, measured by…"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(280);

    m_refreshButton = button(QStringLiteral("Refresh"), "driverRefresh");
    m_filterButton = button(QStringLiteral("Filters ▾"), "driverFilters");
    m_filterButton->setCheckable(true);
    m_useButton = button(QStringLiteral("Use for Enclosure"), "driverUse");
    m_editButton = button(QStringLiteral("Edit"), "driverEdit");
    m_deleteButton = button(QStringLiteral("Delete"), "driverDelete");
    m_compareButton = button(QStringLiteral("Compare"), "driverCompare");
    m_compareButton->setToolTip(
        QStringLiteral("Select 2–4 drivers (Ctrl+click) to compare side by side"));
    m_importButton = button(QStringLiteral("Import CSV"), "driverImport");
    m_exportButton = button(QStringLiteral("Export CSV"), "driverExport");
    for (QPushButton* b : {m_useButton, m_editButton, m_deleteButton, m_compareButton})
        b->setEnabled(false);

    m_countLabel = new QLabel;
    m_countLabel->setObjectName(QStringLiteral("driverCount"));
}

void DriverListWidget::buildTable() {
    m_table = new QTableWidget(0, int(HEADERS.size()));
    m_table->setObjectName(QStringLiteral("driverTable"));
    m_table->setHorizontalHeaderLabels(HEADERS);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->setVisible(false);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(kMeasuredByColumn, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    m_table->setShowGrid(false);
    // Column widths from the first rows only: measuring every cell of thousands of rows
    // would cost more than the fill itself.
    header->setResizeContentsPrecision(200);
}

bool DriverListWidget::databaseOpen() const {
    return m_db && m_db->isOpen();
}

void DriverListWidget::refresh() {
    QList<DriverRecord> drivers;
    if (databaseOpen()) {
        const QString text = m_search->text().trimmed();
        drivers = text.isEmpty() ? m_db->allDrivers() : m_db->searchDrivers(text);
    }
    const DriverFilter filter = currentFilter();
    const bool filtered = filter.isActive();
    populate(filtered ? filter.apply(drivers) : drivers);
    if (filtered) m_countLabel->setText(m_countLabel->text() + QStringLiteral("  (filtered)"));
    updateFilterButton();
}

void DriverListWidget::populate(const QList<DriverRecord>& drivers) {
    // Rows must not move, and the view must not repaint, while the cells go in.
    m_table->setSortingEnabled(false);
    m_table->setUpdatesEnabled(false);
    // Dropping the surplus rows first leaves fewer cells for the reset to clear.
    m_table->setRowCount(int(drivers.size()));
    m_table->clearContents();
    for (int row = 0; row < drivers.size(); ++row) {
        const DriverRecord& r = drivers[row];
        QTableWidgetItem* make = textItem(r.make);
        make->setData(Qt::UserRole, r.id);
        m_table->setItem(row, 0, make);
        m_table->setItem(row, 1, textItem(r.model));
        m_table->setItem(row, 2,
                         textItem(r.date_measured.isValid()
                                      ? r.date_measured.toString(QStringLiteral("yyyy-MM-dd"))
                                      : QString()));
        m_table->setItem(row, 3, textItem(r.measured_by));
        m_table->setItem(row, 4, new NumericItem(r.fs, 1));
        m_table->setItem(row, 5, new NumericItem(r.Qts, 3));
        m_table->setItem(row, 6, new NumericItem(r.Vas * 1000.0, 2));
        m_table->setItem(row, 7, new NumericItem(r.BL, 2));
        m_table->setItem(row, 8, new NumericItem(r.Re, 2));
    }
    m_table->setSortingEnabled(true);
    m_table->resizeColumnsToContents();
    m_table->setUpdatesEnabled(true);
    m_table->clearSelection();
    for (QPushButton* b : {m_useButton, m_editButton, m_deleteButton})
        b->setEnabled(false);
    m_countLabel->setText(
        QStringLiteral("%1 driver%2").arg(QString::number(drivers.size()), plural(drivers.size())));
}

void DriverListWidget::onSearch(const QString&) {
    refresh();
}

void DriverListWidget::onSelectionChanged() {
    const QItemSelectionModel* selection = m_table->selectionModel();
    const qsizetype rows = selection ? selection->selectedRows(0).size() : 0;
    const bool one = rows == 1;
    m_useButton->setEnabled(one);
    m_editButton->setEnabled(one);
    m_deleteButton->setEnabled(one);
    m_compareButton->setEnabled(rows >= 2 && rows <= 4);
}

int DriverListWidget::selectedId() const {
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty()) return -1;
    const QTableWidgetItem* first = m_table->item(items.first()->row(), 0);
    return first ? first->data(Qt::UserRole).toInt() : -1;
}

QList<int> DriverListWidget::selectedIds() const {
    QList<int> ids;
    const QItemSelectionModel* selection = m_table->selectionModel();
    if (!selection) return ids;
    for (const QModelIndex& index : selection->selectedRows(0))
        if (const QTableWidgetItem* first = m_table->item(index.row(), 0))
            ids.append(first->data(Qt::UserRole).toInt());
    return ids;
}

void DriverListWidget::onRowDoubleClicked(int row, int) {
    if (const QTableWidgetItem* first = m_table->item(row, 0))
        emit driverSelected(first->data(Qt::UserRole).toInt());
}

void DriverListWidget::onUseClicked() {
    const int id = selectedId();
    if (id >= 0) emit useRequested(id);
}

void DriverListWidget::onEditClicked() {
    const int id = selectedId();
    if (id >= 0) emit editRequested(id);
}

void DriverListWidget::onDeleteClicked() {
    const int id = selectedId();
    if (id < 0 || !databaseOpen()) return;
    const DriverRecord rec = m_db->loadDriver(id);
    const QString question = QStringLiteral("Delete  %1 %2  (id=%3)?  This cannot be undone.")
                                 .arg(rec.make, rec.model, QString::number(id));
    if (!m_prompt->question(this, QStringLiteral("Delete driver"), question)) return;
    if (!m_db->deleteDriver(id)) {
        // Nothing was deleted: say why and leave the table as it is.
        m_prompt->critical(this, QStringLiteral("Database error"), m_db->lastError());
        return;
    }
    emit deleteRequested(id);
    refresh();
}

void DriverListWidget::restyleControls() {
    // The title too: its colour would otherwise stay the old theme's.
    m_title->setStyleSheet(themed(QLatin1String(driverliststyle::title)));
    m_useButton->setStyleSheet(themed(QLatin1String(driverliststyle::primary)));
    m_deleteButton->setStyleSheet(themed(QLatin1String(driverliststyle::danger)));
    const QString neutral = themed(QLatin1String(driverliststyle::neutral));
    for (QPushButton* b :
         {m_refreshButton, m_editButton, m_compareButton, m_importButton, m_exportButton})
        b->setStyleSheet(neutral);
    for (QPushButton* b : m_filterPanel->findChildren<QPushButton*>())
        b->setStyleSheet(neutral);
    const QString muted = themed(QLatin1String(driverliststyle::muted));
    m_countLabel->setStyleSheet(muted);
    for (QLabel* l : m_filterPanel->findChildren<QLabel*>())
        l->setStyleSheet(muted);
    updateFilterButton();
}
