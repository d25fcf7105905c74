/*
 * Drives a MainWindow against an SQLite file and checks what the user is told and what the file
 * holds afterwards. A RecordingPrompt takes the place of the message boxes: it logs the calls and
 * gives the answers a test has set beforehand, so an answer must be set before the action that
 * asks. Tests act by clicking widgets found by object name or by emitting the signals of the list
 * and the sheet, then compare the logged calls, the page index, the status bar and storedRows().
 * The file at databasePath() is the state they share, and a second connection under another name
 * plays the other program.
 */
#include "driverdetailwidget.h"
#include "driverlistwidget.h"
#include "mainwindowfixture.h"
#include "prompt.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

#include <unistd.h>

// The window with its database file not open, locked by another program, lost under it, or
// changed elsewhere while a driver is deleted from the sheet.

namespace {

// Runs one statement over a connection of its own, so the change reaches the file from outside the
// window. Returns false when the file cannot be opened or the statement fails; in the second case
// SQLite's message goes to the test log.
bool execOnFile(const QString& sql) {
    bool ok = false;
    {
        // The inner block ends the query and the handle before removeDatabase() below, which warns
        // and leaves queries broken if the connection is still in use.
        QSqlDatabase check =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_check"));
        check.setDatabaseName(databasePath());
        if (check.open()) {
            QSqlQuery q(check);
            ok = q.exec(sql);
            if (!ok) qWarning() << q.lastError().text();
        }
        check.close();
    }
    // Frees the connection name, so that the next call can add it again.
    QSqlDatabase::removeDatabase(QStringLiteral("tst_check"));
    return ok;
}

} // namespace

// QtTest runs each private slot as a test, with init() and cleanup() around every data row. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestMainWindowDatabase : public MainWindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedDatabaseOpenStillShowsWindow();
    void databaseLockedAtStartOpensOnRefresh();
    void databaseFileLostUnderTheWindow_data();
    void databaseFileLostUnderTheWindow();
    void deleteFromSheetAnsweredNo();
    void deleteFromSheetAnsweredYes();
    void deleteFromSheetFailureIsReported();
    void deleteFromSheetOfADriverReplacedElsewhere_data();
    void deleteFromSheetOfADriverReplacedElsewhere();
};

void TestMainWindowDatabase::initTestCase() {
    setUpApplication("tst_mainwindow_database");
}

// The tests count on starting from two stored drivers, one of them Acme W8 under usableId.
void TestMainWindowDatabase::init() {
    resetDatabase();
}

// Runs after a failed row too, since a failing QVERIFY or QCOMPARE just returns from the test
// function.
void TestMainWindowDatabase::cleanup() {
    removeDatabaseFolder();
}

void TestMainWindowDatabase::failedDatabaseOpenStillShowsWindow() {
    // A folder where the database file should be: SQLite cannot open it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(databasePath() + suffix);
    // mkpath() creates missing parents, so databasePath() itself becomes a folder. It would fail
    // if a file still had that name, hence the removal first.
    QVERIFY(QDir().mkpath(databasePath() + QStringLiteral("/blocked")));
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // The constructor has already reported the failure, before show(), which is why the box has no
    // parent.
    QCOMPARE(prompt.calls.size(), 1);
    const RecordingPrompt::Call& call = prompt.calls.first();
    QCOMPARE(call.kind, QStringLiteral("critical"));
    QCOMPARE(call.parent, nullptr);
    QCOMPARE(call.title, QStringLiteral("Database error"));
    QVERIFY(call.text.startsWith(QStringLiteral("Cannot open driver database:\n")));
    // Some reason must follow the fixed line; its wording is left open here.
    QVERIFY(call.text.size() > QStringLiteral("Cannot open driver database:\n").size());

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(stackOf(w)->count(), 5);
    // With the database closed the sheet is never shown.
    emit w.findChild<DriverListWidget*>()->driverSelected(usableId);
    // The signal would normally lead to the sheet, as the delete tests below show; here the page
    // stays at 0.
    QCOMPARE(stackOf(w)->currentIndex(), 0);
}

