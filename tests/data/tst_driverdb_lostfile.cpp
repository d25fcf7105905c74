// The database file goes away under an open database: deleted, or moved away with another
// database put at its path. Every write is then refused with the reason, and nothing reaches
// the lost file or the one now at the path.
#include "driverdbfixture.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <unistd.h>

namespace {

const QString kReason =
    QStringLiteral("The driver database file was moved, replaced or deleted while Kalvex was "
                   "running. Nothing was saved.");

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The models stored in the file at `path`, read by a database object of the test's own.
QStringList modelsIn(const QString& path) {
    DriverDatabase db(path, QStringLiteral("tst_inspect"));
    if (!db.open()) return {QStringLiteral("cannot open: ") + db.lastError()};
    QStringList out = models(db.allDrivers());
    out.sort();
    return out;
}

// One write; true when it reported failure (false, or nothing stored).
using Write = std::function<bool(DriverDatabase&, const DriverRecord& stored)>;

const QMap<QString, Write>& writes() {
    static const QMap<QString, Write> table = {
        {"save new",
         [](DriverDatabase& db, const DriverRecord&) {
             DriverRecord r = named("SEAS", "L16");
             return !db.saveDriver(r) && r.id == -1;
         }},
        {"save existing",
         [](DriverDatabase& db, const DriverRecord& stored) {
             DriverRecord r = stored;
             r.notes = QStringLiteral("edited");
             return !db.saveDriver(r);
         }},
        {"save guarded by the row as read",
         [](DriverDatabase& db, const DriverRecord& stored) {
             DriverRecord r = stored;
             r.notes = QStringLiteral("edited");
             return db.updateIfUnchanged(r, stored) == GuardedWrite::Failed;
         }},
        {"delete", [](DriverDatabase& db,
                      const DriverRecord& stored) { return !db.deleteDriver(stored.id); }},
        {"delete guarded by the row as read",
         [](DriverDatabase& db, const DriverRecord& stored) {
             return db.deleteIfUnchanged(stored) == GuardedWrite::Failed;
         }},
        {"import, added",
         [](DriverDatabase& db, const DriverRecord&) {
             const DriverAddResult r = db.addDrivers({named("SEAS", "L16"), named("SEAS", "L26")});
             return r.added == 0 && r.ids == QList<int>{-1, -1} &&
                    r.failedIndexes == QList<int>{0, 1};
         }},
        {"import, overwriting",
         [](DriverDatabase& db, const DriverRecord&) {
             return !db.replaceAllDrivers({named("SEAS", "L16")});
         }},
        {"clear", [](DriverDatabase& db, const DriverRecord&) { return !db.clearAllDrivers(); }},
    };
    return table;
}

} // namespace

class TestDriverDbLostFile : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init() { setUpDatabase(); }
    void cleanup() { tearDownDatabase(); }

    void writesRefusedAndNothingReachesEitherFile_data();
    void writesRefusedAndNothingReachesEitherFile();
    void reopenTakesTheFileNowAtThePath();
    void closedWhileLostLeavesTheFileAtThePathAlone();
    void untouchedFilePassesTheCheck();
};

void TestDriverDbLostFile::writesRefusedAndNothingReachesEitherFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("write");
    for (const char* how : {"deleted", "moved, another in its place"})
        for (const QString& write : writes().keys())
            QTest::addRow("%s, %s", how, qPrintable(write)) << QString(how) << write;
}

