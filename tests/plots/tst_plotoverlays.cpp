#include "plotoverlays.h"
#include "theme.h"

#include <QPainter>
#include <QPicture>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QRectF kArea(50, 20, 500, 250); // right edge 550, bottom 270

QImage blank() {
    QImage img(600, 300, QImage::Format_ARGB32);
    img.fill(Theme::instance().pageBg());
    return img;
}

template <typename Draw> QImage drawn(Draw&& draw) {
    QImage img = blank();
    QPainter p(&img);
    draw(p);
    p.end();
    return img;
}

// First and last x on row y whose pixel differs from the background; -1 when none does.
QPair<int, int> inkedSpan(const QImage& img, int y, int from = 0, int to = -1) {
    const QColor bg = Theme::instance().pageBg();
    int first = -1, last = -1;
    for (int x = from; x < (to < 0 ? img.width() : to); ++x) {
        if (img.pixelColor(x, y) != bg) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

// Pixels of the given colour down column x, counted from y on.
int runDown(const QImage& img, int x, int y, const QColor& c) {
    int n = 0;
    while (y + n < img.height() && img.pixelColor(x, y + n) == c)
        ++n;
    return n;
}

QFontMetrics monoMetrics(const QImage& img) {
    return QFontMetrics(Theme::monoFont(8), &img);
}

} // namespace

class TestPlotOverlays : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyLegendDrawsNothing();
    void legendWidthAndCorner();
    void longLabelElidedInTheMiddle();
    void readOutHeading_data();
    void readOutHeading();
    void readOutRowsAndDots();
    void readOutFlipsAtTheRightEdge();
    void readOutOutsideTheAreaDrawsNothing();
    void readOutInPrintColours();
    void markerLabelSide();
    void spaceCountsCurvesAndBoxes();
    void legendMovesOffTheCurves();
    void markerLabelMovesOffTheCurves();
    void markerLabelKeepsOffOtherMarkersLines();
    void lineLabelPlace_data();
    void lineLabelPlace();
    void readOutKeepsClearOfTheLegend();
    void readOutInsideTheArea_data();
    void readOutInsideTheArea();
    void readOutHidesTheCurvesUnderIt();
    void legendStripColumns();
};

void TestPlotOverlays::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_plotoverlays"));
}

void TestPlotOverlays::emptyLegendDrawsNothing() {
    const QImage img = drawn([](QPainter& p) { drawLegend(p, kArea, {}, true); });
    QCOMPARE(img, blank());
}

void TestPlotOverlays::legendWidthAndCorner() {
    const QColor red(220, 40, 40);
    const QList<LegendEntry> rows{{red, QStringLiteral("Sealed 20 L"), Qt::SolidLine, true, false},
                                  {red, QStringLiteral("Cone"), Qt::DashLine, true, true}};
    QImage img = blank();
    const QFont normal = [] {
        QFont f = QGuiApplication::font();
        f.setPointSizeF(8);
        f.setWeight(QFont::Weight(700)); // the highlighted row is bold
        return f;
    }();
    const double needed = QFontMetricsF(normal, &img).horizontalAdvance(rows[0].label) + 24;

    // Top-left: backing from area left + 2, bw + 10 wide, starting 4 px above top + 8.
    img = drawn([&](QPainter& p) { drawLegend(p, kArea, rows, false); });
    const int backingRow = int(kArea.top()) + 6;
    QPair<int, int> span = inkedSpan(img, backingRow);
    QCOMPARE(span.first, int(kArea.left()) + 2);
    QVERIFY2(qAbs(span.second + 1 - span.first - (needed + 10)) <= 1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(span.first).arg(span.second).arg(needed)));
    // Height: 16 + 13 px of rows plus 4 above and 4 below.
    QCOMPARE(runDown(img, span.first, int(kArea.top()) + 4, img.pixelColor(span.first, backingRow)),
             16 + 13 + 8);
    // The highlighted row's line is the row colour itself, at y = top + 8 + 6.
    QCOMPARE(img.pixelColor(span.first + 6 + 10, int(kArea.top()) + 14), red);

    // Top-right: the backing ends 2 px inside the area's right edge.
    img = drawn([&](QPainter& p) { drawLegend(p, kArea, rows, true); });
    span = inkedSpan(img, backingRow);
    QVERIFY2(qAbs(span.second + 1 - (kArea.right() - 2)) <= 1,
             qPrintable(QString::number(span.second)));
    QVERIFY(qAbs(span.second + 1 - span.first - (needed + 10)) <= 1);
}

