// Models changed since they were last saved or opened: "Open project…" asks before it replaces
// them, and goes on only after Discard or a save that succeeded.
#include "boxmodelio.h"
#include "pagefixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kQuestion = QStringLiteral("Save changes to the models on the page?");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList modelNames(const QByteArray& project) {
    QStringList names;
    for (const QJsonValue& v : QJsonDocument::fromJson(project).object().value("models").toArray())
        names << v.toObject().value("name").toString();
    return names;
}

} // namespace

class TestEnclosureUnsaved : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosureunsaved"); }
    void init() {
        setUpDatabase();
        makePage();
        // The project another session left: two models named "Old A" and "Old B".
        other = dir->filePath(QStringLiteral("other.kvproj"));
        writeAll(other, R"({"type":"kvproj","version":2,"models":[{"name":"Old A"},)"
                        R"({"name":"Old B"}]})");
    }
    void cleanup() { tearDownPage(); }

    void openProjectOverChangedModels_data();
    void openProjectOverChangedModels();
    void nothingAskedWhileNothingChanged();
    void anEditAfterOpeningIsAChange();
    void savedModelFilesCount();

private:
    QStringList pageNames() const {
        QStringList names;
        for (const BoxModel& m : models())
            names << m.name;
        return names;
    }
    void rename(const QString& name) {
        prompt.textAnswer = name;
        click(QStringLiteral("Rename…"));
    }
    int questions() const {
        int n = 0;
        for (const RecordingPrompt::Call& c : prompt.callsOf(QStringLiteral("ask")))
            if (c.text == kQuestion) ++n;
        return n;
    }
    void clickRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(row)).center());
        QCOMPARE(page->activeModelIndex(), row);
    }
    QString status() const { return find<QLabel>(QStringLiteral("encStatus"))->text(); }

    QString other;
};

void TestEnclosureUnsaved::openProjectOverChangedModels_data() {
    QTest::addColumn<int>("answer");     // QMessageBox::StandardButton
    QTest::addColumn<QString>("saveAs"); // the save chooser's answer; empty: cancelled
    QTest::addColumn<bool>("saved");     // a project file with the page's models exists
    QTest::addColumn<bool>("replaced");  // the other project is on the page afterwards

    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QString() << false << false;
    QTest::newRow("Discard") << int(QMessageBox::Discard) << QString() << false << true;
    QTest::newRow("Save") << int(QMessageBox::Save) << QStringLiteral("mine.kvproj") << true
                          << true;
    QTest::newRow("Save, typed without extension")
        << int(QMessageBox::Save) << QStringLiteral("mine") << true << true;
    QTest::newRow("Save, chooser cancelled")
        << int(QMessageBox::Save) << QString() << false << false;
    // A folder that is a plain file: the save fails, and the work must stay.
    QTest::newRow("Save fails") << int(QMessageBox::Save)
                                << QStringLiteral("plain-file/mine.kvproj") << false << false;
}

void TestEnclosureUnsaved::openProjectOverChangedModels() {
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, saved);
    QFETCH(bool, replaced);
    writeAll(dir->filePath(QStringLiteral("plain-file")), "x");

    click(QStringLiteral("Add"));
    rename(QStringLiteral("Mine 1"));
    click(QStringLiteral("Add"));
    rename(QStringLiteral("Mine 2"));
    QVERIFY(page->hasUnsavedChanges());

    prompt.askAnswer = QMessageBox::StandardButton(answer);
    if (!saveAs.isEmpty()) prompt.fileAnswers << dir->filePath(saveAs);
    if (replaced) prompt.fileAnswers << other;
    prompt.calls.clear();
    click(QStringLiteral("Open project…"));

    const QList<RecordingPrompt::Call> asked = prompt.callsOf(QStringLiteral("ask"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, kQuestion);
    QCOMPARE(asked[0].parent, page.get());
    QCOMPARE(asked[0].standardButtons,
             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(asked[0].defaultButton, QMessageBox::Save);
    // The question comes before any chooser.
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("ask"));

    const bool askedToSave = answer == QMessageBox::Save;
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).size(), askedToSave ? 1 : 0);
    QCOMPARE(prompt.callsOf(QStringLiteral("open")).size(), replaced ? 1 : 0);

    const QString mine = dir->filePath(QStringLiteral("mine.kvproj"));
    QCOMPARE(QFile::exists(mine), saved);
    if (saved) QCOMPARE(modelNames(readAll(mine)), (QStringList{"Mine 1", "Mine 2"}));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("mine"))));
    QCOMPARE(prompt.callsOf(QStringLiteral("critical")).size(),
             saveAs.startsWith(QLatin1String("plain-file")) ? 1 : 0);

    if (replaced) {
        QCOMPARE(pageNames(), (QStringList{"Old A", "Old B"}));
        QCOMPARE(status(), QStringLiteral("Project loaded: other.kvproj"));
        QVERIFY(!page->hasUnsavedChanges());
    } else {
        QCOMPARE(pageNames(), (QStringList{"Mine 1", "Mine 2"}));
        QCOMPARE(page->activeModelIndex(), 1);
        QVERIFY(page->hasUnsavedChanges());
    }
}

