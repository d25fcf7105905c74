// Writing many drivers at once: replacing all of them in one transaction, and adding a list
// with a failing row left out. Faults come from the file itself: a trigger that refuses a
// row, a file-size limit that makes the commit fail, another program holding the write lock.
#include "driverdbfixture.h"
#include "rlimits.h"

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

namespace {

// Every row's id, make and model in id order, and the id sequence: what a failed write must
// leave exactly as it was. Read through a connection of the test's own, so it is what the
// file holds.
QStringList snapshot(const QString& path) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_snapshot");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("SELECT id, make, model, length(notes) FROM drivers ORDER BY id");
            while (q.next())
                rows << QString("%1 %2 %3 %4")
                            .arg(q.value(0).toString(), q.value(1).toString(),
                                 q.value(2).toString(), q.value(3).toString());
            q.exec("SELECT seq FROM sqlite_sequence WHERE name='drivers'");
            rows << (q.next() ? "next id after " + q.value(0).toString() : "no id sequence");
        } else {
            rows << "cannot open: " + db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_snapshot");
    return rows;
}

// A full disk: room for 16 KB more than the file and its log hold now, which five rows with
// 16 KB of notes each do not fit. The rows wait in the page cache until the commit; with a
// small cache ("full early") they go to the log as they are inserted, so the limit is met
// inside the list.
rlim_t nearlyFull(const QString& path) {
    return rlim_t(qMax(QFileInfo(path).size(), QFileInfo(path + "-wal").size()) + 16 * 1024);
}

// A new driver with a model of `model` and notes long enough to fill pages.
DriverRecord incoming(const QString& model) {
    DriverRecord r = named("Import", model, "CSV", QDate(2025, 3, 14));
    r.fs = 31.5;
    r.notes = QString(16 * 1024, QLatin1Char('n'));
    return r;
}

QList<DriverRecord> incomingList(int count, const QList<int>& refused = {}) {
    QList<DriverRecord> list;
    for (int i = 0; i < count; ++i)
        list << incoming(refused.contains(i) ? QString("refused %1").arg(i)
                                             : QString("New %1").arg(i));
    return list;
}

QList<int> range(int from, int to) {
    QList<int> out;
    for (int i = from; i < to; ++i)
        out << i;
    return out;
}

} // namespace

class TestDriverDbBatch : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void replaceStoresExactlyTheList_data();
    void replaceStoresExactlyTheList();
    void failedReplaceLeavesFileAsBefore_data();
    void failedReplaceLeavesFileAsBefore();
    void addStoresGoodRowsAndCountsFailed_data();
    void addStoresGoodRowsAndCountsFailed();
    void addThatCannotWriteStoresNothing_data();
    void addThatCannotWriteStoresNothing();
    void recordWithoutMakeOrModelIsStored();
    void stoppedBatchStoresNothing_data();
    void stoppedBatchStoresNothing();

private:
    // Four drivers saved and the second deleted again: rows 1, 3 and 4, next id 5.
    void storeOldDrivers();
    void refuseModelsStartingWithRefused();
    void allowEveryModel();
};

void TestDriverDbBatch::init() {
    setUpDatabase();
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
}

void TestDriverDbBatch::cleanup() {
    tearDownDatabase();
}

void TestDriverDbBatch::storeOldDrivers() {
    for (int i = 1; i <= 4; ++i) {
        DriverRecord r = named("Old", QString("Kept %1").arg(i));
        QVERIFY(m_db->saveDriver(r));
        QCOMPARE(r.id, i);
    }
    QVERIFY(m_db->deleteDriver(2));
    QCOMPARE(snapshot(dbPath()),
             QStringList({"1 Old Kept 1 ", "3 Old Kept 3 ", "4 Old Kept 4 ", "next id after 4"}));
}

// Through the database object's own connection, as a constraint of the file would act.
void TestDriverDbBatch::refuseModelsStartingWithRefused() {
    QSqlQuery q(conn());
    QVERIFY2(q.exec("CREATE TEMP TRIGGER refuse_row BEFORE INSERT ON drivers "
                    "WHEN NEW.model LIKE 'refused%' BEGIN SELECT RAISE(ABORT, 'row refused'); END"),
             qPrintable(q.lastError().text()));
}

void TestDriverDbBatch::allowEveryModel() {
    QSqlQuery q(conn());
    QVERIFY(q.exec("DROP TRIGGER IF EXISTS temp.refuse_row"));
}

void TestDriverDbBatch::replaceStoresExactlyTheList_data() {
    QTest::addColumn<bool>("oldDrivers");
    QTest::addColumn<int>("count");
    QTest::newRow("new file, three drivers") << false << 3;
    QTest::newRow("over stored drivers, two") << true << 2;
    QTest::newRow("over stored drivers, empty list") << true << 0;
}

