/*
 * Renders enclosure models into images and measures the ink against sizes computed from the model,
 * metres times the scale in pixels per metre. A typical test takes a fixture model, changes a few
 * fields and passes it to scaleOf() for the scale and to render() for the pixels, so the scale
 * pass and the drawing are checked against each other. A scale of 0 is the sign that nothing can
 * be drawn to scale. Geometry checks ignore faint ink through a tolerance of 40, because
 * antialiased edges would otherwise shift them. The theme and pp::g_C are global state, set before
 * the tests use them.
 */
#include "encgeo.h"
#include "enclosurediagram.h"
#include "enclosurefixture.h"
#include "imageprobe.h"
#include "ppcore.h"
#include "theme.h"

#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using namespace encfixture;

namespace {

// First column, from the left, in which row y holds ink.
int firstInk(const QImage& img, int y, int from = 0, int to = -1) {
    if (to < 0) to = img.width() - 1;
    // Both ends are included and a negative end means the last column. Tolerance 40 passes over
    // pale antialiased pixels; −1 means no ink, so a caller that adds or subtracts 1 needs a row
    // that surely holds some.
    for (int x = from; x <= to; ++x)
        if (probe::drawn(img, x, y, background(), 40)) return x;
    return -1;
}

int lastInk(const QImage& img, int y, int from = 0, int to = -1) {
    if (to < 0) to = img.width() - 1;
    for (int x = to; x >= from; --x)
        if (probe::drawn(img, x, y, background(), 40)) return x;
    return -1;
}

} // namespace

// The number given to woofer() picks the kind of enclosure: 0 sealed, 1 vented, 2 baffle, 3 and 4
// bandpass, 5 line. Mode 0 leaves out the hint and the airflow arrow that modes 1 and 2 draw, so
// the tests that measure sizes use it.
class TestEnclosureDiagram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void hintWhenGeometryIncomplete_data();
    void hintWhenGeometryIncomplete();
    void scalePassMatchesDrawing_data();
    void scalePassMatchesDrawing();
    void fixedScaleShrinksAboutCentre();
    void boxDrawnToScale();
    void longPortShortenedToReference();
    void portIntoFacingWallInDanger();
    void breakMarkWhiteOnPaper();
    void coneFilledInModelColour();
    void mouthArrowOnlyAtOpenEnd_data();
    void mouthArrowOnlyAtOpenEnd();
    void stuffedLineIsDotted();
    void tooSmallAreaDrawsNothing_data();
    void tooSmallAreaDrawsNothing();
    void everyModelDrawsInsideItsRect_data();
    void everyModelDrawsInsideItsRect();
};

void TestEnclosureDiagram::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_enclosurediagram"));
    QSettings().clear();
    // g_C is a global, so it is fixed once here to give the tests the same starting value in each
    // run.
    pp::g_C = 344;
}

void TestEnclosureDiagram::init() {
    // The cone colours expected further down are blends over the dark background #14181F and fail
    // in another theme.
    Theme::instance().setMode(Theme::Dark);
}

void TestEnclosureDiagram::hintWhenGeometryIncomplete_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("hint");
    BoxModel vented = woofer(1);
    vented.volumeL = 0;
    QTest::newRow("vented, no volume") << vented << "Set the volume to see the enclosure drawn.";
    BoxModel bp6 = woofer(4);
    // Only the front chamber is left without a volume; the main volume being set must not be
    // enough.
    bp6.volumeFront_L = 0;
    QTest::newRow("6th order, no front volume")
        << bp6 << "Set the volume to see the enclosure drawn.";
    BoxModel ib = woofer(2);
    ib.Sd_cm2 = 0;
    QTest::newRow("baffle, no Sd") << ib << "Set the driver's Sd to see it drawn.";
    BoxModel line = woofer(5);
    line.lineLength_cm = 0;
    QTest::newRow("line, no length") << line << "Set the line's length and bore to see it drawn.";
}

