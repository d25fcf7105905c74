/*
 * Checks the stored list of cabin environments and the dialog that edits it, down to the exact
 * wording of its messages. Formula-made sweeps with a known cabin are written to temporary files,
 * their paths are queued in a recording prompt, and the dialog's own button starts the import, so
 * the fitted values can be held against the ones the sweeps were made from. The tests meet the
 * stored list through the application's settings, which are cleared before each run. A list must
 * therefore be saved before the dialog that should show it is built.
 */
#include "cabinenvs.h"
#include "rlimits.h"
#include "spinboxes.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <optional>
#include <unistd.h>

namespace {

// A sweep pair as a measurement program exports it: the nearfield of a driver with a 38 Hz,
// Q 0.75 roll-off, and the listening position 12 dB lower, lifted by a cabin of f0 40 Hz,
// Q 1.1 and 14 dB (softly limited at 0 dB, as real cabins are).
double nearfieldLevel(double f) {
    // Second-order high-pass on a 95 dB passband. At 38 Hz x is 1 and the fraction becomes 1 / (1
    // / 0.75) = 0.75, which is -2.5 dB, so the level there is 92.5 dB.
    const double x = f / 38.0;
    return 95 + 20 * std::log10(x * x / std::sqrt(std::pow(1 - x * x, 2) + std::pow(x / 0.75, 2)));
}

// Adds the cabin's lift, a second-order low-pass shape in dB, to the nearfield level less 12 dB.
// The fit has to cancel both the driver's roll-off and the 12 dB to get f0, Q and gain back.
double cabinLevel(double f, double gain) {
    const double x = f / 40.0;
    const double y = gain - 10 * std::log10(std::pow(1 - x * x, 2) + std::pow(x / 1.1, 2));
    // The soft limit keeps the lift above 0 dB: y = 14 gives 14.07, y = 0 gives 1, and y = -20
    // gives 0.05. A plain cut at 0 would put a corner in the curve.
    return nearfieldLevel(f) - 12 + (y + std::sqrt(y * y + 4)) / 2;
}

double listeningLevel(double f) {
    return cabinLevel(f, 14);
}

// A cabin of 40 dB: more than the gain field's 30 dB.
double loudListeningLevel(double f) {
    // At 200 Hz this cabin still lifts by about 12.3 dB, where the 14 dB one adds 0.07 dB. Gain is
    // counted relative to the midband, so the fit reports clearly less than 40 dB here.
    return cabinLevel(f, 40);
}

// Writes a header line starting with an asterisk, then frequency, level and a constant phase of
// 0.0 at 48 points per octave up to 500 Hz. The numbers carry a decimal point whatever the locale.
QByteArray sweep(double (*level)(double), const char* separator, double from_Hz = 5) {
    QByteArray out = "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    // The grid starts at 5 Hz even when from_Hz is higher. Lower points are skipped, not shifted,
    // so a shortened sweep begins at the first grid point at or above from_Hz and shares its
    // frequencies with a full one.
    for (double f = 5; f <= 500; f *= std::pow(2.0, 1 / 48.0))
        if (f >= from_Hz)
            out += QByteArray::number(f, 'f', 3) + separator +
                   QByteArray::number(level(f), 'f', 3) + separator + "0.0\n";
    return out;
}

// Returns the path so that a call can stand directly in a list of file answers. An existing file
// of that name is overwritten.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // QVERIFY leaves its function with a bare return, which a function with a result cannot use,
    // so a failure ends the run through qFatal. A short write and the -1 of a failed one both
    // differ from the size.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Compares the text as stored, so an ampersand must be given in its escaped form "&&". A missing
// button ends the run, which spares callers a null check.
QPushButton* button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    qFatal("no button %s", qPrintable(text));
}

