/*
 * Feeds CSV text, raw bytes and unusable files to the page's import and checks what it asks, what
 * it reports and what ends up in the database. An import goes through the file choice, the
 * reading, one question about anything doubtful in the file, the choice between adding and
 * overwriting, the confirmation of an overwrite, the storing and a closing message. The tests stop
 * it or make it fail at several of these points and then compare rows, ids, signals and prompts.
 * Answers must be set in m_prompt before the import starts, since it runs to its end within the
 * click.
 */
#include "drivercsvfixture.h"
#include "drivertablemodel.h"
#include "recordfields.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

#include <sys/wait.h>
#include <unistd.h>

// A test with a _data function runs once for each of its rows, each time between init() and
// cleanup(). The expected counts and ids start from a database without drivers, so a test stores
// whatever it needs itself.
class TestDriverListCsvImport : public DriverCsvPageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverlistcsv_import"); }
    void init() { openPage(); }
    void cleanup() { closePage(); }

    void heldValueAgreesEverywhere();
    void badDateSaysTodayAndCoilSaysSingle();
    void skippedRowsAreNamedAndCounted();
    void overwriteCancelledChangesNothing();
    void overwriteGivesExactlyTheImported();
    void failedOverwriteKeepsEveryDriver();
    void addKeepsTheRowsThatSave();
    void singularCounts();
    void unusableFiles_data();
    void unusableFiles();
    void unreadableValuesAskFirst_data();
    void unreadableValuesAskFirst();
    void fileBytesAsTheyAre_data();
    void fileBytesAsTheyAre();
    void openQuoteWarnsAndAsks_data();
    void openQuoteWarnsAndAsks();
    void cancelledLongImportChangesNothing_data();
    void cancelledLongImportChangesNothing();
    void importStopsWhenTheCountCannotBeRead();
    void importReadsTheListBackUnderProgress();
};

// A value beyond its range is held at the limit, not refused. The warning, the database, the list
// and the next export must agree on 2000 for the 2500 in the file; if one of them showed another
// number, the user would have agreed to something else.
void TestDriverListCsvImport::heldValueAgreesEverywhere() {
    // A tweeter's fs beyond the 2000 Hz that the entry forms take.
    importText(QStringLiteral("make,model,re,fs,qts\nAcme,T25,3.4,2500,0.6\n"), 0,
               QMessageBox::Yes);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].title, QStringLiteral("Import warnings"));
    QCOMPARE(ask[0].text,
             QStringLiteral("1 value beyond the range of the field would be stored "
                            "as shown:\n\n• row 1 (line 2), column 'fs': \"2500\" stored as "
                            "2000\n\nImport anyway?"));
    // The database, the list and the next export hold what the warning said.
    const QList<DriverRecord> stored = m_db->allDrivers();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].fs, 2000.0);
    QAbstractItemModel* table = m_page->findChild<QTableView*>("driverTable")->model();
    QCOMPARE(table->rowCount(), 1);
    // The list shows one decimal place, where the export below writes the bare 2000.
    QCOMPARE(table->index(0, DriverTableModel::Fs).data().toString(), QStringLiteral("2000.0"));
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    const QList<QStringList> rows =
        drivercsv::parseCsv(QString::fromUtf8(readFile(path("out.csv"))));
    QCOMPARE(rows.size(), 2);
    // Looks the column up by name. Here 2000 proves that the held value itself was stored and is
    // not just a matter of display.
    QCOMPARE(rows[1].value(rows[0].indexOf(QStringLiteral("fs"))), QStringLiteral("2000"));
}

// Three kinds of unreadable cells in one row, each with its own fallback: 0 for a number, today
// for a date, single for the coil. They share one question, with a paragraph for each kind, so the
// user answers once.
void TestDriverListCsvImport::badDateSaysTodayAndCoilSaysSingle() {
    importText(QStringLiteral("make,model,re,fs,qts,date,voice_coil\n"
                              "Acme,W8,6,30,x,31.12.2025,dual\n"),
               0, QMessageBox::Yes);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].text,
             QStringLiteral("1 value could not be read and would be imported as 0:\n\n"
                            "• row 1 (line 2), column 'qts': \"x\"\n\n"
                            "1 date could not be read and would be imported as today's date:\n\n"
                            "• row 1 (line 2), column 'date': \"31.12.2025\"\n\n"
                            "1 voice coil value could not be read and would be imported as "
                            "\"single\":\n\n"
                            "• row 1 (line 2), column 'voice_coil': \"dual\"\n\n"
                            "Import anyway?"));
    const QList<DriverRecord> stored = m_db->allDrivers();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].Qts, 0.0);
    QCOMPARE(stored[0].date_measured, QDate::currentDate());
    // "single" in the warning means that is_dvc is false.
    QVERIFY(!stored[0].is_dvc);
}