void TestEnclosureDiagram::hintWhenGeometryIncomplete() {
    QFETCH(BoxModel, model);
    QFETCH(QString, hint);
    const QSize size(500, 300);
    for (int mode : {1, 2}) {
        // What the user sees is exactly the hint, centred on the area's middle.
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Theme::instance().sunkenBg());
        {
            QPainter p(&expected);
            // The comparison below is exact, so this image needs the same antialiasing as the
            // rendered one, and the painter must end with this scope before the image is read.
            p.setRenderHint(QPainter::Antialiasing);
            const DiagramPainter dp(p, QRectF(0, 0, 500, 300));
            dp.text(QPointF(250, 150), hint, DiagramPainter::Align::Center, dp.muted(), false, 8);
        }
        const QImage got = render(model, opts(mode), size);
        QVERIFY(got == expected);
        const QRect box = probe::inkBox(got, background());
        QVERIFY(std::abs(box.center().x() - 250) <= 2);
        // The text's baseline is at y 150, so its ink lies above that, with 2 px left for letters
        // such as g that reach lower.
        QVERIFY(box.bottom() <= 152 && box.top() > 135);
    }
    QVERIFY(probe::inkBox(render(model, opts(0), size), background()).isNull());
    for (int mode : {0, 1, 2})
        QCOMPARE(scaleOf(model, opts(mode), size), 0.0);
}

void TestEnclosureDiagram::scalePassMatchesDrawing_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("mode");
    for (int mode : {0, 1, 2}) {
        const QByteArray m = " mode " + QByteArray::number(mode);
        QTest::newRow("sealed" + m) << woofer(0) << mode;
        QTest::newRow("vented" + m) << woofer(1) << mode;
        QTest::newRow("bandpass 4" + m) << woofer(3) << mode;
        QTest::newRow("bandpass 6" + m) << woofer(4) << mode;
        QTest::newRow("baffle" + m) << woofer(2) << mode;
        QTest::newRow("line" + m) << woofer(5) << mode;
    }
}

void TestEnclosureDiagram::scalePassMatchesDrawing() {
    QFETCH(BoxModel, model);
    QFETCH(int, mode);
    const double s = scaleOf(model, opts(mode));
    QVERIFY(s > 0);
    const QImage fitted = render(model, opts(mode));
    QVERIFY(!probe::inkBox(fitted, background()).isNull());
    // Passing the fitted scale back as the fixed one must give the same pixels, or a drawing told
    // to use that scale would differ from one that fits itself.
    QVERIFY(render(model, opts(mode, s)) == fitted);
    // A larger fixed scale is ignored: the drawing never overflows its area.
    QVERIFY(render(model, opts(mode, 3 * s)) == fitted);
    QCOMPARE(scaleOf(model, opts(mode, 3 * s)), s);
    QCOMPARE(scaleOf(model, opts(mode, 0.5 * s)), 0.5 * s);
}

void TestEnclosureDiagram::fixedScaleShrinksAboutCentre() {
    // A bare sealed box in mode 0: the ink is the box outline and nothing else.
    const BoxModel m = bareSealed(300, 400, 350);
    const double s = scaleOf(m, opts(0));
    const QRect full = probe::inkBox(render(m, opts(0)), background(), QRect(), 40);
    const QRect half = probe::inkBox(render(m, opts(0, s / 2)), background(), QRect(), 40);
    QVERIFY(std::abs(full.center().x() - half.center().x()) <= 1);
    QVERIFY(std::abs(full.center().y() - half.center().y()) <= 1);
    // Outer size 0.386 × 0.436 m: the outline spans that at the scale, plus the 1.25 px pen.
    QVERIFY(std::abs(half.width() - (0.386 * s / 2 + 1.25)) <= 1.5);
    QVERIFY(std::abs(half.height() - (0.436 * s / 2 + 1.25)) <= 1.5);
}

