/*
 * Checks the geometry that encgeo derives from a BoxModel: inner box size, driver dimensions, port
 * placement and length, line bore and mouth, and the exact text of notes and warnings. boxFor is
 * tested on its own with sizes in metres and volume in m³, while the other tests fill a BoxModel
 * in millimetres, centimetres and litres and inspect the Layout that layoutFor returns. Table
 * tests are pairs in which the _data slot supplies inputs and expected values and the slot of the
 * same name runs once per row. Many expected numbers rest on BoxModel defaults, such as 40 L and a
 * 75 mm port, so changing a default changes results here. The port lengths also depend on the
 * global pp::g_C.
 */
#include "encgeo.h"
#include "ppcore.h"

#include <QtTest>

#include <cmath>
#include <limits>

// QTest keeps each table cell as a metatype value, so BoxModel needs this declaration before
// addColumn<BoxModel> and QFETCH use it. It has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sd of a cone 200 mm across: frame 1.22·200 = 244 mm, depth 0.45·244 = 109.8 mm.
constexpr double kSd200 = 100 * kPi;

// Builds a model whose volume matches its entered dimensions, so a row gets no volume remark
// unless it changes volumeL afterwards. For example 400 × 400 × 250 mm gives 40 L. With a zero
// dimension, types other than 3 and 4 keep the default volume instead of getting 0.
BoxModel boxOf(int type, double w_mm, double h_mm, double d_mm) {
    BoxModel m;
    m.encType = type;
    m.boxWidth_mm = w_mm;
    m.boxHeight_mm = h_mm;
    m.boxDepth_mm = d_mm;
    // Fill the box exactly, split evenly between bandpass chambers.
    const double litres = w_mm * h_mm * d_mm * 1e-6;
    // Both chambers get half, even when that is 0. A 300 × 500 × 200 mm box of type 4 holds 30 L,
    // so each chamber has 15 L and half the depth, 100 mm.
    if (type == 3 || type == 4)
        m.volumeL = m.volumeFront_L = litres / 2;
    else if (litres > 0)
        m.volumeL = litres;
    return m;
}

// Takes the model by value, so the caller's copy stays as it was and calls can wrap boxOf directly
// in a row.
BoxModel withDriver(BoxModel m, int drivers = 1) {
    m.Sd_cm2 = kSd200;
    m.numDrivers = drivers;
    return m;
}

// The tolerance is absolute and in the unit of the arguments, so the default is a nanometre for
// lengths in metres. A NaN on either side makes the comparison false, which fails the check.
bool near(double a, double b, double tol = 1e-9) {
    return std::abs(a - b) <= tol;
}

} // namespace

class TestEncGeo : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. It pins the speed of sound
    // that expected texts such as 209 mm and 1634 mm were worked out with, whatever a previous
    // test left in the global.
    void init() { pp::g_C = 344.0; }

    void boxFor_data();
    void boxFor();
    void sizeNote_data();
    void sizeNote();
    void driverFromSd();
    void assumedBoxGrowsForDriver();
    void ventedWithoutVolume();
    void enteredBoxWithoutVolume();
    void bandpassChambers();
    void sixthOrderWithoutFrontChamber();
    void infiniteBaffle();
    void line_data();
    void line();
    void portLengthThreshold();
    void largestCounts();
    void fitWarnings_data();
    void fitWarnings();
    void sizesThatAreNoLengthGiveNoBox_data();
    void sizesThatAreNoLengthGiveNoBox();
};

