/*
 * Keeps the state that plots share and turns mouse gestures on the axis strips into locked ranges.
 * Painting and input depend on each other: a subclass's paint stores the plot area through
 * beginArea and its level axes through setShown, and the mouse handlers then test the pointer
 * against that last geometry. A press records a start range and fraction, moves derive a new range
 * from them, and applyGesture stores it through setAxisRange and emits scaleEdited. An axis
 * without a lock falls back to autoscale, or to the default range for frequency.
 */
#include "plotbase.h"

#include "theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using axisscale::Kind;
using axisscale::Range;

namespace {

const char* const kFreqTip = "Drag to set the frequency range (all plots); wheel zooms.\n"
                             "Double-click to go back to the full range.";
const char* const kLevelTip = "Drag to set this scale; wheel zooms.\n"
                              "Double-click to go back to autoscale.";

bool usable(const Range& r) {
    return std::isfinite(r.lo) && std::isfinite(r.hi) && r.lo < r.hi;
}

} // namespace

// Without mouse tracking, moves would arrive only while a button is held, so the hover shading and
// the frequency read-out would not work. The theme signal repaints through the update overload
// that takes no arguments.
PlotBase::PlotBase(int minHeight, double watts, QWidget* parent) : QWidget(parent), power(watts) {
    setMinimumSize(400, minHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    connect(&Theme::instance(), &Theme::themeChanged, this, qOverload<>(&QWidget::update));
}

QSize PlotBase::sizeHint() const {
    return {640, 320};
}

void PlotBase::setModels(const QList<BoxModel>& list, int active) {
    models = list;
    // An index outside the list would be read as a model by every paint: treat it as none.
    activeIndex = active >= 0 && active < models.size() ? active : -1;
    update();
}

void PlotBase::clear() {
    models.clear();
    activeIndex = -1;
    update();
}

void PlotBase::setPower(double watts) {
    power = watts;
    update();
}

void PlotBase::setPerDriverMode(bool on) {
    perDriver = on;
    update();
}

void PlotBase::setPrintMode(bool on) {
    printMode = on;
    update();
}

// With 50 W and four drivers, per-driver mode gives 200 W. A driver count below 1 leaves the power
// as set, so it cannot become zero or negative through the count.
double PlotBase::modelPower(const BoxModel& m) const {
    if (perDriver && m.numDrivers >= 1) return power * m.numDrivers;
    return power;
}

void PlotBase::setYRange(double lo, double hi) {
    // A zero, reversed or non-finite span would divide every level mapping by nothing.
    if (!usable({lo, hi})) return;
    levelMin = lo;
    levelMax = hi;
    update();
}

void PlotBase::resetYRange() {
    levelMin.reset();
    levelMax.reset();
    update();
}

std::optional<Range> PlotBase::axisRange(AxisId a) const {
    switch (a) {
    case AxisId::Left:
        if (levelMin && levelMax) return Range{*levelMin, *levelMax};
        return std::nullopt;
    case AxisId::InnerRight:
        return innerRange;
    case AxisId::OuterRight:
        return outerRange;
    case AxisId::Frequency:
        return freqRange;
    }
    return std::nullopt;
}

// Emits no signal: scaleEdited comes from the mouse handlers, so setting a lock from code does not
// report itself as a user edit. A rejected range leaves the earlier lock in place.
void PlotBase::setAxisRange(AxisId a, std::optional<Range> r) {
    if (r && !usable(*r)) return;
    // The frequency axis is logarithmic: an end at 0 Hz or below has no position on it.
    if (r && a == AxisId::Frequency && r->lo <= 0) return;
    switch (a) {
    case AxisId::Left:
        if (r) {
            levelMin = r->lo;
            levelMax = r->hi;
        } else {
            levelMin.reset();
            levelMax.reset();
        }
        break;
    case AxisId::InnerRight:
        innerRange = r;
        break;
    case AxisId::OuterRight:
        outerRange = r;
        break;
    case AxisId::Frequency:
        freqRange = r;
        break;
    // A value cast from an integer outside the enum ends here, without a repaint.
    default:
        return;
    }
    update();
}

bool PlotBase::levelsLocked() const {
    return axisRange(AxisId::Left) || axisRange(AxisId::InnerRight) ||
           axisRange(AxisId::OuterRight);
}

void PlotBase::setLevelsLocked(bool on) {
    for (AxisId a : {AxisId::Left, AxisId::InnerRight, AxisId::OuterRight}) {
        if (!on) {
            setAxisRange(a, std::nullopt);
            continue;
        }
        const std::optional<Shown> s = shown(a);
        // An existing lock is kept as it is. An axis that the last paint did not draw has no
        // entry, so it stays unlocked.
        if (s && !axisRange(a)) setAxisRange(a, Range{s->lo, s->hi});
    }
}

void PlotBase::setFreqLocked(bool on) {
    if (on)
        setAxisRange(AxisId::Frequency, drawnFreqRange());
    else
        setAxisRange(AxisId::Frequency, std::nullopt);
}

// The 'g' format counts significant digits and drops trailing zeros, so 1000 gives "1k" and 12345
// gives "12.3k".
QString PlotBase::freqLabel(double hz) {
    if (hz < 1000) return QString::number(hz, 'g', 4);
    return QString::number(hz / 1000, 'g', 3) + QLatin1Char('k');
}

QString PlotBase::levelUnit() const {
    return QStringLiteral("dB");
}

void PlotBase::beginArea(QPainter& p, const QRectF& area) {
    plotArea = area;
    // Entries from the previous paint must go, or an axis that is no longer drawn would still
    // react to the mouse.
    shownAxes.clear();
    if (printMode) return;
    std::optional<AxisId> shaded;
    // During a drag the shading stays on the dragged axis, even when the pointer has left its
    // strip. The strip is computed from plotArea, which therefore has to be set first.
    if (dragging)
        shaded = dragAxis;
    else
        shaded = hoverAxis;
    if (shaded) p.fillRect(axisStrip(*shaded), Theme::instance().inputBg());
}

void PlotBase::setShown(AxisId a, double lo, double hi, Kind k) {
    shownAxes.append(Shown{a, lo, hi, k});
}

std::optional<PlotBase::Shown> PlotBase::shown(AxisId a) const {
    for (const Shown& s : shownAxes)
        if (s.axis == a) return s;
    return std::nullopt;
}

QColor PlotBase::axisInk(AxisId a, const QColor& normal) const {
    if (!printMode && axisRange(a)) return Theme::instance().accentLight();
    return normal;
}

Range PlotBase::drawnFreqRange() const {
    return freqRange ? *freqRange : axisscale::kDefaultFreq_Hz;
}

// Hit areas in widget coordinates, also used for the shading. The inner right strip ends 31 px
// past the plot area and the outer one starts at 32, so they do not overlap. The frequency strip
// reaches the widget's bottom edge: with an area from 16 to 278 in a widget 320 high, it starts at
// 279 and is 41 high.
QRectF PlotBase::axisStrip(AxisId a) const {
    const double x = plotArea.x();
    const double y = plotArea.y();
    const double w = plotArea.width();
    const double h = plotArea.height();
    switch (a) {
    case AxisId::Left:
        return {0, y, x - 1, h};
    case AxisId::InnerRight:
        return {x + w + 2, y, 29, h};
    case AxisId::OuterRight:
        return {x + w + 32, y, 27, h};
    case AxisId::Frequency:
        return {x, y + h + 1, w, height() - (y + h) - 1};
    }
    return {};
}

std::optional<AxisId> PlotBase::axisAt(const QPointF& p) const {
    for (const Shown& s : shownAxes)
        if (axisStrip(s.axis).contains(p)) return s.axis;
    // The frequency axis has no entry in shownAxes, so a non-empty plot area stands for it. Before
    // the first paint the area is empty and no axis is found.
    if (plotArea.width() > 0 && plotArea.height() > 0 && axisStrip(AxisId::Frequency).contains(p))
        return AxisId::Frequency;
    return std::nullopt;
}

// Position along an axis: 0 at the left or bottom end, 1 at the right or top. Screen y grows
// downwards, so levels are measured from the bottom edge: with an area from 16 to 278, y = 147
// gives 131 / 262 = 0.5. Beyond the ends the result is below 0 or above 1, which lets a drag
// continue outside the area.
double PlotBase::axisFraction(AxisId a, const QPointF& p) const {
    double d;
    double span;
    if (a == AxisId::Frequency) {
        d = p.x() - plotArea.x();
        span = plotArea.width();
    } else {
        d = plotArea.y() + plotArea.height() - p.y();
        span = plotArea.height();
    }
    // A collapsed area returns the plain pixel distance instead of dividing by zero.
    return span > 1 ? d / span : d;
}

// The range comes in the units of the gesture, log10 Hz for frequency, whereas the lock is held in
// Hz; the kind passed to settleEdited tells the two apart.
void PlotBase::applyGesture(AxisId a, Range r, Kind k, bool done) {
    setAxisRange(a, axisscale::settleEdited(r, k));
    emit scaleEdited(done);
}

void PlotBase::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const std::optional<AxisId> a =
        event->button() == Qt::LeftButton ? axisAt(pos) : std::optional<AxisId>();
    if (!a) {
        QWidget::mousePressEvent(event);
        return;
    }
    double t;
    if (*a == AxisId::Frequency) {
        const Range f = drawnFreqRange();
        // Working in log10 makes equal pointer distances equal frequency ratios. The lock is kept
        // above 0 Hz, so its logarithms are finite.
        dragStart = {std::log10(f.lo), std::log10(f.hi)};
        dragKind = Kind::LogFrequency;
        t = axisFraction(AxisId::Frequency, pos);
    } else {
        const Shown s = *shown(*a); // axisAt found a level axis only through its entry
        dragStart = {s.lo, s.hi};
        dragKind = s.kind;
        t = axisFraction(*a, pos);
    }
    // The mode depends on where along the axis the press fell and is fixed until the next press.
    dragMode = axisscale::dragModeAt(dragKind, t);
    dragAxis = *a;
    pressFraction = t;
    pressPos = pos;
    dragMoved = false;
    dragging = true;
    event->accept();
}