void TestPlotOverlays::longLabelElidedInTheMiddle() {
    const QString head = QStringLiteral("Vented 4th-order reference model ");
    const QString middle = QString(60, QLatin1Char('x'));
    const QString tail = QStringLiteral(" with a long name end");
    auto legendOf = [&](const QString& label) {
        return drawn([&](QPainter& p) {
            drawLegend(p, kArea, {{Qt::white, label, Qt::SolidLine, false, false}}, false);
        });
    };
    const QImage img = legendOf(head + middle + tail);
    // The box is capped at 45 % of the area's width: bw = 225, backing 235.
    const QPair<int, int> span = inkedSpan(img, int(kArea.top()) + 6);
    QVERIFY2(qAbs(span.second + 1 - span.first - (0.45 * kArea.width() + 10)) <= 1,
             qPrintable(QString::number(span.second - span.first)));
    // The middle is dropped: a different middle looks the same, a different end does not.
    QString otherMiddle = middle;
    otherMiddle[30] = QLatin1Char('W');
    QCOMPARE(legendOf(head + otherMiddle + tail), img);
    QVERIFY(legendOf(head + middle + QStringLiteral(" with a long name END")) != img);
}

void TestPlotOverlays::readOutHeading_data() {
    QTest::addColumn<double>("freq");
    QTest::addColumn<QString>("heading");
    QTest::newRow("1000 Hz in kHz") << 1000.0 << "f = 1.00 kHz";
    QTest::newRow("999.96 Hz stays in Hz") << 999.96 << "f = 1000.0 Hz";
    QTest::newRow("63.27 Hz") << 63.27 << "f = 63.3 Hz";
    QTest::newRow("12.346 kHz") << 12346.0 << "f = 12.35 kHz";
}

void TestPlotOverlays::readOutHeading() {
    QFETCH(double, freq);
    QFETCH(QString, heading);
    // No rows: the line and a box holding only the heading. The box starts 10 px right of
    // the line, is the heading's width + 16 wide and one line + 10 high.
    const double x = 100;
    const QImage img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, x, freq, {}); });
    const QFontMetrics fm = monoMetrics(img);
    const int width = fm.horizontalAdvance(heading) + 16;
    const int left = 110;
    const int top = int(kArea.top()) + 8;
    const int height = fm.height() + 2 + 10;
    QCOMPARE(runDown(img, left, top, Theme::instance().accent()), height);
    const QPair<int, int> span = inkedSpan(img, top + height / 2, left);
    QCOMPARE(span.first, left);
    QVERIFY2(qAbs(span.second - (left + width)) <= 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(span.second).arg(left + width)));
    // The line at x is dashed over the area's height: partly inked, nothing above or below.
    int inked = 0;
    for (int y = int(kArea.top()); y < int(kArea.bottom()); ++y)
        inked += img.pixelColor(int(x), y) != Theme::instance().pageBg();
    QVERIFY2(inked > kArea.height() / 4 && inked < kArea.height() * 0.9,
             qPrintable(QString::number(inked)));
    QCOMPARE(img.pixelColor(int(x), int(kArea.bottom()) + 3), Theme::instance().pageBg());
}