// A dialog with its prompt and the widgets the tests work on. The order of the members matters:
// the dialog takes the prompt by reference, so the prompt is built first and destroyed last, and
// the lookups need a finished dialog. The widget pointers are valid as long as the dialog lives.
struct Dialog {
    RecordingPrompt prompt;
    CabinManagerDialog dialog{prompt};
    QListWidget* list = dialog.findChild<QListWidget*>();
    QLineEdit* name = dialog.findChild<QLineEdit*>();
    // Used by index in the order the dialog creates them: 0 is f0, 1 is Q, 2 is gain. A further
    // box of this type placed ahead of them would shift the indexes in the tests.
    QList<FlexibleDoubleSpinBox*> spins = dialog.findChildren<FlexibleDoubleSpinBox*>();
    // The message line is recognised by its word wrap, so it has to stay the first wrapping label
    // in the dialog.
    QLabel* note() const {
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->wordWrap()) return l;
        return nullptr;
    }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the one named before it.
class TestCabinEnvs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedListReads_data();
    void storedListReads();
    void saveThenLoadKeepsOrderAndValues();
    void listLine_data();
    void listLine();
    void addUpdateAndDelete();
    void selectingARowFillsTheFields();
    void importAndFit_data();
    void importAndFit();
    void importKeepsAGivenName();
    void importFailures();
    void openFailuresNameTheCause_data();
    void openFailuresNameTheCause();
    void ampersandShownOnce();
    void sweepChoosersStartInTheLastSweepFolder();
};

// The two names decide which settings QSettings() opens, so they must be set before init() clears
// them. The C locale makes numbers formatted through the default locale use a point, as the
// expected texts do.
void TestCabinEnvs::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_cabinenvs"));
    QLocale::setDefault(QLocale::c());
}

// Runs before each test function and each data row, so no list saved by an earlier one carries
// over. The chooser test also relies on it, expecting the home folder although earlier tests have
// imported sweeps.
void TestCabinEnvs::init() {
    QSettings().clear();
}

void TestCabinEnvs::storedListReads_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<double>("firstQ");

    QTest::newRow("nothing stored") << QByteArray() << QStringList{} << 0.0;
    QTest::newRow("invalid JSON") << QByteArray("[{\"name\":") << QStringList{} << 0.0;
    QTest::newRow("not an array") << QByteArray(R"({"name":"Car"})") << QStringList{} << 0.0;
    // Of three entries one survives: the first has an empty name and "x" is not an object. The
    // remaining one has no Q and must come back with 3.
    QTest::newRow("empty name dropped, missing Q reads 3")
        << QByteArray(R"([{"name":"","f0":20},{"name":"Car","f0":35,"gain":9},"x"])")
        << QStringList{"Car"} << 3.0;
}

void TestCabinEnvs::storedListReads() {
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, names);
    QFETCH(double, firstQ);
    // The null array of the first row leaves the key unset, which is a different case from a
    // stored value that cannot be parsed.
    if (!stored.isNull()) QSettings().setValue("cabin/envs", stored);
    const QList<NamedCabinEnv> envs = loadCabinEnvs();
    QStringList got;
    for (const NamedCabinEnv& e : envs)
        got << e.name;
    QCOMPARE(got, names);
    // first() must not be called on an empty list, so firstQ is a mere filler in the rows that
    // expect no names. The f0 of 35 and gain of 9 belong to the one row that yields an entry.
    if (!envs.isEmpty()) {
        QCOMPARE(envs.first().Q, firstQ);
        QCOMPARE(envs.first().f0, 35.0);
        QCOMPARE(envs.first().gain, 9.0);
    }
}

void TestCabinEnvs::saveThenLoadKeepsOrderAndValues() {
    const QList<NamedCabinEnv> envs{{"Van", 28.5, 1.25, -2.5}, {"Car %1", 41, 2, 0}};
    saveCabinEnvs(envs);
    const QByteArray stored = QSettings().value("cabin/envs").toByteArray();
    // The list is stored as compact JSON on one line. Neither name contains a line break or a
    // colon with a blank, so a hit could come from the formatting alone.
    QVERIFY2(!stored.contains('\n') && !stored.contains(": "), stored.constData());
    const QList<NamedCabinEnv> back = loadCabinEnvs();
    QCOMPARE(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(back[i].name, envs[i].name);
        QCOMPARE(back[i].f0, envs[i].f0);
        QCOMPARE(back[i].Q, envs[i].Q);
        QCOMPARE(back[i].gain, envs[i].gain);
    }
    // With several of one name the last one is the one found.
    const QList<NamedCabinEnv> twins{{"A", 30, 1, 1}, {"A", 40, 2, 2}};
    QCOMPARE(findCabinEnv(twins, "A")->f0, 40.0);
    // Names are matched with their case: "a" does not find "A".
    QVERIFY(!findCabinEnv(twins, "a"));
}

