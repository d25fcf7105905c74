/*
 * Draws a box model to scale in side view, or a hint when its layout has no box. drawEnclosure and
 * enclosureScale both build the layout and go through dispatch, which picks a routine by encType.
 * The line and baffle routines first fit one scale in pixels per metre to the rectangle, then set
 * up a View that maps metres to pixels, and then draw back to front. Given a scale pointer they
 * stop once the scale is known, so measuring and drawing cannot disagree about it.
 */
#include "enclosurediagram.h"
#include "enclosurediagram_parts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace encdiagram {

QString num(double v, int decimals) {
    // The sign test works on the formatted text because only rounding may turn the value into
    // zero: -0.04 at one decimal reads "-0.0" and comes out as "0.0".
    const QString s = QString::number(v, 'f', decimals);
    // Never "-0" for a value that rounds to zero.
    return (s.startsWith(QLatin1Char('-')) && s.toDouble() == 0) ? s.mid(1) : s;
}

QString mmLabel(double metres) {
    return num(metres * 1000.0) + QStringLiteral(" mm");
}

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

QPainterPath rectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}

// A wall x0..x1 × y0..y1 (m), running along x (alongX) or y, broken by openings along its
// length. Each remaining piece is its own hatched rectangle.
void wall(const DiagramPainter& dp, const View& v, double x0, double x1, double y0, double y1,
          Gaps gaps, bool alongX) {
    // The cursor below only moves forward, so the gaps must come in ascending order.
    std::sort(gaps.begin(), gaps.end());
    double cursor = alongX ? x0 : y0;
    const double end = alongX ? x1 : y1;
    // The two faces of the wall may be given in either order, but along its length the wall must
    // run from the smaller to the larger value, or no piece is drawn.
    const double t0 = alongX ? std::min(y0, y1) : std::min(x0, x1);
    const double t1 = alongX ? std::max(y0, y1) : std::max(x0, x1);
    auto piece = [&](double a, double b) {
        dp.solid(rectPath(alongX ? v.box(a, t0, b, t1) : v.box(t0, a, t1, b)));
    };
    for (const auto& [g0, g1] : gaps) {
        // Both gap ends are clipped to what is left of the wall, so overlapping gaps merge. For a
        // wall from 0 to 1 with gaps 0.2 to 0.4 and 0.3 to 0.5, the pieces are 0 to 0.2 and 0.5 to
        // 1.
        const double a = g0 < cursor ? cursor : std::min(end, g0);
        const double b = cursor > g1 ? cursor : std::min(end, g1);
        if (a - cursor > kTiny) piece(cursor, a);
        cursor = std::max(cursor, b);
    }
    if (end - cursor > kTiny) piece(cursor, end);
}

// A column of 8 pt sentences: warnings in danger, notes in ink, the extra line muted.
// Measures only when draw is false; returns the height used either way.
double notes(const DiagramPainter& dp, const QRectF& box, const QStringList& warnings,
             const QStringList& noteList, const QString& extra, bool draw) {
    // The height of the box is not used: y advances by the height each paragraph takes plus 2 px.
    // Measuring uses the same font and wrapping as drawing, so a first pass with draw false gives
    // the room the second pass needs at the same width.
    double y = box.y();
    auto one = [&](const QString& s, const QColor& c) {
        if (s.isEmpty()) return;
        const double h = draw ? dp.paragraph(QRectF(box.x(), y, box.width(), 400), s, c, 8)
                              : dp.paragraphHeight(box.width(), s, 8);
        y += h + 2;
    };
    for (const QString& s : warnings)
        one(s, dp.danger());
    for (const QString& s : noteList)
        one(s, dp.ink());
    one(extra, dp.muted());
    return y - box.y();
}

