// Model and project files through the page's Files buttons: proposed names, round trips of
// every stored field, the load errors, the newer-format warning, and saves that fail.
#include "boxmodelio.h"
#include "pagefixture.h"
#include "rlimits.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>

#include <optional>
#include <unistd.h>

namespace {

// Saves and opens model and project files through the page's buttons and checks the models, the
// status line, the questions and the bytes on disk. A test puts the chooser's answers into
// prompt.fileAnswers before the click, one path per chooser; with none left the chooser counts as
// cancelled. Recorded calls add up until prompt.calls is cleared or the prompt is replaced, so
// value(1) and the like count from there. Hand-written JSON supplies input such as broken, newer
// and altered files.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. The QFile closes on return, which flushes it, so the page opens the
// complete bytes right after. A failed check leaves only this helper: the test is marked failed
// but its caller goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every stored field of a model but its colour, which a loaded model gets anew.
QJsonObject storedFields(const BoxModel& m) {
    // Compared as JSON and not field by field, so a field added to modelToJson() is covered by the
    // round-trip tests without a change here.
    QJsonObject o = boxmodelio::modelToJson(m);
    o.remove(QStringLiteral("color"));
    return o;
}

} // namespace

class TestEnclosureFiles : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurefiles"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void nothingToSave();
    void proposedModelFileName_data();
    void proposedModelFileName();
    void projectBaseNameFromTheDriversMakes();
    void modelRoundTripKeepsEveryField();
    void loadingOneModelTwiceGivesTwoColours();
    void projectRoundTripOfTenModels();
    void emptyProjectLoadsAsAnEmptyPage();
    void projectWithoutColoursTakesThePalette();
    void loadErrorsChangeNothing_data();
    void loadErrorsChangeNothing();
    void newerFormatLoadsWithAWarning_data();
    void newerFormatLoadsWithAWarning();
    void failedSaveKeepsTheOldFile();
    void unwritableFolderIsReported();
    void choosersCompleteTheNameAndRememberTheFolder_data();
    void choosersCompleteTheNameAndRememberTheFolder();
    void openFailuresNameTheCause_data();
    void openFailuresNameTheCause();
    void changedFileOpensWithANote_data();
    void changedFileOpensWithANote();
    void changedValuesRebuildAnAutomaticName_data();
    void changedValuesRebuildAnAutomaticName();
    void openNoteGoesWhenItsModelsMove_data();
    void openNoteGoesWhenItsModelsMove();
    void saveAfterOpenProposesTheOpenedProject();
    void saveModelProposesItsOwnFile();
    void reportTitleFollowsTheChosenModels();

private:
    // Looks the label up anew at each call, which matters where a test resets the page and builds
    // another: a kept pointer would be left dangling. The text counts even while the label is
    // hidden.
    QString status() const { return find<QLabel>(QStringLiteral("encStatus"))->text(); }
    // The answer has to be in place before the click, which runs the name question to its end.
    void rename(const QString& name) {
        prompt.textAnswer = name;
        click(QStringLiteral("Rename…"));
    }
    QString home() const { return QDir::homePath() + QLatin1Char('/'); }
    QString statusRole() const {
        return find<QLabel>(QStringLiteral("encStatus"))->property("role").toString();
    }
};

void TestEnclosureFiles::nothingToSave() {
    makePage();
    click(QStringLiteral("Save model…"));
    click(QStringLiteral("Save project…"));
    click(QStringLiteral("Export PDF report…"));
    const QList<RecordingPrompt::Call> infos = prompt.callsOf(QStringLiteral("information"));
    // Three clicks give three messages, in the order of the clicks; the last check adds that the
    // page stops before it opens a chooser.
    QCOMPARE(infos.size(), 3);
    QCOMPARE(infos[0].title, QStringLiteral("No model selected"));
    QCOMPARE(infos[0].text, QStringLiteral("Select a model from the list first."));
    QCOMPARE(infos[1].title, QStringLiteral("No models"));
    QCOMPARE(infos[1].text, QStringLiteral("Add at least one model before saving a project."));
    QCOMPARE(infos[2].text,
             QStringLiteral("Add at least one model before exporting a PDF report."));
    QVERIFY(prompt.callsOf(QStringLiteral("save")).isEmpty());
}

// The rules behind the rows: a run of blanks and slashes becomes one underscore, characters
// outside ASCII and punctuation such as the quote vanish, underscores at the ends go, and an empty
// rest becomes "enclosure". "+" is kept. In the third row the ä, the quote and the Ø drop out,
// which gives Bsse_12_+_80_port.
void TestEnclosureFiles::proposedModelFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("automatic name") << "Driver / 40 L / sealed"
                                    << "Driver_40_L_sealed.kvbox";
    QTest::newRow("punctuation only") << "!!! ??? ***"
                                      << "enclosure.kvbox";
    QTest::newRow("outside ASCII dropped") << "Bässe 12\" + Ø80 port"
                                           << "Bsse_12_+_80_port.kvbox";
    QTest::newRow("runs and ends of _") << "__a  __ b__"
                                        << "a_b.kvbox";
}

