#include "modelplots.h"

#include "bandpass.h"
#include "plotmath.h"
#include "plotoverlays.h"
#include "ported.h"
#include "theme.h"
#include "tline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

using plotframe::CurveStroker;
using plotframe::FreqMap;
using plotframe::LevelMap;
using plotframe::penWidth;
using plotframe::withAlpha;

namespace {

constexpr int kCurvePoints = 501;
constexpr int kScanPoints = 61;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What one amplifier sees at f.
struct Load {
    double volts = kNaN;
    double amps = kNaN;
    double ohms = kNaN; // NaN where |Z| ≤ 0: the point adds nothing
};

// Driver count as a divisor: a count below one counts as one.
double driverCount(const BoxModel& m) {
    return std::max(1, m.numDrivers);
}

// Sealed box or infinite baffle: the driver's electrical impedance on its closed-box suspension,
// times the wiring factor.
double closedImpedance(const BoxModel& m, double f) {
    const double mass = m.mms_g * 0.001;
    const double wc = 2 * pp::kPi * m.fc;
    const double c = 1 / (wc * wc * mass);
    const double qm = m.encType == 2 ? m.Qms : m.Qms * std::sqrt(1 + m.alpha);
    const double r = wc * mass / qm;
    const double w = 2 * pp::kPi * f;
    const double x = w * mass - 1 / (w * c);
    const double d = r * r + x * x;
    const double bl2 = m.BL * m.BL;
    const double z1 = std::hypot(m.Re + bl2 * r / d, bl2 * x / d);
    const double k = m.wiringMode == 1   ? 1 / driverCount(m)
                     : m.wiringMode == 2 ? 1
                                         : driverCount(m);
    return k * z1;
}

Load loadAt(const BoxModel& m, double modelPower, double f) {
    const double p = modelPower * plotmath::hpfGain2(m.hpfOrder, m.hpfFreq, f);
    double z;
    switch (m.encType) {
    case 1:
        z = pp::portedSolve(m, f, p).zMag;
        break;
    case 3:
    case 4:
        z = pp::bandpassSolve(m, f, p).zMag;
        break;
    case 5:
        z = pp::lineSolve(m, f).zMag;
        break;
    default:
        z = closedImpedance(m, f);
        break;
    }
    if (!(z > 0)) return {};
    // With one amplifier per driver, each delivers its share into its own driver.
    const double amp = m.wiringMode == 2 ? p / driverCount(m) : p;
    return {std::sqrt(z * amp), std::sqrt(amp / z), z};
}

// Re as the amplifier sees it through the wiring.
double wiredRe(const BoxModel& m) {
    if (m.numDrivers > 1 && m.wiringMode == 1) return m.Re / m.numDrivers;
    if (m.numDrivers > 1 && m.wiringMode != 2) return m.Re * m.numDrivers;
    return m.Re;
}

QString currentTick(double tick, double) {
    if (tick < 1) return QString::number(tick, 'f', 2);
    if (tick < 10) return QString::number(tick, 'f', 1);
    return QString::number(std::lround(tick));
}

} // namespace

VoltagePlot::VoltagePlot(QWidget* parent) : ModelPlot(280, 1.0, parent) {}

QString VoltagePlot::levelUnit() const {
    return QStringLiteral("V, A, Ω");
}

void VoltagePlot::sample(double fmin, double fmax) {
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    sampled.resize(size_t(models.size()));
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        const BoxModel& m = models.at(mi);
        Sampled& s = sampled[size_t(mi)];
        s.hasData = hasSystemZData(m);
        s.maxV = s.maxI = s.maxZ = 0;
        if (!s.hasData) continue;
        const double p = modelPower(m);
        s.volts.resize(kCurvePoints);
        s.amps.resize(kCurvePoints);
        s.ohms.resize(kCurvePoints);
        // Voltage, current and impedance come from one solve per point.
        for (int i = 0; i < kCurvePoints; ++i) {
            const Load ld = loadAt(m, p, plotmath::logPoint(l0, l1, i, kCurvePoints));
            s.volts[size_t(i)] = ld.volts;
            s.amps[size_t(i)] = ld.amps;
            s.ohms[size_t(i)] = ld.ohms;
        }
        for (int i = 0; i < kScanPoints; ++i) {
            const int j = plotmath::sharedIndex(i, kScanPoints, kCurvePoints);
            const Load ld = j >= 0 ? Load{s.volts[size_t(j)], s.amps[size_t(j)], s.ohms[size_t(j)]}
                                   : loadAt(m, p, plotmath::logPoint(l0, l1, i, kScanPoints));
            // Only finite values raise a top; |Z| ≤ 0 left all three NaN.
            if (std::isfinite(ld.volts)) s.maxV = std::max(s.maxV, ld.volts);
            if (std::isfinite(ld.amps)) s.maxI = std::max(s.maxI, ld.amps);
            if (std::isfinite(ld.ohms)) s.maxZ = std::max(s.maxZ, ld.ohms);
        }
    }
}

