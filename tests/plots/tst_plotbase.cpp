/*
 * Checks the axis handling of PlotBase by sending synthetic mouse, wheel and leave events to a
 * small subclass and reading back ranges, signals, colours and repaint counts. Plot area and level
 * ranges are recorded during painting, so a test paints the widget once before it aims at an axis
 * strip. The pointer helpers turn a fraction of an axis into a pixel for one fixed widget size.
 * Tests that need a widget build their own, while the Theme singleton is shared by the whole run.
 * Expected numbers are worked out by hand beside the data rows.
 */
#include "plotbase.h"
#include "theme.h"

#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>

using axisscale::Kind;
using axisscale::Range;

// The data tables use both types as columns, and QTest stores column values by metatype. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(AxisId)
Q_DECLARE_METATYPE(axisscale::Kind)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The smallest plot a subclass can be: the frame colours, the plot area and the level axes it
// is told to record. The area leaves room on the right for both right-hand axes.
class ProbePlot : public PlotBase {
public:
    // The pixel constants and helpers below are worked out for this size. A change here means
    // changing kLeft to kHeight, the strip positions and the sampled pixels as well.
    ProbePlot() : PlotBase(280, 1.0) { resize(640, 320); }

    // Read during painting, so a change takes effect at the next paint. An axis left out counts as
    // not drawn, and its strip ignores the wheel.
    QList<Shown> axesToShow;
    // Counts window repaints and the renders made by paint() alike, so tests compare the
    // difference between two readings.
    int paints = 0;

    using PlotBase::activeIndex;
    using PlotBase::drawnFreqRange;
    using PlotBase::hoverAxis;
    using PlotBase::hoverFreq;
    using PlotBase::models;
    using PlotBase::plotArea;

    QColor ink(AxisId a, const QColor& normal) const { return axisInk(a, normal); }

protected:
    // Order matters here. beginArea sets plotArea and shades the hovered or dragged strip, so the
    // page fill has to come before it or it would cover the shading. The plot fill comes after it
    // because it needs the new plotArea.
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), Theme::instance().pageBg());
        beginArea(p, QRectF(58, 16, width() - 134, height() - 58));
        p.fillRect(plotArea, Theme::instance().plotBg());
        // Records what is on screen for each level axis. Wheel, drag and level locking start from
        // these numbers while the axis has no lock of its own.
        for (const Shown& s : axesToShow)
            setShown(s.axis, s.lo, s.hi, s.kind);
    }
};

// Plot area of ProbePlot at 640 × 320: x 58 … 564, y 16 … 278.
constexpr double kLeft = 58, kTop = 16, kWidth = 506, kHeight = 262;

// t runs from 0 at the left edge to 1 at the right edge. y = 300 lies below the area, which ends
// at 278, and inside the 320 px widget.
QPointF onFreqAxis(double t) {
    return {kLeft + t * kWidth, 300};
}
// t runs upwards while y runs downwards: t = 0 gives y = 278, the bottom, and t = 1 gives y = 16.
// The x values lie outside the area: 30 is left of 58, and 580 and 610 are right of 564, one in
// each right-hand strip.
QPointF onLevelAxis(AxisId a, double t) {
    const double x = a == AxisId::Left ? 30 : a == AxisId::InnerRight ? 580 : 610;
    return {x, kTop + kHeight - t * kHeight};
}
// y = 100 is well inside 16 … 278. With t = 1 the point lies exactly on the right edge, x = 564,
// which still counts as inside for the hover frequency.
QPointF inArea(double t) {
    return {kLeft + t * kWidth, 100};
}

// render() calls paintEvent at once, even for a widget that was never shown, so the plot area and
// shown ranges are valid on return. The image starts uninitialised; ProbePlot fills its whole
// rect, which makes every pixel defined.
QImage paint(PlotBase& plot) {
    QImage img(plot.size(), QImage::Format_ARGB32);
    plot.render(&img);
    return img;
}

