// Saving, loading, deleting and clearing drivers: every field back exactly as stored, NULL and
// malformed cells, updates, and what the ids do.
#include "driverdbfixture.h"
#include "driverranges.h"

#include <cmath>

// Checks how driver records travel to table rows and back, using the database object m_db that the
// fixture supplies and each test opens for itself. Records go in through saveDriver, which fills
// in their id, and come back through loadDriver or allDrivers. Where a record could not hold the
// value under test, or could not show how it was stored, the tests reach the table with plain SQL
// on conn(). Set-up and cleanup run around every test function and every data row, so ids and rows
// do not carry over from one to the next.
class TestDriverDatabaseRecords : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTripKeepsEveryField();
    void nullDateStoredAsNull();
    void malformedStoredDateLoadsNull();
    void nullCellsReadAsMissing();
    void storedValuesHeldToFormRanges_data();
    void storedValuesHeldToFormRanges();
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
    // Compared with r after the save, so r already carries the id it was given.
    compareRecords(m_db->loadDriver(r.id), r);

    // And through a fresh connection, so nothing comes from a cache.
    m_db->close();
    QVERIFY(m_db->open());
    compareRecords(m_db->loadDriver(r.id), r);
    // The list is checked as well as the load by id, so both ways of reading must give the same
    // record.
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 1);
    compareRecords(all.first(), r);
}

void TestDriverDatabaseRecords::nullDateStoredAsNull() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    QSqlQuery q(conn());
    // Asks for the cell itself, because an empty string would also load as a null date and the
    // record could not tell the two apart. SQLite keeps a type with each value, so typeof shows
    // whether the number went in as a number or as text.
    QVERIFY(q.exec("SELECT date_measured IS NULL, typeof(field_origins) FROM drivers"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QString("integer"));
    QVERIFY(m_db->loadDriver(r.id).date_measured.isNull());
}

void TestDriverDatabaseRecords::malformedStoredDateLoadsNull() {
    QVERIFY(m_db->open());
    QSqlQuery q(conn());
    // Written with SQL because a record holds a QDate and could not carry these texts. The first
    // is a real day, 29 February of a leap year, so it is the format alone that makes it
    // unreadable.
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) VALUES "
                   "('A', 'dots', '29.02.2024'), ('B', 'empty', ''), ('C', 'iso', '2024-02-29')"));
    QList<DriverRecord> all = m_db->allDrivers();
    // A bad date costs only the date: all three rows are still listed.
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
    // Starts after the first three names of the column list, so those are left out of the update.
    for (const QString& c : kAllColumns.mid(3))
        nulls << c + "=NULL";
    QVERIFY(q.exec("INSERT INTO drivers (make, model) VALUES ('SEAS', 'L16')"));
    // A column left out of an INSERT takes its default, so the NULLs are set by a separate update.
    // It needs no WHERE, as the table holds one row.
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
    // A NULL flag or mode reads as off or 0, the same as a stored zero.
    QVERIFY(!r.is_dvc);
    QCOMPARE(r.dvc_wiring, 0);
    QCOMPARE(r.field_origins, quint64(0));
    QCOMPARE(r.user_entered_fields, quint64(0));
}

