#include "driverlistwidget.h"
#include "driverpagefixture.h"
#include "drivertablemodel.h"
#include "testsupport.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>

namespace {

QTableView* tableOf(QWidget* page) {
    return page->findChild<QTableView*>(QStringLiteral("driverTable"));
}

int rowsOf(QWidget* page) {
    return tableOf(page)->model()->rowCount();
}

QModelIndex cell(QTableView* table, int row, int col) {
    return table->model()->index(row, col);
}

QString countText(QWidget* page) {
    return page->findChild<QLabel*>(QStringLiteral("driverCount"))->text();
}

QPushButton* buttonOf(QWidget* page, const char* name) {
    return page->findChild<QPushButton*>(QLatin1String(name));
}

// The texts of one column from top to bottom, as the user sees them.
QStringList column(QTableView* table, int col) {
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        out << cell(table, r, col).data().toString();
    return out;
}

int rowOfModel(QTableView* table, const QString& model) {
    for (int r = 0; r < table->model()->rowCount(); ++r)
        if (cell(table, r, 1).data().toString() == model) return r;
    return -1;
}

void clickRow(QTableView* table, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QRect rect = table->visualRect(cell(table, row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, mods, rect.center());
}

// Clicks a column header until the column is sorted in `order`.
void sortByHeader(QTableView* table, int section, Qt::SortOrder order) {
    QHeaderView* header = table->horizontalHeader();
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
        if (header->sortIndicatorSection() == section && header->sortIndicatorOrder() == order)
            return;
    }
}

// Types a value into a range box and confirms it with Enter, as the user does.
void typeBound(QDoubleSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestDriverList : public DriverPageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverlist"); }
    void init() {
        Theme::instance().setMode(Theme::Dark);
        // Each test starts as the first run did: no sort kept from an earlier one.
        QSettings settings;
        settings.remove(QStringLiteral("ui/driverListSortColumn"));
        settings.remove(QStringLiteral("ui/driverListSortOrder"));
        openDatabase();
    }
    void cleanup() { closeDatabase(); }

    void countsAndPlural();
    void closedDatabaseShowsNothingQuietly();
    void closedDatabaseSaysWhyAndRefreshOpensIt();
    void lostFileShowsTheReasonAndRefreshOffersToOpen();
    void importIsRefusedBeforeAskingWithoutTheFile_data();
    void importIsRefusedBeforeAskingWithoutTheFile();
    void firstRunSortsByMakeAToZ();
    void lastSortIsKeptForTheNextRun();
    void rowShowsStoredValues();
    void heldValuesAreMarked();
    void missingValuesSortAfterNumbers_data();
    void missingValuesSortAfterNumbers();
    void damagedDatabaseIsReportedNotShownEmpty();
    void numericColumnsSortByValue();
    void sortKeepsTheSelection_data();
    void sortKeepsTheSelection();
    void searchFollowsEveryKeystroke();
    void selectionEnablesActions_data();
    void selectionEnablesActions();
    void doubleClickHandsOnTheRowsDriver();
    void useAndEditHandOnTheSelection();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void refusedDeleteIsReported();
    void enterOnTheDeleteQuestionKeepsTheDriver();
    void driverChangedElsewhereIsNotDeleted_data();
    void driverChangedElsewhereIsNotDeleted();
    void deleteQuestionShowsUserTextAsTyped();
    void rangeBoundsFilterRows_data();
    void rangeBoundsFilterRows();
    void filterButtonCountsBounds();
    void clearResetsEveryBound();
    void themeChangeKeepsSearchAndRanges();
    void findShortcutFocusesSearch();
};

void TestDriverList::countsAndPlural() {
    DriverListWidget page(m_db.get());
    QCOMPARE(rowsOf(&page), 0);
    QCOMPARE(countText(&page), QStringLiteral("0 drivers"));
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    page.refresh();
    QCOMPARE(countText(&page), QStringLiteral("1 driver"));
    QVERIFY(!store({driver("Acme", "W10", 25), driver("Brand", "T1", 900)}).isEmpty());
    page.refresh();
    QCOMPARE(rowsOf(&page), 3);
    QCOMPARE(countText(&page), QStringLiteral("3 drivers"));
}

void TestDriverList::closedDatabaseShowsNothingQuietly() {
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    m_db->close();
    // No console output either (Qt SQL warns on statements against a closed connection).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.refresh();
    QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("driverSearch")), "Ac");
    QCOMPARE(rowsOf(&page), 0);
    // A closed database is no empty one: no "0 drivers", and the page says why instead.
    QVERIFY(countText(&page).isEmpty());
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("driverReadError"))->text(),
             QStringLiteral("The driver database is not open.\n\n%1\nRefresh tries to open it "
                            "again.")
                 .arg(m_db->path()));
    QVERIFY(prompt.calls.isEmpty());

    DriverListWidget without(nullptr);
    QVERIFY(countText(&without).isEmpty());
    QCOMPARE(without.findChild<QLabel*>(QStringLiteral("driverReadError"))->text(),
             QStringLiteral("The driver database is not open."));
}