void TestCabinEnvs::listLine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("line");
    QTest::newRow("positive") << "Car" << 6.0 << "Car  —  f0 35.0 Hz · Q 1.50 · gain +6.0 dB";
    QTest::newRow("zero gets a plus")
        << "Car" << 0.0 << "Car  —  f0 35.0 Hz · Q 1.50 · gain +0.0 dB";
    QTest::newRow("negative brings its sign")
        << "Car" << -2.5 << "Car  —  f0 35.0 Hz · Q 1.50 · gain -2.5 dB";
    // A name with a place marker is filled in one pass, not substituted into.
    QTest::newRow("marker in the name")
        << "Acme %3" << 6.0 << "Acme %3  —  f0 35.0 Hz · Q 1.50 · gain +6.0 dB";
}

void TestCabinEnvs::listLine() {
    QFETCH(QString, name);
    QFETCH(double, gain);
    QFETCH(QString, line);
    // The fields are given in the order name, f0, Q, gain. The line shows f0 and gain with one
    // decimal and Q with two, so 35 becomes "35.0" and 1.5 becomes "1.50".
    QCOMPARE(cabinEnvLine({name, 35, 1.5, gain}), line);
}

void TestCabinEnvs::addUpdateAndDelete() {
    // Saved before the dialog is built, since the dialog shows the list it finds then.
    saveCabinEnvs({{"Van", 28, 1, 3}});
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Cabin environments"));
    QCOMPARE(d.lines().size(), 1);

    // No name: nothing stored.
    d.name->setText("   ");
    // A name of blanks counts as no name, because the surrounding blanks are trimmed first.
    button(&d.dialog, "Add / update")->click();
    QCOMPARE(d.note()->text(), QStringLiteral("Give the environment a name first."));
    QCOMPARE(loadCabinEnvs().size(), 1);

    d.name->setText("  Car <b>1</b> ");
    d.spins[0]->setValue(42);
    d.spins[1]->setValue(1.5);
    d.spins[2]->setValue(-2.5);
    button(&d.dialog, "Add / update")->click();
    QCOMPARE(d.note()->text(), QStringLiteral("Added Car <b>1</b>."));
    // The name holds markup on purpose: with plain text the note shows the tags as typed instead
    // of rendering bold.
    QCOMPARE(d.note()->textFormat(), Qt::PlainText);
    QCOMPARE(d.lines().last(),
             QStringLiteral("Car <b>1</b>  —  f0 42.0 Hz · Q 1.50 · gain -2.5 dB"));
    QCOMPARE(loadCabinEnvs().size(), 2);

    d.name->setText("Van");
    d.spins[0]->setValue(33);
    // An existing name is replaced in place: the count stays at 2 and Van keeps row 0, now with f0
    // 33 instead of 28.
    button(&d.dialog, "Add / update")->click();
    QCOMPARE(d.note()->text(), QStringLiteral("Updated Van."));
    QList<NamedCabinEnv> stored = loadCabinEnvs();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].f0, 33.0);

    // Delete without a selection does nothing; with one it removes that row at once.
    d.list->setCurrentRow(-1);
    button(&d.dialog, "Delete selected")->click();
    QCOMPARE(loadCabinEnvs().size(), 2);
    d.list->setCurrentRow(0);
    button(&d.dialog, "Delete selected")->click();
    stored = loadCabinEnvs();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].name, QStringLiteral("Car <b>1</b>"));
    QCOMPARE(d.lines().size(), 1);
}

