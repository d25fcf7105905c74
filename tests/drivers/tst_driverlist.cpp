/*
 * Checks the driver list page by storing records through the fixture, building the page on the
 * same database and then reading back what its table, count text and buttons show. Clicks and
 * keystrokes go to the real widgets, and what the page hands on is caught by signal spies or a
 * recording prompt. A page reads the database when it is built, so drivers are stored before
 * construction, or a refresh or theme change follows to bring them in. Tests that click in the
 * table or sort by its header show the page first and wait until its window is exposed. The
 * fixture's database pointer is shared by the slots of a class, so each test stores its own
 * drivers.
 */
#include "driverlistfixture.h"
#include "driverlistwidget.h"
#include "drivertablemodel.h"
#include "testsupport.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

// The header's sort mark: the column and its order.
using SortIndicator = std::pair<int, Qt::SortOrder>;

// Pairs column and order so that one QCOMPARE covers both. A header marked on the right column but
// in the wrong order still fails.
SortIndicator sortIndicator(QWidget* page) {
    const QHeaderView* header = tableOf(page)->horizontalHeader();
    return {header->sortIndicatorSection(), header->sortIndicatorOrder()};
}

} // namespace

// Qt Test calls initTestCase once, then init and cleanup around each test function and around each
// of its data rows. A slot whose name ends in _data fills the table for the slot of the same name,
// which reads its row with QFETCH.
class TestDriverList : public DriverListFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverlist"); }
    void init() { resetListPage(); }
    // Runs after the test function has returned, also when a check failed and returned early.
    // Pages are locals of the test functions, so they are gone before the database is closed.
    void cleanup() { closeDatabase(); }

    void countsAndPlural();
    void firstRunSortsByMakeAToZ();
    void lastSortIsKeptForTheNextRun();
    void rowShowsStoredValues();
    void heldValuesAreMarked();
    void missingValuesSortAfterNumbers_data();
    void missingValuesSortAfterNumbers();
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
    void enterOnTheDeleteQuestionKeepsTheDriver();
    void deleteQuestionShowsUserTextAsTyped();
    void rangeBoundsFilterRows_data();
    void rangeBoundsFilterRows();
    void filterButtonCountsBounds();
    void clearResetsEveryBound();
    void themeChangeKeepsSearchAndRanges();
    void findShortcutFocusesSearch();

private:
    // Three makes stored out of order: Brand T1 (fs 900), Acme W8 (30), Cobalt C5 (50).
    bool storeThreeMakes() {
        // An empty id list counts as a failed store, which lets callers wrap this in QVERIFY. The
        // order by make (W8, T1, C5) differs from the order by falling fs (T1, C5, W8), so a test
        // can tell which sort is in force.
        return !store({driver("Brand", "T1", 900), driver("Acme", "W8", 30),
                       driver("Cobalt", "C5", 50)})
                    .isEmpty();
    }
};

// The page is built on an empty database and later stores go past it, so the count moves only
// after refresh(). The singular belongs to 1 alone: 0 and 3 both take "drivers".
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

// The drivers are stored as Brand, Acme, Cobalt, so the expected order cannot come from the order
// of insertion. Both the header's mark and the rows are checked, since one could be right without
// the other.
void TestDriverList::firstRunSortsByMakeAToZ() {
    QVERIFY(storeThreeMakes());
    DriverListWidget page(m_db.get());
    QCOMPARE(sortIndicator(&page), SortIndicator(0, Qt::AscendingOrder));
    QCOMPARE(column(tableOf(&page), 0), QStringList({"Acme", "Brand", "Cobalt"}));
}

