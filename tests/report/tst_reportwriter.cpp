/*
 * Exercises PDF report export from outside: it writes reports, then reads page sizes, metadata and
 * text back through the reportpdf helpers and compares them with what the options and models
 * should give. initTestCase writes one three-model report first, and several later tests read that
 * shared file rather than making their own. Other tests write special cases into temporary folders
 * of their own, or paint onto a QPdfWriter directly. The failure tests check that an unsuccessful
 * export returns false, gives the system's reason and leaves an existing file byte for byte as it
 * was.
 */
#include "pdfreport.h"
#include "reportfixture.h"
#include "reportpdf.h"
#include "rlimits.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Holds markup characters and a %2, so escaping as HTML or a second arg() pass over the title
// would change the text that the tests look for.
const QString kTitle = QStringLiteral("Garage <sub> & %2");
const QString kOddName = QStringLiteral("Box <b>&Co %1");

QList<BoxModel> threeModels() {
    return {reportfixture::sealed(kOddName), reportfixture::vented(), reportfixture::bandpass4()};
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty expected
// bytes still fails.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The flush hands buffered bytes to the system before success is reported; without it a late write
// error would go unseen. An existing file is truncated.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

// Qt Test runs initTestCase before the other slots, and a failure there keeps them from running. A
// slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestReportWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void writesA4PagesWithFooter();
    void documentTitleAndCreator_data();
    void documentTitleAndCreator();
    void documentReadsInOrder();
    void paintReportCallsNewPageBetweenPages();
    void noPageHoldsOnlyItsFooter();
    void emptyModelListWritesNothing();
    void failedWriteKeepsOlderFile_data();
    void failedWriteKeepsOlderFile();

private:
    QTemporaryDir m_dir;
    QString m_pdf;
    PdfReportOptions m_options;
};

void TestReportWriter::initTestCase() {
    // Keeps standard locations such as settings and app data apart from the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "pdfinfo (poppler-utils) is needed");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    m_options.title = kTitle;
    m_pdf = m_dir.filePath(QStringLiteral("three.pdf"));
    QVERIFY(PdfReport::writeReport(m_pdf, threeModels(), m_options));
}

void TestReportWriter::writesA4PagesWithFooter() {
    const reportpdf::Info info = reportpdf::info(m_pdf);
    // A4 is 210 × 297 mm = 595.28 × 841.89 pt.
    QVERIFY2(std::abs(info.widthPt - 595.28) < 0.5, qPrintable(QString::number(info.widthPt)));
    QVERIFY2(std::abs(info.heightPt - 841.89) < 0.5, qPrintable(QString::number(info.heightPt)));
    QVERIFY(info.pages >= 3); // the opening page, the plots and the model data

    const QStringList pages = reportpdf::pages(m_pdf);
    QCOMPARE(pages.size(), info.pages);
    // Both values go into one arg() call, which substitutes in a single pass. Chained calls would
    // put the date into the %2 that the title itself contains.
    const QString footer = QStringLiteral("%1 · Kalvex enclosure report · %2")
                               .arg(kTitle, QDate::currentDate().toString(Qt::ISODate));
    for (int j = 1; j <= pages.size(); ++j) {
        const QString& page = pages[j - 1];
        QVERIFY2(page.contains(footer), qPrintable(QStringLiteral("page %1").arg(j)));
        QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(j).arg(info.pages)),
                 qPrintable(page.right(200)));
    }
}

void TestReportWriter::documentTitleAndCreator_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("titled") << kTitle << kTitle;
    QTest::newRow("untitled") << QString() << QStringLiteral("Kalvex Report");
}

void TestReportWriter::documentTitleAndCreator() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QString path = m_pdf;
    QTemporaryDir dir;
    // The titled row matches the shared options and so reads the shared file; only the untitled
    // row writes a report, to see what stands in for an empty title.
    if (title != m_options.title) {
        PdfReportOptions options = m_options;
        options.title = title;
        path = dir.filePath(QStringLiteral("untitled.pdf"));
        QVERIFY(PdfReport::writeReport(path, {reportfixture::sealed()}, options));
    }
    const reportpdf::Info info = reportpdf::info(path);
    QCOMPARE(info.title, shown);
    QCOMPARE(info.creator, QStringLiteral("Kalvex"));
}

