#include "driverlistwidget.h"

#include "driverdb.h"
#include "driverliststyles.h"
#include "drivertablemodel.h"
#include "elidedtext.h"
#include "theme.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString plural(qsizetype n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

// The table's sort, kept between runs.
const char* const kSortColumnKey = "ui/driverListSortColumn";
const char* const kSortOrderKey = "ui/driverListSortOrder";

// The search box's width where the row has room, and the least it gives way to.
constexpr int kSearchWidth = 280;
constexpr int kSearchMinimum = 160;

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
    // On a narrow window the search box gives way first, then the Filters button and the
    // count cut their texts short; the other buttons keep theirs.
    toolbar->addWidget(m_search, 1);
    for (QPushButton* b : {m_refreshButton, m_filterButton, m_useButton, m_editButton,
                           m_deleteButton, m_compareButton, m_importButton, m_exportButton})
        toolbar->addWidget(b);
    toolbar->addStretch();
    toolbar->addWidget(m_countLabel);

    layout->addWidget(buildFilterPanel());
    buildTable();
    layout->addWidget(m_table);
    m_readError = new QLabel;
    m_readError->setObjectName(QStringLiteral("driverReadError"));
    m_readError->setProperty("role", QStringLiteral("error"));
    m_readError->setTextFormat(Qt::PlainText);
    m_readError->setWordWrap(true);
    m_readError->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_readError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Where the table would be, so larger than the role's hint size; the colour is the role's.
    m_readError->setStyleSheet(QStringLiteral("font-size:11pt; padding:12px 0px;"));
    m_readError->hide();
    layout->addWidget(m_readError, 1);

    connect(m_search, &QLineEdit::textChanged, this, &DriverListWidget::onSearch);
    connect(m_table, &QTableView::doubleClicked, this, &DriverListWidget::onRowDoubleClicked);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DriverListWidget::onSelectionChanged);
    connect(m_refreshButton, &QPushButton::clicked, this, &DriverListWidget::onRefreshClicked);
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
    m_search->setMinimumWidth(kSearchMinimum);
    m_search->setMaximumWidth(kSearchWidth);

    m_refreshButton = button(QStringLiteral("Refresh"), "driverRefresh");
    m_filterButton = new ElidedButton(QStringLiteral("Filters ▾"), QStringLiteral("Filters…"));
    m_filterButton->setObjectName(QStringLiteral("driverFilters"));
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

    m_countLabel = new ElidedLabel;
    m_countLabel->setObjectName(QStringLiteral("driverCount"));
}