void TestCabinEnvs::selectingARowFillsTheFields() {
    saveCabinEnvs({{"Van", 28, 1.25, -3}, {"Car", 44, 2.5, 9}});
    Dialog d;
    // The second row is used because its values differ both from the first row's and from the 30,
    // 3 and 6 the fields start with.
    d.list->setCurrentRow(1);
    QCOMPARE(d.name->text(), QStringLiteral("Car"));
    QCOMPARE(d.spins[0]->value(), 44.0);
    QCOMPARE(d.spins[1]->value(), 2.5);
    QCOMPARE(d.spins[2]->value(), 9.0);
}

void TestCabinEnvs::importAndFit_data() {
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("spaces") << QByteArray(" ");
    QTest::newRow("comma and blank") << QByteArray(", ");
    QTest::newRow("tabs") << QByteArray("\t");
}

void TestCabinEnvs::importAndFit() {
    QFETCH(QByteArray, separator);
    QTemporaryDir dir;
    const QString nearPath = write(dir, "near.txt", sweep(nearfieldLevel, separator));
    const QString listenPath =
        write(dir, "Car seat.listening.txt", sweep(listeningLevel, separator));
    Dialog d;
    // Answers are used up in order: the nearfield file is asked for first, the listening position
    // second.
    d.prompt.fileAnswers = {nearPath, listenPath};
    button(&d.dialog, "Import && fit…")->click();

    const QList<RecordingPrompt::Call> opens = d.prompt.callsOf("open");
    QCOMPARE(opens.size(), 2);
    QCOMPARE(opens[0].title, QStringLiteral("Nearfield sweep (REW text export)"));
    QCOMPARE(opens[1].title, QStringLiteral("Listening-position sweep (same session & level)"));
    QCOMPARE(opens[1].text, dir.path()); // starts where the nearfield file was
    // The fit finds the cabin the sweeps were written with (smoothing pulls it slightly).
    QVERIFY2(qAbs(d.spins[0]->value() - 40) < 1.0, qPrintable(d.note()->text()));
    QVERIFY2(qAbs(d.spins[1]->value() - 1.1) < 0.1, qPrintable(d.note()->text()));
    QVERIFY2(qAbs(d.spins[2]->value() - 14) < 0.3, qPrintable(d.note()->text()));
    // The empty name field is filled from the listening file's name up to its first point, so "Car
    // seat.listening.txt" gives "Car seat".
    QCOMPARE(d.name->text(), QStringLiteral("Car seat"));
    // The middle of the note holds the fitted numbers, which vary slightly with the smoothing, so
    // just its fixed start and end are compared.
    QVERIFY2(d.note()->text().startsWith("Fitted f0 = ") &&
                 d.note()->text().endsWith(" dB over 10–80 Hz. Name it and press Add / update."),
             qPrintable(d.note()->text()));
    QVERIFY(loadCabinEnvs().isEmpty()); // nothing stored until Add / update
}

void TestCabinEnvs::importKeepsAGivenName() {
    QTemporaryDir dir;
    Dialog d;
    d.name->setText("Estate");
    d.prompt.fileAnswers = {write(dir, "n.txt", sweep(nearfieldLevel, " ")),
                            write(dir, "l.txt", sweep(listeningLevel, " "))};
    button(&d.dialog, "Import && fit…")->click();
    QCOMPARE(d.name->text(), QStringLiteral("Estate"));
}

