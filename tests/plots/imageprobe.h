#pragma once

// Small pixel probes shared by the drawing tests.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace probe {

// True when the pixel differs from the background colour by more than a small tolerance
// per channel (antialiased edges count as drawn).
inline bool drawn(const QImage& img, int x, int y, QRgb bg, int tol = 8) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    const QRgb p = img.pixel(x, y);
    return std::abs(qRed(p) - qRed(bg)) > tol || std::abs(qGreen(p) - qGreen(bg)) > tol ||
           std::abs(qBlue(p) - qBlue(bg)) > tol || std::abs(qAlpha(p) - qAlpha(bg)) > tol;
}

// Bounding box of every drawn pixel inside the area (whole image by default).
inline QRect inkBox(const QImage& img, QRgb bg, QRect area = QRect(), int tol = 8) {
    if (area.isNull()) area = img.rect();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (drawn(img, x, y, bg, tol)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return QRect();
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Number of pixels close to a colour.
inline int countNear(const QImage& img, const QColor& c, int tol = 24, QRect area = QRect()) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol &&
                std::abs(qBlue(p) - c.blue()) <= tol)
                ++n;
        }
    return n;
}

inline QImage blank(int w, int h, QColor bg = Qt::white) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(bg);
    return img;
}

} // namespace probe
