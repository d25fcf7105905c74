#pragma once

#include "driverfilter.h"
#include "prompt.h"

#include "driverrecord.h"

#include <QList>
#include <QWidget>

class DriverDatabase;
class DriverTableModel;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QModelIndex;
class QTableView;

// The driver table page: search, filters, comparison, copy and CSV exchange. It shows and
// hands on drivers by id; the only writes it makes itself are a confirmed delete and an
// import.
class DriverListWidget : public QWidget {
    Q_OBJECT

public:
    // The database is borrowed; it may be closed. In place of the table the page then says
    // that it is not open and why; a read that fails shows "Database error" with the
    // database's text, and a file lost under the open database the reason writes are refused.
    explicit DriverListWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

    // The range boxes as a filter value.
    DriverFilter currentFilter() const;

public slots:
    // Reloads the table from the database with the current search text and filters.
    void refresh();
    // When the database file was lost under the open database: asks whether to open the file
    // now at its path and, on Yes, opens it. True when the database was opened again.
    bool offerReopen();

signals:
    void driverSelected(int id);
    void editRequested(int id);
    // The page has already deleted the driver itself; -1 after a CSV import, and when a
    // delete found the collection changed elsewhere.
    void deleteRequested(int id);
    // An import replaced every stored driver; old ids may now name other drivers.
    void driversReplaced();
    void useRequested(int id);
    // After every refresh: whatever shows the database's state reads it again.
    void refreshed();
    // The database was opened again (Refresh, or the offer after the file was lost): every
    // stored driver may have changed, and ids may name other drivers.
    void databaseReopened();

private slots:
    void onSearch(const QString& text);
    void onRefreshClicked();
    void onRowDoubleClicked(const QModelIndex& index);
    void onSelectionChanged();
    void onEditClicked();
    void onDeleteClicked();
    void onUseClicked();
    void onCompareClicked();
    void onExportCsv();
    void onImportCsv();

private:
    // Construction (driverlistwidget.cpp and driverlistwidget_filters.cpp).
    void buildToolbar();
    QWidget* buildFilterPanel();
    void buildTable();
    // The sort the table had when the program last ran; make A→Z the first time.
    void restoreSort();
    QDoubleSpinBox* mkFilterSpin(double max, int decimals, const QString& suffix);
    void clearFilters();
    void updateFilterButton();
    void restyleControls();

    // The table (or "Database error") for what a read of the listing or search gave, as stored.
    void showRead(const QList<DriverRecord>& drivers, bool read);
    // `text` in place of the table, with no rows and no count.
    void showInsteadOfTable(const QString& text);
    // refresh(), with the listing read in pieces under a progress dialog.
    void refreshWithProgress(const QString& title);
    void populate(const QList<DriverRecord>& drivers);
    int selectedId() const;
    QList<int> selectedIds() const;
    bool databaseOpen() const;

    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    QLabel* m_title = nullptr;
    QTableView* m_table = nullptr;
    DriverTableModel* m_model = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_readError = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_useButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_filterButton = nullptr;
    QWidget* m_filterPanel = nullptr;
    QDoubleSpinBox* m_fsFrom = nullptr;
    QDoubleSpinBox* m_fsTo = nullptr;
    QDoubleSpinBox* m_qtsFrom = nullptr;
    QDoubleSpinBox* m_qtsTo = nullptr;
    QDoubleSpinBox* m_vasFrom = nullptr;
    QDoubleSpinBox* m_vasTo = nullptr;
    QDoubleSpinBox* m_reFrom = nullptr;
    QDoubleSpinBox* m_reTo = nullptr;
};