// button: the one that changed (none for a move); held: the buttons down after the event.
bool send(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
          Qt::MouseButtons held) {
    // The event is delivered synchronously, so its effects and its accepted flag can be checked as
    // soon as this returns.
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
    return e.isAccepted();
}
bool send(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
    // Qt reports the buttons still down after the event, so a release carries none and a press
    // carries its own button.
    return send(w, type, pos, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button);
}
void press(QWidget& w, QPointF p) {
    send(w, QEvent::MouseButtonPress, p);
}
// With nothing held this is a hover, which works because the plot has mouse tracking on. Pass
// Qt::LeftButton for a step of a drag.
void moveTo(QWidget& w, QPointF p, Qt::MouseButton held = Qt::NoButton) {
    send(w, QEvent::MouseMove, p, Qt::NoButton, held);
}
void release(QWidget& w, QPointF p) {
    send(w, QEvent::MouseButtonRelease, p);
}
void doubleClick(QWidget& w, QPointF p) {
    send(w, QEvent::MouseButtonDblClick, p);
}
// delta is the vertical angle delta, 120 for one notch of an ordinary wheel. The pixel delta stays
// null. The result tells whether the plot took the event, which is how the tests see that a strip
// was hit.
bool wheel(QWidget& w, QPointF p, int delta) {
    QWheelEvent e(p, w.mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

// An unlocked axis gives false rather than an error. The tight tolerance works because edited
// ranges are rounded to plain numbers such as 13 and 760, so a missing rounding step shows up.
bool near(const std::optional<Range>& r, double lo, double hi) {
    return r && std::abs(r->lo - lo) < 1e-9 && std::abs(r->hi - hi) < 1e-9;
}

// For failure messages. The temporary array lives to the end of the full expression, so
// constData() may be passed straight to QVERIFY2.
QByteArray text(const std::optional<Range>& r) {
    return r ? QByteArray::number(r->lo) + " … " + QByteArray::number(r->hi) : "none";
}

// Collects the bool argument of scaleEdited in order of emission: false while a drag is under way,
// true when an edit is complete.
QList<bool> doneFlags(const QSignalSpy& spy) {
    QList<bool> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.at(0).toBool());
    return out;
}

} // namespace

// QTest runs the slots in the order declared here, and a slot ending in _data fills the table for
// the slot of the same name. Both names must match, or the test runs without its rows.
class TestPlotBase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultsAndFreqLock();
    void wheelOnFrequencyAxis_data();
    void wheelOnFrequencyAxis();
    void zoomStopsAtAnOctave();
    void wheelIgnored();
    void wheelOnLevelAxis_data();
    void wheelOnLevelAxis();
    void drag_data();
    void drag();
    void jitterIsNoDrag();
    void doubleClickUnlocks();
    void hoverFrequency();
    void hoverRepaintsOnlyWhenItMoves();
    void badRangesIgnored_data();
    void badRangesIgnored();
    void activeIndex_data();
    void activeIndex();
    void modelPower_data();
    void modelPower();
    void lockLevelsAsDrawn();
    void lockedAxisInkAndStripShading();
    void tooltipsAndCursor();
    void themeChangeRepaints();
    void freqLabel_data();
    void freqLabel();
};

// Runs before the other slots. Test mode moves the QStandardPaths locations away from the user's
// own, and the names give default-constructed QSettings a separate store.
void TestPlotBase::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_plotbase"));
}

