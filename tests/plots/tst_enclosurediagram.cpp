#include "encgeo.h"
#include "enclosurediagram.h"
#include "imageprobe.h"
#include "ppcore.h"
#include "textrecorder.h"
#include "theme.h"

#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kWall = 0.018;

// A 10-inch woofer: Sd 330 cm², so a frame of 1.22·2·√(0.033/π) = 250 mm and a depth of 113 mm.
BoxModel woofer(int encType) {
    BoxModel m;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 3.6;
    m.Re = 6;
    m.mms_g = 60;
    m.BL = 12;
    m.Sd_cm2 = 330;
    m.Vas_L = 60;
    m.xmax_mm = 8;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 32;
    m.portWidth_mm = 100;
    return m;
}

// Inside size entered, no driver: only walls (and ports) in the picture.
BoxModel bareSealed(double w, double h, double d) {
    BoxModel m;
    m.boxWidth_mm = w;
    m.boxHeight_mm = h;
    m.boxDepth_mm = d;
    m.volumeL = w * h * d * 1e-6;
    return m;
}

QRgb background() {
    return Theme::instance().sunkenBg().rgba();
}

// The drawing as a user sees it: the sunken background, antialiased, in `area` of the image.
QImage render(const BoxModel& m, const EnclosureDrawOptions& o, QSize size = QSize(640, 420),
              QRectF area = QRectF()) {
    if (area.isNull()) area = QRectF(QPointF(0, 0), QSizeF(size));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Theme::instance().sunkenBg());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawEnclosure(DiagramPainter(p, area), m, o);
    return img;
}

double scaleOf(const BoxModel& m, const EnclosureDrawOptions& o, QSize size = QSize(640, 420)) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    return enclosureScale(DiagramPainter(p, QRectF(QPointF(0, 0), QSizeF(size))), m, o);
}

EnclosureDrawOptions opts(int mode, double scale = 0) {
    EnclosureDrawOptions o;
    o.accent = QColor(0xF5, 0x9E, 0x0B);
    o.mode = mode;
    o.scale = scale;
    return o;
}

// First column, from the left, in which row y holds ink.
int firstInk(const QImage& img, int y, int from = 0, int to = -1) {
    if (to < 0) to = img.width() - 1;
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
    void chamberLabelsClearOfDrivers_data();
    void chamberLabelsClearOfDrivers();
    void drawingTexts_data();
    void drawingTexts();
    void baffleLabelsBesideTheMagnet();
    void lineDimensionsUnderTheLine();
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
    pp::g_C = 344;
}

void TestEnclosureDiagram::init() {
    Theme::instance().setMode(Theme::Dark);
}

