// The shared file choosers: the filter's extension on saved names, one remembered folder per
// kind of file in the real settings store, and the question before a completed name replaces
// a file the chooser never showed.
#include "filechooser.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Each chooser runs against a RecordingPrompt, which hands out scripted file names and records the
// calls, so a test can read the start path a chooser was given.
class TestFileChooser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Both names select the store that a plain QSettings() opens, so they must be set before
        // the first test touches it.
        QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_filechooser"));
    }
    // Runs before each data row too. A folder left by one test would otherwise make a later
    // chooser start somewhere other than home.
    void init() { QSettings().clear(); }

    void filterExtension_data();
    void filterExtension();
    void eachKindRemembersItsFolder();
    void goneFolderFallsBackToHome();
    void completedNameThatExistsAsksFirst_data();
    void completedNameThatExistsAsksFirst();
};

void TestFileChooser::filterExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    const QString box = QStringLiteral("Kalvex Model (*.kvbox)");
    QTest::newRow("no extension") << "/d/mybox" << box << "/d/mybox.kvbox";
    QTest::newRow("has it") << "/d/mybox.kvbox" << box << "/d/mybox.kvbox";
    QTest::newRow("has it in capitals") << "/d/MYBOX.KVBOX" << box << "/d/MYBOX.KVBOX";
    // Only the filter's own extension counts: the .5 belongs to the name, so .kvbox goes after it
    // and not in its place.
    QTest::newRow("dot in the name") << "/d/SB 6.5" << box << "/d/SB 6.5.kvbox";
    QTest::newRow("another extension") << "/d/box.json" << box << "/d/box.json.kvbox";
    // The dot already typed is reused, so the result has one dot before kvbox, not two.
    QTest::newRow("trailing dot") << "/d/mybox." << box << "/d/mybox.kvbox";
    // A folder's dots say nothing about the file: in the next row, /d/x.kvbox/mybox still lacks
    // its extension.
    QTest::newRow("dotted folder") << "/d/v1.2/mybox" << box << "/d/v1.2/mybox.kvbox";
    QTest::newRow("extension as folder") << "/d/x.kvbox/mybox" << box << "/d/x.kvbox/mybox.kvbox";
    QTest::newRow("pdf") << "/d/report"
                         << "PDF Document (*.pdf)"
                         << "/d/report.pdf";
    QTest::newRow("csv") << "/d/drivers"
                         << "CSV files (*.csv)"
                         << "/d/drivers.csv";
    QTest::newRow("project") << "/d/p"
                             << "Kalvex Project (*.kvproj)"
                             << "/d/p.kvproj";
    QTest::newRow("filter without extension") << "/d/any"
                                              << "All files (*)"
                                              << "/d/any";
    // An empty path means cancelled and must stay empty; a bare .kvbox would look like a chosen
    // file to the caller.
    QTest::newRow("cancelled") << "" << box << "";
}

void TestFileChooser::filterExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QCOMPARE(filechooser::withFilterExtension(typed, filter), written);
}

