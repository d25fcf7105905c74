#include "driverdb.h"

#include <QtTest>

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Every column of the table, in the order it is created.
const QStringList kAllColumns = {"id",
                                 "make",
                                 "model",
                                 "date_measured",
                                 "v_meas",
                                 "r_series",
                                 "voltage_mode",
                                 "measured_by",
                                 "notes",
                                 "Re",
                                 "fs",
                                 "Zmax",
                                 "f1",
                                 "f2",
                                 "delta_m",
                                 "fo",
                                 "Dd",
                                 "Zmin",
                                 "f3",
                                 "Z12",
                                 "fs_verify",
                                 "R0",
                                 "Qms",
                                 "Qes",
                                 "Qts",
                                 "mms",
                                 "Rms",
                                 "BL",
                                 "Cms",
                                 "Sd",
                                 "Vas",
                                 "Le",
                                 "Znom",
                                 "fLe",
                                 "KLe",
                                 "Xmax",
                                 "Xlim",
                                 "Pe",
                                 "Hg",
                                 "Vd",
                                 "is_dvc",
                                 "dvc_wiring",
                                 "field_origins",
                                 "user_entered_fields",
                                 "spl"};

QStringList tableColumns(const QSqlDatabase& db) {
    QSqlQuery q(db);
    QStringList names;
    if (q.exec("PRAGMA table_info(drivers)"))
        while (q.next())
            names << q.value(1).toString();
    return names;
}

QString tableSql(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec("SELECT sql FROM sqlite_master WHERE type='table' AND name='drivers'") && q.next())
        return q.value(0).toString();
    return {};
}

// Runs statements on a file through a connection of its own, closed again afterwards.
bool runOnFile(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_raw");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements)
            ok = ok && q.exec(s);
        if (!ok) qWarning() << q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_raw");
    return ok;
}