void TestDriverListCsvImport::skippedRowsAreNamedAndCounted() {
    // A row with a model and no make could be neither opened nor used: it is not stored.
    importText(QStringLiteral("make,model,re,fs,qts\n"
                              "Acme,W8,6,30,0.4\n"
                              ",W9,6,30,0.4\n"
                              "Acme,W10,6,,0.4\n"
                              ",,,,\n"
                              "Acme,W12,6,32,0.4\n"),
               0, QMessageBox::Yes);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].text, QStringLiteral("3 rows would be skipped: a driver needs a make, a model "
                                         "and fs above 0.\n\n• row 2 (line 3): no make\n• row 3 "
                                         "(line 4): no fs\n• row 4 (line 5): no make and no "
                                         "model\n\nImport anyway?"));
    // The choice counts the drivers that will be stored, 2, and not the 5 rows of the file.
    QCOMPARE(m_prompt.callsOf("choose").value(0).text,
             QStringLiteral("Found <b>2 drivers</b> in the file.<br><br>How should they be "
                            "imported?"));
    // W12 comes before W8 because the names are compared as text, character by character.
    QCOMPARE(names(m_db->allDrivers()), QStringList({"Acme W12", "Acme W8"}));
    QCOMPARE(m_prompt.callsOf("information").value(0).text,
             QStringLiteral("Imported <b>2 drivers</b> successfully.<br>3 rows of the file were "
                            "skipped."));
    // What was let through must pass the same test that decides whether a record can be used.
    for (const DriverRecord& r : m_db->allDrivers())
        QVERIFY(isUsableRecord(r));
}

// Refusing the confirmation leaves the database as it was and brings no closing message.
void TestDriverListCsvImport::overwriteCancelledChangesNothing() {
    const QList<int> before = store({driver("Acme", "W8", 32), driver("Acme", "W10", 25)});
    QVERIFY(!before.isEmpty());
    // 1 picks "Overwrite database". The file has nothing to warn about, so Cancel goes to the
    // confirmation.
    importText(drivercsv::exportCsv({driver("New", "N1", 40)}), 1, QMessageBox::Cancel);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].title, QStringLiteral("Confirm overwrite"));
    QCOMPARE(ask[0].text, QStringLiteral("This will permanently delete all 2 existing drivers and "
                                         "replace them with the 1 imported driver.\n\nThis cannot "
                                         "be undone. Proceed?"));
    // The same ids, not just the same number of drivers: had the two been replaced, the one new
    // driver would be listed here.
    QCOMPARE(ids(m_db->allDrivers()), before);
    QVERIFY(m_prompt.callsOf("information").isEmpty());
}

// An overwrite starts the ids at 1 again. Id 1 was Acme W8 before and belongs to one of the new
// drivers afterwards, so whoever still holds an old id has to be told, which is what
// driversReplaced is for.
void TestDriverListCsvImport::overwriteGivesExactlyTheImported() {
    QVERIFY(!store({driver("Acme", "W8", 32), driver("Acme", "W10", 25)}).isEmpty());
    auto* search = m_page->findChild<QLineEdit*>("driverSearch");
    search->setText("N"); // the refreshed list still applies the search
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    QSignalSpy replaced(m_page.get(), &DriverListWidget::driversReplaced);
    importText(drivercsv::exportCsv(
                   {driver("New", "N1", 40), driver("New", "N2", 41), driver("Other", "X", 50)}),
               1, QMessageBox::Yes);
    QCOMPARE(replaced.size(), 1); // the old ids now name other drivers
    const QList<DriverRecord> now = m_db->allDrivers();
    // The database has all three drivers; the search set above narrows the list and not the
    // import.
    QCOMPARE(models(now), QStringList({"N1", "N2", "X"}));
    QCOMPARE(ids(now), QList<int>({1, 2, 3}));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), -1);
    // "N" matches N1 and N2 but not Other X, so the list has 2 rows for the 3 drivers stored.
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 2);
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>3 drivers</b> successfully."));
}

