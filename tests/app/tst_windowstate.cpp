/*
 * Builds real MainWindow objects and checks start-up, driver changes, page switches, shortcuts,
 * closing and the opening of the report. Tests first put the outside state in place (database
 * file, settings, environment variable, files beside the program), because the window reads its
 * settings and counts the drivers while it is constructed. A RecordingPrompt handed to the window
 * takes the place of message boxes and file choosers: its answers are set before the action, its
 * recorded calls are compared afterwards. Database, settings, the URL opener and the global speed
 * of sound are shared by the whole process, so init() and cleanup() reset them between tests.
 */
#include "advancedsettingsdialog.h"
#include "datasheetentrywidget.h"
#include "drivercsv.h"
#include "driverdb.h"
#include "driverdetailwidget.h"
#include "driverlistwidget.h"
#include "enclosurewidget.h"
#include "mainwindow.h"
#include "plotrangesettings.h"
#include "ppcore.h"
#include "referencedocument.h"
#include "testsupport.h"
#include "theme.h"
#include "tswizard.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QtTest>

namespace {

// Worked out on each call, since the folder depends on the test mode and the application names
// that initTestCase() sets. The result has to match the file DriverDatabase opens by default, as
// the status bar texts are compared with it.
QString databasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/kalvex_drivers.db");
}

// The path can hold a folder instead of a file, because databaseNotOpen() puts one there.
// removeRecursively() does nothing when the path is not a folder, and QFile::remove() then deals
// with the file.
void removeDatabase() {
    const QString path = databasePath();
    QDir(path).removeRecursively();
    // SQLite's write-ahead log and its shared-memory index lie beside the database. Left behind,
    // they would belong to a file that no longer exists when the next test creates a new one.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// Saves n drivers named Acme W0, W1 and so on, and stops at the first failure. The connection ends
// with the function, so a window built afterwards reads from the file. In a new database the ids
// count from 1, thus W1 has id 2; summaryFollowsEveryChange() relies on that. With n = 0 the
// database is still opened.
bool storeDrivers(int n) {
    DriverDatabase db;
    if (!db.open()) return false;
    for (int i = 0; i < n; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("W%1").arg(i);
        // The only parameter given: useForEnclosureSaysWhatIsMissing() needs drivers without Qts
        // and Vas.
        r.fs = 30;
        if (!db.saveDriver(r)) return false;
    }
    return true;
}

// The field of the form row whose label reads `label`.
template <class T> T* formField(QWidget* root, const QString& label) {
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* l = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* f = form->itemAt(row, QFormLayout::FieldRole);
            // A row without a label, or with something other than a QLabel in its place, gives
            // null here and is passed over.
            auto* caption = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
            // The caption must match exactly, colon included. If the field is not a T, the search
            // goes on through the other rows and forms, and ends in null.
            if (caption && caption->text() == label && f)
                if (auto* field = qobject_cast<T*>(f->widget())) return field;
        }
    }
    return nullptr;
}

// Other labels may share the object name, so the word wrap decides. Returns null when no label
// fits, which statusBarCounts() rules out before it reads the text.
QLabel* dbInfo(MainWindow& w) {
    // The summary is the word-wrapped "appSub" label at the foot of the sidebar.
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("appSub")))
        if (l->wordWrap()) return l;
    return nullptr;
}

// Goes by the tooltip because the sidebar buttons share one object name and have no text while the
// sidebar is folded. The match is exact: a reworded tooltip gives null.
QPushButton* navButton(MainWindow& w, const QString& tooltip) {
    for (QPushButton* b : w.findChildren<QPushButton*>(QStringLiteral("sidebarNav")))
        if (b->toolTip() == tooltip) return b;
    return nullptr;
}

// Where the window looks for the report when it runs inside this test program. The educate tests
// put a file here or count on its absence.
QString referenceBesideTests() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + referencedoc::relativePath();
}

} // namespace

