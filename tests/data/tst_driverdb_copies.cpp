// Two copies of the program on one database file, each with a connection of its own: a
// write based on what one copy read lands only while the row still holds exactly that.
#include "driverdbfixture.h"

namespace {

DriverRecord woofer(const QString& model, double fs) {
    DriverRecord r = named(QStringLiteral("Acme"), model, QStringLiteral("Ann"), QDate(2025, 3, 1));
    r.fs = fs;
    r.Qts = 0.38;
    r.Vas = 0.0421;
    r.Re = 5.6;
    r.notes = QStringLiteral("first sample");
    return r;
}

} // namespace

class TestDriverDbCopies : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void guardedWrites_data();
    void guardedWrites();
    void guardFollowsEachWrite();
    void heldValuesGuardedAsStored_data();
    void heldValuesGuardedAsStored();
    void listingsReadHeldOrAsStored();
    void connectionsAreIndependent();

private:
    // The other copy of the program, on the same file.
    std::unique_ptr<DriverDatabase> m_other;
    QList<int> m_ids;
};

void TestDriverDbCopies::init() {
    setUpDatabase();
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    m_other = std::make_unique<DriverDatabase>(dbPath(), QStringLiteral("other_copy"));
    QVERIFY2(m_other->open(), qPrintable(m_other->lastError()));
    m_ids.clear();
    for (const char* model : {"W6", "W8", "W10"}) {
        DriverRecord r = woofer(QLatin1String(model), 30);
        QVERIFY(m_db->saveDriver(r));
        m_ids << r.id;
    }
    QCOMPARE(m_ids, (QList<int>{1, 2, 3}));
}

void TestDriverDbCopies::cleanup() {
    m_other.reset();
    tearDownDatabase();
}

void TestDriverDbCopies::guardedWrites_data() {
    QTest::addColumn<QString>("write");     // what this copy does with row 2 as it read it
    QTest::addColumn<QString>("elsewhere"); // what the other copy did in the meantime
    QTest::addColumn<bool>("lands");
    const struct {
        const char* elsewhere;
        bool lands;
    } cases[] = {
        {"nothing", true},
        // The very same record stored again: still the driver that was read.
        {"saved unchanged", true},
        {"one value changed", false},
        {"notes changed", false},
        {"deleted", false},
        // Ids restart at 1: id 2 now names an unrelated driver.
        {"overwrite import", false},
    };
    for (const char* write : {"update", "delete"})
        for (const auto& c : cases)
            QTest::addRow("%s, %s", write, c.elsewhere)
                << QString(write) << QString(c.elsewhere) << c.lands;
}

void TestDriverDbCopies::guardedWrites() {
    QFETCH(QString, write);
    QFETCH(QString, elsewhere);
    QFETCH(bool, lands);
    bool ok = false;
    const DriverRecord asRead = m_db->loadDriver(2, &ok);
    QVERIFY(ok);
    QCOMPARE(asRead.model, QStringLiteral("W8"));
    QCOMPARE(m_db->allDrivers().size(), 3); // rows held by this copy, too

    if (elsewhere == "saved unchanged") {
        DriverRecord same = m_other->loadDriver(2);
        QVERIFY(m_other->saveDriver(same));
    } else if (elsewhere == "one value changed") {
        DriverRecord changed = m_other->loadDriver(2);
        changed.Qts = 0.41;
        QVERIFY(m_other->saveDriver(changed));
    } else if (elsewhere == "notes changed") {
        DriverRecord changed = m_other->loadDriver(2);
        changed.notes = QStringLiteral("second sample");
        QVERIFY(m_other->saveDriver(changed));
    } else if (elsewhere == "deleted") {
        QVERIFY(m_other->deleteDriver(2));
    } else if (elsewhere == "overwrite import") {
        QVERIFY(m_other->replaceAllDrivers(
            {woofer(QStringLiteral("T25"), 900), woofer(QStringLiteral("T28"), 800)}));
    }
    bool otherRead = false;
    const QList<DriverRecord> before = m_other->allDrivers(&otherRead);
    QVERIFY(otherRead);

    GuardedWrite done = GuardedWrite::Failed;
    if (write == "update") {
        DriverRecord edited = asRead;
        edited.model = QStringLiteral("W8 rev. B");
        edited.fs = 28.5;
        done = m_db->updateIfUnchanged(edited, asRead);
    } else {
        done = m_db->deleteIfUnchanged(asRead);
    }

    const QList<DriverRecord> after = m_other->allDrivers();
    if (!lands) {
        QCOMPARE(int(done), int(GuardedWrite::ChangedElsewhere));
        QVERIFY(!m_db->lastError().isEmpty());
        // Nothing written: the file holds what the other copy left.
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            compareRecords(after[i], before[i]);
        // This copy reads the other's rows, not the ones it held.
        QCOMPARE(models(m_db->allDrivers()), models(before));
        return;
    }
    QCOMPARE(int(done), int(GuardedWrite::Written));
    if (write == "update") {
        const DriverRecord stored = m_other->loadDriver(2);
        QCOMPARE(stored.model, QStringLiteral("W8 rev. B"));
        QCOMPARE(stored.fs, 28.5);
        QCOMPARE(stored.notes, asRead.notes);
        QCOMPARE(m_db->loadDriver(2).model, QStringLiteral("W8 rev. B"));
        QCOMPARE(after.size(), 3);
    } else {
        QCOMPARE(models(after), QStringList({"W10", "W6"}));
        QCOMPARE(models(m_db->allDrivers()), QStringList({"W10", "W6"}));
    }
}