void TestEnclosureUnsaved::nothingAskedWhileNothingChanged() {
    // An empty page, a page just opened and a page just saved have nothing to lose.
    prompt.fileAnswers = {other};
    click(QStringLiteral("Open project…"));
    QCOMPARE(pageNames(), (QStringList{"Old A", "Old B"}));
    QVERIFY(!page->hasUnsavedChanges());
    clickRow(1); // looking at a model changes nothing

    prompt.fileAnswers = {other};
    click(QStringLiteral("Open project…"));
    QCOMPARE(questions(), 0);

    click(QStringLiteral("Add"));
    QVERIFY(page->hasUnsavedChanges());
    prompt.fileAnswers = {dir->filePath(QStringLiteral("three.kvproj"))};
    click(QStringLiteral("Save project…"));
    QVERIFY(!page->hasUnsavedChanges());
    prompt.fileAnswers = {other};
    click(QStringLiteral("Open project…"));
    QCOMPARE(questions(), 0);
    QCOMPARE(models().size(), 2);

    // Models removed down to none: what they were is still in their file.
    click(QStringLiteral("Remove"));
    click(QStringLiteral("Remove"));
    QVERIFY(!page->hasUnsavedChanges());
    QCOMPARE(questions(), 0);
}

void TestEnclosureUnsaved::anEditAfterOpeningIsAChange() {
    prompt.fileAnswers = {other};
    click(QStringLiteral("Open project…"));
    type(find<QDoubleSpinBox>(QStringLiteral("encVolume")), QStringLiteral("55"));
    QCOMPARE(models()[0].volumeL, 55.0);
    QVERIFY(page->hasUnsavedChanges());

    prompt.askAnswer = QMessageBox::Cancel;
    click(QStringLiteral("Open project…"));
    QCOMPARE(questions(), 1);
    QCOMPARE(models()[0].volumeL, 55.0);
    QVERIFY(prompt.callsOf(QStringLiteral("open")).size() == 1); // only the first open

    // The same value typed back is no change left to save.
    type(find<QDoubleSpinBox>(QStringLiteral("encVolume")), QStringLiteral("40"));
    QVERIFY(!page->hasUnsavedChanges());
}

void TestEnclosureUnsaved::savedModelFilesCount() {
    // A model opened onto a saved page, or saved on its own, leaves nothing unsaved.
    prompt.fileAnswers = {other};
    click(QStringLiteral("Open project…"));
    const QString box = dir->filePath(QStringLiteral("one.kvbox"));
    writeAll(box, R"({"type":"kvbox","version":2,"model":{"name":"Single"}})");
    prompt.fileAnswers = {box};
    click(QStringLiteral("Open model…"));
    QCOMPARE(models().size(), 3);
    QVERIFY(!page->hasUnsavedChanges());

    click(QStringLiteral("Add"));
    rename(QStringLiteral("Fresh"));
    QVERIFY(page->hasUnsavedChanges());
    prompt.fileAnswers = {dir->filePath(QStringLiteral("fresh"))};
    click(QStringLiteral("Save model…"));
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("fresh.kvbox"))));
    QVERIFY(!page->hasUnsavedChanges());

    // Another model edited, then the active one saved: the edit is still unsaved.
    clickRow(0);
    rename(QStringLiteral("Old A, renamed"));
    clickRow(3);
    prompt.fileAnswers = {dir->filePath(QStringLiteral("fresh2.kvbox"))};
    click(QStringLiteral("Save model…"));
    QVERIFY(page->hasUnsavedChanges());
}

QTEST_MAIN(TestEnclosureUnsaved)
#include "tst_enclosureunsaved.moc"