void TestDriverList::closedDatabaseSaysWhyAndRefreshOpensIt() {
    QVERIFY(!store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)}).isEmpty());
    m_db->close();
    // A folder in place of the file: the open fails with SQLite's reason.
    const QString file = m_db->path();
    QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
    QVERIFY(QDir().mkdir(file));
    QVERIFY(!m_db->open());
    const QString reason = m_db->openError();
    QVERIFY(!reason.isEmpty());

    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    QSignalSpy reopened(&page, &DriverListWidget::databaseReopened);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* text = page.findChild<QLabel*>(QStringLiteral("driverReadError"));
    QVERIFY(text->isVisible());
    QVERIFY(!tableOf(&page)->isVisible());
    QCOMPARE(text->text(), QStringLiteral("The driver database is not open:\n%1\n\n%2\nRefresh "
                                          "tries to open it again.")
                               .arg(reason, file));
    QVERIFY(countText(&page).isEmpty());

    // Still in the way: Refresh tries, and says why again.
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(!m_db->isOpen());
    QVERIFY(text->isVisible());
    QCOMPARE(reopened.size(), 0);

    QVERIFY(QDir().rmdir(file));
    QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(m_db->isOpen());
    QVERIFY(!text->isVisible());
    QVERIFY(tableOf(&page)->isVisible());
    QCOMPARE(rowsOf(&page), 2);
    QCOMPARE(countText(&page), QStringLiteral("2 drivers"));
    QCOMPARE(reopened.size(), 1);
    QVERIFY(prompt.calls.isEmpty());
}

void TestDriverList::lostFileShowsTheReasonAndRefreshOffersToOpen() {
    QVERIFY(!store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)}).isEmpty());
    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    QSignalSpy reopened(&page, &DriverListWidget::databaseReopened);
    QSignalSpy replaced(&page, &DriverListWidget::driversReplaced);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(rowsOf(&page), 2);

    // A restore puts another database at the path while the page is open.
    const QString file = m_db->path();
    const QString other = m_dir->filePath(QStringLiteral("other.db"));
    {
        DriverDatabase restored(other, QStringLiteral("tst_other"));
        QVERIFY(restored.open());
        DriverRecord r = driver("Other", "O1", 40);
        QVERIFY(restored.saveDriver(r));
    }
    QVERIFY(QFile::rename(file, m_dir->filePath(QStringLiteral("moved.db"))));
    QVERIFY(QFile::rename(other, file));

    const QString reason = QStringLiteral("The driver database file was moved, replaced or deleted "
                                          "while Kalvex was running. Nothing was saved.");
    auto* text = page.findChild<QLabel*>(QStringLiteral("driverReadError"));
    page.refresh(); // as a keystroke in the search box does: no question
    QVERIFY(text->isVisible());
    QVERIFY(!tableOf(&page)->isVisible());
    QCOMPARE(text->text(), reason + QStringLiteral("\n\nRefresh offers to open the file now at "
                                                   "%1.")
                                        .arg(file));
    QVERIFY(countText(&page).isEmpty());
    QVERIFY(prompt.calls.isEmpty());

    // Refresh asks first; No keeps things as they are.
    prompt.answer = false;
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QCOMPARE(prompt.callsOf("question").size(), 1);
    const RecordingPrompt::Call asked = prompt.callsOf("question")[0];
    QCOMPARE(asked.title, QStringLiteral("Driver database"));
    // The reason is on the page behind it: the question asks only.
    QCOMPARE(asked.text, QStringLiteral("Open the driver database file now at %1?\nA new, empty "
                                        "database is made there if there is none.")
                             .arg(file));
    QVERIFY(m_db->fileLost());
    QVERIFY(text->isVisible());
    QCOMPARE(reopened.size(), 0);

    prompt.answer = true;
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(!m_db->fileLost());
    QVERIFY(tableOf(&page)->isVisible());
    QCOMPARE(column(tableOf(&page), 1), QStringList({"O1"}));
    QCOMPARE(reopened.size(), 1);
    QCOMPARE(replaced.size(), 1);
}

void TestDriverList::importIsRefusedBeforeAskingWithoutTheFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("file replaced, not yet noticed") << "replaced";
    QTest::newRow("not open") << "not open";
}