void TestPlotOverlays::readOutRowsAndDots() {
    const QColor teal(0x5E, 0xEA, 0xD4);
    const QColor pink(0xF4, 0x72, 0xB6);
    const QList<CursorEntry> rows{
        {teal, true, QStringLiteral("Box A"), 150, QStringLiteral("92.1 dB")},
        // above the area: listed, but no dot
        {pink, false, QStringLiteral("Box B"), 5, QStringLiteral("99.0 dB")}};
    const double x = 300;
    const QImage img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, x, 80, rows); });
    QCOMPARE(img.pixelColor(int(x), 150), teal); // dot centre
    QCOMPARE(img.pixelColor(int(x), 5), Theme::instance().pageBg());
    QCOMPARE(img.pixelColor(int(x) + 2, 5), Theme::instance().pageBg());
    // Two rows and the heading: 3 lines + 10 px.
    const QFontMetrics fm = monoMetrics(img);
    QCOMPARE(runDown(img, int(x) + 10, int(kArea.top()) + 8, Theme::instance().accent()),
             3 * (fm.height() + 2) + 10);
}

void TestPlotOverlays::readOutFlipsAtTheRightEdge() {
    const QList<CursorEntry> rows{
        {Qt::white, true, QStringLiteral("Box A"), 150, QStringLiteral("92.1 dB")}};
    const QFontMetrics fm = monoMetrics(blank());
    const int width = std::max(fm.horizontalAdvance(QStringLiteral("f = 80.0 Hz")),
                               fm.horizontalAdvance(QStringLiteral("  Box A: 92.1 dB"))) +
                      16;
    const int boxRow = int(kArea.top()) + 8 + 5;
    // The box flips once x + 10 + width reaches the area's right edge − 1.
    const int flipAt = int(kArea.right()) - 1 - 10 - width;

    QImage img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, flipAt - 1, 80, rows); });
    QCOMPARE(img.pixelColor(flipAt - 1 + 10, boxRow), Theme::instance().accent());

    for (int x : {flipAt, int(kArea.right()) - 20}) {
        img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, x, 80, rows); });
        // Nothing right of the line; the box ends 10 px left of it, its accent bar first.
        QCOMPARE(inkedSpan(img, boxRow, x + 1).first, -1);
        const int left = x - width - 10;
        QCOMPARE(img.pixelColor(left, boxRow), Theme::instance().accent());
        QCOMPARE(inkedSpan(img, boxRow, 0, x - 1).first, left);
    }
}

void TestPlotOverlays::readOutOutsideTheAreaDrawsNothing() {
    const QList<CursorEntry> rows{
        {Qt::white, true, QStringLiteral("Box A"), 150, QStringLiteral("92.1 dB")}};
    QPicture none;
    QPainter(&none).end();
    for (double x : {kArea.left() - 0.5, kArea.right() + 0.5, -1.0, qQNaN()}) {
        const QImage img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, x, 80, rows); });
        QCOMPARE(img, blank());
        // Not a single drawing command, not even one far off the image (a NaN x rounds to
        // nowhere).
        QPicture recorded;
        QPainter p(&recorded);
        drawCursorOverlay(p, kArea, x, 80, rows);
        p.end();
        QCOMPARE(recorded.size(), none.size());
    }
}

void TestPlotOverlays::readOutInPrintColours() {
    const Theme::PrintScope print;
    const QImage img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, 100, 80, {}); });
    QCOMPARE(img.pixelColor(110, int(kArea.top()) + 10), QColor(0xB4, 0x53, 0x09)); // accent
}

void TestPlotOverlays::markerLabelSide() {
    const QColor amber(0xF5, 0x9E, 0x0B);
    const QString text = QStringLiteral("fb = 35.0 Hz");
    // Room on the right: the label starts 4 px right of the point.
    QImage img = drawn([&](QPainter& p) { drawMarkerLabel(p, kArea, 200, 40, amber, text); });
    QPair<int, int> span = inkedSpan(img, 46);
    QCOMPARE(span.first, 204);
    QVERIFY(span.second > 204 + 20);
    // Near the right edge it sits left of the point, ending 4 px before it.
    img =
        drawn([&](QPainter& p) { drawMarkerLabel(p, kArea, kArea.right() - 5, 40, amber, text); });
    span = inkedSpan(img, 46);
    QVERIFY2(qAbs(span.second - (kArea.right() - 5 - 4)) <= 1,
             qPrintable(QString::number(span.second)));
    QVERIFY(span.first < kArea.right() - 30);
}

