/*
 * Gives a test a temporary folder, a DriverDatabase on a file inside it, sample records and an
 * exact comparison of what comes back. DriverDbFixture owns the folder and the database object, so
 * setUpDatabase() has to run before dbPath() or m_db is used. The raw helpers open the same path
 * under connection names of their own and remove them again, so a test can prepare or inspect the
 * table with plain SQL. tableColumns() and tableSql() instead work on a connection the caller
 * passes in. Failures in the void helpers are recorded by QtTest and end only the helper itself,
 * not the test function that called it.
 */
#pragma once

// Helpers shared by the driver database tests (tst_driverdb, tst_driverdb_records and
// tst_driversearch): a fresh database file per test function, records to store, and ways to
// look at the file behind the database object's back.

#include "driverdb.h"

#include <QtTest>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// Every column of the table, in the order it is created.
inline const QStringList kAllColumns = {"id",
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

inline QStringList tableColumns(const QSqlDatabase& db) {
    QSqlQuery q(db);
    QStringList names;
    if (q.exec("PRAGMA table_info(drivers)"))
        while (q.next())
            names << q.value(1).toString();
    return names;
}

// SQLite keeps the text of the CREATE TABLE statement in sqlite_master, which shows types and
// constraints that a list of names does not. The result is a null string when the table does not
// exist.
inline QString tableSql(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec("SELECT sql FROM sqlite_master WHERE type='table' AND name='drivers'") && q.next())
        return q.value(0).toString();
    return {};
}

// Runs statements on a file through a connection of its own, closed again afterwards.
inline bool runOnFile(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        // The inner block matters: db and q must both be destroyed before removeDatabase(), or Qt
        // warns that the connection is still in use. The name differs from the one in
        // columnsOnFile(), since addDatabase() with a name already taken replaces that connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_raw");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // Stops at the first failure: once ok is false, && skips the remaining statements, and
        // after a failed open none of them runs. Statements that already succeeded stay applied
        // unless the list itself opened a transaction.
        for (const QString& s : statements)
            ok = ok && q.exec(s);
        if (!ok) qWarning() << q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_raw");
    return ok;
}

