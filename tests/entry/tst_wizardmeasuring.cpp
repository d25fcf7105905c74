/*
 * Walks a TSWizard page by page, typing readings and clicking buttons as a user would, and checks
 * the live figures, hints, notes and warnings that come back. A test opens its own wizard on a
 * RecordingPrompt, which collects the message boxes in calls, and uses walkTo() to reach a page
 * with Readings filled in on the way. A refused page keeps currentId() unchanged and explains
 * itself either through a prompt or through note labels beside the boxes. Widgets are looked up by
 * object name, so renaming one breaks the lookup here.
 */
#include "wizardwalk.h"

#include "theme.h"

#include <QRegularExpression>

#include <cmath>

using namespace walk;

namespace {

// The number in a hint's red target span and the unit after it.
std::pair<double, QString> target(const QString& hint) {
    // The groups are the colour, the number and the unit, which runs up to the closing tag.
    // Static, so the pattern is compiled once.
    static const QRegularExpression re(
        QStringLiteral("color:(#[0-9a-f]{6});'>([0-9.]+) ([^<]+)</span>"));
    const QRegularExpressionMatch m = re.match(hint);
    // Both failure results are negative, so no comparison with an expected voltage can pass: −1
    // says that the target span is absent, −2 that its colour is wrong. The callers print the
    // number.
    if (!m.hasMatch()) return {-1, QString()};
    // The target red #c0392b, or as much darker or lighter as the page needs to read it.
    const QColor red(m.captured(1));
    const Theme& t = Theme::instance();
    // Lightness may vary, but the colour has to reach a contrast of 4.5 against both backgrounds
    // and keep the hue of #c0392b to within 0.01 of a full turn, 3.6 degrees.
    if (Theme::contrastRatio(red, t.pageBg()) < 4.5 ||
        Theme::contrastRatio(red, t.panelBg()) < 4.5 ||
        qAbs(red.hslHueF() - QColor(0xc0, 0x39, 0x2b).hslHueF()) > 0.01)
        return {-2, QString()};
    return {m.captured(2).toDouble(), m.captured(3)};
}

// These messages are compared as whole strings, so a change of wording in the wizard has to be
// repeated here.
const QString kPeakRange =
    QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
const QString kSideOrder = QStringLiteral("f₁ must be less than f₂, both > 0.");
const QString kFsBetween = QStringLiteral("fₛ must lie between f₁ and f₂.");

} // namespace

class TestWizardMeasuring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void freeAirWorkedReadings();
    void freeAirPeakAtAppliedVoltage();
    void freeAirRefusals_data();
    void freeAirRefusals();
    void freeAirVerify_data();
    void freeAirVerify();
    void physicalHints_data();
    void physicalHints();
    void placeholdersRefused_data();
    void placeholdersRefused();
    void physicalRefusals_data();
    void physicalRefusals();
    void liveFiguresFollowAnEarlierPage();
    void addedMassRefusal_data();
    void addedMassRefusal();
    void liveFiguresMoveNoField_data();
    void liveFiguresMoveNoField();
    void minimumHintsMoveNoField();
};

void TestWizardMeasuring::initTestCase() {
    setUpApplication("tst_wizardmeasuring");
}

void TestWizardMeasuring::init() {
    // Runs before each test and each data row, so no row starts from settings that another left
    // behind.
    QSettings().clear();
}