void PlotBase::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (dragging) {
        if (!dragMoved) {
            const QPointF d = pos - pressPos;
            // A move of 1 px each way sums to 2 and is ignored; 2 and 1 reach 3 and start the
            // drag. From then on dragMoved stays set, so returning to the press point still
            // updates the range.
            if (std::abs(d.x()) + std::abs(d.y()) < 3) // hand jitter is no drag
                return;
            dragMoved = true;
        }
        const double t = axisFraction(dragAxis, pos);
        // Always from the range at the press, so rounding never accumulates.
        applyGesture(dragAxis, axisscale::dragRange(dragStart, dragMode, pressFraction, t),
                     dragKind, false);
        return;
    }
    updateHover(pos);
    const double hf =
        plotArea.contains(pos)
            ? axisscale::freqAtFraction(drawnFreqRange(), axisFraction(AxisId::Frequency, pos))
            : -1;
    // Compared with the last value stored, not the last position, so slow movement still adds up
    // to a repaint. Entering or leaving the area passes the threshold because of the -1.
    if (std::abs(hf - hoverFreq) > 0.05) {
        hoverFreq = hf;
        update();
    }
}

void PlotBase::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging = false;
    updateHover(event->position());
    // The shading switches from the dragged axis to the hovered one, and updateHover skips its
    // repaint when the hovered axis is unchanged.
    update();
    // A click without movement changed no range, so it reports nothing.
    if (dragMoved) emit scaleEdited(true);
}