// An overwrite is all or nothing. If one new row is refused, the old drivers, their ids and the id
// sequence must be as before.
void TestDriverListCsvImport::failedOverwriteKeepsEveryDriver() {
    QVERIFY(
        !store({driver("Acme", "Gone", 30), driver("Acme", "W8", 32), driver("Acme", "W10", 25)})
             .isEmpty());
    // Leaves the ids 2 and 3. With a gap at the start, drivers written back with new ids from 1
    // would be noticed.
    QVERIFY(m_db->deleteDriver(1));
    const QList<DriverRecord> before = m_db->allDrivers();
    // The trigger refuses the second of the three rows, so there is a good row before the failure
    // and one after it. In SQLite RAISE(ABORT) undoes only the statement that failed; the deleted
    // drivers and any row already written come back only if the whole overwrite is rolled back.
    QVERIFY(execOnConnection("CREATE TRIGGER refuse BEFORE INSERT ON drivers WHEN "
                             "NEW.model = 'Bad' BEGIN SELECT RAISE(ABORT, 'no bad drivers'); END"));
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    importText(drivercsv::exportCsv(
                   {driver("New", "N1", 40), driver("New", "Bad", 41), driver("New", "N3", 42)}),
               1, QMessageBox::Yes);
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Import error"));
    // The database's own reason must reach the user, not just the fact that the import failed.
    QVERIFY2(errors[0].text.contains("no bad drivers"), qPrintable(errors[0].text));
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    // Nothing changed, so nobody is told to reload.
    QVERIFY(changed.isEmpty());
    const QList<DriverRecord> after = m_db->allDrivers();
    QCOMPARE(ids(after), QList<int>({2, 3}));
    QCOMPARE(models(after), models(before));
    // The next driver still gets the next id: the sequence was not reset either.
    DriverRecord next = driver("Acme", "Next", 30);
    QVERIFY(m_db->saveDriver(next));
    // saveDriver() puts the new id into the record it is given. The ids 1 to 3 have been used, so
    // 4 follows.
    QCOMPARE(next.id, 4);
}

// Unlike an overwrite, adding does not depend on every row: the good ones stay, and the closing
// message counts the refused ones.
void TestDriverListCsvImport::addKeepsTheRowsThatSave() {
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    QVERIFY(execOnConnection("CREATE TRIGGER refuse BEFORE INSERT ON drivers WHEN "
                             "NEW.model = 'Bad' BEGIN SELECT RAISE(ABORT, 'no bad drivers'); END"));
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    QSignalSpy replaced(m_page.get(), &DriverListWidget::driversReplaced);
    // The file gives no reason for a warning and adding needs no confirmation, so no answer is
    // passed for a question.
    importText(drivercsv::exportCsv(
                   {driver("New", "N1", 40), driver("New", "Bad", 41), driver("New", "N3", 42)}),
               0);
    QCOMPARE(models(m_db->allDrivers()), QStringList({"N1", "N3", "W8"}));
    // Two rows were stored, but the list is told once.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(replaced.size(), 0); // added drivers keep every old id
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>2 drivers</b> successfully.<br><span "
                            "style='color:red;'>1 row failed to save.</span>"));

    // Nothing stored at all is a failure, not a completed import.
    m_prompt.calls.clear();
    // The same trigger again, now with the refused row alone in the file.
    importText(drivercsv::exportCsv({driver("New", "Bad", 41)}), 0);
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Import error"));
    QVERIFY2(errors[0].text.contains("no bad drivers"), qPrintable(errors[0].text));
    QCOMPARE(m_db->driverCount(), 3);
    // The spy has counted since the first import; still 1 means that the failed one emitted
    // nothing.
    QCOMPARE(changed.size(), 1);
}

// With one driver in the file and one in the database, each of the three texts has to say "driver"
// without an s.
void TestDriverListCsvImport::singularCounts() {
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    importText(drivercsv::exportCsv({driver("New", "N1", 40)}), 0);
    const RecordingPrompt::Call choice = m_prompt.callsOf("choose").at(0);
    QCOMPARE(choice.text, QStringLiteral("Found <b>1 driver</b> in the file.<br><br>How should "
                                         "they be imported?"));
    QCOMPARE(choice.informativeText, QStringLiteral("The database currently has <b>1 driver</b>."));
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>1 driver</b> successfully."));
}