// V 1, Rs 50, Rₑ 6 and a peak of 0.5 V: Zmax = 50·0.5/0.5 = 50 Ω, Z₁₂ = √(6·50) = √300 Ω and
// the voltage to hunt for is 1·√300/(50 + √300) V.
void TestWizardMeasuring::freeAirWorkedReadings() {
    // Declared before the wizard, so it is destroyed after it and stays valid for as long as the
    // wizard may report to it.
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::FreeAir));
    QCOMPARE(labelText(*w, "z12Label"), QStringLiteral("–"));
    QVERIFY(!child<QLabel>(w.get(), "targetHint")->isVisible());

    type(*w, "Vpeak", 0.5, 4);
    QCOMPARE(labelText(*w, "z12Label"),
             QStringLiteral("Zmax = <b>50.00 Ω</b>  →  Z₁=Z₂ = <b>17.321 Ω</b>"));
    QVERIFY(child<QLabel>(w.get(), "targetHint")->isVisible());
    const auto [volts, unit] = target(labelText(*w, "targetHint"));
    const double z12 = std::sqrt(300.0);
    // √300/(50 + √300) = 0.25728, shown as 0.2573. 5e-5 is half a unit in the fourth decimal, so a
    // figure rounded to three places would fail.
    QVERIFY2(std::abs(volts - z12 / (50 + z12)) < 5e-5, qPrintable(QString::number(volts)));
    QCOMPARE(unit, QStringLiteral("V rms"));
}

void TestWizardMeasuring::freeAirPeakAtAppliedVoltage() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::FreeAir));
    type(*w, "Vpeak", 0.5, 4);
    // The valid peak typed first puts figures on the page for this one to withdraw. At 1.0 V the
    // divisor V − U in Zmax = 50·U/(V − U) is 0, so the page goes back to the dash and hides the
    // hint.
    type(*w, "Vpeak", 1.0, 4);
    QCOMPARE(labelText(*w, "z12Label"), QStringLiteral("–"));
    QVERIFY(!child<QLabel>(w.get(), "targetHint")->isVisible());
    // The other readings are valid, so the warning can come from the peak alone.
    type(*w, "fs", 48, 2);
    type(*w, "f1", 40, 2);
    type(*w, "f2", 60, 2);
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::FreeAir));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("warning"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Input error"));
    QCOMPARE(prompt.calls[0].text, kPeakRange);
    QCOMPARE(prompt.calls[0].parent, w->currentPage());
}

void TestWizardMeasuring::freeAirRefusals_data() {
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("vpeak");
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<QString>("message"); // empty: the page lets the user on
    // V 1, Rs 50 throughout.
    QTest::newRow("accepted") << 6.0 << 0.5 << 48.0 << 40.0 << 60.0 << QString();
    QTest::newRow("peak above V") << 6.0 << 1.5 << 48.0 << 40.0 << 60.0 << kPeakRange;
    // 0.5 V gives Zmax = 50 Ω, equal to Rₑ, and equality is refused too.
    QTest::newRow("Zmax equals Re")
        << 50.0 << 0.5 << 48.0 << 40.0 << 60.0
        << QStringLiteral("Calculated Zmax (50.00 Ω) must be greater than Rₑ (50.000 Ω).\n"
                          "Check your peak voltage entry.");
    // 0.25 V: Zmax = 50·0.25/0.75 = 16.67 Ω.
    QTest::newRow("Zmax below Re")
        << 20.5 << 0.25 << 48.0 << 40.0 << 60.0
        << QStringLiteral("Calculated Zmax (16.67 Ω) must be greater than Rₑ (20.500 Ω).\n"
                          "Check your peak voltage entry.");
    QTest::newRow("f1 above f2") << 6.0 << 0.5 << 48.0 << 60.0 << 40.0 << kSideOrder;
    // Here fₛ is not strictly between f₁ and f₂ either, yet the order message is expected: the
    // order of the pair is judged first.
    QTest::newRow("f1 equals f2") << 6.0 << 0.5 << 50.0 << 50.0 << 50.0 << kSideOrder;
    // The bounds themselves are refused, so these four rows probe both sides, at the limit and
    // beyond it.
    QTest::newRow("fs at f1") << 6.0 << 0.5 << 40.0 << 40.0 << 60.0 << kFsBetween;
    QTest::newRow("fs at f2") << 6.0 << 0.5 << 60.0 << 40.0 << 60.0 << kFsBetween;
    QTest::newRow("fs below f1") << 6.0 << 0.5 << 30.0 << 40.0 << 60.0 << kFsBetween;
    QTest::newRow("fs above f2") << 6.0 << 0.5 << 61.0 << 40.0 << 60.0 << kFsBetween;
}

