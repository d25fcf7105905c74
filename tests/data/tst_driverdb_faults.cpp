// Faults of the database file: each open or save fails with a message, and once the fault
// is gone the next open works and every row written before it is still there.
#include "driverdb.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// These tests write rows to a database in a temporary directory, bring about one fault, check what
// open or save reports, and then compare the surviving rows with the expected ones. The function
// below depends on nothing but i, so writeDrivers and expectDrivers share no list of rows: the
// number in a row's make is enough to rebuild the whole record. Each database object is closed or
// destroyed before its file is copied, damaged, moved or restored, because bytes still in SQLite's
// side files would otherwise be missed.
DriverRecord driver(int i) {
    DriverRecord r;
    r.make = QStringLiteral("Make %1").arg(i);
    r.model = QStringLiteral("W%1, \"rev\" B").arg(i);
    // Month stays in 1 to 12 and day in 1 to 28, so the date is valid even in February: i = 59
    // gives month 12, day 4.
    r.date_measured = QDate(2026, 1 + i % 12, 1 + i % 28);
    r.fs = 20.0 + i * 0.125;
    r.Qts = 0.3 + i * 0.001;
    r.Vas = 0.01 + i * 1e-5;
    r.Re = 5.5;
    r.notes = QString(300, QChar('a' + i % 26)); // fills several pages
    return r;
}

// Writes `count` drivers to a new file at path and closes it.
void writeDrivers(const QString& path, int count) {
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    for (int i = 0; i < count; ++i) {
        // Saving fills in the record's id, so it needs a named record that can be changed.
        DriverRecord r = driver(i);
        QVERIFY2(db.saveDriver(r), qPrintable(db.lastError()));
    }
    // SQLite moves the log into the main file when the last connection closes. The callers delete
    // the side files next, so rows still in the log would be lost.
    db.close();
}

// Opens path and checks that exactly the `count` drivers of writeDrivers are there.
void expectDrivers(const QString& path, int count) {
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    // Compared before the loop, because an empty list would pass through it without a single
    // check.
    QCOMPARE(db.driverCount(), count);
    for (const DriverRecord& r : db.allDrivers()) {
        // Skips the five characters of "Make ", so "Make 12" gives 12.
        const int i = r.make.mid(5).toInt();
        const DriverRecord expected = driver(i);
        QCOMPARE(r.model, expected.model);
        QCOMPARE(r.fs, expected.fs);
        QCOMPARE(r.Vas, expected.Vas);
        QCOMPARE(r.notes, expected.notes);
        QCOMPARE(r.date_measured, expected.date_measured);
    }
    db.close();
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, so a shorter array leaves no tail of the old file. The bytes are
// flushed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A closed SQLite file in WAL mode keeps nothing in side files; remove any leftovers so
// that a copied main file is the whole database.
void dropSideFiles(const QString& path) {
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
}

} // namespace

class TestDriverDbFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void damagedFileFailsAndBackupStillOpens_data();
    void damagedFileFailsAndBackupStillOpens();
    void directoryInPlaceOfFile();
    void readOnlyFile();
    void writeLockHeldByAnotherConnection();
    void interruptedWritesKeepCommittedRows();
};

void TestDriverDbFaults::damagedFileFailsAndBackupStillOpens_data() {
    QTest::addColumn<QString>("damage");
    // The fraction of the file that truncation starts from; the noise branch does not read it.
    QTest::addColumn<double>("keep");
    QTest::newRow("truncated mid-page at half") << "truncate" << 0.5;
    QTest::newRow("truncated mid-page near the end") << "truncate" << 0.95;
    QTest::newRow("valid header, noise body") << "noise" << 0.0;
}