void TestDriverList::lastSortIsKeptForTheNextRun() {
    QVERIFY(storeThreeMakes());
    {
        // The inner block destroys this page before the next one is built. The second page can
        // then know the sort only from something that outlives the widget, as it would after a
        // restart.
        DriverListWidget page(m_db.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        sortByHeader(tableOf(&page), 4, Qt::DescendingOrder); // fs, highest first
        QCOMPARE(column(tableOf(&page), 1), QStringList({"T1", "C5", "W8"}));
    }
    DriverListWidget next(m_db.get());
    // The default would be column 0 ascending, so column 4 descending can only be the kept choice.
    // The rows are compared too, because a restored mark over unsorted rows would mislead the
    // user.
    QCOMPARE(sortIndicator(&next), SortIndicator(4, Qt::DescendingOrder));
    QCOMPARE(column(tableOf(&next), 1), QStringList({"T1", "C5", "W8"}));
}

void TestDriverList::rowShowsStoredValues() {
    // Values carry more digits than the table shows, to pin the rounding per column: fs 32.45
    // becomes 32.5, Qts 0.3814 becomes 0.381 and Vas 36.456 becomes 36.46. The helper takes Vas in
    // litres, while the record's own field holds cubic metres.
    DriverRecord r = driver("Acme", "W8", 32.45, 0.3814, 36.456, 5.678);
    r.BL = 9.876;
    r.measured_by = "Zoë";
    r.date_measured = QDate(2024, 2, 29);
    DriverRecord undated = driver("Acme", "Bare", 0, 0, 0, 0);
    const QList<int> ids = store({r, undated});
    QVERIFY(!ids.isEmpty());
    DriverListWidget page(m_db.get());
    QTableView* t = tableOf(&page);
    // Both drivers share the make Acme, so sorting by make does not settle which comes first.
    // Looking the row up by model keeps the test free of that tie.
    const int row = rowOfModel(t, "W8");
    QVERIFY(row >= 0);
    const QStringList expected = {"Acme",  "W8",    "2024-02-29", "Zoë", "32.5",
                                  "0.381", "36.46", "9.88",       "5.68"};
    for (int c = 0; c < expected.size(); ++c) {
        QCOMPARE(cell(t, row, c).data().toString(), expected[c]);
        // Cells must stay read-only: the table only displays, and changes to a driver are asked
        // for through the edit button.
        QVERIFY(!(cell(t, row, c).flags() & Qt::ItemIsEditable));
    }
    // The first column carries the driver's database id under UserRole. Row numbers change with
    // each sort or filter, so the id is what ties a row to its record.
    QCOMPARE(cell(t, row, 0).data(Qt::UserRole).toInt(), ids[0]);
    QCOMPARE(cell(t, row, 4).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    // Missing values are an en dash, as everywhere else on screen; no date is an empty cell.
    const int bare = rowOfModel(t, "Bare");
    QCOMPARE(cell(t, bare, 2).data().toString(), QString());
    // Columns 4 to 8 are the numeric ones. This driver was stored with zeros for fs, Qts, Vas and
    // Re, and a zero reads as "not measured", not as a quantity.
    for (int c = 4; c <= 8; ++c)
        QCOMPARE(column(t, c).at(bare), QStringLiteral("–"));
}

// Covers a value outside the entry ranges from display to deletion: the table shows it held to the
// range and marked, while the stored number stays as it is and still decides whether a deletion
// may go ahead.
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
    // Declared before the page so that it is destroyed after it: the page keeps using the prompt
    // it was given for as long as it lives.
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
    // One entry per altered column. 2500 Hz is held to 2000 and shown as "2000.0"; -0.05 L is held
    // to 0, and 0 is shown as the dash for a missing value, so there the tip is what tells the two
    // cases apart.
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
    // W8 is the control row. Its roles must be invalid, not merely an empty tip or the normal text
    // colour, so that nothing overrides the usual look of an ordinary cell.
    const int w8 = rowOfModel(t, "W8");
    for (int c = 0; c < DriverTableModel::ColumnCount; ++c) {
        QVERIFY(!cell(t, w8, c).data(Qt::ToolTipRole).isValid());
        QVERIFY(!cell(t, w8, c).data(Qt::ForegroundRole).isValid());
    }
    // Drawn so, through the application's style sheet: some pixel of the held fs cell is the
    // warning colour, none of W8's fs cell is.
    const QImage shot = t->viewport()->grab().toImage();
    // Looks for one pixel near the colour, since smoothed glyph edges blend with the background.
    // The three channel differences may add up to 24: 10, 8 and 6 still match, 10, 8 and 7 do not.
    // QRect's bottom() and right() lie inside the rectangle, hence <= in both loops.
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
    // The stored fs is 2500 and the shown one 2000. A comparison using the shown value would take
    // the row for changed elsewhere and end in a warning, which is why the warnings are checked to
    // be empty below.
    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);
    QCOMPARE(prompt.callsOf("question").size(), 1);
    QVERIFY(prompt.callsOf("warning").isEmpty());
    // hasDriver() returns an optional. An empty one does not equal an optional holding false, so
    // this passes only on a definite "not there".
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

// Both 0 and -1 count as missing and show the same dash. A plain numeric sort would put them
// before 1, so the ascending order 1, 2, dash, dash shows that missing values are ranked apart
// from numbers.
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
        // The record holds Vas in cubic metres: 2 is stored as 0.002 and appears as "2.00" litres.
        // The other fields are stored in the unit shown.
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
    // Only the two measured models are compared. The other two rows show the same dash, so their
    // order between themselves is left open here and in the descending check.
    QCOMPARE(column(t, 1).mid(0, 2), QStringList({"one", "two"}));
    // Descending is the mirror: the missing values first, then the numbers from the largest.
    sortByHeader(t, section, Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(t, section), descending);
    QCOMPARE(column(t, 1).mid(2), QStringList({"two", "one"}));
}

