/*
 * Lays legends, a hover read-out, marker labels and line labels over a plot and looks for spots
 * where they hide little. An OverlaySpace collects the curves as polylines and the boxes already
 * drawn, and the placing code asks it what a candidate rectangle would hide. A legend or label
 * drawn with a space is then added to it as a box, so order matters: curves and marker lines go in
 * first, and later overlays yield to earlier ones. The cursor box does not consult the space; it
 * only dodges the rectangle passed to it.
 */
#include "plotoverlays.h"

#include "theme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Family and style follow the application font; only size and weight are replaced.
QFont appFont(double pointSize, int weight = QFont::Normal) {
    QFont f = QGuiApplication::font();
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Backings are translucent enough that a curve under one still shows.
constexpr int kLegendAlpha = 165;
constexpr int kMarkerAlpha = 175;
// What hiding a label or the legend weighs against hiding one curve segment.
constexpr int kBoxWeight = 50;

// Whether the segment a-b passes through r (Liang-Barsky clipping).
bool segmentHits(const QPointF& a, const QPointF& b, const QRectF& r) {
    // The segment is a + t * (b - a) with t from 0 to 1, and each edge of r narrows the span [t0,
    // t1] that lies inside. From (0, 5) to (10, 5) against x 4 to 6, y 0 to 10, the left edge
    // raises t0 to 0.4 and the right edge lowers t1 to 0.6; the span is not empty, so it hits.
    // Touching an edge counts as a hit.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    auto clip = [&](double p, double q) {
        // Parallel to this edge: there is no crossing to divide for, only the question of which
        // side the segment is on. A segment of no length takes this branch four times and becomes
        // a test of one point.
        if (p == 0) return q >= 0;
        const double t = q / p;
        // A negative p means the segment enters across this edge, a positive one that it leaves.
        // Entering after it has left, or leaving before it has entered, is a miss.
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    return clip(-dx, a.x() - r.left()) && clip(dx, r.right() - a.x()) &&
           clip(-dy, a.y() - r.top()) && clip(dy, r.bottom() - a.y());
}

// Overlap of two rectangles that may have no height or width (a flat curve piece).
bool touches(const QRectF& a, const QRectF& b) {
    // QRectF::intersects is false for a rectangle of no width or height, which would drop a
    // horizontal curve, so the edges are compared here, touching ones included.
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

} // namespace

// Call before the first addCurve of a paint; otherwise the curves and boxes of the last one still
// count.
void OverlaySpace::clear() {
    points.clear();
    pieces.clear();
    boxes.clear();
}

void OverlaySpace::addCurve(const QPointF* pts, int n) {
    // Where this curve's points start in the shared buffer; it also tells below whether a finite
    // point has been taken yet.
    const int first = int(points.size());
    double left = 0, right = 0, top = 0, bottom = 0;
    bool ascending = true;
    for (int i = 0; i < n; ++i) {
        const QPointF& q = pts[i];
        // The points on either side of a dropped one become neighbours, so a gap counts as one
        // straight segment.
        if (!std::isfinite(q.x()) || !std::isfinite(q.y())) continue;
        if (points.size() == size_t(first)) {
            left = right = q.x();
            top = bottom = q.y();
        } else {
            // Equal x still counts as ascending, since the binary search copes with it. A single
            // step back makes curveCrossings scan the whole piece instead.
            ascending = ascending && q.x() >= points.back().x();
            left = std::min(left, q.x());
            right = std::max(right, q.x());
            top = std::min(top, q.y());
            bottom = std::max(bottom, q.y());
        }
        points.push_back(q);
    }
    const int count = int(points.size()) - first;
    // Fewer than two points form no segment; any stray point is taken out of the buffer again.
    if (count < 2) {
        points.resize(size_t(first));
        return;
    }
    // The piece keeps an index and not a pointer, because a later curve may make the buffer grow
    // and move.
    pieces.push_back({first, count, QRectF(QPointF(left, top), QPointF(right, bottom)), ascending});
}

void OverlaySpace::addBox(const QRectF& box) {
    // An empty box could never intersect anything, so it is not kept.
    if (!box.isEmpty()) boxes.push_back(box);
}

int OverlaySpace::crossings(const QRectF& r) const {
    // Three segments and one box under r give 3 + 50 = 53, so a spot over 49 segments still beats
    // one over a single box. Boxes that merely share an edge with r do not count.
    int n = curveCrossings(r);
    for (const QRectF& box : boxes)
        if (box.intersects(r)) n += kBoxWeight;
    return n;
}

int OverlaySpace::curveCrossings(const QRectF& r) const {
    int n = 0;
    for (const Piece& piece : pieces) {
        // The bounds rule out far curves before any of their segments are looked at.
        if (!touches(piece.bounds, r)) continue;
        const QPointF* begin = points.data() + piece.first;
        const QPointF* end = begin + piece.count;
        const QPointF* from = begin;
        if (piece.ascendingX) {
            // The first point at or right of r.left() ends the segment that may enter r from the
            // left, so the scan starts one point earlier. With points at x 0, 10 and 20 and a left
            // edge at 12, the search finds 20 and the step back to 10 keeps the segment 10-20.
            from = std::lower_bound(begin, end, r.left(),
                                    [](const QPointF& q, double x) { return q.x() < x; });
            if (from != begin) --from;
        }
        for (const QPointF* q = from; q + 1 < end; ++q) {
            // With ascending x, no later segment can come back to r.
            if (piece.ascendingX && q->x() > r.right()) break;
            if (segmentHits(q[0], q[1], r)) ++n;
        }
    }
    return n;
}

namespace {

// The legend's fonts and row sizes.
struct LegendFonts {
    // The fonts must stay declared before the metrics: members are initialised in the order of
    // declaration, and the metrics are built from the fonts.
    QFont normal = appFont(8);
    QFont bold = appFont(8, 700);
    QFont small = appFont(7);
    QFontMetricsF fmNormal;
    QFontMetricsF fmBold;
    QFontMetricsF fmSmall;
    // Metrics are taken for the device painted on, so that widths match its resolution.
    explicit LegendFonts(QPaintDevice* device)
        : fmNormal(normal, device), fmBold(bold, device), fmSmall(small, device) {}
    const QFontMetricsF& metrics(const LegendEntry& r) const {
        return r.sub ? fmSmall : r.highlighted ? fmBold : fmNormal;
    }
    const QFont& font(const LegendEntry& r) const {
        return r.sub ? small : r.highlighted ? bold : normal;
    }
    // The extra width is what paintLegendRows puts before the text: 20 of line and 4 of gap, or
    // for a sub-row 8 of indent, 16 of line and 4 of gap. Change the two together, or labels get
    // elided too early or too late.
    double needed(const LegendEntry& r) const {
        return metrics(r).horizontalAdvance(r.label) + (r.sub ? 28 : 24);
    }
    static double rowHeight(const LegendEntry& r) { return r.sub ? 13 : 16; }
};

// Rows [from, to) of a legend, bw wide, on a backing whose top-left corner is at.
QRectF paintLegendRows(QPainter& p, const LegendFonts& f, const QList<LegendEntry>& rows,
                       qsizetype from, qsizetype to, const QPointF& at, double bw, int alpha) {
    // Pen and font are left changed here; the callers wrap this in save and restore.
    const Theme& theme = Theme::instance();
    double height = 0;
    for (qsizetype i = from; i < to; ++i)
        height += LegendFonts::rowHeight(rows[i]);
    // The backing spans (left - 6, top - 4, bw + 10, height + 8).
    const QRectF drawnBox(at, QSizeF(bw + 10, height + 8));
    // The 10 added to bw is 6 of padding on the left and 4 on the right; the 8 added to the height
    // is 4 above and 4 below.
    const double left = at.x() + 6;
    double y = at.y() + 4;
    p.fillRect(drawnBox, withAlpha(theme.plotBg(), alpha));
    for (qsizetype i = from; i < to; ++i) {
        const LegendEntry& r = rows[i];
        const double offset = r.sub ? 8 : 0;
        const double rowHeight = LegendFonts::rowHeight(r);
        const double length = r.sub ? 16 : 20;
        QColor lineColor;
        double width;
        // Faint rows stay at 3 : 1 against the plot at least.
        auto legible = [&](int a) {
            return withAlpha(r.color, Theme::legibleAlpha(r.color, theme.plotBg(), a));
        };
        if (r.sub) {
            lineColor = legible(r.highlighted ? 160 : 90);
            width = r.highlighted ? 1.6 : 1.1;
        } else {
            lineColor = r.highlighted ? r.color : legible(140);
            width = r.highlighted ? 2.5 : 1.5;
        }
        p.setPen(QPen(lineColor, width, r.penStyle, Qt::SquareCap, Qt::BevelJoin));
        p.drawLine(QPointF(left + offset, y + 6), QPointF(left + offset + length, y + 6));

        const QColor textColor = r.sub
                                     ? (r.highlighted ? theme.plotTickLabel() : theme.plotDimLine())
                                     : (r.highlighted ? theme.plotAxis() : theme.plotTickLabel());
        // What remains of bw after indent, line and gap. A column sized by its widest label gives
        // that label exactly its own width; one held to the cap elides it.
        const double textWidth = bw - offset - length - 4;
        p.setPen(textColor);
        p.setFont(f.font(r));
        p.drawText(QRectF(left + offset + length + 4, y, textWidth, rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   f.metrics(r).elidedText(r.label, Qt::ElideMiddle, textWidth));
        y += rowHeight;
    }
    return drawnBox;
}

// Where the legend's columns break: each column's first row, then rows.size(). A model's row
// starts a column rather than end one, where its sub-rows fit the next.
QList<qsizetype> legendColumns(const QList<LegendEntry>& rows, double maxHeight) {
    QList<qsizetype> starts{0};
    // Each column starts at 8, the vertical padding of its backing.
    double height = 8;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double h = LegendFonts::rowHeight(rows[i]);
        // A column takes at least one row even if that row alone exceeds maxHeight, so the loop
        // cannot produce empty columns.
        if (height + h > maxHeight && i > starts.back()) {
            // Move a model's row and the sub-rows above i to the next column with them.
            qsizetype from = i;
            // For a model with two sub-rows, twice over, and maxHeight 70, the heights run 24, 37,
            // 50, 66, and row 4 would make 79. Going back from it reaches the model at row 3, so
            // the breaks are 0, 3 and 6.
            while (from > starts.back() + 1 && rows[from].sub)
                --from;
            // No model's row was found after the column's first row, so the sub-rows are split at
            // i.
            if (rows[from].sub || from == starts.back()) from = i;
            starts.append(from);
            // The rows taken along already fill part of the new column; row i itself is added
            // after this block.
            height = 8;
            for (qsizetype k = from; k < i; ++k)
                height += LegendFonts::rowHeight(rows[k]);
        }
        height += h;
    }
    // The closing entry lets callers read column c as the rows from starts[c] up to starts[c + 1].
    starts.append(rows.size());
    return starts;
}

double columnWidthOf(const LegendFonts& f, const QList<LegendEntry>& rows, qsizetype from,
                     qsizetype to, double cap) {
    double needed = 0;
    for (qsizetype i = from; i < to; ++i)
        needed = std::max(needed, f.needed(rows[i]));
    return std::min(cap, needed);
}

} // namespace

LegendPlace placeLegend(const QPainter& p, const QRectF& area, const QList<LegendEntry>& rows,
                        bool alignRight, const OverlaySpace* space) {
    if (rows.isEmpty()) return {};
    const LegendFonts f(p.device());
    double height = 0;
    for (const LegendEntry& r : rows)
        height += LegendFonts::rowHeight(r);
    // The legend takes at most 45 % of the area's width for its rows; longer labels are elided
    // when painted.
    const double bw = columnWidthOf(f, rows, 0, rows.size(), 0.45 * area.width());
    const QSizeF backing(bw + 10, height + 8);
    // The backing is bw + 10 wide, so this leaves 2 free at the right edge, as leftX does at the
    // left.
    const double rightX = area.right() - bw - 12;
    const double leftX = area.left() + 2;
    LegendPlace place{QRectF(QPointF(alignRight ? rightX : leftX, area.top() + 4), backing), 0};
    // With no space nothing is scored, and hidden stays 0.
    if (!space) return place;
    const double near = alignRight ? rightX : leftX;
    const double far = alignRight ? leftX : rightX;
    const double topY = area.top() + 4;
    const double bottomY = area.bottom() - backing.height() - 4;
    int best = -1;
    auto consider = [&](double x, double y) {
        // Nothing beats a place that hides nothing, so the remaining candidates cost no search.
        if (best == 0) return;
        const QRectF r(QPointF(x, y), backing);
        const int n = space->crossings(r);
        // Only a strictly lower count replaces the best, so among equals the earlier candidate
        // wins. The order of the calls below is therefore the order of preference.
        if (best < 0 || n < best) {
            best = n;
            place = {r, n};
        }
    };
    // The same condition as bottomY >= topY: the backing with 4 free above and below fits the
    // area.
    if (backing.height() + 8 <= area.height()) {
        for (const QPointF& corner : {QPointF(near, topY), QPointF(far, topY),
                                      QPointF(near, bottomY), QPointF(far, bottomY)})
            consider(corner.x(), corner.y());
        // The corners are done, so the sides are walked between them in steps of 8, the asked side
        // first at each height.
        for (double y = topY + 8; y < bottomY; y += 8) {
            consider(near, y);
            consider(far, y);
        }
    } else {
        consider(near, topY); // taller than the area: it hides what it covers
    }
    return place;
}

QRectF drawLegend(QPainter& p, const QRectF& area, const QList<LegendEntry>& rows, bool alignRight,
                  OverlaySpace* space) {
    if (rows.isEmpty()) return {};
    return drawLegendAt(p, rows, placeLegend(p, area, rows, alignRight, space), space);
}

QRectF drawLegendAt(QPainter& p, const QList<LegendEntry>& rows, const LegendPlace& place,
                    OverlaySpace* space) {
    if (rows.isEmpty()) return {};
    const LegendFonts f(p.device());
    p.save();
    // Taking off the 10 of padding gives back the column width placeLegend worked out. The height
    // is summed anew from the rows, which is why they must be the same ones.
    const QRectF drawnBox = paintLegendRows(p, f, rows, 0, rows.size(), place.backing.topLeft(),
                                            place.backing.width() - 10, kLegendAlpha);
    p.restore();
    if (space) space->addBox(drawnBox);
    return drawnBox;
}

// Uses the same column breaks and widths as drawLegendStrip, so with equal arguments and device
// the size is the one drawn. Columns stand side by side without a gap: widths 80 and 60 give 90 +
// 70 = 160.
QSizeF legendStripSize(const QPainter& p, const QList<LegendEntry>& rows, double maxHeight,
                       double columnWidth) {
    if (rows.isEmpty()) return {};
    const LegendFonts f(p.device());
    const QList<qsizetype> starts = legendColumns(rows, maxHeight);
    double width = 0;
    double height = 0;
    for (qsizetype c = 0; c + 1 < starts.size(); ++c) {
        width += columnWidthOf(f, rows, starts[c], starts[c + 1], columnWidth) + 10;
        double h = 8;
        for (qsizetype i = starts[c]; i < starts[c + 1]; ++i)
            h += LegendFonts::rowHeight(rows[i]);
        height = std::max(height, h);
    }
    return {width, height};
}

QRectF drawLegendStrip(QPainter& p, const QPointF& topLeft, const QList<LegendEntry>& rows,
                       double maxHeight, double columnWidth) {
    if (rows.isEmpty()) return {};
    const LegendFonts f(p.device());
    const QList<qsizetype> starts = legendColumns(rows, maxHeight);
    // Starts as a null rectangle, which a union ignores, so the result covers just the columns.
    QRectF all;
    QPointF at = topLeft;
    p.save();
    for (qsizetype c = 0; c + 1 < starts.size(); ++c) {
        const double bw = columnWidthOf(f, rows, starts[c], starts[c + 1], columnWidth);
        // Off the curves, the backing needs no translucency.
        all |= paintLegendRows(p, f, rows, starts[c], starts[c + 1], at, bw, 255);
        at.rx() += bw + 10;
    }
    p.restore();
    return all;
}

QRect drawCursorOverlay(QPainter& p, const QRectF& area, double x, double freq,
                        const QList<CursorEntry>& rows, const QRectF& avoid) {
    if (!(x >= area.left() && x <= area.right())) return {}; // also a NaN x: no pixel to round to
    const Theme& theme = Theme::instance();
    p.save();
    p.setPen(QPen(withAlpha(theme.accent(), 160), 1, Qt::DashLine));
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));

    p.setPen(QPen(theme.pageBg(), 1));
    for (const CursorEntry& r : rows) {
        // A curve above or below the area gets no dot, but still counts as a row of the box.
        if (r.y < area.top() || r.y > area.bottom()) continue;
        p.setBrush(r.color);
        p.drawEllipse(QPointF(x, r.y), 4, 4);
    }

    const QString heading = freq >= 1000 ? QStringLiteral("f = %1 kHz").arg(freq / 1000, 0, 'f', 2)
                                         : QStringLiteral("f = %1 Hz").arg(freq, 0, 'f', 1);
    const QFont mono = Theme::monoFont(8);
    QFont monoBold = mono;
    monoBold.setWeight(QFont::Bold);
    const QFontMetrics fm(mono, p.device());
    const int lineHeight = fm.height() + 2;
    const int areaLeft = qCeil(area.left()) + 1;
    const int areaRight = qFloor(area.right()) - 1; // the box ends before this
    const int areaTop = qCeil(area.top()) + 1;
    const int areaBottom = qFloor(area.bottom()) - 1;

    // As many rows as the area's height holds; the rest summed up in the last one.
    qsizetype shown = rows.size();
    // One line goes to the heading and 10 to padding. With lines of 15 and 100 between top and
    // bottom there is room for 90 / 15 - 1 = 5 rows; of 8 rows, 4 are shown and the fifth line
    // reads "4 more".
    const int roomRows = std::max(0, (areaBottom - areaTop - 10) / lineHeight - 1);
    if (shown > roomRows) shown = std::max<qsizetype>(0, roomRows - 1);
    const qsizetype left_out = rows.size() - shown;
    const QString more = left_out > 0 ? QStringLiteral("  … %1 more").arg(left_out) : QString();

    // Names elided in the middle where a line is wider than the area.
    const int maxText = areaRight - areaLeft - 16;
    QStringList lines;
    lines.reserve(shown + 1);
    int widest = std::max(fm.horizontalAdvance(heading), fm.horizontalAdvance(more));
    for (qsizetype k = 0; k < shown; ++k) {
        const CursorEntry& r = rows[k];
        const QString rest = QStringLiteral(": %1").arg(r.value);
        // Only the name gives way: the indent and the value keep their full width, and the name
        // gets what is left.
        const int room = maxText - fm.horizontalAdvance(QStringLiteral("  ") + rest);
        const QString label = fm.horizontalAdvance(r.label) > room
                                  ? fm.elidedText(r.label, Qt::ElideMiddle, std::max(room, 0))
                                  : r.label;
        lines.append(QStringLiteral("  %1%2").arg(label, rest));
        widest = std::max(widest, fm.horizontalAdvance(lines.back()));
    }
    // The 16 is 10 before the text and 6 after it, as in maxText.
    const int boxWidth = std::min(widest + 16, std::max(areaRight - areaLeft, 0));
    const int boxHeight = lineHeight * int(lines.size() + (more.isEmpty() ? 1 : 2)) + 10;
    // Normally 8 below the area's top; moved up if the box would pass the bottom, but not above
    // areaTop.
    int top = std::max(areaTop, std::min(qRound(area.top()) + 8, areaBottom - boxHeight));
    const int rightOfLine = qRound(x) + 10;
    const int leftOfLine = qRound(x) - boxWidth - 10;
    const bool roomRight = x + 10 + boxWidth < area.right() - 1;
    auto fitsAt = [&](int l) { return l >= areaLeft && l + boxWidth <= areaRight; };
    int left = roomRight ? rightOfLine : leftOfLine; // no room on the right: flip to the left
    // If neither the other side nor the spot below is free, the box stays where it is and overlaps
    // the rectangle to avoid.
    if (!avoid.isEmpty() && avoid.intersects(QRectF(left, top, boxWidth, boxHeight))) {
        // Beside the legend on the other side of the line, else below it.
        const int other = roomRight ? leftOfLine : rightOfLine;
        const int below = qCeil(avoid.bottom()) + 6;
        if (fitsAt(other) && !avoid.intersects(QRectF(other, top, boxWidth, boxHeight)))
            left = other;
        else if (below + boxHeight <= areaBottom)
            top = below;
    }
    // Where neither side of the line has the room, the box covers the line but stays inside.
    left = std::clamp(left, areaLeft, std::max(areaLeft, areaRight - boxWidth));
    // The outline's pen covers one pixel more to the right and below.
    const QRect box(left, top, boxWidth + 1, boxHeight + 1);

    p.setPen(QPen(theme.borderStrong(), 1));
    p.setBrush(theme.plotCursorBg()); // opaque: texts read over any curve
    p.drawRoundedRect(QRect(left, top, boxWidth, boxHeight), 1, 1);
    p.fillRect(QRect(left, top, 2, boxHeight), theme.accent());

    // The heading and the last summary line are not elided, so in a narrow area the clip cuts them
    // at the box. It is set after the outline is drawn, and restore() lifts it.
    p.setClipRect(box);
    const int baseline = top + 6 + fm.ascent();
    p.setFont(monoBold);
    p.setPen(theme.accentLight());
    p.drawText(QPoint(left + 10, baseline), heading);
    p.setFont(mono);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // lines holds the first rows in their own order, so one index serves both lists.
        p.setPen(rows[k].color);
        p.drawText(QPoint(left + 10, baseline + int(k + 1) * lineHeight), lines[k]);
    }
    if (!more.isEmpty()) {
        p.setPen(theme.textSecondary());
        p.drawText(QPoint(left + 10, baseline + int(lines.size() + 1) * lineHeight), more);
    }
    p.restore();
    return box;
}