// Each row gives the kind, title and text of the one message that ends the import. "critical"
// stands for a file that cannot be read as a driver list, "warning" for one that was read but
// gives no driver to store.
void TestDriverListCsvImport::unusableFiles_data() {
    QTest::addColumn<QByteArray>("content"); // "-": no file at all; "/": a folder
    QTest::addColumn<bool>("unreadable");    // mode 000
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // A failed open names the system's reason after its first line.
    QTest::newRow("missing file") << QByteArray("-") << false << "critical"
                                  << "Import error"
                                  << "Cannot open file for reading.\nNo such file or directory";
    QTest::newRow("folder") << QByteArray("/") << false << "critical"
                            << "Import error"
                            << "Cannot open file for reading.\nfile to open is a directory";
    // The content is a good header, so the missing permission is the only reason to fail.
    QTest::newRow("not readable") << header().toUtf8() << true << "critical"
                                  << "Import error"
                                  << "Cannot open file for reading.\nPermission denied";
    // Two line ends hold no cell, and the message says so instead of naming a missing column.
    QTest::newRow("empty file") << QByteArray("\n\n") << false << "critical"
                                << "Import error"
                                << "File is empty.";
    // The case of the names does not matter: this header has Re where other tests write re, and
    // the column reported is qts.
    QTest::newRow("missing column")
        << QByteArray("make,model,Re,fs\nAcme,W8,6,30\n") << false << "critical"
        << "Import error"
        << "Column 'qts' not found in CSV header.\nExpected format matches Kalvex Export CSV.";
    // Read with commas, such a header is a single cell. The separator is therefore reported first;
    // a message about a missing column would send the user looking in the wrong place.
    QTest::newRow("semicolons") << fixture("drivers_semicolon_decimal_comma.csv") << false
                                << "critical"
                                << "Import error"
                                << "The file separates its columns with semicolons (\";\"), not "
                                   "commas.\nKalvex reads comma-separated files: save it again as "
                                   "CSV with \",\" between the columns and the point as decimal "
                                   "separator.";
    // The same check after decoding: the text is UTF-16 and its separator is a tab.
    QTest::newRow("UTF-16 with tabs")
        << fixture("drivers_unicode_text_utf16le.txt") << false << "critical"
        << "Import error"
        << "The file separates its columns with tabs, not commas.\nKalvex reads comma-separated "
           "files: save it again as CSV with \",\" between the columns and the point as decimal "
           "separator.";
    QTest::newRow("header without rows") << header().toUtf8() << false << "warning"
                                         << "Import"
                                         << "No valid driver rows found in the file.";
    // With no row left there is nothing to ask about, so the reasons for skipping go into the
    // closing warning.
    QTest::newRow("only rows the pages cannot use")
        << QByteArray("make,model,re,fs,qts\n,W8,6,30,0.4\nAcme,,6,30,0.4\n") << false << "warning"
        << "Import"
        << "No valid driver rows found in the file.\n\n2 rows would be skipped: a driver needs "
           "a make, a model and fs above 0.\n\n• row 1 (line 2): no make\n• row 2 (line 3): no "
           "model\n";
}

