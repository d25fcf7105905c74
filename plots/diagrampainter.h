#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The airflow colour of every drawing; fixed, not a theme role.
inline const QColor kAirflow = QColor(0x4A, 0x90, 0xD9);

// The visual vocabulary of the to-scale drawings, bound to one painter and the rectangle a
// drawing may fill. Coordinates and sizes are device pixels of the painter, font sizes points.
// Every operation except arrowHead leaves the painter state as it found it.
class DiagramPainter {
public:
    // Where the given point lies on the text's baseline.
    enum class Align : int { Left = 0, Center = 1, Right = 2 };
    // Where a dimension line's label goes; any other value draws no label.
    enum class Side : int { Below = 0, Above = 1, Right = 2, Left = 3 };

    DiagramPainter(QPainter& painter, const QRectF& rect);

    QPainter& painter;
    QRectF rect;

    // Theme colours, read anew on every call so a drawing follows the theme and print scope.
    QColor ink() const;
    QColor muted() const;
    QColor danger() const;

    void outline(const QPainterPath& path, const QColor& colour, double width,
                 Qt::PenStyle style) const;
    // Wall and board material: 45° hatch inside the path, then its outline.
    void solid(const QPainterPath& path) const;
    void fill(const QPainterPath& path, const QColor& colour) const;
    // Stuffing: a staggered 6 px dot grid inside the path.
    void dots(const QPainterPath& path) const;

    QFont textFont(bool bold, double size) const;
    // Horizontal advance and line height of one line of text.
    QSizeF textSize(const QString& text, bool bold, double size) const;
    void text(const QPointF& point, const QString& text, Align align, const QColor& colour,
              bool bold, double size) const;
    double paragraphHeight(double width, const QString& text, double size) const;
    double paragraph(const QRectF& box, const QString& text, const QColor& colour,
                     double size) const;

    // Sets no pen and a brush of the colour and leaves them set.
    void arrowHead(const QPointF& tip, const QPointF& from, const QColor& colour) const;
    void airflow(const QPointF& from, const QPointF& to) const;
    void measure(const QPointF& a, const QPointF& b, const QString& label, const QColor& colour,
                 Side side) const;
};