void TestDriverDatabaseRecords::storedValuesHeldToFormRanges_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal"); // SQLite reads 9e999 as infinity
    QTest::addColumn<double>("expected");
    // Takes the cell as SQL text and the expected value in the record's own units.
    auto row = [](const char* name, const char* column, const char* literal, double expected) {
        QTest::newRow(name) << QString(column) << QString(literal) << expected;
    };
    // Finite but too large, so it is pulled down to the upper end of the range. Infinity is
    // treated differently: two rows below, it counts as missing and gives 0.
    row("fs 1e308", "fs", "1e308", 2000);
    row("fs negative is missing", "fs", "-5", 0);
    row("fs infinite", "fs", "9e999", 0);
    row("fs kept", "fs", "31.25", 31.25);
    row("Qts 150", "Qts", "150", 100);
    row("spl 1e308 dB", "spl", "1e308", 200);
    row("Xmax 1e6 mm", "Xmax", "1e6", 200);
    row("Pe 1e300 W", "Pe", "1e300", 10000);
    // SI in the record, the form's units in its boxes: 100 mH, 2000 g, 10000 mm/N, 99999 L.
    row("Le 1 H", "Le", "1", 0.1);
    // The form's limit of 2000 g is 2.0 kg in the record, so 5 comes back as 2.0.
    row("mms 5 kg", "mms", "5", 2.0);
    row("Cms 1e9 m/N", "Cms", "1e9", 10.0);
    row("Vas 1e308 m3", "Vas", "1e308", 99.999);
    // The largest Sd a measurement makes from the largest Dd (800 mm) is π·0.4² = 0.50265 m².
    row("Sd 1 m2", "Sd", "1", 0.5027);
    // Lies just under the limit of 0.5027, so it must come back unchanged; a limit rounded to
    // 0.502 would cut a value that a measurement can produce.
    row("Sd from the largest Dd kept", "Sd", "0.50265", 0.50265);
    // Set-up: the fields' ends, and a new record's values for what is not a number.
    row("v_meas 1e308", "v_meas", "1e308", 50);
    // Not a number that can be limited, so it becomes a new record's 1.0, whereas the finite 1e308
    // above becomes the upper end, 50.
    row("v_meas infinite", "v_meas", "9e999", 1.0);
    // Below the range, so it is raised to the lower end, 1.
    row("r_series 0.5", "r_series", "0.5", 1);
    row("r_series minus infinity", "r_series", "-9e999", 50);
    // Worked out from the readings: only kept finite and not negative.
    row("Zmax infinite", "Zmax", "9e999", 0);
    // Worked-out values have no upper limit here: 1e6 is kept, while fs would be cut to 2000.
    row("Zmax large kept", "Zmax", "1e6", 1e6);
    row("R0 negative", "R0", "-2", 0);
}

void TestDriverDatabaseRecords::storedValuesHeldToFormRanges() {
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(double, expected);
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    QSqlQuery q(conn());
    // The column name and the literal are put into the statement as text: SQL cannot bind a name,
    // and 9e999 has to be parsed by SQLite to become infinity. Both mode columns get out-of-range
    // values in the same update, so every data row tests them too.
    QVERIFY2(q.exec(QStringLiteral("UPDATE drivers SET %1=%2, voltage_mode=7, dvc_wiring=-3")
                        .arg(column, literal)),
             qPrintable(q.lastError().text()));
    q.finish();
    // Finds the record field through the range table, by name. A column the table does not list
    // gives NaN, and since every comparison with NaN is false, the check below then fails.
    const auto valueOf = [&column](const DriverRecord& rec) {
        for (const driverranges::NumberRange& n : driverranges::numbers())
            if (column == QLatin1String(n.name)) return rec.*n.field;
        return std::nan("");
    };
    const DriverRecord loaded = m_db->loadDriver(r.id);
    // The tolerance is 1e-9 for expected values up to 1 and grows in proportion above that: for
    // 1e6 it is 0.001.
    QVERIFY2(std::abs(valueOf(loaded) - expected) <= 1e-9 * std::max(1.0, expected),
             qPrintable(QString::number(valueOf(loaded), 'g', 17)));
    // 7 and -3 both load as 1: a value outside the range on either side counts as set, while NULL
    // loads as 0.
    QCOMPARE(loaded.voltage_mode, 1);
    QCOMPARE(loaded.dvc_wiring, 1);
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 1);
    // The list must apply the same limits as the load by id.
    QCOMPARE(valueOf(all.first()), valueOf(loaded));
}