void TestWizardMeasuring::freeAirRefusals() {
    QFETCH(double, re);
    QFETCH(double, vpeak);
    QFETCH(double, fs);
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(QString, message);
    RecordingPrompt prompt;
    auto w = open(prompt);
    Readings r;
    // Rₑ belongs to an earlier page, so it goes in through the walk, while the other readings are
    // typed on the page under test.
    r.re = re;
    QVERIFY(walkTo(*w, TSWizard::FreeAir, r));
    type(*w, "fs", fs, 2);
    type(*w, "Vpeak", vpeak, 4);
    type(*w, "f1", f1, 2);
    type(*w, "f2", f2, 2);
    next(*w);
    if (message.isEmpty()) {
        QCOMPARE(w->currentId(), int(TSWizard::Physical));
        QVERIFY(prompt.calls.isEmpty());
        return;
    }
    QCOMPARE(w->currentId(), int(TSWizard::FreeAir));
    QCOMPARE(prompt.callsOf(QStringLiteral("warning")).size(), 1);
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Input error"));
    QCOMPARE(prompt.calls[0].text, message);
}

void TestWizardMeasuring::freeAirVerify_data() {
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("text");
    // Green stands for a deviation below 5 % in either direction, orange for 5 % and more.
    const QString green = QStringLiteral("#27ae60");
    const QString orange = QStringLiteral("#e67e22");
    const QString span = QStringLiteral("<span style='color:%1'>%2</span>");
    // √(40·60) = 48.990 Hz; against 48 Hz +2.06 %, against 52 Hz −5.79 %.
    QTest::newRow("close") << 40.0 << 60.0 << 48.0 << span.arg(green, "48.99 Hz  (+2.1 %)");
    QTest::newRow("far below") << 40.0 << 60.0 << 52.0 << span.arg(orange, "48.99 Hz  (-5.8 %)");
    // Against 46.67 Hz: +4.97 %, shown rounded to 5.0 but still below the limit.
    QTest::newRow("just inside") << 40.0 << 60.0 << 46.67 << span.arg(green, "48.99 Hz  (+5.0 %)");
    // √(20.25·39.69) = 28.35 = 1.05·27 and √(18.05·36.45) = 25.65 = 0.95·27: exactly 5 %,
    // which the floating-point result misses by a few ulps.
    QTest::newRow("5 % above") << 20.25 << 39.69 << 27.0 << span.arg(orange, "28.35 Hz  (+5.0 %)");
    QTest::newRow("5 % below") << 18.05 << 36.45 << 27.0 << span.arg(orange, "25.65 Hz  (-5.0 %)");
}

void TestWizardMeasuring::freeAirVerify() {
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(double, fs);
    QFETCH(QString, text);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::FreeAir));
    type(*w, "fs", fs, 2);
    type(*w, "Vpeak", 0.5, 4);
    type(*w, "f1", f1, 2);
    type(*w, "f2", f2, 2);
    QCOMPARE(labelText(*w, "verifyLabel"), text);
}

void TestWizardMeasuring::physicalHints_data() {
    QTest::addColumn<double>("vmeas");
    QTest::addColumn<double>("rs");
    QTest::addColumn<bool>("peakToPeak");
    QTest::addColumn<double>("vmin");
    QTest::addColumn<double>("zmin"); // below 0: hints hidden
    QTest::addColumn<QString>("unit");
    // Zmin = Rs·U/(V − U).
    QTest::newRow("rms") << 1.0 << 50.0 << false << 0.1 << 50 * 0.1 / 0.9 << "V rms";
    // Applied voltage and reading are both peak-to-peak, so their ratio needs no conversion:
    // 100·0.25/2.578 = 9.697 Ω.
    QTest::newRow("peak-to-peak") << 2.828 << 100.0 << true << 0.25 << 100 * 0.25 / 2.578 << "V pp";
    // V − U is 0 here and negative in the next row, so no impedance follows and both hints are
    // expected to be hidden.
    QTest::newRow("at applied voltage") << 1.0 << 50.0 << false << 1.0 << -1.0 << "V rms";
    QTest::newRow("above applied voltage") << 1.0 << 50.0 << false << 1.5 << -1.0 << "V rms";
}