void TestMainWindowDatabase::databaseLockedAtStartOpensOnRefresh() {
    // Another program holds the write lock past the database's wait.
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_program"));
    other.setDatabaseName(databasePath());
    QVERIFY(other.open());
    QSqlQuery lock(other);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, so the window
    // meets a locked file from its very first access.
    QVERIFY2(lock.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(lock.lastError().text()));
    // Left uncommitted and rolled back later, so the count after Refresh is 2 and not 3.
    QVERIFY(lock.exec(QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Other', 'P')")));

    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(prompt.callsOf(QStringLiteral("critical")).size(), 1);
    // Cuts off the fixed first line and keeps the bare reason, which the list and the status bar
    // must repeat word for word.
    const QString reason = prompt.callsOf(QStringLiteral("critical"))[0].text.mid(
        QStringLiteral("Cannot open driver database:\n").size());
    QVERIFY2(reason.contains(QStringLiteral("locked")), qPrintable(reason));

    w.showDatabase();
    auto* list = w.findChild<DriverListWidget*>();
    auto* text = list->findChild<QLabel*>(QStringLiteral("driverReadError"));
    auto* table = list->findChild<QWidget*>(QStringLiteral("driverTable"));
    QVERIFY(text->isVisible());
    QVERIFY(!table->isVisible());
    // The two-argument arg() fills both places in one pass, so a percent sign in the reason or the
    // path is not taken for a placeholder.
    QCOMPARE(text->text(), QStringLiteral("The driver database is not open:\n%1\n\n%2\nRefresh "
                                          "tries to open it again.")
                               .arg(reason, databasePath()));
    QVERIFY(list->findChild<QLabel*>(QStringLiteral("driverCount"))->text().isEmpty());
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Database not open: ") + reason);

    // The rollback releases the lock. The handle is then emptied before removeDatabase(), which
    // expects no QSqlDatabase copy to be using the connection.
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    lock.finish();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other_program"));

    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("driverRefresh")),
                      Qt::LeftButton);
    QVERIFY(!text->isVisible());
    QVERIFY(table->isVisible());
    QCOMPARE(list->findChild<QLabel*>(QStringLiteral("driverCount"))->text(),
             QStringLiteral("2 drivers"));
    QCOMPARE(w.statusBar()->currentMessage(),
             QStringLiteral("Database open: %1  (2 drivers)").arg(databasePath()));
    // Still the one box from the start: a Refresh that succeeds adds none.
    QCOMPARE(prompt.calls.size(), 1);
    // Open for writing too: a driver deleted from the sheet is gone from the file.
    prompt.answer = true;
    // The sheet must show the driver before its delete signal is sent.
    w.showDetail(usableId);
    emit w.findChild<DriverDetailWidget*>()->deleteRequested(usableId);
    QCOMPARE(storedRows(), 1);
}

// The test compares the value with "deleted"; the other row takes the renaming branch.
void TestMainWindowDatabase::databaseFileLostUnderTheWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("moved away, another put in its place") << "replaced";
}

