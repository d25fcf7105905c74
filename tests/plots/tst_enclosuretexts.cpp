/*
 * Draws enclosure diagrams into a probe::TextRecorder and checks the wording, position and
 * surroundings of the recorded text. Expected positions are worked out again here from
 * encgeo::layoutFor, kWall and pixel margins, then compared with what drawEnclosure wrote. Most
 * tests take their models from a matching _data function, and baffleLabelsBesideTheMagnet and
 * lineDimensionsUnderTheLine build their own. The last test also renders the same drawing to an
 * image, so that the pixels under each dimension can be examined. All of them depend on the wave
 * speed set once in initTestCase and the theme restored by init.
 */
#include "encgeo.h"
#include "enclosurediagram.h"
#include "enclosurefixture.h"
#include "ppcore.h"
#include "textrecorder.h"
#include "theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using namespace encfixture;

// The words the enclosure drawing writes and where its labels sit.

class TestEnclosureTexts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the tests, and init() before each test function and each of
    // its data rows.
    void initTestCase();
    void init();

    // Qt Test pairs a slot with its table by name: X_data fills the rows for X. Renaming one
    // without the other leaves the test without its data.
    void chamberLabelsClearOfDrivers_data();
    void chamberLabelsClearOfDrivers();
    void drawingTexts_data();
    void drawingTexts();
    void baffleLabelsBesideTheMagnet();
    void lineDimensionsUnderTheLine();
    void textsApartAndInside_data();
    void textsApartAndInside();
    void dimensionsClearOfTheParts_data();
    void dimensionsClearOfTheParts();
};

// The names must be set before QSettings() is built, because the default constructor takes its
// storage location from them. In the other order clear() would not reach this test's own store.
void TestEnclosureTexts::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_enclosuretexts"));
    QSettings().clear();
    // The lengths written in drawingTexts_data rest on this value. For the 60 L box, 344² ×
    // 0.007854 / (4π² × 32² × 0.06) is 0.383 m, less 0.073 m gives the expected 310 mm.
    pp::g_C = 344;
}

// Setting the mode before every row keeps colour checks, such as the textSecondary() comparison
// for the baffle labels, independent of whichever test ran earlier.
void TestEnclosureTexts::init() {
    Theme::instance().setMode(Theme::Dark);
}

void TestEnclosureTexts::chamberLabelsClearOfDrivers_data() {
    QTest::addColumn<BoxModel>("model");
    // Bandpass boxes with round ports: the driver's face is on the divider's front, its flange
    // (and an isobaric partner) in the front chamber.
    auto bandpass = [](int encType, double rear, double front, bool isobaric, double height) {
        BoxModel m = woofer(encType);
        m.volumeL = rear;
        m.volumeFront_L = front;
        m.fbFront = 60;
        m.mounting = isobaric ? 1 : 0;
        // A height of 0 leaves the fixture's own box size in place. Any positive height also fixes
        // the width at 400 mm, so the depth has to follow from the volume.
        if (height > 0) {
            m.boxHeight_mm = height;
            m.boxWidth_mm = 400;
        }
        return m;
    };
    // Arguments are box type, rear litres, front litres, isobaric, height. Type 4 is the
    // sixth-order box and type 3 the fourth-order one.
    QTest::newRow("6th order, small chambers") << bandpass(4, 5, 3, false, 0);
    QTest::newRow("4th order, small front") << bandpass(3, 30, 4, false, 0);
    for (double front : {6.0, 8.0, 10.0, 12.0, 16.0})
        QTest::newRow(qPrintable(QStringLiteral("isobaric, low box, front %1 L").arg(front)))
            << bandpass(3, 40, front, true, 256);
}