void TestEnclosureDiagram::boxDrawnToScale() {
    // Entered inside size 300 × 400 × 350 mm; the side section shows depth across, height down.
    const double H = 0.400, D = 0.350;
    const BoxModel m = bareSealed(300, 400, 350);
    const QSize size(640, 420);
    const double s = scaleOf(m, opts(0), size);
    // Mode 0: margins 2 px, reserves 12 mm left and 6 mm right, 4 px at the top.
    const double aw = 640 - 2 - 2, ah = 420 - 4 - 2;
    // Two 18 mm walls are added to the inside sizes. Height allows 414 / 0.436 ≈ 949.5 px per
    // metre and width 636 / 0.404 ≈ 1574, so height decides.
    const double expected = std::min(ah / (H + 2 * kWall), aw / (0.012 + D + 2 * kWall + 0.006));
    QVERIFY(std::abs(s - expected) < 1e-9);

    const QImage img = render(m, opts(0), size);
    const QRect box = probe::inkBox(img, background(), QRect(), 40);
    QVERIFY(std::abs(box.width() - ((D + 2 * kWall) * s + 1.25)) <= 1.0);
    QVERIFY(std::abs(box.height() - ((H + 2 * kWall) * s + 1.25)) <= 1.0);

    // Inside: between the baffle and the back wall at mid height, and between top and bottom.
    const int midY = box.center().y();
    // At mid height the last ink in the left half is the inner face of the baffle, and one column
    // further is clear. This works because the bare box has no driver or port there to be taken
    // for a wall.
    const int innerLeft = lastInk(img, midY, box.left(), box.center().x()) + 1;
    const int innerRight = firstInk(img, midY, box.center().x()) - 1;
    // Each inner face may lose up to one antialiased pixel to the threshold.
    QVERIFY2(std::abs((innerRight - innerLeft + 1) - (D * s - 1.25)) <= 1.5,
             qPrintable(QString::number(innerRight - innerLeft + 1)));
    int innerTop = -1, innerBottom = -1;
    // The loop runs on to the middle without stopping, so a later hit, the inner face, replaces
    // the outer one. The loop below does the same upwards from the bottom.
    for (int y = box.top(); y < midY; ++y)
        if (probe::drawn(img, box.center().x(), y, background(), 40)) innerTop = y + 1;
    for (int y = box.bottom(); y > midY; --y)
        if (probe::drawn(img, box.center().x(), y, background(), 40)) innerBottom = y - 1;
    QVERIFY(std::abs((innerBottom - innerTop + 1) - (H * s - 1.25)) <= 1.5);
    // The walls are 18 mm at the scale.
    QVERIFY(std::abs((innerLeft - box.left()) - (kWall * s + 1.25)) <= 1.5);
}

void TestEnclosureDiagram::longPortShortenedToReference() {
    // A thin box with a deep, low tuning: the port sticks far out of the baffle.
    BoxModel m = woofer(1);
    m.Sd_cm2 = 0; // no driver, so the port is the only thing in front of the baffle
    m.volumeL = 20;
    m.fb = 18;
    m.portWidth_mm = 100;
    m.boxWidth_mm = 300;
    m.boxHeight_mm = 400;
    m.boxDepth_mm = 166.7;
    const encgeo::Layout l = encgeo::layoutFor(m);
    QVERIFY(l.port.valid);
    const double outerH = l.box.height + 2 * kWall, outerDepth = l.box.depth + 2 * kWall;
    // With the entered 400 × 166.7 mm kept, the outer size is 0.436 × 0.2027 m and ref is the
    // larger of 0.2616 and 0.2027, so the height sets it.
    const double ref = std::max(0.6 * outerH, outerDepth);
    QVERIFY(l.port.outsideLength > 1.25 * ref);

    const double s = scaleOf(m, opts(0));
    // Mode 0: the drawing is the tube shortened to ref, the baffle and the box.
    const double tw = (ref + 0.012) + outerDepth + 0.006;
    // The height again decides: 414 / 0.436 ≈ 949.5 against 636 / 0.4823 ≈ 1319. The tube and box
    // should then be about 442 px wide.
    QVERIFY(std::abs(s - std::min((420 - 6) / outerH, (640 - 4) / tw)) < 1e-9);
    const QImage img = render(m, opts(0));
    const QRect box = probe::inkBox(img, background(), QRect(), 40);
    // From the tube's clipped outer end to the back of the box: (ref + outer depth)·scale.
    QVERIFY2(std::abs(box.width() - ((ref + outerDepth) * s + 1.25)) <= 1.5,
             qPrintable(QString::number(box.width())));
}

void TestEnclosureDiagram::portIntoFacingWallInDanger() {
    // A box 150 mm deep inside and a port that needs more than that.
    BoxModel m = woofer(1);
    m.Sd_cm2 = 0;
    m.volumeL = 40;
    m.fb = 30;
    m.portWidth_mm = 75;
    m.portInsertDepth_mm = 400;
    m.boxWidth_mm = 500;
    m.boxHeight_mm = 533;
    m.boxDepth_mm = 150;
    const encgeo::Layout l = encgeo::layoutFor(m);
    // Pins down the premise: fit 3 is what the layout gives for a port that runs into the wall
    // facing it.
    QCOMPARE(l.port.fit, 3);
    const double s = scaleOf(m, opts(0));
    const QImage img = render(m, opts(0));
    const QColor danger = Theme::instance().statusError();
    QVERIFY(probe::countNear(img, danger, 30) > 100);
    // The plain vented box has no pixel in this colour, so the ones counted above come from the
    // misfit.
    QCOMPARE(probe::countNear(render(woofer(1), opts(0)), danger, 30), 0);

    // The tube's inner end lies 12.6 mm into the back wall.
    const QRect box = probe::inkBox(img, background(), QRect(), 40);
    // The ink's left edge is the tube's outer end. Half the 1.25 px pen leads from there to the
    // outline's centre, and the length outside leads on to the baffle.
    const double px0 = box.left() + 0.625 + l.port.outsideLength * s; // baffle's front face
    // Front wall, inner depth and 12.6 mm, seven tenths of the back wall: 0.018 + 0.150 + 0.0126 =
    // 0.1806 m behind the front face.
    const double expectedEnd = px0 + (l.box.depth + kWall + 0.0126) * s;
    int dangerRight = -1;
    // A 1 × 1 rect turns countNear() into a test of one pixel; the largest x that passes is taken
    // as the tube's inner end.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (probe::countNear(img, danger, 30, QRect(x, y, 1, 1)))
                dangerRight = std::max(dangerRight, x);
    QVERIFY2(std::abs(dangerRight - expectedEnd) <= 1.5,
             qPrintable(QStringLiteral("%1 vs %2").arg(dangerRight).arg(expectedEnd)));
}