// The columns of the drivers table, read through a connection of the test's own.
QStringList columnsOnFile(const QString& path) {
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_columns");
        db.setDatabaseName(path);
        if (db.open()) names = tableColumns(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_columns");
    return names;
}

DriverRecord named(const QString& make, const QString& model, const QString& by = QString(),
                   QDate date = QDate()) {
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.measured_by = by;
    r.date_measured = date;
    return r;
}

// A record with a distinct, awkward value in every field.
DriverRecord fullRecord() {
    DriverRecord r;
    r.make = "Acme, \"Pro\" Audio";
    r.model = "W-8\nrev. B";
    r.date_measured = QDate(2024, 2, 29);
    r.measured_by = "Zoë O'Neil";
    r.notes = "line one\r\nline two, \"quoted\"; 100% done_";
    r.v_meas = 2.5;
    r.r_series = 47.0;
    r.voltage_mode = 1;
    double* const doubles[] = {&r.Re,  &r.fs,   &r.Zmax, &r.f1,  &r.f2,        &r.delta_m, &r.fo,
                               &r.Dd,  &r.Zmin, &r.f3,   &r.Z12, &r.fs_verify, &r.R0,      &r.Qms,
                               &r.Qes, &r.Qts,  &r.mms,  &r.Rms, &r.BL,        &r.Cms,     &r.Sd,
                               &r.Vas, &r.Le,   &r.Znom, &r.fLe, &r.KLe,       &r.Xmax,    &r.Xlim,
                               &r.Pe,  &r.Hg,   &r.Vd,   &r.spl};
    int k = 1;
    for (double* d : doubles) {
        *d = 1.0 / (3.0 * k) + 1e-9 * k; // values with no short decimal form
        ++k;
    }
    r.Cms = 7.123456789012345e-4;
    r.Vas = 2.220446049250313e-16;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    r.field_origins = (quint64(1) << 63) | originbit::measuredCalculated;
    r.user_entered_fields = originbit::measuredUserEntered;
    return r;
}

void compareRecords(const DriverRecord& a, const DriverRecord& b) {
    QCOMPARE(a.id, b.id);
    QCOMPARE(a.make, b.make);
    QCOMPARE(a.model, b.model);
    QCOMPARE(a.date_measured, b.date_measured);
    QCOMPARE(a.measured_by, b.measured_by);
    QCOMPARE(a.notes, b.notes);
    QCOMPARE(a.voltage_mode, b.voltage_mode);
    // Exact: the database must hand back the very same doubles.
    const double DriverRecord::*doubles[] = {
        &DriverRecord::v_meas, &DriverRecord::r_series,  &DriverRecord::Re,
        &DriverRecord::fs,     &DriverRecord::Zmax,      &DriverRecord::f1,
        &DriverRecord::f2,     &DriverRecord::delta_m,   &DriverRecord::fo,
        &DriverRecord::Dd,     &DriverRecord::Zmin,      &DriverRecord::f3,
        &DriverRecord::Z12,    &DriverRecord::fs_verify, &DriverRecord::R0,
        &DriverRecord::Qms,    &DriverRecord::Qes,       &DriverRecord::Qts,
        &DriverRecord::mms,    &DriverRecord::Rms,       &DriverRecord::BL,
        &DriverRecord::Cms,    &DriverRecord::Sd,        &DriverRecord::Vas,
        &DriverRecord::Le,     &DriverRecord::Znom,      &DriverRecord::fLe,
        &DriverRecord::KLe,    &DriverRecord::Xmax,      &DriverRecord::Xlim,
        &DriverRecord::Pe,     &DriverRecord::Hg,        &DriverRecord::Vd,
        &DriverRecord::spl};
    for (auto m : doubles)
        QVERIFY2(a.*m == b.*m, qPrintable(QString::number(a.*m, 'g', 17) +
                                          " != " + QString::number(b.*m, 'g', 17)));
    QCOMPARE(a.is_dvc, b.is_dvc);
    QCOMPARE(a.dvc_wiring, b.dvc_wiring);
    QCOMPARE(a.field_origins, b.field_origins);
    QCOMPARE(a.user_entered_fields, b.user_entered_fields);
}

QStringList models(const QList<DriverRecord>& list) {
    QStringList out;
    for (const DriverRecord& r : list)
        out << r.model;
    return out;
}

// A second connection of the test's own to the same file, removed again on destruction.
struct Peer {
    explicit Peer(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_peer");
        db.setDatabaseName(path);
        ok = db.open();
    }
    ~Peer() {
        {
            QSqlDatabase db = QSqlDatabase::database("tst_peer", false);
            db.close();
        }
        QSqlDatabase::removeDatabase("tst_peer");
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database("tst_peer", false); }
    bool ok = false;
};

// The search as plain SQL through the peer, compared row by row with what searchDrivers gave.
void compareWithSql(const QSqlDatabase& peer, const QString& text,
                    const QList<DriverRecord>& found) {
    QSqlQuery q(peer);
    q.setForwardOnly(true);
    QVERIFY(q.prepare("SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p OR "
                      "measured_by LIKE :p ORDER BY date_measured DESC"));
    q.bindValue(":p", QString("%" + text + "%"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    qsizetype i = 0;
    while (q.next()) {
        const QString where = QString("text \"%1\", row %2").arg(text).arg(i);
        QVERIFY2(i < found.size(), qPrintable(where + ": missing from search"));
        const DriverRecord& r = found.at(i);
        QVERIFY2(r.id == q.value("id").toInt(), qPrintable(where));
        QVERIFY2(r.make == q.value("make").toString(), qPrintable(where));
        QVERIFY2(r.model == q.value("model").toString(), qPrintable(where));
        QVERIFY2(r.measured_by == q.value("measured_by").toString(), qPrintable(where));
        QVERIFY2(r.notes == q.value("notes").toString(), qPrintable(where));
        QVERIFY2(r.date_measured ==
                     QDate::fromString(q.value("date_measured").toString(), Qt::ISODate),
                 qPrintable(where));
        QVERIFY2(r.fs == q.value("fs").toDouble(), qPrintable(where));
        ++i;
    }
    QVERIFY2(
        i == found.size(),
        qPrintable(QString("text \"%1\": %2 rows, SQL %3").arg(text).arg(found.size()).arg(i)));
}

// Short strings of mixed case, non-ASCII letters, an emoji and the two wildcards.
QString randomText(QRandomGenerator& rng, int maxLength) {
    static const QStringList pieces = {"a", "A", "e", "E", "s", "S", "z", "é", "É",
                                       "ß", "ẞ", "😀", "%", "_", " ", "-", "1"};
    QString out(""); // empty, not null: a null text is stored as NULL
    const int n = rng.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i)
        out += pieces.at(rng.bounded(int(pieces.size())));
    return out;
}

} // namespace

class TestDriverDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openCreatesTable();
    void reopenUpToDateFileAltersNothing();
    void defaultFileInAppDataFolder();
    void badFileFailsWithMessage_data();
    void badFileFailsWithMessage();
    void legacyFileGainsColumnsKeepsRows();
    void failedMigrationNamesColumn();

    void roundTripKeepsEveryField();
    void nullDateStoredAsNull();
    void malformedStoredDateLoadsNull();
    void nullCellsReadAsMissing();
    void saveTwiceUpdatesSameRow();
    void updateOfVanishedRowFails();
    void deleteDriver();
    void clearRestartsIds();
    void failedClearChangesNothing();
    void loadMissingIdGivesNewRecord();

    void listingOrder();
    void search_data();
    void search();
    void searchMatchesSqlQuery();
    void searchSeesOtherConnectionsWrites();
    void searchSeesOwnWrites();

private:
    QString dbPath() const { return m_dir->filePath("drivers.db"); }
    QSqlDatabase conn() const { return QSqlDatabase::database("kalvex_conn"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};

void TestDriverDatabase::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DriverDatabase>(dbPath());
}

void TestDriverDatabase::cleanup() {
    m_db.reset();
    m_dir.reset();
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
        QSqlQuery q(conn());
        QVERIFY(q.exec("PRAGMA table_info(drivers)"));
        while (q.next())
            declared << QString("%1 %2%3%4")
                            .arg(q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toInt() ? " NOT NULL" : "",
                                 q.value(4).isNull() ? "" : " = " + q.value(4).toString());
    }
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
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverDatabase::defaultFileInAppDataFolder() {
    m_db.reset();
    QStandardPaths::setTestModeEnabled(true);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!dir.isEmpty());
    QDir(dir).removeRecursively();
    {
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

void TestDriverDatabase::badFileFailsWithMessage() {
    QFETCH(QString, kind);
    QString path = dbPath();
    QByteArray before;
    if (kind == "garbage") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(8192, '\0');
        quint32 x = 2463534242u; // xorshift: fixed bytes, no SQLite header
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
        if (kind == "readonly-db") {
            QVERIFY(m_db->open());
            DriverRecord r = named("SEAS", "L16");
            QVERIFY(m_db->saveDriver(r));
            m_db->close();
            QFile::remove(path + "-wal");
            QFile::remove(path + "-shm");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QFile probe(path);
        if (probe.open(QIODevice::ReadWrite))
            QSKIP("file permissions do not stop this user (root) from writing");
    }
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) before = f.readAll();
    }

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
    const QStringList columns = tableColumns(conn());
    for (const QString& c : kAllColumns)
        QVERIFY2(columns.contains(c), qPrintable(c));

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
    QVERIFY2(m_db->saveDriver(full), qPrintable(m_db->lastError()));
    compareRecords(m_db->loadDriver(full.id), full);
}

