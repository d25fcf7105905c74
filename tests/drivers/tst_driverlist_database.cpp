/*
 * Puts the list page in front of a database that cannot be read or written as expected, and checks
 * that it gives the reason instead of passing the trouble off as an empty list. The tests cause
 * the faults for real: they swap or truncate the file, put a folder in its place, add a trigger,
 * or write through a second connection. A recording prompt answers the page's questions and keeps
 * each box shown, so tests can also prove that none appeared. The order of steps matters: the page
 * usually has to load good data before the fault is made, and a file must be moved away before
 * another takes its path.
 */
#include "driverlistfixture.h"
#include "driverlistwidget.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

// The list page with its database not open, lost under it, damaged, refusing a deletion or
// changed elsewhere.

class TestDriverListDatabase : public DriverListFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverlist_database"); }
    void init() { resetListPage(); }
    void cleanup() { closeDatabase(); }

    void closedDatabaseShowsNothingQuietly();
    void closedDatabaseSaysWhyAndRefreshOpensIt();
    void lostFileShowsTheReasonAndRefreshOffersToOpen();
    void importIsRefusedBeforeAskingWithoutTheFile_data();
    void importIsRefusedBeforeAskingWithoutTheFile();
    void damagedDatabaseIsReportedNotShownEmpty();
    void refusedDeleteIsReported();
    void driverChangedElsewhereIsNotDeleted_data();
    void driverChangedElsewhereIsNotDeleted();
};

void TestDriverListDatabase::closedDatabaseShowsNothingQuietly() {
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    m_db->close();
    // No console output either (Qt SQL warns on statements against a closed connection).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Would record any box the page opens. Construction, refresh and typing in the search box all
    // reach the database, and none of them may interrupt the user.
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

    // A page without any database object must work as well. There is no path to name and nothing
    // to reopen, so the message is the first sentence alone.
    DriverListWidget without(nullptr);
    QVERIFY(countText(&without).isEmpty());
    QCOMPARE(without.findChild<QLabel*>(QStringLiteral("driverReadError"))->text(),
             QStringLiteral("The driver database is not open."));
}

void TestDriverListDatabase::closedDatabaseSaysWhyAndRefreshOpensIt() {
    QVERIFY(!store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)}).isEmpty());
    m_db->close();
    // A folder in place of the file: the open fails with SQLite's reason.
    const QString file = m_db->path();
    // The file keeps its drivers under another name, so that it can be put back later in the test.
    // The connection was closed first, so the folder affects only the next open.
    QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
    QVERIFY(QDir().mkdir(file));
    QVERIFY(!m_db->open());
    // Kept for the comparison below: the page has to show this very reason.
    const QString reason = m_db->openError();
    QVERIFY(!reason.isEmpty());

    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    QSignalSpy reopened(&page, &DriverListWidget::databaseReopened);
    // isVisible() is true only for widgets whose window is shown, so the checks on which of table
    // and message is up need this.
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
    // A failed attempt must not announce a reopened database, or listeners would go on to use one
    // that is still closed.
    QCOMPARE(reopened.size(), 0);

    // The folder has to go first, since QFile::rename does not overwrite what is already at the
    // target.
    QVERIFY(QDir().rmdir(file));
    QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(m_db->isOpen());
    QVERIFY(!text->isVisible());
    QVERIFY(tableOf(&page)->isVisible());
    QCOMPARE(rowsOf(&page), 2);
    QCOMPARE(countText(&page), QStringLiteral("2 drivers"));
    // Announced once, and without a question: the same file simply became available again. A file
    // that was swapped for another one is asked about first.
    QCOMPARE(reopened.size(), 1);
    QVERIFY(prompt.calls.isEmpty());
}