void TestEnclosureDiagram::breakMarkWhiteOnPaper() {
    BoxModel m = woofer(1);
    m.volumeL = 15;
    m.fb = 20; // a port far longer than the box: drawn shortened, with a break mark
    // Makes sure that the port sticks out by more than 0.75 m, since a port drawn in full has no
    // break mark.
    QVERIFY(encgeo::layoutFor(m).port.outsideLength > 1.25 * 0.6);
    // On screen the mark is filled with the sunken background; on paper with white, which no
    // other part of a printed drawing uses (its background is #F3F3F3).
    QCOMPARE(probe::countNear(render(m, opts(1)), Qt::white, 0), 0);
    // Stays in force to the end of the function, so the short port below is printed too: its lack
    // of white shows that the white comes from the mark and not from the paper.
    const Theme::PrintScope scope;
    const QImage paper = render(m, opts(1));
    QVERIFY(probe::countNear(paper, Qt::white, 0) > 20);
    BoxModel shortPort = woofer(1);
    QCOMPARE(probe::countNear(render(shortPort, opts(1)), Qt::white, 0), 0);
}

void TestEnclosureDiagram::coneFilledInModelColour() {
    // The cone is the model colour at 45 % over the background; without a colour, the muted
    // text colour at 18 %. Dark theme: #F59E0B over #14181F gives (121, 84, 22); #BAB3A4 gives
    // (50, 52, 55).
    const QColor withColour(121, 84, 22), withoutColour(50, 52, 55);
    const QImage a = render(woofer(0), opts(0));
    EnclosureDrawOptions none = opts(0);
    none.accent = QColor();
    const QImage b = render(woofer(0), none);
    QVERIFY(probe::countNear(a, withColour, 3) > 500);
    QCOMPARE(probe::countNear(b, withColour, 3), 0);
    QVERIFY(probe::countNear(b, withoutColour, 3) > 500);
}

void TestEnclosureDiagram::mouthArrowOnlyAtOpenEnd_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("arrow");
    BoxModel closed = woofer(5);
    closed.lineClosedEnd = 1;
    BoxModel dual = woofer(5);
    dual.lineDualDriver = 1;
    QTest::newRow("open, mode 1") << woofer(5) << 1 << true;
    QTest::newRow("open, mode 2") << woofer(5) << 2 << true;
    QTest::newRow("open, mode 0") << woofer(5) << 0 << false;
    // The closed and the dual line are tried in modes where the open line has its arrow, so the
    // missing arrow is due to the one changed field.
    QTest::newRow("closed") << closed << 1 << false;
    QTest::newRow("dual driver") << dual << 2 << false;
}

void TestEnclosureDiagram::mouthArrowOnlyAtOpenEnd() {
    QFETCH(BoxModel, model);
    QFETCH(int, mode);
    QFETCH(bool, arrow);
    const QImage img = render(model, opts(mode));
    // The airflow blue is the only strongly blue colour in a drawing.
    int blue = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // The airflow blue #4A90D9 gives 217 − 74 = 143, the dark background 31 − 20 = 11. The
            // limit of 20 pixels below leaves room for a few blended ones.
            blue += qBlue(p) - qRed(p) > 60;
        }
    QCOMPARE(blue > 20, arrow);
}