void TestDriverDatabase::failedMigrationNamesColumn() {
    // A view cannot take new columns: the first missing one fails and stops the migration.
    QVERIFY(runOnFile(dbPath(), {"CREATE TABLE t (id INTEGER, make TEXT, model TEXT)",
                                 "CREATE VIEW drivers AS SELECT id, make, model FROM t"}));
    QVERIFY(!m_db->open());
    QVERIFY2(m_db->lastError().startsWith("Schema migration failed (adding column 'v_meas'): "),
             qPrintable(m_db->lastError()));
    QVERIFY(!m_db->isOpen()); // a failed open closes the connection again
    QCOMPARE(columnsOnFile(dbPath()), QStringList({"id", "make", "model"}));
}

void TestDriverDatabase::roundTripKeepsEveryField() {
    QVERIFY(m_db->open());
    DriverRecord r = fullRecord();
    QVERIFY2(m_db->saveDriver(r), qPrintable(m_db->lastError()));
    QVERIFY(r.id >= 1);
    compareRecords(m_db->loadDriver(r.id), r);

    // And through a fresh connection, so nothing comes from a cache.
    m_db->close();
    QVERIFY(m_db->open());
    compareRecords(m_db->loadDriver(r.id), r);
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 1);
    compareRecords(all.first(), r);
}