// The driver outlines are not available from the recorder, so the test rebuilds the drawing's
// scale and origin, places the outlines itself and intersects them with the recorded label boxes.
// It must therefore follow the drawing's layout: a changed margin or reserve there has to be
// changed here too.
void TestEnclosureTexts::chamberLabelsClearOfDrivers() {
    QFETCH(BoxModel, model);
    const encgeo::Layout l = encgeo::layoutFor(model);
    const bool sixth = l.encType == 4;
    // A sixth-order layout keeps the front chamber's port in frontPort and the rear one in port. A
    // fourth-order layout has a single port, which belongs to the front chamber.
    const encgeo::PortView& front = sixth ? l.frontPort : l.port;
    QVERIFY(l.hasBox && front.valid && l.port.valid);
    const double H = l.box.height, outerH = H + 2 * kWall;
    // Three walls count along the depth: front, divider and back. Only two count in the height.
    const double outerDepth = l.frontDepth + l.rearDepth + 3 * kWall;
    const double ref = std::max(0.6 * outerH, outerDepth);
    // A port is shortened to ref only when it sticks out more than 1.25 times ref. With ref at 0.5
    // m, 0.62 m is drawn in full and 0.63 m is drawn as 0.5 m.
    auto drawnOut = [&](const encgeo::PortView& p) {
        return p.outsideLength > 1.25 * ref ? ref : p.outsideLength;
    };
    // Mode 1: 22 px margins beside a port, else 6; 4 px above and 2 px below; reserves of the
    // drawn outside length + 12 mm, or 6 mm on the right without a rear port.
    const double leftReserve = std::max(drawnOut(front) + 0.012, 0.012);
    const double rightReserve = sixth ? drawnOut(l.port) + 0.012 : 0.006;
    const double tw = leftReserve + outerDepth + rightReserve;
    // This leaves 596 px of width for a sixth-order box, 612 px for a fourth-order one, and 414 px
    // of height for both.
    const double aw = 640 - 22 - (sixth ? 22 : 6), ah = 420 - 4 - 2;
    const double s = scaleOf(model, opts(1));
    // The tighter of height and width sets the scale. Checking it first matters because every
    // coordinate below is multiplied by s, and a wrong scale would move the outlines away from the
    // drawn drivers.
    QVERIFY(std::abs(s - std::min(ah / outerH, aw / tw)) < 1e-9);
    // Spare width is halved for centring, then the left reserve is added. The origin is thus the
    // outer top left corner of the box, not the end of the front port.
    const double originX = 22 + (aw - tw * s) / 2 + leftReserve * s;
    const double originY = 4 + (ah - outerH * s) / 2;

    // Driver height: below the port blocks when they leave the frame + 40 mm, else centred.
    double limit = H + kWall;
    // The null entry stands in for the missing rear port of a fourth-order box and is skipped in
    // the loop.
    for (const encgeo::PortView* p : {&front, sixth ? &l.port : nullptr}) {
        if (!p) continue;
        // The block height computed next takes across as a round port's bore, so a rectangular
        // port would make the expected driver height meaningless.
        QCOMPARE(p->spec.rectangular, 0);
        const double t = std::max(0.002, p->spec.wallThickness);
        // Measured down from the outer top, the inner floor is at H + kWall. Going up from there
        // come 20 mm of clearance, two port walls and the bore, which gives the top of the port
        // block. The highest block decides when there are two.
        limit = std::min(limit, H + kWall - 0.02 - 2 * t - p->across);
    }
    // The free height runs from the inner ceiling at kWall down to limit. If that is less than the
    // frame plus 40 mm, the ports are ignored and the driver is centred in the full inner height.
    if (limit - kWall < l.frameDiameter + 0.04) limit = H + kWall;
    QVERIFY(l.frameDiameter <= limit - kWall);
    const double bx = originX + (l.frontDepth + kWall) * s;
    // Midway between the ceiling at kWall and limit, both measured from the outer top.
    const double cy = originY + (limit + kWall) / 2 * s;
    const double a = l.frameDiameter * s, b = l.driverDepth * s;
    // The flange is 3 % of the frame but never under 2 px, so the minimum takes over when the
    // frame is drawn less than about 67 px high.
    const double flange = std::max(0.03 * a, 2.0);

    // A driver's side outline and flange as drawn, from its mounting face in direction dir.
    auto driver = [&](double face, int dir, double basket) {
        QPainterPath p;
        // The outline keeps the full frame height for the basket's length, tapers to half of it at
        // 62 % of the depth, and runs straight from there to the back of the magnet.
        p.addPolygon(QPolygonF(
            {QPointF(face, cy - a / 2), QPointF(face + dir * basket, cy - a / 2),
             QPointF(face + dir * 0.62 * b, cy - a / 4), QPointF(face + dir * b, cy - a / 4),
             QPointF(face + dir * b, cy + a / 4), QPointF(face + dir * 0.62 * b, cy + a / 4),
             QPointF(face + dir * basket, cy + a / 2), QPointF(face, cy + a / 2)}));
        p.closeSubpath();
        // The flange lies on the side of the face away from the basket, so its left edge depends
        // on dir.
        p.addRect(QRectF(dir > 0 ? face - flange : face, cy - a / 2, flange, a));
        return p;
    };
    QPainterPath drivers = driver(bx, +1, kWall * s);
    // The divider's thickness is the basket length of the first driver, which passes through it.
    // The partner starts one flange further forward and points the other way, so its flange
    // occupies the same strip, from bx - flange to bx.
    if (l.isobaric) drivers.addPath(driver(bx - flange, -1, 0)); // face to face, in front

    probe::TextRecorder rec(QSize(640, 420));
    {
        // The painter lives only inside this block, so painting has ended before the recorded runs
        // are read.
        QPainter p(&rec);
        drawEnclosure(DiagramPainter(p, QRectF(0, 0, 640, 420)), model, opts(1));
    }
    int labels = 0;
    for (const probe::TextRun& r : rec.runs()) {
        // Bold type separates the chamber volumes from other text ending in " L". The name test
        // takes "rear" as a prefix because a fourth-order box writes "rear, sealed".
        const bool volume = r.bold() && r.text.endsWith(QStringLiteral(" L"));
        const bool name = r.text == QStringLiteral("front") || r.text.startsWith("rear");
        if (!volume && !name) continue;
        ++labels;
        QVERIFY2(!drivers.intersects(r.box()),
                 qPrintable(QStringLiteral("\"%1\" covers a driver").arg(r.text)));
    }
    // Without this count the test would pass on a drawing that wrote no labels at all.
    QVERIFY(labels >= 2);
}