void TestEnclosureDiagram::hintWhenGeometryIncomplete_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("hint");
    BoxModel vented = woofer(1);
    vented.volumeL = 0;
    QTest::newRow("vented, no volume") << vented << "Set the volume to see the enclosure drawn.";
    BoxModel bp6 = woofer(4);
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
            p.setRenderHint(QPainter::Antialiasing);
            const DiagramPainter dp(p, QRectF(0, 0, 500, 300));
            dp.text(QPointF(250, 150), hint, DiagramPainter::Align::Center, dp.muted(), false, 8);
        }
        const QImage got = render(model, opts(mode), size);
        QVERIFY(got == expected);
        const QRect box = probe::inkBox(got, background());
        QVERIFY(std::abs(box.center().x() - 250) <= 2);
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
    const double expected = std::min(ah / (H + 2 * kWall), aw / (0.012 + D + 2 * kWall + 0.006));
    QVERIFY(std::abs(s - expected) < 1e-9);

    const QImage img = render(m, opts(0), size);
    const QRect box = probe::inkBox(img, background(), QRect(), 40);
    QVERIFY(std::abs(box.width() - ((D + 2 * kWall) * s + 1.25)) <= 1.0);
    QVERIFY(std::abs(box.height() - ((H + 2 * kWall) * s + 1.25)) <= 1.0);

    // Inside: between the baffle and the back wall at mid height, and between top and bottom.
    const int midY = box.center().y();
    const int innerLeft = lastInk(img, midY, box.left(), box.center().x()) + 1;
    const int innerRight = firstInk(img, midY, box.center().x()) - 1;
    // Each inner face may lose up to one antialiased pixel to the threshold.
    QVERIFY2(std::abs((innerRight - innerLeft + 1) - (D * s - 1.25)) <= 1.5,
             qPrintable(QString::number(innerRight - innerLeft + 1)));
    int innerTop = -1, innerBottom = -1;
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
    const double ref = std::max(0.6 * outerH, outerDepth);
    QVERIFY(l.port.outsideLength > 1.25 * ref);

    const double s = scaleOf(m, opts(0));
    // Mode 0: the drawing is the tube shortened to ref, the baffle and the box.
    const double tw = (ref + 0.012) + outerDepth + 0.006;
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
    QCOMPARE(l.port.fit, 3);
    const double s = scaleOf(m, opts(0));
    const QImage img = render(m, opts(0));
    const QColor danger = Theme::instance().statusError();
    QVERIFY(probe::countNear(img, danger, 30) > 100);
    QCOMPARE(probe::countNear(render(woofer(1), opts(0)), danger, 30), 0);

    // The tube's inner end lies 12.6 mm into the back wall.
    const QRect box = probe::inkBox(img, background(), QRect(), 40);
    const double px0 = box.left() + 0.625 + l.port.outsideLength * s; // baffle's front face
    const double expectedEnd = px0 + (l.box.depth + kWall + 0.0126) * s;
    int dangerRight = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (probe::countNear(img, danger, 30, QRect(x, y, 1, 1)))
                dangerRight = std::max(dangerRight, x);
    QVERIFY2(std::abs(dangerRight - expectedEnd) <= 1.5,
             qPrintable(QStringLiteral("%1 vs %2").arg(dangerRight).arg(expectedEnd)));
}

void TestEnclosureDiagram::chamberLabelsClearOfDrivers_data() {
    QTest::addColumn<BoxModel>("model");
    // Bandpass boxes with round ports: the driver's face is on the divider's front, its flange
    // (and an isobaric partner) in the front chamber.
    auto bandpass = [](int encType, double rear, double front, bool isobaric, double height) {
        BoxModel m = woofer(encType);
        m.volumeL = rear;
        m.volumeFront_L = front;
        m.fbFront = 60;
        m.mounting = isobaric ? 1 : 0;
        if (height > 0) {
            m.boxHeight_mm = height;
            m.boxWidth_mm = 400;
        }
        return m;
    };
    QTest::newRow("6th order, small chambers") << bandpass(4, 5, 3, false, 0);
    QTest::newRow("4th order, small front") << bandpass(3, 30, 4, false, 0);
    for (double front : {6.0, 8.0, 10.0, 12.0, 16.0})
        QTest::newRow(qPrintable(QStringLiteral("isobaric, low box, front %1 L").arg(front)))
            << bandpass(3, 40, front, true, 256);
}