// Qt Test finds the private slots through the meta-object. initTestCase() runs once, init() and
// cleanup() run around each test function and again for each of its data rows, and a slot named
// x_data() fills the table that x() fetches from.
class TestWindowState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusBarCounts_data();
    void statusBarCounts();
    void summaryFollowsEveryChange_data();
    void summaryFollowsEveryChange();
    void useForEnclosureSaysWhatIsMissing_data();
    void useForEnclosureSaysWhatIsMissing();
    void databaseNotOpen();
    void damagedDatabaseIsNotCountedAsEmpty();
    void geometryAndSidebarSurviveARestart();
    void foldedAtStartWithoutAnimation();
    void closingWithUnsavedModels_data();
    void closingWithUnsavedModels();
    void storedEnvironmentReachesEnclosure_data();
    void storedEnvironmentReachesEnclosure();
    void shortcutsSwitchPages_data();
    void shortcutsSwitchPages();
    void shortcutsOpenModals_data();
    void shortcutsOpenModals();
    void educateWithoutDocumentWarns();
    void educateOpensTheDocument();
    void educateUnderAppImageOpensACopy();
    void educateSaysWhenTheBrowserCannotOpen();
};

void TestWindowState::initTestCase() {
    // Moves the application data folder to a test location, so that the database removed before
    // and after each test is not the user's own. It has to come before the first use of
    // databasePath().
    QStandardPaths::setTestModeEnabled(true);
    // The names choose the QSettings store and form part of the data folder, so they are set
    // before the settings are cleared.
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_windowstate"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1"));
    QSettings().clear();
    Theme::instance().applyToApplication(qApp);
}

// Clears the same things as cleanup() and the settings too, because a run that was broken off
// leaves its files behind and never reaches cleanup().
void TestWindowState::init() {
    QSettings().clear();
    removeDatabase();
    QFile::remove(referenceBesideTests());
    // The window sets this global from the stored environment. 344.0 is none of the values
    // storedEnvironmentReachesEnclosure() expects, so a window that left it alone would fail
    // there.
    pp::g_C = 344.0;
}

// Runs after a failed test as well. QVERIFY and QCOMPARE return early from the test function, so
// whatever must be undone in any case belongs here and not at the end of a test.
void TestWindowState::cleanup() {
    removeDatabase();
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources")).removeRecursively();
    // The openers set by the tests capture a local list by reference. That list is gone once the
    // test returns, so the opener must not stay in place.
    referencedoc::setUrlOpener({});
    // Left set, it would make later educate tests open a copy in the download folder instead of
    // the file beside the program.
    qunsetenv("APPIMAGE");
    pp::g_C = 344.0;
}

void TestWindowState::statusBarCounts_data() {
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("countInStatus");
    // The summary and the status bar both follow the count's number.
    QTest::newRow("none") << 0 << "Database: 0 drivers\nkalvex_drivers.db"
                          << "(0 drivers)";
    QTest::newRow("one") << 1 << "Database: 1 driver\nkalvex_drivers.db"
                         << "(1 driver)";
    QTest::newRow("two") << 2 << "Database: 2 drivers\nkalvex_drivers.db"
                         << "(2 drivers)";
}

void TestWindowState::statusBarCounts() {
    QFETCH(int, drivers);
    QFETCH(QString, summary);
    QFETCH(QString, countInStatus);
    // Before the window exists, as the count is taken while it is constructed. The window need not
    // be shown for its texts to be right.
    QVERIFY(storeDrivers(drivers));
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    QVERIFY(dbInfo(w));
    QCOMPARE(dbInfo(w)->text(), summary);
    // The status bar gives the full path, while the summary gives only the file name.
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Database open: ") + databasePath() +
                                                  QStringLiteral("  ") + countInStatus);
}

void TestWindowState::summaryFollowsEveryChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("after"); // drivers stored afterwards, of 3
    // The window starts with 3 drivers and the CSV file holds 2. Saving gives 3 + 1 = 4, a delete
    // 3 - 1 = 2, an import that adds 3 + 2 = 5, and one that overwrites just the 2. In the refused
    // delete, six drivers written by another connection stay as they are.
    QTest::newRow("save") << "save" << 4;
    QTest::newRow("delete from the list") << "list delete" << 2;
    QTest::newRow("delete from the list refused, replaced elsewhere")
        << "list delete, replaced elsewhere" << 6;
    QTest::newRow("delete from the sheet") << "sheet delete" << 2;
    QTest::newRow("import, added") << "import add" << 5;
    QTest::newRow("import, overwriting") << "import overwrite" << 2;
}