void TestEnclosureFiles::proposedModelFileName() {
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    makePage();
    click(QStringLiteral("Add"));
    rename(name);
    click(QStringLiteral("Save model…")); // no answer: cancelled
    const QList<RecordingPrompt::Call> saves = prompt.callsOf(QStringLiteral("save"));
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].title, QStringLiteral("Save Model"));
    // Nothing was saved or opened yet, so the chooser starts in the home folder; the suffix is
    // part of the proposal.
    QCOMPARE(saves[0].text, home() + proposed);
    // The recording prompt keeps the chooser's start path in text and its filter in
    // informativeText.
    QCOMPARE(saves[0].informativeText, QStringLiteral("Kalvex Model (*.kvbox)"));
    QVERIFY(status().isEmpty()); // a cancel says nothing
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

void TestEnclosureFiles::projectBaseNameFromTheDriversMakes() {
    const int one = store(storedWoofer(QStringLiteral("Brand-One"), QStringLiteral("A")));
    const int two = store(storedWoofer(QStringLiteral("brand-one"), QStringLiteral("B")));
    const int zeta = store(storedWoofer(QStringLiteral("Zeta"), QStringLiteral("C")));
    makePage();
    // Zeta is added first but comes second in the name, so the makes are not listed in the order
    // of adding. Brand-One and brand-one count as one make despite the case, spelt as in the first
    // of them, and its hyphen turns into an underscore, which leaves the hyphen free to separate
    // makes.
    page->addDriverModel(zeta);
    page->addDriverModel(one);
    click(QStringLiteral("Add")); // a model without a driver still counts
    page->addDriverModel(two);
    QCOMPARE(EnclosureWidget::deriveProjectFileBaseName(models(), db.get()),
             QStringLiteral("4x_Brand_One-Zeta"));
    click(QStringLiteral("Save project…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text,
             home() + QStringLiteral("4x_Brand_One-Zeta.kvproj"));

    // Without database drivers, or without an open database, the name is "enclosure".
    QList<BoxModel> manual(3);
    QCOMPARE(EnclosureWidget::deriveProjectFileBaseName(manual, db.get()),
             QStringLiteral("enclosure"));
    QCOMPARE(EnclosureWidget::deriveProjectFileBaseName(models(), nullptr),
             QStringLiteral("enclosure"));
}

void TestEnclosureFiles::modelRoundTripKeepsEveryField() {
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    // The markup in the name has to come through as typed: stored in the file unchanged and shown
    // in the status line as plain text, not as a bold 1.
    rename(QStringLiteral("Test box <b>1</b>"));
    const QString path = dir->filePath(QStringLiteral("box.kvbox"));
    prompt.fileAnswers = {path};
    click(QStringLiteral("Save model…"));
    QCOMPARE(status(), QStringLiteral("Saved: box.kvbox"));
    // A copy, because opening the file adds to the list that this element comes from.
    const BoxModel saved = models().first();

    prompt.fileAnswers = {path};
    click(QStringLiteral("Open model…"));
    // value(0) gives an empty call when nothing was recorded, so a missing chooser fails the
    // comparison instead of running past the list.
    QCOMPARE(prompt.callsOf(QStringLiteral("open")).value(0).title, QStringLiteral("Load Model"));
    // Open model adds to the page and makes the new model active, where Open project replaces what
    // is there.
    QCOMPARE(models().size(), 2);
    QCOMPARE(page->activeModelIndex(), 1);
    QCOMPARE(storedFields(models()[1]), storedFields(saved));
    QCOMPARE(status(), QStringLiteral("Loaded: Test box <b>1</b>"));
    QCOMPARE(find<QLabel>(QStringLiteral("encStatus"))->textFormat(), Qt::PlainText);
}

void TestEnclosureFiles::loadingOneModelTwiceGivesTwoColours() {
    makePage();
    click(QStringLiteral("Add"));
    const QString path = dir->filePath(QStringLiteral("a.kvbox"));
    // Used up in order: one save, then two opens of the same file.
    prompt.fileAnswers = {path, path, path};
    click(QStringLiteral("Save model…"));
    click(QStringLiteral("Open model…"));
    click(QStringLiteral("Open model…"));
    QCOMPARE(models().size(), 3);
    // A colour taken from the file would make the models look alike; an opened model gets one of
    // its own instead.
    QVERIFY(models()[1].color != models()[2].color);
    QVERIFY(models()[0].color != models()[1].color);
}

void TestEnclosureFiles::projectRoundTripOfTenModels() {
    const int id = store(storedWoofer());
    makePage();
    for (int i = 0; i < 10; ++i) {
        // Alternates driver-bound and manual models, so both kinds go through one file.
        if (i % 2)
            page->addDriverModel(id);
        else
            click(QStringLiteral("Add"));
        rename(QStringLiteral("Model %1").arg(i));
    }
    QList<BoxModel> before = models();
    const QString path = dir->filePath(QStringLiteral("ten.kvproj"));
    prompt.fileAnswers = {path};
    click(QStringLiteral("Save project…"));
    QCOMPARE(status(), QStringLiteral("Project saved: ten.kvproj"));

    // Removing two makes the page differ from the file: opening has to bring back all ten, and
    // there are unsaved changes to ask about.
    click(QStringLiteral("Remove"));
    click(QStringLiteral("Remove"));
    prompt.askAnswer = QMessageBox::Discard; // the eight left are not to be saved
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    // Asked once, before the models are replaced; Discard lets the opening go on.
    QCOMPARE(prompt.callsOf(QStringLiteral("ask")).size(), 1);
    QCOMPARE(status(), QStringLiteral("Project loaded: ten.kvproj"));
    QCOMPARE(models().size(), 10);
    QCOMPARE(page->activeModelIndex(), 0);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(storedFields(models()[i]), storedFields(before[i]));
        // Unlike a single opened model, a project keeps its saved colours.
        QCOMPARE(models()[i].color, before[i].color);
    }
}

