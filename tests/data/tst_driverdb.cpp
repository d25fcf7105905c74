// Opening the driver database: the table it creates, the default file, files it cannot
// open, and files of earlier versions that gain the missing columns.
#include "driverdbfixture.h"

#include <QStandardPaths>

class TestDriverDatabase : public DriverDbFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no file
    // or connection carries over from one case to the next.
    void init();
    void cleanup();

    void openCreatesTable();
    void reopenUpToDateFileAltersNothing();
    void defaultFileInAppDataFolder();
    void badFileFailsWithMessage_data();
    void badFileFailsWithMessage();
    void legacyFileGainsColumnsKeepsRows();
    void failedMigrationNamesColumn();
};

void TestDriverDatabase::init() {
    setUpDatabase();
}

void TestDriverDatabase::cleanup() {
    tearDownDatabase();
}

void TestDriverDatabase::openCreatesTable() {
    QVERIFY(!m_db->isOpen());
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    QVERIFY(m_db->isOpen());
    QVERIFY(m_db->lastError().isEmpty());
    QCOMPARE(tableColumns(conn()), kAllColumns);
    QCOMPARE(m_db->driverCount(), 0);
    // Declared type, NOT NULL and default of every column: the file format.
    QStringList declared;
    {
        // The query lives in its own block because it uses the connection that close() takes out
        // of Qt's registry further down; Qt warns when a connection is removed while a query still
        // holds it.
        QSqlQuery q(conn());
        QVERIFY(q.exec("PRAGMA table_info(drivers)"));
        while (q.next())
            declared << QString("%1 %2%3%4")
                            .arg(q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toInt() ? " NOT NULL" : "",
                                 q.value(4).isNull() ? "" : " = " + q.value(4).toString());
    }
    // Entries are name, type, NOT NULL and default joined as text: v_meas with type REAL and
    // default 1.0 gives "v_meas REAL = 1.0". The lists are compared whole, so column order counts
    // too.
    QStringList expected = {"id INTEGER",
                            "make TEXT NOT NULL",
                            "model TEXT NOT NULL",
                            "date_measured TEXT",
                            "v_meas REAL = 1.0",
                            "r_series REAL = 50.0",
                            "voltage_mode INTEGER = 0",
                            "measured_by TEXT",
                            "notes TEXT"};
    for (const char* c : {"Re",   "fs",  "Zmax", "f1",        "f2", "delta_m", "fo",  "Dd",
                          "Zmin", "f3",  "Z12",  "fs_verify", "R0", "Qms",     "Qes", "Qts",
                          "mms",  "Rms", "BL",   "Cms",       "Sd", "Vas",     "Le"})
        expected << QString("%1 REAL").arg(c);
    for (const char* c : {"Znom", "fLe", "KLe", "Xmax", "Xlim", "Pe", "Hg", "Vd"})
        expected << QString("%1 REAL = 0").arg(c);
    for (const char* c : {"is_dvc", "dvc_wiring", "field_origins", "user_entered_fields"})
        expected << QString("%1 INTEGER = 0").arg(c);
    expected << "spl REAL = 0";
    QCOMPARE(declared, expected);
    // The strings built from table_info leave out the primary key and AUTOINCREMENT, so these are
    // looked up in the CREATE text.
    QVERIFY(tableSql(conn()).contains("id INTEGER PRIMARY KEY AUTOINCREMENT"));
    QVERIFY(QFileInfo::exists(dbPath()));

    m_db->close();
    QVERIFY(!m_db->isOpen());
    QVERIFY(!QSqlDatabase::contains("kalvex_conn"));
}

void TestDriverDatabase::reopenUpToDateFileAltersNothing() {
    QVERIFY(m_db->open());
    const QString before = tableSql(conn());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    m_db->close();

    QVERIFY(m_db->open());
    // ADD COLUMN rewrites the stored CREATE statement, so an unchanged text means none ran.
    QCOMPARE(tableSql(conn()), before);
    // The row saved before the close is still there, so the second open did not start with an
    // empty table.
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverDatabase::defaultFileInAppDataFolder() {
    m_db.reset();
    // Test mode must be on before the path is asked for. Otherwise dir would be the real data
    // folder, and removeRecursively() would delete the user's files.
    QStandardPaths::setTestModeEnabled(true);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!dir.isEmpty());
    // Clears what an earlier run may have left, so that the folder found below can only come from
    // the constructor.
    QDir(dir).removeRecursively();
    {
        // An empty path selects the default file. The braces matter: with QString() this line
        // would declare a function instead of an object. The block ends the object before its
        // folder is deleted.
        DriverDatabase db(QString{});
        QVERIFY(QFileInfo(dir).isDir()); // made by the constructor
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        DriverRecord r = named("SEAS", "L16");
        QVERIFY(db.saveDriver(r));
    }
    QVERIFY(QFileInfo::exists(dir + "/kalvex_drivers.db"));
    QDir(dir).removeRecursively();
}

void TestDriverDatabase::badFileFailsWithMessage_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("read-only empty file") << "readonly-empty";
    QTest::newRow("read-only database") << "readonly-db";
}