void TestDriverList::importIsRefusedBeforeAskingWithoutTheFile() {
    QFETCH(QString, how);
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    const QString file = m_db->path();
    const QString csv = m_dir->filePath(QStringLiteral("in.csv"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("make,model,re,fs,qts\nCsv,C1,5.6,30,0.4\n") > 0);
    }
    QString reason;
    if (how == "replaced") {
        const QString other = m_dir->filePath(QStringLiteral("other.db"));
        {
            DriverDatabase restored(other, QStringLiteral("tst_other"));
            QVERIFY(restored.open());
        }
        QVERIFY(QFile::rename(file, m_dir->filePath(QStringLiteral("moved.db"))));
        QVERIFY(QFile::rename(other, file));
        reason = QStringLiteral("The driver database file was moved, replaced or deleted while "
                                "Kalvex was running. Nothing was saved.");
    } else {
        m_db->close();
        QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
        QVERIFY(QDir().mkdir(file));
        QVERIFY(!m_db->open());
        reason = QStringLiteral("The driver database is not open:\n") + m_db->openError();
    }
    RecordingPrompt prompt;
    prompt.fileAnswers = {csv};
    prompt.chooseAnswer = 0;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    QTest::mouseClick(buttonOf(&page, "driverImport"), Qt::LeftButton);
    // One box with the reason: no file asked for, no count shown, nothing stored.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Import error"));
    QCOMPARE(prompt.calls[0].text, reason);
    // Closed first: the log of the lost file's changes is still at the path until then.
    m_db->close();
    if (how == "not open") {
        QVERIFY(QDir().rmdir(file));
        QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
    }
    DriverDatabase look(file, QStringLiteral("tst_look"));
    QVERIFY(look.open());
    QCOMPARE(look.driverCount(), how == "replaced" ? 0 : 1);
    if (how == "replaced") {
        DriverDatabase moved(m_dir->filePath(QStringLiteral("moved.db")),
                             QStringLiteral("tst_moved"));
        QVERIFY(moved.open());
        QCOMPARE(moved.driverCount(), 1);
    }
}

void TestDriverList::firstRunSortsByMakeAToZ() {
    QVERIFY(
        !store({driver("Brand", "T1", 900), driver("Acme", "W8", 30), driver("Cobalt", "C5", 50)})
             .isEmpty());
    DriverListWidget page(m_db.get());
    QHeaderView* header = tableOf(&page)->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(tableOf(&page), 0), QStringList({"Acme", "Brand", "Cobalt"}));
}

void TestDriverList::lastSortIsKeptForTheNextRun() {
    QVERIFY(
        !store({driver("Brand", "T1", 900), driver("Acme", "W8", 30), driver("Cobalt", "C5", 50)})
             .isEmpty());
    {
        DriverListWidget page(m_db.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        sortByHeader(tableOf(&page), 4, Qt::DescendingOrder); // fs, highest first
        QCOMPARE(column(tableOf(&page), 1), QStringList({"T1", "C5", "W8"}));
    }
    DriverListWidget next(m_db.get());
    QHeaderView* header = tableOf(&next)->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), 4);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(column(tableOf(&next), 1), QStringList({"T1", "C5", "W8"}));
}

void TestDriverList::rowShowsStoredValues() {
    DriverRecord r = driver("Acme", "W8", 32.45, 0.3814, 36.456, 5.678);
    r.BL = 9.876;
    r.measured_by = "Zoë";
    r.date_measured = QDate(2024, 2, 29);
    DriverRecord undated = driver("Acme", "Bare", 0, 0, 0, 0);
    const QList<int> ids = store({r, undated});
    QVERIFY(!ids.isEmpty());
    DriverListWidget page(m_db.get());
    QTableView* t = tableOf(&page);
    const int row = rowOfModel(t, "W8");
    QVERIFY(row >= 0);
    const QStringList expected = {"Acme",  "W8",    "2024-02-29", "Zoë", "32.5",
                                  "0.381", "36.46", "9.88",       "5.68"};
    for (int c = 0; c < expected.size(); ++c) {
        QCOMPARE(cell(t, row, c).data().toString(), expected[c]);
        QVERIFY(!(cell(t, row, c).flags() & Qt::ItemIsEditable));
    }
    QCOMPARE(cell(t, row, 0).data(Qt::UserRole).toInt(), ids[0]);
    QCOMPARE(cell(t, row, 4).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    // Missing values are an en dash, as everywhere else on screen; no date is an empty cell.
    const int bare = rowOfModel(t, "Bare");
    QCOMPARE(cell(t, bare, 2).data().toString(), QString());
    for (int c = 4; c <= 8; ++c)
        QCOMPARE(column(t, c).at(bare), QStringLiteral("–"));
}

void TestDriverList::heldValuesAreMarked() {
    const QList<int> ids =
        store({driver("Acme", "T25", 900, 0.4, 30, 6), driver("Acme", "W8", 30)});
    QVERIFY(!ids.isEmpty());
    // Another tool stored values past the entry fields' ranges: fs to 2000 Hz, Qts to 100,
    // and a Vas below 0 (-0.05 L = -0.00005 m³).
    const QString connection = QStringLiteral("kalvex_conn");
    QVERIFY(storeRaw(connection, ids[0], "fs", 2500));
    QVERIFY(storeRaw(connection, ids[0], "Qts", 150));
    QVERIFY(storeRaw(connection, ids[0], "Vas", -0.00005));
    RecordingPrompt prompt;
    prompt.answer = true;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* t = tableOf(&page);
    const int row = rowOfModel(t, "T25");
    QVERIFY(row >= 0);

    // Shown held, each marked with what is stored and the range.
    const QColor warn = Theme::instance().statusWarn();
    const struct {
        int column;
        const char* shown;
        const char* tip;
    } held[] = {
        {4, "2000.0", "Stored as 2500 Hz, beyond what the entry fields take (0 to 2000 Hz)."},
        {5, "100.000", "Stored as 150, beyond what the entry fields take (0 to 100)."},
        {6, "–", "Stored as -0.05 L, beyond what the entry fields take (0 to 99999 L)."},
    };
    for (const auto& h : held) {
        const QModelIndex c = cell(t, row, h.column);
        QCOMPARE(c.data().toString(), QString::fromUtf8(h.shown));
        QCOMPARE(c.data(Qt::ToolTipRole).toString(),
                 QString::fromUtf8(h.tip) +
                     QStringLiteral("\nThe list, the sheet and the enclosure models use the value "
                                    "held to that range."));
        QCOMPARE(c.data(Qt::ForegroundRole).value<QColor>(), warn);
    }
    // The values stored within their ranges, and every cell of the other row, are unmarked.
    for (int c : {7, 8})
        QVERIFY(!cell(t, row, c).data(Qt::ToolTipRole).isValid());
    const int w8 = rowOfModel(t, "W8");
    for (int c = 0; c < DriverTableModel::ColumnCount; ++c) {
        QVERIFY(!cell(t, w8, c).data(Qt::ToolTipRole).isValid());
        QVERIFY(!cell(t, w8, c).data(Qt::ForegroundRole).isValid());
    }
    // Drawn so, through the application's style sheet: some pixel of the held fs cell is the
    // warning colour, none of W8's fs cell is.
    const QImage shot = t->viewport()->grab().toImage();
    auto drawsIn = [&shot](const QRect& rect, const QColor& colour) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                        std::abs(p.blue() - colour.blue()) <=
                    24)
                    return true;
            }
        return false;
    };
    QVERIFY(drawsIn(t->visualRect(cell(t, row, 4)), warn));
    QVERIFY(!drawsIn(t->visualRect(cell(t, w8, 4)), warn));

    // Deleted when nothing changed elsewhere: the row as stored is what the guard compares.
    clickRow(t, row);
    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);
    QCOMPARE(prompt.callsOf("question").size(), 1);
    QVERIFY(prompt.callsOf("warning").isEmpty());
    QCOMPARE(m_db->hasDriver(ids[0]), std::optional<bool>(false));
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverList::missingValuesSortAfterNumbers_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("ascending"); // the column's texts, top to bottom
    // Per row the tested column holds 2, 0 (missing), 1 and -1 (missing); the others are set.
    QTest::newRow("fs") << 4 << QStringList({"1.0", "2.0", "–", "–"});
    QTest::newRow("Qts") << 5 << QStringList({"1.000", "2.000", "–", "–"});
    QTest::newRow("Vas") << 6 << QStringList({"1.00", "2.00", "–", "–"});
    QTest::newRow("BL") << 7 << QStringList({"1.00", "2.00", "–", "–"});
    QTest::newRow("Re") << 8 << QStringList({"1.00", "2.00", "–", "–"});
}