void TestDriverDatabase::nullDateStoredAsNull() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    QSqlQuery q(conn());
    QVERIFY(q.exec("SELECT date_measured IS NULL, typeof(field_origins) FROM drivers"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QString("integer"));
    QVERIFY(m_db->loadDriver(r.id).date_measured.isNull());
}

void TestDriverDatabase::malformedStoredDateLoadsNull() {
    QVERIFY(m_db->open());
    QSqlQuery q(conn());
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) VALUES "
                   "('A', 'dots', '29.02.2024'), ('B', 'empty', ''), ('C', 'iso', '2024-02-29')"));
    QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 3);
    for (const DriverRecord& r : all) {
        if (r.model == "iso")
            QCOMPARE(r.date_measured, QDate(2024, 2, 29));
        else
            QVERIFY2(r.date_measured.isNull(), qPrintable(r.model));
    }
}

void TestDriverDatabase::nullCellsReadAsMissing() {
    QVERIFY(m_db->open());
    QSqlQuery q(conn());
    // Every column other than make and model explicitly NULL.
    QStringList nulls;
    for (const QString& c : kAllColumns.mid(3))
        nulls << c + "=NULL";
    QVERIFY(q.exec("INSERT INTO drivers (make, model) VALUES ('SEAS', 'L16')"));
    QVERIFY2(q.exec("UPDATE drivers SET " + nulls.join(',')), qPrintable(q.lastError().text()));
    q.finish();

    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 1);
    const DriverRecord r = all.first();
    QCOMPARE(r.make, QString("SEAS"));
    QVERIFY(r.date_measured.isNull());
    QVERIFY(r.measured_by.isEmpty());
    QVERIFY(r.notes.isEmpty());
    QCOMPARE(r.r_series, 50.0); // the series resistor falls back to its default ...
    QCOMPARE(r.v_meas, 0.0);    // ... every other number reads as missing
    for (double v : {r.Re, r.fs, r.Zmax, r.Qts, r.Vas, r.Le, r.Znom, r.Xmax, r.Vd, r.spl})
        QCOMPARE(v, 0.0);
    QCOMPARE(r.voltage_mode, 0);
    QVERIFY(!r.is_dvc);
    QCOMPARE(r.dvc_wiring, 0);
    QCOMPARE(r.field_origins, quint64(0));
    QCOMPARE(r.user_entered_fields, quint64(0));
}

void TestDriverDatabase::saveTwiceUpdatesSameRow() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    const int id = r.id;
    QVERIFY(id >= 1);
    DriverRecord other = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(other));

    r.model = "L16RN-SL";
    r.Qts = 0.42;
    r.date_measured = QDate(2023, 1, 2);
    QVERIFY(m_db->saveDriver(r));
    QCOMPARE(r.id, id);
    QCOMPARE(m_db->driverCount(), 2);
    compareRecords(m_db->loadDriver(id), r);
    QCOMPARE(m_db->loadDriver(other.id).model, QString("HDS"));
}

void TestDriverDatabase::updateOfVanishedRowFails() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    QVERIFY(m_db->deleteDriver(r.id));

    r.notes = "edited after the row was deleted";
    QVERIFY(!m_db->saveDriver(r));
    QVERIFY(!m_db->lastError().isEmpty());
    QVERIFY(m_db->lastError().contains(QString::number(r.id)));
    QCOMPARE(m_db->driverCount(), 0); // not silently re-created either

    // A later success does not clear the text.
    DriverRecord fresh = named("SEAS", "L16");
    const QString error = m_db->lastError();
    QVERIFY(m_db->saveDriver(fresh));
    QCOMPARE(m_db->lastError(), error);
}

void TestDriverDatabase::deleteDriver() {
    QVERIFY(m_db->open());
    DriverRecord a = named("SEAS", "L16"), b = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(a));
    QVERIFY(m_db->saveDriver(b));
    QVERIFY(m_db->deleteDriver(a.id));
    QCOMPARE(m_db->driverCount(), 1);
    QCOMPARE(m_db->loadDriver(a.id).id, -1);
    QCOMPARE(m_db->loadDriver(b.id).model, QString("HDS"));
    QVERIFY(m_db->deleteDriver(a.id)); // already gone: still true
    QVERIFY(m_db->deleteDriver(12345));
    QCOMPARE(m_db->driverCount(), 1);
}

