/*
 * Draws with DiagramPainter and the DiagramView that hosts it, then reads pixels back to check
 * shape, place and colour. A typical test hands paint() a lambda, gets the finished image and
 * searches it with the probe helpers; numbers measured while drawing leave the lambda through
 * captured references, so they can be compared once paint() has returned. The theme is a
 * process-wide singleton that some tests switch, and init() returns it to dark before the next
 * test, which the expected colours rely on.
 */
#include "diagrampainter.h"
#include "diagramview.h"
#include "imageprobe.h"
#include "theme.h"

#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using Align = DiagramPainter::Align;
using Side = DiagramPainter::Side;

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the slot of the same name without the suffix, and init() runs again before each row.
class TestDiagramPainter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void viewWithoutCallbackShowsBackground();
    void viewHandsCallbackInsetRect_data();
    void viewHandsCallbackInsetRect();
    void viewRepaintsOnThemeSwitch();

    void measureArrowsAndLabels_data();
    void measureArrowsAndLabels();
    void textAlignment_data();
    void textAlignment();
    void paragraphMeasuresWhatItDraws();
    void dotsStaggeredGrid();
    void dotsSkipFlatShape();
    void solidHatchRisesAt45();
    void solidTinyShapeKeepsOutline();
    void airflowIsDashedWithHead();
    void operationsLeaveStateAlone();
    void coloursFollowThemeAndPrint();
    void sizesNoFieldAllowsDrawNothing_data();
    void sizesNoFieldAllowsDrawNothing();

private:
    // Draws into a white image with antialiasing off, so pixel checks are crisp.
    static QImage paint(int w, int h, const std::function<void(DiagramPainter&)>& fn);
};

void TestDiagramPainter::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_diagrampainter"));
    // QSettings() finds its store through the two names set above, so they must come first;
    // otherwise the clear would hit another store and old settings could change the results.
    QSettings().clear();
}

void TestDiagramPainter::init() {
    // Two tests end in the light theme. Without this reset, the dark ink #E8E1D3 expected
    // elsewhere would depend on the test order.
    Theme::instance().setMode(Theme::Dark);
}

QImage TestDiagramPainter::paint(int w, int h, const std::function<void(DiagramPainter&)>& fn) {
    QImage img = probe::blank(w, h);
    QPainter p(&img);
    DiagramPainter dp(p, QRectF(0, 0, w, h));
    fn(dp);
    // The painter must let go of the image before it is returned; its destructor would run only
    // after the return value has been formed.
    p.end();
    return img;
}

void TestDiagramPainter::viewWithoutCallbackShowsBackground() {
    DiagramView view;
    const QRgb bg = Theme::instance().sunkenBg().rgba();
    QImage img = view.renderToImage(QSize(200, 150));
    QCOMPARE(img.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY(probe::inkBox(img, bg, QRect(), 0).isNull());

    // Filling the whole rect makes the inset visible: 200 × 150 less 10 px on each side leaves 180
    // × 130 at (10, 10).
    view.setDraw([](DiagramPainter& dp) {
        QPainterPath path;
        path.addRect(dp.rect);
        dp.fill(path, dp.ink());
    });
    img = view.renderToImage(QSize(200, 150));
    QCOMPARE(probe::inkBox(img, bg, QRect(), 0), QRect(10, 10, 180, 130));

    // An empty std::function takes the callback away again, and nothing of the earlier drawing may
    // remain.
    view.setDraw({});
    img = view.renderToImage(QSize(200, 150));
    QVERIFY(probe::inkBox(img, bg, QRect(), 0).isNull());
}

void TestDiagramPainter::viewHandsCallbackInsetRect_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("normal") << QSize(300, 200) << QRectF(10, 10, 280, 180);
    QTest::newRow("20 px tall: zero height") << QSize(300, 20) << QRectF(10, 10, 280, 0);
    // The inset takes 20 px off the height without clamping, 15 − 20 = −5, so a callback has to
    // cope with a rect of negative height.
    QTest::newRow("15 px tall: negative height") << QSize(300, 15) << QRectF(10, 10, 280, -5);
}

void TestDiagramPainter::viewHandsCallbackInsetRect() {
    QFETCH(QSize, size);
    QFETCH(QRectF, expected);
    DiagramView view;
    QRectF got;
    int calls = 0;
    view.setDraw([&](DiagramPainter& dp) {
        got = dp.rect;
        ++calls;
    });
    view.renderToImage(size);
    QCOMPARE(calls, 1);
    QCOMPARE(got, expected);
}