// An unlocked frequency axis has no range of its own and draws 10 … 1000 Hz. Locking it copies the
// drawn range into the lock, and setAxisRange locks as well.
void TestPlotBase::defaultsAndFreqLock() {
    ProbePlot plot;
    QCOMPARE(plot.sizeHint(), QSize(640, 320));
    QCOMPARE(plot.minimumSize(), QSize(400, 280));
    QCOMPARE(plot.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(plot.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QVERIFY(plot.hasMouseTracking());
    QCOMPARE(plot.levelUnit(), QStringLiteral("dB"));
    QCOMPARE(plot.activeIndex, -1);
    QCOMPARE(plot.hoverFreq, -1.0);

    QVERIFY(!plot.axisRange(AxisId::Frequency));
    QCOMPARE(plot.drawnFreqRange(), (Range{10, 1000}));
    plot.setFreqLocked(true);
    QVERIFY(near(plot.axisRange(AxisId::Frequency), 10, 1000));
    plot.setAxisRange(AxisId::Frequency, Range{20, 200});
    plot.setFreqLocked(true); // an existing lock stays as it is
    QVERIFY(near(plot.axisRange(AxisId::Frequency), 20, 200));
    QCOMPARE(plot.drawnFreqRange(), (Range{20, 200}));
    plot.setFreqLocked(false);
    QVERIFY(!plot.axisRange(AxisId::Frequency));
    // levelsLocked() covers the level axes; the frequency lock has its own switch.
    QVERIFY(!plot.levelsLocked());
}

// Expected ends are rounded to whole hertz below 100, to tens in the hundreds and to hundreds in
// the thousands: 7.31 → 7, 758.6 → 760, 1368.6 → 1400.
void TestPlotBase::wheelOnFrequencyAxis_data() {
    QTest::addColumn<int>("delta");
    // Pointer position along the axis, 0 … 1. The frequency under it is the fixed point of the
    // zoom.
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // log10 range 1 … 3, centre c = 1 + 2t, factor f = 0.88^(delta/120):
    // (c − (c − 1)·f, c + (3 − c)·f) in log10 Hz, then rounded.
    // 10^1.12 = 13.2, 10^2.88 = 758.6.
    QTest::newRow("one notch in, middle") << 120 << 0.5 << 13.0 << 760.0;
    // f = 1/0.88: 10^0.864 = 7.31, 10^3.136 = 1368.6.
    QTest::newRow("one notch out, middle") << -120 << 0.5 << 7.0 << 1400.0;
    // c = 3 stays: 10^(3 − 2·0.88) = 10^1.24 = 17.4.
    QTest::newRow("one notch in, right end") << 120 << 1.0 << 17.0 << 1000.0;
    // A half notch of a fine wheel: f = 0.88^0.5 = 0.93808; 10^1.0619 = 11.53,
    // 10^2.9381 = 867.0.
    QTest::newRow("half notch in, middle") << 60 << 0.5 << 12.0 << 870.0;
}

// The axis starts unlocked, so the zoom works from the drawn 10 … 1000 Hz and leaves the result as
// a lock. A wheel step is a complete edit and gives a single signal with true.
void TestPlotBase::wheelOnFrequencyAxis() {
    QFETCH(int, delta);
    QFETCH(double, t);
    QFETCH(double, lo);
    QFETCH(double, hi);
    ProbePlot plot;
    paint(plot);
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);
    QVERIFY(wheel(plot, onFreqAxis(t), delta));
    QVERIFY2(near(plot.axisRange(AxisId::Frequency), lo, hi),
             text(plot.axisRange(AxisId::Frequency)).constData());
    QCOMPARE(doneFlags(spy), QList<bool>{true});
}

// Two decades shrink to one octave, 0.301 decades, after about 15 notches at 0.88 each, so 30 run
// well into the limit. The wheel is still accepted there, though the range no longer narrows.
void TestPlotBase::zoomStopsAtAnOctave() {
    ProbePlot plot;
    paint(plot);
    for (int i = 0; i < 30; ++i) {
        QVERIFY(wheel(plot, onFreqAxis(0.5), 120));
        const std::optional<Range> r = plot.axisRange(AxisId::Frequency);
        QVERIFY(r && r->lo >= 5 && r->hi <= 2000);
        QVERIFY2(r->hi >= 2 * r->lo, text(r).constData());
    }
    // The dereference below is fine because the loop has already returned from the test if any
    // step left the axis unlocked.
    const std::optional<Range> r = plot.axisRange(AxisId::Frequency);
    QCOMPARE(r->hi, 2 * r->lo); // held at one octave

    // Near the top the octave is the last one, 1 … 2 kHz.
    plot.setAxisRange(AxisId::Frequency, Range{700, 2000});
    // The pointer sits at the upper end, so 2000 Hz stays put and the lower end climbs from 700 Hz
    // until one octave is left.
    for (int i = 0; i < 20; ++i)
        wheel(plot, onFreqAxis(1.0), 120);
    QVERIFY2(near(plot.axisRange(AxisId::Frequency), 1000, 2000),
             text(plot.axisRange(AxisId::Frequency)).constData());

    // Zooming out stops at 5 Hz … 2 kHz.
    for (int i = 0; i < 40; ++i)
        wheel(plot, onFreqAxis(0.5), -120);
    QVERIFY(near(plot.axisRange(AxisId::Frequency), 5, 2000));
}

void TestPlotBase::wheelIgnored() {
    ProbePlot plot;
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);
    // Not painted yet: the plot area is empty, so no strip takes the wheel.
    QVERIFY(!wheel(plot, onFreqAxis(0.5), 120));
    // From here on the strips exist, so each refusal below comes from the pointer position, the
    // delta or the undrawn axis and not from an empty plot area.
    paint(plot);
    QVERIFY(!wheel(plot, inArea(0.5), 120));                    // over the curves
    QVERIFY(!wheel(plot, onFreqAxis(0.5), 0));                  // no vertical turn
    QVERIFY(!wheel(plot, onLevelAxis(AxisId::Left, 0.5), 120)); // level axis not drawn
    QVERIFY(!wheel(plot, onLevelAxis(AxisId::InnerRight, 0.5), 120));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!plot.axisRange(AxisId::Frequency));
    QVERIFY(!plot.levelsLocked());
}