void TestEnclosureFiles::emptyProjectLoadsAsAnEmptyPage() {
    makePage();
    click(QStringLiteral("Add"));
    const QString path = dir->filePath(QStringLiteral("empty.kvproj"));
    // An empty list is valid, unlike a missing one, which loadErrorsChangeNothing() sees refused.
    writeAll(path, R"({"type":"kvproj","version":2,"models":[]})");
    prompt.askAnswer = QMessageBox::Discard;
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    QCOMPARE(models().size(), 0);
    // -1 is the index for no active model; left at 0 it would point past the empty list.
    QCOMPARE(page->activeModelIndex(), -1);
    QCOMPARE(list()->count(), 0);
}

void TestEnclosureFiles::projectWithoutColoursTakesThePalette() {
    makePage();
    const QString path = dir->filePath(QStringLiteral("plain.kvproj"));
    // Three cases in one file: no colour, a usable one, and an empty string, which counts as none.
    writeAll(
        path,
        R"({"type":"kvproj","version":2,"models":[{"name":"A"},{"name":"B","color":"#123456"},{"name":"C","color":""}]})");
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    const QList<QColor> palette = Theme::instance().curvePalette();
    QCOMPARE(models().size(), 3);
    QCOMPARE(models()[0].color, palette[0]);
    QCOMPARE(models()[1].color, QColor(QStringLiteral("#123456")));
    // The colour goes by the model's place, so C takes entry 2 although entry 1 was not used for
    // B. The remainder keeps the index inside a shorter palette.
    QCOMPARE(models()[2].color, palette[2 % palette.size()]);
}

void TestEnclosureFiles::loadErrorsChangeNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Only the start of the message is given, since the JSON parser's own explanation follows it.
    QTest::newRow("model: invalid JSON")
        << "Open model…" << QByteArray("{\"type\":") << "Not valid JSON: ";
    QTest::newRow("model: a project file")
        << "Open model…" << QByteArray(R"({"type":"kvproj","models":[]})")
        << "Not a valid .kvbox file.";
    QTest::newRow("project: wrong type")
        << "Open project…" << QByteArray(R"({"type":"kvbox","models":[]})")
        << "Not a valid .kvproj file.";
    QTest::newRow("project: no models")
        << "Open project…" << QByteArray(R"({"type":"kvproj","version":2})")
        << "Not a valid .kvproj file.";
    // Having the key is not enough: an object in place of the list is refused as a whole.
    QTest::newRow("project: models not a list")
        << "Open project…" << QByteArray(R"({"type":"kvproj","version":2,"models":{"fs":30}})")
        << "Not a valid .kvproj file.";
}

void TestEnclosureFiles::loadErrorsChangeNothing() {
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    makePage();
    click(QStringLiteral("Add"));
    rename(QStringLiteral("Kept"));
    const QString path = dir->filePath(QStringLiteral("bad.json"));
    writeAll(path, bytes);
    prompt.askAnswer = QMessageBox::Discard; // "Kept" was never saved
    // Two answers for two clicks: the first opens the bad file, the second a file that does not
    // exist.
    prompt.fileAnswers = {path, dir->filePath(QStringLiteral("missing.kvbox"))};
    click(button);
    click(button);
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0].title, QStringLiteral("Load error"));
    QVERIFY2(errors[0].text.startsWith(message), qPrintable(errors[0].text));
    QCOMPARE(errors[1].text, QStringLiteral("Cannot open file.\nNo such file or directory"));
    // The one model is still there under its name after both failures, so a file has to be read
    // and checked before the page's models are given up.
    QCOMPARE(models().size(), 1);
    QCOMPARE(models()[0].name, QStringLiteral("Kept"));
    QVERIFY(!status().startsWith(QStringLiteral("Project loaded")));
}

