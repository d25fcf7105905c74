// The file format across versions: the table text a new file keeps, the value and type each
// column stores, a file of today's schema that opens unchanged, and a file of every earlier
// schema that gains exactly the columns it lacks. The files are written here by SQL, from the
// schema history, not by the code under test.
#include "driverdbfixture.h"

#include <functional>

namespace {

// The table text SQLite keeps in every file the program creates.
const QString kTodaysTable =
    "CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT,make TEXT NOT NULL,"
    "model TEXT NOT NULL,date_measured TEXT,v_meas REAL DEFAULT 1.0,r_series REAL DEFAULT "
    "50.0,voltage_mode INTEGER DEFAULT 0,measured_by TEXT,notes TEXT,Re REAL, fs REAL, Zmax "
    "REAL, f1 REAL, f2 REAL,delta_m REAL,fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL,"
    "fs_verify REAL,R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL,BL REAL, Cms "
    "REAL, Sd REAL, Vas REAL, Le REAL,Znom REAL DEFAULT 0, fLe REAL DEFAULT 0, KLe REAL "
    "DEFAULT 0,Xmax REAL DEFAULT 0, Xlim REAL DEFAULT 0, Pe REAL DEFAULT 0,Hg REAL DEFAULT 0, "
    "Vd REAL DEFAULT 0,is_dvc INTEGER DEFAULT 0,dvc_wiring INTEGER DEFAULT 0,field_origins "
    "INTEGER DEFAULT 0,user_entered_fields INTEGER DEFAULT 0,spl REAL DEFAULT 0)";

// The first version's table: today's columns without those added since.
const QString kFirstTable =
    "CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, "
    "model TEXT NOT NULL, date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, "
    "fs REAL, Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, Zmin REAL, "
    "f3 REAL, Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, "
    "Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL)";

// The columns added since, in the order they were added, with the text that added them (it
// ends up in the file's table text), and what each reads in a record when a file lacked it.
struct AddedColumn {
    const char* name;
    const char* type;
    std::function<void(DriverRecord&)> toDefault;
};
const QList<AddedColumn>& addedColumns() {
    static const QList<AddedColumn> list = {
        {"v_meas", "REAL    DEFAULT 1.0", [](DriverRecord& r) { r.v_meas = 1.0; }},
        {"r_series", "REAL    DEFAULT 50.0", [](DriverRecord& r) { r.r_series = 50.0; }},
        {"voltage_mode", "INTEGER DEFAULT 0", [](DriverRecord& r) { r.voltage_mode = 0; }},
        {"Znom", "REAL    DEFAULT 0", [](DriverRecord& r) { r.Znom = 0; }},
        {"fLe", "REAL    DEFAULT 0", [](DriverRecord& r) { r.fLe = 0; }},
        {"KLe", "REAL    DEFAULT 0", [](DriverRecord& r) { r.KLe = 0; }},
        {"Xmax", "REAL    DEFAULT 0", [](DriverRecord& r) { r.Xmax = 0; }},
        {"Xlim", "REAL    DEFAULT 0", [](DriverRecord& r) { r.Xlim = 0; }},
        {"Pe", "REAL    DEFAULT 0", [](DriverRecord& r) { r.Pe = 0; }},
        {"Hg", "REAL    DEFAULT 0", [](DriverRecord& r) { r.Hg = 0; }},
        {"Vd", "REAL    DEFAULT 0", [](DriverRecord& r) { r.Vd = 0; }},
        {"is_dvc", "INTEGER DEFAULT 0", [](DriverRecord& r) { r.is_dvc = false; }},
        {"dvc_wiring", "INTEGER DEFAULT 0", [](DriverRecord& r) { r.dvc_wiring = 0; }},
        {"field_origins", "INTEGER DEFAULT 0", [](DriverRecord& r) { r.field_origins = 0; }},
        {"user_entered_fields", "INTEGER DEFAULT 0",
         [](DriverRecord& r) { r.user_entered_fields = 0; }},
        {"spl", "REAL    DEFAULT 0", [](DriverRecord& r) { r.spl = 0; }},
    };
    return list;
}

// Today's table text as a file of the first version reaches it: each added column appended.
QString migratedTable() {
    QString sql = kFirstTable.chopped(1);
    for (const AddedColumn& c : addedColumns())
        sql += QString(", %1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    return sql + ")";
}

// The value and SQLite type each column stores for a record: the file format.
using StoredRow = QList<std::pair<QString, QVariant>>;
StoredRow storedRow(const DriverRecord& r) {
    auto text = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
    StoredRow row = {
        {"make", r.make},
        {"model", r.model},
        {"date_measured",
         r.date_measured.isValid() ? QVariant(r.date_measured.toString("yyyy-MM-dd")) : QVariant()},
        {"v_meas", r.v_meas},
        {"r_series", r.r_series},
        {"voltage_mode", qlonglong(r.voltage_mode)},
        {"measured_by", text(r.measured_by)},
        {"notes", text(r.notes)},
    };
    const std::pair<const char*, double> reals[] = {
        {"Re", r.Re},     {"fs", r.fs},           {"Zmax", r.Zmax}, {"f1", r.f1},
        {"f2", r.f2},     {"delta_m", r.delta_m}, {"fo", r.fo},     {"Dd", r.Dd},
        {"Zmin", r.Zmin}, {"f3", r.f3},           {"Z12", r.Z12},   {"fs_verify", r.fs_verify},
        {"R0", r.R0},     {"Qms", r.Qms},         {"Qes", r.Qes},   {"Qts", r.Qts},
        {"mms", r.mms},   {"Rms", r.Rms},         {"BL", r.BL},     {"Cms", r.Cms},
        {"Sd", r.Sd},     {"Vas", r.Vas},         {"Le", r.Le},     {"Znom", r.Znom},
        {"fLe", r.fLe},   {"KLe", r.KLe},         {"Xmax", r.Xmax}, {"Xlim", r.Xlim},
        {"Pe", r.Pe},     {"Hg", r.Hg},           {"Vd", r.Vd}};
    for (const auto& [name, value] : reals)
        row.append({name, value});
    row.append({"is_dvc", qlonglong(r.is_dvc ? 1 : 0)});
    row.append({"dvc_wiring", qlonglong(r.dvc_wiring)});
    row.append({"field_origins", qlonglong(r.field_origins)}); // the same 64 bits, signed
    row.append({"user_entered_fields", qlonglong(r.user_entered_fields)});
    row.append({"spl", r.spl});
    return row;
}

// "column: type value" per column of row `id`, the type as SQLite reports it.
QStringList rowOnFile(const QString& path, int id, const StoredRow& columns) {
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_row");
        db.setDatabaseName(path);
        if (db.open()) {
            for (const auto& [name, value] : columns) {
                QSqlQuery q(db);
                q.prepare(QString("SELECT typeof(%1), %1 FROM drivers WHERE id=?").arg(name));
                q.addBindValue(id);
                if (q.exec() && q.next())
                    out << QString("%1: %2 %3")
                               .arg(name, q.value(0).toString(), q.value(1).toString());
                else
                    out << name + ": " + q.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_row");
    return out;
}

QStringList expectedOnFile(const StoredRow& row) {
    QStringList out;
    for (const auto& [name, value] : row) {
        QString type = "null";
        if (value.typeId() == QMetaType::Double)
            type = "real";
        else if (value.typeId() == QMetaType::LongLong)
            type = "integer";
        else if (value.isValid())
            type = "text";
        // Doubles as SQLite hands them back: the same bits, printed by Qt.
        out << QString("%1: %2 %3").arg(name, type, value.toString());
    }
    return out;
}

// Writes a file with `table` and the columns `row` has of `record`, through SQL alone.
void writeFile(const QString& path, const QStringList& tableStatements, const StoredRow& row) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_writer");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : tableStatements)
            ok = ok && q.exec(s);
        QStringList names, marks;
        for (const auto& [name, value] : row) {
            names << name;
            marks << "?";
        }
        ok = ok && q.prepare(QString("INSERT INTO drivers (%1) VALUES (%2)")
                                 .arg(names.join(','), marks.join(',')));
        for (const auto& [name, value] : row)
            q.addBindValue(value);
        ok = ok && q.exec();
        if (!ok) qWarning() << q.lastError().text();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_writer");
    QVERIFY(ok);
}

} // namespace

class TestDriverDbVersions : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init() { setUpDatabase(); }
    void cleanup() { tearDownDatabase(); }