// Makes one change through the widgets a user would use, then checks that summary and status bar
// show the new count without a restart.
void TestWindowState::summaryFollowsEveryChange() {
    QFETCH(QString, change);
    QFETCH(int, after);
    QVERIFY(storeDrivers(3));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("two.csv"));
    {
        DriverRecord a, b;
        a.make = b.make = QStringLiteral("New");
        a.model = QStringLiteral("N1");
        b.model = QStringLiteral("N2");
        a.fs = b.fs = 40;
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written by the program's own exporter, so the columns are those the importer expects.
        // The file is closed at the end of this block, which flushes it before the import reads
        // it.
        const QByteArray bytes = drivercsv::exportCsv({a, b}).toUtf8();
        QCOMPARE(f.write(bytes), bytes.size());
    }
    RecordingPrompt prompt;
    prompt.answer = true;                // delete: Yes
    prompt.askAnswer = QMessageBox::Yes; // overwrite: Yes
    prompt.fileAnswers = {csv};
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(dbInfo(w)->text(), QStringLiteral("Database: 3 drivers\nkalvex_drivers.db"));
    auto* list = w.findChild<DriverListWidget*>();
    QVERIFY(list);
    // QVERIFY returns from this lambda only: a button that is not found marks the test as failed,
    // but the steps after the call still run.
    auto click = [&](QWidget* page, const char* name) {
        auto* b = page->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    };

    if (change == "save") {
        // A new driver typed into the datasheet form and saved with its Save button.
        w.showDatasheetEntry();
        auto* form = w.findChild<DatasheetEntryWidget*>();
        QVERIFY(form && form->isVisible());
        QLineEdit* make = formField<QLineEdit>(form, QStringLiteral("Manufacturer / Make:"));
        QLineEdit* model = formField<QLineEdit>(form, QStringLiteral("Model:"));
        auto* fs = form->findChild<QDoubleSpinBox*>(QStringLiteral("entryFs"));
        QVERIFY(make && model && fs);
        QTest::keyClicks(make, QStringLiteral("Brand"));
        QTest::keyClicks(model, QStringLiteral("S1"));
        fs->setFocus(Qt::MouseFocusReason);
        // With everything selected, the typed 40 replaces the number in the box instead of being
        // inserted into it.
        fs->selectAll();
        QTest::keyClicks(fs, QStringLiteral("40"));
        click(form, "entrySave");
        // Ids 1 to 3 went to the drivers stored at the start, so the new one gets 4.
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("entryStatus"))->text(),
                 QStringLiteral("Saved: Brand S1  (id=4)"));
    } else if (change.startsWith(QLatin1String("list delete"))) {
        w.showDatabase();
        auto* table = list->findChild<QTableView*>(QStringLiteral("driverTable"));
        // Item views receive mouse events through their viewport, and visualRect() is in viewport
        // coordinates. The click selects the first row, which is the one the Delete button acts
        // on.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(0, 1)).center());
        if (change.endsWith(QLatin1String("replaced elsewhere"))) {
            // Another copy of the program overwrites the collection while the row is shown.
            DriverDatabase other(databasePath(), QStringLiteral("tst_copy"));
            QVERIFY2(other.open(), qPrintable(other.lastError()));
            QList<DriverRecord> six;
            for (int i = 0; i < 6; ++i) {
                DriverRecord r;
                r.make = QStringLiteral("Other");
                r.model = QStringLiteral("X%1").arg(i);
                r.fs = 50;
                six << r;
            }
            // The list still shows the old rows, so the selected driver is no longer the one in
            // the file. The delete has to warn and leave all six alone; a count of 5 would mean
            // that one of the new drivers went in its place.
            QVERIFY(other.replaceAllDrivers(six));
        }
        click(list, "driverDelete");
        QCOMPARE(prompt.callsOf(QStringLiteral("warning")).size(),
                 change.endsWith(QLatin1String("replaced elsewhere")) ? 1 : 0);
    } else if (change == "sheet delete") {
        // Id 2 is the second of the three stored drivers. The question before the delete is
        // answered by prompt.answer.
        w.showDetail(2);
        auto* sheet = w.findChild<DriverDetailWidget*>();
        QCOMPARE(sheet->currentId(), 2);
        for (QPushButton* b : sheet->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Delete")) QTest::mouseClick(b, Qt::LeftButton);
    } else {
        w.showDatabase();
        // The index of the chosen option: 0 adds the two drivers to the collection, 1 overwrites
        // it, which askAnswer then confirms.
        prompt.chooseAnswer = change == "import add" ? 0 : 1;
        click(list, "driverImport");
        QCOMPARE(prompt.callsOf(QStringLiteral("information")).size(), 1);
    }
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    const QString plural = after == 1 ? QString() : QStringLiteral("s");
    QCOMPARE(dbInfo(w)->text(), QStringLiteral("Database: %1 driver%2\nkalvex_drivers.db")
                                    .arg(QString::number(after), plural));
    // All three values go into one arg() call, which fills the places in a single pass. With
    // chained calls, a percent sign and digit in the path could be taken for a place to fill.
    QCOMPARE(w.statusBar()->currentMessage(),
             QStringLiteral("Database open: %1  (%2 driver%3)")
                 .arg(databasePath(), QString::number(after), plural));
}