void TestEnclosureFiles::newerFormatLoadsWithAWarning_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("warned");
    QTest::newRow("v1") << 1 << false;
    QTest::newRow("v2") << 2 << false;
    // Version 3 is one past the format this build reads. It brings a warning, but the model still
    // loads, as in the other two rows.
    QTest::newRow("v3") << 3 << true;
}

void TestEnclosureFiles::newerFormatLoadsWithAWarning() {
    QFETCH(int, version);
    QFETCH(bool, warned);
    makePage();
    const QString path = dir->filePath(QStringLiteral("v.kvbox"));
    writeAll(path, QStringLiteral(R"({"type":"kvbox","version":%1,"model":{"name":"Future"}})")
                       .arg(version)
                       .toUtf8());
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open model…"));
    QCOMPARE(models().size(), 1);
    const QList<RecordingPrompt::Call> warnings = prompt.callsOf(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(warnings[0].title, QStringLiteral("Newer file format"));
        QCOMPARE(warnings[0].text,
                 QStringLiteral("This file was saved by a newer Kalvex (format v3; this build "
                                "reads v2). Unknown settings were ignored."));
    }
}

void TestEnclosureFiles::failedSaveKeepsTheOldFile() {
    makePage();
    for (int i = 0; i < 10; ++i)
        click(QStringLiteral("Add"));
    const QString path = dir->filePath(QStringLiteral("old.kvproj"));
    const QByteArray old = "an older project";
    writeAll(path, old);
    prompt.fileAnswers = {path};
    {
        // The braces lift the limit as soon as the click is done; left on, it would also hold for
        // what the test program writes afterwards.
        FileSizeLimit limit(1024); // the ten-model document is far larger
        click(QStringLiteral("Save project…"));
    }
    // The old bytes survive only if the new document is not written over them in place.
    QCOMPARE(readAll(path), old);
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Save error"));
    QCOMPARE(errors[0].text, QStringLiteral("The file could not be written completely. An "
                                            "existing file was left unchanged.\nFile too large"));
    QVERIFY(status().isEmpty());
    // The pattern also matches longer names that start with old.kvproj, so a partly written file
    // left beside it under such a name would make the count 2.
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("old.kvproj*")}, QDir::Files).size(), 1);
}

void TestEnclosureFiles::unwritableFolderIsReported() {
    makePage();
    click(QStringLiteral("Add"));
    // A "folder" that is a file cannot take a new file, whoever runs the test.
    const QString notAFolder = dir->filePath(QStringLiteral("plain-file"));
    writeAll(notAFolder, "x");
    prompt.fileAnswers = {notAFolder + QStringLiteral("/a.kvbox")};
    click(QStringLiteral("Save model…"));
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Save error"));
    QCOMPARE(errors[0].text, QStringLiteral("Cannot open file for writing.\nNot a directory"));
    QVERIFY(status().isEmpty());
    QCOMPARE(readAll(notAFolder), QByteArray("x"));
}

void TestEnclosureFiles::choosersCompleteTheNameAndRememberTheFolder_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("otherOpen"); // the other kind's chooser, still at home
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("status");
    QTest::newRow("model") << "Save model…"
                           << "Open model…"
                           << "Open project…"
                           << "mybox.kvbox"
                           << "Saved: mybox.kvbox";
    QTest::newRow("project") << "Save project…"
                             << "Open project…"
                             << "Open model…"
                             << "mybox.kvproj"
                             << "Project saved: mybox.kvproj";
}

void TestEnclosureFiles::choosersCompleteTheNameAndRememberTheFolder() {
    QFETCH(QString, save);
    QFETCH(QString, open);
    QFETCH(QString, otherOpen);
    QFETCH(QString, written);
    QFETCH(QString, status);
    makePage();
    click(QStringLiteral("Add"));
    rename(QStringLiteral("Typed"));
    // No suffix in the answer: the page has to add the one of the kind being saved.
    prompt.fileAnswers = {dir->filePath(QStringLiteral("mybox"))};
    click(save);
    // The fetched variable hides the method of the same name, hence this->.
    QCOMPARE(this->status(), status);
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("mybox*")}, QDir::Files),
             QStringList{written});

    // Both open choosers asked nothing yet; the saved kind now starts in that folder.
    prompt.calls.clear();
    // The other kind comes first, and nothing answers either chooser. Its start at home and the
    // saved kind's start in dir show that each kind remembers its own folder.
    click(otherOpen);
    click(open);
    const QList<RecordingPrompt::Call> opens = prompt.callsOf(QStringLiteral("open"));
    QCOMPARE(opens.size(), 2);
    QCOMPARE(opens[0].text, QDir::homePath());
    QCOMPARE(opens[1].text, dir->path());
    // And the name it wrote is one its filter lists.
    QVERIFY(QDir::match(opens[1].informativeText.section(QLatin1Char('('), 1).chopped(1), written));
    prompt.calls.clear();
    click(save);
    // Cuts the file name off at the last slash, so only the folder is compared.
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text.section(QLatin1Char('/'), 0, -2),
             dir->path());
}