void TestDriverDbLostFile::writesRefusedAndNothingReachesEitherFile() {
    QFETCH(QString, how);
    QFETCH(QString, write);
    const QString path = dbPath();
    const QString wal = path + QStringLiteral("-wal");
    // Where the opened file can still be read afterwards: the moved file, or a second name
    // of the deleted one.
    const QString lost = m_dir->filePath(QStringLiteral("lost.db"));
    const QString other = m_dir->filePath(QStringLiteral("other.db"));
    {
        DriverDatabase db(other, QStringLiteral("tst_other"));
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        DriverRecord r = named("Other", "O1");
        QVERIFY(db.saveDriver(r));
    }

    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    int noticed = 0;
    m_db->setFileLostHandler([&noticed] { ++noticed; });
    DriverRecord stored = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(stored));
    DriverRecord second = named("Peerless", "SLS");
    QVERIFY(m_db->saveDriver(second));
    stored = m_db->loadDriver(stored.id);
    QVERIFY(m_db->checkFile());
    // Everything written is in the main file, as a copy or a move of it at this moment has it.
    {
        QSqlQuery checkpoint(conn());
        QVERIFY(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }

    if (how == "deleted") {
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(lost).constData()),
                 0);
        QVERIFY(QFile::remove(path));
    } else {
        QVERIFY(QFile::rename(path, lost));
        QVERIFY(QFile::rename(other, path));
    }
    const QByteArray lostBefore = bytesOf(lost);
    const QByteArray walBefore = bytesOf(wal);
    const QByteArray atPathBefore = bytesOf(path);

    QVERIFY(writes()[write](*m_db, stored));
    QCOMPARE(m_db->lastError(), kReason);
    QVERIFY(m_db->fileLost());
    QCOMPARE(noticed, 1);
    // Refused again, with the same reason, and noticed only once.
    DriverRecord again = named("SEAS", "L22");
    QVERIFY(!m_db->saveDriver(again));
    QCOMPARE(m_db->lastError(), kReason);
    QVERIFY(!m_db->checkFile());
    QCOMPARE(noticed, 1);
    QVERIFY(m_db->isOpen());

    // Nothing reached the opened file (nor its log of changes) or the one now at the path.
    QCOMPARE(bytesOf(lost), lostBefore);
    QCOMPARE(bytesOf(wal), walBefore);
    QCOMPARE(bytesOf(path), atPathBefore);
    m_db->close();
    QCOMPARE(modelsIn(lost), QStringList({"HDS", "SLS"}));
    if (how == "deleted")
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(modelsIn(path), QStringList({"O1"}));
}

void TestDriverDbLostFile::reopenTakesTheFileNowAtThePath() {
    const QString path = dbPath();
    QVERIFY(m_db->open());
    DriverRecord r = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(r));
    // The save is still in SQLite's log of changes beside the file, at the old path.
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    QVERIFY(QFile::rename(path, m_dir->filePath(QStringLiteral("moved.db"))));
    QVERIFY(!m_db->checkFile());
    QCOMPARE(m_db->lastError(), kReason);

    // Opening again takes the file at the path (a new, empty one: the old was moved away). The
    // log left at the path is the moved file's: it goes into that file, not into the new one.
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    QVERIFY(!m_db->fileLost());
    QVERIFY(m_db->checkFile());
    QCOMPARE(m_db->driverCount(), 0);
    DriverRecord fresh = named("SEAS", "L16");
    QVERIFY2(m_db->saveDriver(fresh), qPrintable(m_db->lastError()));
    m_db->close();
    QCOMPARE(modelsIn(path), QStringList({"L16"}));
    QCOMPARE(modelsIn(m_dir->filePath(QStringLiteral("moved.db"))), QStringList({"HDS"}));
}

void TestDriverDbLostFile::closedWhileLostLeavesTheFileAtThePathAlone() {
    const QString path = dbPath();
    const QString moved = m_dir->filePath(QStringLiteral("moved.db"));
    const QString other = m_dir->filePath(QStringLiteral("other.db"));
    {
        DriverDatabase db(other, QStringLiteral("tst_other"));
        QVERIFY(db.open());
        DriverRecord r = named("Other", "O1");
        QVERIFY(db.saveDriver(r));
    }
    QVERIFY(m_db->open());
    DriverRecord r = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(r));
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    // Moved away and another put in its place, and the program quits without a check.
    QVERIFY(QFile::rename(path, moved));
    QVERIFY(QFile::rename(other, path));
    m_db->close();
    QCOMPARE(modelsIn(path), QStringList({"O1"}));
    QCOMPARE(modelsIn(moved), QStringList({"HDS"}));
}

void TestDriverDbLostFile::untouchedFilePassesTheCheck() {
    QVERIFY(m_db->open());
    bool noticed = false;
    m_db->setFileLostHandler([&noticed] { noticed = true; });
    for (int i = 0; i < 3; ++i) {
        DriverRecord r = named("Make", QStringLiteral("W%1").arg(i));
        QVERIFY(m_db->saveDriver(r));
        QVERIFY(m_db->checkFile());
    }
    QVERIFY(m_db->replaceAllDrivers({named("SEAS", "L16")}));
    QVERIFY(m_db->checkFile());
    QVERIFY(!noticed);
    QVERIFY(m_db->lastError().isEmpty());
}

QTEST_GUILESS_MAIN(TestDriverDbLostFile)
#include "tst_driverdb_lostfile.moc"