void TestWindowState::useForEnclosureSaysWhatIsMissing_data() {
    QTest::addColumn<QString>("from"); // "list" or "sheet"
    QTest::newRow("the list's button") << "list";
    QTest::newRow("the sheet's button") << "sheet";
}

// The button stays enabled for a driver that lacks data. Pressing it switches to the enclosure
// page, which adds no model and names the absent parameters in its own status line.
void TestWindowState::useForEnclosureSaysWhatIsMissing() {
    QFETCH(QString, from);
    QVERIFY(storeDrivers(1)); // Acme W0: fs only, no Qts or Vas
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<DriverListWidget*>();
    auto* page = w.findChild<EnclosureWidget*>();
    auto* stack = w.findChild<QStackedWidget*>();
    QVERIFY(list && page && stack);
    w.showDatabase();
    auto* table = list->findChild<QTableView*>(QStringLiteral("driverTable"));
    const QPoint row = table->visualRect(table->model()->index(0, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QPushButton* use = nullptr;
    if (from == "list") {
        use = list->findChild<QPushButton*>(QStringLiteral("driverUse"));
    } else {
        // A double click on the row opens the driver's sheet. The button is then looked up in the
        // current page, as the list has a similar one under another name.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QCOMPARE(stack->currentIndex(), int(MainWindow::DriverDetailPage));
        use = stack->currentWidget()->findChild<QPushButton*>(QStringLiteral("detailUse"));
    }
    QVERIFY(use && use->isVisible() && use->isEnabled());
    QTest::mouseClick(use, Qt::LeftButton);

    QCOMPARE(stack->currentWidget(), page);
    QVERIFY(page->boxModels().isEmpty());
    auto* status = page->findChild<QLabel*>(QStringLiteral("encStatus"));
    QVERIFY(status);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Acme W0 cannot be modelled: it has no Qts and Vas. "
                                            "Add them on the driver sheet first."));
    // The explanation is on the page, so no message box may appear as well.
    QVERIFY(prompt.calls.isEmpty());
}

void TestWindowState::databaseNotOpen() {
    // A folder where the database file should be: SQLite cannot open it.
    QVERIFY(QDir().mkpath(databasePath() + QStringLiteral("/blocked")));
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // With the reason the open failed, as the list gives it.
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 1);
    // The reason comes from the database layer and its wording is not fixed here. It is cut from
    // the message box text by the length of the heading, and the status bar has to repeat it. A
    // text no longer than the heading would leave an empty reason and fail the next check.
    const QString reason =
        errors[0].text.mid(QStringLiteral("Cannot open driver database:\n").size());
    QVERIFY(!reason.isEmpty());
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Database not open: ") + reason);
    // Not "0 drivers": nothing could be counted.
    QCOMPARE(dbInfo(w)->text(), QStringLiteral("Database: not open\nkalvex_drivers.db"));
}