void TestDriverDbBatch::replaceStoresExactlyTheList() {
    QFETCH(bool, oldDrivers);
    QFETCH(int, count);
    if (oldDrivers) storeOldDrivers();
    QCOMPARE(m_db->allDrivers().size(), oldDrivers ? 3 : 0); // rows held before the write

    QList<DriverRecord> list = incomingList(count);
    if (count > 0) list[0] = fullRecord(); // id -1 like every record of a file
    QVERIFY2(m_db->replaceAllDrivers(list), qPrintable(m_db->lastError()));

    // Ids from 1 in list order, the old rows gone.
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << QString("%1 %2 %3 %4")
                        .arg(QString::number(i + 1), list[i].make, list[i].model,
                             QString::number(list[i].notes.size()));
    expected << (count > 0 ? "next id after " + QString::number(count) : "no id sequence");
    QCOMPARE(snapshot(dbPath()), expected);
    QCOMPARE(m_db->driverCount(), count);
    QCOMPARE(m_db->allDrivers().size(), count);
    if (count > 0) {
        DriverRecord stored = list[0];
        stored.id = 1;
        compareRecords(m_db->loadDriver(1), stored);
    }

    DriverRecord later = named("Later", "Save");
    QVERIFY(m_db->saveDriver(later));
    QCOMPARE(later.id, count + 1);
}

void TestDriverDbBatch::failedReplaceLeavesFileAsBefore_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("error");
    QTest::newRow("first row refused") << "refused" << QList<int>{0} << "row refused";
    QTest::newRow("middle row refused") << "refused" << QList<int>{2} << "row refused";
    QTest::newRow("last row refused") << "refused" << QList<int>{4} << "row refused";
    QTest::newRow("disk full at the commit") << "full" << QList<int>{} << "disk I/O error";
    QTest::newRow("disk full mid-list") << "full early" << QList<int>{} << "disk I/O error";
}

void TestDriverDbBatch::failedReplaceLeavesFileAsBefore() {
    QFETCH(QString, fault);
    QFETCH(QList<int>, refused);
    QFETCH(QString, error);
    storeOldDrivers();
    const QStringList before = snapshot(dbPath());
    QCOMPARE(models(m_db->allDrivers()), QStringList({"Kept 1", "Kept 3", "Kept 4"}));

    const QList<DriverRecord> list = incomingList(5, refused);
    if (fault == "refused") {
        refuseModelsStartingWithRefused();
        QVERIFY(!m_db->replaceAllDrivers(list));
        allowEveryModel();
    } else {
        if (fault == "full early") QVERIFY(QSqlQuery(conn()).exec("PRAGMA cache_size=4"));
        FileSizeLimit limit(nearlyFull(dbPath()));
        QVERIFY(limit.ok());
        QVERIFY(!m_db->replaceAllDrivers(list));
    }
    QVERIFY2(m_db->lastError().contains(error), qPrintable(m_db->lastError()));

    QCOMPARE(snapshot(dbPath()), before);
    QCOMPARE(models(m_db->allDrivers()), QStringList({"Kept 1", "Kept 3", "Kept 4"}));
    QCOMPARE(m_db->loadDriver(3).model, QString("Kept 3"));

    // The database goes on working: the next save takes the next id, a replace succeeds.
    DriverRecord later = named("Later", "Save");
    QVERIFY2(m_db->saveDriver(later), qPrintable(m_db->lastError()));
    QCOMPARE(later.id, 5);
    QVERIFY2(m_db->replaceAllDrivers(incomingList(2)), qPrintable(m_db->lastError()));
    QCOMPARE(models(m_db->allDrivers()), QStringList({"New 0", "New 1"}));
    QCOMPARE(m_db->loadDriver(2).model, QString("New 1"));
}

void TestDriverDbBatch::addStoresGoodRowsAndCountsFailed_data() {
    QTest::addColumn<QList<int>>("refused");
    QTest::newRow("every row stored") << QList<int>{};
    QTest::newRow("first and last refused") << QList<int>{0, 4};
    QTest::newRow("every other refused") << QList<int>{1, 3};
    QTest::newRow("every row refused") << range(0, 5);
}

void TestDriverDbBatch::addStoresGoodRowsAndCountsFailed() {
    QFETCH(QList<int>, refused);
    storeOldDrivers();
    QStringList expected = snapshot(dbPath());
    expected.removeLast();
    QCOMPARE(m_db->allDrivers().size(), 3);

    const QList<DriverRecord> list = incomingList(5, refused);
    refuseModelsStartingWithRefused();
    const DriverAddResult result = m_db->addDrivers(list);
    allowEveryModel();

    // The stored rows take the next ids in list order; refused rows use up none.
    QList<int> ids;
    int next = 5;
    for (int i = 0; i < list.size(); ++i) {
        if (refused.contains(i)) {
            ids << -1;
            continue;
        }
        ids << next;
        expected << QString("%1 Import New %2 16384").arg(next).arg(i);
        ++next;
    }
    expected << QString("next id after %1").arg(next - 1);
    QCOMPARE(result.added, list.size() - refused.size());
    QCOMPARE(result.failedIndexes, refused);
    QCOMPARE(result.ids, ids);
    if (!refused.isEmpty())
        QVERIFY2(m_db->lastError().contains("row refused"), qPrintable(m_db->lastError()));
    QCOMPARE(snapshot(dbPath()), expected);
    QCOMPARE(m_db->driverCount(), 3 + result.added);
    QCOMPARE(m_db->allDrivers().size(), 3 + result.added);

    DriverRecord later = named("Later", "Save");
    QVERIFY(m_db->saveDriver(later));
    QCOMPARE(later.id, next);
}