    void newFileKeepsTodaysTable();
    void eachColumnStoresItsValue_data();
    void eachColumnStoresItsValue();
    void todaysFileOpensUnchanged();
    void earlierFileGainsMissingColumns_data();
    void earlierFileGainsMissingColumns();
};

void TestDriverDbVersions::newFileKeepsTodaysTable() {
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    QCOMPARE(tableSql(conn()), kTodaysTable);
}

void TestDriverDbVersions::eachColumnStoresItsValue_data() {
    QTest::addColumn<DriverRecord>("record");
    QTest::newRow("every field set") << fullRecord();
    QTest::newRow("new record, no texts but make and model") << named("SEAS", "L16");
}

void TestDriverDbVersions::eachColumnStoresItsValue() {
    QFETCH(DriverRecord, record);
    QVERIFY(m_db->open());
    DriverRecord inserted = record;
    QVERIFY2(m_db->saveDriver(inserted), qPrintable(m_db->lastError()));
    QCOMPARE(rowOnFile(dbPath(), inserted.id, storedRow(record)),
             expectedOnFile(storedRow(record)));

    // An update writes every column the same way.
    DriverRecord blank = named("x", "y");
    QVERIFY(m_db->saveDriver(blank));
    DriverRecord updated = record;
    updated.id = blank.id;
    QVERIFY2(m_db->saveDriver(updated), qPrintable(m_db->lastError()));
    QCOMPARE(rowOnFile(dbPath(), blank.id, storedRow(record)), expectedOnFile(storedRow(record)));
}