void TestDriverList::missingValuesSortAfterNumbers() {
    QFETCH(int, section);
    QFETCH(QStringList, ascending);
    QList<DriverRecord> records;
    const QList<QPair<QString, double>> values = {
        {"two", 2}, {"none", 0}, {"one", 1}, {"below", -1}};
    for (const auto& [name, v] : values) {
        DriverRecord r = driver("Acme", name, 30, 0.4, 30, 6);
        r.BL = 8;
        if (section == 4) r.fs = v;
        if (section == 5) r.Qts = v;
        if (section == 6) r.Vas = v / 1000.0; // litres on screen
        if (section == 7) r.BL = v;
        if (section == 8) r.Re = v;
        records << r;
    }
    QVERIFY(!store(records).isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* t = tableOf(&page);
    sortByHeader(t, section, Qt::AscendingOrder);
    QCOMPARE(column(t, section), ascending);
    QCOMPARE(column(t, 1).mid(0, 2), QStringList({"one", "two"}));
    // Descending is the mirror: the missing values first, then the numbers from the largest.
    sortByHeader(t, section, Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(t, section), descending);
    QCOMPARE(column(t, 1).mid(2), QStringList({"two", "one"}));
}

void TestDriverList::numericColumnsSortByValue() {
    QVERIFY(!store({driver("Acme", "B", 30, 0.4, 10.0), driver("Acme", "A", 30, 0.4, 9.5),
                    driver("Acme", "C", 30, 0.4, 100.0)})
                 .isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* t = tableOf(&page);
    sortByHeader(t, 6, Qt::AscendingOrder);
    QCOMPARE(column(t, 6), QStringList({"9.50", "10.00", "100.00"}));
    // Text columns sort as text; the sort stays after a refresh.
    sortByHeader(t, 1, Qt::AscendingOrder);
    QCOMPARE(column(t, 1), QStringList({"A", "B", "C"}));
    sortByHeader(t, 6, Qt::DescendingOrder);
    page.refresh();
    QCOMPARE(column(t, 6), QStringList({"100.00", "10.00", "9.50"}));
}

void TestDriverList::sortKeepsTheSelection_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("ascending");
    // M1 "beta", undated, fs 30; M2 "Alpha", 2024-02-29, 100 Hz; M3 "Ärger", 2023-12-31, 9.5 Hz.
    QTest::newRow("make, in the locale's order") << 0 << QStringList({"M2", "M3", "M1"});
    QTest::newRow("date, undated first") << 2 << QStringList({"M1", "M3", "M2"});
    QTest::newRow("fs") << 4 << QStringList({"M3", "M1", "M2"});
}

void TestDriverList::sortKeepsTheSelection() {
    QFETCH(int, section);
    QFETCH(QStringList, ascending);
    // English collation puts Ä beside A; code-point order would put it after every letter.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    DriverRecord m2 = driver("Alpha", "M2", 100);
    m2.date_measured = QDate(2024, 2, 29);
    DriverRecord m3 = driver("Ärger", "M3", 9.5);
    m3.date_measured = QDate(2023, 12, 31);
    const QList<int> ids = store({driver("beta", "M1", 30), m2, m3});
    QVERIFY(!ids.isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* t = tableOf(&page);
    clickRow(t, rowOfModel(t, "M1"));
    QSignalSpy useSpy(&page, &DriverListWidget::useRequested);

    sortByHeader(t, section, Qt::AscendingOrder);
    QCOMPARE(column(t, 1), ascending);
    sortByHeader(t, section, Qt::DescendingOrder);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(column(t, 1), ascending);
    // The selection went with its driver.
    QCOMPARE(t->selectionModel()->selectedRows(1).size(), 1);
    QCOMPARE(t->selectionModel()->selectedRows(1).first().data().toString(), QStringLiteral("M1"));
    QTest::mouseClick(buttonOf(&page, "driverUse"), Qt::LeftButton);
    QCOMPARE(useSpy.size(), 1);
    QCOMPARE(useSpy.at(0).at(0).toInt(), ids[0]);
}

void TestDriverList::searchFollowsEveryKeystroke() {
    DriverRecord byZoe = driver("Other", "X1", 40);
    byZoe.measured_by = "Zoë Acheson";
    QVERIFY(!store({driver("Acme", "W8", 30), driver("Brand", "Acorn", 35), byZoe,
                    driver("Brand", "T1", 900)})
                 .isEmpty());
    DriverListWidget page(m_db.get());
    auto* search = page.findChild<QLineEdit*>(QStringLiteral("driverSearch"));
    QTest::keyClick(search, Qt::Key_A);
    QCOMPARE(rowsOf(&page), 4); // every make or model has an "a"
    QTest::keyClick(search, Qt::Key_C);
    QCOMPARE(rowsOf(&page), 3); // Acme, Acorn, Acheson
    QTest::keyClick(search, Qt::Key_M);
    QCOMPARE(column(tableOf(&page), 1), QStringList({"W8"}));
    QCOMPARE(countText(&page), QStringLiteral("1 driver"));
    search->clear();
    QTest::keyClicks(search, "   ");
    QCOMPARE(rowsOf(&page), 4);
}

void TestDriverList::selectionEnablesActions_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("compare");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("one") << 1 << true << false;
    QTest::newRow("two") << 2 << false << true;
    QTest::newRow("four") << 4 << false << true;
    QTest::newRow("five") << 5 << false << false;
}

void TestDriverList::selectionEnablesActions() {
    QFETCH(int, selected);
    QFETCH(bool, single);
    QFETCH(bool, compare);
    QList<DriverRecord> five;
    for (int i = 0; i < 5; ++i)
        five << driver("Acme", QStringLiteral("W%1").arg(i), 30 + i);
    QVERIFY(!store(five).isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* t = tableOf(&page);
    for (int i = 0; i < selected; ++i)
        clickRow(t, i, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    for (const char* name : {"driverUse", "driverEdit", "driverDelete"})
        QCOMPARE(buttonOf(&page, name)->isEnabled(), single);
    QCOMPARE(buttonOf(&page, "driverCompare")->isEnabled(), compare);
    // A refresh clears the selection and with it every action.
    page.refresh();
    for (const char* name : {"driverUse", "driverEdit", "driverDelete", "driverCompare"})
        QVERIFY(!buttonOf(&page, name)->isEnabled());
}

void TestDriverList::doubleClickHandsOnTheRowsDriver() {
    const QList<int> ids = store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)});
    QVERIFY(!ids.isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* t = tableOf(&page);
    QSignalSpy selectedSpy(&page, &DriverListWidget::driverSelected);
    clickRow(t, rowOfModel(t, "W8"));
    const int row = rowOfModel(t, "T1");
    const QRect rect = t->visualRect(cell(t, row, 7));
    // A double click is a press and release, then the double-click press and its release.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(selectedSpy.size(), 1);
    QCOMPARE(selectedSpy.at(0).at(0).toInt(), ids[1]);
}

void TestDriverList::useAndEditHandOnTheSelection() {
    const QList<int> ids = store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)});
    QVERIFY(!ids.isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy useSpy(&page, &DriverListWidget::useRequested);
    QSignalSpy editSpy(&page, &DriverListWidget::editRequested);
    clickRow(tableOf(&page), rowOfModel(tableOf(&page), "T1"));
    QTest::mouseClick(buttonOf(&page, "driverUse"), Qt::LeftButton);
    QTest::mouseClick(buttonOf(&page, "driverEdit"), Qt::LeftButton);
    QCOMPARE(useSpy.size(), 1);
    QCOMPARE(useSpy.at(0).at(0).toInt(), ids[1]);
    QCOMPARE(editSpy.size(), 1);
    QCOMPARE(editSpy.at(0).at(0).toInt(), ids[1]);
}