void TestPlotOverlays::spaceCountsCurvesAndBoxes() {
    OverlaySpace space;
    // A zig-zag from (60, 40) to (540, 40) through (300, 200), and a box.
    const QPointF zig[] = {{60, 40}, {300, 200}, {540, 40}};
    space.addCurve(zig, 3);
    space.addBox(QRectF(400, 220, 40, 20));
    QCOMPARE(space.crossings(QRectF(290, 190, 20, 20)), 2); // the tip: both segments
    QCOMPARE(space.crossings(QRectF(100, 100, 20, 20)), 0); // under the first segment
    QCOMPARE(space.crossings(QRectF(170, 110, 20, 20)), 1); // on it: y = 40 + (x − 60)·2/3
    QVERIFY(space.crossings(QRectF(430, 230, 20, 20)) > 1); // a box weighs more than a segment
    // A flat piece has no height, and is still found; points that are not finite are left out.
    const QPointF flat[] = {{60, 250}, {qQNaN(), 250}, {540, 250}};
    space.addCurve(flat, 3);
    QCOMPARE(space.crossings(QRectF(100, 245, 20, 10)), 1);
    space.clear();
    QCOMPARE(space.crossings(QRectF(290, 190, 20, 20)), 0);
}

void TestPlotOverlays::legendMovesOffTheCurves() {
    const QList<LegendEntry> rows{
        {QColor(220, 40, 40), QStringLiteral("Sealed 20 L"), Qt::SolidLine, true, false}};
    // Without a space the legend sits in the asked corner.
    QImage img = blank();
    QPainter p(&img);
    const QRectF plain = drawLegend(p, kArea, rows, true);
    QVERIFY(qAbs(plain.right() - (kArea.right() - 2)) < 1);
    QVERIFY(qAbs(plain.top() - (kArea.top() + 4)) < 1);

    // A flat curve along the top band: the legend leaves both top corners and hides nothing.
    OverlaySpace space;
    const QPointF top[] = {{kArea.left(), kArea.top() + 20}, {kArea.right(), kArea.top() + 20}};
    space.addCurve(top, 2);
    const QRectF moved = drawLegend(p, kArea, rows, true, &space);
    QVERIFY(kArea.contains(moved));
    QVERIFY2(moved.top() > kArea.top() + 20, qPrintable(QString::number(moved.top())));
    QVERIFY(qAbs(moved.right() - (kArea.right() - 2)) < 1); // the asked side first
    // The legend itself is taken into the space, so a second box keeps clear of it.
    QVERIFY(space.crossings(moved) > 0);
    const QRectF second = drawLegend(p, kArea, rows, true, &space);
    QVERIFY(!second.intersects(moved));
}

void TestPlotOverlays::markerLabelMovesOffTheCurves() {
    const QColor amber(0xF5, 0x9E, 0x0B);
    const QString text = QStringLiteral("fb = 35.0 Hz");
    OverlaySpace space;
    // A curve through the label's own place, right of the marker at x = 200, y = 40.
    const QPointF curve[] = {{150, 48}, {300, 48}};
    space.addCurve(curve, 2);
    const QImage img = drawn([&](QPainter& p) {
        drawMarkerLabel(p, kArea, 200, 40, amber, text, &space);
        p.setPen(QPen(Qt::white, 1));
        p.drawPolyline(curve, 2); // the curve, to see it is not covered
    });
    // Its original place is left as it was (only the curve there), and the label is nearby.
    QCOMPARE(inkedSpan(img, 44).first, -1);
    QVERIFY(space.crossings(QRectF(150, 48, 150, 0.5)) > 1); // the label is in the space
    int labelRow = -1;
    for (int y = int(kArea.top()); y < 120 && labelRow < 0; ++y)
        if (y != 48 && inkedSpan(img, y, 204, 210).first >= 0) labelRow = y;
    QVERIFY2(labelRow > 48 || labelRow < 40, qPrintable(QString::number(labelRow)));
    // Nothing in the way: the label stays where it was asked.
    OverlaySpace empty;
    const QImage plain =
        drawn([&](QPainter& p) { drawMarkerLabel(p, kArea, 200, 40, amber, text, &empty); });
    QCOMPARE(plain, drawn([&](QPainter& p) { drawMarkerLabel(p, kArea, 200, 40, amber, text); }));
}