void TestEncGeo::boxFor_data() {
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("minWidth");
    QTest::addColumn<double>("minHeight");
    // gw, gh and gd are the entered sizes, where 0 means left open; w, h and d are the expected
    // result.
    QTest::addColumn<double>("gw");
    QTest::addColumn<double>("gh");
    QTest::addColumn<double>("gd");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("d");
    // True when a minimum for the driver changed a proportion that would otherwise have been
    // assumed.
    QTest::addColumn<bool>("grew");

    const double v = 0.04;
    const double s = std::cbrt(v / 2.08); // 1 : 1.6 : 1.3 gives V = 2.08·s³
    QTest::newRow("none") << v << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << s << 1.6 * s << 1.3 * s
                          << false;
    {
        // The minimum width 0.4 replaces the assumed 0.268. The rest is shared at H : D = 1.6 :
        // 1.3, giving h = √0.1231 = 0.351 and d = 0.285, and 0.351 already meets the minimum
        // height of 0.3.
        const double h = std::sqrt(v * 1.6 / 1.3 / 0.4);
        QTest::newRow("none, wider for the driver")
            << v << 0.4 << 0.3 << 0.0 << 0.0 << 0.0 << 0.4 << h << v / (0.4 * h) << true;
    }
    // The assumed height is 0.429, so the minimum of 0.6 takes over. The width stays at 0.268 and
    // depth alone absorbs the change, falling to about 0.249.
    QTest::newRow("none, higher for the driver")
        << v << 0.0 << 0.6 << 0.0 << 0.0 << 0.0 << s << 0.6 << v / (s * 0.6) << true;
    // With two sizes entered nothing is assumed: the third is volume over their product, here 0.04
    // / 0.15 = 0.267.
    QTest::newRow("W and H") << v << 0.0 << 0.0 << 0.3 << 0.5 << 0.0 << 0.3 << 0.5 << v / 0.15
                             << false;
    QTest::newRow("W and D") << v << 0.0 << 0.0 << 0.3 << 0.0 << 0.2 << 0.3 << v / 0.06 << 0.2
                             << false;
    QTest::newRow("H and D") << v << 0.0 << 0.0 << 0.0 << 0.5 << 0.2 << v / 0.1 << 0.5 << 0.2
                             << false;
    {
        // Gives h = 0.405 and d = 0.329. The minimum height of 0.2 is already met, so it must not
        // count as growth.
        const double h = std::sqrt(v * 1.6 / 1.3 / 0.3); // keeps H : D = 1.6 : 1.3
        QTest::newRow("W only") << v << 0.0 << 0.2 << 0.3 << 0.0 << 0.0 << 0.3 << h << v / (0.3 * h)
                                << false;
        // Height rises from 0.405 to the minimum 0.5 and depth shrinks to 0.267, while the entered
        // width is left alone.
        QTest::newRow("W only, higher for the driver")
            << v << 0.0 << 0.5 << 0.3 << 0.0 << 0.0 << 0.3 << 0.5 << v / 0.15 << true;
    }
    {
        // Gives w = 0.248 and a depth of 0.322. In the row after this one the minimum width of 0.3
        // exceeds 0.248, so width grows and depth pays for it.
        const double w = std::sqrt(v / (1.3 * 0.5)); // keeps W : D = 1 : 1.3
        QTest::newRow("H only") << v << 0.1 << 0.0 << 0.0 << 0.5 << 0.0 << w << 0.5 << v / (w * 0.5)
                                << false;
        QTest::newRow("H only, wider for the driver")
            << v << 0.3 << 0.0 << 0.0 << 0.5 << 0.0 << 0.3 << 0.5 << v / 0.15 << true;
    }
    {
        // With the depth fixed, the volume fixes the baffle area at 0.133 m², so width and height
        // can only be traded against each other. The assumed proportions give 0.289 × 0.462.
        const double a = v / 0.3; // baffle area
        const double w0 = std::sqrt(a / 1.6);
        QTest::newRow("D only") << v << 0.1 << 0.2 << 0.0 << 0.0 << 0.3 << w0 << a / w0 << 0.3
                                << false;
        // Raising one side lowers the other: width 0.35 leaves a height of 0.381, still above the
        // minimum 0.2.
        QTest::newRow("D only, wider for the driver")
            << v << 0.35 << 0.2 << 0.0 << 0.0 << 0.3 << 0.35 << a / 0.35 << 0.3 << true;
        // Here height is the side that is raised, and width drops from 0.289 to 0.267, which still
        // meets its minimum of 0.1.
        QTest::newRow("D only, higher for the driver")
            << v << 0.1 << 0.5 << 0.0 << 0.0 << 0.3 << a / 0.5 << 0.5 << 0.3 << true;
        // Width 0.4 and height 0.5 cannot both fit 0.133 m² of baffle: keep the proportions.
        QTest::newRow("D only, contradicting minimums")
            << v << 0.4 << 0.5 << 0.0 << 0.0 << 0.3 << w0 << a / w0 << 0.3 << false;
    }
    // Entered sizes win over the driver's minimums: 0.3 and 0.4 stay although 0.5 × 0.5 is asked
    // for. A complete entry needs no volume either.
    QTest::newRow("all entered, no volume")
        << 0.0 << 0.5 << 0.5 << 0.3 << 0.4 << 0.5 << 0.3 << 0.4 << 0.5 << false;
    // One entered size without a volume gives no box at all. Even the entered width comes back as
    // 0, and widthGiven must then be false.
    QTest::newRow("W only, no volume")
        << 0.0 << 0.0 << 0.0 << 0.3 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("none, negative volume")
        << -0.01 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << false;
    // NaN fails every ordered comparison, so a plain volume <= 0 test would let it through. The
    // expected result is the same empty box as for a negative volume.
    QTest::newRow("none, NaN volume")
        << qQNaN() << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << false;
}

