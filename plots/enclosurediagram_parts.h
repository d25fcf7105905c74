#pragma once

// Shared by the enclosure drawing's files only; not part of the plots interface.

#include "diagrampainter.h"
#include "encgeo.h"
#include "enclosurediagram.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <utility>
#include <vector>

namespace encdiagram {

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

QString num(double v, int decimals = 0);
QString mmLabel(double metres);
QColor withAlpha(QColor c, double a);
QPainterPath rectPath(const QRectF& r);

// A wall x0..x1 × y0..y1 (m), running along x (alongX) or y, broken by openings along its
// length. Each remaining piece is its own hatched rectangle.
void wall(const DiagramPainter& dp, const View& v, double x0, double x1, double y0, double y1,
          Gaps gaps, bool alongX);

// A column of 8 pt sentences: warnings in danger, notes in ink, the extra line muted.
// Measures only when draw is false; returns the height used either way.
double notes(const DiagramPainter& dp, const QRectF& box, const QStringList& warnings,
             const QStringList& noteList, const QString& extra, bool draw);

// A driver in side view, in a local frame: x along the axis from the mounting face into the
// driver's depth, y across. It fires toward −x.
void driverSymbol(const DiagramPainter& dp, const QTransform& transform, const DriverPx& size,
                  double basketStart, const QColor& colour);

QTransform placeAt(double x, double y, double rotation = 0, bool mirrored = false);

// Sealed, vented and bandpass boxes: one side section, front on the left. With scaleOut set,
// only the scale is written there.
void drawBox(const DiagramPainter& dp, const encgeo::Layout& l, const EnclosureDrawOptions& o,
             double* scaleOut);

} // namespace encdiagram