// The two lists are matched differently. An entry in lines must equal a whole recorded line, while
// an entry in absent must not occur even inside one, so "mm" there rules out every dimension and
// size note at once.
void TestEnclosureTexts::drawingTexts_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("lines");  // each written as one line of its own
    QTest::addColumn<QStringList>("absent"); // in no line
    const QStringList none;

    // A 60 L box in the assumed proportions 1 : 1.6 : 1.3 is 307 × 491 × 399 mm inside. Its
    // 100 mm port for 32 Hz is c²·S/(4π²·fb²·V) − 0.732·d = 383 − 73 = 310 mm long.
    QTest::newRow("vented, mode 2")
        << woofer(1) << 2
        << QStringList{"60 L", "Port: Ø 100 × 310 mm, all outside the box",
                       "≈ 307 × 491 × 399 mm inside (W × H × D), assumed proportions", "399 mm",
                       "491 mm"}
        << none;
    QTest::newRow("vented, mode 1: no dimensions, no notes")
        << woofer(1) << 1 << QStringList{"60 L"} << QStringList{"mm", "Port"};
    BoxModel inserted = woofer(1);
    inserted.portInsertDepth_mm = 60;
    // The inside end changes the end correction; the length is the geometry's.
    QTest::newRow("port partly inside")
        << inserted << 2
        << QStringList{QStringLiteral("Port: %1, 60 mm of it inside")
                           .arg(encgeo::layoutFor(inserted).port.sizeText())}
        << none;
    // The slot's 286 mm lie within the 399 mm inner depth, which leaves 399 − 286 = 113 mm to the
    // back wall. Mode 2 writes that clearance as its own dimension.
    BoxModel slot = woofer(1);
    slot.portShape = 1;
    slot.portWidth_mm = 150;
    slot.portHeight_mm = 50;
    slot.portWalls = 1;
    QTest::newRow("slot inside, clearance to the back wall")
        << slot << 2 << QStringList{"Port: 150 × 50 × 286 mm, inside the box", "113 mm", "399 mm"}
        << none;
    QTest::newRow("slot, mode 0: no clearance")
        << slot << 0 << QStringList{"60 L"} << QStringList{"mm"};
    // In 15 L at 20 Hz the formula above gives 3923.7 − 73.2 ≈ 3850 mm. That is far more than can
    // be drawn to scale, so the port is broken, but the label still gives the true length.
    BoxModel longPort = woofer(1);
    longPort.volumeL = 15;
    longPort.fb = 20;
    QTest::newRow("clipped port, mode 1: its full length at the break")
        << longPort << 1 << QStringList{"15 L", "3850 mm"} << none;
    QTest::newRow("clipped port, mode 0: no length")
        << longPort << 0 << QStringList{"15 L"} << QStringList{"mm"};

    // Volume labels: whole litres only from 10 L and within 0.05 L of a whole number.
    for (const auto& [litres, text] : {std::pair{39.96, "40 L"}, std::pair{9.98, "10.0 L"},
                                       std::pair{12.5, "12.5 L"}, std::pair{120.04, "120 L"}}) {
        // 39.96 is 0.04 from a whole number and reads "40 L". 9.98 is below the 10 L limit before
        // rounding, so it keeps its decimal and reads "10.0 L".
        BoxModel m = woofer(0);
        m.volumeL = litres;
        QTest::newRow(text) << m << 1 << QStringList{QString::fromUtf8(text)} << none;
    }

    BoxModel pair = woofer(0);
    pair.mounting = 1;
    QTest::newRow("one isobaric pair") << pair << 1 << QStringList{"isobaric pair"} << none;
    // Mode 0 keeps a count but drops the wording: one pair gets no text about it, and three pairs
    // get a bare "× 3".
    QTest::newRow("one isobaric pair, mode 0") << pair << 0 << none << QStringList{"isobaric"};
    BoxModel pairs = pair;
    pairs.numDrivers = 3;
    QTest::newRow("three isobaric pairs") << pairs << 2 << QStringList{"× 3 pairs"} << none;
    QTest::newRow("three isobaric pairs, mode 0")
        << pairs << 0 << QStringList{"× 3"} << QStringList{"pairs"};
    BoxModel three = woofer(0);
    three.numDrivers = 3;
    QTest::newRow("three drivers") << three << 1 << QStringList{"× 3"} << QStringList{"pair"};

    // Bandpass chambers split the 473 mm depth 40 : 60. The front chamber's port for 60 Hz in
    // 40 L: 100 mm across, 163 − 73 = 90 mm; 75 mm across, 92 − 55 = 37 mm.
    QTest::newRow("4th order") << woofer(3) << 2
                               << QStringList{"40 L",   "front",
                                              "60 L",   "rear, sealed",
                                              "189 mm", "284 mm",
                                              "582 mm", "Port: Ø 100 × 90 mm, all outside the box"}
                               << none;
    // The exact line "rear" is required and "rear, sealed" forbidden, because the rear chamber has
    // a port here.
    QTest::newRow("6th order: rear port, no height dimension")
        << woofer(4) << 2
        << QStringList{"front", "rear", "Front port: Ø 75 × 37 mm, all outside the box",
                       "Rear port: Ø 100 × 310 mm, all outside the box"}
        << QStringList{"rear, sealed", "582 mm"};
    QTest::newRow("4th order, mode 0: no names")
        << woofer(3) << 0 << QStringList{"40 L", "60 L"} << QStringList{"front", "rear"};
    // Together 39.96 + 2 = 41.96 L over 300 × 500 mm gives the 280 mm depth. The front chamber's
    // share is only about 13 mm, too shallow for its label, so the label is put before the size
    // line instead.
    BoxModel narrow = woofer(3);
    narrow.volumeL = 39.96;
    narrow.volumeFront_L = 2;
    narrow.boxHeight_mm = 500;
    narrow.boxWidth_mm = 300;
    QTest::newRow("label without room joins the size line")
        << narrow << 2
        << QStringList{"2.0 L front; ≈ 300 × 500 × 280 mm inside (W × H × D): width and height "
                       "as entered, depth from the volume"}
        << none;

    QTest::newRow("line, straight")
        << woofer(5) << 2
        << QStringList{"Unfolded, to scale. Section heights are the equal-area diameters: 100 mm "
                       "at the driver end, 100 mm at the far end.",
                       "1.20 m"}
        << QStringList{"closed", "Stuffed"};
    // An offset of 20 % along the 1.20 m line gives the 0.24 m dimension. The density is expected
    // with one decimal at 4 and without one at 12, as the next row shows.
    BoxModel stuffed = woofer(5);
    stuffed.lineMouthDiameter_mm = 60;
    stuffed.lineStuffing_kgm3 = 4;
    stuffed.lineDriverOffset_pct = 20;
    QTest::newRow("line, tapered, stuffed 4, driver on top")
        << stuffed << 2
        << QStringList{"Unfolded, to scale. Section heights are the equal-area diameters: 100 mm "
                       "at the driver end, 60 mm at the far end.",
                       "Stuffed at 4.0 kg/m³.", "0.24 m", "1.20 m"}
        << none;
    BoxModel closed = woofer(5);
    closed.lineStuffing_kgm3 = 12;
    closed.lineClosedEnd = 1;
    QTest::newRow("line, stuffed 12, closed")
        << closed << 2 << QStringList{"Stuffed at 12 kg/m³. Far end closed."} << none;
    // The copy keeps lineClosedEnd set on purpose: the second driver's sentence must replace the
    // closed-end one, not join it.
    BoxModel dual = closed;
    dual.lineStuffing_kgm3 = 0;
    dual.lineDualDriver = 1;
    dual.lineDualFlip = 1;
    QTest::newRow("line, dual, reversed: no far-end wording")
        << dual << 2 << QStringList{"Second driver at the far end, wired in reverse."}
        << QStringList{"closed"};
    // Streaming a model into a row copies it, so changing dual now does not alter the row added
    // above.
    dual.lineDualFlip = 0;
    QTest::newRow("line, dual") << dual << 2 << QStringList{"Second driver at the far end."}
                                << QStringList{"reverse"};
    BoxModel isoLine = woofer(5);
    isoLine.mounting = 1;
    QTest::newRow("line, isobaric")
        << isoLine << 2 << QStringList{"Isobaric pair: one driver shown."} << none;
    // Forbidding the single letter "m" catches both lengths in metres and any note containing that
    // letter.
    QTest::newRow("line, mode 1: no dimensions or notes")
        << stuffed << 1 << none << QStringList{"m", "Unfolded", "Stuffed"};

    BoxModel ib = woofer(2);
    ib.numDrivers = 3;
    QTest::newRow("baffle, three drivers")
        << ib << 2
        << QStringList{"open space", "behind the driver",
                       "Infinite baffle: the driver works in a wall, with no box behind it. 3 "
                       "drivers."}
        << none;
    // The sentence itself contains "driver", so only the plural can show that no count was added.
    QTest::newRow("baffle, one driver")
        << woofer(2) << 2
        << QStringList{"Infinite baffle: the driver works in a wall, with no box behind it."}
        << QStringList{"drivers"};
    QTest::newRow("baffle, mode 1")
        << ib << 1 << QStringList{"open space", "behind the driver"} << QStringList{"Infinite"};
    QTest::newRow("baffle, mode 0") << ib << 0 << none << QStringList{"space", "behind"};
}