// A decibel axis zooms about the pointer. A linear axis keeps its lower end and scales the span,
// wherever the pointer is, so the linear rows use different t without any effect on the result.
void TestPlotBase::wheelOnLevelAxis_data() {
    QTest::addColumn<AxisId>("axis");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("shownLo");
    QTest::addColumn<double>("shownHi");
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // dB about the pointer: c = 85, (85 − 25·0.88, 85 + 25·0.88) = (63, 107).
    QTest::newRow("dB, middle, in")
        << AxisId::Left << Kind::Decibel << 60.0 << 110.0 << 0.5 << 120 << 63.0 << 107.0;
    // c = 60 at the bottom: (60, 60 + 50·0.88 = 104).
    QTest::newRow("dB, bottom, in")
        << AxisId::Left << Kind::Decibel << 60.0 << 110.0 << 0.0 << 120 << 60.0 << 104.0;
    // Linear keeps 0: span 13.7·0.88 = 12.06 → 12; 13.7/0.88 = 15.57 → 16.
    QTest::newRow("linear, in") << AxisId::Left << Kind::Linear << 0.0 << 13.7 << 0.8 << 120 << 0.0
                                << 12.0;
    QTest::newRow("linear, out") << AxisId::InnerRight << Kind::Linear << 0.0 << 13.7 << 0.2 << -120
                                 << 0.0 << 16.0;
    // Span 0.6·0.88 = 0.528 → u = 0.01 → 0.53, from lo = 2.
    QTest::newRow("linear, third axis")
        << AxisId::OuterRight << Kind::Linear << 2.0 << 2.6 << 0.5 << 120 << 2.0 << 2.53;
}

void TestPlotBase::wheelOnLevelAxis() {
    QFETCH(AxisId, axis);
    QFETCH(Kind, kind);
    QFETCH(double, shownLo);
    QFETCH(double, shownHi);
    QFETCH(double, t);
    QFETCH(int, delta);
    QFETCH(double, lo);
    QFETCH(double, hi);
    ProbePlot plot;
    // Just the tested axis is drawn, so levelsLocked() below can be true through this axis alone.
    plot.axesToShow = {{axis, shownLo, shownHi, kind}};
    paint(plot);
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);
    QVERIFY(wheel(plot, onLevelAxis(axis, t), delta));
    QVERIFY2(near(plot.axisRange(axis), lo, hi), text(plot.axisRange(axis)).constData());
    QCOMPARE(doneFlags(spy), QList<bool>{true});
    QVERIFY(plot.levelsLocked());
    QVERIFY(!plot.axisRange(AxisId::Frequency));
}

// Near an end, a drag holds the opposite end and keeps the grabbed value under the pointer. In "dB
// lower end" 70 dB is grabbed at 0.2 and moved to 0.1: lo + (110 − lo)·0.1 = 70 gives lo = 65.56.
// In the middle a drag pans. At its limit the dB pan keeps its 20 dB span, while the frequency pan
// is cut at 2000 Hz.
void TestPlotBase::drag_data() {
    QTest::addColumn<AxisId>("axis");
    // Both ends stay 0.0 in the frequency rows, where the test ignores them and the drag starts
    // from 10 … 1000 Hz.
    QTest::addColumn<double>("shownLo");
    QTest::addColumn<double>("shownHi");
    // Press and end positions as fractions of the axis. The end may lie far outside the widget, as
    // it can in a real drag: t = −6 on a level axis is y = 1850.
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // Pan by (t − t0)·S = −6.5·20 = −130 dB: 190 … 210, shifted under the 200 dB limit.
    QTest::newRow("dB panned past 200")
        << AxisId::Left << 60.0 << 80.0 << 0.5 << -6.0 << 180.0 << 200.0;
    // Top end: 60 + 50·0.9/(15 − 0.9 + 0.9) = 63, a 3 dB span, widened to 6.
    QTest::newRow("dB span 3 becomes 6")
        << AxisId::Left << 60.0 << 110.0 << 0.9 << 15.0 << 60.0 << 66.0;
    // Bottom end: 110 − 50·0.8/(0.2 − 0.1 + 0.8) = 65.56 → 66.
    QTest::newRow("dB lower end") << AxisId::Left << 60.0 << 110.0 << 0.2 << 0.1 << 66.0 << 110.0;
    // Frequency pan by −0.25·2 decades: 10^1.5 = 31.6 → 32, 10^3.5 → 2000 at the limit.
    QTest::newRow("frequency pan")
        << AxisId::Frequency << 0.0 << 0.0 << 0.5 << 0.25 << 32.0 << 2000.0;
    // Frequency lower end: 3 − 2·0.9/(0.1 − 0.2 + 0.9) = 0.75, 10^0.75 = 5.6 → 6.
    QTest::newRow("frequency lower end")
        << AxisId::Frequency << 0.0 << 0.0 << 0.1 << 0.2 << 6.0 << 1000.0;
    // Frequency upper end: 1 + 2·0.8/(0.7 − 0.8 + 0.8) = 3.2857, 10^3.2857 = 1931 → 1900.
    QTest::newRow("frequency upper end")
        << AxisId::Frequency << 0.0 << 0.0 << 0.8 << 0.7 << 10.0 << 1900.0;
}