// One dialog goes through all the failures in turn, so the repeated checks for the starting values
// 30, 3 and 6 also show that no earlier attempt left anything behind.
void TestCabinEnvs::importFailures() {
    QTemporaryDir dir;
    Dialog d;
    const QString first = d.note()->text();

    // Cancelled at the second file: nothing changes.
    d.prompt.fileAnswers = {write(dir, "n.txt", sweep(nearfieldLevel, " "))};
    // One answer is queued for two questions, so the second chooser comes back empty, as when the
    // user cancels it.
    button(&d.dialog, "Import && fit…")->click();
    QCOMPARE(d.note()->text(), first);
    QCOMPARE(d.spins[0]->value(), 30.0);

    // Decimal-comma exports are not read, so there is nothing to fit; the note says why.
    QByteArray comma = sweep(listeningLevel, "\t");
    // The header has no point, so this changes the numbers alone. The columns are split by tabs,
    // which leaves the comma a single meaning in the file.
    comma.replace('.', ',');
    d.prompt.fileAnswers = {write(dir, "cn.txt", comma), write(dir, "cl.txt", comma)};
    button(&d.dialog, "Import && fit…")->click();
    QCOMPARE(d.note()->text(),
             QStringLiteral("Fit failed — no frequency/level pairs could be read from the "
                            "nearfield file: it writes decimal commas; Kalvex reads the point."));
    QCOMPARE(d.spins[0]->value(), 30.0);
    QVERIFY(d.name->text().isEmpty());

    // A nearfield sweep that starts at 100 Hz (its first point 5·2^(208/48) = 100.8 Hz) leaves
    // the fit band to invented points: the note names the file and what it lacks, the fields
    // keep their values and nothing is stored.
    d.prompt.fileAnswers = {write(dir, "n100.txt", sweep(nearfieldLevel, " ", 100)),
                            write(dir, "l.txt", sweep(listeningLevel, " "))};
    button(&d.dialog, "Import && fit…")->click();
    QCOMPARE(d.note()->text(), QStringLiteral("Fit failed — the nearfield file has no data below "
                                              "101 Hz; the fit needs 10–400 Hz."));
    QCOMPARE(d.spins[0]->value(), 30.0);
    QCOMPARE(d.spins[1]->value(), 3.0);
    QCOMPARE(d.spins[2]->value(), 6.0);
    QVERIFY(d.name->text().isEmpty());
    QVERIFY(loadCabinEnvs().isEmpty());

    // A gain the field cannot hold is no fit: the fields keep their values. A 40 dB cabin is
    // 31.08 dB against the midband (worked out in the cabin-gain tests).
    d.prompt.fileAnswers = {write(dir, "n.txt", sweep(nearfieldLevel, " ")),
                            write(dir, "loud.txt", sweep(loudListeningLevel, " "))};
    button(&d.dialog, "Import && fit…")->click();
    QCOMPARE(d.note()->text(),
             QStringLiteral("Fit failed — the fitted gain of 31.1 dB lies outside the -10 to "
                            "30 dB a cabin environment may hold."));
    QCOMPARE(d.spins[0]->value(), 30.0);
    QCOMPARE(d.spins[2]->value(), 6.0);
    QVERIFY(d.name->text().isEmpty());
    QVERIFY(loadCabinEnvs().isEmpty());

    // Each line twice, with its level and with its phase (0.0): the note says what is wrong
    // with the file instead of asking for data it has.
    QByteArray twice;
    // A data line "5.000 L 0.0" is followed by "5.000 0.0", giving 5 Hz two different levels. The
    // header and the empty piece after the last line break do not have three columns and get no
    // twin.
    for (const QByteArray& line : sweep(listeningLevel, " ").split('\n')) {
        const QList<QByteArray> cols = line.split(' ');
        twice += line + '\n';
        if (cols.size() == 3 && !line.startsWith('*')) twice += cols[0] + ' ' + cols[2] + '\n';
    }
    // Reuses the full-range nearfield sweep written for the case before, so the fault lies in the
    // listening file alone.
    d.prompt.fileAnswers = {dir.filePath("n.txt"), write(dir, "twice.txt", twice)};
    button(&d.dialog, "Import && fit…")->click();
    QCOMPARE(d.note()->text(),
             QStringLiteral("Fit failed — the listening-position file gives 5.0 Hz more than "
                            "once, with different levels; it should hold one measurement."));
    QCOMPARE(d.spins[0]->value(), 30.0);
}

void TestCabinEnvs::openFailuresNameTheCause_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a mode the user cannot read") << "mode";
    QTest::newRow("no file descriptor left") << "limit";
}