void TestEnclosureFiles::openFailuresNameTheCause_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("how");
    // Two buttons by four causes make eight rows. The captions hold an ellipsis, which is outside
    // ASCII, so they need fromUtf8(); the causes are plain ASCII.
    for (const char* button : {"Open model…", "Open project…"}) {
        for (const char* how : {"missing", "folder", "mode", "limit"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(button, how)))
                << QString::fromUtf8(button) << QString::fromLatin1(how);
    }
}

void TestEnclosureFiles::openFailuresNameTheCause() {
    QFETCH(QString, button);
    QFETCH(QString, how);
    makePage();
    QString path = dir->filePath(QStringLiteral("file.kvbox"));
    // A valid model, so that a failure can only come from opening the file. The project button
    // gets it too, but never reads as far as the wrong type.
    writeAll(path, R"({"type":"kvbox","version":2,"model":{"name":"X"}})");
    QString cause;
    if (how == "missing") {
        path = dir->filePath(QStringLiteral("gone.kvbox"));
        cause = QStringLiteral("No such file or directory");
    } else if (how == "folder") {
        path = dir->filePath(QStringLiteral("folder.kvproj"));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.kvproj")));
        cause = QStringLiteral("file to open is a directory");
    } else if (how == "mode") {
        // File permissions do not bind root, so the open would succeed and the row would fail for
        // the wrong reason.
        if (geteuid() == 0) QSKIP("root reads a file of any mode");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        cause = QStringLiteral("Permission denied");
    } else {
        cause = QStringLiteral("Too many open files");
    }
    prompt.fileAnswers = {path};
    {
        // The optional lets the limit exist in one row only and end with the block, before the
        // test needs descriptors again.
        std::optional<NoFileDescriptorsLeft> limit;
        if (how == "limit") limit.emplace();
        click(button);
    }
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Load error"));
    QCOMPARE(errors[0].text, QStringLiteral("Cannot open file.\n") + cause);
    QVERIFY(models().isEmpty());
}

void TestEnclosureFiles::changedFileOpensWithANote_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("status");
    // "60" is text, not a number, so the volume falls back to its default of 40 and is not read as
    // 60.
    QTest::newRow("model")
        << "Open model…"
        << QByteArray(R"({"type":"kvbox","version":2,"model":{"name":"Sub","volumeL":"60"}})")
        << R"(Loaded: Sub. 1 value of the file was changed on opening: volumeL "60" as 40.)";
    // Four values change: the version, encType, fs and numPorts. Three are spelt out and the rest
    // is counted, hence "and 1 more". Models are numbered from 1, so B is model 2, and version "3"
    // as text is taken as 1, not as a newer format.
    QTest::newRow("project")
        << "Open project…"
        << QByteArray(R"({"type":"kvproj","version":"3","models":[{"name":"A"},)"
                      R"({"name":"B","fs":"31","numPorts":2147483647,"encType":7}]})")
        << R"(Project loaded: changed.kvproj. 4 values of the file were changed on opening: )"
           R"(version "3" as 1, model 2 encType 7 as sealed, model 2 fs "31" as –, and 1 more.)";
}

void TestEnclosureFiles::changedFileOpensWithANote() {
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, status);
    makePage();
    const QString path = dir->filePath(QStringLiteral("changed.kvproj"));
    writeAll(path, bytes);
    prompt.fileAnswers = {path};
    click(button);
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    QVERIFY(!models().isEmpty());
    QCOMPARE(this->status(), status);
    QCOMPARE(statusRole(), QStringLiteral("warn"));
    // The page no longer holds what the file does: leaving it asks.
    QVERIFY(page->hasUnsavedChanges());

    // A file that needs no change opens as before: "Loaded"/"Project loaded", nothing unsaved.
    page.reset();
    // Drops the recorded calls and the answers left over, so the second half starts like a new
    // test.
    prompt = RecordingPrompt();
    makePage();
    const QString clean = dir->filePath(QStringLiteral("clean.kvproj"));
    // The same model with 60 as a number, or a plain project: nothing to change on opening, so
    // nothing to save.
    writeAll(clean, button == "Open model…"
                        ? R"({"type":"kvbox","version":2,"model":{"name":"Sub","volumeL":60}})"
                        : R"({"type":"kvproj","version":2,"models":[{"name":"A"}]})");
    prompt.fileAnswers = {clean};
    click(button);
    QCOMPARE(this->status(), button == "Open model…"
                                 ? QStringLiteral("Loaded: Sub")
                                 : QStringLiteral("Project loaded: clean.kvproj"));
    QCOMPARE(statusRole(), QStringLiteral("ok"));
    QVERIFY(!page->hasUnsavedChanges());
}