// Every move past the threshold reports false, and the release reports true without changing the
// range again. The shortest first step is 0.05·262 = 13 px, far enough to count as a drag.
void TestPlotBase::drag() {
    QFETCH(AxisId, axis);
    QFETCH(double, shownLo);
    QFETCH(double, shownHi);
    QFETCH(double, t0);
    QFETCH(double, t);
    QFETCH(double, lo);
    QFETCH(double, hi);
    ProbePlot plot;
    if (axis != AxisId::Frequency) plot.axesToShow = {{axis, shownLo, shownHi, Kind::Decibel}};
    paint(plot);
    auto at = [&](double f) {
        return axis == AxisId::Frequency ? onFreqAxis(f) : onLevelAxis(axis, f);
    };
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);
    press(plot, at(t0));
    QCOMPARE(spy.count(), 0);
    // Two steps: each starts again from the range at the press.
    moveTo(plot, at((t0 + t) / 2), Qt::LeftButton);
    moveTo(plot, at(t), Qt::LeftButton);
    QCOMPARE(doneFlags(spy), (QList<bool>{false, false}));
    QVERIFY2(near(plot.axisRange(axis), lo, hi), text(plot.axisRange(axis)).constData());
    release(plot, at(t));
    QCOMPARE(doneFlags(spy), (QList<bool>{false, false, true}));
    QVERIFY(near(plot.axisRange(axis), lo, hi));
}

// Moves of up to 2 px from the press leave the axis alone, so a plain click neither locks it nor
// emits anything, on release either.
void TestPlotBase::jitterIsNoDrag() {
    ProbePlot plot;
    paint(plot);
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);
    const QPointF p = onFreqAxis(0.5);
    press(plot, p);
    moveTo(plot, p + QPointF(2, 0), Qt::LeftButton);
    moveTo(plot, p + QPointF(1, 1), Qt::LeftButton);
    moveTo(plot, p + QPointF(0, -2), Qt::LeftButton);
    release(plot, p + QPointF(1, -1));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!plot.axisRange(AxisId::Frequency));

    // 3 px is a drag: a pan by 3/506 of two decades, 10 … 1000 → 9.7 … 973 → 10 … 970.
    press(plot, p);
    moveTo(plot, p + QPointF(3, 0), Qt::LeftButton);
    QCOMPARE(doneFlags(spy), QList<bool>{false});
    release(plot, p + QPointF(3, 0));
    QCOMPARE(doneFlags(spy), (QList<bool>{false, true}));
    QVERIFY2(near(plot.axisRange(AxisId::Frequency), 10, 970),
             text(plot.axisRange(AxisId::Frequency)).constData());

    // Right and middle buttons start nothing.
    spy.clear();
    // The move goes 100 px with the button held, far past the threshold, so the silence is due to
    // the button and not to the distance.
    send(plot, QEvent::MouseButtonPress, p, Qt::RightButton);
    moveTo(plot, p + QPointF(100, 0), Qt::RightButton);
    send(plot, QEvent::MouseButtonRelease, p + QPointF(100, 0), Qt::RightButton);
    QCOMPARE(spy.count(), 0);
}

// Both axes start locked, so the test can tell that a double-click on one strip leaves the other
// axis as it was. Unlocking counts as a complete edit; with no lock to remove there is no signal.
void TestPlotBase::doubleClickUnlocks() {
    ProbePlot plot;
    plot.axesToShow = {{AxisId::Left, 40, 90, Kind::Decibel}};
    plot.setAxisRange(AxisId::Frequency, Range{20, 200});
    plot.setYRange(40, 90);
    paint(plot);
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);

    doubleClick(plot, inArea(0.5)); // not on a strip
    QCOMPARE(spy.count(), 0);
    QVERIFY(plot.axisRange(AxisId::Frequency));

    doubleClick(plot, onFreqAxis(0.3));
    QVERIFY(!plot.axisRange(AxisId::Frequency));
    QCOMPARE(plot.drawnFreqRange(), (Range{10, 1000}));
    QCOMPARE(doneFlags(spy), QList<bool>{true});
    doubleClick(plot, onFreqAxis(0.3)); // already unlocked: nothing
    QCOMPARE(spy.count(), 1);

    // The press of a double-click starts a drag; the double-click ends it without a signal
    // from the release that follows.
    press(plot, onLevelAxis(AxisId::Left, 0.5));
    doubleClick(plot, onLevelAxis(AxisId::Left, 0.5));
    release(plot, onLevelAxis(AxisId::Left, 0.5));
    QVERIFY(!plot.axisRange(AxisId::Left));
    QCOMPARE(doneFlags(spy), (QList<bool>{true, true}));
}