void TestEncGeo::boxFor() {
    QFETCH(double, volume);
    QFETCH(double, minWidth);
    QFETCH(double, minHeight);
    QFETCH(double, gw);
    QFETCH(double, gh);
    QFETCH(double, gd);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, d);
    QFETCH(bool, grew);
    const encgeo::BoxSize b = encgeo::boxFor(volume, minWidth, minHeight, {gw, gh, gd});
    // On failure the value is printed with 17 significant digits, enough to identify a double
    // exactly, because the default output would hide an error near 1e-12.
    QVERIFY2(near(b.width, w, 1e-12), qPrintable(QString::number(b.width, 'g', 17)));
    QVERIFY2(near(b.height, h, 1e-12), qPrintable(QString::number(b.height, 'g', 17)));
    QVERIFY2(near(b.depth, d, 1e-12), qPrintable(QString::number(b.depth, 'g', 17)));
    QCOMPARE(b.grewForDriver, grew);
    // The given flags describe the resulting box and not the input, so they are expected to be
    // false when no box could be sized.
    const bool sized = b.width > 0;
    QCOMPARE(b.widthGiven, sized && gw > 0);
    QCOMPARE(b.heightGiven, sized && gh > 0);
    QCOMPARE(b.depthGiven, sized && gd > 0);
}

void TestEncGeo::sizeNote_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("note");
    // An untouched BoxModel has 40 L and no entered sizes, so all three come from the 1 : 1.6 :
    // 1.3 proportions. The ≈ sign marks notes with at least one derived size; the fully entered
    // box has none.
    QTest::newRow("40 L, nothing entered")
        << BoxModel() << QString("≈ 268 × 429 × 348 mm inside (W × H × D), assumed proportions");
    QTest::newRow("all entered") << boxOf(0, 300, 500, 250)
                                 << QString("300 × 500 × 250 mm inside (W × H × D), as entered");
    // 40 L over 0.3 × 0.5 m leaves 0.2667 m, shown rounded as 267 mm.
    BoxModel wh;
    wh.boxWidth_mm = 300;
    wh.boxHeight_mm = 500;
    QTest::newRow("width and height")
        << wh
        << QString("≈ 300 × 500 × 267 mm inside (W × H × D): width and height as entered, depth "
                   "from the volume");
    BoxModel d;
    d.boxDepth_mm = 400; // 40 L: baffle 0.1 m², width √(0.1/1.6) = 250 mm
    QTest::newRow("depth only")
        << d
        << QString("≈ 250 × 400 × 400 mm inside (W × H × D): depth as entered, width and height "
                   "from the volume");
    BoxModel none;
    none.volumeL = 0;
    QTest::newRow("no volume") << none << QString();
}

void TestEncGeo::sizeNote() {
    QFETCH(BoxModel, model);
    QFETCH(QString, note);
    QCOMPARE(encgeo::layoutFor(model).sizeNote(), note);
}

void TestEncGeo::driverFromSd() {
    BoxModel m = withDriver(BoxModel(), 0);
    // Mounting 1 is what sets isobaric; the second model keeps the default and must report false.
    m.mounting = 1;
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(near(l.coneDiameter, 0.2));
    QVERIFY(near(l.frameDiameter, 0.244));
    QVERIFY(near(l.driverDepth, 0.1098));
    QCOMPARE(l.drivers, 1); // 0 drivers count as one
    QVERIFY(l.isobaric);

    BoxModel none;
    // A negative area counts as no driver: every driver size is exactly 0, not NaN from the square
    // root.
    none.Sd_cm2 = -5;
    const encgeo::Layout n = encgeo::layoutFor(none);
    QCOMPARE(n.coneDiameter, 0.0);
    QCOMPARE(n.frameDiameter, 0.0);
    QCOMPARE(n.driverDepth, 0.0);
    QVERIFY(!n.isobaric);
}