void TestDriverDatabase::clearRestartsIds() {
    QVERIFY(m_db->open());
    DriverRecord last;
    for (int i = 0; i < 57; ++i) {
        last = named("Make", QString("M%1").arg(i));
        QVERIFY(m_db->saveDriver(last));
    }
    QCOMPARE(last.id, 57);
    // Deleting alone does not reuse ids (AUTOINCREMENT) ...
    QVERIFY(m_db->deleteDriver(57));
    DriverRecord next = named("Make", "after delete");
    QVERIFY(m_db->saveDriver(next));
    QCOMPARE(next.id, 58);
    // ... clearing does.
    QVERIFY2(m_db->clearAllDrivers(), qPrintable(m_db->lastError()));
    QCOMPARE(m_db->driverCount(), 0);
    DriverRecord first = named("Make", "after clear");
    QVERIFY(m_db->saveDriver(first));
    QCOMPARE(first.id, 1);
    QVERIFY(m_db->clearAllDrivers()); // a second clear right away is fine too
}

void TestDriverDatabase::failedClearChangesNothing() {
    QVERIFY(m_db->open());
    for (int i = 0; i < 3; ++i) {
        DriverRecord r = named("Make", QString("M%1").arg(i));
        QVERIFY(m_db->saveDriver(r));
    }
    QVERIFY(m_db->deleteDriver(3));
    {
        // The last row cannot be deleted: the table-wide delete fails part-way.
        QSqlQuery q(conn());
        QVERIFY(q.exec("CREATE TRIGGER keep_one BEFORE DELETE ON drivers WHEN old.id = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'row 2 is locked'); END"));
    }
    QVERIFY(!m_db->clearAllDrivers());
    QVERIFY2(m_db->lastError().contains("row 2 is locked"), qPrintable(m_db->lastError()));
    // Rolled back: both rows still there, and the id sequence was not restarted.
    QCOMPARE(models(m_db->allDrivers()), QStringList({"M0", "M1"}));
    {
        QSqlQuery q(conn());
        QVERIFY(q.exec("DROP TRIGGER keep_one"));
    }
    DriverRecord next = named("Make", "after failed clear");
    QVERIFY(m_db->saveDriver(next));
    QCOMPARE(next.id, 4);
    // No transaction was left open to swallow that save.
    m_db->close();
    QVERIFY(m_db->open());
    QCOMPARE(m_db->driverCount(), 3);
}

void TestDriverDatabase::loadMissingIdGivesNewRecord() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    const DriverRecord missing = m_db->loadDriver(r.id + 1);
    QCOMPARE(missing.id, -1);
    QVERIFY(missing.make.isEmpty());
    QCOMPARE(missing.v_meas, 1.0);
    QCOMPARE(missing.r_series, 50.0);
}

void TestDriverDatabase::listingOrder() {
    QVERIFY(m_db->open());
    const QList<DriverRecord> in = {
        named("SEAS", "b-undated"),
        named("Beyma", "old", "Anna", QDate(2019, 1, 1)),
        named("SEAS", "z-new", "Anna", QDate(2024, 6, 1)),
        named("Dayton", "new", "Anna", QDate(2024, 6, 1)),
        named("SEAS", "a-new", "Anna", QDate(2024, 6, 1)),
        named("Audax", "a-undated"),
        named("Beyma", "mid", "Anna", QDate(2021, 12, 31)),
    };
    for (DriverRecord r : in)
        QVERIFY(m_db->saveDriver(r));
    // Newest first, undated last; same date by make, then model.
    QCOMPARE(models(m_db->allDrivers()),
             QStringList({"new", "a-new", "z-new", "mid", "old", "a-undated", "b-undated"}));
    const QStringList found = models(m_db->searchDrivers("anna"));
    QCOMPARE(found.size(), 5);
    QCOMPARE(found.mid(3), QStringList({"mid", "old"}));
    QCOMPARE(QSet<QString>(found.begin(), found.begin() + 3),
             QSet<QString>({"new", "a-new", "z-new"}));
}