void VoltagePlot::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    const bool ohmsOnly = mode == 1;
    const QRectF area = plotframe::plotRect(width(), height(), ohmsOnly ? 16 : 88);

    const axisscale::Range fr = drawnFreqRange();
    sample(fr.lo, fr.hi);

    bool anyData = false;
    double maxV = 5, maxI = 0.5, maxZ = 10;
    for (const Sampled& s : sampled) {
        if (!s.hasData) continue;
        anyData = true;
        maxV = std::max(maxV, s.maxV);
        maxI = std::max(maxI, s.maxI);
        maxZ = std::max(maxZ, s.maxZ);
    }
    axisscale::Range vr{0, levelrange::voltageTop(maxV)};
    axisscale::Range ir{0, levelrange::currentTop(maxI)};
    axisscale::Range zr{0, levelrange::impedanceTop(maxZ)};
    if (levelMin && levelMax && *levelMin < *levelMax) vr = {*levelMin, *levelMax};
    if (innerRange) ir = *innerRange;
    if (outerRange) zr = *outerRange;
    const axisscale::Range left = ohmsOnly ? zr : vr;
    const double leftStep = levelrange::leftStep(left.hi, ohmsOnly);
    const int n = int(models.size());
    // Everything but the read-out is drawn into the kept frame, and only when something it
    // shows has changed; a hover move draws just the read-out over it.
    QPainter wp(this);
    QPainter& fp = beginFrame(wp, area,
                              {left.lo, left.hi, leftStep, ir.lo, ir.hi, zr.lo, zr.hi, double(mode),
                               locked(AxisId::Left), locked(AxisId::InnerRight),
                               locked(AxisId::OuterRight), locked(AxisId::Frequency)});
    setShown(AxisId::Left, left.lo, left.hi, axisscale::Kind::Linear);
    if (!ohmsOnly) {
        setShown(AxisId::InnerRight, ir.lo, ir.hi, axisscale::Kind::Linear);
        setShown(AxisId::OuterRight, zr.lo, zr.hi, axisscale::Kind::Linear);
    }
    const LeftAxis axes = leftAxis(area, fr, left.lo, left.hi, leftStep);
    const FreqMap& fx = axes.fx;
    const LevelMap& ly = axes.ly;
    const LevelMap iy{area.top(), area.height(), ir.lo, ir.hi};
    const LevelMap zy = ohmsOnly ? ly : LevelMap{area.top(), area.height(), zr.lo, zr.hi};

    auto drawFrame = [&](QPainter& p) {
        drawLeftAxis(p, area, axes, plotframe::truncatedTick);
        if (!ohmsOnly) {
            p.setPen(axisInk(AxisId::InnerRight, theme.plotTickLabel()));
            const double iStep = levelrange::currentStep(ir.hi);
            for (double t : axisscale::ticks(ir.lo, ir.hi, iStep)) {
                p.drawText(QRectF(area.right() + 4, iy.y(t) - 8, 26, 16),
                           Qt::AlignLeft | Qt::AlignVCenter, currentTick(t, iStep));
            }
            p.setPen(axisInk(AxisId::OuterRight, theme.plotTickLabel()));
            const double zStep = levelrange::impedanceStep(zr.hi);
            for (double t : axisscale::ticks(zr.lo, zr.hi, zStep)) {
                p.drawText(QRectF(area.right() + 34, zy.y(t) - 8, 24, 16),
                           Qt::AlignLeft | Qt::AlignVCenter, plotframe::truncatedTick(t, zStep));
            }
        }
        if (ohmsOnly) {
            drawTitles(p, area, QStringLiteral("Impedance  (Ω)"));
        } else {
            drawTitles(p, area, QStringLiteral("Voltage  (V RMS)"),
                       QStringLiteral("Current  (A RMS)   ·   Impedance  (Ω)"));
        }

        if (!anyData) {
            plotframe::drawEmptyMessage(
                p, area,
                QStringLiteral("Set Rₑ, BL, mms, and Qms to see voltage, current and impedance."));
            return;
        }

        const bool activeValid = activeIndex >= 0 && activeIndex < n;

        // Re marker on the impedance axis.
        if (activeValid && sampled[size_t(activeIndex)].hasData) {
            const double r = wiredRe(models.at(activeIndex));
            if (r > 0 && r < zr.hi) {
                const double y = zy.y(r);
                p.setPen(QPen(theme.plotDimLine(), 1, Qt::DotLine));
                p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
                plotframe::setPointSize(p, 7);
                p.setPen(theme.plotTickLabel());
                p.drawText(QRectF(area.right() - 42, y - 13, 40, 12),
                           Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Rₑ"));
                plotframe::setPointSize(p, 8);
            }
        }

        // Curves; a value above 1.5 times its axis top is left out.
        p.setClipRect(area);
        p.setBrush(Qt::NoBrush);
        auto below = [](double top) {
            return [limit = 1.5 * top](double v) {
                return v <= limit ? CurveStroker::Point::Join : CurveStroker::Point::Skip;
            };
        };
        auto drawModel = [&](int i, bool hl) {
            const BoxModel& m = models.at(i);
            const Sampled& s = sampled[size_t(i)];
            if (!s.hasData) return;
            const QColor dim = hl ? m.color : withAlpha(m.color, 100);
            if (ohmsOnly) {
                p.setPen(QPen(dim, penWidth(hl ? 3 : 1.8, printMode), Qt::SolidLine));
                stroker.draw(p, fx, ly, s.ohms.data(), kCurvePoints, below(zr.hi));
                return;
            }
            p.setPen(QPen(dim, penWidth(hl ? 3 : 1.8, printMode), Qt::SolidLine));
            stroker.draw(p, fx, ly, s.volts.data(), kCurvePoints, below(vr.hi));
            p.setPen(QPen(dim, penWidth(hl ? 2 : 1.2, printMode), Qt::DashLine));
            stroker.draw(p, fx, iy, s.amps.data(), kCurvePoints, below(ir.hi));
            p.setPen(QPen(withAlpha(m.color, hl ? 170 : 70), penWidth(hl ? 1.8 : 1.2, printMode),
                          Qt::DotLine));
            stroker.draw(p, fx, zy, s.ohms.data(), kCurvePoints, below(zr.hi));
        };
        inPaintOrder(
            n, [](int i) { return i; }, drawModel);
        p.setClipping(false);

        if (!printMode) {
            QList<LegendEntry> rows;
            for (int i = 0; i < n; ++i) {
                if (sampled[size_t(i)].hasData)
                    rows.append({models.at(i).color, models.at(i).name, Qt::SolidLine,
                                 i == activeIndex, false});
            }
            if (!rows.isEmpty()) {
                const QColor key = theme.plotTickLabel();
                rows.append(
                    {key, QStringLiteral("Voltage (left axis)"), Qt::SolidLine, true, true});
                rows.append(
                    {key, QStringLiteral("Current (inner right)"), Qt::DashLine, true, true});
                rows.append(
                    {key, QStringLiteral("Impedance (outer right)"), Qt::DotLine, true, true});
            }
            drawLegend(p, area, rows, false);
        }
    };
    if (frameDrawing(fp, area)) drawFrame(fp);
    finishFrame(wp);

    // Read-out at the hover frequency.
    QPainter& p = wp;
    if (anyData && hoverFreq > 0) {
        const double fh = hoverFreq;
        QList<CursorEntry> rows;
        for (int i = 0; i < n; ++i) {
            const BoxModel& m = models.at(i);
            if (!sampled[size_t(i)].hasData) continue;
            const Load ld = loadAt(m, modelPower(m), fh);
            if (!(ld.ohms > 0)) continue;
            const QString ohms = ld.ohms < 10 ? QString::number(ld.ohms, 'f', 1)
                                              : QString::number(std::lround(ld.ohms));
            // The dot sits on the curve drawn on the left axis: the voltage, or in
            // impedance-only mode the impedance.
            const double y = ohmsOnly ? ly.y(ld.ohms) : ly.y(ld.volts);
            rows.append({m.color, i == activeIndex, m.name, y,
                         QStringLiteral("%1 V  |  %2 A  |  %3 Ω")
                             .arg(QString::number(ld.volts, 'f', 2),
                                  QString::number(ld.amps, 'f', 2), ohms)});
        }
        drawCursorOverlay(p, area, fx.x(fh), fh, rows);
    }
}