void TestWizardMeasuring::physicalHints() {
    QFETCH(double, vmeas);
    QFETCH(double, rs);
    QFETCH(bool, peakToPeak);
    QFETCH(double, vmin);
    QFETCH(double, zmin);
    QFETCH(QString, unit);
    RecordingPrompt prompt;
    auto w = open(prompt);
    Readings r;
    r.vmeas = vmeas;
    r.rs = rs;
    r.peakToPeak = peakToPeak;
    QVERIFY(walkTo(*w, TSWizard::Physical, r));
    // The unit was picked on an earlier page and has to reach this box's suffix.
    QCOMPARE(box(*w, "Zmin")->suffix(), QLatin1Char(' ') + unit);
    type(*w, "Zmin", vmin, 4);
    auto* zminHint = child<QLabel>(w.get(), "zminHint");
    auto* f3Hint = child<QLabel>(w.get(), "f3TargetHint");
    if (zmin < 0) {
        QVERIFY(!zminHint->isVisible());
        QVERIFY(!f3Hint->isVisible());
        return;
    }
    QVERIFY(zminHint->isVisible());
    QVERIFY(f3Hint->isVisible());
    QCOMPARE(zminHint->text(),
             QStringLiteral("Computed Zmin = Rₛ · V / (V<sub>applied</sub> − V) = <b>%1 Ω</b>")
                 .arg(QString::number(zmin, 'f', 3)));
    // f₃ sits where |Z| = √2·Zmin: the driver then reads V·Z/(Rs + Z).
    const double zf3 = std::sqrt(2.0) * zmin;
    const auto [volts, shownUnit] = target(f3Hint->text());
    QVERIFY2(std::abs(volts - vmeas * zf3 / (rs + zf3)) < 5e-5, qPrintable(QString::number(volts)));
    QCOMPARE(shownUnit, unit);
    QVERIFY(f3Hint->text().contains(
        QStringLiteral("Z<sub>f3</sub> = √2 × %1 = %2 Ω.")
            .arg(QString::number(zmin, 'f', 3), QString::number(zf3, 'f', 3))));
    // f₃ still at 0 holds the page, said beside its box; a typed one lets the user on.
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::Physical));
    auto* f3Note = child<QLabel>(w.get(), "f3Note");
    QVERIFY(f3Note->isVisible());
    QCOMPARE(f3Note->text(), QStringLiteral("Must be above 0 Hz."));
    QVERIFY(!child<QLabel>(w.get(), "ZminNote")->isVisible());
    type(*w, "f3", 400, 1);
    // The note goes as soon as a valid value is typed, without waiting for Next.
    QVERIFY(!f3Note->isVisible());
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::AddedMass));
    QVERIFY(prompt.calls.isEmpty());
}

namespace {

// Types the reading of `name` from `r`.
void typeReading(QWizard& w, const QString& name, const Readings& r) {
    // Box name, value and decimals. The Zmin box takes r.vmin, since a voltage is typed there and
    // the impedance is computed from it. A name missing from the table types nothing and raises no
    // error.
    const std::tuple<const char*, double, int> readings[] = {
        {"Dd_mm", r.dd_mm, 1},   {"Re", r.re, 3}, {"fs", r.fs, 2},     {"Vpeak", r.vpeak, 4},
        {"f1", r.f1, 2},         {"f2", r.f2, 2}, {"Zmin", r.vmin, 4}, {"f3", r.f3, 1},
        {"deltaM_g", r.dm_g, 2}, {"fo", r.fo, 2}};
    for (const auto& [field, value, decimals] : readings)
        if (name == QLatin1String(field)) type(w, field, value, decimals);
}

const QString kStartingValue = QStringLiteral("Enter your reading.");

} // namespace