void TestEnclosureFiles::changedValuesRebuildAnAutomaticName_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes"); // BOUND stands for the stored driver's binding
    QTest::addColumn<QStringList>("names");
    // Each model was saved as a 73 L vented box named "Acme W10 / 73 L / vented"; the default
    // volume a text cannot give is 40 L, a volume below the field's 1 L is held to 1 L, and an
    // unknown type reads as sealed.
    const QByteArray model = R"({"type":"kvbox","version":2,"model":{BOUND"autoName":true,)"
                             R"("name":"Acme W10 / 73 L / vented","encType":"vented",)";
    // The shared start in model stops after a comma; the row supplies the last field and the
    // closing braces.
    QTest::newRow("model, volume as text") << "Open model…" << model + R"("volumeL":"60"}})"
                                           << QStringList{"Acme W10 / 40 L / vented"};
    QTest::newRow("model, volume below the field")
        << "Open model…" << model + R"("volumeL":-40}})" << QStringList{"Acme W10 / 1 L / vented"};
    QTest::newRow("model, unknown type")
        << "Open model…"
        << QByteArray(R"({"type":"kvbox","version":2,"model":{BOUND"autoName":true,)"
                      R"("name":"Acme W10 / 73 L / vented","encType":7,"volumeL":73}})")
        << QStringList{"Acme W10 / 73 L / sealed"};
    QTest::newRow("model without a driver")
        << "Open model…"
        << QByteArray(R"({"type":"kvbox","version":2,"model":{"autoName":true,)"
                      R"("name":"Driver / 73 L / vented","encType":"vented","volumeL":"60"}})")
        << QStringList{"Driver / 40 L / vented"};
    QTest::newRow("model with its own name")
        << "Open model…"
        << QByteArray(R"({"type":"kvbox","version":2,"model":{BOUND"autoName":false,)"
                      R"("name":"My sub","encType":"vented","volumeL":"60"}})")
        << QStringList{"My sub"};
    // A file that needs no change keeps the name it holds, even one unlike its values.
    QTest::newRow("model needing no change")
        << "Open model…"
        << QByteArray(R"({"type":"kvbox","version":2,"model":{BOUND"autoName":true,)"
                      R"("name":"Acme W10 / 73 L / vented","encType":"vented","volumeL":60}})")
        << QStringList{"Acme W10 / 73 L / vented"};
    // Only the models whose values changed: the envelope's version is none of theirs.
    QTest::newRow("project")
        << "Open project…"
        << QByteArray(R"({"type":"kvproj","version":"3","models":[)"
                      R"({BOUND"autoName":true,"name":"Acme W10 / 50 L / vented",)"
                      R"("encType":"vented","volumeL":73},)"
                      R"({BOUND"autoName":true,"name":"Acme W10 / 73 L / vented",)"
                      R"("encType":"vented","volumeL":"60"},)"
                      R"({BOUND"autoName":false,"name":"Mine","encType":"vented","volumeL":-40},)"
                      R"({BOUND"autoName":true,"name":"Acme W10 / 73 L / vented",)"
                      R"("encType":"vented","volumeL":73,"numPorts":2147483647}]})")
        << QStringList{"Acme W10 / 50 L / vented", "Acme W10 / 40 L / vented", "Mine",
                       "Acme W10 / 73 L / vented"};
}

// Opens a file whose values may be altered on reading and checks which names follow. An automatic
// name is rebuilt only for a model whose own values changed: in the project row the first keeps
// "50 L" though its volume is 73, the second goes from 73 L to 40 L, "Mine" stays because it is
// not automatic, and the fourth, changed in numPorts, ends up with the same words as before.
void TestEnclosureFiles::changedValuesRebuildAnAutomaticName() {
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    const int acme = store(storedWoofer());
    // The driver's id is known only now that it is stored. The inserted piece ends in a comma, so
    // it fits before the next key, and all the places are replaced at once; a row without BOUND is
    // left as it is.
    bytes.replace("BOUND", QStringLiteral(R"("driverId":%1,"driverMake":"Acme",)"
                                          R"("driverModel":"W10",)")
                               .arg(acme)
                               .toUtf8());
    makePage();
    const QString path = dir->filePath(QStringLiteral("saved.kvproj"));
    writeAll(path, bytes);
    prompt.fileAnswers = {path};
    click(button);
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    QCOMPARE(models().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(models()[i].name, names[i]);
        QCOMPARE(list()->item(i)->text(), names[i]);
    }
    // The binding held: the name's driver part is the database's.
    QCOMPARE(models().first().driverId, bytes.contains("driverId") ? acme : -1);
    // Only the message for a single model names it. The note about changed values may follow, so
    // just the start is compared.
    if (button == "Open model…")
        QVERIFY2(status().startsWith(QStringLiteral("Loaded: ") + names.first()),
                 qPrintable(status()));
}