void TestEnclosureDiagram::chamberLabelsClearOfDrivers() {
    QFETCH(BoxModel, model);
    const encgeo::Layout l = encgeo::layoutFor(model);
    const bool sixth = l.encType == 4;
    const encgeo::PortView& front = sixth ? l.frontPort : l.port;
    QVERIFY(l.hasBox && front.valid && l.port.valid);
    const double H = l.box.height, outerH = H + 2 * kWall;
    const double outerDepth = l.frontDepth + l.rearDepth + 3 * kWall;
    const double ref = std::max(0.6 * outerH, outerDepth);
    auto drawnOut = [&](const encgeo::PortView& p) {
        return p.outsideLength > 1.25 * ref ? ref : p.outsideLength;
    };
    // Mode 1: 22 px margins beside a port, else 6; 4 px above and 2 px below; reserves of the
    // drawn outside length + 12 mm, or 6 mm on the right without a rear port.
    const double leftReserve = std::max(drawnOut(front) + 0.012, 0.012);
    const double rightReserve = sixth ? drawnOut(l.port) + 0.012 : 0.006;
    const double tw = leftReserve + outerDepth + rightReserve;
    const double aw = 640 - 22 - (sixth ? 22 : 6), ah = 420 - 4 - 2;
    const double s = scaleOf(model, opts(1));
    QVERIFY(std::abs(s - std::min(ah / outerH, aw / tw)) < 1e-9);
    const double originX = 22 + (aw - tw * s) / 2 + leftReserve * s;
    const double originY = 4 + (ah - outerH * s) / 2;

    // Driver height: below the port blocks when they leave the frame + 40 mm, else centred.
    double limit = H + kWall;
    for (const encgeo::PortView* p : {&front, sixth ? &l.port : nullptr}) {
        if (!p) continue;
        QCOMPARE(p->spec.rectangular, 0);
        const double t = std::max(0.002, p->spec.wallThickness);
        limit = std::min(limit, H + kWall - 0.02 - 2 * t - p->across);
    }
    if (limit - kWall < l.frameDiameter + 0.04) limit = H + kWall;
    QVERIFY(l.frameDiameter <= limit - kWall);
    const double bx = originX + (l.frontDepth + kWall) * s;
    const double cy = originY + (limit + kWall) / 2 * s;
    const double a = l.frameDiameter * s, b = l.driverDepth * s;
    const double flange = std::max(0.03 * a, 2.0);

    // A driver's side outline and flange as drawn, from its mounting face in direction dir.
    auto driver = [&](double face, int dir, double basket) {
        QPainterPath p;
        p.addPolygon(QPolygonF(
            {QPointF(face, cy - a / 2), QPointF(face + dir * basket, cy - a / 2),
             QPointF(face + dir * 0.62 * b, cy - a / 4), QPointF(face + dir * b, cy - a / 4),
             QPointF(face + dir * b, cy + a / 4), QPointF(face + dir * 0.62 * b, cy + a / 4),
             QPointF(face + dir * basket, cy + a / 2), QPointF(face, cy + a / 2)}));
        p.closeSubpath();
        p.addRect(QRectF(dir > 0 ? face - flange : face, cy - a / 2, flange, a));
        return p;
    };
    QPainterPath drivers = driver(bx, +1, kWall * s);
    if (l.isobaric) drivers.addPath(driver(bx - flange, -1, 0)); // face to face, in front

    probe::TextRecorder rec(QSize(640, 420));
    {
        QPainter p(&rec);
        drawEnclosure(DiagramPainter(p, QRectF(0, 0, 640, 420)), model, opts(1));
    }
    int labels = 0;
    for (const probe::TextRun& r : rec.runs()) {
        const bool volume = r.bold() && r.text.endsWith(QStringLiteral(" L"));
        const bool name = r.text == QStringLiteral("front") || r.text.startsWith("rear");
        if (!volume && !name) continue;
        ++labels;
        QVERIFY2(!drivers.intersects(r.box()),
                 qPrintable(QStringLiteral("\"%1\" covers a driver").arg(r.text)));
    }
    QVERIFY(labels >= 2);
}

void TestEnclosureDiagram::drawingTexts_data() {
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
        BoxModel m = woofer(0);
        m.volumeL = litres;
        QTest::newRow(text) << m << 1 << QStringList{QString::fromUtf8(text)} << none;
    }

    BoxModel pair = woofer(0);
    pair.mounting = 1;
    QTest::newRow("one isobaric pair") << pair << 1 << QStringList{"isobaric pair"} << none;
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
    QTest::newRow("6th order: rear port, no height dimension")
        << woofer(4) << 2
        << QStringList{"front", "rear", "Front port: Ø 75 × 37 mm, all outside the box",
                       "Rear port: Ø 100 × 310 mm, all outside the box"}
        << QStringList{"rear, sealed", "582 mm"};
    QTest::newRow("4th order, mode 0: no names")
        << woofer(3) << 0 << QStringList{"40 L", "60 L"} << QStringList{"front", "rear"};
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
    BoxModel dual = closed;
    dual.lineStuffing_kgm3 = 0;
    dual.lineDualDriver = 1;
    dual.lineDualFlip = 1;
    QTest::newRow("line, dual, reversed: no far-end wording")
        << dual << 2 << QStringList{"Second driver at the far end, wired in reverse."}
        << QStringList{"closed"};
    dual.lineDualFlip = 0;
    QTest::newRow("line, dual") << dual << 2 << QStringList{"Second driver at the far end."}
                                << QStringList{"reverse"};
    BoxModel isoLine = woofer(5);
    isoLine.mounting = 1;
    QTest::newRow("line, isobaric")
        << isoLine << 2 << QStringList{"Isobaric pair: one driver shown."} << none;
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
    QTest::newRow("baffle, one driver")
        << woofer(2) << 2
        << QStringList{"Infinite baffle: the driver works in a wall, with no box behind it."}
        << QStringList{"drivers"};
    QTest::newRow("baffle, mode 1")
        << ib << 1 << QStringList{"open space", "behind the driver"} << QStringList{"Infinite"};
    QTest::newRow("baffle, mode 0") << ib << 0 << none << QStringList{"space", "behind"};
}