void TestDriverDatabaseRecords::saveTwiceUpdatesSameRow() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    const int id = r.id;
    QVERIFY(id >= 1);
    // A second row shows that the later update reaches only its own row.
    DriverRecord other = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(other));

    r.model = "L16RN-SL";
    r.Qts = 0.42;
    r.date_measured = QDate(2023, 1, 2);
    QVERIFY(m_db->saveDriver(r));
    // A record that already has an id is updated in place: the id stays, and the count stays at
    // two.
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

    // r still carries the id of the deleted row, so the save is an update that matches no row, and
    // that must count as a failure.
    r.notes = "edited after the row was deleted";
    QVERIFY(!m_db->saveDriver(r));
    QVERIFY(!m_db->lastError().isEmpty());
    QVERIFY(m_db->lastError().contains(QString::number(r.id)));
    QCOMPARE(m_db->driverCount(), 0); // not silently re-created either

    // A later success does not clear the text.
    DriverRecord fresh = named("SEAS", "L16");
    // Because the old text stays after a success, callers must judge a save by its return value,
    // not by an empty lastError.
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
    // An id of -1 marks a record that has no row.
    QCOMPARE(m_db->loadDriver(a.id).id, -1);
    QCOMPARE(m_db->loadDriver(b.id).model, QString("HDS"));
    QVERIFY(m_db->deleteDriver(a.id)); // already gone: still true
    // An id that was never given out succeeds too: the result tells that the row is absent, not
    // that one was removed.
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
    // Leaves ids 1 and 2 with the sequence at 3. This makes a restarted sequence visible later:
    // the next id would then be 3, one above the highest row, instead of 4.
    QVERIFY(m_db->deleteDriver(3));
    {
        // The last row cannot be deleted: the table-wide delete fails part-way.
        QSqlQuery q(conn());
        // The trigger runs for each row, and ABORT undoes only the failing statement. A
        // surrounding transaction stays open, so the clear has to roll it back itself.
        QVERIFY(q.exec("CREATE TRIGGER keep_one BEFORE DELETE ON drivers WHEN old.id = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'row 2 is locked'); END"));
    }
    QVERIFY(!m_db->clearAllDrivers());
    QVERIFY2(m_db->lastError().contains("row 2 is locked"), qPrintable(m_db->lastError()));
    // Rolled back: both rows still there, and the id sequence was not restarted.
    QCOMPARE(models(m_db->allDrivers()), QStringList({"M0", "M1"}));
    {
        QSqlQuery q(conn());
        // Dropped in a block of its own, so the query is gone before the database is used again.
        QVERIFY(q.exec("DROP TRIGGER keep_one"));
    }
    DriverRecord next = named("Make", "after failed clear");
    QVERIFY(m_db->saveDriver(next));
    QCOMPARE(next.id, 4);
    // No transaction was left open to swallow that save.
    m_db->close();
    QVERIFY(m_db->open());
    // An uncommitted save would vanish with the connection. Three rows, ids 1, 2 and 4, show that
    // it was committed.
    QCOMPARE(m_db->driverCount(), 3);
}

void TestDriverDatabaseRecords::loadMissingIdGivesNewRecord() {
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    // One above the only id given out, so no row can match.
    const DriverRecord missing = m_db->loadDriver(r.id + 1);
    QCOMPARE(missing.id, -1);
    QVERIFY(missing.make.isEmpty());
    // The set-up fields hold a new record's values, not zeros, so the result can be used as a
    // blank driver.
    QCOMPARE(missing.v_meas, 1.0);
    QCOMPARE(missing.r_series, 50.0);
}

// A driver that is gone is not the same as one that cannot be read.
void TestDriverDatabaseRecords::hasDriverTellsGoneFromUnreadable() {
    // The answer has three states: true for present, false for gone, and no value when the
    // database could not be asked, with the reason in lastError.
    QCOMPARE(m_db->hasDriver(1), std::nullopt); // closed
    QVERIFY(!m_db->lastError().isEmpty());
    QVERIFY(m_db->open());
    DriverRecord a = named("SEAS", "L16"), b = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(a));
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(m_db->hasDriver(a.id), std::optional<bool>(true));
    QVERIFY(m_db->deleteDriver(a.id));
    QCOMPARE(m_db->hasDriver(a.id), std::optional<bool>(false));
    // An id that never existed gives the same answer as a deleted one.
    QCOMPARE(m_db->hasDriver(b.id + 1), std::optional<bool>(false));
    QCOMPARE(m_db->hasDriver(b.id), std::optional<bool>(true));
    // The table gone behind the program's back: no answer, and the reason.
    QVERIFY(runOnFile(dbPath(), {"DROP TABLE drivers"}));
    // The row was there a moment ago, so false would wrongly report it as deleted; a failed query
    // must give no value.
    QCOMPARE(m_db->hasDriver(b.id), std::nullopt);
    QVERIFY2(m_db->lastError().contains("drivers"), qPrintable(m_db->lastError()));
}

QTEST_GUILESS_MAIN(TestDriverDatabaseRecords)
#include "tst_driverdb_records.moc"