// Sorted as text these would run 10.00, 100.00, 9.50. The expected 9.50, 10.00, 100.00 comes out
// only if the numbers behind the texts are compared.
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
    // Going back to column 6 descending before the refresh gives an order that differs from both
    // earlier sorts and from the default, so a refresh that reset the sort would show up.
    sortByHeader(t, 6, Qt::DescendingOrder);
    page.refresh();
    QCOMPARE(column(t, 6), QStringList({"100.00", "10.00", "9.50"}));
}

// Each row names the models in ascending order for one kind of column: text by locale, date and
// number. The three orders all differ, so sorting by the wrong column cannot pass.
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
    // Set before the page is built, so that the page and its sorting work under this locale from
    // the start.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale belongs to the whole process and a failing QCOMPARE returns at once. The
    // guard restores it on that path too, so later tests do not run under the changed one.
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
    // Reverses the local copy that QFETCH made, so the data row itself is untouched. No two
    // drivers tie in the tested columns, which makes descending the exact reverse.
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(column(t, 1), ascending);
    // The selection went with its driver.
    QCOMPARE(t->selectionModel()->selectedRows(1).size(), 1);
    QCOMPARE(t->selectionModel()->selectedRows(1).first().data().toString(), QStringLiteral("M1"));
    // The button must act on the driver, not on the row number that was clicked. M1 has moved
    // through two sorts by now, and its id is still the one handed on.
    QTest::mouseClick(buttonOf(&page, "driverUse"), Qt::LeftButton);
    QCOMPARE(useSpy.size(), 1);
    QCOMPARE(useSpy.at(0).at(0).toInt(), ids[0]);
}

void TestDriverList::searchFollowsEveryKeystroke() {
    // Neither "Other" nor "X1" contains an "a", so this driver is found through measured_by. It
    // shows that the search looks beyond make and model.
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
    // The search alone leaves the count text without the "(filtered)" suffix, which the range
    // bounds add.
    QCOMPARE(countText(&page), QStringLiteral("1 driver"));
    search->clear();
    // No driver has three spaces in a row, so getting all four rows back means that blank input
    // counts as no search.
    QTest::keyClicks(search, "   ");
    QCOMPARE(rowsOf(&page), 4);
}

// Use, Edit and Delete need exactly one selected driver; Compare takes two to four. The rows sit
// at the edges of those ranges, with five as the first count that is too many.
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
    // The first click is plain and starts a fresh selection; the following ones hold Ctrl, which
    // adds a row instead of replacing those already selected.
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
    // Selects the other driver first. If the double click handed on an earlier selection instead
    // of the row under the cursor, the id would be that of W8.
    clickRow(t, rowOfModel(t, "W8"));
    const int row = rowOfModel(t, "T1");
    // Aims at column 7, away from the first column that carries the id, so the page has to find
    // the driver from the row.
    const QRect rect = t->visualRect(cell(t, row, 7));
    // A double click is a press and release, then the double-click press and its release.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // One signal for the whole sequence. The spy has watched since before W8 was clicked, so
    // single clicks must not emit it either.
    QCOMPARE(selectedSpy.size(), 1);
    QCOMPARE(selectedSpy.at(0).at(0).toInt(), ids[1]);
}

// Both buttons are pressed on one selection, so using a driver must not clear it. The counts are
// taken after both clicks, which also shows that neither button sets off the other's signal.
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

    // One call in total: the question is the only box, whichever answer is given. A successful
    // deletion is not confirmed by a second message.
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
        // With No, the signal, the table and the database are all checked, since each could change
        // without the others.
        QVERIFY(deleted.isEmpty());
        QCOMPARE(rowsOf(&page), 2);
        QCOMPARE(m_db->driverCount(), 2);
    }
}

