#include "drivercsv.h"
#include "driverlistwidget.h"
#include "driverpagefixture.h"
#include "drivertablemodel.h"
#include "recordfields.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QByteArray fixture(const char* name) {
    QFile f(QDir::cleanPath(QStringLiteral(KV_TEST_DATA_DIR "/../../data/data/") +
                            QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A driver with every field of the record set, each inside its field's range.
DriverRecord everyField() {
    DriverRecord r = driver(QStringLiteral("Acme, \"Audio\""), QStringLiteral("W8 Mk2"), 31.25);
    r.date_measured = QDate(2025, 6, 14);
    r.measured_by = QStringLiteral("Ann");
    r.notes = QStringLiteral("paper cone,\nfoam surround");
    r.v_meas = 2.83;
    r.r_series = 47;
    r.voltage_mode = 1;
    r.Re = 5.8;
    r.Zmax = 42.1;
    r.f1 = 24.2;
    r.f2 = 40.9;
    r.delta_m = 0.012;
    r.fo = 24.8;
    r.Dd = 0.132;
    r.Zmin = 6.1;
    r.f3 = 310;
    r.Z12 = 15.9;
    r.fs_verify = 31.4;
    r.R0 = 7.26;
    r.Qms = 4.12;
    r.Qes = 0.417;
    r.Qts = 0.379;
    r.mms = 0.0186;
    r.Rms = 0.893;
    r.BL = 7.12;
    r.Cms = 0.00137;
    r.Sd = 0.0137;
    r.Vas = 0.0361;
    r.Le = 0.00042;
    r.Znom = 8;
    r.fLe = 10000;
    r.KLe = 0.0021;
    r.Xmax = 6.5;
    r.Xlim = 9;
    r.Pe = 60;
    r.Hg = 6;
    r.Vd = 89;
    r.spl = 88.5;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    r.field_origins = 3582;
    r.user_entered_fields = 513;
    return r;
}

QString header() {
    return drivercsv::exportCsv({});
}

// One driver's line as the export writes it, split into its fields (plain texts only).
QStringList fieldsOf(const DriverRecord& r) {
    QString line = drivercsv::exportCsv({r}).mid(header().size());
    line.chop(1);
    return line.split(QLatin1Char(','));
}

QStringList models(const QList<DriverRecord>& list) {
    QStringList out;
    for (const DriverRecord& r : list)
        out << r.model;
    out.sort();
    return out;
}

QList<int> ids(const QList<DriverRecord>& list) {
    QList<int> out;
    for (const DriverRecord& r : list)
        out << r.id;
    std::sort(out.begin(), out.end());
    return out;
}

// "make model" of each driver, sorted.
QStringList names(const QList<DriverRecord>& list) {
    QStringList out;
    for (const DriverRecord& r : list)
        out << r.make + QLatin1Char(' ') + r.model;
    out.sort();
    return out;
}

// Presses Cancel on the page's progress dialog as soon as its text starts with `label` and it
// stands at `atLeast` (of 1000) or more; runs whenever the page lets events through.
class CancelProgress {
public:
    CancelProgress(QWidget* page, const QString& label, int atLeast) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, page, label, atLeast] {
            auto* dialog = page->findChild<QProgressDialog*>(QStringLiteral("csvProgress"));
            if (!dialog || !dialog->labelText().startsWith(label) || dialog->value() < atLeast)
                return;
            m_cancelledAt = dialog->value();
            m_timer.stop();
            dialog->cancel();
        });
        m_timer.start();
    }
    // Where the dialog stood when Cancel was pressed; -1 while it was not.
    int cancelledAt() const { return m_cancelledAt; }

private:
    QTimer m_timer;
    int m_cancelledAt = -1;
};

// A file of 100,000 drivers, as the page exports them (made once).
const QByteArray& hundredThousandDrivers() {
    static const QByteArray bytes = [] {
        QList<DriverRecord> list;
        list.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            list << driver(QStringLiteral("Bulk"), QStringLiteral("B%1").arg(i), 20 + i % 50);
        return drivercsv::exportCsv(list).toUtf8();
    }();
    return bytes;
}

} // namespace