void TestDriverDatabase::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QStringList all = {"L16RN-SL", "SLS-P830669", "18W/8531G00", "RS180-8"};
    QTest::newRow("empty matches all") << "" << all;
    QTest::newRow("lower case finds capitals") << "seas" << QStringList{"L16RN-SL"};
    QTest::newRow("upper case finds lower") << "PEERLESS" << QStringList{"SLS-P830669"};
    QTest::newRow("model part") << "8531" << QStringList{"18W/8531G00"};
    QTest::newRow("measured by") << "ANNA" << QStringList{"L16RN-SL", "RS180-8"};
    QTest::newRow("digit in several") << "18" << QStringList{"18W/8531G00", "RS180-8"};
    QTest::newRow("percent is a wildcard") << "%" << all;
    QTest::newRow("underscore is a wildcard") << "L_6" << QStringList{"L16RN-SL"};
    QTest::newRow("quote is just text") << "O'N" << QStringList{"SLS-P830669"};
    QTest::newRow("no match") << "Visaton" << QStringList{};
}

void TestDriverDatabase::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QVERIFY(m_db->open());
    const QList<DriverRecord> in = {
        named("SEAS", "L16RN-SL", "Anna", QDate(2024, 3, 1)),
        named("Peerless", "SLS-P830669", "Zoë O'Neil", QDate(2023, 3, 1)),
        named("Scan-Speak", "18W/8531G00", "", QDate(2022, 3, 1)),
        named("Dayton Audio", "RS180-8", "anna", QDate(2021, 3, 1)),
    };
    for (DriverRecord r : in)
        QVERIFY(m_db->saveDriver(r));
    QCOMPARE(models(m_db->searchDrivers(text)), expected);
}

