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

QTEST_MAIN(TestPlotOverlays)
#include "tst_plotoverlays.moc"