class TestDriverListCsv : public DriverPageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverlistcsv"); }
    void init() {
        openDatabase();
        m_page = std::make_unique<DriverListWidget>(m_db.get());
        m_page->setPrompt(&m_prompt);
    }
    void cleanup() {
        m_page.reset();
        m_prompt = RecordingPrompt();
        closeDatabase();
    }

    void exportThenAddDoublesTheDrivers();
    void exportThenOverwriteGivesBackEveryField();
    void heldValueAgreesEverywhere();
    void storedBeyondRangesIsExportedAsStored();
    void badDateSaysTodayAndCoilSaysSingle();
    void skippedRowsAreNamedAndCounted();
    void exportOfAnEmptyDatabase();
    void typedNameGetsTheCsvExtension();
    void cancelledFileChoiceDoesNothing_data();
    void cancelledFileChoiceDoesNothing();
    void shortWriteKeepsTheOldFile();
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
    void cancelledExportKeepsTheOldFile();
    void exportInPiecesKeepsTheListingOrder();
    void importStopsWhenTheCountCannotBeRead();
    void importReadsTheListBackUnderProgress();

private:
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    void click(const char* name) {
        QTest::mouseClick(m_page->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    // Imports a file whose content is `csv`, answering the choice with `choose`.
    void importText(const QString& csv, int choose,
                    QMessageBox::StandardButton ask = QMessageBox::NoButton) {
        QVERIFY(writeFile(path("in.csv"), csv.toUtf8()));
        m_prompt.fileAnswers = {path("in.csv")};
        m_prompt.chooseAnswer = choose;
        m_prompt.askAnswer = ask;
        click("driverImport");
    }

    RecordingPrompt m_prompt;
    std::unique_ptr<DriverListWidget> m_page;
};

void TestDriverListCsv::exportThenAddDoublesTheDrivers() {
    QVERIFY(!store({driver("Acme, Inc", "W8 \"Pro\"", 32), driver("Acme", "W10", 25),
                    driver("Brand", "T1", 900)})
                 .isEmpty());
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    const QList<RecordingPrompt::Call> save = m_prompt.callsOf("save");
    QCOMPARE(save.size(), 1);
    QCOMPARE(save[0].title, QStringLiteral("Export to CSV"));
    QCOMPARE(save[0].text, QDir::homePath() + QStringLiteral("/drivers.csv"));
    QCOMPARE(save[0].informativeText, QStringLiteral("CSV files (*.csv)"));
    QCOMPARE(readFile(path("out.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    const QList<RecordingPrompt::Call> info = m_prompt.callsOf("information");
    QCOMPARE(info.size(), 1);
    QCOMPARE(info[0].title, QStringLiteral("Export complete"));
    QCOMPARE(info[0].text, QStringLiteral("Exported 3 drivers to:\n") + path("out.csv"));
    QCOMPARE(info[0].format, Qt::PlainText);

    m_prompt.calls.clear();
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
    QCOMPARE(m_db->driverCount(), 6);
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 6);
    QCOMPARE(changed.size(), 1);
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
    const QList<DriverRecord> before = {everyField(), datasheet};
    QVERIFY(!store(before).isEmpty());
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    QCOMPARE(m_prompt.callsOf("critical").size(), 0);

    importText(QString::fromUtf8(readFile(path("out.csv"))), 1, QMessageBox::Yes);
    // The one question is the overwrite's: nothing held, skipped or unreadable.
    QCOMPARE(m_prompt.callsOf("ask").size(), 1);
    QCOMPARE(m_prompt.callsOf("ask")[0].title, QStringLiteral("Confirm overwrite"));
    const QList<DriverRecord> after = m_db->allDrivers();
    QCOMPARE(after.size(), 2);
    for (const DriverRecord& was : before) {
        const auto same = std::find_if(after.begin(), after.end(), [&was](const DriverRecord& r) {
            return r.model == was.model;
        });
        QVERIFY(same != after.end());
        // everyField() has at most 15 significant digits: every number comes back exactly.
        const QStringList differing = differingFields(was, *same);
        QVERIFY2(differing.isEmpty(), qPrintable(was.model + ": " + differing.join(", ")));
    }
}

void TestDriverListCsv::heldValueAgreesEverywhere() {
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
    QCOMPARE(table->index(0, DriverTableModel::Fs).data().toString(), QStringLiteral("2000.0"));
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    const QList<QStringList> rows =
        drivercsv::parseCsv(QString::fromUtf8(readFile(path("out.csv"))));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].value(rows[0].indexOf(QStringLiteral("fs"))), QStringLiteral("2000"));
}

void TestDriverListCsv::storedBeyondRangesIsExportedAsStored() {
    const QList<int> ids = store({driver("Acme", "T25", 900), driver("Acme", "W8", 30)});
    QVERIFY(!ids.isEmpty());
    // Another tool stored values past the entry fields' ranges (Vas -0.05 L = -0.00005 m³).
    const QString connection = QStringLiteral("kalvex_conn");
    QVERIFY(storeRaw(connection, ids[0], "fs", 2500));
    QVERIFY(storeRaw(connection, ids[0], "Qts", 150));
    QVERIFY(storeRaw(connection, ids[0], "Xmax", 999));
    QVERIFY(storeRaw(connection, ids[0], "Vas", -0.00005));
    m_page->refresh();
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    QCOMPARE(m_prompt.callsOf("critical").size(), 0);
    const QList<QStringList> rows =
        drivercsv::parseCsv(QString::fromUtf8(readFile(path("out.csv"))));
    QCOMPARE(rows.size(), 3);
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
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    for (const char* line : {"• row 1 (line 2), column 'fs': \"2500\" stored as 2000\n",
                             "• row 1 (line 2), column 'qts': \"150\" stored as 100\n",
                             "• row 1 (line 2), column 'vas_m3': \"-5e-05\" stored as 0\n",
                             "• row 1 (line 2), column 'xmax_mm': \"999\" stored as 200\n"})
        QVERIFY2(ask[0].text.contains(QString::fromUtf8(line)), qPrintable(ask[0].text));
}

void TestDriverListCsv::badDateSaysTodayAndCoilSaysSingle() {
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
    QVERIFY(!stored[0].is_dvc);
}

void TestDriverListCsv::skippedRowsAreNamedAndCounted() {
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
    QCOMPARE(m_prompt.callsOf("choose").value(0).text,
             QStringLiteral("Found <b>2 drivers</b> in the file.<br><br>How should they be "
                            "imported?"));
    QCOMPARE(names(m_db->allDrivers()), QStringList({"Acme W12", "Acme W8"}));
    QCOMPARE(m_prompt.callsOf("information").value(0).text,
             QStringLiteral("Imported <b>2 drivers</b> successfully.<br>3 rows of the file were "
                            "skipped."));
    for (const DriverRecord& r : m_db->allDrivers())
        QVERIFY(isUsableRecord(r));
}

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
    QVERIFY(!QFile::exists(path("mine")));
    QCOMPARE(readFile(path("mine.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    QCOMPARE(m_prompt.callsOf("information").value(0).text,
             QStringLiteral("Exported 1 drivers to:\n") + path("mine.csv"));

    // The next export proposes its file in that folder.
    click("driverExport");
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
    rlimit small = before;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_prompt.fileAnswers = {path("out.csv")};
    click("driverExport");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(readFile(path("out.csv")), old);
    QCOMPARE(QDir(m_dir->path()).entryList({"out.csv*"}, QDir::Files), QStringList({"out.csv"}));
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Export error"));
    QCOMPARE(errors[0].text, QStringLiteral("Cannot write the file:\nFile too large"));
    QVERIFY(m_prompt.callsOf("information").isEmpty());
}

void TestDriverListCsv::overwriteCancelledChangesNothing() {
    const QList<int> before = store({driver("Acme", "W8", 32), driver("Acme", "W10", 25)});
    QVERIFY(!before.isEmpty());
    importText(drivercsv::exportCsv({driver("New", "N1", 40)}), 1, QMessageBox::Cancel);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].title, QStringLiteral("Confirm overwrite"));
    QCOMPARE(ask[0].text, QStringLiteral("This will permanently delete all 2 existing drivers and "
                                         "replace them with the 1 imported driver.\n\nThis cannot "
                                         "be undone. Proceed?"));
    QCOMPARE(ids(m_db->allDrivers()), before);
    QVERIFY(m_prompt.callsOf("information").isEmpty());
}