void TestWizardMeasuring::placeholdersRefused_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("typed");
    // Field name, then the note beside it.
    QTest::addColumn<QStringList>("refused");
    // An empty typed list leaves the page as it opened. The refused column is a flat list of
    // pairs, box name and note, in the order in which the notes are found on the page.
    QTest::newRow("piston 10.0 mm")
        << int(TSWizard::Piston) << QStringList() << QStringList{"Dd_mm", kStartingValue};
    QTest::newRow("Re 0.100 ohm") << int(TSWizard::DCResistance) << QStringList()
                                  << QStringList{"Re", kStartingValue};
    QTest::newRow("free air untouched")
        << int(TSWizard::FreeAir) << QStringList()
        << QStringList{"fs", kStartingValue, "Vpeak", kStartingValue,
                       "f1", kStartingValue, "f2",    kStartingValue};
    QTest::newRow("free air, f2 left") << int(TSWizard::FreeAir) << QStringList{"fs", "Vpeak", "f1"}
                                       << QStringList{"f2", kStartingValue};
    // f3 starts at 0, which is below its allowed range, so it is answered with the range note and
    // not with the starting-value one.
    QTest::newRow("minimum untouched")
        << int(TSWizard::Physical) << QStringList()
        << QStringList{"Zmin", kStartingValue, "f3", QStringLiteral("Must be above 0 Hz.")};
    QTest::newRow("f3 left at 0") << int(TSWizard::Physical) << QStringList{"Zmin"}
                                  << QStringList{"f3", QStringLiteral("Must be above 0 Hz.")};
    QTest::newRow("mass 0.10 g, f0 1.00 Hz")
        << int(TSWizard::AddedMass) << QStringList()
        << QStringList{"deltaM_g", kStartingValue, "fo", kStartingValue};
    QTest::newRow("f0 left") << int(TSWizard::AddedMass) << QStringList{"deltaM_g"}
                             << QStringList{"fo", kStartingValue};
}

// Next holds a page whose readings are still the placeholders it started with, says which
// beside each box, and lets the user on once they are typed.
void TestWizardMeasuring::placeholdersRefused() {
    QFETCH(int, page);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, refused);
    RecordingPrompt prompt;
    auto w = open(prompt);
    // isVisible() and the positions below mean something only once the window is really on screen
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(walkTo(*w, page));
    const Readings r;
    for (const QString& name : typed)
        typeReading(*w, name, r);
    QList<QDoubleSpinBox*> boxes = w->currentPage()->findChildren<QDoubleSpinBox*>();
    auto places = [&] {
        // Layout changes wait in the event queue as LayoutRequest events. Delivering them first
        // makes the positions current; otherwise a shift caused by a note would go unnoticed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QPoint> out;
        for (QDoubleSpinBox* b : boxes)
            out << b->mapTo(w.get(), QPoint(0, 0));
        return out;
    };
    const QList<QPoint> before = places();
    next(*w);
    QCOMPARE(w->currentId(), page);
    // The notes take no box's place.
    QCOMPARE(places(), before);
    QVERIFY(prompt.calls.isEmpty());
    QStringList shown;
    for (QLabel* note : w->currentPage()->findChildren<QLabel*>(QRegularExpression("Note$")))
        if (note->isVisible()) {
            // Strips "Note", so "ZminNote" gives "Zmin", the name of the box it belongs to.
            const QString name = note->objectName().chopped(4);
            shown << name << note->text();
            // Beside its box: on the same line, to its right.
            QDoubleSpinBox* b = box(*w, qPrintable(name));
            const QRect boxAt(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            const QRect noteAt(note->mapTo(w.get(), QPoint(0, 0)), note->size());
            // The note begins right of the box's right edge, and the two vertical ranges overlap,
            // which is enough to count as the same line.
            QVERIFY2(noteAt.left() > boxAt.right() && noteAt.top() < boxAt.bottom() &&
                         noteAt.bottom() > boxAt.top(),
                     qPrintable(name));
        }
    QCOMPARE(shown, refused);
    // Steps by two over the name and note pairs. The positions are then compared again, since a
    // note that disappears must not move a box either.
    for (int i = 0; i < refused.size(); i += 2)
        typeReading(*w, refused[i], r);
    QCOMPARE(places(), before);
    for (QLabel* note : w->currentPage()->findChildren<QLabel*>(QRegularExpression("Note$")))
        QVERIFY2(!note->isVisible(), qPrintable(note->objectName()));
    next(*w);
    // Holds because the pages tested here have consecutive ids in walking order.
    QCOMPARE(w->currentId(), page + 1);
    QVERIFY(prompt.calls.isEmpty());
}

