/*
 * Paints the wizard's three sketches afresh on each paint event, from the widget's current width
 * and height. Each paintEvent() opens a painter, calls begin() for antialiasing and the
 * background, then places its shapes mostly at fractions of the size, while fonts and text boxes
 * keep fixed sizes. Nothing is kept between paints, so a resize needs no other handling. Later
 * shapes cover earlier ones, so the drawing order is part of the picture: the dots come after the
 * lines they mark.
 */
#include "wizarddrawings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The drawings' own colours: explanatory sketches that look the same in either theme.
const QColor kBackground(0xfa, 0xfa, 0xfa);
const QColor kInk(0x33, 0x33, 0x33);
const QColor kCaption(0x55, 0x55, 0x55);
// Colours more than the driver: the impedance curve, the meter symbol and the surround rolls use
// it too, so a change shows in all three drawings.
const QColor kDriver(0x8b, 0x3a, 0x50);
const QColor kRed(0xc0, 0x39, 0x2b);
// FreeAirPage::updateLiveCalc() writes out the same orange and green values for its verify figure,
// so a change here does not reach that text.
const QColor kOrange(0xe6, 0x7e, 0x22);
const QColor kGreen(0x27, 0xae, 0x60);
const QColor kTeal(0x16, 0xa0, 0x85);
const QColor kBasket(0x99, 0x99, 0x99);

// The square cap lengthens a line by half its width at both ends, which closes the corner where
// two separate lines meet: the 1.8 wide axes run 0.9 past theirs.
QPen pen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    return QPen(colour, width, style, Qt::SquareCap, Qt::BevelJoin);
}

// The widget's font at the given size, optionally bold.
QFont sized(const QWidget* w, double points, bool bold = false) {
    QFont f = w->font();
    f.setPointSizeF(points);
    if (bold) f.setWeight(QFont::Bold);
    return f;
}

// Starts a painter on the widget with antialiasing and the background filled.
void begin(QPainter& p, QWidget* w) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(w->rect(), kBackground);
}

// Saves and restores the painter, so callers keep their own pen and brush. drawEllipse() takes
// radii, hence the halving: a diameter of 8 gives a radius of 4.
void dot(QPainter& p, const QPointF& centre, double diameter, const QColor& colour) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    p.restore();
}

} // namespace

ImpedanceDiagram::ImpedanceDiagram(QWidget* parent) : QWidget(parent) {
    setMinimumSize(250, 155);
    setMaximumHeight(180);
}

QSize ImpedanceDiagram::sizeHint() const {
    return {460, 210};
}

