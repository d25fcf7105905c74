#include "enclosurediagram.h"

#include "encgeo.h"
#include "theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Align = DiagramPainter::Align;
using Side = DiagramPainter::Side;

constexpr double kWall = 0.018; // m: every wall, board and baffle
constexpr double kTiny = 1e-9;  // m: shorter wall pieces are not drawn

using Gaps = std::vector<std::pair<double, double>>;

// Metre-to-pixel mapping of one drawing; y grows downward.
struct View {
    double scale = 0;
    double originX = 0;
    double originY = 0;

    double px(double x) const { return originX + scale * x; }
    double py(double y) const { return originY + scale * y; }
    QPointF pt(double x, double y) const { return QPointF(px(x), py(y)); }
    QRectF box(double x0, double y0, double x1, double y1) const {
        return QRectF(pt(x0, y0), pt(x1, y1)).normalized();
    }
};

// A driver's size in pixels.
struct DriverPx {
    double frame = 0;
    double cone = 0;
    double depth = 0;
};

QString num(double v, int decimals = 0) {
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

// The print set is the only one whose page background is white.
bool printScopeOpen() {
    return Theme::instance().pageBg() == QColor(Qt::white);
}

// A wall x0..x1 × y0..y1 (m), running along x (alongX) or y, broken by openings along its
// length. Each remaining piece is its own hatched rectangle.
void wall(const DiagramPainter& dp, const View& v, double x0, double x1, double y0, double y1,
          Gaps gaps, bool alongX) {
    std::sort(gaps.begin(), gaps.end());
    double cursor = alongX ? x0 : y0;
    const double end = alongX ? x1 : y1;
    const double t0 = alongX ? std::min(y0, y1) : std::min(x0, x1);
    const double t1 = alongX ? std::max(y0, y1) : std::max(x0, x1);
    auto piece = [&](double a, double b) {
        dp.solid(rectPath(alongX ? v.box(a, t0, b, t1) : v.box(t0, a, t1, b)));
    };
    for (const auto& [g0, g1] : gaps) {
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
    const double a = size.frame, c = size.cone, b = size.depth;
    if (a <= 1) return;
    const double t = std::max(0.03 * a, 2.0);
    QPainter& p = dp.painter;
    p.save();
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
    cap.moveTo(0.55 * b, -0.11 * a);
    cap.quadTo(0.55 * b - 0.9 * 0.22 * a, 0, 0.55 * b, 0.11 * a);
    dp.outline(cap, ink, 1, Qt::SolidLine);

    QPainterPath basket;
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

QTransform placeAt(double x, double y, double rotation = 0, bool mirrored = false) {
    QTransform t;
    t.translate(x, y);
    t.rotate(rotation);
    if (mirrored) t.scale(-1, 1);
    return t;
}

// The full length written at a broken port's break, drawn once the box and drivers are.
struct LengthMark {
    QString text;
    QColor colour;
    double x = 0;        // the break, px
    double baseline = 0; // px
    double wallX = 0;    // the outer face of the wall the port passes through, px
    int dir = 0;         // 0: no mark
};

// One port in the side section. outerX/innerX are the faces of the wall it passes through,
// dir +1 when the box lies toward +x (baffle), −1 toward −x (back wall); facingX is the inner
// face of the wall it points at.
void portTube(const DiagramPainter& dp, const View& v, const encgeo::PortView& port, double outerX,
              double innerX, int dir, double centreY, double facingX, bool labels,
              bool besideDriver, bool clipped, LengthMark* mark) {
    const bool slot = port.spec.rectangular != 0;
    const double t = slot ? kWall : std::max(0.002, port.spec.wallThickness);
    const bool sharesFloor = slot && port.spec.walls >= 1;
    if (!port.valid) return;
    const bool warned = port.fit == 2 || port.fit == 3 || port.misfit || port.length <= 0;
    const QColor colour = warned ? dp.danger() : dp.ink();
    const bool dashed = besideDriver && !warned;
    const double half = port.across / 2;
    const double insideRun =
        port.fit == 3 ? std::abs(facingX - innerX) + 0.0126 : port.insideLength;
    const double innerEnd = innerX + dir * insideRun;
    const double outerEnd = outerX - dir * port.outsideLength;

    if (port.length > 0) {
        for (int g : {-1, 1}) {
            if (g == 1 && sharesFloor) continue;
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

    const double markX = v.px((outerX + outerEnd) / 2);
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
    const double startX = clipped           ? markX - 9 * dir
                          : besideDriver    ? v.px(outerX)
                          : port.length > 0 ? v.px(innerEnd)
                                            : v.px(innerX + dir * 0.02);
    dp.airflow(QPointF(startX, axisY), QPointF(v.px(outerEnd) - 16 * dir, axisY));

    if (besideDriver || port.insideLength <= 0 || port.fit == 3) return;
    const double gapPx = std::abs(v.px(facingX) - v.px(innerEnd));
    if (!(gapPx > 14)) return;
    const QColor c = warned ? dp.danger() : dp.muted();
    const QString label = mmLabel(port.clearance);
    dp.measure(QPointF(v.px(innerEnd), axisY), QPointF(v.px(facingX), axisY), QString(), c,
               Side::Above);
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
        if (port.insideLength <= 0.0005)
            s += QStringLiteral(", all outside the box");
        else if (port.outsideLength <= 0.0005)
            s += QStringLiteral(", inside the box");
        else
            s += QStringLiteral(", %1 mm of it inside").arg(num(port.insideLength * 1000));
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Sealed, vented and bandpass boxes: one side section, front on the left.

struct PortBlock {
    double axis = 0;
    double top = 0;
    double bottom = 0;
};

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

QString volumeText(double litres) {
    const bool whole = litres >= 10 && std::abs(litres - std::round(litres)) <= 0.05;
    return num(litres, whole ? 0 : 1) + QStringLiteral(" L");
}

void drawBox(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
             double* scaleOut) {
    const bool bandpass = l.encType == 3 || l.encType == 4;
    const double H = l.box.height;
    const double D = l.box.depth;
    const double outerH = H + 2 * kWall;
    const double innerBack = bandpass ? l.frontDepth + l.rearDepth + 2 * kWall : D + kWall;
    const double outerDepth = bandpass ? l.frontDepth + l.rearDepth + 3 * kWall : D + 2 * kWall;
    const double driverX = bandpass ? l.frontDepth + kWall : 0;

    // 1. Ports as drawn, and the room they need beside the box.
    encgeo::PortView front = l.encType == 4 ? l.frontPort : l.port;
    encgeo::PortView rear = l.encType == 4 ? l.port : encgeo::PortView();
    const bool hasFront = (l.encType == 1 || l.encType == 3 || l.encType == 4) && front.valid;
    const bool hasRear = l.encType == 4 && rear.valid;
    const double ref = std::max(0.6 * outerH, outerDepth);
    QStringList portList;
    bool frontClipped = false, rearClipped = false;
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
    if (!bandpass && l.isobaric) leftReserve = std::max(leftReserve, l.driverDepth + 0.02);
    const QStringList noteList = portList + l.notes;
    const QString sizeNote = l.sizeNote();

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
        bottom = noteHeight + 34;
    }

    // 3. Scale and origin.
    const double aw = r.width() - left - right;
    const double ah = r.height() - 4 - bottom;
    if (aw < 20 || ah < 20) return;
    const double tw = leftReserve + outerDepth + rightReserve;
    double scale = std::min(ah / outerH, aw / tw);
    if (o.scale > 0 && o.scale < scale) scale = o.scale;
    if (scaleOut) {
        *scaleOut = scale;
        return;
    }
    View v;
    v.scale = scale;
    v.originX = r.x() + left + (aw - tw * scale) / 2 + leftReserve * scale;
    v.originY = r.y() + 4 + (ah - outerH * scale) / 2;

    // 4. Port and driver heights.
    const PortBlock frontBlock = hasFront ? portBlock(front, H) : PortBlock();
    const PortBlock rearBlock = hasRear ? portBlock(rear, H) : PortBlock();
    const double frame = l.frameDiameter;
    double limit = H + kWall;
    if (hasFront) limit = std::min(limit, frontBlock.top);
    if (hasRear) limit = std::min(limit, rearBlock.top);
    if (bandpass && limit - kWall < frame + 0.04) limit = H + kWall;
    if (l.portBesideDriver) limit = H + kWall;
    double driverAxis = (limit + kWall) / 2;
    if (frame > 0 && frame > limit - kWall)
        driverAxis = frame > H ? H / 2 + kWall : frame / 2 + kWall;

    // 5. Walls.
    wall(dp, v, 0, outerDepth, 0, kWall, {}, true);
    wall(dp, v, 0, outerDepth, H + kWall, outerH, {}, true);
    Gaps baffleGaps;
    if (!bandpass && frame > 0)
        baffleGaps.emplace_back(driverAxis - 0.44 * frame, driverAxis + 0.44 * frame);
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
    const QTransform outer = placeAt(bx - std::max(0.03 * size.frame, 2.0), cy, 0, true);
    if (frame > 0) {
        driverSymbol(dp, inner, size, kWall * scale, o.accent);
        if (l.isobaric) driverSymbol(dp, outer, size, 0, o.accent);
    }
    // A broken port's length over its outside part: at the break, else moved off the wall and
    // the driver in front of it, else shortened to the figure, else left out.
    for (const LengthMark& m : marks) {
        if (m.dir == 0) continue;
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
    keepOut.setFillRule(Qt::WindingFill);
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
    QStringList unplaced;
    for (const Chamber& ch : chambers) {
        const QString vol = volumeText(ch.volume);
        const bool nameShown = o.mode != 0 && !ch.name.isEmpty();
        const QSizeF vs = dp.textSize(vol, true, volSize);
        const QSizeF ns = nameShown ? dp.textSize(ch.name, false, 8) : QSizeF();
        bool placed = false;
        for (int withName = nameShown ? 1 : 0; withName >= 0 && !placed; --withName) {
            const double E = 4 + std::max(vs.width(), withName ? ns.width() : 0.0);
            const double height = vs.height() + (withName ? ns.height() : 0.0);
            const double spanLeft = v.px(ch.x0) + 3;
            const double span = v.px(ch.x1) - 3 - spanLeft;
            for (int atBottom = 0; atBottom < 2 && !placed; ++atBottom) {
                if (E > span) continue;
                const double y = atBottom ? v.py(H + kWall) - height - 4 : v.py(kWall) + 3;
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
        const double x = v.px(outerDepth + rightReserve) + 8;
        dp.measure(QPointF(x, v.py(kWall)), QPointF(x, v.py(H + kWall)), mmLabel(H), dp.muted(),
                   Side::Right);
    }
    const QString extra =
        unplaced.isEmpty() ? sizeNote
                           : unplaced.join(QStringLiteral(", ")) + QStringLiteral("; ") + sizeNote;
    notes(dp, QRectF(r.x(), r.y() + r.height() - noteHeight, r.width(), noteHeight), l.warnings,
          noteList, extra, true);
}

// ---------------------------------------------------------------------------------------------
// Transmission line, unfolded: x along the line from the driver-end wall, y across the axis.

void drawLine(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
              double* scaleOut) {
    const double L = l.lineLength;
    const double h0 = l.lineBore;
    const double h1 = l.lineMouth > 0 ? l.lineMouth : h0;
    const double hmax = std::max(h0, h1);
    auto h = [&](double x) { return h0 + (h1 - h0) * std::clamp(x / L, 0.0, 1.0); };
    const double frame = l.frameDiameter;

    const bool end1 = l.driverOffset < frame / 2 && frame <= h0 + 2 * kWall;
    const double x1 = std::max(frame / 2 + kWall, l.driverOffset);
    const bool dual = l.dualDriver;
    const bool end2 = dual && l.driver2Offset < frame / 2 && frame <= h1 + 2 * kWall;
    const bool side2 = dual && !end2;
    const double x2 = std::max(frame / 2 + kWall, l.driver2Offset);
    const bool anySide = !end1 || side2;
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
    if (anySide) below = std::max(below, l.driverDepth - hmax / 2 - kWall + 0.004);
    const double leftExt = end1 ? 0.032 : 0.022;
    const double rightExt = end2 ? 0.032 : 0.022;

    // 4.-6. Margins and scale.
    const double hMargin = o.mode == 0 ? 2 : (openMouth ? 26 : 6);
    const double vMargin = o.mode == 2 ? noteHeight + 44 : 2;
    const double aw = r.width() - 4 - hMargin;
    const double ah = r.height() - 4 - vMargin;
    if (aw < 30 || ah < 16) return;
    const double totalW = leftExt + L + rightExt;
    double scale = std::min(ah / (above + below), aw / totalW);
    if (o.scale > 0 && o.scale < scale) scale = o.scale;
    if (scaleOut) {
        *scaleOut = scale;
        return;
    }
    // 7. Origin on the line's axis at the driver-end wall.
    View v;
    v.scale = scale;
    v.originX = r.x() + 4 + leftExt * scale + (aw - totalW * scale) / 2;
    v.originY = r.y() + 4 + above * scale + (ah - (above + below) * scale) / 2;

    // 8. Bore with its stuffing.
    if (l.stuffing > 0) {
        QPainterPath bore;
        bore.addPolygon(
            QPolygonF({v.pt(0, -h0 / 2), v.pt(L, -h1 / 2), v.pt(L, h1 / 2), v.pt(0, h0 / 2)}));
        bore.closeSubpath();
        dp.dots(bore);
    }

    // 9. Top wall with openings for side-mounted drivers, bottom wall whole.
    auto piece = [&](double xa, double xb, double s) {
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
    std::sort(openings.begin(), openings.end());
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
    notes(dp, QRectF(r.x(), r.y() + r.height() - noteHeight, r.width(), noteHeight), {}, captions,
          extra, true);
}

// ---------------------------------------------------------------------------------------------
// Infinite baffle: the driver in a wall, listening side on the left, open space behind.

void drawBaffle(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
                double* scaleOut) {
    const QRectF& r = dp.rect;
    const double captionH =
        o.mode == 2 ? 2 * dp.textSize(QStringLiteral("x"), false, 8).height() + 6 : 0;
    const double aw = r.width() - 8;
    const double ah = r.height() - 8 - captionH;
    if (aw < 20 || ah < 20) return;
    const double frame = l.frameDiameter;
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
    const double W = ah / scale;
    const double m = W / 2;

    wall(dp, v, 0, kWall, 0, W, {{m - 0.44 * frame, m + 0.44 * frame}}, false);

    const DriverPx size{frame * scale, l.coneDiameter * scale, l.driverDepth * scale};
    const double cy = v.py(m);
    driverSymbol(dp, placeAt(v.originX, cy), size, kWall * scale, o.accent);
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

void drawEnclosure(const DiagramPainter& painter, const BoxModel& model,
                   const EnclosureDrawOptions& options) {
    const encgeo::Layout layout = encgeo::layoutFor(model);
    if (layout.hasBox) {
        dispatch(painter, layout, options, nullptr);
        return;
    }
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
    if (!layout.hasBox) return 0;
    double scale = 0;
    dispatch(painter, layout, options, &scale);
    return scale;
}