void TestDriverDbCopies::guardFollowsEachWrite() {
    // A form that saves twice: the second save is guarded by what the first one wrote.
    const DriverRecord asRead = m_db->loadDriver(2);
    DriverRecord first = asRead;
    first.Qts = 0.45;
    QCOMPARE(int(m_db->updateIfUnchanged(first, asRead)), int(GuardedWrite::Written));
    DriverRecord second = first;
    second.Qts = 0.47;
    // The stale record no longer matches this copy's own write.
    QCOMPARE(int(m_db->updateIfUnchanged(second, asRead)), int(GuardedWrite::ChangedElsewhere));
    QCOMPARE(m_other->loadDriver(2).Qts, 0.45);
    QCOMPARE(int(m_db->updateIfUnchanged(second, first)), int(GuardedWrite::Written));
    QCOMPARE(m_other->loadDriver(2).Qts, 0.47);

    // An update names its row: a record of another id, or a new one, is refused.
    DriverRecord other = m_db->loadDriver(3);
    QCOMPARE(int(m_db->updateIfUnchanged(other, second)), int(GuardedWrite::Failed));
    DriverRecord fresh = woofer(QStringLiteral("W12"), 22);
    QCOMPARE(int(m_db->deleteIfUnchanged(fresh)), int(GuardedWrite::ChangedElsewhere));
    QCOMPARE(m_other->driverCount(), 3);

    // A closed connection writes nothing.
    m_db->close();
    QCOMPARE(int(m_db->updateIfUnchanged(second, second)), int(GuardedWrite::Failed));
    QCOMPARE(int(m_db->deleteIfUnchanged(second)), int(GuardedWrite::Failed));
    QCOMPARE(m_db->lastError(), QStringLiteral("The driver database is not open."));
    QCOMPARE(m_other->driverCount(), 3);
}

void TestDriverDbCopies::heldValuesGuardedAsStored_data() {
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("readAsStored"); // else as the pages read it, held
    QTest::addColumn<bool>("changedElsewhere");
    QTest::addColumn<bool>("lands");
    QTest::newRow("update, as stored") << "update" << true << false << true;
    QTest::newRow("update, as stored, 2500 -> 2600 elsewhere") << "update" << true << true << false;
    // The held record is not what is stored: an update from it would write 2000 over 2500.
    QTest::newRow("update, held") << "update" << false << false << false;
    QTest::newRow("delete, as stored") << "delete" << true << false << true;
    QTest::newRow("delete, as stored, 2500 -> 2600 elsewhere") << "delete" << true << true << false;
    // Nor is it for a delete: compared as stored, 2000 is not the 2500 stored (a held record
    // would let a change 2000 -> 2500 elsewhere pass unseen).
    QTest::newRow("delete, held") << "delete" << false << false << false;
}

