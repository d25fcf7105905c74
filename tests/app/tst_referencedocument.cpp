/*
 * Checks how the reference document is found, copied to a download folder and opened, using real
 * files in temporary folders. The file tests write short marker contents through writeFile and
 * read them back through readFile, so that a result shows which file was picked or copied. The
 * opener test replaces the function that would open a URL and records what reaches it.
 */
#include "referencedocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes the parent folders first, because QFile does not create them. An existing file is
// truncated, and a short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a match with non-empty content also proves that
// the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestReferenceDocument : public QObject {
    Q_OBJECT
private slots:
    void locateBesideOrOneUp();
    void copyIntoDownloads();
    void copyFailuresKeepTheSource();
    void openerIsReplaceable();
};

// Three stages build on the same folder: no document, one above, then one in both places. Their
// order matters, since a document left beside the program would hide the one above.
void TestReferenceDocument::locateBesideOrOneUp() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Two levels deep, so that one level up is still inside the temporary folder.
    const QString app = root.filePath("build/app");
    QVERIFY(QDir().mkpath(app));
    QCOMPARE(referencedoc::relativePath(),
             QStringLiteral("Resources/Thiele-Small Report (interactive).html"));

    QCOMPARE(referencedoc::locate(app), QString());

    // Development layout: the document one level above the executable's folder.
    const QString up = root.filePath("build/") + referencedoc::relativePath();
    QVERIFY(writeFile(up, "up"));
    // Compares the content and not the path, so the way the parent folder is spelled in the result
    // does not matter.
    QCOMPARE(readFile(referencedoc::locate(app)), QByteArray("up"));

    // Beside the executable wins over one level up.
    const QString beside = app + '/' + referencedoc::relativePath();
    QVERIFY(writeFile(beside, "beside"));
    QCOMPARE(referencedoc::locate(app), beside);
}

void TestReferenceDocument::copyIntoDownloads() {
    QTemporaryDir root;
    const QString source = root.filePath("app/") + referencedoc::relativePath();
    // The escaped bytes lie outside ASCII; a copy that went through a text conversion could change
    // them.
    const QByteArray html = "<html><body>T/S \xe2\x80\x94 report</body></html>";
    QVERIFY(writeFile(source, html));

    const QString downloads = root.filePath("home/Downloads/nested"); // made on demand
    const QString copy = referencedoc::copyTo(source, downloads);
    // The copy keeps the file name alone; the "Resources" folder of the source path is dropped.
    QCOMPARE(copy, downloads + QStringLiteral("/Thiele-Small Report (interactive).html"));
    QCOMPARE(readFile(copy), html);

    // An earlier copy is overwritten.
    QVERIFY(writeFile(source, "newer"));
    // The same path comes back, so the second copy replaces the first instead of getting a new
    // name. QFile::copy by itself refuses an existing target.
    QCOMPARE(referencedoc::copyTo(source, downloads), copy);
    QCOMPARE(readFile(copy), QByteArray("newer"));
}

// Four ways to fail, one result: the path that was passed in comes back unchanged.
void TestReferenceDocument::copyFailuresKeepTheSource() {
    QTemporaryDir root;
    const QString source = root.filePath("doc.html");
    QVERIFY(writeFile(source, "doc"));

    // No download folder known.
    QCOMPARE(referencedoc::copyTo(source, QString()), source);
    // The folder cannot be made: a file stands where it would go.
    QVERIFY(writeFile(root.filePath("blocked"), "x"));
    QCOMPARE(referencedoc::copyTo(source, root.filePath("blocked/Downloads")), source);
    // The source cannot be read.
    const QString missing = root.filePath("missing.html");
    // The returned path names a file that does not exist, so a caller cannot take the result as
    // proof of a readable document.
    QCOMPARE(referencedoc::copyTo(missing, root.filePath("dl")), missing);
    // The target cannot be written: a folder already holds its name.
    QVERIFY(QDir().mkpath(root.filePath("dl2/doc.html")));
    QCOMPARE(referencedoc::copyTo(source, root.filePath("dl2")), source);
}

void TestReferenceDocument::openerIsReplaceable() {
    QList<QUrl> opened;
    // The lambda holds a reference to the local list, so it must be taken out again before this
    // function returns; the empty function at the end does that.
    referencedoc::setUrlOpener([&opened](const QUrl& u) {
        opened << u;
        return true;
    });
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/a b.html"));
    referencedoc::openUrl(url);
    QCOMPARE(opened, QList<QUrl>{url});
    referencedoc::setUrlOpener({});
}

// Works with files and URLs alone, so no GUI application is created.
QTEST_GUILESS_MAIN(TestReferenceDocument)
#include "tst_referencedocument.moc"