void TestEnclosureDiagram::stuffedLineIsDotted() {
    BoxModel empty = woofer(5);
    empty.Sd_cm2 = 0;
    empty.lineMouthDiameter_mm = 200; // tapered
    // Copied after the driver is removed and the taper set, so the two drawings differ in the
    // stuffing alone.
    BoxModel stuffed = empty;
    stuffed.lineStuffing_kgm3 = 4;
    const QImage a = render(empty, opts(0));
    const QImage b = render(stuffed, opts(0));
    // The empty bore shows only background between the walls; the stuffed one a dot grid.
    const QRect box = probe::inkBox(a, background(), QRect(), 40);
    // A strip 20 px high along the middle, 40 px in from both ends, which keeps it off the walls.
    const QRect bore(box.left() + 40, box.center().y() - 10, box.width() - 80, 20);
    QCOMPARE(probe::inkBox(a, background(), bore, 20), QRect());
    int dots = 0;
    for (int y = bore.top(); y <= bore.bottom(); ++y)
        for (int x = bore.left(); x <= bore.right(); ++x)
            dots += probe::drawn(b, x, y, background(), 20);
    // 20 px of height holds three or four rows of dots every 6 px.
    QVERIFY2(dots > bore.width() / 6 * 3, qPrintable(QString::number(dots)));
}

void TestEnclosureDiagram::tooSmallAreaDrawsNothing_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QSize>("size");
    QTest::newRow("box, 20 px tall") << woofer(1) << QSize(400, 20);
    QTest::newRow("box, no height") << woofer(0) << QSize(400, 0);
    QTest::newRow("line, 35 px wide") << woofer(5) << QSize(35, 300);
    QTest::newRow("baffle, 27 px wide") << woofer(2) << QSize(27, 300);
}

void TestEnclosureDiagram::tooSmallAreaDrawsNothing() {
    QFETCH(BoxModel, model);
    QFETCH(QSize, size);
    for (int mode : {0, 1, 2}) {
        // The image is far larger than the area, so ink outside the area is caught as well, and a
        // height of 0 still leaves an image that can be painted on.
        QImage img(640, 420, QImage::Format_ARGB32_Premultiplied);
        img.fill(Theme::instance().sunkenBg());
        QPainter p(&img);
        const DiagramPainter dp(p, QRectF(QPointF(10, 10), QSizeF(size)));
        QCOMPARE(enclosureScale(dp, model, opts(mode)), 0.0);
        drawEnclosure(dp, model, opts(mode));
        p.end();
        QVERIFY(probe::inkBox(img, background()).isNull());
    }
}

