// Saving, loading, deleting and clearing drivers: every field back exactly as stored, NULL and
// malformed cells, updates, and what the ids do.
#include "driverdbfixture.h"

class TestDriverDatabaseRecords : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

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
    void hasDriverTellsGoneFromUnreadable();
};

void TestDriverDatabaseRecords::init() {
    setUpDatabase();
}

void TestDriverDatabaseRecords::cleanup() {
    tearDownDatabase();
}

void TestDriverDatabaseRecords::roundTripKeepsEveryField() {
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

void TestDriverDatabaseRecords::nullDateStoredAsNull() {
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

void TestDriverDatabaseRecords::malformedStoredDateLoadsNull() {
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

void TestDriverDatabaseRecords::nullCellsReadAsMissing() {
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

void TestDriverDatabaseRecords::saveTwiceUpdatesSameRow() {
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

void TestDriverDatabaseRecords::updateOfVanishedRowFails() {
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

void TestDriverDatabaseRecords::deleteDriver() {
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

void TestDriverDatabaseRecords::clearRestartsIds() {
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

void TestDriverDatabaseRecords::failedClearChangesNothing() {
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

void TestDriverDatabaseRecords::loadMissingIdGivesNewRecord() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    const DriverRecord missing = m_db->loadDriver(r.id + 1);
    QCOMPARE(missing.id, -1);
    QVERIFY(missing.make.isEmpty());
    QCOMPARE(missing.v_meas, 1.0);
    QCOMPARE(missing.r_series, 50.0);
}

// A driver that is gone is not the same as one that cannot be read.
void TestDriverDatabaseRecords::hasDriverTellsGoneFromUnreadable() {
    QCOMPARE(m_db->hasDriver(1), std::nullopt); // closed
    QVERIFY(!m_db->lastError().isEmpty());
    QVERIFY(m_db->open());
    DriverRecord a = named("SEAS", "L16"), b = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(a));
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(m_db->hasDriver(a.id), std::optional<bool>(true));
    QVERIFY(m_db->deleteDriver(a.id));
    QCOMPARE(m_db->hasDriver(a.id), std::optional<bool>(false));
    QCOMPARE(m_db->hasDriver(b.id + 1), std::optional<bool>(false));
    QCOMPARE(m_db->hasDriver(b.id), std::optional<bool>(true));
    // The table gone behind the program's back: no answer, and the reason.
    QVERIFY(runOnFile(dbPath(), {"DROP TABLE drivers"}));
    QCOMPARE(m_db->hasDriver(b.id), std::nullopt);
    QVERIFY2(m_db->lastError().contains("drivers"), qPrintable(m_db->lastError()));
}

QTEST_GUILESS_MAIN(TestDriverDatabaseRecords)
#include "tst_driverdb_records.moc"