// A driver in side view, in a local frame: x along the axis from the mounting face into the
// driver's depth, y across. It fires toward −x.
void driverSymbol(const DiagramPainter& dp, const QTransform& transform, const DriverPx& size,
                  double basketStart, const QColor& colour) {
    // All proportions below derive from these three pixel sizes. A frame of 1 px or less draws
    // nothing, and returning here leaves the painter's state untouched.
    const double a = size.frame, c = size.cone, b = size.depth;
    if (a <= 1) return;
    // Flange thickness, at least 2 px so that it stays visible in small drawings. drawBaffle
    // repeats this expression to line up a second driver and must change with it.
    const double t = std::max(0.03 * a, 2.0);
    QPainter& p = dp.painter;
    p.save();
    // Combined with the painter's current transform rather than replacing it, so a translation or
    // scaling set by the caller still applies.
    p.setTransform(transform, true);
    const QColor ink = dp.ink();

    QPainterPath cone;
    cone.moveTo(0, -c / 2);
    cone.lineTo(0.55 * b, -0.11 * a);
    cone.lineTo(0.55 * b, 0.11 * a);
    cone.lineTo(0, c / 2);
    cone.closeSubpath();
    dp.fill(cone, colour.isValid() ? withAlpha(colour, 0.45) : withAlpha(dp.muted(), 0.18));
    dp.outline(cone, ink, 1.25, Qt::SolidLine);

    QPainterPath cap;
    // The control point lies 0.198 a in front of the cone's neck, and a quadratic curve reaches
    // half of that, so the cap bulges by about 0.1 a toward the listener.
    cap.moveTo(0.55 * b, -0.11 * a);
    cap.quadTo(0.55 * b - 0.9 * 0.22 * a, 0, 0.55 * b, 0.11 * a);
    dp.outline(cap, ink, 1, Qt::SolidLine);

    QPainterPath basket;
    // The struts start at basketStart, the wall thickness for a driver set in a wall, so they do
    // not cross the cut wall. Their 0.44 a matches the openings the callers cut, 0.88 of the frame
    // wide: a 200 mm frame gets a 176 mm hole and its flange overlaps the wall by 12 mm on each
    // side.
    basket.moveTo(basketStart, -0.44 * a);
    basket.lineTo(0.62 * b, -0.25 * a);
    basket.moveTo(basketStart, 0.44 * a);
    basket.lineTo(0.62 * b, 0.25 * a);
    dp.outline(basket, ink, 1, Qt::SolidLine);

    const QPainterPath magnet = rectPath(QRectF(0.62 * b, -0.25 * a, 0.38 * b, 0.5 * a));
    dp.fill(magnet, withAlpha(ink, 0.28));
    dp.outline(magnet, ink, 1.25, Qt::SolidLine);

    const QPainterPath flange = rectPath(QRectF(-t, -0.5 * a, t, a));
    dp.fill(flange, withAlpha(ink, 0.55));
    dp.outline(flange, ink, 1, Qt::SolidLine);
    p.restore();
}