// The columns of the drivers table, read through a connection of the test's own.
inline QStringList columnsOnFile(const QString& path) {
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_columns");
        db.setDatabaseName(path);
        // A file that cannot be opened gives an empty list, the same as a file without the table.
        if (db.open()) names = tableColumns(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_columns");
    return names;
}

// Everything not passed in keeps the default of DriverRecord. Without a date the record carries an
// invalid QDate, and without a measurer a null string.
inline DriverRecord named(const QString& make, const QString& model, const QString& by = QString(),
                          QDate date = QDate()) {
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.measured_by = by;
    r.date_measured = date;
    return r;
}

// A record with a distinct, awkward value in every field.
inline DriverRecord fullRecord() {
    DriverRecord r;
    // The texts mix commas, double quotes, an apostrophe, LF and CRLF line breaks, non-ASCII
    // letters and the SQL LIKE wildcards % and _, so faulty quoting, escaping or newline handling
    // changes at least one of them.
    r.make = "Acme, \"Pro\" Audio";
    r.model = "W-8\nrev. B";
    // A leap day, which exists in 2024 but not in 2023 or 2025.
    r.date_measured = QDate(2024, 2, 29);
    r.measured_by = "Zoë O'Neil";
    r.notes = "line one\r\nline two, \"quoted\"; 100% done_";
    r.v_meas = 2.5;
    r.r_series = 47.0;
    r.voltage_mode = 1;
    // Pointers into r, so that one loop can fill the fields. A double added to DriverRecord has to
    // be added here and in compareRecords(), otherwise it stays at its default and goes unchecked.
    double* const doubles[] = {&r.Re,  &r.fs,   &r.Zmax, &r.f1,  &r.f2,        &r.delta_m, &r.fo,
                               &r.Dd,  &r.Zmin, &r.f3,   &r.Z12, &r.fs_verify, &r.R0,      &r.Qms,
                               &r.Qes, &r.Qts,  &r.mms,  &r.Rms, &r.BL,        &r.Cms,     &r.Sd,
                               &r.Vas, &r.Le,   &r.Znom, &r.fLe, &r.KLe,       &r.Xmax,    &r.Xlim,
                               &r.Pe,  &r.Hg,   &r.Vd,   &r.spl};
    // k gives each field its own value, so two swapped columns show up: k = 1 yields 1/3 + 1e-9,
    // about 0.333333334, and k = 2 yields 1/6 + 2e-9, about 0.166666669.
    int k = 1;
    for (double* d : doubles) {
        *d = 1.0 / (3.0 * k) + 1e-9 * k; // values with no short decimal form
        ++k;
    }
    // These two replace what the loop wrote, so they must come after it. They are very small
    // values with 16 significant digits, which a conversion to text with fixed decimals would cut
    // short or turn into zero.
    r.Cms = 7.123456789012345e-4;
    r.Vas = 2.220446049250313e-16;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // Bit 63 lies outside the signed 64-bit range that SQLite integers have: 2^63 is one more than
    // the largest signed value, so the mask only survives if it is converted both ways without
    // loss. The quint64 cast is needed because an int cannot be shifted by 63.
    r.field_origins = (quint64(1) << 63) | originbit::measuredCalculated;
    r.user_entered_fields = originbit::measuredUserEntered;
    return r;
}

// The id is compared too, so an expected record needs the id that the database gave the stored
// one. The first difference returns from here only; a caller that goes on should look at
// QTest::currentTestFailed().
inline void compareRecords(const DriverRecord& a, const DriverRecord& b) {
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
    // Uses == because QCOMPARE on doubles accepts a small relative difference. The message prints
    // 17 significant digits, enough to tell any two different doubles apart; with fewer, both
    // sides could read the same.
    for (auto m : doubles)
        QVERIFY2(a.*m == b.*m, qPrintable(QString::number(a.*m, 'g', 17) +
                                          " != " + QString::number(b.*m, 'g', 17)));
    QCOMPARE(a.is_dvc, b.is_dvc);
    QCOMPARE(a.dvc_wiring, b.dvc_wiring);
    QCOMPARE(a.field_origins, b.field_origins);
    QCOMPARE(a.user_entered_fields, b.user_entered_fields);
}

// Keeps the order of the list, so a test can check sorting as well as which records were found.
inline QStringList models(const QList<DriverRecord>& list) {
    QStringList out;
    for (const DriverRecord& r : list)
        out << r.model;
    return out;
}

// Each test function starts with a database object on a file, not yet opened, in a temporary
// folder of its own. The test classes call setUpDatabase() from init() and tearDownDatabase()
// from cleanup().
class DriverDbFixture : public QObject {
protected:
    void setUpDatabase() {
        // The folder must come first, because dbPath() reads m_dir. If the folder cannot be
        // created, QVERIFY returns at once and m_db stays null.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_db = std::make_unique<DriverDatabase>(dbPath());
    }
    void tearDownDatabase() {
        // The reverse of the set-up order: the database object goes before QTemporaryDir deletes
        // the folder with the file in it.
        m_db.reset();
        m_dir.reset();
    }

    // Dereferences m_dir, so it may only be called between setUpDatabase() and tearDownDatabase().
    QString dbPath() const { return m_dir->filePath("drivers.db"); }
    // Looks the connection up by name, so it is valid only while one is registered under exactly
    // this name. QSqlDatabase::database() also opens a connection it finds closed.
    QSqlDatabase conn() const { return QSqlDatabase::database("kalvex_conn"); }

    // Declared before m_db on purpose: members are destroyed in reverse order, so even without
    // tearDownDatabase() the database object goes before its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};