// Each row prepares one cause and expects the note to give the file's name without its folder,
// followed by the reason. Apart from the descriptor case the nearfield file is readable, so the
// listening file is the one named.
void TestCabinEnvs::openFailuresNameTheCause() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    Dialog d;
    const QString near = write(dir, "n.txt", sweep(nearfieldLevel, " "));
    QString listen = write(dir, "l.txt", sweep(listeningLevel, " "));
    QString cause;
    if (how == "missing") {
        listen = dir.filePath("missing.txt");
        cause = "missing.txt: No such file or directory";
    } else if (how == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("sweeps.txt"));
        listen = dir.filePath("sweeps.txt");
        cause = "sweeps.txt: file to open is a directory";
    } else if (how == "mode") {
        // Root is not bound by the permission bits, so the file would open and the expected
        // failure could not occur.
        if (geteuid() == 0) QSKIP("root reads a file of any mode");
        QVERIFY(QFile::setPermissions(listen, QFileDevice::WriteOwner));
        cause = "l.txt: Permission denied";
    } else {
        cause = "n.txt: Too many open files"; // the first file asked for is the first refused
    }
    d.prompt.fileAnswers = {near, listen};
    {
        // The limit is held for the click alone and ends with this block, before the results are
        // compared. The sweep files are written earlier because creating them needs descriptors
        // too.
        std::optional<NoFileDescriptorsLeft> limit;
        if (how == "limit") limit.emplace();
        button(&d.dialog, "Import && fit…")->click();
    }
    QCOMPARE(d.note()->text(), "Could not open the selected files.\n" + cause);
    QCOMPARE(d.spins[0]->value(), 30.0);
    QVERIFY(d.name->text().isEmpty());
}

// Only a button's text reads "&&" as one "&" (a single one marks its shortcut key); labels,
// tooltips and titles show what they hold.
void TestCabinEnvs::ampersandShownOnce() {
    Dialog d;
    QCOMPARE(d.note()->text(),
             QStringLiteral("Import & fit reads a nearfield + listening-position REW text-export "
                            "pair from the same session and level — power, chain and crossover "
                            "cancel in the pairing."));
    QCOMPARE(d.spins[2]->toolTip(),
             QStringLiteral("Pressure-zone floor relative to the 150–400 Hz midband\n"
                            "average — measured automatically by Import & fit."));
    // Buttons are covered here by their tooltips, not their text, since their text is where the
    // doubled form belongs.
    for (const QWidget* w : d.dialog.findChildren<QWidget*>()) {
        QVERIFY2(!w->toolTip().contains(QStringLiteral("&&")), qPrintable(w->toolTip()));
        if (const auto* label = qobject_cast<const QLabel*>(w))
            QVERIFY2(!label->text().contains(QStringLiteral("&&")), qPrintable(label->text()));
    }
    // The button keeps its escaped form and so shows "Import & fit…".
    QVERIFY(button(&d.dialog, "Import && fit…"));
}

void TestCabinEnvs::sweepChoosersStartInTheLastSweepFolder() {
    // Two separate folders, so that the checks can tell which of the two files set the next
    // starting point.
    QTemporaryDir nearDir;
    QTemporaryDir listenDir;
    Dialog d;
    d.prompt.fileAnswers = {write(nearDir, "n.txt", sweep(nearfieldLevel, " ")),
                            write(listenDir, "l.txt", sweep(listeningLevel, " "))};
    button(&d.dialog, "Import && fit…")->click();
    // Nothing chosen before: home; then beside the nearfield file.
    QList<RecordingPrompt::Call> opens = d.prompt.callsOf("open");
    QCOMPARE(opens.size(), 2);
    QCOMPARE(opens[0].text, QDir::homePath());
    QCOMPARE(opens[0].informativeText, QStringLiteral("Text files (*.txt)"));
    QCOMPARE(opens[1].text, nearDir.path());

    // The next import, in a new dialog, starts where the last sweep came from.
    Dialog again;
    // No answers are queued, so the first chooser is cancelled and the second is never opened,
    // hence a single call. It starts in the listening file's folder, the last one a sweep was
    // chosen from.
    button(&again.dialog, "Import && fit…")->click(); // cancelled
    opens = again.prompt.callsOf("open");
    QCOMPARE(opens.size(), 1);
    QCOMPARE(opens[0].text, listenDir.path());
}

// Creates the application object the widgets need, then runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestCabinEnvs)
#include "tst_cabinenvs.moc"