void TestDriverDbVersions::todaysFileOpensUnchanged() {
    const DriverRecord record = fullRecord();
    writeFile(dbPath(), {kTodaysTable}, storedRow(record));
    const QStringList before = rowOnFile(dbPath(), 1, storedRow(record));

    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    QCOMPARE(tableSql(conn()), kTodaysTable);
    DriverRecord expected = record;
    expected.id = 1;
    compareRecords(m_db->loadDriver(1), expected);
    m_db->close();
    QCOMPARE(rowOnFile(dbPath(), 1, storedRow(record)), before);
}

void TestDriverDbVersions::earlierFileGainsMissingColumns_data() {
    QTest::addColumn<int>("present");
    QTest::newRow("first version") << 0;
    for (int k = 1; k <= addedColumns().size(); ++k)
        QTest::addRow("up to %s", addedColumns().at(k - 1).name) << k;
}

void TestDriverDbVersions::earlierFileGainsMissingColumns() {
    QFETCH(int, present);
    // The file as that version wrote it: the first table, the columns added up to then, and a
    // row with every column it had set.
    QStringList statements = {kFirstTable};
    QSet<QString> missing;
    for (int k = 0; k < addedColumns().size(); ++k) {
        const AddedColumn& c = addedColumns().at(k);
        if (k < present)
            statements << QString("ALTER TABLE drivers ADD COLUMN %1 %2")
                              .arg(QLatin1String(c.name), QLatin1String(c.type));
        else
            missing.insert(c.name);
    }
    const DriverRecord record = fullRecord();
    StoredRow row;
    for (const auto& column : storedRow(record))
        if (!missing.contains(column.first)) row.append(column);
    writeFile(dbPath(), statements, row);
    const QStringList before = rowOnFile(dbPath(), 1, row);

    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    QCOMPARE(tableSql(conn()), migratedTable());
    DriverRecord expected = record;
    expected.id = 1;
    for (const AddedColumn& c : addedColumns())
        if (missing.contains(c.name)) c.toDefault(expected);
    compareRecords(m_db->loadDriver(1), expected);

    // Every value it had is kept, and it takes new drivers with every field.
    DriverRecord full = fullRecord();
    QVERIFY2(m_db->saveDriver(full), qPrintable(m_db->lastError()));
    compareRecords(m_db->loadDriver(full.id), full);
    m_db->close();
    QCOMPARE(rowOnFile(dbPath(), 1, row), before);
    QCOMPARE(rowOnFile(dbPath(), full.id, storedRow(full)), expectedOnFile(storedRow(full)));
}

QTEST_GUILESS_MAIN(TestDriverDbVersions)
#include "tst_driverdb_versions.moc"