// The pointer maps to frequency on a log scale, and −1 stands for no hover frequency. Positions
// above and below the area or a leave event give −1.
void TestPlotBase::hoverFrequency() {
    ProbePlot plot;
    paint(plot);
    moveTo(plot, inArea(0.5)); // middle of log 10 … 1000 Hz
    QVERIFY(qAbs(plot.hoverFreq - 100) < 1e-9);
    // No paint follows, yet the next move already maps through 20 … 2000 Hz: the new lock applies
    // at once.
    plot.setAxisRange(AxisId::Frequency, Range{20, 2000});
    moveTo(plot, inArea(0.25)); // 20·10^(2/4)
    QVERIFY(qAbs(plot.hoverFreq - 20 * std::sqrt(10.0)) < 1e-9);
    moveTo(plot, onFreqAxis(0.5)); // below the area
    QCOMPARE(plot.hoverFreq, -1.0);
    moveTo(plot, inArea(1.0));
    QVERIFY(qAbs(plot.hoverFreq - 2000) < 1e-9);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&plot, &leave);
    QCOMPARE(plot.hoverFreq, -1.0);
    QVERIFY(!plot.hoverAxis);
}

// Needs a real window, because update() on a hidden widget schedules no paint.
void TestPlotBase::hoverRepaintsOnlyWhenItMoves() {
    ProbePlot plot;
    plot.axesToShow = {{AxisId::Left, 60, 110, Kind::Decibel}};
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QTRY_VERIFY(plot.paints > 0);
    // The first processEvents() clears repaints already pending, the second lets those asked for
    // by step happen. Updates can be merged, so callers check for none or some and not for an
    // exact number.
    auto paintsFor = [&](auto&& step) {
        QCoreApplication::processEvents();
        const int before = plot.paints;
        step();
        QCoreApplication::processEvents();
        return plot.paints - before;
    };
    QVERIFY(paintsFor([&] { moveTo(plot, inArea(0.5)); }) > 0);
    // 0.001 px at 100 Hz moves the frequency by about 0.002 Hz: no repaint.
    QCOMPARE(paintsFor([&] { moveTo(plot, inArea(0.5) + QPointF(0.001, 0)); }), 0);
    QVERIFY(paintsFor([&] { moveTo(plot, inArea(0.6)); }) > 0);
    // Onto the level strip: the hover frequency goes and the strip is shaded.
    QVERIFY(paintsFor([&] { moveTo(plot, onLevelAxis(AxisId::Left, 0.5)); }) > 0);
    // Along the same strip: nothing changes.
    QCOMPARE(paintsFor([&] { moveTo(plot, onLevelAxis(AxisId::Left, 0.7)); }), 0);
}

// A range needs finite ends with lo < hi. Frequency also needs lo > 0, since the axis is
// logarithmic.
void TestPlotBase::badRangesIgnored_data() {
    QTest::addColumn<AxisId>("axis");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::newRow("empty span") << AxisId::Left << 5.0 << 5.0;
    QTest::newRow("reversed") << AxisId::Left << 6.0 << 5.0;
    QTest::newRow("NaN end") << AxisId::Left << kNaN << 5.0;
    QTest::newRow("infinite end") << AxisId::InnerRight << 0.0 << kInf;
    QTest::newRow("both NaN") << AxisId::OuterRight << kNaN << kNaN;
    QTest::newRow("frequency from 0 Hz") << AxisId::Frequency << 0.0 << 1000.0;
    QTest::newRow("negative frequency") << AxisId::Frequency << -10.0 << 100.0;
    QTest::newRow("reversed frequency") << AxisId::Frequency << 1000.0 << 10.0;
    QTest::newRow("infinite frequency") << AxisId::Frequency << 10.0 << kInf;
}

void TestPlotBase::badRangesIgnored() {
    QFETCH(AxisId, axis);
    QFETCH(double, lo);
    QFETCH(double, hi);
    ProbePlot plot;
    // A valid lock comes first, so an ignored call can be told from one that clears the axis.
    plot.setAxisRange(axis, Range{20, 200});
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QTRY_VERIFY(plot.paints > 0);
    // Drains the paints caused by showing the window, so the count taken next stays still unless a
    // call below asks for a repaint.
    QCoreApplication::processEvents();
    const int paints = plot.paints;

    plot.setAxisRange(axis, Range{lo, hi});
    if (axis == AxisId::Left) plot.setYRange(lo, hi);
    QCoreApplication::processEvents();
    QVERIFY(near(plot.axisRange(axis), 20, 200));
    QCOMPARE(plot.paints, paints); // not even a repaint

    // An axis number outside the four reads as unlocked and takes nothing.
    plot.setAxisRange(AxisId(7), Range{1, 2});
    QVERIFY(!plot.axisRange(AxisId(7)));
    QCoreApplication::processEvents();
    QCOMPARE(plot.paints, paints);
}