void drawMarkerLabel(QPainter& p, const QRectF& area, double x, double y, const QColor& color,
                     const QString& text, OverlaySpace* space) {
    const QFont font = appFont(8, 700);
    const QFontMetricsF fm(font, p.device());
    const double w = fm.horizontalAdvance(text) + 8;
    const double h = fm.height() + 2;
    // The label sits 4 to the right of the marker, or 4 to the left where it would pass the area's
    // right edge.
    const bool roomRight = x + 4 + w <= area.right();
    double left = roomRight ? x + 4 : x - 4 - w;
    if (space) {
        const double otherLeft = roomRight ? x - 4 - w : x + 4;
        const bool otherFits = roomRight ? otherLeft >= area.left() : x + 4 + w <= area.right();
        // As y grows downwards, lowest is the smallest top allowed and highest the largest.
        const double lowest = area.top() + 2;
        const double highest = area.bottom() - h - 2;
        const double step = std::max(4.0, h / 2);
        bool found = false;
        int fewest = -1;
        double fewestLeft = left;
        double fewestTop = y;
        for (int k = 0; !found && k < 400; ++k) {
            // y, then y + step, y - step, y + 2 step, ...
            const double off = (k % 2 ? 1 : -1) * ((k + 1) / 2) * step;
            const double top = y + off;
            // The marked height itself is tried even when it lies outside these bounds. The search
            // ends once a step of this size leaves them both upwards and downwards.
            if ((top < lowest || top > highest) && k > 0) {
                if (y - ((k + 1) / 2) * step < lowest && y + ((k + 1) / 2) * step > highest) break;
                continue;
            }
            for (const double l : {left, otherLeft}) {
                if (l != left && !otherFits) continue;
                const int hidden = space->crossings(QRectF(l, top, w, h));
                if (hidden == 0) {
                    left = l;
                    y = top;
                    found = true;
                    break;
                }
                // A strict comparison keeps the first of equal spots: the one nearest the marked
                // height, on the preferred side.
                if (fewest < 0 || hidden < fewest) {
                    fewest = hidden;
                    fewestLeft = l;
                    fewestTop = top;
                }
            }
        }
        if (!found && fewest >= 0) {
            left = fewestLeft;
            y = fewestTop;
        }
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Theme::instance().plotBg(), kMarkerAlpha));
    const QRectF box(left, y, w, h);
    // Added only after the search, so the label does not count against itself, while later labels
    // keep off it.
    if (space) space->addBox(box);
    p.drawRoundedRect(box, 2, 2);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