void TestEnclosureDiagram::drawingTexts() {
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
    for (const QString& line : lines)
        QVERIFY2(
            got.contains(line),
            qPrintable(
                QStringLiteral("\"%1\" not in: %2").arg(line, got.join(QStringLiteral(" | ")))));
    for (const QString& word : absent)
        for (const QString& g : got)
            QVERIFY2(!g.contains(word),
                     qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(word, g)));
    if (mode == 0) QVERIFY(rec.find(QStringLiteral("Set the")).isEmpty());
}

void TestEnclosureDiagram::baffleLabelsBesideTheMagnet() {
    // Frame 250 mm, depth 113 mm. In a 600 × 400 area (mode 2) the caption band is two 8 pt
    // lines + 6 px; the driver's depth takes 35 % of the width or its frame 55 % of the height.
    BoxModel m = woofer(2);
    m.numDrivers = 2;
    const encgeo::Layout l = encgeo::layoutFor(m);
    const QRectF area(20, 10, 600, 400);
    probe::TextRecorder rec(QSize(640, 420));
    double s = 0, lineH = 0;
    {
        QPainter p(&rec);
        const DiagramPainter dp(p, area);
        lineH = dp.textSize(QStringLiteral("x"), false, 8).height();
        s = enclosureScale(dp, m, opts(2));
        drawEnclosure(dp, m, opts(2));
    }
    const double captionH = 2 * lineH + 6;
    const double aw = 600 - 8, ah = 400 - 8 - captionH;
    QVERIFY(std::abs(s - std::min(0.35 * aw / l.driverDepth, 0.55 * ah / l.frameDiameter)) < 1e-9);
    const double originX = 20 + 4 + 0.38 * aw;
    const double axis = 10 + 4 + ah / 2; // the wall is the whole height; the driver sits midway
    const double x = originX + kWall * s + l.driverDepth * s + 14;
    const QList<probe::TextRun> open = rec.find(QStringLiteral("open space"));
    const QList<probe::TextRun> behind = rec.find(QStringLiteral("behind the driver"));
    QCOMPARE(open.size(), 1);
    QCOMPARE(behind.size(), 1);
    QVERIFY(std::abs(open[0].start.x() - x) < 0.01);
    QVERIFY(std::abs(open[0].start.y() - (axis - 4)) < 0.01);
    QVERIFY(std::abs(behind[0].start.x() - x) < 0.01);
    QVERIFY(std::abs(behind[0].start.y() - (axis + 9)) < 0.01);
    QCOMPARE(open[0].colour, Theme::instance().textSecondary());
    QCOMPARE(open[0].font.pointSizeF(), 8.0);
    // The caption starts at the top of its band, at the area's left edge.
    const QList<probe::TextRun> caption = rec.find(QStringLiteral("Infinite baffle"));
    QCOMPARE(caption.size(), 1);
    QCOMPARE(caption[0].text, QStringLiteral("Infinite baffle: the driver works in a wall, with "
                                             "no box behind it. 2 drivers."));
    QVERIFY(std::abs(caption[0].start.x() - 20) < 0.5);
    QVERIFY(std::abs(caption[0].box().top() - (410 - captionH)) < 0.5);
}

