#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

// What every plot lays over its curves at the end of its paint: the legend box, the hover
// read-out and marker labels. Drawn in the painter's coordinates with theme colours, so they
// follow the mode and print colours. Each leaves the painter's state as it found it.

// One legend row.
struct LegendEntry {
    QColor color;
    QString label;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool highlighted = false; // the active model: bolder line and text
    bool sub = false;         // an indented, smaller row under a model
};

// One read-out row.
struct CursorEntry {
    QColor color;
    bool highlighted = false;
    QString label;
    double y = 0; // pixel y of the curve at the hover frequency
    QString value;
};

// Where one paint has drawn its curves and its labels, so that a legend or a label can be put
// where it hides none of them. The buffers are kept across paints, so a repaint allocates
// nothing once they have grown.
class OverlaySpace {
public:
    void clear();
    // A polyline as drawn, in the painter's coordinates.
    void addCurve(const QPointF* points, int n);
    // A drawn box that later overlays must not cover.
    void addBox(const QRectF& box);
    // The curve segments that pass through r, plus the boxes r overlaps.
    int crossings(const QRectF& r) const;
    // The curve segments alone.
    int curveCrossings(const QRectF& r) const;

private:
    struct Piece {
        int first;
        int count;
        QRectF bounds;
        bool ascendingX; // points in increasing x: a search finds the ones under a rectangle
    };
    std::vector<QPointF> points;
    std::vector<Piece> pieces;
    std::vector<QRectF> boxes;
};

// Where a legend goes inside the plot area, and what it hides there (curve segments, and
// each box of the space it covers weighs as much as many segments; 0 when it hides nothing).
struct LegendPlace {
    QRectF backing;
    int hidden = 0;
};

// The legend's place in the top-right (alignRight) or top-left corner of the plot area. With
// a space, the first place that hides no curve and no box of it: that corner, the other top
// corner, the bottom corners, then down either side; where every place hides something, the
// one that hides least. An empty backing for no rows.
LegendPlace placeLegend(const QPainter& p, const QRectF& area, const QList<LegendEntry>& rows,
                        bool alignRight, const OverlaySpace* space = nullptr);

// The legend at its place in the plot area (see placeLegend); nothing for no rows. Returns
// the backing drawn (empty for no rows), which is added to the space.
QRectF drawLegend(QPainter& p, const QRectF& area, const QList<LegendEntry>& rows, bool alignRight,
                  OverlaySpace* space = nullptr);
// The legend at a place placeLegend gave for the same rows.
QRectF drawLegendAt(QPainter& p, const QList<LegendEntry>& rows, const LegendPlace& place,
                    OverlaySpace* space = nullptr);

// The legend outside the plot, in a strip beside it: rows top down in columns no taller than
// maxHeight, each column at most columnWidth wide (labels elided in the middle). The size it
// takes, and the legend drawn with its top-left corner at topLeft.
QSizeF legendStripSize(const QPainter& p, const QList<LegendEntry>& rows, double maxHeight,
                       double columnWidth);
QRectF drawLegendStrip(QPainter& p, const QPointF& topLeft, const QList<LegendEntry>& rows,
                       double maxHeight, double columnWidth);

// A dashed line at x (the pixel of freq), a dot on each curve and a box of values beside it;
// nothing when x lies outside the area. The box lies wholly inside the area: names are elided
// in the middle to fit its width, and rows that do not fit its height are summed up in a last
// row. It keeps clear of `avoid` (the legend) where it can: on the other side of the line, or
// below it. Its backing is opaque, so its texts read over any curve. Returns the box drawn.
QRect drawCursorOverlay(QPainter& p, const QRectF& area, double x, double freq,
                        const QList<CursorEntry>& rows, const QRectF& avoid = {});

// A small label with a translucent backing; (x, y) is the marked point, y the label's top.
// With a space, the label moves up or down the marker (nearest first, either side) to where it
// hides no curve and no earlier label, and is added to the space; where no such place is, it
// takes the one that hides least (a box, such as another marker's line, weighs most).
void drawMarkerLabel(QPainter& p, const QRectF& area, double x, double y, const QColor& color,
                     const QString& text, OverlaySpace* space = nullptr);

// The text of a line across the area at y (a reference or a limit), in the painter's font and
// pen. It starts at the area's right (atRight) or left end, above or below the line as asked,
// and with a space moves to the line's other side, then along the line, to the first place
// inside the area that hides no curve and no box of the space; it is added to the space. Where
// no place is free the text is left out. It never lies across one of the lines at `across`
// (neighbouring lines of the same kind). Returns the text's box, empty when left out.
QRectF drawLineLabel(QPainter& p, const QRectF& area, double y, const QString& text, bool atRight,
                     bool below, OverlaySpace* space = nullptr, const QList<double>& across = {});

// A thin box along a marker's vertical line at x, so that labels keep off the line.
void addMarkerLine(OverlaySpace& space, const QRectF& area, double x);