// An index outside the list becomes −1 and is not clamped to the nearest model: index 2 of 2
// models gives −1, not 1.
void TestPlotBase::activeIndex_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("active");
    QTest::newRow("first") << 2 << 0 << 0;
    QTest::newRow("last") << 2 << 1 << 1;
    QTest::newRow("none") << 2 << -1 << -1;
    QTest::newRow("one past the end") << 2 << 2 << -1;
    QTest::newRow("far below") << 2 << -5 << -1;
    QTest::newRow("empty list") << 0 << 0 << -1;
}

void TestPlotBase::activeIndex() {
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(int, active);
    ProbePlot plot;
    plot.setModels(QList<BoxModel>(count), index);
    // The cast gives both sides the same type, which QCOMPARE asks for.
    QCOMPARE(plot.models.size(), qsizetype(count));
    QCOMPARE(plot.activeIndex, active);
    plot.clear();
    QVERIFY(plot.models.isEmpty());
    QCOMPARE(plot.activeIndex, -1);
}

// In per-driver mode the set power is multiplied by the driver count, 2.5·4 = 10 W. Counts below 1
// are taken as 1, so the power never becomes zero or negative.
void TestPlotBase::modelPower_data() {
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("watts");
    QTest::newRow("total power") << false << 4 << 2.5;
    QTest::newRow("per driver, 4") << true << 4 << 10.0;
    QTest::newRow("per driver, 1") << true << 1 << 2.5;
    QTest::newRow("per driver, count 0 is 1") << true << 0 << 2.5;
    QTest::newRow("per driver, negative count") << true << -3 << 2.5;
}

void TestPlotBase::modelPower() {
    QFETCH(bool, perDriver);
    QFETCH(int, drivers);
    QFETCH(double, watts);
    ProbePlot plot;
    plot.setPower(2.5);
    plot.setPerDriverMode(perDriver);
    BoxModel m;
    m.numDrivers = drivers;
    QCOMPARE(plot.modelPower(m), watts);
}

// Locking the levels freezes each drawn, still unlocked level axis at its shown range; unlocking
// clears the level axes together. The frequency lock is not touched by either.
void TestPlotBase::lockLevelsAsDrawn() {
    ProbePlot plot;
    plot.axesToShow = {{AxisId::Left, 60, 110, Kind::Decibel},
                       {AxisId::InnerRight, 0, 20, Kind::Linear}};
    // Deliberately different from the shown 0 … 20, so that overwriting this lock would be
    // noticed.
    plot.setAxisRange(AxisId::InnerRight, Range{0, 5});
    plot.setFreqLocked(true);
    paint(plot);
    QSignalSpy spy(&plot, &PlotBase::scaleEdited);
    plot.setLevelsLocked(true);
    QVERIFY(near(plot.axisRange(AxisId::Left), 60, 110));
    QVERIFY(near(plot.axisRange(AxisId::InnerRight), 0, 5)); // a lock stays as it was
    QVERIFY(!plot.axisRange(AxisId::OuterRight));            // not drawn
    QVERIFY(plot.levelsLocked());
    plot.setLevelsLocked(false);
    QVERIFY(!plot.levelsLocked());
    QVERIFY(!plot.axisRange(AxisId::Left) && !plot.axisRange(AxisId::InnerRight));
    QVERIFY(near(plot.axisRange(AxisId::Frequency), 10, 1000)); // not a level axis
    plot.resetYRange();
    // Locking, unlocking and resetting from code emit nothing here; the signal reports edits made
    // with the pointer.
    QCOMPARE(spy.count(), 0);
}