void TestWindowState::damagedDatabaseIsNotCountedAsEmpty() {
    {
        // Enough drivers for many pages, written through to the file.
        DriverDatabase db;
        QVERIFY(db.open());
        for (int i = 0; i < 60; ++i) {
            DriverRecord r;
            r.make = QStringLiteral("Acme");
            r.model = QStringLiteral("W%1").arg(i);
            r.fs = 30;
            // The notes alone come to 60 × 400 = 24000 characters, nearly six pages of 4096 bytes,
            // so cutting the file to one page is sure to take driver rows with it.
            r.notes = QString(400, QChar('a' + i % 26));
            QVERIFY(db.saveDriver(r));
        }
    }
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    QCOMPARE(dbInfo(w)->text(), QStringLiteral("Database: 60 drivers\nkalvex_drivers.db"));
    // A disk fault leaves only the first page of the open file; the next change of the
    // collection (a save elsewhere, say) counts again.
    QVERIFY(QFile::resize(databasePath(), 4096));
    // Called directly to set off a new count without writing to the damaged file. Stored ids start
    // at 1, so -1 stands for no driver.
    w.onDriverSaved(-1);
    // A count that fails has a text of its own, different from an empty collection and from a
    // database that never opened.
    QCOMPARE(dbInfo(w)->text(), QStringLiteral("Database: cannot be read\nkalvex_drivers.db"));
    const QString status = w.statusBar()->currentMessage();
    QVERIFY2(status.startsWith(QStringLiteral("Database error: ")), qPrintable(status));
    QVERIFY(status.size() > QStringLiteral("Database error: ").size());
}

void TestWindowState::geometryAndSidebarSurviveARestart() {
    RecordingPrompt prompt;
    {
        MainWindow w(&prompt);
        QCOMPARE(w.size(), QSize(1440, 900)); // nothing stored yet
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(1500, 950);
        // The window system may apply a resize later, so the size is polled. Closing earlier could
        // store the old geometry.
        QTRY_COMPARE(w.size(), QSize(1500, 950));
        // Closing stores the window state. The block then destroys the window, so the next one
        // starts from the settings alone.
        w.close();
    }
    QSettings s;
    QVERIFY(!s.value("ui/mainGeometry").toByteArray().isEmpty());
    QCOMPARE(s.value("ui/sidebarExpanded").toBool(), true);
    MainWindow again(&prompt);
    QCOMPARE(again.size(), QSize(1500, 950));
    // 210 is the unfolded width; a folded sidebar is 48 wide, as the next test shows.
    QCOMPARE(again.findChild<QWidget*>(QStringLiteral("sidebar"))->width(), 210);

    // An unreadable geometry leaves the constructor's size.
    s.setValue("ui/mainGeometry", QByteArray("not a geometry"));
    MainWindow third(&prompt);
    QCOMPARE(third.size(), QSize(1440, 900));
}

void TestWindowState::foldedAtStartWithoutAnimation() {
    QSettings().setValue("ui/sidebarExpanded", false);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    QWidget* sidebar = w.findChild<QWidget*>(QStringLiteral("sidebar"));
    // Minimum and maximum are compared because the window has not been shown yet and its layout
    // may not have given the sidebar a width. Both at 48 fix it there.
    QCOMPARE(sidebar->minimumWidth(), 48);
    QCOMPARE(sidebar->maximumWidth(), 48);
    // An animated fold would leave an animation object among the window's children; subclasses
    // such as QPropertyAnimation are found too.
    QVERIFY(w.findChildren<QVariantAnimation*>().isEmpty());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!dbInfo(w)->isVisible());
    for (QPushButton* b : w.findChildren<QPushButton*>(QStringLiteral("sidebarNav")))
        QVERIFY(b->text().isEmpty());
    w.close();
    // Closing writes the value again, and it must still say folded.
    QCOMPARE(QSettings().value("ui/sidebarExpanded").toBool(), false);
}