void TestEnclosureTexts::drawingTexts() {
    QFETCH(BoxModel, model);
    QFETCH(int, mode);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    // Wide enough that no sentence wraps.
    const QSize size(1100, 520);
    probe::TextRecorder rec(size);
    {
        QPainter p(&rec);
        drawEnclosure(DiagramPainter(p, QRectF(QPointF(0, 0), QSizeF(size))), model, opts(mode));
    }
    const QStringList got = rec.texts();
    // A failure prints all recorded lines joined by bars, which shows whether the text is missing
    // or merely worded or split differently.
    for (const QString& line : lines)
        QVERIFY2(
            got.contains(line),
            qPrintable(
                QStringLiteral("\"%1\" not in: %2").arg(line, got.join(QStringLiteral(" | ")))));
    for (const QString& word : absent)
        for (const QString& g : got)
            QVERIFY2(!g.contains(word),
                     qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(word, g)));
    // This applies to every mode 0 row, so the rows need not repeat it in absent.
    if (mode == 0) QVERIFY(rec.find(QStringLiteral("Set the")).isEmpty());
}

void TestEnclosureTexts::baffleLabelsBesideTheMagnet() {
    // Frame 250 mm, depth 113 mm. In a 600 × 400 area (mode 2) the caption band is two 8 pt
    // lines + 6 px; the driver's depth takes 35 % of the width or its frame 55 % of the height.
    BoxModel m = woofer(2);
    m.numDrivers = 2;
    const encgeo::Layout l = encgeo::layoutFor(m);
    const QRectF area(20, 10, 600, 400);
    probe::TextRecorder rec(QSize(640, 420));
    double s = 0, lineH = 0;
    {
        // Text is measured with the same DiagramPainter that draws, so that line heights come from
        // the same device and fonts.
        QPainter p(&rec);
        const DiagramPainter dp(p, area);
        lineH = dp.textSize(QStringLiteral("x"), false, 8).height();
        s = enclosureScale(dp, m, opts(2));
        drawEnclosure(dp, m, opts(2));
    }
    const double captionH = 2 * lineH + 6;
    // A 4 px margin on each side accounts for the 8 in both directions, and the caption band is
    // taken from the height only.
    const double aw = 600 - 8, ah = 400 - 8 - captionH;
    // The height decides here: the depth limit is 0.35 × 592 / 0.113 ≈ 1834 px per metre, while
    // the frame limit is below 0.55 × 392 / 0.25 ≈ 862 even without the caption band.
    QVERIFY(std::abs(s - std::min(0.35 * aw / l.driverDepth, 0.55 * ah / l.frameDiameter)) < 1e-9);
    const double originX = 20 + 4 + 0.38 * aw;
    const double axis = 10 + 4 + ah / 2; // the wall is the whole height; the driver sits midway
    // Both labels start 14 px behind the magnet, which ends one wall and one driver depth from the
    // origin.
    const double x = originX + kWall * s + l.driverDepth * s + 14;
    const QList<probe::TextRun> open = rec.find(QStringLiteral("open space"));
    const QList<probe::TextRun> behind = rec.find(QStringLiteral("behind the driver"));
    QCOMPARE(open.size(), 1);
    QCOMPARE(behind.size(), 1);
    QVERIFY(std::abs(open[0].start.x() - x) < 0.01);
    QVERIFY(std::abs(open[0].start.y() - (axis - 4)) < 0.01);
    QVERIFY(std::abs(behind[0].start.x() - x) < 0.01);
    // Recorded start points lie on the text baseline. One baseline is 4 px above the axis and the
    // other 9 px below it, so the two labels straddle the axis 13 px apart.
    QVERIFY(std::abs(behind[0].start.y() - (axis + 9)) < 0.01);
    QCOMPARE(open[0].colour, Theme::instance().textSecondary());
    QCOMPARE(open[0].font.pointSizeF(), 8.0);
    // The caption starts at the top of its band, at the area's left edge.
    const QList<probe::TextRun> caption = rec.find(QStringLiteral("Infinite baffle"));
    QCOMPARE(caption.size(), 1);
    QCOMPARE(caption[0].text, QStringLiteral("Infinite baffle: the driver works in a wall, with "
                                             "no box behind it. 2 drivers."));
    QVERIFY(std::abs(caption[0].start.x() - 20) < 0.5);
    // 410 is the bottom of the area, its top at 10 plus its height of 400.
    QVERIFY(std::abs(caption[0].box().top() - (410 - captionH)) < 0.5);
}