void TestDriverList::deleteAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestDriverList::deleteAsksFirst() {
    QFETCH(bool, yes);
    const QList<int> ids = store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)});
    QVERIFY(!ids.isEmpty());
    RecordingPrompt prompt;
    prompt.answer = yes;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy deleted(&page, &DriverListWidget::deleteRequested);
    clickRow(tableOf(&page), rowOfModel(tableOf(&page), "W8"));
    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);

    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Delete driver"));
    QCOMPARE(prompt.calls[0].text,
             QStringLiteral("Delete  Acme W8  (id=%1)?  This cannot be undone.").arg(ids[0]));
    QCOMPARE(prompt.calls[0].parent, &page);
    if (yes) {
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.at(0).at(0).toInt(), ids[0]);
        QCOMPARE(column(tableOf(&page), 1), QStringList({"T1"}));
        QCOMPARE(m_db->driverCount(), 1);
    } else {
        QVERIFY(deleted.isEmpty());
        QCOMPARE(rowsOf(&page), 2);
        QCOMPARE(m_db->driverCount(), 2);
    }
}

void TestDriverList::refusedDeleteIsReported() {
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    QVERIFY(execOnConnection("CREATE TRIGGER keep BEFORE DELETE ON drivers "
                             "BEGIN SELECT RAISE(ABORT, 'rows are kept'); END"));
    RecordingPrompt prompt;
    prompt.answer = true;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy deleted(&page, &DriverListWidget::deleteRequested);
    clickRow(tableOf(&page), 0);
    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);

    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Database error"));
    QVERIFY2(errors[0].text.contains(QStringLiteral("rows are kept")), qPrintable(errors[0].text));
    QVERIFY(deleted.isEmpty());
    QCOMPARE(column(tableOf(&page), 1), QStringList({"W8"}));
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverList::enterOnTheDeleteQuestionKeepsTheDriver() {
    // The standard question box, answered with Enter as a hurried user would.
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy deleted(&page, &DriverListWidget::deleteRequested);
    clickRow(tableOf(&page), 0);
    bool ran = false;
    QString defaultButton;
    whenModal(
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            if (box->defaultButton()) defaultButton = box->defaultButton()->text().remove('&');
            QTest::keyClick(box, Qt::Key_Return);
        },
        &ran);
    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(defaultButton, QStringLiteral("No"));
    QVERIFY(deleted.isEmpty());
    QCOMPARE(m_db->driverCount(), 1);
    QCOMPARE(column(tableOf(&page), 1), QStringList({"W8"}));
}