// Takes the file away from a window that has it open, then tries delete, import and Refresh in
// turn. The prompt counts are cumulative, so each step's expected number builds on the steps
// before it.
void TestMainWindowDatabase::databaseFileLostUnderTheWindow() {
    QFETCH(QString, how);
    const QString reason = QStringLiteral("The driver database file was moved, replaced or deleted "
                                          "while Kalvex was running. Nothing was saved.");
    const QString path = databasePath();
    const QString lost = path + QStringLiteral(".lost");
    const QString restored = path + QStringLiteral(".restored");
    const QString csv = path + QStringLiteral(".csv");
    // link() and QFile::rename() both fail when the new name exists, so leftovers of an earlier
    // run would stop the test.
    for (const QString& file : {lost, restored})
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
    {
        // The replacement holds one driver, B1, against two in the original. That difference later
        // shows which file the window has open.
        DriverDatabase backup(restored, QStringLiteral("tst_backup"));
        QVERIFY(backup.open());
        DriverRecord r = makeDriver(QStringLiteral("Backup"), QStringLiteral("B1"), 40);
        QVERIFY(backup.saveDriver(r));
    }
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write("make,model,Re,fs,Qts\nCsv,C1,5.6,30,0.4\n") > 0);
    }

    RecordingPrompt prompt;
    prompt.answer = true;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showDatabase();
    auto* list = w.findChild<DriverListWidget*>();
    auto* table = list->findChild<QTableView*>(QStringLiteral("driverTable"));
    QCOMPARE(table->model()->rowCount(), 2);

    if (how == "deleted") {
        // A second name keeps the deleted file to look at afterwards.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(lost).constData()),
                 0);
        QVERIFY(QFile::remove(path));
    } else {
        // The original has to leave first, because QFile::rename() does not overwrite.
        QVERIFY(QFile::rename(path, lost));
        QVERIFY(QFile::rename(restored, path));
    }
    // What the path holds right after the loss, to compare once delete and import were refused. In
    // the "deleted" row open() fails and this is empty.
    const QByteArray atPath = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // Delete: asked, refused with the reason.
    const QPoint row = table->visualRect(table->model()->index(0, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    prompt.answer = true;
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("driverDelete")),
                      Qt::LeftButton);
    QCOMPARE(prompt.callsOf(QStringLiteral("question")).size(), 1);
    QCOMPARE(prompt.callsOf(QStringLiteral("critical")).size(), 1);
    QCOMPARE(prompt.callsOf(QStringLiteral("critical"))[0].text, reason);

    // Then the list and the status bar say so, and the window offers to open the file now at
    // the path; No keeps the window as it is.
    prompt.answer = false;
    // QTRY_COMPARE keeps the event loop running until the offer arrives, so it may come after the
    // click has been handled.
    QTRY_COMPARE(prompt.callsOf(QStringLiteral("question")).size(), 2);
    const RecordingPrompt::Call offer = prompt.callsOf(QStringLiteral("question"))[1];
    QCOMPARE(offer.title, QStringLiteral("Driver database"));
    // The box before it gave the reason: the question does not repeat it.
    QVERIFY2(offer.text.startsWith(QStringLiteral("Open the driver database file now at ") + path +
                                   QStringLiteral("?")),
             qPrintable(offer.text));
    QVERIFY(!offer.text.contains(reason));
    auto* text = list->findChild<QLabel*>(QStringLiteral("driverReadError"));
    QVERIFY(text->isVisible());
    QVERIFY(text->text().startsWith(reason));
    QVERIFY(!table->isVisible());
    QCOMPARE(w.statusBar()->currentMessage(), reason);

    // Import: refused with the reason before anything is asked (no file chosen, no count).
    prompt.fileAnswers = {csv};
    prompt.chooseAnswer = 0;
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("driverImport")),
                      Qt::LeftButton);
    QCOMPARE(prompt.callsOf(QStringLiteral("critical")).size(), 2);
    QCOMPARE(prompt.callsOf(QStringLiteral("critical"))[1].text, reason);
    QVERIFY(prompt.callsOf(QStringLiteral("open")).isEmpty());
    QVERIFY(prompt.callsOf(QStringLiteral("choose")).isEmpty());
    QVERIFY(prompt.callsOf(QStringLiteral("information")).isEmpty());
    QCOMPARE(w.statusBar()->currentMessage(), reason);
    // Gives a third offer, if one were queued, the chance to appear before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(prompt.callsOf(QStringLiteral("question")).size(), 2); // offered once per loss

    // Nothing reached the file now at the path.
    {
        QFile f(path);
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), atPath);
    }
    // Refresh offers again; Yes opens the file now at the path.
    prompt.answer = true;
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("driverRefresh")),
                      Qt::LeftButton);
    QCOMPARE(prompt.callsOf(QStringLiteral("question")).size(), 3);
    QVERIFY(table->isVisible());
    // With nothing at the path, Yes gives an empty database and "(0 drivers)"; with the
    // replacement there it gives its one row and "(1 driver)".
    const int expected = how == "deleted" ? 0 : 1;
    QCOMPARE(table->model()->rowCount(), expected);
    QCOMPARE(w.statusBar()->currentMessage(),
             QStringLiteral("Database open: %1  (%2 driver%3)")
                 .arg(path, QString::number(expected), expected == 1 ? "" : "s"));
    if (how == "replaced")
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("B1"));

    // The lost file still holds both drivers.
    {
        DriverDatabase look(lost, QStringLiteral("tst_look"));
        QVERIFY(look.open());
        QCOMPARE(look.driverCount(), 2);
    }
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(lost + suffix);
    QFile::remove(csv);
}

// A refusal must change neither the page nor the file. Unlike the failure at start, this box has
// the window as its parent.
void TestMainWindowDatabase::deleteFromSheetAnsweredNo() {
    RecordingPrompt prompt;
    prompt.answer = false;
    MainWindow w(&prompt);
    emit w.findChild<DriverListWidget*>()->driverSelected(usableId);
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverDetailPage));

    emit w.findChild<DriverDetailWidget*>()->deleteRequested(usableId);
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(prompt.calls[0].parent, &w);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Delete driver"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Permanently delete  Acme W8?"));
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverDetailPage));
    QCOMPARE(storedRows(), 2);
}