void TestDriverListCsvImport::unusableFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Even the special rows have content, "-" or "/". Empty bytes can only come from a fixture
    // that was not read, and the test would then run on the wrong file.
    QVERIFY(!content.isEmpty());
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    // For "-" nothing is created, and the path given to the import does not exist.
    if (content == "/")
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("in.csv")));
    else if (content != "-")
        QVERIFY(writeFile(path("in.csv"), content));
    m_prompt.fileAnswers = {path("in.csv")};
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    if (unreadable) {
        // Taken away only after the content is written, since the test itself could not write the
        // file afterwards.
        QVERIFY(QFile::setPermissions(path("in.csv"), QFileDevice::Permissions()));
        if (geteuid() == 0) {
            // Root reads whatever the mode says: import as an ordinary user in a child process,
            // which may pass through the folder but not read the file.
            QVERIFY(QFile::setPermissions(m_dir->path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther));
            // The child works on a copy of the page and of m_prompt, and what it records never
            // reaches the parent. It therefore compares the message itself and answers with its
            // exit status: 0 for the expected message, 1 for anything else, 3 if it could not
            // change its user.
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                // The group has to change first: once the process has given up root, it may no
                // longer change its group.
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
                click("driverImport");
                const bool named = m_prompt.calls.size() == 2 && m_prompt.calls[1].kind == kind &&
                                   m_prompt.calls[1].title == title &&
                                   m_prompt.calls[1].text == text;
                // _exit() ends the child without destructors or exit handlers, which would
                // otherwise clean up things that the parent is still using.
                _exit(named ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            // A child killed by a signal has no exit status to judge, so a crash fails here.
            QVERIFY(WIFEXITED(status));
            // Not being able to switch the user says nothing about the import, so the row is
            // skipped and not failed.
            if (WEXITSTATUS(status) == 3) QSKIP("cannot switch to an unprivileged user here");
            QCOMPARE(WEXITSTATUS(status), 0);
            // Memory is separate, but the database file is the same one, so a driver stored by the
            // child would be counted here.
            QCOMPARE(m_db->driverCount(), 1);
            return;
        }
    }
    click("driverImport");
    // The file choice and the message: nothing may be asked about a file that cannot be used.
    QCOMPARE(m_prompt.calls.size(), 2);
    QCOMPARE(m_prompt.calls[1].kind, kind);
    QCOMPARE(m_prompt.calls[1].title, title);
    QCOMPARE(m_prompt.calls[1].text, text);
    QVERIFY(changed.isEmpty());
    QCOMPARE(m_db->driverCount(), 1);
}

// The expected texts cover the singular, the plural with a cut list, and a cell too long to show
// in full.
void TestDriverListCsvImport::unreadableValuesAskFirst_data() {
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");
    // Fields 5.. of a line are re, fs, zmax, f1, f2, deltam_kg, fo, dd_m, zmin, f3, z12, r0,
    // qms, qes, qts, mms_kg; the first ones but fs (which a driver needs) hold the unreadable
    // cell.
    QTest::newRow("one") << 1 << "x"
                         << "1 value could not be read and would be imported as 0:\n\n"
                            "• row 1 (line 2), column 're': \"x\"\n\nImport anyway?";
    // The count names all 15 values, but only 12 are listed, so the text ends with 15 - 12 = 3
    // more.
    QString fifteen = "15 values could not be read and would be imported as 0:\n\n";
    const QStringList keys = {"re",   "zmax", "f1", "f2",  "deltam_kg", "fo",
                              "dd_m", "zmin", "f3", "z12", "r0",        "qms"};
    for (const QString& k : keys)
        fifteen += QStringLiteral("• row 1 (line 2), column '%1': \"x\"\n").arg(k);
    fifteen += "…and 3 more.\n\nImport anyway?";
    QTest::newRow("fifteen") << 15 << "x" << fifteen;
    // A broken quote can make one cell of the rest of a file: the line shows its start.
    const QString longCell(100, QLatin1Char('y'));
    // Of the 100 characters, the first 60 are shown, followed by an ellipsis.
    QTest::newRow("long cell") << 1 << longCell
                               << "1 value could not be read and would be imported as 0:\n\n"
                                  "• row 1 (line 2), column 're': \"" +
                                      longCell.left(60) + "…\"\n\nImport anyway?";
}

void TestDriverListCsvImport::unreadableValuesAskFirst() {
    QFETCH(int, unreadable);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QStringList fields = fieldsOf(driver("New", "N1", 40));
    // Index 5 is re and index 6 is fs, which is left alone because a row without a usable fs would
    // be skipped. So i = 0 fills 5, i = 1 fills 7 (zmax), i = 11 fills 17 (qms, the last one
    // listed) and i = 14 fills 20 (mms_kg).
    for (int i = 0; i < unreadable; ++i)
        fields[i == 0 ? 5 : 6 + i] = cell;
    // The fields are joined without quoting, so none of them may hold a comma, a quote or a line
    // break.
    const QString csv = header() + fields.join(QLatin1Char(',')) + QLatin1Char('\n');

    // Cancelling the warning ends the import before the choice between adding and overwriting is
    // offered.
    importText(csv, 0, QMessageBox::Cancel);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].title, QStringLiteral("Import warnings"));
    QCOMPARE(ask[0].text, expected);
    QCOMPARE(m_db->driverCount(), 0);
    QVERIFY(m_prompt.callsOf("choose").isEmpty());

    m_prompt.calls.clear();
    // The same text again, now accepted: the unreadable cells do not keep the row from being
    // stored.
    importText(csv, 0, QMessageBox::Yes);
    QCOMPARE(m_db->driverCount(), 1);
}