void TestDriverListCsv::overwriteGivesExactlyTheImported() {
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
    QCOMPARE(models(now), QStringList({"N1", "N2", "X"}));
    QCOMPARE(ids(now), QList<int>({1, 2, 3}));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), -1);
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 2);
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>3 drivers</b> successfully."));
}

void TestDriverListCsv::failedOverwriteKeepsEveryDriver() {
    QVERIFY(
        !store({driver("Acme", "Gone", 30), driver("Acme", "W8", 32), driver("Acme", "W10", 25)})
             .isEmpty());
    QVERIFY(m_db->deleteDriver(1));
    const QList<DriverRecord> before = m_db->allDrivers();
    QVERIFY(execOnConnection("CREATE TRIGGER refuse BEFORE INSERT ON drivers WHEN "
                             "NEW.model = 'Bad' BEGIN SELECT RAISE(ABORT, 'no bad drivers'); END"));
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    importText(drivercsv::exportCsv(
                   {driver("New", "N1", 40), driver("New", "Bad", 41), driver("New", "N3", 42)}),
               1, QMessageBox::Yes);
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Import error"));
    QVERIFY2(errors[0].text.contains("no bad drivers"), qPrintable(errors[0].text));
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    QVERIFY(changed.isEmpty());
    const QList<DriverRecord> after = m_db->allDrivers();
    QCOMPARE(ids(after), QList<int>({2, 3}));
    QCOMPARE(models(after), models(before));
    // The next driver still gets the next id: the sequence was not reset either.
    DriverRecord next = driver("Acme", "Next", 30);
    QVERIFY(m_db->saveDriver(next));
    QCOMPARE(next.id, 4);
}