void TestWizardMeasuring::physicalRefusals_data() {
    QTest::addColumn<double>("vmin");
    QTest::addColumn<double>("f3");
    QTest::addColumn<QStringList>("refused");
    // V 1 V, fₛ 48 Hz. The minimum voltage must stay below V for an impedance to follow from
    // it (Rs·U/(V − U)); f₃ lies above the resonance.
    const QString belowV = QStringLiteral("Must be below the applied voltage (1.000 V).");
    const QString aboveFs = QStringLiteral("Must be above fₛ (48.00 Hz).");
    QTest::newRow("accepted") << 0.1 << 400.0 << QStringList();
    // The limit itself is refused: f₃ has to be strictly above fₛ, just as the minimum has to be
    // strictly below V.
    QTest::newRow("f3 at fs") << 0.1 << 48.0 << QStringList{"f3", aboveFs};
    QTest::newRow("f3 below fs") << 0.1 << 30.0 << QStringList{"f3", aboveFs};
    QTest::newRow("minimum at V") << 1.0 << 400.0 << QStringList{"Zmin", belowV};
    // Both notes are expected after one Next, so the page has to judge all its readings and not
    // stop at the first.
    QTest::newRow("minimum above V, f3 below fs")
        << 1.5 << 30.0 << QStringList{"Zmin", belowV, "f3", aboveFs};
}

void TestWizardMeasuring::physicalRefusals() {
    QFETCH(double, vmin);
    QFETCH(double, f3);
    QFETCH(QStringList, refused);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::Physical));
    type(*w, "Zmin", vmin, 4);
    type(*w, "f3", f3, 1);
    next(*w);
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(w->currentId(), int(refused.isEmpty() ? TSWizard::AddedMass : TSWizard::Physical));
    QStringList shown;
    for (const char* name : {"Zmin", "f3"}) {
        auto* note = child<QLabel>(w.get(), qPrintable(QLatin1String(name) + "Note"));
        // In the accepted row the wizard has moved on and this page is hidden, so isVisible()
        // would be false for any note. isVisibleTo() the page still reports a note left showing on
        // it.
        if (note->isVisibleTo(w->page(TSWizard::Physical))) shown << name << note->text();
    }
    QCOMPARE(shown, refused);
}

// Back to the DC resistance, a new Rₑ, and forward again: the resonance page's kept readings
// show the figures of the new Rₑ. V 1, Rs 50 and a peak of 0.5 V: Zmax = 50 Ω, and with
// Rₑ 8 Ω, Z₁₂ = √(8·50) = 20 Ω.
void TestWizardMeasuring::liveFiguresFollowAnEarlierPage() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::Physical));
    // Goes back by the ids, which rise along the walk. Two steps forward from DCResistance then
    // lead to FreeAir again.
    while (w->currentId() > TSWizard::DCResistance)
        click(w->button(QWizard::BackButton));
    type(*w, "Re", 8, 3);
    next(*w);
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::FreeAir));
    // Nothing is retyped on this page, so the figure has to be recomputed from the kept peak. With
    // Rₑ 6 Ω the same peak gives 17.321 Ω.
    QCOMPARE(labelText(*w, "z12Label"),
             QStringLiteral("Zmax = <b>50.00 Ω</b>  →  Z₁=Z₂ = <b>20.000 Ω</b>"));
}