void PlotBase::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<AxisId> a = axisAt(event->position());
    if (!a) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    dragging = false;
    if (axisRange(*a)) {
        setAxisRange(*a, std::nullopt);
        emit scaleEdited(true);
    }
    event->accept();
}

void PlotBase::wheelEvent(QWheelEvent* event) {
    const QPointF pos = event->position();
    const std::optional<AxisId> a = axisAt(pos);
    const double steps = event->angleDelta().y() / 120.0;
    if (!a || steps == 0) {
        // An ignored wheel event goes on to the parent widget, so a surrounding scroll area can
        // still use it.
        event->ignore();
        return;
    }
    // One usual notch is 120 units: a step up scales the span by 0.88, a step down by 1 / 0.88,
    // about 1.14.
    const double f = std::pow(0.88, steps); // away from the user zooms in
    if (*a == AxisId::Frequency) {
        const Range hz = drawnFreqRange();
        const Range l{std::log10(hz.lo), std::log10(hz.hi)};
        // The zoom centre is the value under the pointer, in log10: halfway along 10 Hz to 1 kHz
        // it is 2, which is 100 Hz.
        const double c = l.lo + (l.hi - l.lo) * axisFraction(AxisId::Frequency, pos);
        applyGesture(AxisId::Frequency, axisscale::zoomRange(l, c, f), Kind::LogFrequency, true);
    } else if (const std::optional<Shown> s = shown(*a)) {
        // A linear axis zooms about its lower end, wherever the pointer is.
        const double c =
            s->kind == Kind::Linear ? s->lo : s->lo + (s->hi - s->lo) * axisFraction(*a, pos);
        applyGesture(*a, axisscale::zoomRange({s->lo, s->hi}, c, f), s->kind, true);
    }
    event->accept();
}

void PlotBase::leaveEvent(QEvent* event) {
    hoverFreq = -1;
    hoverAxis.reset();
    unsetCursor();
    update();
    QWidget::leaveEvent(event);
}

void PlotBase::updateHover(const QPointF& p) {
    const std::optional<AxisId> a = axisAt(p);
    // Cursor, tooltip and repaint are needed only when the axis changes, not on each mouse move.
    if (a == hoverAxis) return;
    hoverAxis = a;
    if (!a) {
        unsetCursor();
        setToolTip(QString());
    } else if (*a == AxisId::Frequency) {
        setCursor(Qt::SizeHorCursor);
        setToolTip(QString::fromUtf8(kFreqTip));
    } else {
        setCursor(Qt::SizeVerCursor);
        setToolTip(QString::fromUtf8(kLevelTip));
    }
    update();
}