void TestDriverListCsv::addKeepsTheRowsThatSave() {
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    QVERIFY(execOnConnection("CREATE TRIGGER refuse BEFORE INSERT ON drivers WHEN "
                             "NEW.model = 'Bad' BEGIN SELECT RAISE(ABORT, 'no bad drivers'); END"));
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    QSignalSpy replaced(m_page.get(), &DriverListWidget::driversReplaced);
    importText(drivercsv::exportCsv(
                   {driver("New", "N1", 40), driver("New", "Bad", 41), driver("New", "N3", 42)}),
               0);
    QCOMPARE(models(m_db->allDrivers()), QStringList({"N1", "N3", "W8"}));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(replaced.size(), 0); // added drivers keep every old id
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>2 drivers</b> successfully.<br><span "
                            "style='color:red;'>1 row failed to save.</span>"));

    // Nothing stored at all is a failure, not a completed import.
    m_prompt.calls.clear();
    importText(drivercsv::exportCsv({driver("New", "Bad", 41)}), 0);
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Import error"));
    QVERIFY2(errors[0].text.contains("no bad drivers"), qPrintable(errors[0].text));
    QCOMPARE(m_db->driverCount(), 3);
    QCOMPARE(changed.size(), 1);
}

void TestDriverListCsv::singularCounts() {
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    importText(drivercsv::exportCsv({driver("New", "N1", 40)}), 0);
    const RecordingPrompt::Call choice = m_prompt.callsOf("choose").at(0);
    QCOMPARE(choice.text, QStringLiteral("Found <b>1 driver</b> in the file.<br><br>How should "
                                         "they be imported?"));
    QCOMPARE(choice.informativeText, QStringLiteral("The database currently has <b>1 driver</b>."));
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>1 driver</b> successfully."));
}

