/*
 * Checks that atomicwrite::writeFile() either puts the complete new contents in place or leaves
 * the old file as it was and reports the system's reason. Each test works in its own temporary
 * folder and reads the result back from disk. The opened flag of the result tells a failure while
 * writing from one where no file could be opened at all.
 */
#include "atomicwrite.h"
#include "rlimits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The marker text keeps a missing file apart from an empty one, which would both read as an empty
// array otherwise.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestAtomicWrite : public QObject {
    Q_OBJECT

private slots:
    void writesTheWholeFile();
    void shortWriteKeepsTheOldFile();
    void unwritableFolderIsReported_data();
    void unwritableFolderIsReported();
};

void TestAtomicWrite::writesTheWholeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.kvbox");
    QVERIFY(atomicwrite::writeFile(path, "old").ok);
    const atomicwrite::Result r = atomicwrite::writeFile(path, "new contents");
    QVERIFY(r.ok);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("new contents"));
}

void TestAtomicWrite::shortWriteKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("project.kvproj");
    QVERIFY(atomicwrite::writeFile(path, "the old project").ok);
    atomicwrite::Result r;
    {
        // 64 KB against a limit of 4096 makes the write fail part-way. The block confines the
        // limit object to this one call.
        FileSizeLimit limit(4096);
        r = atomicwrite::writeFile(path, QByteArray(64 * 1024, 'x'));
    }
    QVERIFY(!r.ok);
    QVERIFY(r.opened);
    QCOMPARE(r.error, QStringLiteral("File too large")); // the system's reason, EFBIG
    QCOMPARE(readAll(path), QByteArray("the old project"));
    // No partly written file may stay behind next to the project.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.kvproj"});
}

void TestAtomicWrite::unwritableFolderIsReported_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("reason");
    // Tests run as root, so permissions are no way to refuse a file; these are.
    QTest::newRow("missing folder") << "no/such/folder/a.kvbox"
                                    << "No such file or directory";
    QTest::newRow("under a regular file") << "plain/a.kvbox"
                                          << "Not a directory";
}

void TestAtomicWrite::unwritableFolderIsReported() {
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    {
        // Creates an empty regular file, closed at the end of the block, for the row that uses it
        // as a folder.
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const atomicwrite::Result r = atomicwrite::writeFile(dir.filePath(relative), "x");
    QVERIFY(!r.ok);
    QVERIFY(!r.opened);
    QCOMPARE(r.error, reason);
    QCOMPARE(readAll(dir.filePath("plain")), QByteArray());
}

QTEST_APPLESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