void TestEnclosureTexts::lineDimensionsUnderTheLine() {
    // A 1.2 m line of 100 mm bore with the driver on the top wall 0.24 m along; mode 2.
    BoxModel m = woofer(5);
    m.lineDriverOffset_pct = 20;
    const encgeo::Layout l = encgeo::layoutFor(m);
    const double L = 1.2, h = 0.1, frame = l.frameDiameter, depth = l.driverDepth;
    // The expected labels "0.24 m" and "1.20 m" hold only for these dimensions, so a changed
    // fixture fails here first.
    QVERIFY(std::abs(l.lineLength - L) < 1e-12 && std::abs(l.lineBore - h) < 1e-12);
    const QRectF area(0, 0, 1100, 520);
    probe::TextRecorder rec(QSize(1100, 520));
    double s = 0, noteH = 0, labelH = 0;
    {
        QPainter p(&rec);
        const DiagramPainter dp(p, area);
        s = enclosureScale(dp, m, opts(2));
        labelH = dp.textSize(QStringLiteral("1.20 m"), false, 8).height();
        // The note block: the caption and no extra line, one 8 pt line each + 2 px.
        noteH = dp.paragraphHeight(1100, QStringLiteral("x"), 8) + 2;
        drawEnclosure(dp, m, opts(2));
    }
    // Side-mounted: 12 mm more above the axis; below, the driver's depth hanging into the line.
    const double above = h / 2 + kWall + 0.012;
    // The driver hangs from the outside of the top wall, h / 2 + kWall above the axis, so the rest
    // of its depth reaches below it. The larger of that plus 4 mm and the line's own lower wall
    // sets the extent.
    const double below = std::max(h / 2 + kWall, depth - h / 2 - kWall + 0.004);
    const double left = 0.022, right = 0.022;
    // The 44 px under the drawing hold the two dimension lines and their labels, above the note
    // block.
    const double aw = 1100 - 4 - 26, ah = 520 - 4 - (noteH + 44); // open mouth: 26 px
    QVERIFY(std::abs(s - std::min(ah / (above + below), aw / (left + L + right))) < 1e-9);
    // The origin is the driver end of the line itself; the 22 mm reserve lies to its left.
    const double originX = 4 + left * s + (aw - (left + L + right) * s) / 2;
    const double axis = 4 + above * s + (ah - (above + below) * s) / 2;
    // The driver's centre stays at least half a frame and one wall from the end of the line, and
    // otherwise sits at 20 % of 1.2 m.
    const double x1 = std::max(frame / 2 + kWall, 0.24);

    const QList<probe::TextRun> pos = rec.find(QStringLiteral("0.24 m"));
    const QList<probe::TextRun> len = rec.find(QStringLiteral("1.20 m"));
    QCOMPARE(pos.size(), 1);
    QCOMPARE(len.size(), 1);
    // Labels centred under their dimension lines: baseline at the line + label height + 1;
    // the position dimension 9 px under the drawing, the length 20 px lower.
    const double y0 = axis + below * s + 9;
    // A run records where it starts and how far it advances, so its centre is the start plus half
    // the advance. The dimension runs from the line's end to the driver's centre, which puts the
    // label at half of x1.
    QVERIFY(std::abs(pos[0].start.x() + pos[0].advance / 2 - (originX + x1 * s / 2)) < 0.01);
    QVERIFY(std::abs(pos[0].start.y() - (y0 + labelH + 1)) < 0.01);
    QVERIFY(std::abs(len[0].start.x() + len[0].advance / 2 - (originX + L * s / 2)) < 0.01);
    QVERIFY(std::abs(len[0].start.y() - (y0 + 20 + labelH + 1)) < 0.01);
}