void TestReportWriter::documentReadsInOrder() {
    const QString text = reportpdf::text(m_pdf);
    // Title block, conditions, the opening sections, the plots and the model data, in order.
    const QStringList inOrder = {
        kTitle,
        QStringLiteral("Loudspeaker enclosure comparison · 3 models · exported %1 by Kalvex")
            .arg(QDate::currentDate().toString(Qt::ISODate)),
        QStringLiteral("Applied power"),
        QStringLiteral("Listening space"),
        QStringLiteral("At a glance"),
        QStringLiteral("Each model keeps its colour and number (M1, M2, …)"),
        QStringLiteral("Things to check"),
        QStringLiteral("All figures are simulations"),
        QStringLiteral("SPL response"),
        QStringLiteral("Group delay"),
        QStringLiteral("Model data"),
        QStringLiteral("Enclosures, to scale"),
        QStringLiteral("The boxes share one scale, so their sizes compare."),
        QStringLiteral("Terms used"),
        QStringLiteral("−3 dB point"),
        QStringLiteral("Tuning (fb)"),
        QStringLiteral("Port air speed Fast air in a port turns turbulent"),
        QStringLiteral("Sensitivity Sound level at 1 m for 1 W of input"),
        QStringLiteral("Group delay The time a frequency spends in the system."),
    };
    // Each search starts where the last match ended, so a phrase that occurs only earlier counts
    // as missing. If "Group delay" is found at 500, the search for "Model data" starts at 511, and
    // the glossary's own "Group delay" entry must come later still.
    qsizetype at = 0;
    for (const QString& phrase : inOrder) {
        const qsizetype found = text.indexOf(phrase, at);
        QVERIFY2(
            found >= 0,
            qPrintable(QStringLiteral("missing after %1: %2").arg(QString::number(at), phrase)));
        at = found + phrase.size();
    }
    // User texts stay as typed: no markup, no second substitution.
    // Every model under its tag, in the legends and the drawing captions alike.
    const QList<BoxModel> models = threeModels();
    for (qsizetype i = 0; i < models.size(); ++i) {
        // The name is appended after arg() has run, so its own %1 stays literal: the first model
        // gives "M1 Box <b>&Co %1".
        const QString named = QStringLiteral("M%1 ").arg(i + 1) + models[i].name;
        QVERIFY2(text.count(named) >= 2, qPrintable(named));
    }
}

void TestReportWriter::paintReportCallsNewPageBetweenPages() {
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 16, 18, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    int newPages = 0;
    const int pages = PdfReport::paintReport(
        &writer,
        [&] {
            ++newPages;
            writer.newPage();
        },
        threeModels(), m_options);
    // The page count must match the file written from the same models and options. Page size,
    // margins and resolution set above all bear on where pages break, so changing them can upset
    // this comparison.
    QCOMPARE(pages, reportpdf::info(m_pdf).pages);
    // The writer already has its first page when painting starts, so a four-page report asks for
    // three new ones.
    QCOMPARE(newPages, pages - 1);

    QCOMPARE(PdfReport::paintReport(&writer, {}, {}, m_options), 0);
    QCOMPARE(PdfReport::paintReport(nullptr, {}, threeModels(), m_options), 0);
}

