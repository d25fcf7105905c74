/*
 * Turns a box layout into a scaled side section with walls, ports, drivers, labels, dimensions and
 * notes. drawBox first works in metres, with x = 0 at the baffle's outer face and y = 0 at the
 * top's outer face growing downward, then fixes one scale and origin in a View that maps metres to
 * pixels. Port heights from portBlock decide where the driver sits and where the walls are cut, so
 * they come before any painting. Later steps paint over earlier ones, which is why portTube hands
 * a broken port's length back as a LengthMark instead of writing it. The same geometry also serves
 * a pure scale query that stops before anything is painted.
 */
#include "enclosurediagram_parts.h"
#include "theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace encdiagram {
namespace {

// The print set is the only one whose page background is white.
bool printScopeOpen() {
    // Only exact opaque white matches; a page colour that is merely close to white counts as a
    // screen theme.
    return Theme::instance().pageBg() == QColor(Qt::white);
}

// The full length written at a broken port's break, drawn once the box and drivers are.
struct LengthMark {
    // drawBox may cut the last three characters to save width, so the text has to end in a space
    // and a two-letter unit.
    QString text;
    QColor colour;
    double x = 0;        // the break, px
    double baseline = 0; // px
    double wallX = 0;    // the outer face of the wall the port passes through, px
    // The default 0 lets drawBox loop over both marks and skip the ones portTube did not fill.
    int dir = 0;         // 0: no mark
};

// One port in the side section. outerX/innerX are the faces of the wall it passes through,
// dir +1 when the box lies toward +x (baffle), −1 toward −x (back wall); facingX is the inner
// face of the wall it points at.
void portTube(const DiagramPainter& dp, const View& v, const encgeo::PortView& port, double outerX,
              double innerX, int dir, double centreY, double facingX, bool labels,
              bool besideDriver, bool clipped, LengthMark* mark) {
    // A slot is built from boards as thick as the box wall. A tube uses its own wall, but at least
    // 2 mm so that it stays visible at small scales.
    const bool slot = port.spec.rectangular != 0;
    const double t = slot ? kWall : std::max(0.002, port.spec.wallThickness);
    const bool sharesFloor = slot && port.spec.walls >= 1;
    if (!port.valid) return;
    // These cases switch the whole port to the danger colour, and they also override the dashed
    // style of a port beside the driver.
    const bool warned = port.fit == 2 || port.fit == 3 || port.misfit || port.length <= 0;
    const QColor colour = warned ? dp.danger() : dp.ink();
    const bool dashed = besideDriver && !warned;
    const double half = port.across / 2;
    // With fit 3 the tube is drawn 12.6 mm past the inner face of the opposite wall, whatever its
    // stored inside length, so the collision shows. With 300 mm between the walls the run is 312.6
    // mm.
    const double insideRun =
        port.fit == 3 ? std::abs(facingX - innerX) + 0.0126 : port.insideLength;
    const double innerEnd = innerX + dir * insideRun;
    // dir points into the box, so the outside part runs the other way: for a baffle port with 50
    // mm outside, outerEnd is −0.05 m.
    const double outerEnd = outerX - dir * port.outsideLength;

    // A port without length gets no side walls, but its airflow arrow is still drawn below.
    if (port.length > 0) {
        for (int g : {-1, 1}) {
            if (g == 1 && sharesFloor) continue;
            // For a baffle port outerEnd is the smaller x, for a back wall port innerEnd is.
            // Sorting them gives the box its left edge first in both cases.
            const QPainterPath side =
                rectPath(v.box(std::min(innerEnd, outerEnd), centreY + g * half,
                               std::max(innerEnd, outerEnd), centreY + g * (half + t)));
            if (dashed) {
                dp.outline(side, dp.muted(), 1, Qt::DashLine);
            } else if (slot && !warned) {
                dp.solid(side);
            } else {
                dp.fill(side, withAlpha(colour, 0.3));
                dp.outline(side, colour, 1, Qt::SolidLine);
            }
        }
        // The flare radius is 35 % of the opening but at least 8 mm: a 75 mm port gets about 26
        // mm. Each curve starts on the tube's outer surface one radius before the mouth and bends
        // outward by one radius. A flare value above 1 rounds the inner end too, if there is an
        // inside part.
        if (port.spec.flare > 0) {
            const double r = std::max(0.008, 0.35 * port.across);
            for (int g : {-1, 1}) {
                if (g == 1 && sharesFloor) continue;
                const double w = centreY + g * (half + t);
                QPainterPath flare;
                flare.moveTo(v.pt(outerEnd + dir * r, w));
                flare.quadTo(v.pt(outerEnd, w + g * r), v.pt(outerEnd, w));
                if (port.spec.flare > 1 && port.insideLength > 0) {
                    flare.moveTo(v.pt(innerEnd - dir * r, w));
                    flare.quadTo(v.pt(innerEnd, w + g * r), v.pt(innerEnd, w));
                }
                dp.outline(flare, colour, 1.1, Qt::SolidLine);
            }
        }
    }

    // The break sits halfway along the drawn outside part, which drawBox has already shortened
    // when clipped is set.
    const double markX = v.px((outerX + outerEnd) / 2);
    // A slanted strip in the background colour cuts through the tube, so it must follow the side
    // walls. It is sized in pixels and therefore looks the same at every scale. Only its two
    // slanted sides are stroked; the top and bottom stay open.
    if (clipped) {
        const double yTop = v.py(centreY - half - t) - 3;
        const double yBottom = v.py(centreY + half + t) + 3;
        QPainterPath gap;
        gap.addPolygon(QPolygonF({QPointF(markX - 1, yTop), QPointF(markX + 9, yTop),
                                  QPointF(markX + 1, yBottom), QPointF(markX - 9, yBottom)}));
        gap.closeSubpath();
        dp.fill(gap, printScopeOpen() ? QColor(Qt::white) : Theme::instance().sunkenBg());
        QPainterPath edges;
        edges.moveTo(markX - 1, yTop);
        edges.lineTo(markX - 9, yBottom);
        edges.moveTo(markX + 9, yTop);
        edges.lineTo(markX + 1, yBottom);
        dp.outline(edges, colour, 1, Qt::SolidLine);
        // port.length is still the real length, since clipping changes only outsideLength.
        if (labels && mark)
            *mark = {mmLabel(port.length),
                     warned ? dp.danger() : dp.muted(),
                     markX,
                     yTop - 4,
                     v.px(outerX),
                     dir};
    }
    if (!labels) return;

    // The air leaves the box through the port.
    const double axisY = v.py(centreY);
    // The arrow starts where the channel is visible: outside the break when clipped, at the wall's
    // outer face when the inside part is only dashed, else at the inner end. Without a length it
    // starts 20 mm inside the wall. It ends 16 px beyond the mouth, which the side margins in
    // drawBox allow for.
    const double startX = clipped           ? markX - 9 * dir
                          : besideDriver    ? v.px(outerX)
                          : port.length > 0 ? v.px(innerEnd)
                                            : v.px(innerX + dir * 0.02);
    dp.airflow(QPointF(startX, axisY), QPointF(v.px(outerEnd) - 16 * dir, axisY));

    // The rest dimensions the free distance between the inner end and the opposite wall. That has
    // no meaning without an inside part or when the tube already reaches the wall.
    if (besideDriver || port.insideLength <= 0 || port.fit == 3) return;
    const double gapPx = std::abs(v.px(facingX) - v.px(innerEnd));
    // Written as a negation so that a NaN distance returns as well.
    if (!(gapPx > 14)) return;
    const QColor c = warned ? dp.danger() : dp.muted();
    const QString label = mmLabel(port.clearance);
    dp.measure(QPointF(v.px(innerEnd), axisY), QPointF(v.px(facingX), axisY), QString(), c,
               Side::Above);
    // The line is drawn without text because the label may be wider than the gap. It is centred if
    // it fits with 6 px to spare. Otherwise it ends 10 px short of the opposite wall and runs back
    // into the port's opening, provided half the opening is at least the text height plus 4 px.
    // Failing both, only the line remains.
    const QSizeF ls = dp.textSize(label, false, 8);
    const double baseline = axisY - 5;
    if (ls.width() + 6 <= gapPx) {
        dp.text(QPointF((v.px(innerEnd) + v.px(facingX)) / 2, baseline), label, Align::Center, c,
                false, 8);
    } else if (half * v.scale >= ls.height() + 4) {
        dp.text(QPointF(v.px(facingX) - 10 * dir, baseline), label,
                dir == 1 ? Align::Right : Align::Left, c, false, 8);
    }
}

// "Port: Ø 75 × 215 mm, 40 mm of it inside"
QString portFact(const encgeo::PortView& port) {
    QString s = QStringLiteral("%1: %2").arg(port.name, port.sizeText());
    if (port.length > 0) {
        // Less than half a millimetre counts as nothing, so rounding residue never produces "0 mm
        // of it inside".
        if (port.insideLength <= 0.0005)
            s += QStringLiteral(", all outside the box");
        else if (port.outsideLength <= 0.0005)
            s += QStringLiteral(", inside the box");
        else
            s += QStringLiteral(", %1 mm of it inside").arg(num(port.insideLength * 1000));
    }
    return s;
}

// Heights of a port in metres, measured down from the top's outer face. top and bottom include the
// port's own walls, so they serve as the wall cut-out, the driver's lower limit and the label
// exclusion zone.
struct PortBlock {
    double axis = 0;
    double top = 0;
    double bottom = 0;
};

// Ports that do not share the floor end 20 mm above it. For H = 0.3, a 75 mm tube with a 3 mm wall
// has its bottom at kWall + 0.28, its axis at kWall + 0.2395 and its top at kWall + 0.199. A slot
// on the floor has only an upper board, so its axis is half the opening above the floor.
PortBlock portBlock(const encgeo::PortView& p, double H) {
    const double a = p.across;
    PortBlock b;
    if (p.spec.rectangular == 0) {
        const double t = std::max(0.002, p.spec.wallThickness);
        b.bottom = H + kWall - 0.02;
        b.axis = b.bottom - t - a / 2;
        b.top = b.axis - a / 2 - t;
    } else if (p.spec.walls >= 1) {
        b.bottom = H + kWall; // the slot sits on the floor
        b.axis = b.bottom - a / 2;
        b.top = b.axis - a / 2 - kWall;
    } else {
        b.bottom = H + kWall - 0.02;
        b.axis = b.bottom - kWall - a / 2;
        b.top = b.axis - a / 2 - kWall;
    }
    return b;
}

// From 10 litres up, a value within 0.05 of a whole number loses its decimal: 42.04 is written as
// 42 and 42.3 as 42.3. Below 10 one decimal is always requested.
QString volumeText(double litres) {
    const bool whole = litres >= 10 && std::abs(litres - std::round(litres)) <= 0.05;
    return num(litres, whole ? 0 : 1) + QStringLiteral(" L");
}

} // namespace

