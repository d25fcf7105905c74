/*
 * Draws the parts that model plots have in common and keeps a finished frame as an image for
 * reuse. The drawing functions hold no state of their own; they place ticks through the frequency
 * and level maps and leave their pen set on the painter. For the cache, a caller builds a key with
 * makeFrameKey, passes it to FrameCache::begin, draws with the returned painter if drawing() says
 * so, and calls finish to show the result.
 */
#include "plotframe.h"

#include "plotbase.h"
#include "plotoverlays.h"
#include "theme.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace plotframe {

void setPointSize(QPainter& p, double points, bool italic) {
    QFont f = p.font();
    f.setPointSizeF(points);
    f.setItalic(italic);
    p.setFont(f);
}

void drawGrid(QPainter& p, const QRectF& area, const FreqMap& fx, const QList<double>& freqTicks,
              const LevelMap& ly, const QList<double>& levelTicks) {
    p.setPen(QPen(Theme::instance().gridLine(), 1, Qt::SolidLine));
    for (double f : freqTicks) {
        const double x = fx.x(f);
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    for (double v : levelTicks) {
        const double y = ly.y(v);
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

void drawLabel(QPainter& p, const QRectF& r, int alignment, const QString& text) {
    p.drawText(r, alignment, text);
}

void drawFreqLabels(QPainter& p, const QRectF& area, const FreqMap& fx,
                    const QList<double>& freqTicks, const QColor& ink) {
    p.setPen(ink);
    for (double f : freqTicks) {
        const double x = fx.x(f);
        p.drawText(QRectF(x - 20, area.bottom() + 2, 40, 14), Qt::AlignHCenter,
                   PlotBase::freqLabel(f));
    }
}

// Cuts towards zero, so 2.9 gives "2" and -2.9 gives "-2". The unused step keeps the signature
// that TickText requires.
QString truncatedTick(double tick, double) {
    return QString::number(static_cast<long long>(tick));
}

QString oneDecimalBelowOneTick(double tick, double step) {
    // Rounding absorbs floating-point error in a tick: with a step of 5, 84.9999 reads "85".
    return step < 1 ? QString::number(tick, 'f', 1) : QString::number(std::lround(tick));
}

void drawLeftLabels(QPainter& p, const QRectF& area, const LevelMap& ly, const QList<double>& ticks,
                    double step, const QColor& ink, TickText text) {
    p.setPen(ink);
    for (double t : ticks) {
        const double y = ly.y(t);
        p.drawText(QRectF(0, y - 8, area.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   text(t, step));
    }
}

void drawVerticalTitle(QPainter& p, double x, const QRectF& area, const QString& text) {
    p.setPen(Theme::instance().plotAxis());
    p.save();
    // Moving the origin to the middle of the area before rotating makes the text turn about that
    // point. After the turn the rectangle's width runs along the area's height, and the title
    // reads from bottom to top.
    p.translate(x, area.top() + area.height() / 2);
    p.rotate(-90);
    const double h = area.height();
    p.drawText(QRectF(-h / 2, -14, h, 28), Qt::AlignCenter, text);
    p.restore();
}

void drawFreqTitle(QPainter& p, const QRectF& area) {
    p.setPen(Theme::instance().plotAxis());
    // The tick labels take the space from 2 to 16 px below the area, so the title starts at 20 to
    // clear them.
    p.drawText(QRectF(area.left(), area.bottom() + 20, area.width(), 16), Qt::AlignHCenter,
               QStringLiteral("Frequency (Hz)"));
}

void drawAxisLines(QPainter& p, const QRectF& area, bool rightEdge) {
    p.setPen(QPen(Theme::instance().plotAxis(), 1.5, Qt::SolidLine));
    p.drawLine(area.topLeft(), area.bottomLeft());
    p.drawLine(area.bottomLeft(), area.bottomRight());
    if (rightEdge) p.drawLine(area.topRight(), area.bottomRight());
}

void drawEmptyMessage(QPainter& p, const QRectF& area, const QString& text) {
    p.setPen(Theme::instance().plotDimLine());
    setPointSize(p, 12, true);
    p.drawText(area, Qt::AlignCenter, text);
}

void CurveStroker::flush(QPainter& p) {
    if (pts.size() >= 2) {
        p.drawPolyline(pts.data(), int(pts.size()));
        if (trace) trace->addCurve(pts.data(), int(pts.size()));
    }
    // Emptied even when the piece was too short to draw, or its point would join the next piece.
    // Clearing a vector keeps its capacity for later curves.
    pts.clear();
}

std::array<QRgb, 10> themeSignature() {
    const Theme& t = Theme::instance();
    return {t.pageBg().rgba(),      t.plotBg().rgba(),      t.gridLine().rgba(),
            t.textPrimary().rgba(), t.textMuted().rgba(),   t.plotDimLine().rgba(),
            t.accentLight().rgba(), t.statusError().rgba(), t.inputBg().rgba(),
            t.plotCursorBg().rgba()};
}

FrameKey makeFrameKey(std::uint64_t samples, const QWidget& w, int active, bool print,
                      int shadedStrip, const std::array<double, 16>& view) {
    FrameKey k;
    k.samples = samples;
    k.size = w.size();
    k.dpiX = w.logicalDpiX();
    k.dpiY = w.logicalDpiY();
    k.active = active;
    k.print = print;
    // Print frames have no shaded strip, so the pointer's position must not make their keys
    // differ.
    k.shadedStrip = print ? -1 : shadedStrip;
    k.theme = themeSignature();
    k.font = w.font();
    k.appFont = QGuiApplication::font();
    k.view = view;
    return k;
}

// The device pixel ratio and offsets are read from the painter because makeFrameKey sees only the
// widget; begin adds them to the key.
std::optional<DeviceGrid> deviceGrid(const QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice())
        return std::nullopt;
    const double ratio = engine->paintDevice()->devicePixelRatioF();
    const QTransform t = p.deviceTransform();
    // Rotation, shear and any scaling beyond the device's own ratio are refused, since an image
    // copied pixel for pixel could not reproduce them.
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio) return std::nullopt;
    if (!std::isfinite(t.dx()) || !std::isfinite(t.dy())) return std::nullopt;
    // At ratio 1.25 a widget 3 units in starts at device pixel 3.75, giving 0.75. Using floor
    // keeps the fraction in 0 to 1 for negative offsets too: -0.25 also gives 0.75.
    return DeviceGrid{ratio, t.dx() - std::floor(t.dx()), t.dy() - std::floor(t.dy())};
}

QPainter& FrameCache::begin(QPainter& wp, FrameKey key) {
    const std::optional<DeviceGrid> grid = deviceGrid(wp);
    showImage = grid.has_value();
    draw = true;
    if (!grid) return wp;
    key.dpr = grid->ratio;
    key.subX = grid->subX;
    key.subY = grid->subY;
    if (valid && key == kept) {
        draw = false;
        // The caller still gets an active painter, but its target is a separate 1 by 1 image, so
        // the kept frame stays untouched.
        painter.begin(&sink);
        return painter;
    }
    kept = key;
    valid = true;
    // The image's pixels are the device's: the frame is drawn as far into its first pixel as
    // the widget starts into the device's, and the image is shown on whole pixels.
    const QSize px(int(std::ceil(key.size.width() * key.dpr + key.subX)),
                   int(std::ceil(key.size.height() * key.dpr + key.subY)));
    if (img.size() != px) img = QImage(px, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(key.dpr);
    // Fonts are sized by the device's resolution: the image takes the widget's.
    img.setDotsPerMeterX(int(std::lround(key.dpiX / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(key.dpiY / 0.0254)));
    // Pixels the frame only partly covers (a widget edge inside a device pixel) blend over
    // nothing here and over the device when shown.
    img.fill(Qt::transparent);
    painter.begin(&img);
    // The painter works in logical units, so an offset in device pixels is divided by the ratio:
    // 0.75 / 1.25 = 0.6.
    painter.translate(key.subX / key.dpr, key.subY / key.dpr);
    // A painter on a widget starts with the widget's font, one on an image with the
    // application's; the frame is the widget's drawing.
    painter.setFont(key.font);
    return painter;
}

void FrameCache::finish(QPainter& wp) {
    // The painter is inactive when begin handed out wp itself. Otherwise it must end here, before
    // its image is shown and before the next begin can start it again.
    if (painter.isActive()) painter.end();
    // Shifting back by the offset drawn into the image puts its corner on a whole device pixel:
    // 3.75 - 0.75 = 3.
    if (showImage) wp.drawImage(QPointF(-kept.subX / kept.dpr, -kept.subY / kept.dpr), img);
}

} // namespace plotframe