void DriverListWidget::buildTable() {
    m_model = new DriverTableModel(this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("driverTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    QHeaderView* header = m_table->horizontalHeader();
    restoreSort();
    m_table->setSortingEnabled(true);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [](int column, Qt::SortOrder order) {
        QSettings settings;
        settings.setValue(kSortColumnKey, column);
        settings.setValue(kSortOrderKey, order == Qt::DescendingOrder ? 1 : 0);
    });
    m_table->verticalHeader()->setVisible(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(DriverTableModel::MeasuredBy, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    m_table->setShowGrid(false);
    // Column widths from the first rows only: measuring every cell of thousands of rows
    // would cost more than the fill itself.
    header->setResizeContentsPrecision(200);
}

void DriverListWidget::restoreSort() {
    // The header's own start is the first column descending: make Z→A on every start.
    const QSettings settings;
    bool known = false;
    int column = settings.value(kSortColumnKey).toInt(&known);
    if (!known || column < 0 || column >= DriverTableModel::ColumnCount)
        column = DriverTableModel::Make;
    const Qt::SortOrder order =
        settings.value(kSortOrderKey).toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_table->horizontalHeader()->setSortIndicator(column, order);
}

bool DriverListWidget::databaseOpen() const {
    return m_db && m_db->isOpen();
}

void DriverListWidget::refresh() {
    if (!databaseOpen()) {
        // Not an empty collection: say why there is none.
        QString text = QStringLiteral("The driver database is not open.");
        if (m_db) {
            if (!m_db->openError().isEmpty())
                text = QStringLiteral("The driver database is not open:\n") + m_db->openError();
            text += QStringLiteral("\n\n%1\nRefresh tries to open it again.").arg(m_db->path());
        }
        showInsteadOfTable(text);
        return;
    }
    // Drivers read from a file that is no longer at the path would be gone at the next start.
    if (!m_db->checkFile()) {
        showInsteadOfTable(
            m_db->lastError() +
            QStringLiteral("\n\nRefresh offers to open the file now at %1.").arg(m_db->path()));
        return;
    }
    QList<DriverRecord> drivers;
    bool read = true;
    const QString text = m_search->text().trimmed();
    // As stored: the table shows the values held and marks them, and a delete is guarded by
    // the row as stored.
    drivers = text.isEmpty() ? m_db->allDrivers(&read, DriverValues::AsStored)
                             : m_db->searchDrivers(text, &read, DriverValues::AsStored);
    showRead(drivers, read);
}

void DriverListWidget::onRefreshClicked() {
    if (m_db && !m_db->isOpen()) {
        // A file locked by another program keeps the open waiting for a few seconds.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_db->open();
        QGuiApplication::restoreOverrideCursor();
        refresh();
        if (m_db->isOpen()) emit databaseReopened();
        return;
    }
    if (m_db && m_db->fileLost()) {
        offerReopen();
        return;
    }
    refresh();
}

bool DriverListWidget::offerReopen() {
    if (!databaseOpen() || !m_db->fileLost()) return false;
    // The reason was just shown (by the refused write, or in place of the table): ask only.
    const QString question =
        QStringLiteral("Open the driver database file now at %1?\nA new, empty database is "
                       "made there if there is none.")
            .arg(m_db->path());
    if (!m_prompt->question(this, QStringLiteral("Driver database"), question)) return false;
    const bool opened = m_db->open();
    refresh();
    emit databaseReopened();
    // Another file: the ids held elsewhere may name other drivers in it.
    if (opened) emit driversReplaced();
    return opened;
}

void DriverListWidget::showInsteadOfTable(const QString& text) {
    m_table->hide();
    m_readError->show();
    m_readError->setText(text);
    populate({});
    m_countLabel->clear();
    updateFilterButton();
    emit refreshed();
}

void DriverListWidget::showRead(const QList<DriverRecord>& drivers, bool read) {
    // A failed read is no empty collection: say so instead of showing "0 drivers".
    if (!read) return showInsteadOfTable(QStringLiteral("Database error\n") + m_db->lastError());
    m_table->show();
    m_readError->hide();
    const DriverFilter filter = currentFilter();
    const bool filtered = filter.isActive();
    populate(filtered ? filter.apply(drivers) : drivers);
    if (filtered) m_countLabel->setText(m_countLabel->text() + QStringLiteral("  (filtered)"));
    updateFilterButton();
    emit refreshed();
}

void DriverListWidget::populate(const QList<DriverRecord>& drivers) {
    // One reset, sorted by the model before the view sees a row; the selection goes with it.
    m_model->setDrivers(drivers);
    m_table->resizeColumnsToContents();
    for (QPushButton* b : {m_useButton, m_editButton, m_deleteButton, m_compareButton})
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
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? -1 : m_model->idAt(rows.first().row());
}

QList<int> DriverListWidget::selectedIds() const {
    QList<int> ids;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows(0))
        ids.append(m_model->idAt(index.row()));
    return ids;
}

void DriverListWidget::onRowDoubleClicked(const QModelIndex& index) {
    const int id = m_model->idAt(index.row());
    if (id >= 0) emit driverSelected(id);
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
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    if (rows.isEmpty() || !databaseOpen()) return;
    // The driver the row shows is the one the user chose: it is named in the question, and
    // deleted only while the database still holds it as it was read (as stored: another
    // copy's change of a value shown held, 2500 to 2600 Hz both shown as 2000, is a change).
    const DriverRecord shown = m_model->driverAt(rows.first().row());
    const int id = shown.id;
    if (id < 0) return;
    const QString question = QStringLiteral("Delete  %1 %2  (id=%3)?  This cannot be undone.")
                                 .arg(shown.make, shown.model, QString::number(id));
    if (!m_prompt->question(this, QStringLiteral("Delete driver"), question)) return;
    switch (m_db->deleteIfUnchanged(shown)) {
    case GuardedWrite::Written:
        break;
    case GuardedWrite::ChangedElsewhere:
        m_prompt->warning(this, QStringLiteral("Delete driver"),
                          QStringLiteral("Nothing was deleted: %1 %2 (id=%3) was changed or "
                                         "replaced elsewhere. The list now shows what is stored.")
                              .arg(shown.make, shown.model, QString::number(id)));
        refresh();
        // The collection changed elsewhere: whatever shows its count follows it too.
        emit deleteRequested(-1);
        return;
    case GuardedWrite::Failed:
        // Nothing was deleted: say why and leave the table as it is.
        m_prompt->critical(this, QStringLiteral("Database error"), m_db->lastError());
        return;
    }
    emit deleteRequested(id);
    refresh();
}

void DriverListWidget::restyleControls() {
    // The style's own clear cross is dark on dark; draw it in the theme's text colour.
    if (auto* clear = m_search->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setIcon(Theme::instance().clearIcon());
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