// Each row is a file as another program may write it. The texts in "asked" must be all the
// questions there are, so an empty list means that the bytes were understood without doubt.
void TestDriverListCsvImport::fileBytesAsTheyAre_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("stored"); // "make model", sorted
    QTest::addColumn<QString>("notes");      // of W1
    QTest::addColumn<QStringList>("asked");  // texts of the questions asked before the choice
    // Ends without a line break, because each row adds the kind of line end that it tests.
    const QByteArray head("make,model,re,fs,qts,notes");
    // Old spreadsheets end lines with a lone CR.
    QTest::newRow("CR only") << head + "\rAcme,W1,6,30,0.4,a\rAcme,W2,6,30,0.4,b\r"
                             << QStringList({"Acme W1", "Acme W2"}) << "a" << QStringList();
    // The line break inside the quoted note keeps its CR.
    QTest::newRow("CR LF, quoted line break")
        << head + "\r\nAcme,W1,6,30,0.4,\"first\r\nsecond\"\r\nAcme,W2,6,30,0.4,b\r\n"
        << QStringList({"Acme W1", "Acme W2"}) << "first\r\nsecond" << QStringList();
    // This file has no W1, so its notes are not compared; the names show whether the decoding
    // worked.
    QTest::newRow("UTF-16 with byte-order mark")
        << fixture("drivers_utf16le_bom.csv")
        << QStringList({"Acme T25", QString::fromUtf8("Møller Akustik W16-8")}) << ""
        << QStringList();
    // The mark must not become part of the first cell, or the make column would not be found under
    // its name.
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF" + head + "\nM\xC3\xBCller,W1,6,30,0.4,\xC2\xBD inch\n"
        << QStringList({QString::fromUtf8("Müller W1")}) << QString::fromUtf8("½ inch")
        << QStringList();
    // The same make and note as in the row above, with one byte for each special letter: ü is FC
    // here and C3 BC there. FC cannot occur in UTF-8, so the text is read as Latin-1. Such a
    // reading accepts any byte and may be wrong, hence the question.
    QTest::newRow("Latin-1")
        << head + "\nM\xFCller,W1,6,30,0.4,\xBD inch\n"
        << QStringList({QString::fromUtf8("Müller W1")}) << QString::fromUtf8("½ inch")
        << QStringList({QString::fromUtf8(
               "The file is not UTF-8 text and was read as Latin-1 (ISO 8859-1): check letters "
               "such as é or ü in the makes, models and notes.\n\nImport anyway?")});
}

void TestDriverListCsvImport::fileBytesAsTheyAre() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, stored);
    QFETCH(QString, notes);
    QFETCH(QStringList, asked);
    // Written directly and not through importText(), which takes a QString and so cannot say how
    // the text is encoded.
    QVERIFY(writeFile(path("in.csv"), bytes));
    m_prompt.fileAnswers = {path("in.csv")};
    m_prompt.chooseAnswer = 0;
    // Set for all rows, although only the Latin-1 one is expected to ask.
    m_prompt.askAnswer = QMessageBox::Yes;
    click("driverImport");
    QStringList askedTexts;
    for (const RecordingPrompt::Call& c : m_prompt.callsOf("ask"))
        askedTexts << c.text;
    // Compares the complete list, so a question that should not come fails the test as well.
    QCOMPARE(askedTexts, asked);
    for (const RecordingPrompt::Call& c : m_prompt.callsOf("ask"))
        QCOMPARE(c.title, QStringLiteral("Import warnings"));
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(names(all), stored);
    for (const DriverRecord& r : all)
        if (r.model == QLatin1String("W1")) QCOMPARE(r.notes, notes);
    QCOMPARE(m_prompt.callsOf("information").size(), 1);
}