void TestDriverListCsv::unusableFiles_data() {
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
    QTest::newRow("not readable") << header().toUtf8() << true << "critical"
                                  << "Import error"
                                  << "Cannot open file for reading.\nPermission denied";
    QTest::newRow("empty file") << QByteArray("\n\n") << false << "critical"
                                << "Import error"
                                << "File is empty.";
    QTest::newRow("missing column")
        << QByteArray("make,model,Re,fs\nAcme,W8,6,30\n") << false << "critical"
        << "Import error"
        << "Column 'qts' not found in CSV header.\nExpected format matches Kalvex Export CSV.";
    QTest::newRow("semicolons") << fixture("drivers_semicolon_decimal_comma.csv") << false
                                << "critical"
                                << "Import error"
                                << "The file separates its columns with semicolons (\";\"), not "
                                   "commas.\nKalvex reads comma-separated files: save it again as "
                                   "CSV with \",\" between the columns and the point as decimal "
                                   "separator.";
    QTest::newRow("UTF-16 with tabs")
        << fixture("drivers_unicode_text_utf16le.txt") << false << "critical"
        << "Import error"
        << "The file separates its columns with tabs, not commas.\nKalvex reads comma-separated "
           "files: save it again as CSV with \",\" between the columns and the point as decimal "
           "separator.";
    QTest::newRow("header without rows") << header().toUtf8() << false << "warning"
                                         << "Import"
                                         << "No valid driver rows found in the file.";
    QTest::newRow("only rows the pages cannot use")
        << QByteArray("make,model,re,fs,qts\n,W8,6,30,0.4\nAcme,,6,30,0.4\n") << false << "warning"
        << "Import"
        << "No valid driver rows found in the file.\n\n2 rows would be skipped: a driver needs "
           "a make, a model and fs above 0.\n\n• row 1 (line 2): no make\n• row 2 (line 3): no "
           "model\n";
}

void TestDriverListCsv::unusableFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QVERIFY(!content.isEmpty());
    QVERIFY(!store({driver("Acme", "W8", 32)}).isEmpty());
    if (content == "/")
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("in.csv")));
    else if (content != "-")
        QVERIFY(writeFile(path("in.csv"), content));
    m_prompt.fileAnswers = {path("in.csv")};
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    if (unreadable) {
        QVERIFY(QFile::setPermissions(path("in.csv"), QFileDevice::Permissions()));
        if (geteuid() == 0) {
            // Root reads whatever the mode says: import as an ordinary user in a child process,
            // which may pass through the folder but not read the file.
            QVERIFY(QFile::setPermissions(m_dir->path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther));
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
                click("driverImport");
                const bool named = m_prompt.calls.size() == 2 && m_prompt.calls[1].kind == kind &&
                                   m_prompt.calls[1].title == title &&
                                   m_prompt.calls[1].text == text;
                _exit(named ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status));
            if (WEXITSTATUS(status) == 3) QSKIP("cannot switch to an unprivileged user here");
            QCOMPARE(WEXITSTATUS(status), 0);
            QCOMPARE(m_db->driverCount(), 1);
            return;
        }
    }
    click("driverImport");
    QCOMPARE(m_prompt.calls.size(), 2);
    QCOMPARE(m_prompt.calls[1].kind, kind);
    QCOMPARE(m_prompt.calls[1].title, title);
    QCOMPARE(m_prompt.calls[1].text, text);
    QVERIFY(changed.isEmpty());
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverListCsv::unreadableValuesAskFirst_data() {
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");
    // Fields 5.. of a line are re, fs, zmax, f1, f2, deltam_kg, fo, dd_m, zmin, f3, z12, r0,
    // qms, qes, qts, mms_kg; the first ones but fs (which a driver needs) hold the unreadable
    // cell.
    QTest::newRow("one") << 1 << "x"
                         << "1 value could not be read and would be imported as 0:\n\n"
                            "• row 1 (line 2), column 're': \"x\"\n\nImport anyway?";
    QString fifteen = "15 values could not be read and would be imported as 0:\n\n";
    const QStringList keys = {"re",   "zmax", "f1", "f2",  "deltam_kg", "fo",
                              "dd_m", "zmin", "f3", "z12", "r0",        "qms"};
    for (const QString& k : keys)
        fifteen += QStringLiteral("• row 1 (line 2), column '%1': \"x\"\n").arg(k);
    fifteen += "…and 3 more.\n\nImport anyway?";
    QTest::newRow("fifteen") << 15 << "x" << fifteen;
    // A broken quote can make one cell of the rest of a file: the line shows its start.
    const QString longCell(100, QLatin1Char('y'));
    QTest::newRow("long cell") << 1 << longCell
                               << "1 value could not be read and would be imported as 0:\n\n"
                                  "• row 1 (line 2), column 're': \"" +
                                      longCell.left(60) + "…\"\n\nImport anyway?";
}