void TestEncGeo::assumedBoxGrowsForDriver() {
    // A 1000 cm² cone is wider than the assumed 268 mm of a 40 L box.
    BoxModel m;
    m.Sd_cm2 = 1000;
    // 1000 cm² is 0.1 m², a cone 0.357 m across with a frame of 0.435 m. Width and height both
    // become 0.475 m, where the proportions alone would give a height of only 0.322 m, and the
    // depth falls to 0.177 m.
    const double frame = 1.22 * 2 * std::sqrt(0.1 / kPi);
    const double w = 2 * 0.02 + frame; // (n + 1) gaps of 20 mm and one frame
    const double h = frame + 0.04;     // the driver stack is higher than √(V·1.6/1.3/W)
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(l.hasBox);
    QVERIFY(near(l.box.width, w));
    QVERIFY(near(l.box.height, h));
    QVERIFY(near(l.box.depth, 0.04 / (w * h)));
    QVERIFY(l.box.grewForDriver);
    QVERIFY(l.sizeNote().endsWith(", assumed shape, sized to take the driver"));
}

void TestEncGeo::ventedWithoutVolume() {
    BoxModel m;
    m.encType = 1;
    m.volumeL = 0;
    m.boxWidth_mm = 300; // an incomplete entry needs the volume
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(!l.hasBox);
    // Unfinished input stays quiet: without a volume there is neither a port nor a complaint about
    // one.
    QVERIFY(!l.port.valid);
    QVERIFY(l.warnings.isEmpty());
    QVERIFY(l.notes.isEmpty());
}

void TestEncGeo::enteredBoxWithoutVolume() {
    BoxModel m = boxOf(1, 300, 400, 500);
    // Removes the 60 L that boxOf filled in. The complete entry still gives a box and a valid
    // port, but the port length comes out as 0 and is reported as such. There is no volume remark,
    // since the model has no volume to compare with.
    m.volumeL = 0;
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(l.hasBox);
    QVERIFY(near(l.box.width, 0.3));
    QVERIFY(l.port.valid);
    QCOMPARE(l.port.length, 0.0);
    QCOMPARE(l.warnings,
             QStringList{"Port is too small to tune this high: no tube length is left."});
    QVERIFY(l.notes.isEmpty());
}

void TestEncGeo::bandpassChambers() {
    BoxModel m = boxOf(4, 300, 500, 400);
    m.volumeL = 40;
    m.volumeFront_L = 20;
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(l.hasBox);
    QCOMPARE(l.volumeL, 40.0);
    QCOMPARE(l.volumeFront_L, 20.0);
    // The chambers share width and height, so the 400 mm depth is divided in the ratio of their
    // volumes: 40 L of 60 L gives 267 mm at the rear and 133 mm in front.
    QVERIFY(near(l.rearDepth, 0.4 * 40 / 60));
    QVERIFY(near(l.frontDepth, 0.4 * 20 / 60));
    QCOMPARE(l.port.name, QString("Rear port"));
    QCOMPARE(l.frontPort.name, QString("Front port"));
    // A non-zero fit shows that the port was placed against a box. Without a box it stays 0, as
    // the test after this one checks.
    QVERIFY(l.port.fit != 0);
    QVERIFY(l.frontPort.fit != 0);

    // Type 3 has a single port, reported in port under the plain name "Port", and frontPort stays
    // invalid. Code that reads port as the rear one is therefore right only for type 4.
    m.encType = 3;
    const encgeo::Layout l4 = encgeo::layoutFor(m);
    QCOMPARE(l4.port.name, QString("Port"));
    QVERIFY(!l4.frontPort.valid);
    // Its only port tunes the front chamber: 20 L at 60 Hz.
    QVERIFY(near(l4.port.spec.volume, 0.02));
    QCOMPARE(l4.port.spec.tuning, 60.0);
}

void TestEncGeo::sixthOrderWithoutFrontChamber() {
    BoxModel m;
    m.encType = 4;
    m.volumeFront_L = 0;
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(!l.hasBox); // a chamber is missing: nothing to draw
    QVERIFY(l.port.valid);
    QVERIFY(l.frontPort.valid);
    // The rear chamber keeps its default volume, so its port still gets a length; only the front
    // port is warned about.
    QVERIFY(l.port.length > 0);
    QCOMPARE(l.port.fit, 0);
    QCOMPARE(l.frontPort.fit, 0);
    QCOMPARE(l.rearDepth, 0.0);
    QCOMPARE(l.warnings,
             QStringList{"Front port is too small to tune this high: no tube length is left."});
}