// Each row gives one answer for each question expected, in the order in which they come. NoButton
// stands for just pressing the default, which must be the choice that changes nothing, both at the
// warning and at the confirmation.
void TestDriverListCsvImport::openQuoteWarnsAndAsks_data() {
    QTest::addColumn<int>("choose");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers"); // NoButton: the default
    QTest::addColumn<QStringList>("stored");
    const QStringList old = {"Old O1", "Old O2"};
    const QStringList imported = {"Acme N1", "Acme N2", "Acme N3"};
    using Answers = QList<QMessageBox::StandardButton>;
    QTest::newRow("warning by default") << 0 << Answers{QMessageBox::NoButton} << old;
    // Acme sorts before Old, so the expected names are the imported ones followed by the old ones.
    QTest::newRow("add") << 0 << Answers{QMessageBox::Yes} << QStringList(imported + old);
    QTest::newRow("overwrite by default")
        << 1 << Answers{QMessageBox::Yes, QMessageBox::NoButton} << old;
    QTest::newRow("overwrite confirmed")
        << 1 << Answers{QMessageBox::Yes, QMessageBox::Yes} << imported;
}

void TestDriverListCsvImport::openQuoteWarnsAndAsks() {
    QFETCH(int, choose);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, stored);
    QVERIFY(!store({driver("Old", "O1", 30), driver("Old", "O2", 31)}).isEmpty());
    // Five drivers; the third one's note has an inch mark that opens a quote never closed.
    const QByteArray csv = "make,model,re,fs,qts,notes\n"
                           "Acme,N1,6,30,0.4,ok\n"
                           "Acme,N2,6,30,0.4,ok\n"
                           "Acme,N3,6,30,0.4,5\" woofer\n"
                           "Acme,N4,6,30,0.4,ok\n"
                           "Acme,N5,6,30,0.4,ok\n";
    QVERIFY(writeFile(path("in.csv"), csv));
    m_prompt.fileAnswers = {path("in.csv")};
    m_prompt.chooseAnswer = choose;
    m_prompt.askAnswers = answers;
    click("driverImport");

    const QString note = QStringLiteral("Row 3 (line 4 of the file) opens a quote that is never "
                                        "closed: the rest of the file from there was read as "
                                        "one cell.");
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    // As many questions as answers: none was left out and none was added.
    QCOMPARE(ask.size(), answers.size());
    QCOMPARE(ask[0].title, QStringLiteral("Import warnings"));
    QCOMPARE(ask[0].text, note + QStringLiteral("\n\nImport anyway?"));
    if (choose == 1) {
        QCOMPARE(ask[1].title, QStringLiteral("Confirm overwrite"));
        // The note comes again in the confirmation. Here the old drivers would be deleted for a
        // file that was read only in part, and the 3 in this text is fewer than the file's five.
        QCOMPARE(ask[1].text, note + QStringLiteral("\n\nThis will permanently delete all 2 "
                                                    "existing drivers and replace them with the "
                                                    "3 imported drivers.\n\nThis cannot be "
                                                    "undone. Proceed?"));
    }
    QCOMPARE(names(m_db->allDrivers()), stored);
}

// Cancels at both long stages. While storing, rows have already been written and must be taken
// back; while reading, the import has not reached the database, and the value of "choose" plays no
// part.
void TestDriverListCsvImport::cancelledLongImportChangesNothing_data() {
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("phase"); // the progress text when Cancel is pressed
    QTest::newRow("add, while storing") << 0 << "Storing 100000 drivers";
    QTest::newRow("overwrite, while storing") << 1 << "Storing 100000 drivers";
    QTest::newRow("while reading the file") << 0 << "Reading the file";
}

void TestDriverListCsvImport::cancelledLongImportChangesNothing() {
    QFETCH(int, choose);
    QFETCH(QString, phase);
    QVERIFY(!store({driver("Old", "O1", 30), driver("Old", "Gone", 31), driver("Old", "O3", 32)})
                 .isEmpty());
    // Leaves the ids 1 and 3. The gap would close if the drivers were written anew, so it shows
    // that they were not touched.
    QVERIFY(m_db->deleteDriver(2));
    // The driver was deleted in the database directly, so the page has to read its list again for
    // the 2 rows expected below.
    m_page->refresh();
    QVERIFY(writeFile(path("big.csv"), hundredThousandDrivers()));
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    m_prompt.fileAnswers = {path("big.csv")};
    m_prompt.chooseAnswer = choose;
    m_prompt.askAnswer = QMessageBox::Yes;

    // A tenth of the way in: with storing, some 10,000 rows are written before the cancel.
    const CancelProgress cancel(m_page.get(), phase, 100);
    click("driverImport");
    // Without this check an import that showed no dialog would not be told apart from one that was
    // cancelled at the right stage.
    QVERIFY2(cancel.cancelledAt() >= 100, "no progress dialog to cancel");

    // For the overwrite this also means that the deletion of the old drivers was taken back.
    QCOMPARE(ids(m_db->allDrivers()), QList<int>({1, 3}));
    QCOMPARE(models(m_db->allDrivers()), QStringList({"O1", "O3"}));
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 2);
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    QVERIFY(m_prompt.callsOf("critical").isEmpty());
    QVERIFY(changed.isEmpty());
    // The choice comes after the reading: a cancel while storing has seen it once, a cancel while
    // reading not at all.
    QCOMPARE(m_prompt.callsOf("choose").size(), phase.startsWith("Storing") ? 1 : 0);
    // The id sequence was not moved on (nor reset by the overwrite) either.
    DriverRecord next = driver("Old", "Next", 33);
    QVERIFY(m_db->saveDriver(next));
    // Ids 1 to 3 were used before the import. The rows written before the cancel used many more,
    // so 4 shows that the sequence was rolled back with them.
    QCOMPARE(next.id, 4);
}