void TestDriverList::driverChangedElsewhereIsNotDeleted_data() {
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QStringList>("listed"); // models listed afterwards
    QTest::newRow("overwrite import restarted the ids")
        << "replaced" << QStringList({"T25", "T28"});
    QTest::newRow("a value changed") << "changed" << QStringList({"T1", "W8"});
    // Stored 2500 Hz by another tool and changed to 2600 Hz: both are shown as 2000 Hz.
    QTest::newRow("a value shown held changed")
        << "held value changed" << QStringList({"T1", "W8"});
    QTest::newRow("deleted") << "deleted" << QStringList({"T1"});
}

void TestDriverList::driverChangedElsewhereIsNotDeleted() {
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, listed);
    const QList<int> ids = store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)});
    QVERIFY(!ids.isEmpty());
    if (elsewhere == "held value changed")
        QVERIFY(storeRaw(QStringLiteral("kalvex_conn"), ids[0], "fs", 2500));
    RecordingPrompt prompt;
    prompt.answer = true;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy deleted(&page, &DriverListWidget::deleteRequested);
    clickRow(tableOf(&page), rowOfModel(tableOf(&page), "W8"));

    // Another copy of the program on the same file, while the row is on screen.
    DriverDatabase other(m_dir->filePath(QStringLiteral("drivers.db")), QStringLiteral("copy_a"));
    QVERIFY2(other.open(), qPrintable(other.lastError()));
    if (elsewhere == "replaced") {
        QVERIFY(
            other.replaceAllDrivers({driver("Other", "T25", 800), driver("Other", "T28", 700)}));
    } else if (elsewhere == "changed") {
        DriverRecord w8 = other.loadDriver(ids[0]);
        w8.Qts = 0.45;
        QVERIFY(other.saveDriver(w8));
    } else if (elsewhere == "held value changed") {
        QCOMPARE(cell(tableOf(&page), rowOfModel(tableOf(&page), "W8"), 4).data().toString(),
                 QStringLiteral("2000.0"));
        QVERIFY(storeRaw(QStringLiteral("copy_a"), ids[0], "fs", 2600));
    } else {
        QVERIFY(other.deleteDriver(ids[0]));
    }
    auto storedRows = [&other] {
        QStringList m;
        for (const DriverRecord& r : other.allDrivers(nullptr, DriverValues::AsStored))
            m << QStringLiteral("%1 %2 %3")
                     .arg(r.model, QString::number(r.Qts), QString::number(r.fs));
        return m;
    };
    const QStringList storedBefore = storedRows();

    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);
    // The question names the driver the row showed; nothing is deleted after Yes.
    QCOMPARE(prompt.callsOf("question").size(), 1);
    QCOMPARE(prompt.callsOf("question")[0].text,
             QStringLiteral("Delete  Acme W8  (id=%1)?  This cannot be undone.").arg(ids[0]));
    const QList<RecordingPrompt::Call> warnings = prompt.callsOf("warning");
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QStringLiteral("Delete driver"));
    QCOMPARE(warnings[0].text, QStringLiteral("Nothing was deleted: Acme W8 (id=%1) was changed "
                                              "or replaced elsewhere. The list now shows what is "
                                              "stored.")
                                   .arg(ids[0]));
    // Nothing deleted here, but the collection changed: the count shown elsewhere follows.
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), -1);
    QCOMPARE(storedRows(), storedBefore);
    QStringList shown = column(tableOf(&page), 1);
    shown.sort();
    QCOMPARE(shown, listed);
}