void TestEnclosureTexts::textsApartAndInside_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QSize>("size");
    // The drawing's sizes on the page: its least (240 × 190 less the 10 px frame), beside
    // the results at 1366 × 768, and as it opens at 1440 × 900.
    const QList<QSize> sizes{QSize(220, 170), QSize(228, 270), QSize(330, 250), QSize(420, 300)};
    // Equal chambers give two depth labels of the same size, so neither has more room than the
    // other.
    BoxModel equal = woofer(4);
    equal.volumeL = 40;
    equal.volumeFront_L = 40;
    BoxModel pairIb = woofer(2);
    pairIb.mounting = 1;
    pairIb.numDrivers = 2;
    const QList<std::pair<const char*, BoxModel>> models{
        {"6th order", woofer(4)},    {"6th order, equal chambers", equal},
        {"4th order", woofer(3)},    {"infinite baffle", woofer(2)},
        {"isobaric baffle", pairIb}, {"sealed", woofer(0)},
        {"vented", woofer(1)},       {"line", woofer(5)}};
    // Every model is tried at every size, because a label that fits at 420 × 300 may have to move,
    // join another or wrap at 220 × 170.
    for (const auto& [name, m] : models)
        for (const QSize& s : sizes)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 × %3")
                                         .arg(QLatin1String(name))
                                         .arg(s.width())
                                         .arg(s.height())))
                << m << s;
}