// If the drivers cannot be counted, the import has to stop with an error. Taking the failure for
// an empty database would ask about "0 drivers" and then overwrite a file that might still be
// rescued.
void TestDriverListCsvImport::importStopsWhenTheCountCannotBeRead() {
    QList<DriverRecord> many;
    for (int i = 0; i < 60; ++i) {
        DriverRecord r = driver("Acme", QStringLiteral("W%1").arg(i), 30 + i);
        // 60 notes of 400 characters make 24,000 characters, far more than the 4096 bytes that are
        // left of the file below.
        r.notes = QString(400, QChar('a' + i % 26)); // many pages
        many << r;
    }
    QVERIFY(!store(many).isEmpty());
    // Written through to the file, then a disk fault leaves only its first page.
    m_db->close();
    QVERIFY(m_db->open());
    const QString file = path("drivers.db");
    QVERIFY(QFile::resize(file, 4096));
    // Kept to show at the end that the import did not write a single byte to the damaged file.
    const QByteArray damaged = readFile(file);

    // Overwrite and Yes would be the answers: the questions must not come with a count of 0.
    importText(drivercsv::exportCsv({driver("New", "N1", 40)}), 1, QMessageBox::Yes);
    QVERIFY(m_prompt.callsOf("choose").isEmpty());
    QVERIFY(m_prompt.callsOf("ask").isEmpty());
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Import error"));
    // The expected text below ends with lastError(); were that empty, a message without a reason
    // would pass.
    QVERIFY(!m_db->lastError().isEmpty());
    QCOMPARE(errors[0].text, QStringLiteral("Cannot read the drivers in the database; nothing "
                                            "was changed:\n") +
                                 m_db->lastError());
    QCOMPARE(readFile(file), damaged);
}

// Reading 2500 drivers back into the list takes time too, so the progress dialog must stay up for
// it and say what is going on.
void TestDriverListCsvImport::importReadsTheListBackUnderProgress() {
    QList<DriverRecord> many;
    for (int i = 0; i < 2500; ++i)
        many << driver("Acme", QStringLiteral("W%1").arg(i), 20 + i % 50);
    // The labels of the page's progress dialog whenever the page lets events through.
    QStringList labels;
    QTimer watch;
    // An interval of 0 fires each time events are processed, so the timer looks at the dialog
    // whenever the import lets events through, although importText() does not return in between.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = m_page->findChild<QProgressDialog*>(QStringLiteral("csvProgress"));
        // Notes a label only when it differs from the last one, which gives the sequence of stages
        // and not thousands of repeats.
        if (dialog && (labels.isEmpty() || labels.constLast() != dialog->labelText()))
            labels << dialog->labelText();
    });
    watch.start();
    importText(drivercsv::exportCsv(many), 0);
    // The lambda works on a local list, and later events have nothing to add to it.
    watch.stop();
    QVERIFY2(labels.contains(QStringLiteral("Reading the drivers back…")),
             qPrintable(labels.join(QStringLiteral(" | "))));
    // The dialog must be gone from the page once the import is over, or the next search by this
    // name would find the old one.
    QVERIFY(!m_page->findChild<QProgressDialog*>(QStringLiteral("csvProgress")));
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 2500);
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>2500 drivers</b> successfully."));
}

// Defines main(), so these tests form a program of their own, apart from the export tests with
// theirs.
QTEST_MAIN(TestDriverListCsvImport)
#include "tst_driverlistcsv_import.moc"
