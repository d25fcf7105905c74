#pragma once

// Fixtures shared by the model plot tests: the sealed and vented test boxes with their
// closed-form curves, rendering at the test size, and pixel searches for curves and colours.

#include "modelplots.h"
#include "ppcore.h"
#include "theme.h"

#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <complex>
#include <memory>

namespace modelplotfixture {

using cd = std::complex<double>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr int kW = 1000;
inline constexpr int kH = 400;
inline const QColor kRed(255, 40, 40);
inline const QColor kBlue(40, 40, 255);

// A 12-inch driver in 50 L sealed: alpha = Vas/Vb = 2, so fc = fs·√3 and Qtc = Qts·√3. The
// derived block is filled here the way the enclosure page fills it.
inline BoxModel sealed() {
    BoxModel m;
    m.name = QStringLiteral("Sealed");
    m.encType = 0;
    m.fs = 30;
    m.Vas_L = 100;
    m.Qts = 0.4;
    m.Qms = 5;
    m.Qes = 0.4 * 5 / (5 - 0.4);
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.alpha = 2;
    m.fc = 30 * std::sqrt(3.0);
    m.Qtc = 0.4 * std::sqrt(3.0);
    m.sensitivity_dB = 88;
    m.color = kRed;
    return m;
}

inline BoxModel vented() {
    BoxModel m;
    m.name = QStringLiteral("Vented");
    m.encType = 1;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.fb = 30;
    m.QL = 7;
    m.fc = 30;
    m.sensitivity_dB = 88;
    m.color = kRed;
    return m;
}

// Closed-form sealed response: a second-order high-pass at fc with Q Qtc on the sensitivity.
inline double sealedSpl(const BoxModel& m, double f, double watts) {
    const double w = f / m.fc;
    const double d = std::pow(1 - w * w, 2) + std::pow(w / m.Qtc, 2);
    return m.sensitivity_dB + 10 * std::log10(watts) + 10 * std::log10(std::pow(w, 4) / d);
}

// The driver on its closed-box suspension: Zm = Rmc + j(ωM − 1/(ωCmc)), Zin = Re + BL²/Zm.
struct SealedDrive {
    cd zm;
    cd zin;
};
inline SealedDrive sealedDrive(const BoxModel& m, double f) {
    const double mass = m.mms_g / 1000;
    const double wc = 2 * kPi * m.fc;
    const double cmc = 1 / (wc * wc * mass);
    const double rmc = wc * mass / (m.Qms * std::sqrt(1 + m.alpha));
    const double w = 2 * kPi * f;
    const cd zm(rmc, w * mass - 1 / (w * cmc));
    return {zm, m.Re + m.BL * m.BL / zm};
}

// The amplifier's RMS voltage at P watts: the same at every frequency, P into the coil's Re.
inline double driveVolts(const BoxModel& m, double watts) {
    return std::sqrt(watts * m.Re);
}

// Peak cone travel in mm: √2 times the velocity (BL·V/Re)/|Zm + BL²/Re| over ω.
inline double sealedExcursion(const BoxModel& m, double f, double watts) {
    const SealedDrive d = sealedDrive(m, f);
    const double force = m.BL * driveVolts(m, watts) / m.Re;
    return std::sqrt(2.0) * force / std::abs(d.zm + m.BL * m.BL / m.Re) / (2 * kPi * f) * 1000;
}

// The vented box's linear lumped circuit (valid where the port air speed is so low that its
// loss is negligible): the driver drives the box compliance in parallel with the port's mass
// and loss. Volume velocities per volt of the cone and through the port, and the input
// impedance.
struct VentedDrive {
    cd cone;
    cd port;
    double zin;
};
inline VentedDrive ventedDrive(const BoxModel& m, double f) {
    const double c = pp::g_C;
    const double w = 2 * kPi * f;
    const double mms = m.mms_g / 1000;
    const double sd = m.Sd_cm2 * 1e-4;
    const double cms = 1 / std::pow(2 * kPi * m.fs, 2) / mms;
    const cd zm(2 * kPi * m.fs * mms / m.Qms, w * mms - 1 / (w * cms));
    const double cab = m.volumeL / 1000 / (1.2 * c * c);
    const double wb = 2 * kPi * m.fb;
    const double map = 1 / (cab * wb * wb);
    const cd zp(wb * map / m.QL, w * map);
    const cd zc(0, -1 / (w * cab));
    const cd zbox = zp * zc / (zp + zc);
    const cd den = m.Re * (zm + sd * sd * zbox) + m.BL * m.BL;
    const cd cone = m.BL * sd / den;
    return {cone, cone * zbox / zp, std::abs(m.Re + m.BL * m.BL / (zm + sd * sd * zbox))};
}

// Peak port air speed of the vented box at low power.
inline double ventedPortSpeed(const BoxModel& m, double f, double watts) {
    const VentedDrive d = ventedDrive(m, f);
    const double area = kPi * std::pow(m.portWidth_mm / 2000, 2);
    return std::sqrt(2.0) * std::abs(d.port) * driveVolts(m, watts) / area; // peak
}

// Level of the vented box: the sensitivity belongs to the output ω·|cone − port| at 1 kHz.
inline double ventedSpl(const BoxModel& m, double f, double watts) {
    const VentedDrive d = ventedDrive(m, f);
    const VentedDrive r = ventedDrive(m, 1000);
    return m.sensitivity_dB + 10 * std::log10(watts) +
           20 * std::log10(f * std::abs(d.cone - d.port) / (1000 * std::abs(r.cone - r.port)));
}

inline QImage render(QWidget& w) {
    w.resize(kW, kH);
    QImage img(kW, kH, QImage::Format_ARGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// The plot rectangle of every plot but the amplifier load plot in its three-axis mode.
inline const QRectF kArea(58, 16, kW - 74, kH - 58);

inline int columnOf(double f, double fmin = 10, double fmax = 1000) {
    return int(kArea.left() + kArea.width() * std::log10(f / fmin) / std::log10(fmax / fmin));
}

// The frequency at the centre of a pixel column.
inline double freqAtColumn(int x, double fmin = 10, double fmax = 1000) {
    const double t = (x + 0.5 - kArea.left()) / kArea.width();
    return fmin * std::pow(fmax / fmin, t);
}

inline double yOf(double v, double lo, double hi) {
    return kArea.top() + kArea.height() * (hi - v) / (hi - lo);
}

// How much of colour c a pixel shows over the plot background, 0..1, in c's strongest channel.
inline double coverage(QRgb px, const QColor& c, const QColor& bg) {
    const bool red = c.red() >= c.blue();
    const double v = red ? qRed(px) : qBlue(px);
    const double b = red ? bg.red() : bg.blue();
    const double full = red ? c.red() : c.blue();
    const double other = red ? qBlue(px) : qRed(px);
    const double otherBg = red ? bg.blue() : bg.red();
    // A pixel of another hue (grid, text) is not this curve.
    if (std::abs(other - otherBg) > 0.5 * std::abs(v - b) + 12) return 0;
    return std::clamp((v - b) / (full - b), 0.0, 1.0);
}

struct Cut {
    double centre = -1; // pixel y of the curve's centre in the column
    double width = 0;   // summed coverage: the line's thickness in pixels
};

// Where a curve of colour c crosses column x between rows y0 and y1.
inline Cut cutAt(const QImage& img, int x, int y0, int y1, const QColor& c) {
    const QColor bg = Theme::instance().plotBg();
    double sum = 0, moment = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, img.height() - 1); ++y) {
        const double k = coverage(img.pixel(x, y), c, bg);
        if (k < 0.1) continue;
        sum += k;
        moment += k * (y + 0.5);
    }
    return sum > 0 ? Cut{moment / sum, sum} : Cut{};
}

// The strongest crossing of a curve of colour c in column x: the cut around its most covered
// pixel, so that faint grid lines elsewhere in the column do not count.
inline Cut peakCut(const QImage& img, int x, const QRectF& area, const QColor& c) {
    const QColor bg = Theme::instance().plotBg();
    int best = -1;
    double most = 0.5;
    for (int y = int(area.top()); y <= int(area.bottom()); ++y) {
        const double k = coverage(img.pixel(x, y), c, bg);
        if (k > most) {
            most = k;
            best = y;
        }
    }
    return best < 0 ? Cut{} : cutAt(img, x, best - 6, best + 6, c);
}

// The curve of colour c passes within 1 px of (x, y).
inline void verifyPasses(const QImage& img, int x, double y, const QColor& c) {
    const Cut cut = cutAt(img, x, int(y) - 6, int(y) + 6, c);
    QVERIFY2(cut.width > 0.5, qPrintable(QStringLiteral("no curve near x %1 y %2").arg(x).arg(y)));
    QVERIFY2(std::abs(cut.centre - y) < 1.0,
             qPrintable(QStringLiteral("curve at y %1, expected %2").arg(cut.centre).arg(y)));
}

// The level range a plot drew, read back through the public lock.
inline axisscale::Range drawnRange(PlotBase& plot, AxisId a) {
    plot.setLevelsLocked(true);
    const std::optional<axisscale::Range> r = plot.axisRange(a);
    plot.setLevelsLocked(false);
    return r.value_or(axisscale::Range{-1, -1});
}

// Pixels in a rectangle that show at least 30 % of colour c over the plot background, and no
// other hue.
inline int countTinted(const QImage& img, const QRect& r, const QColor& c) {
    const QColor bg = Theme::instance().plotBg();
    const double dr = c.red() - bg.red(), dg = c.green() - bg.green(), db = c.blue() - bg.blue();
    const double len2 = dr * dr + dg * dg + db * db;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor px = img.pixelColor(x, y);
            const double pr = px.red() - bg.red(), pg = px.green() - bg.green(),
                         pb = px.blue() - bg.blue();
            const double k = (pr * dr + pg * dg + pb * db) / len2;
            const double off = std::hypot(pr - k * dr, pg - k * dg, pb - k * db);
            if (k > 0.3 && off < 0.25 * std::sqrt(len2) + 6) ++n;
        }
    }
    return n;
}

// Pixels of colour c in a rectangle.
inline int countColour(const QImage& img, const QRect& r, const QColor& c, int tolerance = 40) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor px = img.pixelColor(x, y);
            if (std::abs(px.red() - c.red()) + std::abs(px.green() - c.green()) +
                    std::abs(px.blue() - c.blue()) <
                tolerance)
                ++n;
        }
    }
    return n;
}

// Blocks of 2 × 2 device pixels that are not one colour: none when an image was drawn at half
// the resolution and doubled.
inline int mixedBlocks(const QImage& img) {
    int n = 0;
    for (int y = 0; y + 1 < img.height(); y += 2) {
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p ||
                img.pixel(x + 1, y + 1) != p)
                ++n;
        }
    }
    return n;
}

inline std::unique_ptr<PlotBase> makePlot(const QString& kind) {
    if (kind == "response") return std::make_unique<ResponsePlot>();
    if (kind == "delay") return std::make_unique<GroupDelayPlot>();
    if (kind == "load") return std::make_unique<VoltagePlot>();
    if (kind == "excursion") return std::make_unique<ExcursionPlot>();
    if (kind == "port") return std::make_unique<PortVelocityPlot>();
    return std::make_unique<MaxSplPlot>();
}

} // namespace modelplotfixture