void TestDriverDbCopies::heldValuesGuardedAsStored() {
    QFETCH(QString, write);
    QFETCH(bool, readAsStored);
    QFETCH(bool, changedElsewhere);
    QFETCH(bool, lands);
    // Another tool stores row 2 with fs 2500 Hz, beyond the 2000 Hz the fields take.
    auto setFs = [](double fs) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("other_copy")));
        QVERIFY(q.prepare(QStringLiteral("UPDATE drivers SET fs=? WHERE id=2")));
        q.addBindValue(fs);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    };
    setFs(2500);
    bool ok = false;
    const DriverRecord stored = m_db->loadDriverAsStored(2, &ok);
    QVERIFY(ok);
    QCOMPARE(stored.fs, 2500.0);
    const DriverRecord held = m_db->loadDriver(2);
    QCOMPARE(held.fs, 2000.0);
    const DriverRecord asRead = readAsStored ? stored : held;

    // Both 2500 and 2600 are shown as 2000: only the stored row tells them apart.
    if (changedElsewhere) setFs(2600);
    QCOMPARE(m_other->loadDriver(2).fs, 2000.0);

    GuardedWrite done = GuardedWrite::Failed;
    if (write == "update") {
        DriverRecord edited = asRead;
        edited.notes = QStringLiteral("second sample");
        done = m_db->updateIfUnchanged(edited, asRead);
    } else {
        done = m_db->deleteIfUnchanged(asRead);
    }
    const DriverRecord after = m_other->loadDriverAsStored(2);
    if (!lands) {
        QCOMPARE(int(done), int(GuardedWrite::ChangedElsewhere));
        QCOMPARE(after.fs, changedElsewhere ? 2600.0 : 2500.0);
        QCOMPARE(after.notes, QStringLiteral("first sample"));
        return;
    }
    QCOMPARE(int(done), int(GuardedWrite::Written));
    if (write == "update") {
        QCOMPARE(after.notes, QStringLiteral("second sample"));
        QCOMPARE(after.fs, 2500.0); // as stored, untouched
    } else {
        QCOMPARE(after.id, -1);
    }
}

void TestDriverDbCopies::listingsReadHeldOrAsStored() {
    // Another copy stores row 2 with fs 2500 Hz and Qts 150; this copy has listed the rows
    // before, so the second pass reads them from its row cache.
    QCOMPARE(m_db->allDrivers().size(), 3);
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("other_copy")));
    QVERIFY(q.prepare(QStringLiteral("UPDATE drivers SET fs=?, Qts=? WHERE id=2")));
    q.addBindValue(2500.0);
    q.addBindValue(150.0);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    auto row2 = [](const QList<DriverRecord>& rows) {
        for (const DriverRecord& r : rows)
            if (r.id == 2) return r;
        return DriverRecord();
    };
    for (int pass = 0; pass < 2; ++pass) {
        bool ok = false;
        const DriverRecord held = row2(m_db->allDrivers(&ok));
        QVERIFY(ok);
        QCOMPARE(held.fs, 2000.0);
        QCOMPARE(held.Qts, 100.0);
        const DriverRecord stored = row2(m_db->allDrivers(&ok, DriverValues::AsStored));
        QVERIFY(ok);
        QCOMPARE(stored.fs, 2500.0);
        QCOMPARE(stored.Qts, 150.0);
        QCOMPARE(row2(m_db->searchDrivers(QStringLiteral("W8"), &ok, DriverValues::AsStored)).fs,
                 2500.0);
        QCOMPARE(row2(m_db->searchDrivers(QStringLiteral("W8"))).fs, 2000.0);
        QList<DriverRecord> pieces;
        QVERIFY(m_db->readAllInPieces(
            2,
            [&pieces](QList<DriverRecord>&& piece, qsizetype, qsizetype) {
                pieces.append(piece);
                return true;
            },
            DriverValues::AsStored));
        QCOMPARE(row2(pieces).fs, 2500.0);
    }
}

void TestDriverDbCopies::connectionsAreIndependent() {
    // Closing one copy leaves the other's connection open and working.
    m_other->close();
    QVERIFY(!m_other->isOpen());
    QVERIFY(m_db->isOpen());
    QCOMPARE(m_db->driverCount(), 3);
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("other_copy")));
    QVERIFY(QSqlDatabase::contains(QStringLiteral("kalvex_conn")));
}

QTEST_GUILESS_MAIN(TestDriverDbCopies)
#include "tst_driverdb_copies.moc"