void TestReportWriter::noPageHoldsOnlyItsFooter() {
    // Four models at 50 W: the results table ends a few pixels above the foot of its page, where
    // a page break before the glossary used to leave a page with nothing but its footer.
    BoxModel vented = reportfixture::vented();
    vented.numDrivers = 2;
    vented.wiringMode = 1;
    vented.hpfOrder = 2;
    vented.hpfFreq = 25;
    vented.addedMass_g = 20;
    // Run after the fields are edited, so that the derived results belong to the changed model.
    pp::computeDerivedResults(vented);
    BoxModel line = reportfixture::line();
    line.lineLength_cm = 120;
    line.lineDiameter_mm = 100;
    line.lineStuffing_kgm3 = 8;
    pp::computeDerivedResults(line);
    PdfReportOptions options;
    options.power = 50;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("four.pdf"));
    QVERIFY(PdfReport::writeReport(
        path, {reportfixture::sealed(), vented, reportfixture::bandpass4(), line}, options));
    const QStringList pages = reportpdf::pages(path);
    QVERIFY(pages.size() >= 3);
    const QRegularExpression footer(QStringLiteral("Kalvex Report · Kalvex enclosure report · "
                                                   "\\d{4}-\\d\\d-\\d\\d Page \\d+ of \\d+"));
    for (qsizetype j = 0; j < pages.size(); ++j) {
        QString rest = pages[j];
        // Whatever is left once the footer is cut out is the page's real content; whitespace alone
        // counts as blank.
        rest.remove(footer);
        QVERIFY2(!rest.trimmed().isEmpty(),
                 qPrintable(QStringLiteral("page %1 is blank").arg(j + 1)));
    }
    QVERIFY(pages.last().contains(QStringLiteral("Terms used")));
}

void TestReportWriter::emptyModelListWritesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(!PdfReport::writeReport(path, {}, m_options));
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestReportWriter::failedWriteKeepsOlderFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason"); // the system's, as the export shows it
    QTest::newRow("read-only folder")
        << QStringLiteral("readonly") << QStringLiteral("Permission denied");
    // The full disk is imitated with a file size limit, so the system reports an oversized file
    // rather than a lack of space.
    QTest::newRow("disk full early") << QStringLiteral("short") << QStringLiteral("File too large");
    QTest::newRow("disk full in the last bytes")
        << QStringLiteral("tail") << QStringLiteral("File too large");
    QTest::newRow("folder is a file")
        << QStringLiteral("notadir") << QStringLiteral("Not a directory");
}

void TestReportWriter::failedWriteKeepsOlderFile() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QString given;
    QTemporaryDir dir;
    const QByteArray older = "%PDF-1.4 an older report\n";
    QString folder = dir.path();
    // Here the report's parent folder is itself a regular file, so no path below it can be opened.
    // The older bytes go into that file, to show that it is left alone.
    if (how == QLatin1String("notadir")) {
        folder = dir.filePath(QStringLiteral("plain"));
        QVERIFY(writeFile(folder, older));
    }
    const QString path = folder + QStringLiteral("/report.pdf");
    if (how != QLatin1String("notadir")) QVERIFY(writeFile(path, older));

    // Starts as true so that the check below passes only if writeReport itself returned false.
    bool written = true;
    if (how == QLatin1String("readonly")) {
        // A folder without write permission refuses new entries but not writes to a file already
        // in it. The execute bit stays, since reaching files inside needs it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Some users, such as root, bypass permission bits. If the probe can be created, the case
        // proves nothing and is skipped, after the folder is made writable again.
        if (writeFile(folder + QStringLiteral("/probe"), "x")) {
            QFile::remove(folder + QStringLiteral("/probe"));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("permissions are not enforced for this user");
        }
        written = PdfReport::writeReport(path, threeModels(), m_options, &given);
        // Restored before any check can return early, because the temporary folder cannot be
        // emptied while it is read-only.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else if (how == QLatin1String("short") || how == QLatin1String("tail")) {
        // The same report as the one written in full, cut short early or within its last bytes.
        const qint64 full = QFileInfo(m_pdf).size();
        // The early case stops at 65536 bytes; the late one at 200 bytes short of the full size,
        // so 300000 would give 299800. Both rely on this report being about as long as the shared
        // one, and longer than 64 KiB. The limit ends with this block, before the results are
        // checked.
        const FileSizeLimit limit(how == QLatin1String("short") ? 64 * 1024 : full - 200);
        QVERIFY(limit.ok());
        written = PdfReport::writeReport(path, threeModels(), m_options, &given);
    } else {
        written = PdfReport::writeReport(path, threeModels(), m_options, &given);
    }

    QVERIFY(!written);
    QCOMPARE(given, reason);
    if (how == QLatin1String("notadir")) {
        QCOMPARE(readAll(folder), older);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("plain")});
    } else {
        // The old content must survive, and the listing must show no partial file beside it.
        QCOMPARE(readAll(path), older);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("report.pdf")});
    }
}

// The moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(TestReportWriter)
#include "tst_reportwriter.moc"