void TestEnclosureTexts::textsApartAndInside() {
    QFETCH(BoxModel, model);
    QFETCH(QSize, size);
    probe::TextRecorder rec(size);
    {
        QPainter p(&rec);
        drawEnclosure(DiagramPainter(p, QRectF(QPointF(0, 0), QSizeF(size))), model, opts(2));
    }
    const QList<probe::TextRun>& runs = rec.runs();
    QVERIFY(!runs.isEmpty());
    // Moved or joined, the chamber depths and the baffle's label are still there.
    if (model.encType == 3 || model.encType == 4) {
        // Accepts a single depth such as "189 mm" or two joined as "189 + 284 mm", but not a size
        // line with × signs.
        const QRegularExpression depth(QStringLiteral("^\\d+ (\\+ \\d+ )?mm$"));
        int depths = 0;
        for (const QString& t : rec.texts())
            depths += depth.match(t).hasMatch();
        QVERIFY2(depths >= 1, qPrintable(rec.texts().join(QLatin1Char('|'))));
    }
    if (model.encType == 2) QCOMPARE(rec.find(QStringLiteral("open space")).size(), 1);
    const QRectF widget(QPointF(0, 0), QSizeF(size));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QRectF a = runs[i].box();
        // Half a pixel of overhang on each side is allowed, since text metrics are fractional.
        QVERIFY2(widget.contains(a.adjusted(0.5, 0.5, -0.5, -0.5)),
                 qPrintable(QStringLiteral("\"%1\" leaves the drawing: %2, %3 to %4, %5")
                                .arg(runs[i].text)
                                .arg(a.left())
                                .arg(a.top())
                                .arg(a.right())
                                .arg(a.bottom())));
        // Starting at i + 1 tests each pair once and never compares a run with itself.
        for (qsizetype j = i + 1; j < runs.size(); ++j) {
            const QRectF b = runs[j].box();
            // Lines of one paragraph touch edge to edge; a pixel of overlap is not covering.
            QVERIFY2(!a.adjusted(1, 1, -1, -1).intersects(b.adjusted(1, 1, -1, -1)),
                     qPrintable(
                         QStringLiteral("\"%1\" overlaps \"%2\"").arg(runs[i].text, runs[j].text)));
        }
    }
}