// Yes is followed by no second box: the window goes back to the list and the file drops from 2
// rows to 1.
void TestMainWindowDatabase::deleteFromSheetAnsweredYes() {
    RecordingPrompt prompt;
    prompt.answer = true;
    MainWindow w(&prompt);
    emit w.findChild<DriverListWidget*>()->driverSelected(usableId);
    emit w.findChild<DriverDetailWidget*>()->deleteRequested(usableId);
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverListPage));
    QCOMPARE(storedRows(), 1);
    // Just the end is compared, as the path comes before it; one driver takes the singular.
    QVERIFY2(w.statusBar()->currentMessage().endsWith(QStringLiteral("  (1 driver)")),
             qPrintable(w.statusBar()->currentMessage()));
    // The row is gone: selecting it again leaves the list as it is.
    emit w.findChild<DriverListWidget*>()->driverSelected(usableId);
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverListPage));

    // An id that is not in the table still asks, with an empty make and model.
    emit w.findChild<DriverDetailWidget*>()->deleteRequested(9999);
    // Two spaces follow "delete", and a third stands between the empty make and model. As the last
    // call is the question, no further box came after Yes.
    QCOMPARE(prompt.calls.last().text, QStringLiteral("Permanently delete   ?"));
}

void TestMainWindowDatabase::deleteFromSheetFailureIsReported() {
    // Another program refuses every deletion on the file.
    QVERIFY(execOnFile(QStringLiteral("CREATE TRIGGER keep_drivers BEFORE DELETE ON drivers "
                                      "BEGIN SELECT RAISE(ABORT, 'deletion refused'); END")));
    RecordingPrompt prompt;
    prompt.answer = true;
    MainWindow w(&prompt);
    emit w.findChild<DriverListWidget*>()->driverSelected(usableId);
    emit w.findChild<DriverDetailWidget*>()->deleteRequested(usableId);
    QCOMPARE(prompt.calls.size(), 2);
    QCOMPARE(prompt.calls[1].kind, QStringLiteral("critical"));
    QCOMPARE(prompt.calls[1].parent, &w);
    QCOMPARE(prompt.calls[1].title, QStringLiteral("Database error"));
    QVERIFY2(prompt.calls[1].text.contains(QStringLiteral("deletion refused")),
             qPrintable(prompt.calls[1].text));
    // Nothing carried on as if it had worked.
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverDetailPage));
    QCOMPARE(storedRows(), 2);
}

void TestMainWindowDatabase::deleteFromSheetOfADriverReplacedElsewhere_data() {
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("overwrite import restarted the ids") << "replaced";
    QTest::newRow("a value changed") << "changed";
}

// An id alone is not enough to delete by: the stored row must still match the sheet. In both rows
// the file is altered after the sheet was filled and before the delete signal.
void TestMainWindowDatabase::deleteFromSheetOfADriverReplacedElsewhere() {
    QFETCH(QString, elsewhere);
    RecordingPrompt prompt;
    prompt.answer = true;
    MainWindow w(&prompt);
    emit w.findChild<DriverListWidget*>()->driverSelected(usableId);
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverDetailPage));
    {
        // Another copy of the program, while the sheet shows the driver.
        DriverDatabase other(databasePath(), QStringLiteral("copy_a"));
        QVERIFY2(other.open(), qPrintable(other.lastError()));
        if (elsewhere == "replaced") {
            QVERIFY(other.replaceAllDrivers(
                {makeDriver(QStringLiteral("Other"), QStringLiteral("T25"), 900),
                 makeDriver(QStringLiteral("Other"), QStringLiteral("T28"), 800)}));
        } else {
            // Loading first keeps the id and the other values, so saving updates the row instead
            // of adding one; the count of 2 below depends on it.
            DriverRecord changed = other.loadDriver(usableId);
            changed.Qts = 0.41;
            QVERIFY(other.saveDriver(changed));
        }
    }
    emit w.findChild<DriverDetailWidget*>()->deleteRequested(usableId);
    // The question names the driver on the sheet; nothing is deleted after Yes.
    QCOMPARE(prompt.calls.size(), 2);
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Permanently delete  Acme W8?"));
    QCOMPARE(prompt.calls[1].kind, QStringLiteral("warning"));
    QCOMPARE(prompt.calls[1].title, QStringLiteral("Delete driver"));
    QCOMPARE(prompt.calls[1].text,
             QStringLiteral("Nothing was deleted: Acme W8 (id=%1) was changed or replaced "
                            "elsewhere. The list now shows what is stored.")
                 .arg(usableId));
    // Either the two replacements or the original pair with one Qts changed to 0.41.
    QCOMPARE(storedRows(), 2);
    // The out-of-date sheet is left for the list.
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DriverListPage));
    // The sheet has let go of usableId as well, not just been hidden behind the list.
    QCOMPARE(w.findChild<DriverDetailWidget*>()->currentId(), -1);
}

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainWindowDatabase)
#include "tst_mainwindow_database.moc"