void TestDiagramPainter::viewRepaintsOnThemeSwitch() {
    DiagramView view;
    QColor inkSeen;
    int calls = 0;
    view.setDraw([&](DiagramPainter& dp) {
        inkSeen = dp.ink();
        ++calls;
    });
    view.resize(300, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(calls > 0);
    QCOMPARE(inkSeen, QColor(0xE8, 0xE1, 0xD3));
    // Zeroing the count proves that a new paint came after the switch; the first paint would
    // satisfy the check otherwise. Painting happens in the event loop, so both waits poll.
    calls = 0;
    Theme::instance().setMode(Theme::Light);
    QTRY_VERIFY(calls > 0);
    QCOMPARE(inkSeen, QColor(0x1F, 0x1B, 0x14));
}

void TestDiagramPainter::measureArrowsAndLabels_data() {
    QTest::addColumn<double>("len");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("arrows");
    QTest::newRow("long, label below") << 120.0 << 0 << true;
    QTest::newRow("long, label above") << 120.0 << 1 << true;
    QTest::newRow("long, label right") << 120.0 << 2 << true;
    QTest::newRow("long, label left") << 120.0 << 3 << true;
    QTest::newRow("long, side 4: no label") << 120.0 << 4 << true;
    // This row and the next bracket the length at which the arrowheads are dropped. Side 4 keeps a
    // label from covering the probed pixels.
    QTest::newRow("23 px: arrows") << 23.0 << 4 << true;
    QTest::newRow("22 px: no arrows") << 22.0 << 4 << false;
    QTest::newRow("zero: nothing") << 0.0 << 0 << false;
}

void TestDiagramPainter::measureArrowsAndLabels() {
    QFETCH(double, len);
    QFETCH(int, side);
    QFETCH(bool, arrows);
    // Labels to the right or left are for vertical dimensions, the others for horizontal ones.
    const bool vertical = side == 2 || side == 3;
    const QPointF a(150, 60);
    const QPointF u = vertical ? QPointF(0, 1) : QPointF(1, 0);
    // u runs along the line and n across it. For a horizontal line of 120 px, u = (1, 0), n = (0,
    // 1) and b = (270, 60); a vertical one ends at (150, 180) with n = (−1, 0).
    const QPointF n(-u.y(), u.x());
    const QPointF b = a + len * u;
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(300, 300, [&](DiagramPainter& dp) {
        dp.measure(a, b, QStringLiteral("123 mm"), Qt::black, static_cast<Side>(side));
    });
    const QRect box = probe::inkBox(img, white);
    if (len == 0) {
        QVERIFY2(box.isNull(), "a zero-length dimension draws nothing, not even its label");
        return;
    }
    auto at = [&](const QPointF& q) { return probe::drawn(img, int(q.x()), int(q.y()), white); };
    // The ticks are 7 px long across the line; an arrowhead is 8 px wide and 7 px long, so 5 px
    // from the tip it still covers 2 px off the axis.
    QVERIFY(at(a - 3 * n));
    QVERIFY(at(b + 3 * n));
    // Five px from the tip the head is 8 · 5 / 7 ≈ 5.7 px wide, or 2.9 px to each side. For the
    // 120 px horizontal line the probes are (155, 62) and (265, 58); without arrowheads both must
    // stay blank.
    QCOMPARE(at(a + 5 * u + 2 * n), arrows);
    QCOMPARE(at(b - 5 * u - 2 * n), arrows);

    // Everything but the label lies within 4 px of the line.
    const QRectF band = QRectF(a, b).normalized().adjusted(-4, -4, 4, 4);
    const double mx = (a.x() + b.x()) / 2;
    // Each labelled case checks both directions: the label must reach well past the band on its
    // own side, and the opposite side must hold no ink beyond the band. For a horizontal line at y
    // 60 the band is 56 to 64, so a label below must pass 68 and one above must start before 52.
    switch (side) {
    case 0:
        QVERIFY(box.bottom() > band.bottom() + 4);
        QVERIFY(box.top() >= band.top());
        break;
    case 1:
        QVERIFY(box.top() < band.top() - 4);
        QVERIFY(box.bottom() <= band.bottom());
        break;
    case 2:
        QVERIFY(box.right() > mx + 20);
        QVERIFY(box.left() >= band.left());
        break;
    case 3:
        QVERIFY(box.left() < mx - 20);
        QVERIFY(box.right() <= band.right());
        break;
    default:
        QVERIFY2(band.contains(QRectF(box)), "no label outside the line and its ticks");
    }
}

void TestDiagramPainter::textAlignment_data() {
    QTest::addColumn<int>("align");
    QTest::newRow("left") << 0;
    QTest::newRow("center") << 1;
    QTest::newRow("right") << 2;
}

void TestDiagramPainter::textAlignment() {
    QFETCH(int, align);
    const double x = 200, y = 60;
    const QString s = QStringLiteral("HHHHHH");
    double advance = 0;
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(400, 100, [&](DiagramPainter& dp) {
        // The advance is measured with the same painter, size and weight as the drawing, so the
        // expected edges hold for whatever font the machine supplies.
        advance = dp.textSize(s, true, 12).width();
        dp.text(QPointF(x, y), s, static_cast<Align>(align), Qt::black, true, 12);
    });
    const QRect box = probe::inkBox(img, white);
    QVERIFY(box.isValid());
    QVERIFY(advance > 40);
    // H has small, equal side bearings: the ink lies within 3 px of the advance box.
    const double start = align == 0 ? x : align == 1 ? x - advance / 2 : x - advance;
    QVERIFY2(box.left() >= start - 1 && box.left() <= start + 3,
             qPrintable(QString::number(box.left())));
    QVERIFY2(box.right() <= start + advance && box.right() >= start + advance - 4,
             qPrintable(QString::number(box.right())));
    QVERIFY(box.bottom() <= y); // sits on its baseline
    QVERIFY(box.bottom() >= y - 2);
}

void TestDiagramPainter::paragraphMeasuresWhatItDraws() {
    const QString s = QStringLiteral("The baffle is 300 × 200 mm inside: the driver and the port "
                                     "fit neither above nor beside each other.");
    double measured = 0, used = 0, line = 0;
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(300, 300, [&](DiagramPainter& dp) {
        line = dp.textSize(s, false, 8).height();
        measured = dp.paragraphHeight(120, s, 8);
        // The rect is 400 px high, far more than the text needs, so the returned height is the
        // height used and not the room offered. It must equal what paragraphHeight() gives for the
        // same width and size.
        used = dp.paragraph(QRectF(10, 10, 120, 400), s, Qt::black, 8);
    });
    QCOMPARE(used, measured);
    QVERIFY(measured > 2.5 * line); // wrapped onto several lines
    const QRect box = probe::inkBox(img, white);
    QVERIFY(box.left() >= 10 && box.right() <= 130);
    QVERIFY(box.bottom() <= 10 + measured);
}

void TestDiagramPainter::dotsStaggeredGrid() {
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(100, 100, [&](DiagramPainter& dp) {
        QPainterPath path;
        path.addRect(10, 10, 30, 20);
        dp.dots(path);
    });
    // Looks at the 2 × 2 pixels that meet at the centre point. The window has to stay this small,
    // because the next row's dots are shifted by only 3 px.
    auto dotNear = [&](double cx, double cy) {
        return probe::inkBox(img, white, QRect(int(cx) - 1, int(cy) - 1, 2, 2)).isValid();
    };
    // Rows at y 13, 19, 25; even rows from x 13, odd rows from x 16, every 6 px, centre < 40.
    for (double cx : {13.0, 19.0, 25.0, 31.0, 37.0}) {
        QVERIFY(dotNear(cx, 13));
        QVERIFY(dotNear(cx, 25));
        QVERIFY(!dotNear(cx, 19));
    }
    for (double cx : {16.0, 22.0, 28.0, 34.0}) {
        QVERIFY(dotNear(cx, 19));
        QVERIFY(!dotNear(cx, 13));
    }
    QVERIFY(!dotNear(40, 19)); // centre 40 is not left of x + w
    QVERIFY(!probe::inkBox(img, white, QRect(0, 30, 100, 70)).isValid());
}

void TestDiagramPainter::dotsSkipFlatShape() {
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(100, 40, [&](DiagramPainter& dp) {
        QPainterPath path;
        // The first row of dots lies 3 px below the top, at y 13, and this shape ends at 12.9. Its
        // 60 px width would allow dots, so the height alone keeps them out.
        path.addRect(10, 10, 60, 2.9);
        dp.dots(path);
    });
    QVERIFY(probe::inkBox(img, white).isNull());
}

void TestDiagramPainter::solidHatchRisesAt45() {
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(200, 200, [&](DiagramPainter& dp) {
        QPainterPath path;
        path.addRect(20, 20, 120, 120);
        dp.solid(path);
    });
    // Inside, away from the outline: each hatch pixel continues up-right, not down-right.
    int hatch = 0, upRight = 0, downRight = 0;
    for (int y = 30; y < 130; ++y)
        for (int x = 30; x < 130; ++x)
            if (probe::drawn(img, x, y, white)) {
                ++hatch;
                // y grows downwards, so a line rising to the right goes from (x, y) to (x + 1, y −
                // 1). The 10 px margin keeps these neighbours inside the shape too.
                upRight += probe::drawn(img, x + 1, y - 1, white);
                downRight += probe::drawn(img, x + 1, y + 1, white);
            }
    // 4.5 px spacing along x: about 100·100/4.5 pixels of hatch.
    QVERIFY2(hatch > 1800 && hatch < 2800, qPrintable(QString::number(hatch)));
    QVERIFY(upRight > 0.9 * hatch);
    QVERIFY(downRight < 0.1 * hatch);
    QVERIFY(!probe::inkBox(img, white, QRect(0, 0, 200, 18)).isValid()); // clipped to the path
    QVERIFY(!probe::inkBox(img, white, QRect(143, 0, 57, 200)).isValid());
}

void TestDiagramPainter::solidTinyShapeKeepsOutline() {
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(40, 40, [&](DiagramPainter& dp) {
        QPainterPath path;
        // At 2 px the shape is smaller than the 4.5 px hatch spacing and may fall between two
        // hatch lines; the outline must still mark it.
        path.addRect(10, 10, 2, 2);
        dp.solid(path);
    });
    QVERIFY(probe::inkBox(img, white).isValid());
}

void TestDiagramPainter::airflowIsDashedWithHead() {
    const QImage img =
        paint(200, 100, [&](DiagramPainter& dp) { dp.airflow(QPointF(10, 50), QPointF(110, 50)); });
    // Dashes 6.25 px on, 3.75 px off along the line; a solid arrowhead at the end.
    int on = 0, off = 0;
    // The 86 columns stop short of the arrowhead, which would count as one long dash. With 7.5 px
    // of each 10 inked, about 64 columns are on and 22 off.
    for (int x = 12; x < 98; ++x) {
        const bool hit = probe::countNear(img, kAirflow, 40, QRect(x, 49, 1, 3)) > 0;
        (hit ? on : off)++;
    }
    // Square caps lengthen each dash by the pen width: about 7.5 px on, 2.5 px off.
    QVERIFY2(on > 55 && on < 74, qPrintable(QString::number(on)));
    QVERIFY(off > 12);
    int dashes = 0;
    bool prev = false;
    for (int x = 12; x < 98; ++x) {
        const bool hit = probe::countNear(img, kAirflow, 40, QRect(x, 49, 1, 3)) > 0;
        // Counts the columns where ink begins, so a dash is counted once however wide it is. A 10
        // px period gives about nine starts in 86 columns.
        dashes += hit && !prev;
        prev = hit;
    }
    QVERIFY2(dashes >= 8 && dashes <= 10, qPrintable(QString::number(dashes)));
    QVERIFY(probe::countNear(img, kAirflow, 40, QRect(105, 49, 2, 3)) >= 3);
    QVERIFY(probe::countNear(img, kAirflow, 40, QRect(104, 47, 1, 1)) == 1); // 8 px wide head
    QVERIFY(probe::countNear(img, kAirflow, 40, QRect(112, 40, 20, 20)) == 0);
}

void TestDiagramPainter::operationsLeaveStateAlone() {
    QImage img = probe::blank(200, 200);
    QPainter p(&img);
    // Red, green, 3 px and 13 pt differ from the arguments passed to the operations below, so a
    // pen, brush or font left behind by one of them shows up in the comparison.
    const QPen pen(Qt::red, 3);
    const QBrush brush(Qt::green);
    QFont font = p.font();
    font.setPointSizeF(13);
    p.setPen(pen);
    p.setBrush(brush);
    p.setFont(font);
    DiagramPainter dp(p, QRectF(0, 0, 200, 200));
    QPainterPath path;
    path.addRect(20, 20, 50, 50);
    dp.outline(path, Qt::blue, 2, Qt::DashLine);
    dp.solid(path);
    dp.fill(path, Qt::blue);
    dp.dots(path);
    dp.text(QPointF(10, 100), QStringLiteral("x"), Align::Right, Qt::blue, true, 9);
    dp.paragraph(QRectF(10, 110, 100, 50), QStringLiteral("a b c"), Qt::blue, 8);
    dp.paragraphHeight(100, QStringLiteral("a b c"), 8);
    dp.airflow(QPointF(10, 10), QPointF(100, 10));
    dp.measure(QPointF(10, 150), QPointF(150, 150), QStringLiteral("9 mm"), Qt::blue, Side::Below);
    QCOMPARE(p.pen(), pen);
    QCOMPARE(p.brush(), brush);
    QCOMPARE(p.font(), font);
    QVERIFY(!p.hasClipping());
    QVERIFY(p.transform().isIdentity());
    // The text font is a copy of the painter's font at the asked size and weight.
    const QFont tf = dp.textFont(true, 7.5);
    QCOMPARE(tf.family(), font.family());
    QCOMPARE(tf.pointSizeF(), 7.5);
    QCOMPARE(tf.weight(), QFont::Bold);
    QCOMPARE(dp.textFont(false, 8).weight(), QFont::Normal);
}

void TestDiagramPainter::coloursFollowThemeAndPrint() {
    QImage img = probe::blank(10, 10);
    QPainter p(&img);
    // One const painter serves the whole test: its colours change with the theme and the print
    // scope, so they are looked up at the call and not stored at construction.
    const DiagramPainter dp(p, QRectF(0, 0, 10, 10));
    QCOMPARE(dp.ink(), QColor(0xE8, 0xE1, 0xD3));
    QCOMPARE(dp.muted(), QColor(0xBA, 0xB3, 0xA4));
    QCOMPARE(dp.danger(), QColor(0xFC, 0xA5, 0xA5));
    {
        const Theme::PrintScope scope;
        QCOMPARE(dp.ink(), QColor(0x11, 0x11, 0x11));
        QCOMPARE(dp.muted(), QColor(0x33, 0x33, 0x33));
        QCOMPARE(dp.danger(), QColor(0xB9, 0x1C, 0x1C));
    }
    Theme::instance().setMode(Theme::Light);
    QCOMPARE(dp.ink(), QColor(0x1F, 0x1B, 0x14));
    QCOMPARE(kAirflow, QColor(0x4A, 0x90, 0xD9));
}

void TestDiagramPainter::sizesNoFieldAllowsDrawNothing_data() {
    QTest::addColumn<double>("v");
    QTest::newRow("NaN") << std::nan("");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    // 1e300 is finite, so a check for NaN and infinity alone would let it through; the negative
    // row also gives a rect with negative width and height.
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("-1e300") << -1e300;
}

// Each operation given a point, length or shape that no field can make returns at once (the
// hatch and the dots of a 1e300 px shape would never end) and leaves the image blank.
void TestDiagramPainter::sizesNoFieldAllowsDrawNothing() {
    QFETCH(double, v);
    const QRgb white = qRgba(255, 255, 255, 255);
    const QImage img = paint(200, 200, [&](DiagramPainter& dp) {
        const QPointF bad(v, 20);
        dp.measure(QPointF(10, 20), bad, QStringLiteral("120 mm"), dp.ink(), Side::Below);
        dp.measure(bad, QPointF(10, 20), QStringLiteral("120 mm"), dp.ink(), Side::Above);
        dp.arrowHead(bad, QPointF(10, 10), dp.ink());
        dp.airflow(QPointF(10, 10), bad);
        dp.text(bad, QStringLiteral("label"), Align::Left, dp.ink(), false, 9);
        QPainterPath path;
        path.addRect(QRectF(0, 0, v, v));
        dp.solid(path);
        dp.dots(path);
        dp.fill(path, dp.ink());
        dp.outline(path, dp.ink(), 1, Qt::SolidLine);
        // A sound shape drawn through a transform that is not a number: also nothing.
        QPainterPath small;
        small.addRect(QRectF(20, 20, 50, 50));
        dp.painter.save();
        // The path is small here and the scale alone is out of range, so checking the path's own
        // size is not enough. The restore() below keeps this transform from reaching later
        // drawing.
        dp.painter.setTransform(QTransform::fromScale(v, v), true);
        dp.solid(small);
        dp.dots(small);
        dp.painter.restore();
    });
    QVERIFY(probe::inkBox(img, white).isNull());
}

QTEST_MAIN(TestDiagramPainter)
#include "tst_diagrampainter.moc"