void TestDriverDbBatch::addThatCannotWriteStoresNothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full at the commit") << "full";
    QTest::newRow("disk full mid-list") << "full early";
    QTest::newRow("file locked by another program") << "locked";
}

void TestDriverDbBatch::addThatCannotWriteStoresNothing() {
    QFETCH(QString, fault);
    storeOldDrivers();
    const QStringList before = snapshot(dbPath());
    QCOMPARE(m_db->allDrivers().size(), 3);

    const QList<DriverRecord> list = incomingList(5);
    DriverAddResult result;
    if (fault.startsWith("full")) {
        if (fault == "full early") QVERIFY(QSqlQuery(conn()).exec("PRAGMA cache_size=4"));
        FileSizeLimit limit(nearlyFull(dbPath()));
        QVERIFY(limit.ok());
        result = m_db->addDrivers(list);
    } else {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_program");
        other.setDatabaseName(dbPath());
        QVERIFY(other.open());
        {
            QSqlQuery lock(other);
            QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
            result = m_db->addDrivers(list);
            QVERIFY(lock.exec("ROLLBACK"));
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other_program");
    }
    QCOMPARE(result.added, 0);
    QCOMPARE(result.failedIndexes, range(0, 5));
    QCOMPARE(result.ids, QList<int>(5, -1));
    QVERIFY(!m_db->lastError().isEmpty());
    QCOMPARE(snapshot(dbPath()), before);
    QCOMPARE(m_db->allDrivers().size(), 3);

    const DriverAddResult again = m_db->addDrivers(list);
    QCOMPARE(again.added, 5);
    QCOMPARE(again.ids, QList<int>({5, 6, 7, 8, 9}));
    QCOMPARE(m_db->allDrivers().size(), 8);
}

// The CSV import keeps a row that has a model or a make; the file must take it.
void TestDriverDbBatch::recordWithoutMakeOrModelIsStored() {
    DriverRecord noMake = incoming("L16");
    noMake.make = QString();
    DriverRecord noModel = incoming(QString());
    QVERIFY(noModel.model.isNull());
    QVERIFY2(m_db->replaceAllDrivers({noMake, noModel}), qPrintable(m_db->lastError()));
    QCOMPARE(m_db->addDrivers({noMake, noModel}).added, 2);
    QVERIFY(m_db->saveDriver(noMake));
    QCOMPARE(noMake.id, 5);
    QCOMPARE(m_db->loadDriver(1).make, QString(""));
    QCOMPARE(m_db->loadDriver(1).model, QString("L16"));
    QCOMPARE(m_db->loadDriver(2).make, QString("Import"));
    QCOMPARE(m_db->loadDriver(2).model, QString(""));
}

void TestDriverDbBatch::stoppedBatchStoresNothing_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("add") << false;
    QTest::newRow("replace") << true;
}

void TestDriverDbBatch::stoppedBatchStoresNothing() {
    QFETCH(bool, replace);
    storeOldDrivers();
    const QStringList before = snapshot(dbPath());
    QList<DriverRecord> list;
    for (int i = 0; i < 1000; ++i)
        list << named("Import", QString("New %1").arg(i));

    // Reports come every few hundred rows with the count written so far; the third one stops.
    QList<qsizetype> reports;
    const DriverBatchProgress stopAtThird = [&reports](qsizetype written) {
        reports << written;
        return reports.size() < 3;
    };
    if (replace) {
        QVERIFY(!m_db->replaceAllDrivers(list, stopAtThird));
    } else {
        const DriverAddResult added = m_db->addDrivers(list, stopAtThird);
        QCOMPARE(added.added, 0);
        QCOMPARE(added.failedIndexes.size(), 1000);
    }
    QCOMPARE(reports.size(), 3);
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QVERIFY(reports.front() > 0 && reports.back() < 1000);
    QVERIFY2(m_db->lastError().contains("Cancelled"), qPrintable(m_db->lastError()));
    QCOMPARE(snapshot(dbPath()), before);

    // Every report answered yes: the whole list is stored.
    reports.clear();
    const DriverBatchProgress always = [&reports](qsizetype written) {
        reports << written;
        return true;
    };
    if (replace)
        QVERIFY2(m_db->replaceAllDrivers(list, always), qPrintable(m_db->lastError()));
    else
        QCOMPARE(m_db->addDrivers(list, always).added, 1000);
    QCOMPARE(m_db->driverCount(), replace ? 1000 : 1003);
    QVERIFY(reports.size() >= 3);
}

QTEST_GUILESS_MAIN(TestDriverDbBatch)
#include "tst_driverdb_batch.moc"