void TestDriverListCsv::unreadableValuesAskFirst() {
    QFETCH(int, unreadable);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QStringList fields = fieldsOf(driver("New", "N1", 40));
    for (int i = 0; i < unreadable; ++i)
        fields[i == 0 ? 5 : 6 + i] = cell;
    const QString csv = header() + fields.join(QLatin1Char(',')) + QLatin1Char('\n');

    importText(csv, 0, QMessageBox::Cancel);
    const QList<RecordingPrompt::Call> ask = m_prompt.callsOf("ask");
    QCOMPARE(ask.size(), 1);
    QCOMPARE(ask[0].title, QStringLiteral("Import warnings"));
    QCOMPARE(ask[0].text, expected);
    QCOMPARE(m_db->driverCount(), 0);
    QVERIFY(m_prompt.callsOf("choose").isEmpty());

    m_prompt.calls.clear();
    importText(csv, 0, QMessageBox::Yes);
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverListCsv::fileBytesAsTheyAre_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("stored"); // "make model", sorted
    QTest::addColumn<QString>("notes");      // of W1
    QTest::addColumn<QStringList>("asked");  // texts of the questions asked before the choice
    const QByteArray head("make,model,re,fs,qts,notes");
    // Old spreadsheets end lines with a lone CR.
    QTest::newRow("CR only") << head + "\rAcme,W1,6,30,0.4,a\rAcme,W2,6,30,0.4,b\r"
                             << QStringList({"Acme W1", "Acme W2"}) << "a" << QStringList();
    // The line break inside the quoted note keeps its CR.
    QTest::newRow("CR LF, quoted line break")
        << head + "\r\nAcme,W1,6,30,0.4,\"first\r\nsecond\"\r\nAcme,W2,6,30,0.4,b\r\n"
        << QStringList({"Acme W1", "Acme W2"}) << "first\r\nsecond" << QStringList();
    QTest::newRow("UTF-16 with byte-order mark")
        << fixture("drivers_utf16le_bom.csv")
        << QStringList({"Acme T25", QString::fromUtf8("Møller Akustik W16-8")}) << ""
        << QStringList();
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF" + head + "\nM\xC3\xBCller,W1,6,30,0.4,\xC2\xBD inch\n"
        << QStringList({QString::fromUtf8("Müller W1")}) << QString::fromUtf8("½ inch")
        << QStringList();
    QTest::newRow("Latin-1")
        << head + "\nM\xFCller,W1,6,30,0.4,\xBD inch\n"
        << QStringList({QString::fromUtf8("Müller W1")}) << QString::fromUtf8("½ inch")
        << QStringList({QString::fromUtf8(
               "The file is not UTF-8 text and was read as Latin-1 (ISO 8859-1): check letters "
               "such as é or ü in the makes, models and notes.\n\nImport anyway?")});
}