void TestWizardMeasuring::addedMassRefusal_data() {
    QTest::addColumn<double>("fo");
    QTest::addColumn<bool>("accepted");
    // fₛ 48 Hz.
    QTest::newRow("below fs") << 36.0 << true;
    // The box is typed with two decimals, so 47.99 is the closest value below 48.00; together with
    // the next row it pins the limit to fₛ itself, which is refused.
    QTest::newRow("just below fs") << 47.99 << true;
    QTest::newRow("at fs") << 48.0 << false;
    QTest::newRow("above fs") << 52.0 << false;
}

void TestWizardMeasuring::addedMassRefusal() {
    QFETCH(double, fo);
    QFETCH(bool, accepted);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::AddedMass));
    type(*w, "deltaM_g", 10, 2);
    type(*w, "fo", fo, 2);
    next(*w);
    if (accepted) {
        QCOMPARE(w->currentId(), int(TSWizard::Identity));
        QVERIFY(prompt.calls.isEmpty());
        return;
    }
    QCOMPARE(w->currentId(), int(TSWizard::AddedMass));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("warning"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Input error"));
    QCOMPARE(
        prompt.calls[0].text,
        QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
}

void TestWizardMeasuring::liveFiguresMoveNoField_data() {
    QTest::addColumn<int>("width");
    // The wizard's narrowest, and a laptop screen's width.
    QTest::newRow("760 wide") << 760;
    QTest::newRow("1100 wide") << 1100;
}

// Typing the free-air readings fills in the live figures and the target hint; no box and no
// label of the live calculation moves meanwhile, and no figure is cut. A peak of 0.96 V makes
// Zmax = 50·0.96/0.04 = 1200 Ω, a four-digit figure.
void TestWizardMeasuring::liveFiguresMoveNoField() {
    QFETCH(int, width);
    RecordingPrompt prompt;
    auto w = open(prompt);
    w->resize(width, 760);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(walkTo(*w, TSWizard::FreeAir));
    QList<QWidget*> watched;
    for (const char* name : {"fs", "Vpeak", "f1", "f2"})
        watched << box(*w, name);
    QLabel* z12 = child<QLabel>(w.get(), "z12Label");
    // The labels of the live group are siblings of z12Label, so they are taken from its parent.
    // With the four boxes that makes eight, and the count below fails if labels drop out of the
    // watch.
    for (QLabel* l : z12->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        watched << l;
    QCOMPARE(watched.size(), 8);
    auto places = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Rectangles, where placeholdersRefused() compares points, so that a change of size is
        // caught too.
        QList<QRect> out;
        for (QWidget* b : watched)
            out << QRect(b->mapTo(w.get(), QPoint(0, 0)), b->size());
        return out;
    };
    const QList<QRect> before = places();
    Readings r;
    r.vpeak = 0.96;
    fill(*w, r);
    QVERIFY(z12->text().contains(QStringLiteral("<b>1200.00 Ω</b>")));
    QVERIFY(labelText(*w, "verifyLabel").contains(QStringLiteral("48.99 Hz")));
    QVERIFY(child<QLabel>(w.get(), "targetHint")->isVisible());
    QCOMPARE(places(), before);
    QVERIFY(z12->width() >= z12->sizeHint().width());
}

// The hints below the lowest voltage keep their room when they go: f₃ stays where it is.
void TestWizardMeasuring::minimumHintsMoveNoField() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(walkTo(*w, TSWizard::Physical));
    QDoubleSpinBox* f3 = box(*w, "f3");
    // A minimum below V first brings the hints up, so that the position is taken while they occupy
    // their room.
    type(*w, "Zmin", 0.1, 4);
    QVERIFY(child<QLabel>(w.get(), "f3TargetHint")->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPoint at = f3->mapTo(w.get(), QPoint(0, 0));
    // At the applied voltage there is no minimum to compute: the hints go.
    type(*w, "Zmin", 1.0, 4);
    QVERIFY(!child<QLabel>(w.get(), "f3TargetHint")->isVisible());
    // Hiding the hints may have queued a new layout. Without delivering it the old position would
    // be read, and the check would pass even if f3 were about to move.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(f3->mapTo(w.get(), QPoint(0, 0)), at);
}

QTEST_MAIN(TestWizardMeasuring)
#include "tst_wizardmeasuring.moc"