void TestDriverListDatabase::lostFileShowsTheReasonAndRefreshOffersToOpen() {
    QVERIFY(!store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)}).isEmpty());
    RecordingPrompt prompt;
    DriverListWidget page(m_db.get());
    page.setPrompt(&prompt);
    QSignalSpy reopened(&page, &DriverListWidget::databaseReopened);
    QSignalSpy replaced(&page, &DriverListWidget::driversReplaced);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Confirms that the page has read the original file. What follows is then a loss under a
    // working page, not a failed start.
    QCOMPARE(rowsOf(&page), 2);

    // A restore puts another database at the path while the page is open.
    const QString file = m_db->path();
    const QString other = m_dir->filePath(QStringLiteral("other.db"));
    {
        // Uses its own connection name, because Qt SQL identifies connections by name and a shared
        // one would disturb the page's. The block ends this object before its file is renamed.
        DriverDatabase restored(other, QStringLiteral("tst_other"));
        QVERIFY(restored.open());
        DriverRecord r = driver("Other", "O1", 40);
        QVERIFY(restored.saveDriver(r));
    }
    // The order matters: the original must leave the path before the other file can take it. The
    // page's database was opened on the file that is now called moved.db.
    QVERIFY(QFile::rename(file, m_dir->filePath(QStringLiteral("moved.db"))));
    QVERIFY(QFile::rename(other, file));

    const QString reason = QStringLiteral("The driver database file was moved, replaced or deleted "
                                          "while Kalvex was running. Nothing was saved.");
    auto* text = page.findChild<QLabel*>(QStringLiteral("driverReadError"));
    page.refresh(); // as a keystroke in the search box does: no question
    // The message takes the table's place, so rows from the lost file are not left on screen as if
    // they were current.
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
    // After No the database still counts as lost and the message stays, so a later Refresh can ask
    // again.
    QVERIFY(m_db->fileLost());
    QVERIFY(text->isVisible());
    QCOMPARE(reopened.size(), 0);

    prompt.answer = true;
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(!m_db->fileLost());
    QVERIFY(tableOf(&page)->isVisible());
    // O1 exists only in the file put in place later, so this row proves that the new file is the
    // one being read.
    QCOMPARE(column(tableOf(&page), 1), QStringList({"O1"}));
    QCOMPARE(reopened.size(), 1);
    // A different file means a different set of drivers, so ids held elsewhere may no longer fit.
    // That is announced in addition to the reopening.
    QCOMPARE(replaced.size(), 1);
}

// Two ways to be without a usable file. In the first the database still believes it is open, so
// the import has to check for itself; in the second the failed open is already known.
void TestDriverListDatabase::importIsRefusedBeforeAskingWithoutTheFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("file replaced, not yet noticed") << "replaced";
    QTest::newRow("not open") << "not open";
}