void TestEncGeo::infiniteBaffle() {
    BoxModel m;
    m.encType = 2;
    // Type 2 has something to draw only once there is a driver, and the default model has none.
    QVERIFY(!encgeo::layoutFor(m).hasBox);
    m.Sd_cm2 = 200;
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(l.hasBox);
    // hasBox is true although the box has no width, so hasBox cannot be replaced by a test for
    // width > 0.
    QCOMPARE(l.box.width, 0.0);
    QVERIFY(!l.port.valid);
    QVERIFY(l.warnings.isEmpty());
}

void TestEncGeo::line_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("bore");
    QTest::addColumn<double>("mouth");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("offset2");
    QTest::addColumn<bool>("hasBox");

    // Offsets are percentages of the default 1.2 m line. 60 is held to 45, giving 0.54 m, and -3
    // is held to 0. With no mouth diameter entered the mouth equals the 100 mm bore. Each row
    // stores its own copy of the model, so later edits affect only later rows.
    BoxModel round;
    round.encType = 5;
    round.lineDriverOffset_pct = 60; // drawn at 45 %
    round.lineDriver2Offset_pct = -3;
    QTest::newRow("round, mouth as bore") << round << 0.1 << 0.1 << 0.45 * 1.2 << 0.0 << true;
    round.lineMouthDiameter_mm = 150;
    round.lineDriverOffset_pct = 20;
    round.lineDriver2Offset_pct = 10;
    QTest::newRow("round, own mouth") << round << 0.1 << 0.15 << 0.24 << 0.12 << true;

    BoxModel rect;
    rect.encType = 5;
    rect.lineShape = 1; // 200 × 100 mm: equal-area diameter 2·√(0.02/π)
    // A width without a height is not a complete mouth, so the mouth falls back to the bore of
    // 0.160 m. Adding 150 mm of height gives 0.045 m² and a diameter of 0.239 m.
    rect.lineMouthWidth_mm = 300;
    const double bore = 2 * std::sqrt(0.02 / kPi);
    QTest::newRow("rect, mouth needs both sides") << rect << bore << bore << 0.0 << 0.0 << true;
    rect.lineMouthHeight_mm = 150;
    QTest::newRow("rect, own mouth")
        << rect << bore << 2 * std::sqrt(0.045 / kPi) << 0.0 << 0.0 << true;
    // Losing the bore leaves the entered mouth in place but takes away the box.
    rect.lineHeight_mm = 0;
    QTest::newRow("rect without bore")
        << rect << 0.0 << 2 * std::sqrt(0.045 / kPi) << 0.0 << 0.0 << false;

    BoxModel shortLine;
    shortLine.encType = 5;
    // Offsets are shares of the length, so they become 0 with it, while bore and mouth keep their
    // values.
    shortLine.lineLength_cm = 0;
    QTest::newRow("no length") << shortLine << 0.1 << 0.1 << 0.0 << 0.0 << false;
}

void TestEncGeo::line() {
    QFETCH(BoxModel, model);
    QFETCH(double, bore);
    QFETCH(double, mouth);
    QFETCH(double, offset);
    QFETCH(double, offset2);
    QFETCH(bool, hasBox);
    model.lineClosedEnd = 1;
    // Deliberately not 1: any non-zero value has to read as true.
    model.lineDualFlip = 5;
    model.lineStuffing_kgm3 = 8;
    const encgeo::Layout l = encgeo::layoutFor(model);
    QVERIFY(near(l.lineLength, model.lineLength_cm / 100));
    QVERIFY(near(l.lineBore, bore));
    QVERIFY(near(l.lineMouth, mouth));
    QVERIFY(near(l.driverOffset, offset));
    QVERIFY(near(l.driver2Offset, offset2));
    QCOMPARE(l.hasBox, hasBox);
    QVERIFY(l.closedEnd);
    QVERIFY(!l.dualDriver);
    QVERIFY(l.dualFlip);
    QCOMPARE(l.stuffing, 8.0);
    QVERIFY(l.warnings.isEmpty());
    QVERIFY(l.notes.isEmpty());
}

