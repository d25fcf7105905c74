/*
 * Presses the page's export button, and in some tests imports the exported file again, then
 * compares the file's bytes, the recorded prompts and the database. A test first queues its
 * answers in m_prompt and then clicks, because the click runs the whole export or import before it
 * returns. The recorded calls pile up during a test, so a test with two steps clears the list or
 * looks past the earlier entries. The expected file content is usually drivercsv::exportCsv()
 * applied to m_db->allDrivers(), which fixes the order of the rows as well as their text.
 */
#include "drivercsvfixture.h"
#include "recordfields.h"

#include <QSignalSpy>
#include <QTableView>

#include <csignal>
#include <sys/resource.h>

// Qt Test calls init() and cleanup() around each test function and around each data row, so every
// run gets its own page. exportOfAnEmptyDatabase() stores nothing and expects the bare header: it
// relies on openPage() starting without drivers.
class TestDriverListCsv : public DriverCsvPageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverlistcsv"); }
    void init() { openPage(); }
    void cleanup() { closePage(); }

    void exportThenAddDoublesTheDrivers();
    void exportThenOverwriteGivesBackEveryField();
    void storedBeyondRangesIsExportedAsStored();
    void exportOfAnEmptyDatabase();
    void typedNameGetsTheCsvExtension();
    void cancelledFileChoiceDoesNothing_data();
    void cancelledFileChoiceDoesNothing();
    void shortWriteKeepsTheOldFile();
    void cancelledExportKeepsTheOldFile();
    void exportInPiecesKeepsTheListingOrder();
};