void TestEnclosureDiagram::everyModelDrawsInsideItsRect_data() {
    QTest::addColumn<BoxModel>("model");
    auto add = [](const char* name, const BoxModel& m) { QTest::newRow(name) << m; };

    add("sealed", woofer(0));
    BoxModel iso = woofer(0);
    iso.mounting = 1;
    iso.numDrivers = 3;
    add("sealed, three isobaric pairs", iso);
    BoxModel entered = woofer(0);
    entered.boxWidth_mm = 200; // narrower than the frame: a baffle warning in mode 2
    entered.boxHeight_mm = 300;
    entered.boxDepth_mm = 90; // shallower than the driver
    add("sealed, too small as entered", entered);

    for (int flare : {0, 1, 2}) {
        for (int shape : {0, 1}) {
            BoxModel m = woofer(1);
            m.portShape = shape;
            m.portFlare = flare;
            m.portWidth_mm = shape ? 150 : 100;
            m.portHeight_mm = 50;
            // shape also sets portWalls: 1 puts the slot on the floor, as the row name says, and 0
            // goes with the tube.
            m.portWalls = shape;
            m.portInsertDepth_mm = 60;
            QTest::newRow(qPrintable(QStringLiteral("vented, %1, flare %2")
                                         .arg(shape ? "slot on the floor" : "tube")
                                         .arg(flare)))
                << m;
        }
    }
    for (int n = 1; n <= 4; ++n) {
        BoxModel m = woofer(1);
        m.numPorts = n;
        m.portWidth_mm = 70;
        QTest::newRow(qPrintable(QStringLiteral("vented, %1 ports").arg(n))) << m;
    }
    BoxModel freeSlot = woofer(1);
    freeSlot.portShape = 1;
    freeSlot.portWidth_mm = 200;
    freeSlot.portHeight_mm = 40;
    add("vented, slot along no wall", freeSlot);
    BoxModel low = woofer(1);
    low.boxHeight_mm = 280; // too low to put the port under the driver
    low.boxWidth_mm = 500;
    add("vented, port beside driver", low);
    BoxModel crowded = woofer(1);
    crowded.boxHeight_mm = 260;
    crowded.boxWidth_mm = 260;
    add("vented, driver and port misfit", crowded);
    BoxModel longPort = woofer(1);
    longPort.volumeL = 15;
    longPort.fb = 20;
    add("vented, clipped port", longPort);
    BoxModel untunable = woofer(1);
    untunable.fb = 400;
    untunable.portWidth_mm = 150;
    add("vented, port too short to tune", untunable);

    add("bandpass 4", woofer(3));
    BoxModel bp6 = woofer(4);
    bp6.portFrontShape = 1;
    bp6.portFrontWidth_mm = 120;
    bp6.portFrontHeight_mm = 40;
    bp6.portFrontFlare = 2;
    bp6.portFlare = 1;
    bp6.numPorts = 2;
    bp6.portWidth_mm = 60;
    add("bandpass 6, slot and two tubes", bp6);
    BoxModel bp6small = woofer(4);
    bp6small.volumeL = 5;
    bp6small.volumeFront_L = 3;
    add("bandpass 6, small chambers", bp6small);

    add("baffle", woofer(2));
    BoxModel ib3 = woofer(2);
    ib3.numDrivers = 3;
    ib3.mounting = 1;
    add("baffle, three isobaric pairs", ib3);

    add("line, straight", woofer(5));
    BoxModel tapered = woofer(5);
    tapered.lineMouthDiameter_mm = 60;
    tapered.lineStuffing_kgm3 = 12;
    tapered.lineDriverOffset_pct = 20;
    add("line, tapered, stuffed, driver on top", tapered);
    BoxModel flared = woofer(5);
    flared.lineDiameter_mm = 300;
    flared.lineMouthDiameter_mm = 450;
    add("line, widening, driver on the end wall", flared);
    BoxModel closedLine = woofer(5);
    closedLine.lineClosedEnd = 1;
    closedLine.mounting = 1;
    add("line, closed, isobaric", closedLine);
    BoxModel dual = woofer(5);
    dual.lineDualDriver = 1;
    dual.lineDualFlip = 1;
    dual.lineDriver2Offset_pct = 30;
    add("line, dual driver", dual);
    BoxModel dualEnds = woofer(5);
    dualEnds.lineDualDriver = 1;
    dualEnds.lineDiameter_mm = 300;
    add("line, dual driver on both end walls", dualEnds);
    BoxModel rectLine = woofer(5);
    rectLine.lineShape = 1;
    rectLine.lineMouthWidth_mm = 250;
    rectLine.lineMouthHeight_mm = 150;
    rectLine.lineLength_cm = 300;
    rectLine.lineDriverOffset_pct = 60;
    add("line, rectangular, long, offset past 45 %", rectLine);
}

void TestEnclosureDiagram::everyModelDrawsInsideItsRect() {
    QFETCH(BoxModel, model);
    // A corner away from the origin shows up drawing code that forgets the rect's offset. At the
    // largest, the areas reach x 730 and y 365 in an 800 × 420 image, which leaves room to see ink
    // that overflows.
    const QRectF area(30, 25, 520, 340);
    for (int mode : {0, 1, 2}) {
        // Full size, half size and a wide, low shape; with three modes this makes nine drawings
        // per row.
        for (const QSizeF& sz : {QSizeF(520, 340), QSizeF(260, 170), QSizeF(700, 240)}) {
            const QRectF a(area.topLeft(), sz);
            const QImage img = render(model, opts(mode), QSize(800, 420), a);
            const QRect box = probe::inkBox(img, background());
            // An area too small for the drawing and its notes stays empty.
            QImage scratch(800, 420, QImage::Format_ARGB32_Premultiplied);
            // The scratch image only gives the scale pass a painter to work with; its pixels are
            // left unset and are not read here.
            QPainter sp(&scratch);
            const bool fits = enclosureScale(DiagramPainter(sp, a), model, opts(mode)) > 0;
            // Works both ways: no ink when the scale is 0, and some ink when it is not.
            QCOMPARE(box.isNull(), !fits);
            if (!fits) continue;
            QVERIFY2(a.toAlignedRect().adjusted(-1, -1, 1, 1).contains(box),
                     qPrintable(QStringLiteral("mode %1, area %2 × %3: ink %4,%5 %6 × %7")
                                    .arg(mode)
                                    .arg(sz.width())
                                    .arg(sz.height())
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height())));
        }
    }
}

QTEST_MAIN(TestEnclosureDiagram)
#include "tst_enclosurediagram.moc"