// Prepares a path for the fetched kind, keeps the file's bytes, and expects open() to fail with a
// message and leave those bytes as they were.
void TestDriverDatabase::badFileFailsWithMessage() {
    QFETCH(QString, kind);
    QString path = dbPath();
    QByteArray before;
    if (kind == "garbage") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(8192, '\0');
        quint32 x = 2463534242u; // xorshift: fixed bytes, no SQLite header
        // Each pass steps the 32-bit state once and keeps its low eight bits. The seed must not be
        // 0, since xorshift turns 0 into 0 and the file would be all zeros.
        for (char& c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        f.write(bytes);
    } else if (kind == "missing") {
        path = m_dir->filePath("no/such/folder/drivers.db");
    } else {
        // A valid file with one row is made while writing is still allowed, then closed. The side
        // files are removed so that the main file stands alone; remove() merely returns false if
        // there are none.
        if (kind == "readonly-db") {
            QVERIFY(m_db->open());
            DriverRecord r = named("SEAS", "L16");
            QVERIFY(m_db->saveDriver(r));
            m_db->close();
            QFile::remove(path + "-wal");
            QFile::remove(path + "-shm");
        } else {
            // Opening for writing creates a file of zero bytes. SQLite accepts that as an empty
            // database, so the failure has to come from writing, not from the content.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Root can write despite the permissions, and open() would then succeed. ReadWrite does
        // not truncate, so the probe leaves the content alone.
        QFile probe(path);
        if (probe.open(QIODevice::ReadWrite))
            QSKIP("file permissions do not stop this user (root) from writing");
    }
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) before = f.readAll();
    }

    // The new object is built before the old one is destroyed; open() comes only after both steps.
    m_db = std::make_unique<DriverDatabase>(path);
    QVERIFY(!m_db->open());
    QVERIFY(!m_db->lastError().isEmpty());
    m_db.reset();
    QVERIFY(!QSqlDatabase::contains("kalvex_conn"));
    // Nothing was written to the file and no folder was made for it.
    QFile f(path);
    if (kind == "missing")
        QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
    else if (f.open(QIODevice::ReadOnly))
        QCOMPARE(f.readAll(), before);
}

void TestDriverDatabase::legacyFileGainsColumnsKeepsRows() {
    // A file of an earlier version: none of the migration columns.
    QVERIFY(runOnFile(
        dbPath(),
        {"CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, "
         "model TEXT NOT NULL, date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, "
         "fs REAL, Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, Zmin REAL, "
         "f3 REAL, Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, "
         "Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL)",
         "INSERT INTO drivers (make, model, date_measured, measured_by, notes, Re, fs, Qts, Vas) "
         "VALUES ('SEAS', 'L16RN', '2019-05-01', 'Anna', 'old, \"kept\"', 5.6, 38.5, 0.31, "
         "0.0123)",
         "INSERT INTO drivers (make, model, Re) VALUES ('Peerless', 'HDS', 3.2)",
         "DELETE FROM drivers WHERE id=99"}));

    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    // Looked up by name, not compared as a list: ADD COLUMN appends, so here v_meas follows Le,
    // while in a new file it follows date_measured. The old table has 29 of the 45 columns and
    // gains 16.
    const QStringList columns = tableColumns(conn());
    for (const QString& c : kAllColumns)
        QVERIFY2(columns.contains(c), qPrintable(c));

    // The checks below rely on the order of this list: the dated SEAS row first, the undated
    // Peerless row second, which is not alphabetical by make.
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 2);
    const DriverRecord seas = all.at(0);
    QCOMPARE(seas.make, QString("SEAS"));
    QCOMPARE(seas.model, QString("L16RN"));
    QCOMPARE(seas.date_measured, QDate(2019, 5, 1));
    QCOMPARE(seas.measured_by, QString("Anna"));
    QCOMPARE(seas.notes, QString("old, \"kept\""));
    QCOMPARE(seas.Re, 5.6);
    QCOMPARE(seas.fs, 38.5);
    QCOMPARE(seas.Qts, 0.31);
    QCOMPARE(seas.Vas, 0.0123);
    QCOMPARE(seas.Qms, 0.0); // NULL reads as missing
    // The added columns read their defaults.
    QCOMPARE(seas.v_meas, 1.0);
    QCOMPARE(seas.r_series, 50.0);
    QCOMPARE(seas.spl, 0.0);
    QCOMPARE(seas.field_origins, quint64(0));
    QCOMPARE(seas.user_entered_fields, quint64(0));
    QVERIFY(!seas.is_dvc);
    const DriverRecord hds = all.at(1);
    QCOMPARE(hds.model, QString("HDS"));
    QVERIFY(hds.date_measured.isNull());
    QCOMPARE(hds.Re, 3.2);

    // The migrated file takes new drivers with every field.
    DriverRecord full = fullRecord();
    // saveDriver() puts the new row's id into full, and the next line loads by that id.
    QVERIFY2(m_db->saveDriver(full), qPrintable(m_db->lastError()));
    compareRecords(m_db->loadDriver(full.id), full);
}

void TestDriverDatabase::failedMigrationNamesColumn() {
    // A view cannot take new columns: the first missing one fails and stops the migration.
    QVERIFY(runOnFile(dbPath(), {"CREATE TABLE t (id INTEGER, make TEXT, model TEXT)",
                                 "CREATE VIEW drivers AS SELECT id, make, model FROM t"}));
    // The view also lacks date_measured, yet the message names v_meas: the migration adds only its
    // own columns, and v_meas is the first of them.
    QVERIFY(!m_db->open());
    // Only the start is compared, because the text after the colon is the reason for the failure
    // and not part of the fixed wording.
    QVERIFY2(m_db->lastError().startsWith("Schema migration failed (adding column 'v_meas'): "),
             qPrintable(m_db->lastError()));
    QVERIFY(!m_db->isOpen()); // a failed open closes the connection again
    // Read from the file after the failure: the view still has its three columns.
    QCOMPARE(columnsOnFile(dbPath()), QStringList({"id", "make", "model"}));
}

// Makes a main() with a QCoreApplication, which the SQL driver plugins need, but no GUI. The moc
// file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDriverDatabase)
#include "tst_driverdb.moc"