void TestEnclosureFiles::openNoteGoesWhenItsModelsMove_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("noteStays");
    // The note names the models as they were opened (a project's by place): it goes once a
    // model leaves the page or changes its place, and stays while models join at the end.
    QTest::newRow("the noted model removed") << "remove noted" << false;
    // Removing A moves B to the first place, so "model 2" in the note would point at nothing.
    QTest::newRow("another model removed") << "remove other" << false;
    QTest::newRow("a model dragged") << "drag" << false;
    // The copy of A goes in ahead of B, which makes B the third model.
    QTest::newRow("a copy put before others") << "duplicate first" << false;
    QTest::newRow("a copy put last") << "duplicate last" << true;
    QTest::newRow("a model added") << "add" << true;
    QTest::newRow("a model dropped where it was") << "drag in place" << true;
}

void TestEnclosureFiles::openNoteGoesWhenItsModelsMove() {
    QFETCH(QString, action);
    QFETCH(bool, noteStays);
    makePage();
    const QString path = dir->filePath(QStringLiteral("changed.kvproj"));
    // autoName is off in both, so B keeps its name although its volume is changed on opening.
    writeAll(path, R"({"type":"kvproj","version":2,"models":[{"name":"A","autoName":false},)"
                   R"({"name":"B","autoName":false,"volumeL":"60"}]})");
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    const QString note =
        QStringLiteral(R"(Project loaded: changed.kvproj. 1 value of the file was changed on )"
                       R"(opening: model 2 volumeL "60" as 40.)");
    QCOMPARE(status(), note);

    const auto drop = [this](int from, int to) {
        // As the list drops: the page's filter sees the drop, then the list moves the row.
        QMimeData nothing;
        QDropEvent event(QPointF(10, 10), Qt::MoveAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QObject* filter = page.get();
        // The filter must return false: true would swallow the event, and the list would not move
        // its row.
        QVERIFY(!filter->eventFilter(list()->viewport(), &event));
        // moveRow() refuses to move a row onto itself, so a drop in place is let through by the
        // first test.
        QVERIFY(from == to || list()->model()->moveRow(QModelIndex(), from, QModelIndex(), to));
        // The page re-orders in a queued call, so the models and the status are not up to date
        // until events have run.
        QCoreApplication::processEvents();
    };
    if (action.startsWith(QLatin1String("remove"))) {
        list()->setCurrentRow(action == "remove noted" ? 1 : 0);
        click(QStringLiteral("Remove"));
    } else if (action == "drag") {
        drop(1, 0);
        QCOMPARE(models().first().name, QStringLiteral("B"));
    } else if (action == "drag in place") {
        drop(0, 0);
    } else if (action.startsWith(QLatin1String("duplicate"))) {
        list()->setCurrentRow(action == "duplicate first" ? 0 : 1);
        click(QStringLiteral("Duplicate"));
    } else {
        click(QStringLiteral("Add"));
    }
    QCOMPARE(status(), noteStays ? note : QString());
    // isVisibleTo() asks whether the label would show if the page did, since this test never shows
    // the page.
    QCOMPARE(find<QLabel>(QStringLiteral("encStatus"))->isVisibleTo(page.get()), noteStays);

    // A message shown since is not the note's to take away.
    if (!noteStays) return;
    const QString saved = dir->filePath(QStringLiteral("B.kvbox"));
    prompt.fileAnswers = {saved};
    click(QStringLiteral("Save model…"));
    QCOMPARE(status(), QStringLiteral("Saved: B.kvbox"));
    // With the note up, removing the first model would clear the line. Now the line holds a later
    // message, which has to stay.
    list()->setCurrentRow(0);
    click(QStringLiteral("Remove"));
    QCOMPARE(status(), QStringLiteral("Saved: B.kvbox"));
}

void TestEnclosureFiles::saveAfterOpenProposesTheOpenedProject() {
    const int acme = store(storedWoofer(QStringLiteral("Acme Audio"), QStringLiteral("A")));
    const int beta = store(storedWoofer(QStringLiteral("Beta"), QStringLiteral("B")));
    makePage();
    page->addDriverModel(acme);
    page->addDriverModel(beta);
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("work")));
    // The name has a blank in it and the folder is not the home folder: the proposal must repeat
    // both as they are, not cleaned up as a name made from the makes is.
    const QString path = dir->filePath(QStringLiteral("work/my sub.kvproj"));
    prompt.fileAnswers = {path};
    click(QStringLiteral("Save project…"));
    QCOMPARE(status(), QStringLiteral("Project saved: my sub.kvproj"));
    // A fresh page opens it; Save proposes that file, not a name made from the makes.
    page.reset();
    prompt = RecordingPrompt();
    makePage();
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    QCOMPARE(models().size(), 2);
    click(QStringLiteral("Save project…")); // no answer: cancelled
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text, path);

    // The close question's Save proposes it too.
    rename(QStringLiteral("Changed"));
    prompt.calls.clear();
    prompt.askAnswer = QMessageBox::Save;
    // False means the caller must not go on to close: Save was chosen, but nothing was written.
    QVERIFY(!page->askToSaveChanges()); // the chooser was cancelled
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text, path);

    // Saved under another name, that one is proposed next.
    const QString other = dir->filePath(QStringLiteral("other.kvproj"));
    prompt.calls.clear();
    prompt.fileAnswers = {other};
    click(QStringLiteral("Save project…"));
    QCOMPARE(status(), QStringLiteral("Project saved: other.kvproj"));
    click(QStringLiteral("Save project…"));
    // value(1) is the second Save since the calls were cleared; the first was the one answered
    // with other.
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(1).text, other);
}

