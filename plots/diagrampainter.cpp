#include "diagrampainter.h"

#include "theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <vector>

namespace {

constexpr double kTiny = 1e-6; // px
// Nothing of a drawing reaches this far; a length beyond it (or one that is not a number)
// comes from a size no field allows, and hatching or dotting it would not end.
constexpr double kHuge = 1e6; // px

double length(const QPointF& v) {
    return std::hypot(v.x(), v.y());
}

// Lengths the painter may draw: NaN fails both tests.
bool drawableLength(double len) {
    return len >= kTiny && len < kHuge;
}

bool withinReach(const QPointF& p) {
    return std::abs(p.x()) < kHuge && std::abs(p.y()) < kHuge;
}

// Where the painter would put the point or path on its device: a transform or a size that is
// not a number, or one far outside any drawing, is refused.
bool drawablePoint(const QPainter& painter, const QPointF& p) {
    return withinReach(painter.worldTransform().map(p));
}

// The hatch and dot patterns step through the path's own bounds, so those must be bounded too.
bool drawable(const QPainter& painter, const QPainterPath& path) {
    const QRectF local = path.boundingRect();
    const QRectF b = painter.worldTransform().mapRect(local);
    return withinReach(local.topLeft()) && withinReach(local.bottomRight()) &&
           withinReach(b.topLeft()) && withinReach(b.bottomRight());
}

constexpr int kParagraphFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

DiagramPainter::DiagramPainter(QPainter& p, const QRectF& r) : painter(p), rect(r) {}

QColor DiagramPainter::ink() const {
    return Theme::instance().textPrimary();
}
QColor DiagramPainter::muted() const {
    return Theme::instance().textSecondary();
}
QColor DiagramPainter::danger() const {
    return Theme::instance().statusError();
}

void DiagramPainter::outline(const QPainterPath& path, const QColor& colour, double width,
                             Qt::PenStyle style) const {
    if (!drawable(painter, path)) return;
    painter.save();
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void DiagramPainter::solid(const QPainterPath& path) const {
    if (!drawable(painter, path)) return;
    painter.save();
    QColor c = ink();
    c.setAlphaF(0.42f);
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setPen(QPen(c, 0.6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF b = path.boundingRect();
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    // Counted steps, so the spacing does not drift on wide walls; one path, so the hatch is
    // clipped and rasterised once rather than line by line.
    QPainterPath hatch;
    for (int k = 0;; ++k) {
        const double f = -h + 4.5 * k;
        if (!(f < w + 4.5)) break;
        hatch.moveTo(x + f, y + h);
        hatch.lineTo(x + f + h, y);
    }
    painter.drawPath(hatch);
    painter.restore();
    outline(path, ink(), 1.25, Qt::SolidLine);
}

void DiagramPainter::fill(const QPainterPath& path, const QColor& colour) const {
    if (!drawable(painter, path)) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.restore();
}

void DiagramPainter::dots(const QPainterPath& path) const {
    if (!drawable(painter, path)) return;
    painter.save();
    QColor c = muted();
    c.setAlphaF(0.75f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c);
    const QRectF b = path.boundingRect();
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    // Dots wholly inside the path need no clip; clipping every dot made a stuffed line's
    // repaint several times slower. Only the ones on the edge are drawn clipped, afterwards.
    std::vector<QRectF> edge;
    for (int row = 0;; ++row) {
        const double cy = y + 3 + 6.0 * row;
        if (!(cy < y + h)) break;
        const double start = x + ((row % 2 == 0) ? 3.0 : 6.0);
        for (int col = 0;; ++col) {
            const double cx = start + 6.0 * col;
            if (!(cx < x + w)) break;
            const QRectF dot(cx - 0.8, cy - 0.8, 1.6, 1.6);
            if (path.contains(dot))
                painter.drawEllipse(dot);
            else if (path.intersects(dot))
                edge.push_back(dot);
        }
    }
    if (!edge.empty()) {
        painter.setClipPath(path, Qt::IntersectClip);
        for (const QRectF& dot : edge)
            painter.drawEllipse(dot);
    }
    painter.restore();
}

QFont DiagramPainter::textFont(bool bold, double size) const {
    QFont f = painter.font();
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return f;
}

QSizeF DiagramPainter::textSize(const QString& text, bool bold, double size) const {
    // Metrics on the painter's device, so measuring and drawing agree at any resolution.
    const QFontMetricsF fm(textFont(bold, size), painter.device());
    return QSizeF(fm.horizontalAdvance(text), fm.height());
}

void DiagramPainter::text(const QPointF& point, const QString& text, Align align,
                          const QColor& colour, bool bold, double size) const {
    if (!drawablePoint(painter, point)) return;
    painter.save();
    const QFont font = textFont(bold, size);
    painter.setFont(font);
    painter.setPen(colour);
    double x = point.x();
    if (align == Align::Center || align == Align::Right) {
        const double adv = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
        x -= (align == Align::Center) ? adv / 2 : adv;
    }
    painter.drawText(QPointF(x, point.y()), text);
    painter.restore();
}

double DiagramPainter::paragraphHeight(double width, const QString& text, double size) const {
    painter.save();
    painter.setFont(textFont(false, size));
    const QRectF r = painter.boundingRect(QRectF(0, 0, width, 10000), kParagraphFlags, text);
    painter.restore();
    return r.height();
}

double DiagramPainter::paragraph(const QRectF& box, const QString& text, const QColor& colour,
                                 double size) const {
    painter.save();
    painter.setFont(textFont(false, size));
    painter.setPen(colour);
    QRectF used;
    painter.drawText(box, kParagraphFlags, text, &used);
    painter.restore();
    return used.height();
}

void DiagramPainter::arrowHead(const QPointF& tip, const QPointF& from,
                               const QColor& colour) const {
    const QPointF d = tip - from;
    const double len = length(d);
    if (!drawableLength(len) || !drawablePoint(painter, tip)) return;
    const QPointF u = d / len;
    const QPointF base = tip - 7.0 * u;
    const QPointF n = QPointF(-u.y(), u.x()) * 4.0;
    const QPointF tri[3] = {tip, base + n, base - n};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(tri, 3, Qt::OddEvenFill);
}

void DiagramPainter::airflow(const QPointF& from, const QPointF& to) const {
    if (!drawablePoint(painter, from) || !drawablePoint(painter, to)) return;
    painter.save();
    QPen pen(kAirflow, 1.25, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setDashPattern({5.0, 3.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
    arrowHead(to, from, kAirflow);
    painter.restore();
}

void DiagramPainter::measure(const QPointF& a, const QPointF& b, const QString& label,
                             const QColor& colour, Side side) const {
    const double len = length(b - a);
    if (!drawableLength(len) || !drawablePoint(painter, a)) return;
    const QPointF u = (b - a) / len;
    const QPointF n(-u.y(), u.x());

    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 0.6));
    painter.drawLine(a - 3.5 * n, a + 3.5 * n);
    painter.drawLine(b - 3.5 * n, b + 3.5 * n);
    painter.setPen(QPen(colour, 0.8));
    painter.drawLine(a, b);
    if (len > 22) {
        arrowHead(a, a + 8.0 * u, colour);
        arrowHead(b, b - 8.0 * u, colour);
    }

    const QPointF m = (a + b) / 2;
    const double h = textSize(label, false, 8).height();
    switch (side) {
    case Side::Below:
        text(QPointF(m.x(), m.y() + h + 1), label, Align::Center, colour, false, 8);
        break;
    case Side::Above:
        text(QPointF(m.x(), m.y() - 5), label, Align::Center, colour, false, 8);
        break;
    case Side::Right:
        text(QPointF(m.x() + 6, m.y() + 0.3 * h), label, Align::Left, colour, false, 8);
        break;
    case Side::Left:
        text(QPointF(m.x() - 6, m.y() + 0.3 * h), label, Align::Right, colour, false, 8);
        break;
    }
    painter.restore();
}
