#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

// The frame the six model plots share: plot rectangle, mappings, grid, tick labels, titles, axis
// lines and the empty message, and a curve stroker that reuses its point buffer across paints.
class OverlaySpace;

namespace plotframe {

inline constexpr double kLeft = 58;
inline constexpr double kTop = 16;
inline constexpr double kBottom = 42;

// The plot rectangle of a widget of width w and height h with the given right margin.
inline QRectF plotRect(double w, double h, double rightMargin) {
    return {kLeft, kTop, w - kLeft - rightMargin, h - kTop - kBottom};
}

// The log frequency axis: l0 and l1 are log10 of its ends in Hz.
struct FreqMap {
    double left;
    double width;
    double l0;
    double l1;
    double x(double f) const { return left + width * (std::log10(f) - l0) / (l1 - l0); }
    // Point t of a grid spaced evenly in log f (0 at the left end, 1 at the right).
    double xAt(double t) const { return left + width * t; }
};

// A level axis showing lo..hi over the plot rectangle's height.
struct LevelMap {
    double top;
    double height;
    double lo;
    double hi;
    double y(double v) const { return top + height * (hi - v) / (hi - lo); }
};

// Curve pen: width w on screen, 0.7·w in print.
inline double penWidth(double w, bool print) {
    return print ? 0.7 * w : w;
}

inline QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

void setPointSize(QPainter& p, double points, bool italic = false);

// Grid lines: one vertical line per frequency tick, then one horizontal line per level tick.
void drawGrid(QPainter& p, const QRectF& area, const FreqMap& fx, const QList<double>& freqTicks,
              const LevelMap& ly, const QList<double>& levelTicks);
void drawFreqLabels(QPainter& p, const QRectF& area, const FreqMap& fx,
                    const QList<double>& freqTicks, const QColor& ink);
// Tick texts: the tick truncated to an integer; one decimal when the step is below 1, else
// rounded to an integer.
QString truncatedTick(double tick, double step);
QString oneDecimalBelowOneTick(double tick, double step);
using TickText = QString (*)(double tick, double step);

// Labels left of the plot, right-aligned and vertically centred on their ticks.
void drawLeftLabels(QPainter& p, const QRectF& area, const LevelMap& ly, const QList<double>& ticks,
                    double step, const QColor& ink, TickText text);
// A rotated title centred on the vertical line x.
void drawVerticalTitle(QPainter& p, double x, const QRectF& area, const QString& text);
void drawFreqTitle(QPainter& p, const QRectF& area);
// Left and bottom edges, and the right edge when asked.
void drawAxisLines(QPainter& p, const QRectF& area, bool rightEdge);
void drawEmptyMessage(QPainter& p, const QRectF& area, const QString& text);

void drawLabel(QPainter& p, const QRectF& r, int alignment, const QString& text);

// Strokes curves sampled on a grid spaced evenly in log f. Holds its point buffer across paints
// so that a repaint allocates nothing per point.
class CurveStroker {
public:
    // What happens to a sampled value: joined to the curve, skipped (the curve joins across it)
    // or cut (skipped, and the next accepted point starts a new piece).
    enum class Point { Join, Skip, Cut };

    // values[i] is the sample at point i of n; decide(v) classifies it. The current pen of p is
    // used; pieces of fewer than two points draw nothing.
    template <class Decide>
    void draw(QPainter& p, const FreqMap& fx, const LevelMap& ly, const double* values, int n,
              Decide decide);
    // Where every drawn piece is also noted; none when null.
    void setTrace(OverlaySpace* space) { trace = space; }

private:
    void flush(QPainter& p);
    std::vector<QPointF> pts;
    OverlaySpace* trace = nullptr;
};

template <class Decide>
void CurveStroker::draw(QPainter& p, const FreqMap& fx, const LevelMap& ly, const double* values,
                        int n, Decide decide) {
    pts.clear();
    const double scale = ly.height / (ly.hi - ly.lo);
    const double dx = n > 1 ? fx.width / (n - 1) : 0;
    for (int i = 0; i < n; ++i) {
        const double v = values[i];
        switch (decide(v)) {
        case Point::Join:
            pts.emplace_back(fx.left + dx * i, ly.top + scale * (ly.hi - v));
            break;
        case Point::Skip:
            break;
        case Point::Cut:
            flush(p);
            break;
        }
    }
    flush(p);
}

// Everything one paint drew besides the hover read-out depends on. Two paints with equal keys
// draw the same pixels there, so the second can show the first one's frame.
struct FrameKey {
    std::uint64_t samples = 0; // generation of the plot's sampled values
    QSize size;
    double dpr = 0;  // of the device painted on
    double subX = 0; // where the widget's origin falls inside a device pixel, 0 ≤ sub < 1
    double subY = 0;
    int dpiX = 0; // the widget's logical resolution, which sizes its fonts
    int dpiY = 0;
    int active = -1;
    bool print = false;
    int shadedStrip = -1; // axis strip shaded under the pointer or the drag; -1 none
    std::array<QRgb, 10> theme{};
    QFont font;                    // the widget's: the frame's words
    QFont appFont;                 // the application's: legend and marker labels
    std::array<double, 16> view{}; // drawn ranges and steps, lock marks, plot mode
    bool operator==(const FrameKey&) const = default;
};

// The colours a frame is drawn in: they change with the theme mode and inside a print scope.
std::array<QRgb, 10> themeSignature();

FrameKey makeFrameKey(std::uint64_t samples, const QWidget& w, int active, bool print,
                      int shadedStrip, const std::array<double, 16>& view);

// How a widget's painter maps onto the raster device it draws on, when an image can stand in
// for that device pixel for pixel: the device's pixel ratio (no other scaling) and the fraction
// of a device pixel by which the widget's origin is offset (at a fractional ratio a widget may
// start inside a pixel). None on other devices, as a PDF or a scaled painter, where a kept image
// would be a blurred or rasterised copy.
struct DeviceGrid {
    double ratio;
    double subX;
    double subY;
};
std::optional<DeviceGrid> deviceGrid(const QPainter& p);

// The last frame of a plot, drawn into an image of the device's pixel size.
class FrameCache {
public:
    // Starts the frame of a paint through the widget's painter wp. Returns the painter to draw
    // the frame with: one on the kept image when the frame must be drawn afresh, wp itself where
    // no image can stand in for the device, and one that draws nowhere when the kept frame was
    // drawn under this key (so that nothing reaches the device under the kept frame).
    QPainter& begin(QPainter& wp, FrameKey key);
    // Whether the frame must be drawn with the painter begin returned.
    bool drawing() const { return draw; }
    // Ends the frame and shows the kept image through wp, if one is used.
    void finish(QPainter& wp);

private:
    FrameKey kept;
    bool valid = false;
    bool showImage = false;
    bool draw = true;
    QImage img;
    QPainter painter;
    QImage sink{1, 1, QImage::Format_ARGB32_Premultiplied};
};

} // namespace plotframe