void TestDriverListCsv::fileBytesAsTheyAre() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, stored);
    QFETCH(QString, notes);
    QFETCH(QStringList, asked);
    QVERIFY(writeFile(path("in.csv"), bytes));
    m_prompt.fileAnswers = {path("in.csv")};
    m_prompt.chooseAnswer = 0;
    m_prompt.askAnswer = QMessageBox::Yes;
    click("driverImport");
    QStringList askedTexts;
    for (const RecordingPrompt::Call& c : m_prompt.callsOf("ask"))
        askedTexts << c.text;
    QCOMPARE(askedTexts, asked);
    for (const RecordingPrompt::Call& c : m_prompt.callsOf("ask"))
        QCOMPARE(c.title, QStringLiteral("Import warnings"));
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(names(all), stored);
    for (const DriverRecord& r : all)
        if (r.model == QLatin1String("W1")) QCOMPARE(r.notes, notes);
    QCOMPARE(m_prompt.callsOf("information").size(), 1);
}

void TestDriverListCsv::openQuoteWarnsAndAsks_data() {
    QTest::addColumn<int>("choose");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers"); // NoButton: the default
    QTest::addColumn<QStringList>("stored");
    const QStringList old = {"Old O1", "Old O2"};
    const QStringList imported = {"Acme N1", "Acme N2", "Acme N3"};
    using Answers = QList<QMessageBox::StandardButton>;
    QTest::newRow("warning by default") << 0 << Answers{QMessageBox::NoButton} << old;
    QTest::newRow("add") << 0 << Answers{QMessageBox::Yes} << QStringList(imported + old);
    QTest::newRow("overwrite by default")
        << 1 << Answers{QMessageBox::Yes, QMessageBox::NoButton} << old;
    QTest::newRow("overwrite confirmed")
        << 1 << Answers{QMessageBox::Yes, QMessageBox::Yes} << imported;
}

void TestDriverListCsv::openQuoteWarnsAndAsks() {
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
    QCOMPARE(ask.size(), answers.size());
    QCOMPARE(ask[0].title, QStringLiteral("Import warnings"));
    QCOMPARE(ask[0].text, note + QStringLiteral("\n\nImport anyway?"));
    if (choose == 1) {
        QCOMPARE(ask[1].title, QStringLiteral("Confirm overwrite"));
        QCOMPARE(ask[1].text, note + QStringLiteral("\n\nThis will permanently delete all 2 "
                                                    "existing drivers and replace them with the "
                                                    "3 imported drivers.\n\nThis cannot be "
                                                    "undone. Proceed?"));
    }
    QCOMPARE(names(m_db->allDrivers()), stored);
}

void TestDriverListCsv::cancelledLongImportChangesNothing_data() {
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("phase"); // the progress text when Cancel is pressed
    QTest::newRow("add, while storing") << 0 << "Storing 100000 drivers";
    QTest::newRow("overwrite, while storing") << 1 << "Storing 100000 drivers";
    QTest::newRow("while reading the file") << 0 << "Reading the file";
}

void TestDriverListCsv::cancelledLongImportChangesNothing() {
    QFETCH(int, choose);
    QFETCH(QString, phase);
    QVERIFY(!store({driver("Old", "O1", 30), driver("Old", "Gone", 31), driver("Old", "O3", 32)})
                 .isEmpty());
    QVERIFY(m_db->deleteDriver(2));
    m_page->refresh();
    QVERIFY(writeFile(path("big.csv"), hundredThousandDrivers()));
    QSignalSpy changed(m_page.get(), &DriverListWidget::deleteRequested);
    m_prompt.fileAnswers = {path("big.csv")};
    m_prompt.chooseAnswer = choose;
    m_prompt.askAnswer = QMessageBox::Yes;

    // A tenth of the way in: with storing, some 10,000 rows are written before the cancel.
    const CancelProgress cancel(m_page.get(), phase, 100);
    click("driverImport");
    QVERIFY2(cancel.cancelledAt() >= 100, "no progress dialog to cancel");

    QCOMPARE(ids(m_db->allDrivers()), QList<int>({1, 3}));
    QCOMPARE(models(m_db->allDrivers()), QStringList({"O1", "O3"}));
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 2);
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    QVERIFY(m_prompt.callsOf("critical").isEmpty());
    QVERIFY(changed.isEmpty());
    QCOMPARE(m_prompt.callsOf("choose").size(), phase.startsWith("Storing") ? 1 : 0);
    // The id sequence was not moved on (nor reset by the overwrite) either.
    DriverRecord next = driver("Old", "Next", 33);
    QVERIFY(m_db->saveDriver(next));
    QCOMPARE(next.id, 4);
}