void TestDriverDatabase::searchMatchesSqlQuery() {
    QVERIFY(m_db->open());
    Peer peer(dbPath());
    QVERIFY(peer.ok);
    QRandomGenerator rng(20261231);
    const QStringList dates = {"2024-06-01", "2024-06-01", "2023-01-15", "2021-12-31", ""};
    auto randomBy = [&]() -> QVariant {
        const int k = rng.bounded(10);
        if (k < 2) return QVariant(QMetaType::fromType<QString>()); // NULL
        if (k < 3) return QString("");
        return randomText(rng, 5);
    };
    auto randomDate = [&]() -> QVariant {
        const int k = rng.bounded(int(dates.size()) + 2);
        if (k >= dates.size()) return QVariant(QMetaType::fromType<QString>()); // NULL
        return dates.at(k);
    };
    auto peerInsert = [&](int count) {
        QSqlQuery q(peer.db());
        QVERIFY(q.prepare("INSERT INTO drivers (make, model, date_measured, measured_by, notes, "
                          "fs) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < count; ++i) {
            q.bindValue(0, randomText(rng, 6));
            q.bindValue(1, randomText(rng, 6));
            q.bindValue(2, randomDate());
            q.bindValue(3, randomBy());
            q.bindValue(4, randomText(rng, 8));
            q.bindValue(5, rng.generateDouble() * 100.0);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    };
    QVERIFY(peer.db().transaction());
    peerInsert(2000);
    QVERIFY(peer.db().commit());
    for (int i = 0; i < 100; ++i) {
        DriverRecord r = named(randomText(rng, 6), randomText(rng, 6), randomText(rng, 5),
                               rng.bounded(3) ? QDate(2024, 6, 1) : QDate());
        QVERIFY(m_db->saveDriver(r));
    }

    QStringList texts = {"",   "%", "_",   "__",  "e",   "E",   "é",   "É",   "ß",
                         "SS", "😀", "_😀_", "%_%", "a%e", "z_z", "zzz", "A e", "1-"};
    for (int i = 0; i < 140; ++i)
        texts << randomText(rng, 3);
    auto someId = [&]() {
        QSqlQuery q(peer.db());
        if (q.exec("SELECT id FROM drivers ORDER BY random() LIMIT 1") && q.next())
            return q.value(0).toInt();
        return -1;
    };
    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        compareWithSql(peer.db(), text, m_db->searchDrivers(text));
        if (QTest::currentTestFailed()) return;
        // The same text again, answered from what the first search kept.
        compareWithSql(peer.db(), text, m_db->searchDrivers(text));
        if (QTest::currentTestFailed()) return;
        // Now and then a change between searches, from either side.
        if (i % 7 != 6) continue;
        switch ((i / 7) % 6) {
        case 0: {
            DriverRecord r = named(randomText(rng, 6), randomText(rng, 6), randomText(rng, 5),
                                   QDate(2023, 1, 15));
            QVERIFY(m_db->saveDriver(r));
            break;
        }
        case 1: {
            DriverRecord r = m_db->loadDriver(someId());
            r.make = randomText(rng, 6);
            r.fs += 1.0;
            QVERIFY(m_db->saveDriver(r));
            break;
        }
        case 2:
            QVERIFY(m_db->deleteDriver(someId()));
            break;
        case 3:
            peerInsert(3);
            break;
        case 4: {
            QSqlQuery q(peer.db());
            QVERIFY(q.prepare("UPDATE drivers SET model = ?, measured_by = ? WHERE id = ?"));
            q.bindValue(0, randomText(rng, 6));
            q.bindValue(1, randomBy());
            q.bindValue(2, someId());
            QVERIFY(q.exec());
            break;
        }
        case 5: {
            // Through the object's own connection, behind its back.
            QSqlQuery q(conn());
            QVERIFY(q.prepare("UPDATE drivers SET make = ?, date_measured = ? WHERE id = ?"));
            q.bindValue(0, randomText(rng, 6));
            q.bindValue(1, randomDate());
            q.bindValue(2, someId());
            QVERIFY(q.exec());
            break;
        }
        }
    }
}

void TestDriverDatabase::searchSeesOtherConnectionsWrites() {
    QVERIFY(m_db->open());
    DriverRecord own = named("SEAS", "L16", "Anna", QDate(2024, 1, 1));
    QVERIFY(m_db->saveDriver(own));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"L16"}));
    Peer peer(dbPath());
    QVERIFY(peer.ok);
    QSqlQuery q(peer.db());
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) "
                   "VALUES ('Seas', 'W18', '2025-01-01')"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W18", "L16"}));
    QVERIFY(q.exec("UPDATE drivers SET model = 'W22' WHERE model = 'W18'"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22", "L16"}));
    QCOMPARE(m_db->searchDrivers("w22").value(0).model, QString("W22"));
    QVERIFY(q.exec("UPDATE drivers SET fs = 31.5 WHERE model = 'L16'"));
    QCOMPARE(m_db->searchDrivers("L16").value(0).fs, 31.5);
    QVERIFY(q.exec("DELETE FROM drivers WHERE model = 'L16'"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22"}));
    // Inside a transaction of the other connection nothing shows until it commits.
    QVERIFY(peer.db().transaction());
    QVERIFY(q.exec("INSERT INTO drivers (make, model) VALUES ('SEAS', 'X1')"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22"}));
    QVERIFY(peer.db().commit());
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22", "X1"}));
    // An index made elsewhere: still the rows and order of the plain query.
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) VALUES "
                   "('SEAS', 'T1', '2025-01-01'), ('SEAS', 'T2', NULL), ('Seas', 'T3', "
                   "'2025-01-01')"));
    QVERIFY(q.exec("CREATE INDEX by_date ON drivers (date_measured)"));
    for (const QString text : {"", "seas", "t", "_1"})
        compareWithSql(peer.db(), text, m_db->searchDrivers(text));
}

void TestDriverDatabase::searchSeesOwnWrites() {
    QVERIFY(m_db->open());
    DriverRecord a = named("SEAS", "L16", "", QDate(2024, 1, 1));
    QVERIFY(m_db->saveDriver(a));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"L16"}));
    DriverRecord b = named("SEAS", "W18", "", QDate(2025, 1, 1));
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W18", "L16"}));
    b.model = "W22";
    b.Qts = 0.42;
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22", "L16"}));
    QCOMPARE(m_db->searchDrivers("w22").value(0).Qts, 0.42);
    b.make = "Peerless";
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"L16"}));
    QVERIFY(m_db->deleteDriver(a.id));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"W22"}));
    QVERIFY(m_db->clearAllDrivers());
    QCOMPARE(models(m_db->searchDrivers("")), QStringList());
    DriverRecord c = named("Audax", "HM100", "", QDate(2020, 1, 1));
    QVERIFY(m_db->saveDriver(c));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"HM100"}));
    // Changed while closed, by another connection: seen after reopening.
    m_db->close();
    QVERIFY(m_db->searchDrivers("").isEmpty());
    QVERIFY(runOnFile(dbPath(), {"UPDATE drivers SET model = 'HM210'"}));
    QVERIFY(m_db->open());
    QCOMPARE(models(m_db->searchDrivers("audax")), QStringList({"HM210"}));
}

QTEST_GUILESS_MAIN(TestDriverDatabase)
#include "tst_driverdb.moc"