// A locked axis is drawn in the accent colour, an unlocked one in the ink passed in. Shading
// follows the strip being hovered or dragged and is seen in a fresh render after each step.
void TestPlotBase::lockedAxisInkAndStripShading() {
    const Theme& theme = Theme::instance();
    ProbePlot plot;
    plot.axesToShow = {{AxisId::Left, 60, 110, Kind::Decibel}};
    const QColor normal(theme.plotTickLabel());
    QCOMPARE(plot.ink(AxisId::Left, normal), normal);
    plot.setYRange(60, 110);
    QCOMPARE(plot.ink(AxisId::Left, normal), theme.accentLight());
    QCOMPARE(plot.ink(AxisId::Frequency, normal), normal);

    paint(plot);
    // Needs the paint above: without a plot area the move would hit no strip.
    moveTo(plot, onLevelAxis(AxisId::Left, 0.5));
    QImage img = paint(plot);
    // Sample points by region: (10, 150) is in the left strip, (300, 300) in the frequency strip
    // and (300, 150) in the plot area.
    QCOMPARE(img.pixelColor(10, 150), theme.inputBg()); // hovered strip shaded
    QCOMPARE(img.pixelColor(300, 300), theme.pageBg()); // frequency strip not
    QCOMPARE(img.pixelColor(300, 150), theme.plotBg()); // plot area

    // While dragging the dragged strip is shaded, wherever the pointer went.
    press(plot, onFreqAxis(0.5));
    moveTo(plot, inArea(0.5), Qt::LeftButton);
    img = paint(plot);
    QCOMPARE(img.pixelColor(300, 300), theme.inputBg());
    QCOMPARE(img.pixelColor(10, 150), theme.pageBg());
    release(plot, inArea(0.5));

    // Print mode: no shading, and locked axes keep their normal ink.
    moveTo(plot, onLevelAxis(AxisId::Left, 0.5));
    plot.setPrintMode(true);
    img = paint(plot);
    // The pointer is still over the strip and the axis still locked, so print mode alone accounts
    // for the plain colours here and below.
    QCOMPARE(img.pixelColor(10, 150), theme.pageBg());
    QCOMPARE(plot.ink(AxisId::Left, normal), normal);
}

// Tooltip and cursor change with the strip under the pointer: horizontal sizing for frequency,
// vertical for a level axis, and neither over the curves. The texts are compared word for word, so
// a new wording must be copied here.
void TestPlotBase::tooltipsAndCursor() {
    ProbePlot plot;
    plot.axesToShow = {{AxisId::Left, 60, 110, Kind::Decibel}};
    paint(plot);
    moveTo(plot, onFreqAxis(0.5));
    QCOMPARE(plot.toolTip(), QStringLiteral("Drag to set the frequency range (all plots); wheel "
                                            "zooms.\nDouble-click to go back to the full range."));
    QCOMPARE(plot.cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(plot.hoverAxis, std::optional<AxisId>(AxisId::Frequency));
    moveTo(plot, onLevelAxis(AxisId::Left, 0.5));
    QCOMPARE(plot.toolTip(), QStringLiteral("Drag to set this scale; wheel zooms.\n"
                                            "Double-click to go back to autoscale."));
    QCOMPARE(plot.cursor().shape(), Qt::SizeVerCursor);
    moveTo(plot, inArea(0.5));
    QCOMPARE(plot.toolTip(), QString());
    QCOMPARE(plot.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!plot.hoverAxis);
    // Leaving resets the cursor; the tooltip text stays.
    moveTo(plot, onLevelAxis(AxisId::Left, 0.5));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&plot, &leave);
    QCOMPARE(plot.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!plot.toolTip().isEmpty());
}

void TestPlotBase::themeChangeRepaints() {
    ProbePlot plot;
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QTRY_VERIFY(plot.paints > 0);
    QCoreApplication::processEvents();
    const int before = plot.paints;
    const Theme::Mode mode = Theme::instance().mode();
    // Switches to whichever mode is not active, so the theme really changes whatever mode the run
    // began in.
    Theme::instance().setMode(mode == Theme::Dark ? Theme::Light : Theme::Dark);
    QCoreApplication::processEvents();
    QVERIFY(plot.paints > before);
    QCOMPARE(paint(plot).pixelColor(300, 100), Theme::instance().plotBg());
    // Later tests in this process read the same Theme, so the first mode is put back.
    Theme::instance().setMode(mode);
}

// Labels have at most one decimal, with a trailing zero dropped: 123.456 → 123.5 and 2000 → 2k.
// The k form starts at 1000 Hz, so 999.5 stays in hertz.
void TestPlotBase::freqLabel_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("label");
    QTest::newRow("20") << 20.0 << "20";
    QTest::newRow("31.5") << 31.5 << "31.5";
    QTest::newRow("5") << 5.0 << "5";
    QTest::newRow("999.5") << 999.5 << "999.5";
    QTest::newRow("1000") << 1000.0 << "1k";
    QTest::newRow("1500") << 1500.0 << "1.5k";
    QTest::newRow("2000") << 2000.0 << "2k";
    QTest::newRow("12300") << 12300.0 << "12.3k";
    QTest::newRow("four digits below 1 kHz") << 123.456 << "123.5";
}

void TestPlotBase::freqLabel() {
    QFETCH(double, hz);
    QFETCH(QString, label);
    QCOMPARE(PlotBase::freqLabel(hz), label);
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPlotBase)
#include "tst_plotbase.moc"