void TestDriverDbFaults::damagedFileFailsAndBackupStillOpens() {
    QFETCH(QString, damage);
    QFETCH(double, keep);
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvex_drivers.db");
    writeDrivers(path, 60);
    dropSideFiles(path);
    const QByteArray good = readFile(path);
    // More than eight pages of 4096 bytes, so both fractions cut away real content and leave whole
    // pages in front of the cut.
    QVERIFY(good.size() > 8 * 4096);

    QByteArray bad = good;
    if (damage == "truncate") {
        // Rounds down to whole pages, then adds part of one. With 40960 bytes and 0.5: 20480 is
        // five pages, plus 1000 gives 21480.
        bad.truncate(qsizetype(good.size() * keep) / 4096 * 4096 + 1000); // not on a page boundary
    } else {
        // A fixed seed gives the same noise on each run, so a failure can be repeated.
        QRandomGenerator rng(7);
        // The first 100 bytes are SQLite's file header. They stay intact, so the file still looks
        // like a database and the damage lies in its content.
        for (qsizetype i = 100; i < bad.size(); ++i)
            bad[i] = char(rng.bounded(256));
    }
    writeFile(path, bad);
    {
        DriverDatabase db(path);
        QVERIFY(!db.open());
        QVERIFY(!db.lastError().isEmpty());
        QVERIFY(!db.isOpen());
    }
    QCOMPARE(readFile(path), bad); // a failed open never rewrites the damaged file

    // Must come before the good bytes return: a log left by the failed open does not belong to
    // them.
    dropSideFiles(path);
    writeFile(path, good);
    expectDrivers(path, 60);
}

void TestDriverDbFaults::directoryInPlaceOfFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvex_drivers.db");
    writeDrivers(path, 5);
    dropSideFiles(path);
    QVERIFY(QFile::rename(path, path + ".moved"));
    QVERIFY(QDir().mkdir(path));
    {
        DriverDatabase db(path);
        QVERIFY(!db.open());
        QVERIFY(!db.lastError().isEmpty());
    }
    // rmdir removes only an empty directory, so this also shows that the failed open left nothing
    // inside.
    QVERIFY(QDir().rmdir(path));
    QVERIFY(QFile::rename(path + ".moved", path));
    expectDrivers(path, 5);
}

void TestDriverDbFaults::readOnlyFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvex_drivers.db");
    writeDrivers(path, 3);
    dropSideFiles(path);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther));
    // SQLite creates its side files in this directory, so it loses write permission too. Others
    // keep read and search permission so that the child process can still reach the file.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));

    // File permissions do not stop root; check as an ordinary user in a child process.
    auto openFails = [&]() {
        // Created inside the lambda, so in the child the connection is opened after the fork;
        // SQLite connections must not be carried across one.
        DriverDatabase db(path);
        return !db.open() && !db.lastError().isEmpty();
    };
    if (geteuid() == 0) {
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            // The group changes first, because after setuid the process no longer has the right to
            // change it. Exit code 3 keeps this case apart from a failed check, which gives 1.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            // _exit skips destructors, so the child does not delete the temporary directory its
            // parent still uses.
            _exit(openFails() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3) QSKIP("cannot switch to an unprivileged user here");
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        QVERIFY(openFails());
    }

    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    expectDrivers(path, 3);
}

void TestDriverDbFaults::writeLockHeldByAnotherConnection() {
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvex_drivers.db");
    writeDrivers(path, 4);
    {
        // A second program in the middle of a write transaction, with short patience.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_program");
        other.setDatabaseName(path);
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // IMMEDIATE takes the write lock now, not at the first write, and holds it until the
        // rollback.
        QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
        QVERIFY(lock.exec("INSERT INTO drivers (make, model) VALUES ('Other', 'Program')"));
        {
            DriverDatabase db(path);
            QVERIFY(!db.open());
            QVERIFY(!db.lastError().isEmpty());
        }
        QVERIFY(lock.exec("ROLLBACK"));
        lock.finish();
        other.close();
    }
    // Done after the block, since no QSqlDatabase or QSqlQuery may still use the connection when
    // it is removed.
    QSqlDatabase::removeDatabase("other_program");
    expectDrivers(path, 4);
}

void TestDriverDbFaults::interruptedWritesKeepCommittedRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvex_drivers.db");
    {
        DriverDatabase db(path);
        QVERIFY(db.open());
        for (int i = 0; i < 5; ++i) {
            DriverRecord r = driver(i);
            QVERIFY(db.saveDriver(r));
        }
        db.close(); // the connection goes away between two saves
        DriverRecord late = driver(5);
        QVERIFY(!db.saveDriver(late));
        QVERIFY(!db.lastError().isEmpty());
        QCOMPARE(late.id, -1);
    }
    // Rows 0 to 4 were saved before the close and must all be there; the refused row 5 must not
    // add a sixth.
    expectDrivers(path, 5);
}

QTEST_GUILESS_MAIN(TestDriverDbFaults)
#include "tst_driverdb_faults.moc"