void TestDriverList::damagedDatabaseIsReportedNotShownEmpty() {
    QList<DriverRecord> many;
    for (int i = 0; i < 60; ++i) {
        DriverRecord r = driver("Acme", QStringLiteral("W%1").arg(i), 30 + i);
        r.notes = QString(400, QChar('a' + i % 26)); // many pages
        many << r;
    }
    QVERIFY(!store(many).isEmpty());
    // Written through to the file; the page and SQLite hold every row.
    const QString file = m_dir->filePath(QStringLiteral("drivers.db"));
    m_db->close();
    QVERIFY(m_db->open());
    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(rowsOf(&page), 60);
    auto* error = page.findChild<QLabel*>(QStringLiteral("driverReadError"));
    QVERIFY(error);
    QVERIFY(error->isHidden());

    // A disk fault leaves only the first page of the open file.
    QVERIFY(QFile::resize(file, 4096));
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(error->isVisible());
    QVERIFY(!tableOf(&page)->isVisible());
    QVERIFY(!m_db->lastError().isEmpty());
    QCOMPARE(error->text(), QStringLiteral("Database error\n") + m_db->lastError());
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QVERIFY(countText(&page).isEmpty()); // no "0 drivers"
    QCOMPARE(rowsOf(&page), 0);

    // The export refuses the failed read and leaves the user's file as it was.
    const QString csv = QDir(m_dir->path()).filePath(QStringLiteral("drivers.csv"));
    {
        QFile old(csv);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.write("old contents\n") == 13);
    }
    prompt.fileAnswers = {csv};
    QTest::mouseClick(buttonOf(&page, "driverExport"), Qt::LeftButton);
    const QList<RecordingPrompt::Call> errors = prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Export error"));
    QCOMPARE(errors[0].text,
             QStringLiteral("Cannot read the drivers from the database:\n") + m_db->lastError());
    QVERIFY(prompt.callsOf("information").isEmpty());
    QFile after(csv);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("old contents\n"));
    QCOMPARE(QDir(m_dir->path()).entryList({"drivers.csv*"}, QDir::Files),
             QStringList({"drivers.csv"}));
}

void TestDriverList::deleteQuestionShowsUserTextAsTyped() {
    const QList<int> ids = store({driver("Acme %3 <b>", "W%2 &amp;", 30)});
    QVERIFY(!ids.isEmpty());
    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    clickRow(tableOf(&page), 0);
    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Delete  Acme %3 <b> W%2 &amp;  (id=%1)?  This "
                                                  "cannot be undone.")
                                       .arg(ids[0]));
    QCOMPARE(prompt.calls[0].format, Qt::PlainText);
}

void TestDriverList::rangeBoundsFilterRows_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("models");
    // Drivers (fs Hz, Vas L, Re ohm): W8 40.0/30/6, W10 40.1/30/6, NoFs 0/0/0, Big 30/50/8,
    // Small 90/4.1/3.2 (0.0041 m³, 4.1000000000000005 L); Qts 0.55 for W10, below 0.5 for the
    // others.
    auto row = [](const char* name, const char* box, const char* typed, QStringList models) {
        QTest::newRow(name) << QString::fromLatin1(box) << QString::fromLatin1(typed) << models;
    };
    row("fs to 40 keeps 40.0 and unmeasured", "filterFsTo", "40", {"Big", "NoFs", "W8"});
    row("fs from 20 hides unmeasured", "filterFsFrom", "20", {"Big", "Small", "W10", "W8"});
    row("Vas from 40 L", "filterVasFrom", "40", {"Big"});
    row("Vas to 4.1 L keeps 4.1 L", "filterVasTo", "4.1", {"NoFs", "Small"});
    row("Vas to typed with a comma", "filterVasTo", "4,1", {"NoFs", "Small"});
    row("Qts from 0.5", "filterQtsFrom", "0.5", {"W10"});
    row("Re to 4 keeps unmeasured", "filterReTo", "4", {"NoFs", "Small"});
}