QRectF drawLineLabel(QPainter& p, const QRectF& area, double y, const QString& text, bool atRight,
                     bool below, OverlaySpace* space, const QList<double>& across) {
    // Measured with the font the painter has now, so the caller sets font and pen beforehand.
    const QFontMetricsF fm(p.font(), p.device());
    const double w = fm.horizontalAdvance(text) + 4;
    const double h = std::ceil(fm.height());
    const double above = y - h - 1;
    const double under = y + 2;
    const double first = below ? under : above;
    const double second = below ? above : under;
    auto inside = [&](const QRectF& r) {
        // A neighbouring line that only touches the text's top or bottom edge is allowed.
        for (const double line : across)
            if (line > r.top() && line < r.bottom()) return false;
        return r.left() >= area.left() && r.right() <= area.right() && r.top() >= area.top() &&
               r.bottom() <= area.bottom();
    };
    // A shift moves the text away from the end it starts at: leftwards from the right end,
    // rightwards from the left one.
    auto at = [&](double shift, double top) {
        const double left = atRight ? area.right() - 2 - w - shift : area.left() + 4 + shift;
        return QRectF(left, top, w, h);
    };
    QRectF box;
    if (!space) {
        box = at(0, first);
    } else {
        // At the largest shift the text stops 2 short of the right edge or 4 short of the left
        // one. It is negative when the text is wider than the area allows, and then no place is
        // tried.
        const double room = area.width() - w - 6;
        for (double shift = 0; box.isEmpty() && shift <= room; shift += 6) {
            // Both sides of the line are tried before the text moves 6 further along it.
            for (const double top : {first, second}) {
                const QRectF r = at(shift, top);
                if (inside(r) && space->crossings(r) == 0) {
                    box = r;
                    break;
                }
            }
        }
        if (box.isEmpty()) return {};
        space->addBox(box);
    }
    p.drawText(box, Qt::AlignCenter, text);
    return box;
}

void addMarkerLine(OverlaySpace& space, const QRectF& area, double x) {
    // Given a width of 2 because addBox drops a rectangle of no width. As a box it weighs as much
    // as 50 curve segments.
    space.addBox(QRectF(x - 1, area.top(), 2, area.height()));
}