void TestDriverListCsv::cancelledExportKeepsTheOldFile() {
    QList<DriverRecord> many;
    for (int i = 0; i < 2500; ++i)
        many << driver("Acme", QStringLiteral("W%1").arg(i), 20 + i % 50);
    QCOMPARE(m_db->addDrivers(many).added, 2500);
    const QByteArray old("old contents\n");
    QVERIFY(writeFile(path("out.csv"), old));

    {
        const CancelProgress cancel(m_page.get(), "Writing 2500 drivers", 0);
        m_prompt.fileAnswers = {path("out.csv")};
        click("driverExport");
        QVERIFY2(cancel.cancelledAt() >= 0, "no progress dialog to cancel");
    }
    QCOMPARE(readFile(path("out.csv")), old);
    QCOMPARE(QDir(m_dir->path()).entryList({"out.csv*"}, QDir::Files), QStringList({"out.csv"}));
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
    QCOMPARE(readFile(path("out.csv")), drivercsv::exportCsv(m_db->allDrivers()).toUtf8());
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Exported 2500 drivers to:\n") + path("out.csv"));
}

void TestDriverListCsv::importStopsWhenTheCountCannotBeRead() {
    QList<DriverRecord> many;
    for (int i = 0; i < 60; ++i) {
        DriverRecord r = driver("Acme", QStringLiteral("W%1").arg(i), 30 + i);
        r.notes = QString(400, QChar('a' + i % 26)); // many pages
        many << r;
    }
    QVERIFY(!store(many).isEmpty());
    // Written through to the file, then a disk fault leaves only its first page.
    m_db->close();
    QVERIFY(m_db->open());
    const QString file = path("drivers.db");
    QVERIFY(QFile::resize(file, 4096));
    const QByteArray damaged = readFile(file);

    // Overwrite and Yes would be the answers: the questions must not come with a count of 0.
    importText(drivercsv::exportCsv({driver("New", "N1", 40)}), 1, QMessageBox::Yes);
    QVERIFY(m_prompt.callsOf("choose").isEmpty());
    QVERIFY(m_prompt.callsOf("ask").isEmpty());
    QVERIFY(m_prompt.callsOf("information").isEmpty());
    const QList<RecordingPrompt::Call> errors = m_prompt.callsOf("critical");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Import error"));
    QVERIFY(!m_db->lastError().isEmpty());
    QCOMPARE(errors[0].text, QStringLiteral("Cannot read the drivers in the database; nothing "
                                            "was changed:\n") +
                                 m_db->lastError());
    QCOMPARE(readFile(file), damaged);
}

void TestDriverListCsv::importReadsTheListBackUnderProgress() {
    QList<DriverRecord> many;
    for (int i = 0; i < 2500; ++i)
        many << driver("Acme", QStringLiteral("W%1").arg(i), 20 + i % 50);
    // The labels of the page's progress dialog whenever the page lets events through.
    QStringList labels;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = m_page->findChild<QProgressDialog*>(QStringLiteral("csvProgress"));
        if (dialog && (labels.isEmpty() || labels.constLast() != dialog->labelText()))
            labels << dialog->labelText();
    });
    watch.start();
    importText(drivercsv::exportCsv(many), 0);
    watch.stop();
    QVERIFY2(labels.contains(QStringLiteral("Reading the drivers back…")),
             qPrintable(labels.join(QStringLiteral(" | "))));
    QVERIFY(!m_page->findChild<QProgressDialog*>(QStringLiteral("csvProgress")));
    QCOMPARE(m_page->findChild<QTableView*>("driverTable")->model()->rowCount(), 2500);
    QCOMPARE(m_prompt.callsOf("information").at(0).text,
             QStringLiteral("Imported <b>2500 drivers</b> successfully."));
}

QTEST_MAIN(TestDriverListCsv)
#include "tst_driverlistcsv.moc"