void TestPlotOverlays::markerLabelKeepsOffOtherMarkersLines() {
    const QString text = QStringLiteral("f₋₃ = 39.6 Hz");
    // A second marker's line 20 px right of this one's: every place right of the marker is
    // crossed by it, so the label goes to the marker's left.
    OverlaySpace space;
    addMarkerLine(space, kArea, 300);
    addMarkerLine(space, kArea, 320);
    QImage img =
        drawn([&](QPainter& p) { drawMarkerLabel(p, kArea, 300, 40, Qt::white, text, &space); });
    const QPair<int, int> span = inkedSpan(img, 46);
    QVERIFY2(span.second >= 0 && span.second < 300,
             qPrintable(QStringLiteral("%1 to %2").arg(span.first).arg(span.second)));
    // A curve along the row on the left too: where every place hides something, it takes the
    // one that hides least, a curve rather than the other marker's line.
    OverlaySpace busy;
    addMarkerLine(busy, kArea, 300);
    addMarkerLine(busy, kArea, 320);
    for (double y = 30; y < 270; y += 4) {
        const QPointF row[] = {{kArea.left(), y}, {299, y}};
        busy.addCurve(row, 2);
    }
    img = drawn([&](QPainter& p) { drawMarkerLabel(p, kArea, 300, 40, Qt::white, text, &busy); });
    int rightInk = 0;
    for (int y = int(kArea.top()); y < int(kArea.bottom()); ++y)
        rightInk += inkedSpan(img, y, 310, 330).first >= 0;
    QCOMPARE(rightInk, 0);
}

void TestPlotOverlays::lineLabelPlace_data() {
    QTest::addColumn<QList<QLineF>>("curves");
    QTest::addColumn<QString>("where");        // above right, below right, along, left out
    QTest::addColumn<QList<double>>("across"); // neighbouring lines it must not lie across
    const double y = 150;                      // the line
    const QList<double> none;
    QTest::newRow("nothing in the way") << QList<QLineF>{} << QStringLiteral("above right") << none;
    // A curve just above the line at the right end: the text goes below it.
    QTest::newRow("curve above") << QList<QLineF>{{450, y - 6, 560, y - 6}}
                                 << QStringLiteral("below right") << none;
    // Curves on both sides at the right end: the text moves left along the line.
    QTest::newRow("curves both sides")
        << QList<QLineF>{{450, y - 6, 560, y - 6}, {450, y + 6, 560, y + 6}}
        << QStringLiteral("along") << none;
    // Curves on both sides all the way along: no place, no text.
    QTest::newRow("curves all along")
        << QList<QLineF>{{40, y - 6, 560, y - 6}, {40, y + 6, 560, y + 6}}
        << QStringLiteral("left out") << none;
    // Neighbouring lines 10 px away: a text about 12 px tall fits on neither side of the line,
    // or only below it.
    QTest::newRow("between close lines")
        << QList<QLineF>{} << QStringLiteral("left out") << QList<double>{y - 10, y + 10};
    QTest::newRow("a close line above")
        << QList<QLineF>{} << QStringLiteral("below right") << QList<double>{y - 10};
}

