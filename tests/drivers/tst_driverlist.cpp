#include "driverlistwidget.h"
#include "driverpagefixture.h"
#include "testsupport.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
        openDatabase();
    }
    void cleanup() { closeDatabase(); }

    void countsAndPlural();
    void closedDatabaseShowsNothingQuietly();
    void rowShowsStoredValues();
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
    QCOMPARE(countText(&page), QStringLiteral("0 drivers"));
    QVERIFY(prompt.calls.isEmpty());

    DriverListWidget without(nullptr);
    QCOMPARE(countText(&without), QStringLiteral("0 drivers"));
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
    // Missing values are zeros with the column's decimals; no date is an empty cell.
    const int bare = rowOfModel(t, "Bare");
    QCOMPARE(cell(t, bare, 2).data().toString(), QString());
    QCOMPARE(column(t, 4).at(bare), QStringLiteral("0.0"));
    QCOMPARE(column(t, 6).at(bare), QStringLiteral("0.00"));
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