// Qt applies the last call first, so a point is mirrored, then rotated, then moved. At 90 degrees
// the driver's depth points down the screen and it fires upward, as on the line's top wall;
// mirrored without rotation it fires to the right.
QTransform placeAt(double x, double y, double rotation, bool mirrored) {
    QTransform t;
    t.translate(x, y);
    t.rotate(rotation);
    if (mirrored) t.scale(-1, 1);
    return t;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Transmission line, unfolded: x along the line from the driver-end wall, y across the axis.

void drawLine(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
              double* scaleOut) {
    const double L = l.lineLength;
    const double h0 = l.lineBore;
    // Without a mouth size the line is drawn untapered, with the bore all along.
    const double h1 = l.lineMouth > 0 ? l.lineMouth : h0;
    const double hmax = std::max(h0, h1);
    // Inside height at x. Clamping keeps the end heights for the wall pieces that run kWall past
    // either end. With h0 = 0.2, h1 = 0.3 and L = 2, h(1) is 0.25.
    auto h = [&](double x) { return h0 + (h1 - h0) * std::clamp(x / L, 0.0, 1.0); };
    const double frame = l.frameDiameter;

    // A driver goes into the end wall when its offset is less than its own radius and the frame is
    // no larger than the bore plus both walls. Otherwise it sits on the top wall.
    const bool end1 = l.driverOffset < frame / 2 && frame <= h0 + 2 * kWall;
    // On the top wall the centre is pushed in far enough for the flange to start at least kWall
    // beyond the inner face of the end wall.
    const double x1 = std::max(frame / 2 + kWall, l.driverOffset);
    const bool dual = l.dualDriver;
    const bool end2 = dual && l.driver2Offset < frame / 2 && frame <= h1 + 2 * kWall;
    const bool side2 = dual && !end2;
    // Measured back from the far end, so the second driver's position along the line is L - x2.
    const double x2 = std::max(frame / 2 + kWall, l.driver2Offset);
    const bool anySide = !end1 || side2;
    // A second driver needs a wall at the far end, so a dual line is drawn closed there whatever
    // closedEnd says.
    const bool farWall = l.closedEnd || dual;
    const double wallEnd = farWall ? L + kWall : L;
    const bool openMouth = !l.closedEnd && !dual;

    // 1. Texts.
    const QStringList captions{
        QStringLiteral("Unfolded, to scale. Section heights are the equal-area diameters: %1 mm "
                       "at the driver end, %2 mm at the far end.")
            .arg(num(h0 * 1000), num(h1 * 1000))};
    QString extra;
    if (l.stuffing > 0)
        extra +=
            QStringLiteral("Stuffed at %1 kg/m³. ").arg(num(l.stuffing, l.stuffing < 10 ? 1 : 0));
    if (dual)
        extra += l.dualFlip ? QStringLiteral("Second driver at the far end, wired in reverse.")
                            : QStringLiteral("Second driver at the far end.");
    else if (l.closedEnd)
        extra += QStringLiteral("Far end closed.");
    if (l.isobaric) extra += QStringLiteral(" Isobaric pair: one driver shown.");
    extra = extra.trimmed();

    const QRectF& r = dp.rect;
    // 2. Note height (mode 2).
    const double noteHeight =
        o.mode == 2 ? notes(dp, QRectF(r.x(), r.y(), r.width(), 0), {}, captions, extra, false) : 0;

    // 3. Extents, m.
    const double above = hmax / 2 + kWall + (anySide ? 0.012 : 0);
    double below = hmax / 2 + kWall;
    if (end1 || end2) below = std::max(below, frame / 2);
    // A side-mounted driver hangs from the outer face of the top wall, so only the depth beyond
    // hmax / 2 + kWall reaches under the axis. A deep driver can come out below the bottom wall,
    // and this keeps room for it.
    if (anySide) below = std::max(below, l.driverDepth - hmax / 2 - kWall + 0.004);
    const double leftExt = end1 ? 0.032 : 0.022;
    const double rightExt = end2 ? 0.032 : 0.022;

    // 4.-6. Margins and scale.
    const double hMargin = o.mode == 0 ? 2 : (openMouth ? 26 : 6);
    // In mode 2 the margin holds the measured notes and 44 px for the dimension lines, which start
    // 9 px below the drawing and lie 20 px apart.
    const double vMargin = o.mode == 2 ? noteHeight + 44 : 2;
    const double aw = r.width() - 4 - hMargin;
    const double ah = r.height() - 4 - vMargin;
    // Leaves scaleOut unwritten, so enclosureScale returns its initial 0 for a rectangle this
    // small.
    if (aw < 30 || ah < 16) return;
    const double totalW = leftExt + L + rightExt;
    // The tighter direction decides: with 400 by 100 px free for a drawing 2 m wide and 0.4 m
    // high, the limits are 200 and 250 px/m, and 200 is used.
    double scale = std::min(ah / (above + below), aw / totalW);
    // A requested scale can only shrink the drawing, never push it out of the rectangle; 0 sets no
    // limit.
    if (o.scale > 0 && o.scale < scale) scale = o.scale;
    if (scaleOut) {
        *scaleOut = scale;
        return;
    }
    // 7. Origin on the line's axis at the driver-end wall.
    View v;
    v.scale = scale;
    // Space left over in either direction is split evenly, which centres the drawing when only one
    // direction limits the scale or a smaller scale was requested.
    v.originX = r.x() + 4 + leftExt * scale + (aw - totalW * scale) / 2;
    v.originY = r.y() + 4 + above * scale + (ah - (above + below) * scale) / 2;

    // 8. Bore with its stuffing.
    if (l.stuffing > 0) {
        // Dotted before the walls and drivers, so that these are painted over the stuffing.
        QPainterPath bore;
        bore.addPolygon(
            QPolygonF({v.pt(0, -h0 / 2), v.pt(L, -h1 / 2), v.pt(L, h1 / 2), v.pt(0, h0 / 2)}));
        bore.closeSubpath();
        dp.dots(bore);
    }

    // 9. Top wall with openings for side-mounted drivers, bottom wall whole.
    auto piece = [&](double xa, double xb, double s) {
        // s is -1 for the top wall and +1 for the bottom. Empty or reversed pieces, which arise
        // where openings overlap or reach an end, are dropped here, so the loop below need not
        // test for them.
        if (xb - xa <= kTiny) return;
        QPainterPath p;
        p.addPolygon(
            QPolygonF({v.pt(xa, s * h(xa) / 2), v.pt(xb, s * h(xb) / 2),
                       v.pt(xb, s * (h(xb) / 2 + kWall)), v.pt(xa, s * (h(xa) / 2 + kWall))}));
        p.closeSubpath();
        dp.solid(p);
    };
    Gaps openings;
    if (!end1) openings.emplace_back(x1 - 0.44 * frame, x1 + 0.44 * frame);
    if (side2) openings.emplace_back(L - x2 - 0.44 * frame, L - x2 + 0.44 * frame);
    // On a short line the far driver's opening can start before the near one's, and the cursor
    // needs them in order.
    std::sort(openings.begin(), openings.end());
    // The long walls start at the outer face of the end wall and so cover the corners; the end
    // walls span the bore height alone.
    double cursor = -kWall;
    for (const auto& [g0, g1] : openings) {
        piece(cursor, std::max(cursor, g0), -1);
        cursor = std::max(cursor, g1);
    }
    piece(cursor, wallEnd, -1);
    piece(-kWall, wallEnd, +1);

    // 10. End walls.
    Gaps endGap;
    if (end1) endGap.emplace_back(-0.44 * frame, 0.44 * frame);
    wall(dp, v, -kWall, 0, -h0 / 2, h0 / 2, endGap, false);
    if (farWall) {
        Gaps farGap;
        if (end2) farGap.emplace_back(-0.44 * frame, 0.44 * frame);
        wall(dp, v, L, L + kWall, -h1 / 2, h1 / 2, farGap, false);
    }

    // 11. Drivers (one of an isobaric pair).
    const DriverPx size{frame * scale, l.coneDiameter * scale, l.driverDepth * scale};
    const double basket = kWall * scale;
    // An end driver's mounting face lies on the outside of the wall, with its depth reaching into
    // the line. The one at the far end is mirrored so that it fires outward too.
    if (end1)
        driverSymbol(dp, placeAt(v.px(-kWall), v.originY), size, basket, o.accent);
    else
        driverSymbol(dp, placeAt(v.px(x1), v.py(-h(x1) / 2 - kWall), 90), size, basket, o.accent);
    if (end2)
        driverSymbol(dp, placeAt(v.px(L + kWall), v.originY, 0, true), size, basket, o.accent);
    else if (side2)
        driverSymbol(dp, placeAt(v.px(L - x2), v.py(-h(L - x2) / 2 - kWall), 90), size, basket,
                     o.accent);

    // 12. The air leaves through the open mouth.
    if (o.mode != 0 && openMouth)
        dp.airflow(QPointF(v.px(L) - 26, v.originY), QPointF(v.px(L) + 20, v.originY));

    // Mode 0 is the bare drawing, any other mode adds the airflow arrow, and dimensions and notes
    // belong to mode 2 alone.
    if (o.mode != 2) return;
    // 13. Driver position and length, then the notes.
    double y = v.originY + below * scale + 9;
    if (!end1 && l.driverOffset > 0) {
        dp.measure(QPointF(v.originX, y), QPointF(v.px(x1), y),
                   QStringLiteral("%1 m").arg(num(l.driverOffset, 2)), dp.muted(), Side::Below);
        y += 20;
    }
    dp.measure(QPointF(v.originX, y), QPointF(v.px(L), y), QStringLiteral("%1 m").arg(num(L, 2)),
               dp.muted(), Side::Below);
    // Pinned to the bottom of the rectangle in the height measured at the start, so the texts and
    // width must be the same as in that first call.
    notes(dp, QRectF(r.x(), r.y() + r.height() - noteHeight, r.width(), noteHeight), {}, captions,
          extra, true);
}

// ---------------------------------------------------------------------------------------------
// Infinite baffle: the driver in a wall, listening side on the left, open space behind.

void drawBaffle(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
                double* scaleOut) {
    const QRectF& r = dp.rect;
    // Room for two lines of caption and a 6 px gap; the caption is drawn into exactly this strip.
    const double captionH =
        o.mode == 2 ? 2 * dp.textSize(QStringLiteral("x"), false, 8).height() + 6 : 0;
    const double aw = r.width() - 8;
    const double ah = r.height() - 8 - captionH;
    if (aw < 20 || ah < 20) return;
    const double frame = l.frameDiameter;
    // Limits the driver's depth to 35 % of the free width and its frame to 55 % of the free
    // height, which leaves wall above and below it and space on both sides.
    double scale = std::min(0.35 * aw / l.driverDepth, 0.55 * ah / frame);
    if (o.scale > 0 && o.scale < scale) scale = o.scale;
    if (scaleOut) {
        *scaleOut = scale;
        return;
    }
    View v;
    v.scale = scale;
    v.originX = r.x() + 4 + 0.38 * aw;
    v.originY = r.y() + 4;
    // The wall has no size of its own: its height in metres is whatever fills the free height at
    // this scale. With 300 px at 500 px/m that is 0.6 m, and the driver sits at 0.3 m.
    const double W = ah / scale;
    const double m = W / 2;

    wall(dp, v, 0, kWall, 0, W, {{m - 0.44 * frame, m + 0.44 * frame}}, false);

    const DriverPx size{frame * scale, l.coneDiameter * scale, l.driverDepth * scale};
    const double cy = v.py(m);
    driverSymbol(dp, placeAt(v.originX, cy), size, kWall * scale, o.accent);
    // The second driver of the pair faces the first. Moving it by one flange thickness puts its
    // mirrored flange exactly over the first one's, and its basket starts at 0 because no wall
    // lies behind it.
    if (l.isobaric)
        driverSymbol(dp, placeAt(v.originX - std::max(0.03 * size.frame, 2.0), cy, 0, true), size,
                     0, o.accent);

    if (o.mode == 0) return;
    // Beside the magnet; where the area ends before the longer line, above the driver behind
    // the wall; where that has no room either, "open space" alone, or nothing.
    const QString open = QStringLiteral("open space");
    const QString behind = QStringLiteral("behind the driver");
    const QSizeF openSize = dp.textSize(open, false, 8);
    const double behindW = dp.textSize(behind, false, 8).width();
    const double lineH = openSize.height();
    const double beside = v.originX + kWall * scale + size.depth + 14;
    const double behindWall = v.originX + kWall * scale + 6;
    const double aboveDriver = cy - size.frame / 2 - 4; // baseline of the lower line
    // The two baselines lie 13 px apart around the driver's axis, and the wider line, "behind the
    // driver", decides whether both fit.
    if (beside + behindW <= r.right()) {
        dp.text(QPointF(beside, cy - 4), open, Align::Left, dp.muted(), false, 8);
        dp.text(QPointF(beside, cy + 9), behind, Align::Left, dp.muted(), false, 8);
    } else if (behindWall + behindW <= r.right() && aboveDriver - 2 * lineH >= r.top()) {
        dp.text(QPointF(behindWall, aboveDriver - lineH), open, Align::Left, dp.muted(), false, 8);
        dp.text(QPointF(behindWall, aboveDriver), behind, Align::Left, dp.muted(), false, 8);
    } else if (beside + openSize.width() <= r.right()) {
        dp.text(QPointF(beside, cy - 4), open, Align::Left, dp.muted(), false, 8);
    } else if (behindWall + openSize.width() <= r.right() && aboveDriver - lineH >= r.top()) {
        dp.text(QPointF(behindWall, aboveDriver), open, Align::Left, dp.muted(), false, 8);
    }
    if (o.mode != 2) return;
    QString caption = QStringLiteral("Infinite baffle: the driver works in a wall, with no box "
                                     "behind it.");
    if (l.drivers > 1) caption += QStringLiteral(" %1 drivers.").arg(l.drivers);
    dp.paragraph(QRectF(r.x(), r.y() + r.height() - captionH, r.width(), captionH), caption,
                 dp.muted(), 8);
}

// A null scaleOut draws; otherwise the chosen routine writes its scale there. Types other than 2
// and 5 are drawn as a box.
void dispatch(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
              double* scaleOut) {
    switch (l.encType) {
    case 2:
        drawBaffle(dp, l, o, scaleOut);
        break;
    case 5:
        drawLine(dp, l, o, scaleOut);
        break;
    default:
        drawBox(dp, l, o, scaleOut);
        break;
    }
}

} // namespace
} // namespace encdiagram

using encdiagram::Align;

void drawEnclosure(const DiagramPainter& painter, const BoxModel& model,
                   const EnclosureDrawOptions& options) {
    const encgeo::Layout layout = encgeo::layoutFor(model);
    if (layout.hasBox) {
        encdiagram::dispatch(painter, layout, options, nullptr);
        return;
    }
    // Mode 0 leaves the area empty rather than showing a hint.
    if (options.mode == 0) return;
    const QString hint =
        layout.encType == 5   ? QStringLiteral("Set the line's length and bore to see it drawn.")
        : layout.encType == 2 ? QStringLiteral("Set the driver's Sd to see it drawn.")
                              : QStringLiteral("Set the volume to see the enclosure drawn.");
    painter.text(painter.rect.center(), hint, Align::Center, painter.muted(), false, 8);
}

double enclosureScale(const DiagramPainter& painter, const BoxModel& model,
                      const EnclosureDrawOptions& options) {
    const encgeo::Layout layout = encgeo::layoutFor(model);
    // For the line and the baffle, a 0 passed back as options.scale sets no limit, so a model
    // without a drawing does not constrain others.
    if (!layout.hasBox) return 0;
    double scale = 0;
    encdiagram::dispatch(painter, layout, options, &scale);
    return scale;
}