void TestEnclosureTexts::dimensionsClearOfTheParts_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("size");
    // Eight 100 mm ports for 32 Hz in 60 L, and for 40 Hz in 20 L: each some metres long, drawn
    // broken, its length written over the part outside the box.
    BoxModel eight = woofer(1);
    eight.numPorts = 8;
    // A 1 L box is shallower than the driver: the magnet reaches out of its back, where the
    // height line goes.
    BoxModel tiny = woofer(0);
    tiny.volumeL = 1;
    // Copied from eight, so it keeps the eight ports and changes only the volume and tuning.
    BoxModel small = eight;
    small.volumeL = 20;
    small.fb = 40;
    for (const QSize& s : {QSize(228, 270), QSize(330, 250), QSize(420, 300), QSize(640, 420)}) {
        const QString at = QStringLiteral(", %1 × %2").arg(s.width()).arg(s.height());
        QTest::newRow(qPrintable("eight long ports" + at)) << eight << QStringLiteral("mm") << s;
        QTest::newRow(qPrintable("sealed 1 L" + at)) << tiny << QStringLiteral("mm") << s;
        QTest::newRow(qPrintable("eight ports, 20 L" + at)) << small << QStringLiteral("mm") << s;
    }
}

// The recorder knows where text lies but not what else is painted there, and the image knows only
// pixels. Drawing the same model with the same options and size in both lets a recorded box
// address the image directly.
void TestEnclosureTexts::dimensionsClearOfTheParts() {
    QFETCH(BoxModel, model);
    QFETCH(QString, label);
    QFETCH(QSize, size);
    const QImage img = render(model, opts(2), size);
    probe::TextRecorder rec(size);
    {
        QPainter p(&rec);
        drawEnclosure(DiagramPainter(p, QRectF(QPointF(0, 0), QSizeF(size))), model, opts(2));
    }
    const QColor bg = QColor::fromRgba(background());
    const QRectF widget(QPointF(0, 0), QSizeF(size));
    int found = 0;
    for (const probe::TextRun& r : rec.runs()) {
        // Only texts that end with the label are examined, so notes that mention millimetres
        // mid-sentence are passed over.
        if (!r.text.endsWith(label)) continue;
        ++found;
        const QRectF box = r.box();
        QVERIFY2(widget.contains(box), qPrintable(r.text));
        // Every pixel under the text is the background, the text's colour or a blend of the
        // two: no wall, port, driver or line is drawn over or under it.
        const double dr = r.colour.redF() - bg.redF(), dg = r.colour.greenF() - bg.greenF(),
                     db = r.colour.blueF() - bg.blueF();
        const double len2 = dr * dr + dg * dg + db * db;
        int foreign = 0;
        // Starting one pixel inside the box and stopping one short keeps neighbouring edges and
        // their smoothing out of the count.
        for (int y = int(std::ceil(box.top())) + 1; y < int(box.bottom()) - 1; ++y) {
            for (int x = int(std::ceil(box.left())) + 1; x < int(box.right()) - 1; ++x) {
                const QColor c = img.pixelColor(x, y);
                const double pr = c.redF() - bg.redF(), pg = c.greenF() - bg.greenF(),
                             pb = c.blueF() - bg.blueF();
                // Projects the pixel onto the straight line from background to text colour, where
                // t is the share of text colour. Clamping keeps the nearest point between the two
                // ends, so a pixel beyond either colour is measured from that end.
                const double t = std::clamp((pr * dr + pg * dg + pb * db) / len2, 0.0, 1.0);
                const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
                // What remains is the distance from any blend. With white text on black, mid grey
                // gives t = 0.5 and distance 0, while pure red gives t = 1/3 and about 0.82, which
                // counts as foreign. The limit of 0.12 is about 31 of 255 levels in one channel.
                if (std::sqrt(er * er + eg * eg + eb * eb) > 0.12) ++foreign;
            }
        }
        QVERIFY2(foreign <= 2,
                 qPrintable(QStringLiteral("\"%1\" at %2, %3: %4 pixels of other parts")
                                .arg(r.text)
                                .arg(box.left())
                                .arg(box.top())
                                .arg(foreign)));
    }
    // Guards against an empty pass: if no dimension was written, the loop above checked nothing.
    QVERIFY2(found >= 1, qPrintable(rec.texts().join(QLatin1Char('|'))));
}

// The moc include below is needed because a class with Q_OBJECT is declared in a .cpp file. It
// must follow the class, whose declaration it uses.
QTEST_MAIN(TestEnclosureTexts)
#include "tst_enclosuretexts.moc"