// No prompt is set here, so the page uses its own and opens a real message box. This covers what
// the recording prompt cannot show: which button Enter presses.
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
    // Must be arranged before the click below, because that click does not return until the modal
    // box is answered. A failing QVERIFY in the lambda leaves only the lambda, so "ran" confirms
    // separately that the box appeared.
    whenModal(
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            // The ampersand marks the keyboard shortcut in a button text and may depend on the
            // platform. If there is no default button the string stays empty and the comparison
            // with "No" fails.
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

void TestDriverList::deleteQuestionShowsUserTextAsTyped() {
    // The names contain what could be misread on the way to the screen: %2 and %3 look like
    // placeholders for QString::arg, <b> like a tag and &amp; like an entity. Filling in the names
    // first and the id afterwards could put the id in the wrong place.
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
    // With plain text the box shows <b> and &amp; literally. Automatic detection could take the
    // text for rich text and change what the user reads.
    QCOMPARE(prompt.calls[0].format, Qt::PlainText);
}

// An upper bound keeps drivers without a value, a lower bound hides them. Bounds are inclusive at
// the precision shown: fs to 40 keeps 40.0 and drops 40.1, and Vas to 4.1 keeps a value that
// computes to slightly more than 4.1 L. Expected models are in text order, so W10 comes before W8.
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
    // Set directly in cubic metres to get exactly the stored value whose conversion to litres
    // overshoots 4.1.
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
    // The drivers all share one make, so the default sort does not fix their order. Sorting the
    // names makes the comparison about which rows remain.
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
    // Taken before any bound is set, as the reference for the highlighted look that active bounds
    // give the button.
    const QString neutral = filters->styleSheet();

    QTest::mouseClick(filters, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(filters->text(), QStringLiteral("Filters ▴"));
    typeBound(page.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsFrom")), "80");
    typeBound(page.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsTo")), "40");
    // From above to hides everything; nothing is corrected.
    QCOMPARE(rowsOf(&page), 0);
    // Of the two drivers, fs 40 fails the lower bound of 80 and fs 80 fails the upper bound of 40.
    // The "(filtered)" suffix tells this empty table from an empty database.
    QCOMPARE(countText(&page), QStringLiteral("0 drivers  (filtered)"));
    QCOMPARE(filters->text(), QStringLiteral("Filters · 2 ▴"));
    QVERIFY(filters->styleSheet() != neutral);
    QVERIFY(filters->styleSheet().contains(Theme::instance().accent().name()));

    // Closing the panel keeps the bounds in force.
    QTest::mouseClick(filters, Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QCOMPARE(filters->text(), QStringLiteral("Filters · 2 ▾"));
    // Reloading while the panel is hidden must still apply both bounds, so the table stays empty.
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
    // Guards the loops below: they touch whatever spin boxes the page has, so a bound that is
    // added or lost has to be noticed here.
    QCOMPARE(boxes.size(), 8);
    for (QDoubleSpinBox* box : boxes)
        typeBound(box, "1");
    QCOMPARE(buttonOf(&page, "driverFilters")->text(), QStringLiteral("Filters · 8 ▴"));
    QTest::mouseClick(buttonOf(&page, "filterClear"), Qt::LeftButton);
    // A value of 0 means no bound and reads "any". Value and text are both checked, because the
    // text is what tells the user that the bound is off.
    for (QDoubleSpinBox* box : boxes) {
        QCOMPARE(box->value(), 0.0);
        QCOMPARE(box->text(), QStringLiteral("any"));
    }
    QCOMPARE(rowsOf(&page), 2);
    QCOMPARE(countText(&page), QStringLiteral("2 drivers"));
    QCOMPARE(buttonOf(&page, "driverFilters")->text(), QStringLiteral("Filters ▴"));
}

// Each driver tests one filter: W10 passes the search but not the range, T1 the range but not the
// search. Only W8 passes both, so losing either filter in the theme change would add a row.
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
    // The pointers fetched before the change are still used, so a theme change has to restyle the
    // existing widgets. Rebuilding them would leave these pointers dangling and drop the user's
    // input.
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
    // Focus is moved to the table first, so that the search box can get it only through the
    // shortcut. Focus changes arrive through the event loop, which is why they are polled with
    // QTRY_VERIFY.
    tableOf(&page)->setFocus();
    QTRY_VERIFY(tableOf(&page)->hasFocus());
    QTest::keySequence(tableOf(&page), QKeySequence::Find);
    QTRY_VERIFY(search->hasFocus());
    // The old text ends up selected, so the next keystroke replaces it instead of adding to it.
    QCOMPARE(search->selectedText(), QStringLiteral("abc"));
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDriverList)
#include "tst_driverlist.moc"