void ImpedanceDiagram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    begin(p, this);
    const double W = width();
    const double H = height();
    // Fixed margins: reference labels on the left, frequency labels below.
    const QRectF area(44, 8, W - 54, H - 36);
    p.fillRect(area.toRect(), Qt::white);

    p.setPen(pen(kInk, 1.8));
    p.drawLine(area.bottomLeft(), area.topLeft());
    p.drawLine(area.bottomLeft(), area.bottomRight());

    p.setFont(sized(this, 8));
    p.setPen(kCaption);
    // The origin is moved first and the turn made about it. The text then runs upwards, so it
    // starts 45 below the middle. Without the restore the labels that follow would be turned too.
    p.save();
    p.translate(12, area.top() + 0.5 * area.height() + 45);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Impedance (Ω)"));
    p.restore();
    p.drawText(QRectF(area.left(), area.bottom() + 12, area.width(), 14), Qt::AlignHCenter,
               QStringLiteral("Frequency (Hz)"));

    // Maps fractions of the plot area to widget coordinates, with fy growing downwards, so high
    // impedances have small values. In a widget of 250 by 155 the area is 196 by 119 and at(0.5,
    // 0.5) is (142, 67.5).
    const auto at = [&area](double fx, double fy) {
        return QPointF(area.left() + fx * area.width(), area.top() + fy * area.height());
    };

    QPainterPath curve(at(0, 0.8));
    // Each row is one cubic segment: two control points, then the end point, from which the next
    // row carries on. The third row ends at the peak (0.36, 0.02), which the Zmax level and the fₛ
    // marker repeat, so a reshaped curve needs those numbers changed with it.
    static constexpr double kSegments[7][6] = {
        {0.08, 0.82, 0.14, 0.84, 0.2, 0.83},  {0.26, 0.82, 0.28, 0.6, 0.3, 0.4},
        {0.32, 0.18, 0.34, 0.04, 0.36, 0.02}, {0.38, 0.04, 0.4, 0.2, 0.43, 0.4},
        {0.46, 0.62, 0.5, 0.9, 0.55, 0.93},   {0.6, 0.95, 0.68, 0.95, 0.72, 0.93},
        {0.78, 0.9, 0.85, 0.82, 1.0, 0.62}};
    for (const auto& s : kSegments)
        curve.cubicTo(at(s[0], s[1]), at(s[2], s[3]), at(s[4], s[5]));
    p.setPen(pen(kDriver, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    struct Level {
        double fy;
        QColor colour;
        const char* label;
    };
    const Level levels[] = {{0.02, kRed, "Zmax"}, {0.4, kOrange, "Z₁=Z₂"}, {0.93, kGreen, "Zmin"}};
    p.setFont(sized(this, 8));
    for (const Level& l : levels) {
        const double y = at(0, l.fy).y();
        p.setPen(pen(l.colour, 1.2, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.drawText(QRectF(2, y - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(l.label));
    }

    const double y3 = at(0, 0.88).y();
    p.setPen(pen(kTeal, 1, Qt::DotLine));
    p.drawLine(at(0.8, 0.88), at(1.0, 0.88));
    p.setFont(sized(this, 7));
    p.drawText(QRectF(area.left() + 0.81 * area.width(), y3 - 10, 50, 14), Qt::AlignLeft,
               QStringLiteral("+3 dB"));

    struct Marker {
        double fx;
        double fy;
        QColor colour;
        const char* label;
    };
    // Typed in by hand rather than computed from the curve. f₁ and f₂ share the height 0.4 of the
    // Z₁=Z₂ level, on either side of fₛ.
    const Marker markers[] = {{0.295, 0.4, kOrange, "f₁"},
                              {0.36, 0.02, kRed, "fₛ"},
                              {0.425, 0.4, kOrange, "f₂"},
                              {0.8, 0.88, kTeal, "f₃"}};
    p.setFont(sized(this, 8));
    for (const Marker& m : markers) {
        const QPointF top = at(m.fx, m.fy);
        p.setPen(pen(m.colour, 1, Qt::DashLine));
        p.drawLine(top, QPointF(top.x(), area.bottom()));
        p.drawText(QRectF(top.x() - 10, area.bottom() + 2, 22, 14), Qt::AlignHCenter,
                   QString::fromUtf8(m.label));
    }
    // A second pass, so that the dots lie over the dashed lines of all the markers.
    for (const Marker& m : markers)
        dot(p, at(m.fx, m.fy), 8, m.colour);
}

SetupDiagram::SetupDiagram(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 120);
    setMaximumHeight(150);
}

QSize SetupDiagram::sizeHint() const {
    return {460, 150};
}

void SetupDiagram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    begin(p, this);
    const double W = width();
    const double H = height();
    const double xs = 0.1 * W;
    const double xr1 = 0.26 * W;
    const double xr2 = 0.42 * W;
    const double xd = 0.66 * W;
    const double xm = 0.88 * W;
    const double xw = 0.92 * W;
    const double yt = 0.3 * H;
    const double yb = 0.74 * H;
    const double ym = (yt + yb) / 2;
    // The round symbols stop growing once the drawing is tall enough.
    const double r = std::min(0.2 * H, 20.0);
    // Both limits already apply at the minimum height of 120, where 0.2 · 120 is 24 and 0.15 · 120
    // is 18, so the radii are 20 and 15.
    const double R = std::min(0.15 * H, 15.0);
    const double k = 0.028 * W;

    p.setPen(pen(kInk, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(xs, ym), r, r);
    QPainterPath sine(QPointF(xs - 0.55 * r, ym));
    sine.cubicTo(QPointF(xs - 0.25 * r, ym - 0.95 * r), QPointF(xs + 0.25 * r, ym + 0.95 * r),
                 QPointF(xs + 0.55 * r, ym));
    p.drawPath(sine);

    p.drawLine(QPointF(xs, ym - r), QPointF(xs, yt));
    p.drawLine(QPointF(xs, ym + r), QPointF(xs, yb));
    p.drawLine(QPointF(xs, yt), QPointF(xr1, yt));
    // The upper wire stops at xr1 and resumes at xr2, leaving the gap that the resistor box fills
    // below.
    p.drawLine(QPointF(xr2, yt), QPointF(xw, yt));
    p.drawLine(QPointF(xs, yb), QPointF(xw, yb));
    p.drawLine(QPointF(xw, yt), QPointF(xw, yb));

    p.setBrush(Qt::white);
    p.drawRect(QRectF(xr1, yt - 7, xr2 - xr1, 14));
    p.drawRect(QRectF(xd - k, yt, 2 * k, yb - yt));
    // The flared sides of the driver symbol start a fifth of the box height in from its ends and
    // spread past the wires by 0.05 of the widget's height.
    p.drawLine(QPointF(xd + k, yt + 0.2 * (yb - yt)), QPointF(xd + k + 0.045 * W, yt - 0.05 * H));
    p.drawLine(QPointF(xd + k, yb - 0.2 * (yb - yt)), QPointF(xd + k + 0.045 * W, yb + 0.05 * H));
    p.drawLine(QPointF(xm, yt), QPointF(xm, ym - R));
    p.drawLine(QPointF(xm, ym + R), QPointF(xm, yb));

    p.setPen(pen(kDriver, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(xm, ym), R, R);

    for (const QPointF& c : {QPointF(xd, yt), QPointF(xd, yb), QPointF(xm, yt), QPointF(xm, yb)})
        dot(p, c, 5.2, kInk);

    p.setFont(sized(this, 8));
    p.setPen(kCaption);
    p.drawText(QRectF(xs - 52, yb + 6, 104, 14), Qt::AlignHCenter, QStringLiteral("sine source"));
    p.drawText(QRectF(xr1 - 24, yt - 24, xr2 - xr1 + 48, 14), Qt::AlignHCenter,
               QStringLiteral("Rₛ  50–100 Ω"));
    p.drawText(QRectF(xd - 40, yb + 6, 80, 14), Qt::AlignHCenter, QStringLiteral("driver"));
    p.drawText(QRectF(xm - 58, yb + 6, 116, 14), Qt::AlignHCenter,
               QStringLiteral("true-RMS meter"));

    p.setFont(sized(this, 9, true));
    p.setPen(kDriver);
    p.drawText(QRectF(xm - R, ym - R, 2 * R, 2 * R), Qt::AlignCenter, QStringLiteral("V"));
}

PistonDiagram::PistonDiagram(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 150);
    setMaximumHeight(190);
}

QSize PistonDiagram::sizeHint() const {
    return {460, 190};
}

void PistonDiagram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    begin(p, this);
    const double W = width();
    const double H = height();
    const double s = 0.055 * W; // one surround roll
    const double cx = 0.5 * W;
    const double hw = 0.3 * W;
    const double f = 0.05 * W;
    const double ys = 0.42 * H;
    const double yd = 0.16 * H;
    const double yc = 0.76 * H;
    const double yb = 0.86 * H;
    // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock, so a span of
    // 180 · 16 from 0 is the upper half of the ellipse.
    constexpr int kUpperHalf = 180 * 16;
    p.setBrush(Qt::NoBrush);

    p.setPen(pen(kInk, 1.8));
    p.drawLine(QPointF(cx - hw - s - f, ys), QPointF(cx - hw - s, ys));
    p.drawLine(QPointF(cx + hw + s, ys), QPointF(cx + hw + s + f, ys));

    p.setPen(pen(kDriver, 2.2));
    // The ellipse is centred on ys, so the half roll ends level with the frame and the cone edge
    // it joins.
    p.drawArc(QRectF(cx - hw - s, ys - 0.55 * s, s, 1.1 * s), 0, kUpperHalf);
    p.drawArc(QRectF(cx + hw, ys - 0.55 * s, s, 1.1 * s), 0, kUpperHalf);

    p.setPen(pen(kInk, 1.8));
    p.drawLine(QPointF(cx - hw, ys), QPointF(cx - s, yc));
    p.drawLine(QPointF(cx + hw, ys), QPointF(cx + s, yc));
    p.drawArc(QRectF(cx - 1.4 * s, yc - 1.1 * s, 2.8 * s, 2 * s), 0, kUpperHalf);

    p.setPen(pen(kBasket, 1.2));
    p.drawLine(QPointF(cx - hw - s - f, ys), QPointF(cx - 1.8 * s, yb));
    p.drawLine(QPointF(cx + hw + s + f, ys), QPointF(cx + 1.8 * s, yb));

    // Measured between the middles of the two surrounds.
    const double xl = cx - hw - 0.5 * s;
    // The distance from xl to xr comes to 2 · hw + s, or 0.655 of the width: 301.3 for a widget
    // 460 wide.
    const double xr = cx + hw + 0.5 * s;
    p.setPen(pen(kRed, 1, Qt::DashLine));
    // The dashed lines end 0.65 · s above ys, just clear of the roll, whose top is at 0.55 · s.
    p.drawLine(QPointF(xl, yd), QPointF(xl, ys - 0.65 * s));
    p.drawLine(QPointF(xr, ys - 0.65 * s), QPointF(xr, yd));
    p.setPen(pen(kRed, 1.4));
    p.drawLine(QPointF(xl, yd), QPointF(xr, yd));
    // Without an outline the arrowheads keep their exact size, with the tip on the end of the
    // dimension line.
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    const QPointF left[] = {{xl, yd}, {xl + 7, yd - 3.5}, {xl + 7, yd + 3.5}};
    const QPointF right[] = {{xr, yd}, {xr - 7, yd - 3.5}, {xr - 7, yd + 3.5}};
    p.drawPolygon(left, 3);
    p.drawPolygon(right, 3);

    p.setFont(sized(this, 9, true));
    p.setPen(kRed);
    p.drawText(QRectF(cx - 60, yd - 18, 120, 14), Qt::AlignHCenter, QStringLiteral("Dᵈ"));

    p.setFont(sized(this, 8));
    p.setPen(kCaption);
    p.drawText(QRectF(0, 0.9 * H, W, 14), Qt::AlignHCenter,
               QStringLiteral(
                   "middle of the surround on one side  →  middle of the surround on the other"));
}