void TestWindowState::closingWithUnsavedModels_data() {
    QTest::addColumn<bool>("edited");    // a model added since the page was last saved
    QTest::addColumn<int>("answer");     // QMessageBox::StandardButton
    QTest::addColumn<QString>("saveAs"); // in the temporary folder; empty: chooser cancelled
    QTest::addColumn<bool>("closed");

    // The answer is Cancel on purpose: if the question were asked although nothing changed, the
    // window would stay open and the row would fail.
    QTest::newRow("nothing changed") << false << int(QMessageBox::Cancel) << QString() << true;
    QTest::newRow("Cancel") << true << int(QMessageBox::Cancel) << QString() << false;
    QTest::newRow("Discard") << true << int(QMessageBox::Discard) << QString() << true;
    QTest::newRow("Save") << true << int(QMessageBox::Save) << QStringLiteral("work") << true;
    QTest::newRow("Save, chooser cancelled")
        << true << int(QMessageBox::Save) << QString() << false;
    // plain-file is an ordinary file, so nothing can be created below it. The failed save must
    // keep the window open, as the models would otherwise be lost.
    QTest::newRow("Save fails") << true << int(QMessageBox::Save)
                                << QStringLiteral("plain-file/work") << false;
}

void TestWindowState::closingWithUnsavedModels() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closed);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* page = w.findChild<EnclosureWidget*>();
    if (edited) {
        QPushButton* add = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Add")) add = b;
        QVERIFY(add);
        // Adds one box model, which gives the page something unsaved.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(page->boxModels().size(), 1);
    }
    prompt.askAnswer = QMessageBox::StandardButton(answer);
    if (!saveAs.isEmpty()) prompt.fileAnswers = {dir.filePath(saveAs)};

    // close() returns false when the window ignores the close event, so the result tells whether
    // the close was called off.
    QCOMPARE(w.close(), closed);
    QCOMPARE(w.isVisible(), !closed);
    const QList<RecordingPrompt::Call> asked = prompt.callsOf(QStringLiteral("ask"));
    QCOMPARE(asked.size(), edited ? 1 : 0);
    if (edited) {
        QCOMPARE(asked[0].title, QStringLiteral("Unsaved changes"));
        QCOMPARE(asked[0].text, QStringLiteral("Save changes to the models on the page?"));
        QCOMPARE(asked[0].standardButtons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(asked[0].defaultButton, QMessageBox::Save);
    }
    // The window state is stored by a close that happens, not by one called off.
    QCOMPARE(QSettings().contains(QStringLiteral("ui/mainGeometry")), closed);
    const bool written = answer == QMessageBox::Save && closed;
    // The chooser answers with plain "work"; the file extension is added by the save.
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("work.kvproj"))), written);
    QCOMPARE(prompt.callsOf(QStringLiteral("critical")).size(),
             saveAs.startsWith(QLatin1String("plain-file")) ? 1 : 0);
    if (!closed) {
        // A close called off must leave the model on the page.
        QCOMPARE(page->boxModels().size(), 1);
        // Asked again on the next try; Discard then lets the window go.
        prompt.askAnswer = QMessageBox::Discard;
        QVERIFY(w.close());
    }
}

