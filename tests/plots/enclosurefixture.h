#pragma once

// Shared fixtures for the enclosure drawing tests: a sample driver, option sets, and the
// drawing rendered as a user sees it.

#include "enclosurediagram.h"
#include "theme.h"

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

Q_DECLARE_METATYPE(BoxModel)

namespace encfixture {

inline constexpr double kWall = 0.018;

// A 10-inch woofer: Sd 330 cm², so a frame of 1.22·2·√(0.033/π) = 250 mm and a depth of 113 mm.
inline BoxModel woofer(int encType) {
    BoxModel m;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 3.6;
    m.Re = 6;
    m.mms_g = 60;
    m.BL = 12;
    m.Sd_cm2 = 330;
    m.Vas_L = 60;
    m.xmax_mm = 8;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 32;
    m.portWidth_mm = 100;
    return m;
}

// Inside size entered, no driver: only walls (and ports) in the picture.
inline BoxModel bareSealed(double w, double h, double d) {
    BoxModel m;
    m.boxWidth_mm = w;
    m.boxHeight_mm = h;
    m.boxDepth_mm = d;
    m.volumeL = w * h * d * 1e-6;
    return m;
}

inline QRgb background() {
    return Theme::instance().sunkenBg().rgba();
}

// The drawing as a user sees it: the sunken background, antialiased, in `area` of the image.
inline QImage render(const BoxModel& m, const EnclosureDrawOptions& o, QSize size = QSize(640, 420),
                     QRectF area = QRectF()) {
    if (area.isNull()) area = QRectF(QPointF(0, 0), QSizeF(size));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Theme::instance().sunkenBg());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawEnclosure(DiagramPainter(p, area), m, o);
    return img;
}

inline double scaleOf(const BoxModel& m, const EnclosureDrawOptions& o,
                      QSize size = QSize(640, 420)) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    return enclosureScale(DiagramPainter(p, QRectF(QPointF(0, 0), QSizeF(size))), m, o);
}

inline EnclosureDrawOptions opts(int mode, double scale = 0) {
    EnclosureDrawOptions o;
    o.accent = QColor(0xF5, 0x9E, 0x0B);
    o.mode = mode;
    o.scale = scale;
    return o;
}

} // namespace encfixture