void TestDriverListCsv::exportThenAddDoublesTheDrivers() {
    // The first driver has a comma in its make and quotes in its model, the characters that a CSV
    // cell can hold only when it is quoted and its inner quotes are doubled.
    QVERIFY(!store({driver("Acme, Inc", "W8 \"Pro\"", 32), driver("Acme", "W10", 25),
                    driver("Brand", "T1", 900)})
                 .isEmpty());
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    const QList<RecordingPrompt::Call> save = m_prompt.callsOf("save");
    QCOMPARE(save.size(), 1);
    QCOMPARE(save[0].title, QStringLiteral("Export to CSV"));
    // No export has chosen a folder yet, so the proposal is in the home folder.
    QCOMPARE(save[0].text, QDir::homePath() + QStringLiteral("/drivers.csv"));
    QCOMPARE(save[0].informativeText, QStringLiteral("CSV files (*.csv)"));
    QCOMPARE(readFile(path("out.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    const QList<RecordingPrompt::Call> info = m_prompt.callsOf("information");
    QCOMPARE(info.size(), 1);
    QCOMPARE(info[0].title, QStringLiteral("Export complete"));
    QCOMPARE(info[0].text, QStringLiteral("Exported 3 drivers to:\n") + path("out.csv"));
    // Plain text shows a path as it is, even if a folder name holds characters that rich text
    // would read as markup.
    QCOMPARE(info[0].format, Qt::PlainText);

    // Drops the export's calls, so that the one "information" counted below is the import's.
    m_prompt.calls.clear();
    // A spy records only what is emitted after it was made, so it has to exist before the click.
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    m_prompt.fileAnswers = {path("out.csv")};
    m_prompt.chooseAnswer = 0; // Add to database
    click("driverImport");
    QCOMPARE(m_prompt.callsOf("open").size(), 1);
    QCOMPARE(m_prompt.callsOf("open")[0].title, QStringLiteral("Import CSV"));
    // The import starts in the folder the export went to.
    QCOMPARE(m_prompt.callsOf("open")[0].text, m_dir->path());
    const QList<RecordingPrompt::Call> choice = m_prompt.callsOf("choose");
    QCOMPARE(choice.size(), 1);
    QCOMPARE(choice[0].title, QStringLiteral("Import CSV"));
    QCOMPARE(choice[0].text, QStringLiteral("Found <b>3 drivers</b> in the file.<br><br>How "
                                            "should they be imported?"));
    QCOMPARE(choice[0].informativeText,
             QStringLiteral("The database currently has <b>3 drivers</b>."));
    QCOMPARE(choice[0].buttons, QStringList({"Add to database", "Overwrite database", "Cancel"}));
    // Adding does not merge equal drivers: 3 stored and 3 imported make 6.
    QCOMPARE(m_db->driverCount(), 6);
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 6);
    QCOMPARE(changed.size(), 1);
    // One signal covers the whole import, not one for each row, and it carries -1.
    QCOMPARE(changed.at(0).at(0).toInt(), -1);
    const QList<RecordingPrompt::Call> done = m_prompt.callsOf("information");
    QCOMPARE(done.size(), 1);
    QCOMPARE(done[0].title, QStringLiteral("Import complete"));
    QCOMPARE(done[0].text, QStringLiteral("Imported <b>3 drivers</b> successfully."));
    QCOMPARE(done[0].format, Qt::RichText);
    // The quoted make and model came back whole.
    QCOMPARE(m_db->searchDrivers("Acme, Inc").size(), 2);
}

void TestDriverListCsv::exportThenOverwriteGivesBackEveryField() {
    DriverRecord datasheet = driver("Brand", "T1", 900);
    datasheet.v_meas = 0;                         // never measured
    datasheet.date_measured = QDate(2024, 2, 29); // the pages always store a date
    datasheet.spl = 91;
    datasheet.user_entered_fields = originbit::spl;
    // The records are paired by model after the import, so the two models must differ.
    const QList<DriverRecord> before = {everyField(), datasheet};
    QVERIFY(!store(before).isEmpty());
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    QCOMPARE(m_prompt.callsOf("critical").size(), 0);

    // 1 picks "Overwrite database" and Yes answers its confirmation.
    importText(QString::fromUtf8(readFile(path("out.csv"))), 1, QMessageBox::Yes);
    // The one question is the overwrite's: nothing held, skipped or unreadable.
    QCOMPARE(m_prompt.callsOf("ask").size(), 1);
    QCOMPARE(m_prompt.callsOf("ask")[0].title, QStringLiteral("Confirm overwrite"));
    const QList<DriverRecord> after = m_db->allDrivers();
    QCOMPARE(after.size(), 2);
    for (const DriverRecord& was : before) {
        // Looks the driver up by model, because its place in the listing need not be its place in
        // the list that was stored.
        const auto same = std::find_if(after.begin(), after.end(), [&was](const DriverRecord& r) {
            return r.model == was.model;
        });
        QVERIFY(same != after.end());
        // everyField() has at most 15 significant digits: every number comes back exactly.
        const QStringList differing = differingFields(was, *same);
        QVERIFY2(differing.isEmpty(), qPrintable(was.model + ": " + differing.join(", ")));
    }
}

// An export must not alter what is stored, even where the page shows a value held to its range.
// The holding happens on import, and there it is announced.
void TestDriverListCsv::storedBeyondRangesIsExportedAsStored() {
    const QList<int> ids = store({driver("Acme", "T25", 900), driver("Acme", "W8", 30)});
    QVERIFY(!ids.isEmpty());
    // Another tool stored values past the entry fields' ranges (Vas -0.05 L = -0.00005 m³).
    const QString connection = QStringLiteral("kalvex_conn");
    QVERIFY(storeRaw(connection, ids[0], "fs", 2500));
    QVERIFY(storeRaw(connection, ids[0], "Qts", 150));
    QVERIFY(storeRaw(connection, ids[0], "Xmax", 999));
    QVERIFY(storeRaw(connection, ids[0], "Vas", -0.00005));
    // The raw writes went past the page, so it is told to read the database again.
    m_page->refresh();
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    QCOMPARE(m_prompt.callsOf("critical").size(), 0);
    const QList<QStringList> rows =
        drivercsv::parseCsv(QString::fromUtf8(readFile(path("out.csv"))));
    // The header and two drivers.
    QCOMPARE(rows.size(), 3);
    // Finds the cell by its header name, so the order of the columns does not matter. For an
    // unknown column indexOf() gives -1 and value(-1) an empty string: the comparison fails
    // instead of the test crashing.
    auto exported = [&rows](int row, const char* column) {
        return rows[row].value(rows[0].indexOf(QLatin1String(column)));
    };
    // T25 sorts before W8; its values as stored, not the 2000 / 100 / 200 / 0 shown.
    QCOMPARE(exported(1, "model"), QStringLiteral("T25"));
    QCOMPARE(exported(1, "fs"), QStringLiteral("2500"));
    QCOMPARE(exported(1, "Qts"), QStringLiteral("150"));
    QCOMPARE(exported(1, "Xmax_mm"), QStringLiteral("999"));
    QCOMPARE(exported(1, "Vas_m3"), QStringLiteral("-5e-05"));
    QCOMPARE(exported(2, "fs"), QStringLiteral("30"));

    // Imported again, the file's values are held and each one named.
    importText(QString::fromUtf8(readFile(path("out.csv"))), 0, QMessageBox::Yes);
    // The one question collects the warnings for all four values.
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    // The warning writes the column names in lower case, although the file's header has Qts,
    // Vas_m3 and Xmax_mm. The line end belongs to the match: without it "stored as 200" would also
    // be found in "stored as 2000".
    for (const char* line : {"• row 1 (line 2), column 'fs': \"2500\" stored as 2000\n",
                             "• row 1 (line 2), column 'qts': \"150\" stored as 100\n",
                             "• row 1 (line 2), column 'vas_m3': \"-5e-05\" stored as 0\n",
                             "• row 1 (line 2), column 'xmax_mm': \"999\" stored as 200\n"})
        QVERIFY2(ask[0].text.contains(QString::fromUtf8(line)), qPrintable(ask[0].text));
}

// Having no drivers is not an error: the file gets the header line, and the message reports 0.
void TestDriverListCsv::exportOfAnEmptyDatabase() {
    m_prompt.fileAnswers = {path("empty.csv")};
    click("driverExport");
    QCOMPARE(readFile(path("empty.csv")), header().toUtf8());
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Exported 0 drivers to:\n") + path("empty.csv"));
}

void TestDriverListCsv::typedNameGetsTheCsvExtension() {
    QVERIFY(!store({driver("Acme", "W10", 25)}).isEmpty());
    m_prompt.fileAnswers = {path("mine")};
    click("driverExport");
    // The extension is added before anything is written, so no file remains under the name as
    // typed.
    QVERIFY(!QFile::exists(path("mine")));
    QCOMPARE(readFile(path("mine.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    // value(0) gives an empty call if nothing was recorded, so a missing message shows up as a
    // failed comparison.
    QCOMPARE(m_prompt.callsOf("information").value(0).text,
             QStringLiteral("Exported 1 drivers to:\n") + path("mine.csv"));

    // The next export proposes its file in that folder.
    click("driverExport");
    // value(1) is the second export's call, since the list was not cleared. The folder is
    // remembered, but the name goes back to drivers.csv and not to mine.csv.
    QCOMPARE(m_prompt.callsOf("save").value(1).text, path("drivers.csv"));
}

void TestDriverListCsv::cancelledFileChoiceDoesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("export") << "driverExport";
    QTest::newRow("import") << "driverImport";
}

void TestDriverListCsv::cancelledFileChoiceDoesNothing() {
    QFETCH(QString, button);
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    // No file answer is queued, which the page sees as a cancelled file choice.
    click(qPrintable(button));
    QCOMPARE(m_prompt.calls.size(), 1); // the file chooser only
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverListCsv::shortWriteKeepsTheOldFile() {
    QList<DriverRecord> many;
    for (int i = 0; i < 100; ++i)
        many << driver("Acme", QStringLiteral("W%1").arg(i), 30 + i);
    QVERIFY(!store(many).isEmpty());
    const QByteArray old("old contents\n");
    QVERIFY(writeFile(path("out.csv"), old));

    // Files of this process may grow to 4 KiB; the export needs far more. The signal would
    // end the process; ignored, the write fails with EFBIG instead.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again afterwards.
    rlimit small = before;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    // Put back before the first check, since a failing QCOMPARE returns at once and would leave
    // the limit on for later tests. The limit goes first and the handler second, so the signal is
    // ignored for as long as the limit is small.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(readFile(path("out.csv")), old);
    // The pattern would also match a partly written file left beside the target under a longer
    // name.
    QCOMPARE(QDir(m_dir->path()).entryList({"out.csv*"}, QDir::Files), QStringList({"out.csv"}));
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Export error"));
    QCOMPARE(errors[0].text, QStringLiteral("Cannot write the file:\nFile too large"));
    QVERIFY(m_prompt.callsOf("information").isEmpty());
}

void TestDriverListCsv::cancelledExportKeepsTheOldFile() {
    QList<DriverRecord> many;
    for (int i = 0; i < 2500; ++i)
        many << driver("Acme", QStringLiteral("W%1").arg(i), 20 + i % 50);
    QCOMPARE(m_db->addDrivers(many).added, 2500);
    const QByteArray old("old contents\n");
    QVERIFY(writeFile(path("out.csv"), old));

    {
        // The helper lives only in this block, so that the second export further down runs to its
        // end.
        const CancelProgress cancel(m_page.get(), "Writing 2500 drivers", 0);
        m_prompt.fileAnswers = {path("out.csv")};
        click("driverExport");
        // A negative value means that nothing was cancelled, and the checks below would then prove
        // nothing about cancelling.
        QVERIFY2(cancel.cancelledAt() >= 0, "no progress dialog to cancel");
    }
    QCOMPARE(readFile(path("out.csv")), old);
    QCOMPARE(QDir(m_dir->path()).entryList({"out.csv*"}, QDir::Files), QStringList({"out.csv"}));
    // Cancelling is silent: it is reported neither as a success nor as an error.
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    QVERIFY(m_prompt.callsOf("critical").isEmpty());

    // Not cancelled, the pieces make the whole file.
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    QCOMPARE(readFile(path("out.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Exported 2500 drivers to:\n") + path("out.csv"));
}

void TestDriverListCsv::exportInPiecesKeepsTheListingOrder() {
    // More drivers than one piece, with ties on date, make and model across pieces and
    // undated drivers among dated ones.
    QList<DriverRecord> many;
    // The pattern of make, model and date repeats after 84 drivers (3 * 7 * 4). For example 1 and
    // 85 are both Acme W1 of 1 February 2024 and differ in their notes, n1 and n85, so swapping
    // such a tie changes the file.
    for (int i = 0; i < 2500; ++i) {
        DriverRecord r =
            driver(i % 3 ? "Acme" : "Brand", QStringLiteral("W%1").arg(i % 7), 20 + i % 50);
        if (i % 4) r.date_measured = QDate(2024, 1 + i % 2, 1);
        r.notes = QStringLiteral("n%1").arg(i);
        many << r;
    }
    QCOMPARE(m_db->addDrivers(many).added, 2500);
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    QVERIFY(m_prompt.callsOf("critical").isEmpty());
    // The reference is built in one go from the full listing: a driver lost, doubled or moved
    // where two pieces meet would show here.
    QCOMPARE(readFile(path("out.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Exported 2500 drivers to:\n") + path("out.csv"));
}

// The Q_OBJECT class is declared in this .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestDriverListCsv)
#include "tst_driverlistcsv.moc"