void TestWindowState::storedEnvironmentReachesEnclosure_data() {
    QTest::addColumn<QVariant>("T");
    QTest::addColumn<QVariant>("RH");
    QTest::addColumn<QVariant>("P");
    QTest::addColumn<double>("expected");
    // An invalid QVariant means that the key is not written at all, which is different from
    // storing a zero.
    const QVariant none;
    // Defaults 20 °C, 50 %, 1013.25 hPa: 343.278 m/s (see tst_airconditions).
    QTest::newRow("nothing stored") << none << none << none << 343.278;
    // Dry air at 0 °C leaves both factors at 1: √(273.15/273.15) = 1 and, with x = 0, √(1 +
    // 0.032·0) = 1, so the result is the base value 331.3.
    QTest::newRow("0 °C dry") << QVariant(0.0) << QVariant(0.0) << none << 331.300;
    // A corrupt pressure reads as the field's default, 1013.25 hPa; one far out of range as the
    // field's end, 1100 hPa: at 10 °C, 331.3·√(283.15/273.15) = 337.310 dry, es = 1228.50 Pa,
    // x = 0.5·1228.50/110000 = 0.0055841, √(1 + 0.032·x) = 1.0000893: 337.340 m/s.
    QTest::newRow("corrupt pressure") << none << none << QVariant("abc") << 343.278;
    QTest::newRow("pressure 1e308, 10 °C")
        << QVariant(10.0) << QVariant(50.0) << QVariant(1e308) << 337.340;
}

void TestWindowState::storedEnvironmentReachesEnclosure() {
    QFETCH(QVariant, T);
    QFETCH(QVariant, RH);
    QFETCH(QVariant, P);
    QFETCH(double, expected);
    QSettings s;
    if (T.isValid()) s.setValue("env/temperatureC", T);
    if (RH.isValid()) s.setValue("env/humidityPct", RH);
    if (P.isValid()) s.setValue("env/pressureHPa", P);
    PlotRangeSettings ranges;
    ranges.freqMin = 20;
    ranges.freqMax = 500;
    ranges.ohmMin = 2;
    ranges.ohmMax = 60;
    // Stored through the class itself, so that the test does not depend on its key names, and
    // before the window is built, as the page gets its ranges at start-up.
    ranges.save();

    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // The expected values are rounded to three decimals. The tolerance still tells a clamped
    // pressure from the default: at 1013.25 hPa the last row would have x = 0.0060622 and give
    // about 337.343, nearly 0.003 off.
    QVERIFY2(std::abs(pp::g_C - expected) < 0.001, qPrintable(QString::number(pp::g_C, 'f', 4)));
    QCOMPARE(w.findChild<EnclosureWidget*>()->plotRanges(), ranges);
}

void TestWindowState::shortcutsSwitchPages_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::newRow("Ctrl+2 database") << int(Qt::Key_2) << int(MainWindow::DriverListPage);
    QTest::newRow("Ctrl+3 quick") << int(Qt::Key_3) << int(MainWindow::QuickEntryPage);
    QTest::newRow("Ctrl+4 datasheet") << int(Qt::Key_4) << int(MainWindow::DatasheetPage);
}

void TestWindowState::shortcutsSwitchPages() {
    QFETCH(int, key);
    QFETCH(int, page);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    w.activateWindow();
    // Shortcuts are matched in the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* stack = w.findChild<QStackedWidget*>();
    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(stack->currentIndex(), page);
    // Ctrl+1 is tested on the way back, because from the starting page a shortcut without effect
    // could go unnoticed.
    QTest::keyClick(&w, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(stack->currentIndex(), int(MainWindow::EnclosurePage));
}

void TestWindowState::shortcutsOpenModals_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("className");
    QTest::newRow("Ctrl+5 wizard") << int(Qt::Key_5) << "TSWizard";
    QTest::newRow("Ctrl+, settings") << int(Qt::Key_Comma) << "AdvancedSettingsDialog";
}

void TestWindowState::shortcutsOpenModals() {
    QFETCH(int, key);
    QFETCH(QString, className);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QStackedWidget*>()->setCurrentIndex(MainWindow::DatasheetPage); // from any page
    bool ran = false;
    QString seen;
    // Arranged before the key is pressed: a dialog run with exec() keeps keyClick() from returning
    // until something closes it.
    whenModal(
        [&](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        },
        &ran);
    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    // Keeps events running until the callback has been called. If no dialog opens, the test fails
    // here by timeout.
    QTRY_VERIFY(ran);
    QCOMPARE(seen, className);
}

