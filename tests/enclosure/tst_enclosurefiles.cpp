// Model and project files through the page's Files buttons: proposed names, round trips of
// every stored field, the load errors, the newer-format warning, and saves that fail.
#include "boxmodelio.h"
#include "pagefixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every stored field of a model but its colour, which a loaded model gets anew.
QJsonObject storedFields(const BoxModel& m) {
    QJsonObject o = boxmodelio::modelToJson(m);
    o.remove(QStringLiteral("color"));
    return o;
}

// Lowers the largest file this process may write; SIGXFSZ ignored, so the write comes up
// short instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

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

private:
    QString status() const { return find<QLabel>(QStringLiteral("encStatus"))->text(); }
    void rename(const QString& name) {
        prompt.textAnswer = name;
        click(QStringLiteral("Rename…"));
    }
    QString home() const { return QDir::homePath() + QLatin1Char('/'); }
};

void TestEnclosureFiles::nothingToSave() {
    makePage();
    click(QStringLiteral("Save model…"));
    click(QStringLiteral("Save project…"));
    click(QStringLiteral("Export PDF report…"));
    const QList<RecordingPrompt::Call> infos = prompt.callsOf(QStringLiteral("information"));
    QCOMPARE(infos.size(), 3);
    QCOMPARE(infos[0].title, QStringLiteral("No model selected"));
    QCOMPARE(infos[0].text, QStringLiteral("Select a model from the list first."));
    QCOMPARE(infos[1].title, QStringLiteral("No models"));
    QCOMPARE(infos[1].text, QStringLiteral("Add at least one model before saving a project."));
    QCOMPARE(infos[2].text,
             QStringLiteral("Add at least one model before exporting a PDF report."));
    QVERIFY(prompt.callsOf(QStringLiteral("save")).isEmpty());
}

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
    QCOMPARE(saves[0].text, home() + proposed);
    QCOMPARE(saves[0].informativeText, QStringLiteral("Kalvex Model (*.kvbox)"));
    QVERIFY(status().isEmpty()); // a cancel says nothing
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

void TestEnclosureFiles::projectBaseNameFromTheDriversMakes() {
    const int one = store(storedWoofer(QStringLiteral("Brand-One"), QStringLiteral("A")));
    const int two = store(storedWoofer(QStringLiteral("brand-one"), QStringLiteral("B")));
    const int zeta = store(storedWoofer(QStringLiteral("Zeta"), QStringLiteral("C")));
    makePage();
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
    rename(QStringLiteral("Test box <b>1</b>"));
    const QString path = dir->filePath(QStringLiteral("box.kvbox"));
    prompt.fileAnswers = {path};
    click(QStringLiteral("Save model…"));
    QCOMPARE(status(), QStringLiteral("Saved: box.kvbox"));
    const BoxModel saved = models().first();

    prompt.fileAnswers = {path};
    click(QStringLiteral("Open model…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("open")).value(0).title, QStringLiteral("Load Model"));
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
    prompt.fileAnswers = {path, path, path};
    click(QStringLiteral("Save model…"));
    click(QStringLiteral("Open model…"));
    click(QStringLiteral("Open model…"));
    QCOMPARE(models().size(), 3);
    QVERIFY(models()[1].color != models()[2].color);
    QVERIFY(models()[0].color != models()[1].color);
}

void TestEnclosureFiles::projectRoundTripOfTenModels() {
    const int id = store(storedWoofer());
    makePage();
    for (int i = 0; i < 10; ++i) {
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

    click(QStringLiteral("Remove"));
    click(QStringLiteral("Remove"));
    prompt.askAnswer = QMessageBox::Discard; // the eight left are not to be saved
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    QCOMPARE(prompt.callsOf(QStringLiteral("ask")).size(), 1);
    QCOMPARE(status(), QStringLiteral("Project loaded: ten.kvproj"));
    QCOMPARE(models().size(), 10);
    QCOMPARE(page->activeModelIndex(), 0);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(storedFields(models()[i]), storedFields(before[i]));
        QCOMPARE(models()[i].color, before[i].color);
    }
}

void TestEnclosureFiles::emptyProjectLoadsAsAnEmptyPage() {
    makePage();
    click(QStringLiteral("Add"));
    const QString path = dir->filePath(QStringLiteral("empty.kvproj"));
    writeAll(path, R"({"type":"kvproj","version":2,"models":[]})");
    prompt.askAnswer = QMessageBox::Discard;
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    QCOMPARE(models().size(), 0);
    QCOMPARE(page->activeModelIndex(), -1);
    QCOMPARE(list()->count(), 0);
}

void TestEnclosureFiles::projectWithoutColoursTakesThePalette() {
    makePage();
    const QString path = dir->filePath(QStringLiteral("plain.kvproj"));
    writeAll(
        path,
        R"({"type":"kvproj","version":2,"models":[{"name":"A"},{"name":"B","color":"#123456"},{"name":"C","color":""}]})");
    prompt.fileAnswers = {path};
    click(QStringLiteral("Open project…"));
    const QList<QColor> palette = Theme::instance().curvePalette();
    QCOMPARE(models().size(), 3);
    QCOMPARE(models()[0].color, palette[0]);
    QCOMPARE(models()[1].color, QColor(QStringLiteral("#123456")));
    QCOMPARE(models()[2].color, palette[2 % palette.size()]);
}

void TestEnclosureFiles::loadErrorsChangeNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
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
    prompt.fileAnswers = {path, dir->filePath(QStringLiteral("missing.kvbox"))};
    click(button);
    click(button);
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0].title, QStringLiteral("Load error"));
    QVERIFY2(errors[0].text.startsWith(message), qPrintable(errors[0].text));
    QCOMPARE(errors[1].text, QStringLiteral("Cannot open file."));
    QCOMPARE(models().size(), 1);
    QCOMPARE(models()[0].name, QStringLiteral("Kept"));
    QVERIFY(!status().startsWith(QStringLiteral("Project loaded")));
}

void TestEnclosureFiles::newerFormatLoadsWithAWarning_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("warned");
    QTest::newRow("v1") << 1 << false;
    QTest::newRow("v2") << 2 << false;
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
        FileSizeLimit limit(1024); // the ten-model document is far larger
        click(QStringLiteral("Save project…"));
    }
    QCOMPARE(readAll(path), old);
    const QList<RecordingPrompt::Call> errors = prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QStringLiteral("Save error"));
    QCOMPARE(errors[0].text, QStringLiteral("The file could not be written completely. An "
                                            "existing file was left unchanged.\nFile too large"));
    QVERIFY(status().isEmpty());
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
    prompt.fileAnswers = {dir->filePath(QStringLiteral("mybox"))};
    click(save);
    QCOMPARE(this->status(), status);
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("mybox*")}, QDir::Files),
             QStringList{written});

    // Both open choosers asked nothing yet; the saved kind now starts in that folder.
    prompt.calls.clear();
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
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).value(0).text.section(QLatin1Char('/'), 0, -2),
             dir->path());
}

QTEST_MAIN(TestEnclosureFiles)
#include "tst_enclosurefiles.moc"