void TestEncGeo::largestCounts() {
    // A file may hold any 32-bit count: the rows on the baffle are (n + 1)·20 mm + n·size.
    const double n = std::numeric_limits<qint32>::max();
    // With this count n + 1 does not fit in a 32-bit int, so the row width has to be worked out in
    // floating point.
    BoxModel m = withDriver(BoxModel(), std::numeric_limits<qint32>::max());
    m.encType = 1;
    m.numPorts = std::numeric_limits<qint32>::max();
    const encgeo::Layout l = encgeo::layoutFor(m);
    // About 5.67e8 m, wider than the row of ports, whose size is 75 mm against 244 mm for a frame.
    // That is why the drivers decide the width here.
    const double driverRow = (n + 1) * 0.02 + n * 0.244;
    QVERIFY(l.hasBox);
    // The comparison is relative because neighbouring doubles at this size are about 1e-7 apart,
    // so near() with its absolute 1e-9 would demand an exact match.
    QVERIFY2(std::abs(l.box.width / driverRow - 1) < 1e-12,
             qPrintable(QString::number(l.box.width, 'g', 17)));

    BoxModel b; // 6th order, no driver: the front port row sets the width
    b.encType = 4;
    b.numPortsFront = std::numeric_limits<qint32>::max();
    const double portRow = (n + 1) * 0.02 + n * 0.075;
    const encgeo::Layout lb = encgeo::layoutFor(b);
    QVERIFY2(std::abs(lb.box.width / portRow - 1) < 1e-12,
             qPrintable(QString::number(lb.box.width, 'g', 17)));
}

void TestEncGeo::portLengthThreshold() {
    // A cube whose side is a third of the port length: exactly three times is no warning.
    BoxModel m;
    m.encType = 1;
    m.fb = 14;
    const double len = encgeo::layoutFor(m).port.length;
    QVERIFY(len > 1.5);
    // Only the sides change; volumeL stays at 40 L, so the port keeps the length len while the box
    // around it varies. Other messages may appear, so the search looks for this one phrase.
    auto hasLongWarning = [&](double side_mm) {
        BoxModel c = m;
        c.boxWidth_mm = c.boxHeight_mm = c.boxDepth_mm = side_mm;
        for (const QString& w : encgeo::layoutFor(c).warnings)
            if (w.contains(" times the size of the box")) return true;
        return false;
    };
    QVERIFY(!hasLongWarning(len * 1000 / 3));
    // Three times the side is now 0.03 mm short of the port length, just past the limit.
    QVERIFY(hasLongWarning(len * 1000 / 3 - 0.01));
}