void TestPlotOverlays::lineLabelPlace() {
    QFETCH(QList<QLineF>, curves);
    QFETCH(QString, where);
    QFETCH(QList<double>, across);
    const double y = 150;
    OverlaySpace space;
    for (const QLineF& c : curves) {
        const QPointF pts[] = {c.p1(), c.p2()};
        space.addCurve(pts, 2);
    }
    QRectF box;
    const QImage img = drawn([&](QPainter& p) {
        p.setPen(Qt::white);
        box = drawLineLabel(p, kArea, y, QStringLiteral("+3 dB"), true, false, &space, across);
    });
    if (where == QStringLiteral("left out")) {
        QVERIFY(box.isEmpty());
        QCOMPARE(img, blank());
        return;
    }
    QVERIFY(kArea.contains(box));
    QCOMPARE(space.curveCrossings(box), 0);
    if (where == QStringLiteral("above right")) {
        QVERIFY(box.bottom() <= y);
        QCOMPARE(box.right(), kArea.right() - 2);
    } else if (where == QStringLiteral("below right")) {
        QVERIFY(box.top() >= y);
        QCOMPARE(box.right(), kArea.right() - 2);
    } else {
        QVERIFY(box.right() <= 450);
    }
    // Its text is drawn there, and the box is in the space for later labels.
    QVERIFY(inkedSpan(img, int(box.center().y()), int(box.left()), int(box.right()) + 1).first >=
            0);
    QVERIFY(space.crossings(box) > 0);
    // Without a space it sits at the right end above the line.
    const QRectF plain = [&] {
        QImage other = blank();
        QPainter p(&other);
        return drawLineLabel(p, kArea, y, QStringLiteral("+3 dB"), true, false);
    }();
    QVERIFY(plain.bottom() <= y);
    QCOMPARE(plain.right(), kArea.right() - 2);
}

void TestPlotOverlays::readOutKeepsClearOfTheLegend() {
    const QList<CursorEntry> rows{
        {Qt::white, true, QStringLiteral("Box A"), 150, QStringLiteral("92.1 dB")}};
    const QFontMetrics fm = monoMetrics(blank());
    const int width = fm.horizontalAdvance(QStringLiteral("  Box A: 92.1 dB")) + 16;
    const int boxRow = int(kArea.top()) + 8 + 5;
    // A legend right of the line: the box goes to the line's left.
    const double x = 300;
    const QRectF rightLegend(x + 20, kArea.top() + 4, 150, 60);
    QImage img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, x, 80, rows, rightLegend); });
    QCOMPARE(img.pixelColor(int(x) - width - 10, boxRow), Theme::instance().accent());
    QCOMPARE(inkedSpan(img, boxRow, int(x) + 1).first, -1);
    // Legends on both sides: the box drops below them.
    const QRectF wide(kArea.left() + 2, kArea.top() + 4, kArea.width() - 4, 60);
    img = drawn([&](QPainter& p) { drawCursorOverlay(p, kArea, x, 80, rows, wide); });
    QCOMPARE(inkedSpan(img, boxRow, int(x) + 1).first, -1);
    const int below = int(std::ceil(wide.bottom())) + 6;
    QCOMPARE(img.pixelColor(int(x) + 10, below + 3), Theme::instance().accent());
}

void TestPlotOverlays::readOutInsideTheArea_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("rowCount");
    // Three names of some 70 characters are each wider than the whole area at 8 pt mono.
    QTest::newRow("left of the middle") << kArea.left() + 150 << 3;
    QTest::newRow("right of the middle") << kArea.right() - 150 << 3;
    QTest::newRow("at the left edge") << kArea.left() << 3;
    QTest::newRow("at the right edge") << kArea.right() << 3;
    // More rows than the area's 250 px hold: the rest are counted in a last row.
    QTest::newRow("thirty rows") << kArea.left() + 250 << 30;
}

void TestPlotOverlays::readOutInsideTheArea() {
    QFETCH(double, x);
    QFETCH(int, rowCount);
    const QString names[] = {
        QStringLiteral("Acme W12-400 in a vented 60 litre box tuned low for the car boot, take 2"),
        QStringLiteral("Borealis SB8 Pro sealed reference enclosure with a very long given name"),
        QStringLiteral("Corvid TL165 transmission line variant number three with some stuffing")};
    QList<CursorEntry> rows;
    for (int k = 0; k < rowCount; ++k)
        rows.append({Qt::white, k == 0, names[k % 3], 100, QStringLiteral("92.%1 dB").arg(k)});
    QImage img = blank();
    QRect box;
    {
        QPainter p(&img);
        box = drawCursorOverlay(p, kArea, x, 80, rows);
    }
    QVERIFY2(kArea.contains(QRectF(box)), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                         .arg(box.left())
                                                         .arg(box.top())
                                                         .arg(box.right())
                                                         .arg(box.bottom())));
    // Nothing of the box outside the area: beside it the image is blank (but for the line's
    // edge pixel and the dots on the curves at y = 100, where x is on the area's edge).
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (std::abs(y - 100) <= 5) continue;
        QCOMPARE(inkedSpan(img, y, 0, int(kArea.left()) - 1).first, -1);
        QCOMPARE(inkedSpan(img, y, int(kArea.right()) + 2).first, -1);
    }
    // The heading and every line are in the box: the text runs down to a last line, whose
    // baseline lies inside it.
    const QFontMetrics fm = monoMetrics(img);
    const int lines = (box.height() - 1 - 10) / (fm.height() + 2);
    if (rowCount == 3) {
        QCOMPARE(lines, 4);
    } else {
        // top + 8 … bottom: (250 − 2 − 10) / lh lines, the last one the count of the rest.
        QVERIFY2(lines < rowCount && lines >= 10, qPrintable(QString::number(lines)));
    }
}