void TestWindowState::educateWithoutDocumentWarns() {
    QList<QUrl> opened;
    // Records the address instead of starting a browser. Returning true stands for a browser that
    // accepted it.
    referencedoc::setUrlOpener([&opened](const QUrl& u) {
        opened << u;
        return true;
    });
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    QPushButton* educate =
        navButton(w, QStringLiteral("Open the interactive Thiele/Small report in your browser"));
    QVERIFY(educate);
    // click() works on a window that was never shown, unlike simulated mouse events that need a
    // position on it.
    educate->click();
    QVERIFY(opened.isEmpty());
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("warning"));
    QCOMPARE(prompt.calls[0].parent, &w);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Educate"));
    // The folder is named by a fixed phrase, so the text is the same on every machine.
    QCOMPARE(prompt.calls[0].text,
             QStringLiteral("Could not find the interactive Thiele/Small report.\nExpected at:  "
                            "<application folder>/Resources/Thiele-Small Report "
                            "(interactive).html"));
}

void TestWindowState::educateOpensTheDocument() {
    // QFile::copy() does not create folders.
    QDir().mkpath(QFileInfo(referenceBesideTests()).absolutePath());
    // The build ships the document in "Resources" beside the program (build/app).
    const QString shipped = referencedoc::locate(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../app")));
    QVERIFY(!shipped.isEmpty());
    // QFile::copy() refuses to overwrite, so this relies on init() having removed an earlier file.
    QVERIFY(QFile::copy(shipped, referenceBesideTests()));
    QList<QUrl> opened;
    referencedoc::setUrlOpener([&opened](const QUrl& u) {
        opened << u;
        return true;
    });
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    navButton(w, QStringLiteral("Open the interactive Thiele/Small report in your browser"))
        ->click();
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].isLocalFile());
    QCOMPARE(opened[0].toLocalFile(), QFileInfo(referenceBesideTests()).absoluteFilePath());
}

// An AppImage's files are mounted only while it runs, so a browser could lose a page opened from
// there. The window therefore copies the report to the download folder and opens the copy.
void TestWindowState::educateUnderAppImageOpensACopy() {
    QDir().mkpath(QFileInfo(referenceBesideTests()).absolutePath());
    {
        QFile f(referenceBesideTests());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html>packaged</html>");
    }
    qputenv("APPIMAGE", "/tmp/Kalvex.AppImage");
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // An empty folder would turn the path below into one at the file system's root.
    QVERIFY(!downloads.isEmpty());
    const QString copy = downloads + QStringLiteral("/Thiele-Small Report (interactive).html");
    // Removes a copy from an earlier run, so that the content read at the end was written by this
    // one.
    QFile::remove(copy);

    QList<QUrl> opened;
    referencedoc::setUrlOpener([&opened](const QUrl& u) {
        opened << u;
        return true;
    });
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    navButton(w, QStringLiteral("Open the interactive Thiele/Small report in your browser"))
        ->click();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].toLocalFile(), QFileInfo(copy).absoluteFilePath());
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("<html>packaged</html>"));
    // Closed first, because Windows does not delete a file that is open.
    f.close();
    QFile::remove(copy);
}

void TestWindowState::educateSaysWhenTheBrowserCannotOpen() {
    // No desktop browser took the document: say so, and where the document is.
    QDir().mkpath(QFileInfo(referenceBesideTests()).absolutePath());
    {
        QFile f(referenceBesideTests());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("<html>report</html>") > 0);
    }
    QList<QUrl> opened;
    referencedoc::setUrlOpener([&opened](const QUrl& u) {
        opened << u;
        // False stands for a desktop that found no program for the address.
        return false;
    });
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    navButton(w, QStringLiteral("Open the interactive Thiele/Small report in your browser"))
        ->click();
    // The window tried once and did not repeat the attempt after the failure.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("warning"));
    QCOMPARE(prompt.calls[0].parent, &w);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Educate"));
    // Here the real absolute path is shown, so that the user can open the file by hand.
    QCOMPARE(prompt.calls[0].text,
             QStringLiteral("Could not open the interactive Thiele/Small report in your "
                            "browser.\nIt is at:  ") +
                 QFileInfo(referenceBesideTests()).absoluteFilePath());
}

// Creates the QApplication that widgets need and runs the test class. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"