void TestEnclosureDiagram::lineDimensionsUnderTheLine() {
    // A 1.2 m line of 100 mm bore with the driver on the top wall 0.24 m along; mode 2.
    BoxModel m = woofer(5);
    m.lineDriverOffset_pct = 20;
    const encgeo::Layout l = encgeo::layoutFor(m);
    const double L = 1.2, h = 0.1, frame = l.frameDiameter, depth = l.driverDepth;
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
    const double below = std::max(h / 2 + kWall, depth - h / 2 - kWall + 0.004);
    const double left = 0.022, right = 0.022;
    const double aw = 1100 - 4 - 26, ah = 520 - 4 - (noteH + 44); // open mouth: 26 px
    QVERIFY(std::abs(s - std::min(ah / (above + below), aw / (left + L + right))) < 1e-9);
    const double originX = 4 + left * s + (aw - (left + L + right) * s) / 2;
    const double axis = 4 + above * s + (ah - (above + below) * s) / 2;
    const double x1 = std::max(frame / 2 + kWall, 0.24);

    const QList<probe::TextRun> pos = rec.find(QStringLiteral("0.24 m"));
    const QList<probe::TextRun> len = rec.find(QStringLiteral("1.20 m"));
    QCOMPARE(pos.size(), 1);
    QCOMPARE(len.size(), 1);
    // Labels centred under their dimension lines: baseline at the line + label height + 1;
    // the position dimension 9 px under the drawing, the length 20 px lower.
    const double y0 = axis + below * s + 9;
    QVERIFY(std::abs(pos[0].start.x() + pos[0].advance / 2 - (originX + x1 * s / 2)) < 0.01);
    QVERIFY(std::abs(pos[0].start.y() - (y0 + labelH + 1)) < 0.01);
    QVERIFY(std::abs(len[0].start.x() + len[0].advance / 2 - (originX + L * s / 2)) < 0.01);
    QVERIFY(std::abs(len[0].start.y() - (y0 + 20 + labelH + 1)) < 0.01);
}

void TestEnclosureDiagram::breakMarkWhiteOnPaper() {
    BoxModel m = woofer(1);
    m.volumeL = 15;
    m.fb = 20; // a port far longer than the box: drawn shortened, with a break mark
    QVERIFY(encgeo::layoutFor(m).port.outsideLength > 1.25 * 0.6);
    // On screen the mark is filled with the sunken background; on paper with white, which no
    // other part of a printed drawing uses (its background is #F3F3F3).
    QCOMPARE(probe::countNear(render(m, opts(1)), Qt::white, 0), 0);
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
            blue += qBlue(p) - qRed(p) > 60;
        }
    QCOMPARE(blue > 20, arrow);
}

void TestEnclosureDiagram::stuffedLineIsDotted() {
    BoxModel empty = woofer(5);
    empty.Sd_cm2 = 0;
    empty.lineMouthDiameter_mm = 200; // tapered
    BoxModel stuffed = empty;
    stuffed.lineStuffing_kgm3 = 4;
    const QImage a = render(empty, opts(0));
    const QImage b = render(stuffed, opts(0));
    // The empty bore shows only background between the walls; the stuffed one a dot grid.
    const QRect box = probe::inkBox(a, background(), QRect(), 40);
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
    const QRectF area(30, 25, 520, 340);
    for (int mode : {0, 1, 2}) {
        for (const QSizeF& sz : {QSizeF(520, 340), QSizeF(260, 170), QSizeF(700, 240)}) {
            const QRectF a(area.topLeft(), sz);
            const QImage img = render(model, opts(mode), QSize(800, 420), a);
            const QRect box = probe::inkBox(img, background());
            // An area too small for the drawing and its notes stays empty.
            QImage scratch(800, 420, QImage::Format_ARGB32_Premultiplied);
            QPainter sp(&scratch);
            const bool fits = enclosureScale(DiagramPainter(sp, a), model, opts(mode)) > 0;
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