void TestEncGeo::fitWarnings_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("notes");
    const QStringList none;

    // Volume remark: all three entered, ±0.5 % is quiet.
    QTest::newRow("exact volume") << boxOf(0, 200, 400, 500) << none << none;
    {
        // boxOf sets volumeL to the 40.08 L of these sides, so it has to be put back to 40 for the
        // two to differ.
        BoxModel m = boxOf(0, 200, 400, 501); // 0.2 % more
        m.volumeL = 40;
        QTest::newRow("within 0.5 %") << m << none << none;
        m = boxOf(0, 200, 400, 505);
        m.volumeL = 40;
        QTest::newRow("1 % larger")
            << m << none
            << QStringList{"These dimensions enclose 40.4 L; the model uses 40.0 L, leaving 0.4 L "
                           "for the driver, port and bracing."};
        // Too small is a warning and too large only a note, because spare volume can go to the
        // driver, port and bracing.
        m = boxOf(0, 200, 400, 495);
        m.volumeL = 40;
        QTest::newRow("1 % smaller")
            << m
            << QStringList{"These dimensions enclose 39.6 L, less than the 40.0 L the model "
                           "uses."}
            << none;
    }

    // Driver on the baffle and behind it.
    QTest::newRow("driver too wide")
        << withDriver(boxOf(0, 200, 400, 500))
        << QStringList{"The box is 200 mm wide inside; the driver's frame is about 244 mm."}
        << none;
    // The check of an entered box counts bare frames, 2 × 244 = 488 mm, without the 20 mm gaps
    // that are added when an assumed box is sized.
    QTest::newRow("two drivers too wide")
        << withDriver(boxOf(0, 400, 400, 250), 2)
        << QStringList{"The box is 400 mm wide inside; 2 drivers side by side take about 488 mm."}
        << none;
    QTest::newRow("driver too high")
        << withDriver(boxOf(0, 400, 200, 500))
        << QStringList{"The box is 200 mm high inside; the driver's frame is about 244 mm."}
        << none;
    QTest::newRow("driver too deep")
        << withDriver(boxOf(0, 400, 1000, 100))
        << QStringList{"The driver needs about 110 mm behind the baffle; this box is only 100 mm "
                       "deep."}
        << none;
    {
        // Nothing entered: 8 L grows to 284 × 284 mm for the driver, leaving 99 mm of depth.
        BoxModel m = withDriver(BoxModel());
        m.volumeL = 8;
        QTest::newRow("assumed box too shallow")
            << m
            << QStringList{"The driver needs about 110 mm behind the baffle; this box is only "
                           "about 99 mm deep."}
            << none;
        m = withDriver(BoxModel());
        // A depth equal to the driver's 109.8 mm still fits and gives a note instead of a warning.
        // The note is gone once 20 mm remain, as in the row for 129.8 mm.
        m.boxDepth_mm = 109.8;
        QTest::newRow("depth equal to the driver")
            << m << none
            << QStringList{"Tight behind the driver: it takes about 110 mm of the 110 mm depth."};
        m.boxDepth_mm = 129.8;
        QTest::newRow("20 mm behind the driver") << m << none << none;
    }

    // Vented: placement of port and driver, then the port's fit and length.
    QTest::newRow("port under the driver")
        << withDriver(boxOf(1, 300, 500, 800.0 / 3)) << none << none;
    // Stacked, driver and port need at least 244 + 81 = 325 mm, more than the 300 mm height. Side
    // by side they need 244 + 75 = 319 mm, which the 400 mm width can take.
    QTest::newRow("port beside the driver")
        << withDriver(boxOf(1, 400, 300, 1000.0 / 3)) << none
        << QStringList{"Too low to put the port under the driver: it goes beside it (drawn "
                       "behind the driver here)."};
    // Neither 325 mm stacked nor 319 mm side by side goes into 300 mm, so this is a warning and
    // not a note.
    QTest::newRow("port and driver do not fit")
        << withDriver(boxOf(1, 300, 300, 4000.0 / 9))
        << QStringList{"The baffle is 300 × 300 mm inside: the driver (about 244 mm) and the port "
                       "(75 × 81 mm) fit neither above nor beside each other."}
        << none;
    {
        // A 75 mm tube wholly inside 40 L at 35 Hz: Leff − 0.8216·d = 209 mm.
        BoxModel m = boxOf(1, 500, 1600.0 / 3, 150);
        // An insert depth beyond the tube's own length puts the whole tube inside the box.
        m.portInsertDepth_mm = 1000;
        QTest::newRow("port reaches the back wall")
            << m
            << QStringList{"Port reaches 209 mm into a chamber 150 mm deep: it needs a bend or a "
                           "deeper box."}
            << none;
        // The same 209 mm tube in a depth of 250 mm leaves 41 mm, less than its diameter of 75 mm.
        m = boxOf(1, 400, 400, 250);
        m.portInsertDepth_mm = 1000;
        QTest::newRow("port close to the back wall")
            << m
            << QStringList{"Port ends 41 mm from the facing wall: leave at least 75 mm (one port "
                           "diameter)."}
            << none;
        m = BoxModel();
        m.encType = 1;
        m.boxWidth_mm = 500;
        // 40 L over 0.5 × 0.5 m. Because this depth is derived, the message has to say "about",
        // which the row with an entered depth does not.
        m.boxHeight_mm = 500; // depth 160 mm from the volume
        m.portInsertDepth_mm = 1000;
        QTest::newRow("derived depth says about")
            << m
            << QStringList{"Port reaches 209 mm into a chamber about 160 mm deep: it needs a bend "
                           "or a deeper box."}
            << none;
    }
    {
        // 14 Hz: Leff = c²·S/(V·ω²) = 1.689 m, 1634 mm cut; 3.8 times the 429 mm height.
        BoxModel m;
        m.encType = 1;
        m.fb = 14;
        QTest::newRow("port far too long")
            << m
            << QStringList{"Port is 1634 mm long, 4 times the size of the box: a narrower port or "
                           "a higher tuning shortens it."}
            << none;
        // At 500 Hz Leff is only about 1.3 mm, less than the end correction, so nothing remains
        // for a tube.
        m.fb = 500;
        QTest::newRow("tuning out of reach")
            << m << QStringList{"Port is too small to tune this high: no tube length is left."}
            << none;
    }

    // Bandpass: ports against the entered width and height.
    {
        // 2 × 75 mm equals the 150 mm width exactly and is accepted; the row with 149 mm sits just
        // past the limit.
        BoxModel m = boxOf(3, 150, 400, 500);
        m.numPorts = 2;
        QTest::newRow("two ports fill the width") << m << none << none;
        m = boxOf(3, 149, 400, 500);
        m.numPorts = 2;
        QTest::newRow("two ports too wide")
            << m
            << QStringList{"The box is 149 mm wide inside; port takes 150 mm of it (2 side by "
                           "side)."}
            << none;
        QTest::newRow("port too high")
            << boxOf(3, 300, 80, 500)
            << QStringList{"The box is 80 mm high inside; port takes 81 mm of it."} << none;
        // The only port of type 3 tunes the front chamber, so an empty front chamber leaves it
        // without length even though the rear volume is still set.
        m = BoxModel();
        m.encType = 3;
        m.volumeFront_L = 0;
        QTest::newRow("front chamber empty")
            << m << QStringList{"Port is too small to tune this high: no tube length is left."}
            << none;
    }
    // The driver is measured against the rear chamber, not the full 200 mm. Equal volumes give
    // that chamber 100 mm, less than the 110 mm needed.
    QTest::newRow("6th order, rear chamber too shallow")
        << withDriver(boxOf(4, 300, 500, 200))
        << QStringList{"The driver needs about 110 mm behind the baffle; the rear chamber is only "
                       "about 100 mm deep."}
        << none;
    {
        BoxModel m = boxOf(4, 100, 500, 600);
        m.portFrontShape = 1;
        m.portFrontWidth_mm = 120;
        m.portFrontHeight_mm = 20;
        // numPorts counts the rear ports, 2 × 75 = 150 mm; the front slot has its own count and
        // takes 120 mm once. The front warning is expected before the rear one.
        m.numPorts = 2;
        QTest::newRow("6th order, both ports too wide")
            << m
            << QStringList{"The box is 100 mm wide inside; front port takes 120 mm of it.",
                           "The box is 100 mm wide inside; rear port takes 150 mm of it (2 side "
                           "by side)."}
            << none;
    }
}

