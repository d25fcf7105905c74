#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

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

// The legend in the top-right (alignRight) or top-left corner of the plot area; nothing for
// no rows.
void drawLegend(QPainter& p, const QRectF& area, const QList<LegendEntry>& rows, bool alignRight);

// A dashed line at x (the pixel of freq), a dot on each curve and a box of values beside it;
// nothing when x lies outside the area.
void drawCursorOverlay(QPainter& p, const QRectF& area, double x, double freq,
                       const QList<CursorEntry>& rows);

// A small label with a translucent backing; (x, y) is the marked point, y the label's top.
void drawMarkerLabel(QPainter& p, const QRectF& area, double x, double y, const QColor& color,
                     const QString& text);