// Each step builds on the folders stored by the steps before it. Both temporary folders must live
// to the end, since a folder that is gone falls back to home.
void TestFileChooser::eachKindRemembersItsFolder() {
    QTemporaryDir models;
    QTemporaryDir reports;
    RecordingPrompt prompt;
    QWidget parent;
    const QString home = QDir::homePath();

    // Nothing used yet: everything starts at home.
    prompt.fileAnswers = {models.filePath(QStringLiteral("a"))};
    // The scripted answer ends in "a" and the returned path in "a.kvbox": the extension is added
    // after the chooser has answered.
    QCOMPARE(filechooser::saveFile(prompt, &parent, QStringLiteral("Save Model"),
                                   filechooser::kModel, QStringLiteral("a.kvbox"),
                                   QStringLiteral("Kalvex Model (*.kvbox)")),
             models.filePath(QStringLiteral("a.kvbox")));
    // For a save, the start path is the kind's folder plus the suggested name.
    QCOMPARE(prompt.calls.last().text, home + QStringLiteral("/a.kvbox"));
    QCOMPARE(prompt.calls.last().parent, &parent);

    prompt.fileAnswers = {reports.filePath(QStringLiteral("r.pdf"))};
    filechooser::saveFile(prompt, &parent, QStringLiteral("Export PDF"), filechooser::kReport,
                          QStringLiteral("r.pdf"), QStringLiteral("PDF Document (*.pdf)"));
    QCOMPARE(prompt.calls.last().text, home + QStringLiteral("/r.pdf"));

    // Each kind now starts where its last file went; the others still at home.
    filechooser::openFile(prompt, &parent, QStringLiteral("Load Model"), filechooser::kModel,
                          QStringLiteral("Kalvex Model (*.kvbox)"));
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("open"));
    // An open suggests no name, so the start path is the folder alone. No answer was left for this
    // call, so it counts as cancelled and the model folder stays.
    QCOMPARE(prompt.calls.last().text, models.path());
    filechooser::saveFile(prompt, &parent, QStringLiteral("Export PDF"), filechooser::kReport,
                          QStringLiteral("r.pdf"), QStringLiteral("PDF Document (*.pdf)"));
    QCOMPARE(prompt.calls.last().text, reports.filePath(QStringLiteral("r.pdf")));
    for (const char* kind : {filechooser::kProject, filechooser::kCsv, filechooser::kSweep})
        QCOMPARE(filechooser::folderFor(kind), home);

    // An open remembers too, and a cancelled chooser leaves the folder as it was.
    prompt.fileAnswers = {reports.filePath(QStringLiteral("p.kvproj"))};
    filechooser::openFile(prompt, &parent, QStringLiteral("Load Project"), filechooser::kProject,
                          QStringLiteral("Kalvex Project (*.kvproj)"));
    QCOMPARE(filechooser::folderFor(filechooser::kProject), reports.path());
    QVERIFY(filechooser::openFile(prompt, &parent, QStringLiteral("Load Project"),
                                  filechooser::kProject,
                                  QStringLiteral("Kalvex Project (*.kvproj)"))
                .isEmpty());
    QCOMPARE(filechooser::folderFor(filechooser::kProject), reports.path());

    // The folders live in the settings store, where a new start finds them.
    QCOMPARE(QSettings().value(QStringLiteral("ui/lastFolder/model")).toString(), models.path());
}

void TestFileChooser::goneFolderFallsBackToHome() {
    QString gone;
    {
        // This folder is deleted at the end of the block, while the setting still names it.
        QTemporaryDir dir;
        gone = dir.path();
        filechooser::rememberFolder(filechooser::kCsv, dir.filePath(QStringLiteral("x.csv")));
        // Shows that the folder was stored; without this check, the home result below would also
        // pass with nothing remembered.
        QCOMPARE(filechooser::folderFor(filechooser::kCsv), gone);
    }
    QCOMPARE(filechooser::folderFor(filechooser::kCsv), QDir::homePath());
    // A stored path that names a file, not a folder, counts as gone as well.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Written straight to the key: rememberFolder would store the folder that holds "f", which
    // exists, and this case would not be reached.
    QSettings().setValue(QStringLiteral("ui/lastFolder/csv"), file.fileName());
    QCOMPARE(filechooser::folderFor(filechooser::kCsv), QDir::homePath());
}

void TestFileChooser::completedNameThatExistsAsksFirst_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("result"); // file name in the folder; empty: cancelled
    // The chooser asked about "old" itself, not about "old.kvbox", which would be replaced.
    QTest::newRow("completed, replace") << "old" << true << true << "old.kvbox";
    QTest::newRow("completed, keep") << "old" << false << true << "";
    // Typed in full, the chooser's own overwrite question covered it.
    QTest::newRow("typed in full") << "old.kvbox" << false << false << "old.kvbox";
    // "yes" is false where no question is expected, so a stray question would be answered with no
    // and empty the result.
    QTest::newRow("completed, new file") << "new" << false << false << "new.kvbox";
}

void TestFileChooser::completedNameThatExistsAsksFirst() {
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(QString, result);
    QTemporaryDir dir;
    // The only file in the folder: "old" completes to a name that is taken, "new" to one that is
    // free.
    QFile old(dir.filePath(QStringLiteral("old.kvbox")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();

    RecordingPrompt prompt;
    prompt.answer = yes;
    prompt.fileAnswers = {dir.filePath(typed)};
    const QString path =
        filechooser::saveFile(prompt, nullptr, QStringLiteral("Save Model"), filechooser::kModel,
                              QStringLiteral("m.kvbox"), QStringLiteral("Kalvex Model (*.kvbox)"));
    // The empty result needs its own branch, as filePath() of an empty name gives the folder's
    // path and not an empty string.
    QCOMPARE(path, result.isEmpty() ? QString() : dir.filePath(result));
    const QList<RecordingPrompt::Call> questions = prompt.callsOf(QStringLiteral("question"));
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked) {
        // The count check returns on failure, so entry 0 exists here. The question carries the
        // chooser's title and names the file without its folder.
        QCOMPARE(questions[0].title, QStringLiteral("Save Model"));
        QCOMPARE(questions[0].text,
                 QStringLiteral("old.kvbox already exists.\nDo you want to replace it?"));
    }
}

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