// With scaleOut set, the function stores the scale and returns before painting; the notes calls up
// to that point only measure. If the area is too small it returns without writing scaleOut, so the
// caller must initialise it.
void drawBox(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
             double* scaleOut) {
    // Types 3 and 4 have two chambers with a divider, hence three walls along the depth; the box
    // depth D is not used for them. The driver then sits on the divider's front face, otherwise on
    // the baffle's outer face at x = 0.
    const bool bandpass = l.encType == 3 || l.encType == 4;
    const double H = l.box.height;
    const double D = l.box.depth;
    const double outerH = H + 2 * kWall;
    const double innerBack = bandpass ? l.frontDepth + l.rearDepth + 2 * kWall : D + kWall;
    const double outerDepth = bandpass ? l.frontDepth + l.rearDepth + 3 * kWall : D + 2 * kWall;
    const double driverX = bandpass ? l.frontDepth + kWall : 0;

    // 1. Ports as drawn, and the room they need beside the box.
    encgeo::PortView front = l.encType == 4 ? l.frontPort : l.port;
    // Only type 4 has a port in the back wall, and there l.port is that rear port. For types 1 and
    // 3 l.port is the one in the baffle. Both are copies, so clipping leaves the layout untouched.
    encgeo::PortView rear = l.encType == 4 ? l.port : encgeo::PortView();
    const bool hasFront = (l.encType == 1 || l.encType == 3 || l.encType == 4) && front.valid;
    const bool hasRear = l.encType == 4 && rear.valid;
    const double ref = std::max(0.6 * outerH, outerDepth);
    QStringList portList;
    bool frontClipped = false, rearClipped = false;
    // The fact text is taken before shortening, so the notes state real lengths. A box 0.6 m high
    // and 0.3 m deep gives ref = 0.36 m: an outside part of 0.44 m is drawn in full, one of 0.5 m
    // exceeds 0.45 m and is drawn as 0.36 m with a break.
    auto clip = [&](encgeo::PortView& p, bool& clipped) {
        portList << portFact(p);
        if (p.outsideLength > 1.25 * ref) {
            p.outsideLength = ref;
            clipped = true;
        }
    };
    if (hasFront) clip(front, frontClipped);
    if (hasRear) clip(rear, rearClipped);
    double leftReserve = hasFront ? std::max(front.outsideLength + 0.012, 0.012) : 0.012;
    // A driver deeper than the box reaches out of its back: the height line goes beside it.
    const double driverOut =
        l.frameDiameter > 0 ? std::max(0.0, driverX + l.driverDepth - outerDepth) : 0;
    const double rightReserve = hasRear ? rear.outsideLength + 0.012 : 0.006 + driverOut;
    // The outer driver of a pair on the baffle stands in front of the box by its whole depth. In a
    // bandpass box it is inside the front chamber and needs no room here.
    if (!bandpass && l.isobaric) leftReserve = std::max(leftReserve, l.driverDepth + 0.02);
    const QStringList noteList = portList + l.notes;
    const QString sizeNote = l.sizeNote();

    // x0 and x1 are the inner faces of the chamber's walls in metres. The name is empty for a
    // single chamber.
    struct Chamber {
        double x0, x1, volume;
        QString name;
        QString unplacedText() const {
            const QString vol = volumeText(volume);
            return name.isEmpty() ? vol : QStringLiteral("%1 %2").arg(vol, name);
        }
    };
    std::vector<Chamber> chambers;
    if (bandpass) {
        chambers.push_back({kWall, l.frontDepth + kWall, l.volumeFront_L, QStringLiteral("front")});
        chambers.push_back(
            {l.frontDepth + 2 * kWall, innerBack, l.volumeL,
             l.encType == 3 ? QStringLiteral("rear, sealed") : QStringLiteral("rear")});
    } else {
        chambers.push_back({kWall, innerBack, l.volumeL, QString()});
    }

    // 2. Margins.
    const QRectF& r = dp.rect;
    // Side margins in pixels: 22 leaves room for the airflow arrow beyond a port, 58 for the
    // height dimension, which is left out when a rear port occupies that side.
    double left = 2, right = 2, bottom = 2, noteHeight = 0;
    if (o.mode != 0) {
        left = hasFront ? 22 : 6;
        right = hasRear ? 22 : (o.mode == 2 ? 58 : 6);
    }
    if (o.mode == 2) {
        // Room for volume labels that may join the size line. Two named chambers can make that
        // line longer than one spare label allows, so the block is also measured with every
        // label in it; otherwise its last line could fall below the area.
        const QRectF measureBox(r.x(), r.y(), r.width(), 0);
        QStringList all;
        for (const Chamber& ch : chambers)
            all << ch.unplacedText();
        noteHeight = std::max(
            notes(dp, measureBox, l.warnings, noteList, sizeNote + QStringLiteral("  88.8 L"),
                  false),
            notes(dp, measureBox, l.warnings, noteList,
                  all.join(QStringLiteral(", ")) + QStringLiteral("; ") + sizeNote, false));
        // The extra 34 px hold the depth dimension and its label between the box and the notes.
        bottom = noteHeight + 34;
    }

    // 3. Scale and origin.
    const double aw = r.width() - left - right;
    const double ah = r.height() - 4 - bottom;
    if (aw < 20 || ah < 20) return;
    const double tw = leftReserve + outerDepth + rightReserve;
    // The tighter direction decides: 300 px for 0.6 m gives 500, 200 px for 0.5 m gives 400, so
    // 400 is used. A requested scale of 250 would replace it, one of 450 would be ignored.
    double scale = std::min(ah / outerH, aw / tw);
    if (o.scale > 0 && o.scale < scale) scale = o.scale;
    if (scaleOut) {
        *scaleOut = scale;
        return;
    }
    View v;
    v.scale = scale;
    // The whole width including both reserves is centred, then the origin moves right by the left
    // reserve so that x = 0 lands on the baffle.
    v.originX = r.x() + left + (aw - tw * scale) / 2 + leftReserve * scale;
    v.originY = r.y() + 4 + (ah - outerH * scale) / 2;

    // 4. Port and driver heights.
    const PortBlock frontBlock = hasFront ? portBlock(front, H) : PortBlock();
    const PortBlock rearBlock = hasRear ? portBlock(rear, H) : PortBlock();
    const double frame = l.frameDiameter;
    // limit is the lowest height the driver may reach, normally the top of the higher port. A
    // bandpass driver sits on the divider, not in the ported wall, so it takes the full height if
    // fewer than 40 mm would be left over. A port beside the driver does not limit it either.
    double limit = H + kWall;
    if (hasFront) limit = std::min(limit, frontBlock.top);
    if (hasRear) limit = std::min(limit, rearBlock.top);
    if (bandpass && limit - kWall < frame + 0.04) limit = H + kWall;
    if (l.portBesideDriver) limit = H + kWall;
    // Centred in the free height: with limit at kWall + 0.3 the axis is at kWall + 0.15. A frame
    // too big for that space moves up against the top panel, and one taller than the box is
    // centred on the box and overlaps both panels.
    double driverAxis = (limit + kWall) / 2;
    if (frame > 0 && frame > limit - kWall)
        driverAxis = frame > H ? H / 2 + kWall : frame / 2 + kWall;

    // 5. Walls.
    wall(dp, v, 0, outerDepth, 0, kWall, {}, true);
    wall(dp, v, 0, outerDepth, H + kWall, outerH, {}, true);
    Gaps baffleGaps;
    // The cut-out is 88 % of the frame, 176 mm for a 200 mm driver, so the flange still overlaps
    // the panel.
    if (!bandpass && frame > 0)
        baffleGaps.emplace_back(driverAxis - 0.44 * frame, driverAxis + 0.44 * frame);
    // A port beside the driver gets no gap, because the section does not cut through it.
    if (hasFront && !l.portBesideDriver) baffleGaps.emplace_back(frontBlock.top, frontBlock.bottom);
    wall(dp, v, 0, kWall, kWall, H + kWall, baffleGaps, false);
    Gaps backGaps;
    if (hasRear) backGaps.emplace_back(rearBlock.top, rearBlock.bottom);
    wall(dp, v, innerBack, outerDepth, kWall, H + kWall, backGaps, false);
    if (bandpass) {
        Gaps dividerGaps;
        if (frame > 0)
            dividerGaps.emplace_back(driverAxis - 0.44 * frame, driverAxis + 0.44 * frame);
        wall(dp, v, l.frontDepth + kWall, l.frontDepth + 2 * kWall, kWall, H + kWall, dividerGaps,
             false);
    }

    // 6. Ports.
    const bool labels = o.mode != 0;
    LengthMark marks[2];
    // A front port points at the divider in a bandpass box and at the back wall otherwise; the
    // rear port points forward at the divider's rear face.
    if (hasFront)
        portTube(dp, v, front, 0, kWall, +1, frontBlock.axis,
                 bandpass ? l.frontDepth + kWall : innerBack, labels, l.portBesideDriver,
                 frontClipped, &marks[0]);
    if (hasRear)
        portTube(dp, v, rear, outerDepth, innerBack, -1, rearBlock.axis, l.frontDepth + 2 * kWall,
                 labels, false, rearClipped, &marks[1]);

    // 7. Driver, and the outer one of an isobaric pair face to face in front of it.
    const DriverPx size{frame * scale, l.coneDiameter * scale, l.driverDepth * scale};
    const double bx = v.px(driverX);
    const double cy = v.py(driverAxis);
    const QTransform inner = placeAt(bx, cy);
    // The partner is shifted forward by one flange thickness, 3 % of the frame but at least 2 px.
    // The label checks below repeat this formula and must change with it.
    const QTransform outer = placeAt(bx - std::max(0.03 * size.frame, 2.0), cy, 0, true);
    if (frame > 0) {
        driverSymbol(dp, inner, size, kWall * scale, o.accent);
        if (l.isobaric) driverSymbol(dp, outer, size, 0, o.accent);
    }
    // A broken port's length over its outside part: at the break, else moved off the wall and
    // the driver in front of it, else shortened to the figure, else left out.
    for (const LengthMark& m : marks) {
        if (m.dir == 0) continue;
        // The text must stay clear of the box outline, enlarged by an isobaric partner in front
        // and by a driver that reaches out of the back.
        QRectF keep(QPointF(v.px(0), v.py(0)), QPointF(v.px(outerDepth), v.py(outerH)));
        if (frame > 0 && l.isobaric) {
            const double flange = std::max(0.03 * size.frame, 2.0);
            keep = keep.united(QRectF(bx - flange - size.depth, cy - size.frame / 2,
                                      size.depth + flange, size.frame));
        }
        if (frame > 0 && driverX + l.driverDepth > outerDepth)
            keep = keep.united(QRectF(bx, cy - size.frame / 2, size.depth, size.frame));
        // Between the drawing's edge and the wall, a few pixels off both.
        const double lo = m.dir > 0 ? r.left() + 1 : m.wallX + 3;
        const double hi = m.dir > 0 ? m.wallX - 3 : r.right() - 1;
        for (const QString& t : {m.text, m.text.chopped(3)}) {
            const QSizeF ts = dp.textSize(t, false, 8);
            // This test also keeps the bounds of the clamp below in order; std::clamp is undefined
            // when the lower bound exceeds the upper.
            if (ts.width() > hi - lo) continue;
            const double x = std::clamp(m.x - ts.width() / 2, lo, hi - ts.width());
            const QRectF box(x, m.baseline - ts.height(), ts.width(), ts.height());
            if (box.top() < r.top() || keep.intersects(box)) continue;
            dp.text(QPointF(x, m.baseline), t, Align::Left, m.colour, false, 8);
            break;
        }
    }

    // 8. Chamber labels, kept clear of the drivers and the ports' inside parts. A driver on a
    // bandpass divider has its flange, and an isobaric partner all of itself, in the front
    // chamber, so each drawn driver's side outline and flange are kept clear.
    QPainterPath keepOut;
    // Under Qt's default odd-even rule, overlapping areas would count as empty; the winding rule
    // keeps areas that run the same way filled.
    keepOut.setFillRule(Qt::WindingFill);
    // The outline has full frame height up to basketStart, tapers to half of it at 62 % of the
    // depth and keeps that to the end. For a = 100, b = 60 and s = 8 px it is ±50 up to 8 and ±25
    // from 37.2 to 60. place also carries the turn of the outer driver, and basketStart repeats
    // the value passed to driverSymbol.
    auto keepDriverClear = [&](const QTransform& place, double basketStart) {
        const double a = size.frame, b = size.depth, s = basketStart;
        const double flange = std::max(0.03 * a, 2.0);
        keepOut.addPolygon(place.map(QPolygonF(
            {QPointF(0, -a / 2), QPointF(s, -a / 2), QPointF(0.62 * b, -a / 4), QPointF(b, -a / 4),
             QPointF(b, a / 4), QPointF(0.62 * b, a / 4), QPointF(s, a / 2), QPointF(0, a / 2)})));
        keepOut.closeSubpath();
        keepOut.addPolygon(place.map(QPolygonF(QRectF(-flange, -a / 2, flange, a))));
        keepOut.closeSubpath();
    };
    if (frame > 0) {
        keepDriverClear(inner, kWall * scale);
        if (l.isobaric) keepDriverClear(outer, 0);
    }
    if (!l.portBesideDriver) {
        if (hasFront && front.insideLength > 0)
            keepOut.addRect(
                v.box(kWall, frontBlock.top, kWall + front.insideLength, frontBlock.bottom));
        if (hasRear && rear.insideLength > 0)
            keepOut.addRect(
                v.box(innerBack - rear.insideLength, rearBlock.top, innerBack, rearBlock.bottom));
    }

    const double volSize = o.mode == 0 ? 7 : 9;
    // Collects labels that find no free spot; they join the size line, which is written in mode 2
    // only.
    QStringList unplaced;
    for (const Chamber& ch : chambers) {
        const QString vol = volumeText(ch.volume);
        const bool nameShown = o.mode != 0 && !ch.name.isEmpty();
        const QSizeF vs = dp.textSize(vol, true, volSize);
        const QSizeF ns = nameShown ? dp.textSize(ch.name, false, 8) : QSizeF();
        bool placed = false;
        // Tries the volume with the chamber name first, near the top and then near the bottom, and
        // only then the volume alone. A missing name is thus preferred to a missing volume.
        for (int withName = nameShown ? 1 : 0; withName >= 0 && !placed; --withName) {
            const double E = 4 + std::max(vs.width(), withName ? ns.width() : 0.0);
            const double height = vs.height() + (withName ? ns.height() : 0.0);
            const double spanLeft = v.px(ch.x0) + 3;
            const double span = v.px(ch.x1) - 3 - spanLeft;
            for (int atBottom = 0; atBottom < 2 && !placed; ++atBottom) {
                if (E > span) continue;
                const double y = atBottom ? v.py(H + kWall) - height - 4 : v.py(kWall) + 3;
                // f slides the label from the left end (0) to the right end (1) of the free span.
                // With a span of 200 and E = 40, 0.74 puts the centre 138.4 px from the left. A
                // single chamber starts right of the middle, away from the driver on the baffle.
                for (double f : {bandpass ? 0.5 : 0.74, 0.88, 1.0}) {
                    const double centre = (span - E) * f + spanLeft + E / 2;
                    if (keepOut.intersects(QRectF(centre - E / 2, y, E, height))) continue;
                    dp.text(QPointF(centre, y + vs.height() - 2), vol, Align::Center, dp.ink(),
                            true, volSize);
                    if (withName)
                        dp.text(QPointF(centre, y + height - 2), ch.name, Align::Center, dp.muted(),
                                false, 8);
                    placed = true;
                    break;
                }
            }
        }
        if (!placed) unplaced << ch.unplacedText();
    }

    // 9. Driver count, right of the magnet.
    QString count = l.drivers > 1 ? QStringLiteral("× %1").arg(l.drivers) : QString();
    if (l.isobaric && o.mode != 0)
        count =
            count.isEmpty() ? QStringLiteral("isobaric pair") : count + QStringLiteral(" pairs");
    if (!count.isEmpty()) {
        const double x = bx + size.depth + 5;
        if (x + dp.textSize(count, true, 8).width() < v.px(innerBack) - 2)
            dp.text(QPointF(x, cy + 4), count, Align::Left, dp.ink(), true, 8);
    }

    if (o.mode != 2) return;

    // 10. Dimensions and the note block.
    const double dimY = v.py(outerH) + 9;
    if (bandpass) {
        // Each chamber's depth under it where the two labels have the room; else both lines
        // bare and one label under the whole box, or none where even that is too wide.
        const QString frontText = mmLabel(l.frontDepth);
        const QString rearText = mmLabel(l.rearDepth);
        const double frontMid = (v.px(kWall) + v.px(l.frontDepth + kWall)) / 2;
        const double rearMid = (v.px(l.frontDepth + 2 * kWall) + v.px(innerBack)) / 2;
        const double frontW = dp.textSize(frontText, false, 8).width();
        const double rearW = dp.textSize(rearText, false, 8).width();
        // The labels need 4 px between them and must stay inside the area. With centres at 100 and
        // 150 and widths of 40 and 50, the first needs up to 124 and the second starts at 125, so
        // both are shown.
        const bool apart = frontMid + frontW / 2 + 4 <= rearMid - rearW / 2 &&
                           frontMid - frontW / 2 >= r.left() && rearMid + rearW / 2 <= r.right();
        dp.measure(QPointF(v.px(kWall), dimY), QPointF(v.px(l.frontDepth + kWall), dimY),
                   apart ? frontText : QString(), dp.muted(), Side::Below);
        dp.measure(QPointF(v.px(l.frontDepth + 2 * kWall), dimY), QPointF(v.px(innerBack), dimY),
                   apart ? rearText : QString(), dp.muted(), Side::Below);
        if (!apart) {
            const QString both =
                QStringLiteral("%1 + %2").arg(num(l.frontDepth * 1000, 0), rearText);
            const QSizeF bs = dp.textSize(both, false, 8);
            if (bs.width() <= r.width()) {
                const double mid = (v.px(kWall) + v.px(innerBack)) / 2;
                const double x = std::clamp(mid - bs.width() / 2, r.left(), r.right() - bs.width());
                dp.text(QPointF(x, dimY + bs.height() + 1), both, Align::Left, dp.muted(), false,
                        8);
            }
        }
    } else {
        dp.measure(QPointF(v.px(kWall), dimY), QPointF(v.px(innerBack), dimY), mmLabel(D),
                   dp.muted(), Side::Below);
    }
    if (!hasRear) {
        // rightReserve already contains the part of a deep driver that sticks out of the back, so
        // the line clears it.
        const double x = v.px(outerDepth + rightReserve) + 8;
        dp.measure(QPointF(x, v.py(kWall)), QPointF(x, v.py(H + kWall)), mmLabel(H), dp.muted(),
                   Side::Right);
    }
    const QString extra =
        unplaced.isEmpty() ? sizeNote
                           : unplaced.join(QStringLiteral(", ")) + QStringLiteral("; ") + sizeNote;
    // The block is anchored to the bottom edge with the height measured in step 2, so any change
    // to the text passed here has to be matched in that measurement.
    notes(dp, QRectF(r.x(), r.y() + r.height() - noteHeight, r.width(), noteHeight), l.warnings,
          noteList, extra, true);
}

} // namespace encdiagram