void TestEncGeo::fitWarnings() {
    QFETCH(BoxModel, model);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, notes);
    const encgeo::Layout l = encgeo::layoutFor(model);
    // Whole lists are compared, so an extra message or a different order fails as much as a wrong
    // text.
    QCOMPARE(l.warnings, warnings);
    QCOMPARE(l.notes, notes);
}

void TestEncGeo::sizesThatAreNoLengthGiveNoBox_data() {
    QTest::addColumn<BoxModel>("model");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BoxModel sealed = withDriver(boxOf(0, 0, 0, 0));
    sealed.volumeL = inf;
    QTest::newRow("sealed, infinite volume") << sealed;
    // 1e300 L is 1e297 m³, spread over a baffle of 1e-303 × 0.4 m. The quotient is about 2.5e600,
    // beyond the largest double near 1.8e308, although each input is finite.
    BoxModel given = withDriver(boxOf(0, 300, 400, 0));
    given.volumeL = 1e300; // the depth it gives overflows to infinity
    given.boxWidth_mm = 1e-300;
    QTest::newRow("sealed, depth overflows") << given;
    BoxModel bandpass = withDriver(boxOf(4, 300, 500, 400));
    bandpass.volumeL = inf;
    bandpass.volumeFront_L = inf; // the rear chamber's share is not a number
    QTest::newRow("bandpass, infinite chambers") << bandpass;
    BoxModel line;
    line.encType = 5;
    line.lineLength_cm = nan;
    QTest::newRow("line, length not a number") << line;
    line.lineLength_cm = 120;
    line.lineDiameter_mm = inf;
    QTest::newRow("line, infinite bore") << line;
    line.lineDiameter_mm = 100;
    line.lineMouthDiameter_mm = nan;
    // Switches to the rectangular mouth, so the infinite width decides its size. The bore comes
    // from the finite 200 × 100 mm default, which leaves the mouth as the reason for having no
    // box.
    line.lineShape = 1;
    line.lineMouthWidth_mm = inf;
    line.lineMouthHeight_mm = 100;
    QTest::newRow("line, infinite mouth") << line;
}

// A size that is not a finite length gives no box, so nothing is drawn from it.
void TestEncGeo::sizesThatAreNoLengthGiveNoBox() {
    QFETCH(BoxModel, model);
    const encgeo::Layout l = encgeo::layoutFor(model);
    QVERIFY(!l.hasBox);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestEncGeo)
#include "tst_encgeo.moc"