void TestPlotOverlays::readOutHidesTheCurvesUnderIt() {
    // A bright curve under the box does not show through it, in either mode: the texts read
    // against the box's colour alone.
    for (const Theme::Mode mode : {Theme::Light, Theme::Dark}) {
        Theme::instance().setMode(mode);
        const QList<CursorEntry> rows{
            {Qt::darkGray, true, QStringLiteral("Box A"), 150, QStringLiteral("92.1 dB")}};
        const QImage img = drawn([&](QPainter& p) {
            p.fillRect(kArea, Theme::instance().plotBg());
            p.fillRect(QRectF(kArea.left(), kArea.top() + 12, kArea.width(), 6), Qt::magenta);
            drawCursorOverlay(p, kArea, 100, 80, rows);
        });
        // Inside the box, right of the texts, over the magenta band.
        const QColor under = img.pixelColor(110 + 8, int(kArea.top()) + 15);
        QVERIFY2(under == Theme::instance().plotCursorBg() ||
                     img.pixelColor(110 + 4, int(kArea.top()) + 15) ==
                         Theme::instance().plotCursorBg(),
                 qPrintable(under.name()));
        int magenta = 0;
        for (int x = 112; x < 150; ++x)
            magenta += img.pixelColor(x, int(kArea.top()) + 15) == QColor(Qt::magenta);
        QCOMPARE(magenta, 0);
    }
    Theme::instance().setMode(Theme::Dark);
}

void TestPlotOverlays::legendStripColumns() {
    // Four models of a row and two sub-rows each: 4 · (16 + 2 · 13) = 168 px of rows.
    QList<LegendEntry> rows;
    for (int k = 0; k < 4; ++k) {
        rows.append({Qt::white, QStringLiteral("Model %1 with a name of some length").arg(k),
                     Qt::SolidLine, k == 0, false});
        rows.append({Qt::white, QStringLiteral("Cone"), Qt::DashLine, k == 0, true});
        rows.append({Qt::white, QStringLiteral("Port"), Qt::DotLine, k == 0, true});
    }
    QImage img = blank();
    QPainter p(&img);
    // Room for all: one column, 168 + 8 px tall, no wider than asked.
    QSizeF one = legendStripSize(p, rows, 300, 120);
    QCOMPARE(one.height(), 176.0);
    QCOMPARE(one.width(), 130.0);
    // Room for 100 px: 2 models (84 px + 8) a column, never a sub-row parted from its model.
    QSizeF two = legendStripSize(p, rows, 100, 120);
    QCOMPARE(two.height(), 92.0);
    QCOMPARE(two.width(), 260.0);
    const QRectF drawn = drawLegendStrip(p, QPointF(10, 20), rows, 100, 120);
    QCOMPARE(drawn, QRectF(QPointF(10, 20), two));
    p.end();
    // The second column starts with a model's row: its line is solid across 20 px.
    const QColor line = img.pixelColor(10 + 130 + 6 + 10, 20 + 4 + 6);
    QVERIFY2(line != Theme::instance().plotBg(), qPrintable(line.name()));
}

QTEST_MAIN(TestPlotOverlays)
#include "tst_plotoverlays.moc"