void TestDriverList::rangeBoundsFilterRows() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, models);
    DriverRecord small = driver("Acme", "Small", 90, 0.4, 0, 3.2);
    small.Vas = 0.0041;
    QVERIFY(
        !store({driver("Acme", "W8", 40.0, 0.4, 30, 6), driver("Acme", "W10", 40.1, 0.55, 30, 6),
                driver("Acme", "NoFs", 0, 0.3, 0, 0), driver("Acme", "Big", 30, 0.4, 50, 8), small})
             .isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(buttonOf(&page, "driverFilters"), Qt::LeftButton);
    typeBound(page.findChild<QDoubleSpinBox*>(box), typed);
    QStringList shown = column(tableOf(&page), 1);
    shown.sort();
    QCOMPARE(shown, models);
    QCOMPARE(countText(&page),
             QStringLiteral("%1 driver%2  (filtered)")
                 .arg(QString::number(models.size()), models.size() == 1 ? "" : "s"));
}

void TestDriverList::filterButtonCountsBounds() {
    QVERIFY(!store({driver("Acme", "W8", 40), driver("Acme", "W10", 80)}).isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QPushButton* filters = buttonOf(&page, "driverFilters");
    auto* panel = page.findChild<QWidget*>(QStringLiteral("driverFilterPanel"));
    QCOMPARE(filters->text(), QStringLiteral("Filters ▾"));
    QVERIFY(panel->isHidden());
    const QString neutral = filters->styleSheet();

    QTest::mouseClick(filters, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(filters->text(), QStringLiteral("Filters ▴"));
    typeBound(page.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsFrom")), "80");
    typeBound(page.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsTo")), "40");
    // From above to hides everything; nothing is corrected.
    QCOMPARE(rowsOf(&page), 0);
    QCOMPARE(countText(&page), QStringLiteral("0 drivers  (filtered)"));
    QCOMPARE(filters->text(), QStringLiteral("Filters · 2 ▴"));
    QVERIFY(filters->styleSheet() != neutral);
    QVERIFY(filters->styleSheet().contains(Theme::instance().accent().name()));

    // Closing the panel keeps the bounds in force.
    QTest::mouseClick(filters, Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QCOMPARE(filters->text(), QStringLiteral("Filters · 2 ▾"));
    page.refresh();
    QCOMPARE(rowsOf(&page), 0);
}

void TestDriverList::clearResetsEveryBound() {
    QVERIFY(!store({driver("Acme", "W8", 40), driver("Acme", "W10", 80)}).isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(buttonOf(&page, "driverFilters"), Qt::LeftButton);
    const QList<QDoubleSpinBox*> boxes = page.findChildren<QDoubleSpinBox*>();
    QCOMPARE(boxes.size(), 8);
    for (QDoubleSpinBox* box : boxes)
        typeBound(box, "1");
    QCOMPARE(buttonOf(&page, "driverFilters")->text(), QStringLiteral("Filters · 8 ▴"));
    QTest::mouseClick(buttonOf(&page, "filterClear"), Qt::LeftButton);
    for (QDoubleSpinBox* box : boxes) {
        QCOMPARE(box->value(), 0.0);
        QCOMPARE(box->text(), QStringLiteral("any"));
    }
    QCOMPARE(rowsOf(&page), 2);
    QCOMPARE(countText(&page), QStringLiteral("2 drivers"));
    QCOMPARE(buttonOf(&page, "driverFilters")->text(), QStringLiteral("Filters ▴"));
}

void TestDriverList::themeChangeKeepsSearchAndRanges() {
    QVERIFY(!store({driver("Acme", "W8", 40), driver("Acme", "W10", 80), driver("Brand", "T1", 40)})
                 .isEmpty());
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* search = page.findChild<QLineEdit*>(QStringLiteral("driverSearch"));
    QTest::keyClicks(search, "Acme");
    QTest::mouseClick(buttonOf(&page, "driverFilters"), Qt::LeftButton);
    auto* fsTo = page.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsTo"));
    typeBound(fsTo, "50");
    QCOMPARE(column(tableOf(&page), 1), QStringList({"W8"}));
    const QString darkUse = buttonOf(&page, "driverUse")->styleSheet();

    // A driver stored meanwhile shows after the theme change: the table was reloaded.
    QVERIFY(!store({driver("Acme", "W12", 35)}).isEmpty());
    Theme::instance().setMode(Theme::Light);
    QCOMPARE(search->text(), QStringLiteral("Acme"));
    QCOMPARE(fsTo->value(), 50.0);
    QStringList shown = column(tableOf(&page), 1);
    shown.sort();
    QCOMPARE(shown, QStringList({"W12", "W8"}));
    const QString lightUse = buttonOf(&page, "driverUse")->styleSheet();
    QVERIFY(lightUse != darkUse);
    QVERIFY(lightUse.contains(Theme::instance().accent().name()));
}

void TestDriverList::findShortcutFocusesSearch() {
    DriverListWidget page(m_db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* search = page.findChild<QLineEdit*>(QStringLiteral("driverSearch"));
    search->setText(QStringLiteral("abc"));
    tableOf(&page)->setFocus();
    QTRY_VERIFY(tableOf(&page)->hasFocus());
    QTest::keySequence(tableOf(&page), QKeySequence::Find);
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(search->selectedText(), QStringLiteral("abc"));
}

QTEST_MAIN(TestDriverList)
#include "tst_driverlist.moc"