void TestEnclosureFiles::saveModelProposesItsOwnFile() {
    makePage();
    click(QStringLiteral("Add"));
    rename(QStringLiteral("Typed"));
    const QString path = dir->filePath(QStringLiteral("kept name.kvbox"));
    // The name inside the file differs from the file's own name, so the proposal shows which of
    // the two it was taken from.
    writeAll(path, R"({"type":"kvbox","version":2,"model":{"name":"Opened"}})");
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open model…"));
    QCOMPARE(page->activeModelIndex(), 1);
    click(QStringLiteral("Save model…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text, path);

    // Its copy, and the model that came from no file, keep the proposal from their names (in
    // the folder last used for model files).
    click(QStringLiteral("Duplicate"));
    click(QStringLiteral("Save model…"));
    // The copy is named after its original, and the blank in "Opened copy" becomes an underscore.
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(1).text,
             dir->filePath(QStringLiteral("Opened_copy.kvbox")));
    list()->setCurrentRow(0);
    click(QStringLiteral("Save model…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(2).text,
             dir->filePath(QStringLiteral("Typed.kvbox")));

    // Saved to a file of its own, the first model proposes that file from then on, and the
    // opened one still proposes its own.
    const QString typed = dir->filePath(QStringLiteral("typed.kvbox"));
    prompt.fileAnswers = {typed};
    click(QStringLiteral("Save model…"));
    // The click before this one is answered and writes typed.kvbox; this one finds no answer left
    // and is cancelled, but its proposal is recorded. They are entries 3 and 4 of the saves.
    click(QStringLiteral("Save model…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(4).text, typed);
    list()->setCurrentRow(1);
    click(QStringLiteral("Save model…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(5).text, path);
    // Removing a model keeps the others' files with them.
    list()->setCurrentRow(0);
    click(QStringLiteral("Remove"));
    // The opened model moved from row 1 to row 0. Files remembered by row number would now propose
    // typed.kvbox for it.
    QCOMPARE(page->activeModelIndex(), 0);
    QCOMPARE(models()[0].name, QStringLiteral("Opened"));
    click(QStringLiteral("Save model…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(6).text, path);
}

void TestEnclosureFiles::reportTitleFollowsTheChosenModels() {
    const int acme = store(storedWoofer(QStringLiteral("Acme Audio"), QStringLiteral("A")));
    const int beta = store(storedWoofer(QStringLiteral("Beta"), QStringLiteral("B")));
    makePage();
    page->addDriverModel(acme);
    page->addDriverModel(beta);
    page->addDriverModel(acme);
    // Only the two Acme models go into the report: its name says so.
    bool ran = false;
    // Has to be set up before the click: the dialog runs its own event loop inside the click,
    // which would not return without someone to close it. ran tells that the handler got its turn.
    whenModal(
        [](QWidget* w) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog) return;
            // The radio button comes first: it switches the report to chosen models, and then row
            // 1, Beta, is unchecked.
            dialog->findChild<QRadioButton*>(QStringLiteral("reportSelectedModels"))
                ->setChecked(true);
            auto* rows = dialog->findChild<QListWidget*>(QStringLiteral("reportModelList"));
            rows->item(1)->setCheckState(Qt::Unchecked);
            dialog->accept();
        },
        &ran);
    click(QStringLiteral("Export PDF report…")); // the file chooser is cancelled
    QVERIFY(ran);
    // Two of the three models are chosen, so the count is 2 and Beta is gone from the name.
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text,
             home() + QStringLiteral("2x_Acme_Audio.pdf"));
}

// The class is declared in a .cpp file, so its moc output must be included at the end; without it
// the program does not link for want of the meta-object.
QTEST_MAIN(TestEnclosureFiles)
#include "tst_enclosurefiles.moc"