void TestDriverListDatabase::importIsRefusedBeforeAskingWithoutTheFile() {
    QFETCH(QString, how);
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    const QString file = m_db->path();
    const QString csv = m_dir->filePath(QStringLiteral("in.csv"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A valid file with one driver, so that a refused import can only be due to the database
        // and not to the CSV.
        QVERIFY(f.write("make,model,re,fs,qts\nCsv,C1,5.6,30,0.4\n") > 0);
    }
    QString reason;
    if (how == "replaced") {
        const QString other = m_dir->filePath(QStringLiteral("other.db"));
        {
            DriverDatabase restored(other, QStringLiteral("tst_other"));
            // Opening creates the database without any drivers. The count of 0 at the end relies
            // on this.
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
    // Answers are ready for the file dialog and the choice after it. If the page asked, the import
    // could go on, and the extra calls or the stored driver would give it away.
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
    // The replacement file was empty and must still be; the other file must still hold just W8.
    // One imported driver would raise either count.
    QCOMPARE(look.driverCount(), how == "replaced" ? 0 : 1);
    // The original, now under another name, must not have received the import either: the
    // connection was opened on that file, so a write could have ended up there.
    if (how == "replaced") {
        DriverDatabase moved(m_dir->filePath(QStringLiteral("moved.db")),
                             QStringLiteral("tst_moved"));
        QVERIFY(moved.open());
        QCOMPARE(moved.driverCount(), 1);
    }
}

void TestDriverListDatabase::damagedDatabaseIsReportedNotShownEmpty() {
    QList<DriverRecord> many;
    // 60 drivers with 400 characters of notes each make 24,000 characters, far more than one page
    // of 4096 bytes. Cutting the file to its first page therefore surely removes rows.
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
    // Still hidden after a good read, so its later appearance is due to the damage alone.
    QVERIFY(error->isHidden());

    // A disk fault leaves only the first page of the open file.
    QVERIFY(QFile::resize(file, 4096));
    QTest::mouseClick(buttonOf(&page, "driverRefresh"), Qt::LeftButton);
    QVERIFY(error->isVisible());
    QVERIFY(!tableOf(&page)->isVisible());
    QVERIFY(!m_db->lastError().isEmpty());
    // The text is checked against the database's own last error, so the user sees the actual
    // cause. It is shown as plain text, which keeps characters such as < in an error from being
    // read as markup.
    QCOMPARE(error->text(), QStringLiteral("Database error\n") + m_db->lastError());
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QVERIFY(countText(&page).isEmpty()); // no "0 drivers"
    // The 60 rows read earlier must go too. Left in the model, they could still be selected and
    // acted on.
    QCOMPARE(rowsOf(&page), 0);

    // The export refuses the failed read and leaves the user's file as it was.
    const QString csv = QDir(m_dir->path()).filePath(QStringLiteral("drivers.csv"));
    {
        // Stands for an earlier export that the user is about to overwrite. The 13 bytes written
        // are compared at the end.
        QFile old(csv);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.write("old contents\n") == 13);
    }
    // Names the existing file as the export target, so an export that opened it before reading the
    // drivers would already have emptied it.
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
    // The trailing wildcard would also match a temporary file beside the target, so a failed
    // export must not leave one behind.
    QCOMPARE(QDir(m_dir->path()).entryList({"drivers.csv*"}, QDir::Files),
             QStringList({"drivers.csv"}));
}

void TestDriverListDatabase::refusedDeleteIsReported() {
    QVERIFY(!store({driver("Acme", "W8", 30)}).isEmpty());
    // The trigger makes SQLite abort each deletion from the table with this message, while reading
    // keeps working. The list loads normally and only the delete fails.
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
    // Looks for the trigger's message within the text, as the database layer may put words of its
    // own around it.
    QVERIFY2(errors[0].text.contains(QStringLiteral("rows are kept")), qPrintable(errors[0].text));
    // No deletion is announced and the row stays listed, so listeners and the table agree with the
    // database, which still holds the driver.
    QVERIFY(deleted.isEmpty());
    QCOMPARE(column(tableOf(&page), 1), QStringList({"W8"}));
    QCOMPARE(m_db->driverCount(), 1);
}

// Each row is one outside change between showing the list and pressing Delete. In the first, the
// id on screen may belong to a different driver by then, so deleting by id alone could remove the
// wrong one.
void TestDriverListDatabase::driverChangedElsewhereIsNotDeleted_data() {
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

void TestDriverListDatabase::driverChangedElsewhereIsNotDeleted() {
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, listed);
    const QList<int> ids = store({driver("Acme", "W8", 30), driver("Brand", "T1", 900)});
    QVERIFY(!ids.isEmpty());
    // Has to happen before the page is built, so that the page loads 2500 and the later 2600
    // counts as a change.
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
        // Loads the driver and saves it back with one value altered. The id, make and model stay
        // the same, so the change can be noticed only by comparing the values.
        DriverRecord w8 = other.loadDriver(ids[0]);
        w8.Qts = 0.45;
        QVERIFY(other.saveDriver(w8));
    } else if (elsewhere == "held value changed") {
        // Makes sure that the cell shows the held value. After the change to 2600 it would still
        // read 2000.0, so comparing what is shown would miss the difference.
        QCOMPARE(cell(tableOf(&page), rowOfModel(tableOf(&page), "W8"), 4).data().toString(),
                 QStringLiteral("2000.0"));
        QVERIFY(storeRaw(QStringLiteral("copy_a"), ids[0], "fs", 2600));
    } else {
        QVERIFY(other.deleteDriver(ids[0]));
    }
    // Reads the values as stored, since held ones would make 2500 and 2600 look the same. The
    // three-argument arg() fills its markers in one pass, so a model name containing a percent
    // sign could not upset the text.
    auto storedRows = [&other] {
        QStringList m;
        for (const DriverRecord& r : other.allDrivers(nullptr, DriverValues::AsStored))
            m << QStringLiteral("%1 %2 %3")
                     .arg(r.model, QString::number(r.Qts), QString::number(r.fs));
        return m;
    };
    // Taken after the outside change and before the click, so any later difference would come from
    // the page itself.
    const QStringList storedBefore = storedRows();

    QTest::mouseClick(buttonOf(&page, "driverDelete"), Qt::LeftButton);
    // The question names the driver the row showed; nothing is deleted after Yes.
    QCOMPARE(prompt.callsOf("question").size(), 1);
    QCOMPARE(prompt.callsOf("question")[0].text,
             QStringLiteral("Delete  Acme W8  (id=%1)?  This cannot be undone.").arg(ids[0]));
    // The same warning covers all four cases, also the one where the driver is already gone. In
    // each, what the user agreed to delete is no longer what is stored.
    const QList<RecordingPrompt::Call> warnings = prompt.callsOf("warning");
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QStringLiteral("Delete driver"));
    QCOMPARE(warnings[0].text, QStringLiteral("Nothing was deleted: Acme W8 (id=%1) was changed "
                                              "or replaced elsewhere. The list now shows what is "
                                              "stored.")
                                   .arg(ids[0]));
    // Nothing deleted here, but the collection changed: the count shown elsewhere follows.
    QCOMPARE(deleted.size(), 1);
    // The signal carries -1 instead of an id, since no driver was deleted from here. Listeners
    // should take it as a cue to count again and not look the number up.
    QCOMPARE(deleted.at(0).at(0).toInt(), -1);
    QCOMPARE(storedRows(), storedBefore);
    // The page reloads by itself after the warning: the expected models are those left by the
    // outside change, without a call to refresh() in this test.
    QStringList shown = column(tableOf(&page), 1);
    shown.sort();
    QCOMPARE(shown, listed);
}

QTEST_MAIN(TestDriverListDatabase)
#include "tst_driverlist_database.moc"
