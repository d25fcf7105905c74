/*
 * Plots the voltage, current and impedance that an amplifier sees for each box model, on three
 * vertical scales that share one plot area. layout() samples first, then derives the three ranges
 * from the stored tops and applies the user's limits; the drawing methods map through those
 * ranges, so they depend on it having run. loadAt() is the common source of values for curves,
 * range scan and cursor readout. In mode 1 the impedance moves to the left axis and the other two
 * curves are not drawn.
 */
#include "modelplots.h"

#include "bandpass.h"
#include "plotmath.h"
#include "ported.h"
#include "theme.h"
#include "tline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

using plotframe::CurveStroker;
using plotframe::LevelMap;
using plotframe::penWidth;
using plotframe::withAlpha;

namespace {

// 60 scan steps against 500 curve steps: every third scan point falls on a curve point, so 21 of
// the 61 are reused and 40 are solved.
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
    // The compliance is derived from fc and the moving mass, so that the two resonate at fc. There
    // x is 0 and the impedance peaks at Re + BL²/r: with Re 6, BL 10 and r 2 that is 56 Ω per
    // driver.
    const double c = 1 / (wc * wc * mass);
    // Outside encType 2, Qms is scaled up with the stiffer suspension: an alpha of 3 doubles it.
    // Where fc has risen by the same factor, the two cancel in r and the mechanical loss stays
    // that of the driver alone.
    const double qm = m.encType == 2 ? m.Qms : m.Qms * std::sqrt(1 + m.alpha);
    const double r = wc * mass / qm;
    const double w = 2 * pp::kPi * f;
    const double x = w * mass - 1 / (w * c);
    const double d = r * r + x * x;
    const double bl2 = m.BL * m.BL;
    // Real and imaginary part of Re plus the motional impedance. The sign of the imaginary part
    // does not matter to the magnitude.
    const double z1 = std::hypot(m.Re + bl2 * r / d, bl2 * x / d);
    // Two drivers of 4 Ω give 2 Ω in mode 1, 4 Ω in mode 2 and 8 Ω in any other mode.
    const double k = m.wiringMode == 1   ? 1 / driverCount(m)
                     : m.wiringMode == 2 ? 1
                                         : driverCount(m);
    return k * z1;
}

Load loadAt(const BoxModel& m, double modelPower, double f) {
    // The high-pass acts on the power before the solve, so the ported and bandpass solvers work at
    // the filtered drive level. The line and closed cases take no power, and the filter reaches
    // them through the voltage alone.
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
    // The negated test also catches a NaN impedance, which would otherwise spread into the
    // current.
    if (!(z > 0)) return {};
    // A voltage source: the voltage that puts the power into the wired Re, and the current
    // the load then draws.
    const double v = pp::driveVoltage(m, p);
    // The voltage follows Re and not the impedance at f. 100 W into 4 Ω means 20 V, which draws
    // just 0.5 A where the impedance climbs to 40 Ω.
    return {v, v / z, z};
}

// Re as the amplifier sees it through the wiring.
double wiredRe(const BoxModel& m) {
    // These cases mirror the wiring factors in closedImpedance(). With one driver or fewer the
    // mode is ignored and Re is returned as it is.
    if (m.numDrivers > 1 && m.wiringMode == 1) return m.Re / m.numDrivers;
    if (m.numDrivers > 1 && m.wiringMode != 2) return m.Re * m.numDrivers;
    return m.Re;
}

// Every tick of the axis with the decimals its step needs: 0, 1, 2 or 0.00, 0.25, 0.50.
QString currentTick(double tick, double step) {
    int decimals = 0;
    // Adds decimals until the step scales to a whole number: 0.25 becomes 2.5, then 25, so two
    // decimals. The tolerance absorbs binary rounding, and the cap of three ends the loop for
    // steps such as 1/3.
    while (decimals < 3 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return QString::number(tick, 'f', decimals);
}

} // namespace

VoltagePlot::VoltagePlot(QWidget* parent)
    : ModelPlot(280, 1.0, axisscale::Kind::Linear, plotframe::truncatedTick, parent) {}

QString VoltagePlot::levelUnit() const {
    return QStringLiteral("V, A, Ω");
}

void VoltagePlot::sample(double fmin, double fmax) {
    // The mode is not part of the key: all three quantities are sampled whatever is shown, so
    // switching modes needs no new solve.
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    placeSamples(sampled);
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        if (!freshModel(mi)) continue;
        const BoxModel& m = models.at(mi);
        Sampled& s = sampled[size_t(mi)];
        s.hasData = hasSystemZData(m);
        // The entry may hold an earlier result, so the tops are cleared before the data check can
        // skip the model.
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
            // Scan point 3 maps to curve point 25. A negative index means there is no shared point
            // and the load has to be solved.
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

ModelPlot::Layout VoltagePlot::layout(const axisscale::Range& fr) {
    sample(fr.lo, fr.hi);
    bool anyData = false;
    // Smallest tops of the axes, so that a plot without data or with tiny values keeps a usable
    // scale.
    double maxV = 5, maxI = 0.5, maxZ = 10;
    for (const Sampled& s : sampled) {
        if (!s.hasData) continue;
        anyData = true;
        maxV = std::max(maxV, s.maxV);
        maxI = std::max(maxI, s.maxI);
        maxZ = std::max(maxZ, s.maxZ);
    }
    voltRange = {0, levelrange::voltageTop(maxV)};
    currentRange = {0, levelrange::currentTop(maxI)};
    impedanceRange = {0, levelrange::impedanceTop(maxZ)};
    // Manual limits replace the automatic range when both are set and in order. They change the
    // voltage range alone; on the left axis in mode 1, the impedance follows outerRange instead.
    // The overrides must come before left is copied below.
    if (levelMin && levelMax && *levelMin < *levelMax) voltRange = {*levelMin, *levelMax};
    if (innerRange) currentRange = *innerRange;
    if (outerRange) impedanceRange = *outerRange;
    const bool ohmsOnly = mode == 1;
    const axisscale::Range left = ohmsOnly ? impedanceRange : voltRange;
    Layout l({left.lo, left.hi, levelrange::leftStep(left.hi, ohmsOnly)}, anyData);
    if (ohmsOnly) return l;
    // Room on the right for the labels of the current and impedance axes.
    l.rightMargin = 88;
    l.inner = currentRange;
    l.outer = impedanceRange;
    return l;
}

plotframe::LevelMap VoltagePlot::levelMap(const axisscale::Range& r) const {
    // Each scale spans the full plot height, so one y position reads as three different values.
    return {plotArea.top(), plotArea.height(), r.lo, r.hi};
}

ModelPlot::Titles VoltagePlot::titles() const {
    if (mode == 1) return {QStringLiteral("Impedance  (Ω)"), {}};
    return {QStringLiteral("Voltage  (V RMS)"),
            QStringLiteral("Current  (A RMS)   ·   Impedance  (Ω)")};
}

QString VoltagePlot::emptyMessage() const {
    return QStringLiteral("Set Rₑ, BL, mms, and Qms to see voltage, current and impedance.");
}

void VoltagePlot::drawAxisMarks(QPainter& p) const {
    if (mode == 1) return;
    // Labels of the current and impedance axes on the right.
    const Theme& theme = Theme::instance();
    const QRectF& area = plotArea;
    const axisscale::Range& ir = currentRange;
    const axisscale::Range& zr = impedanceRange;
    const plotframe::LevelMap iy = levelMap(ir);
    const plotframe::LevelMap zy = levelMap(zr);
    p.setPen(axisInk(AxisId::InnerRight, theme.plotTickLabel()));
    const double iStep = levelrange::currentStep(ir.hi);
    for (double t : axisscale::ticks(ir.lo, ir.hi, iStep)) {
        // Current labels take 4 to 30 units right of the plot and impedance labels 34 to 58, both
        // within the right margin of 88 set in layout().
        p.drawText(QRectF(area.right() + 4, iy.y(t) - 8, 26, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   currentTick(t, iStep));
    }
    p.setPen(axisInk(AxisId::OuterRight, theme.plotTickLabel()));
    const double zStep = levelrange::impedanceStep(zr.hi);
    for (double t : axisscale::ticks(zr.lo, zr.hi, zStep)) {
        p.drawText(QRectF(area.right() + 34, zy.y(t) - 8, 24, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   plotframe::truncatedTick(t, zStep));
    }
}

void VoltagePlot::drawMarksUnder(QPainter& p) const {
    // Re on the impedance axis.
    if (activeIndex < 0 || activeIndex >= models.size()) return;
    if (!sampled[size_t(activeIndex)].hasData) return;
    const double r = wiredRe(models.at(activeIndex));
    // An Re at or above the top of the impedance axis gets no line, and neither does a NaN.
    if (!(r > 0 && r < impedanceRange.hi)) return;
    const Theme& theme = Theme::instance();
    const QRectF& area = plotArea;
    const double y = levelMap(impedanceRange).y(r);
    p.setPen(QPen(theme.plotDimLine(), 1, Qt::DotLine));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    plotframe::setPointSize(p, 7);
    p.setPen(theme.plotTickLabel());
    // The label box ends one unit above the line, at its right end.
    const QRectF box(area.right() - 42, y - 13, 40, 12);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Rₑ"));
    overlays.addBox(box); // the legend keeps clear of it
    plotframe::setPointSize(p, 8);
}

void VoltagePlot::drawCurves(QPainter& p, int k, bool highlighted) {
    // A value above 1.5 times its axis top is left out.
    auto below = [](double top) {
        // With a top of 20 the limit is 30: values between the two are still joined, so a curve
        // runs on past the top of its axis instead of stopping short of it. NaN fails the
        // comparison and is skipped.
        return [limit = 1.5 * top](double v) {
            return v <= limit ? CurveStroker::Point::Join : CurveStroker::Point::Skip;
        };
    };
    const Sampled& s = sampled[size_t(k)];
    if (!s.hasData) return;
    const LevelMap zy = levelMap(impedanceRange);
    const QColor& colour = ink(k);
    p.setPen(curvePen(colour, highlighted));
    if (mode == 1) {
        // In this mode the left axis carries the impedance range, so axes.ly is the right map for
        // ohms; below, the same map carries volts.
        stroke(p, axes.ly, s.ohms.data(), below(impedanceRange.hi));
        return;
    }
    stroke(p, axes.ly, s.volts.data(), below(voltRange.hi));
    // The dimmed shade is worked out against the plot background for this colour and is used when
    // the model is not highlighted.
    const int dim = Theme::legibleAlpha(colour, Theme::instance().plotBg(), 100);
    p.setPen(QPen(highlighted ? colour : withAlpha(colour, dim),
                  penWidth(highlighted ? 2 : 1.2, printMode), Qt::DashLine));
    stroke(p, levelMap(currentRange), s.amps.data(), below(currentRange.hi));
    p.setPen(componentPen(colour, highlighted, 170, Qt::DotLine));
    stroke(p, zy, s.ohms.data(), below(impedanceRange.hi));
}

void VoltagePlot::legendRows(int k, LegendRows& rows) const {
    if (sampled[size_t(k)].hasData) rows.row(models.at(k).name);
}

void VoltagePlot::legendKey(LegendRows& rows) const {
    // The line styles here have to match the pens in drawCurves().
    rows.sub(QStringLiteral("Voltage (left axis)"), Qt::SolidLine);
    rows.sub(QStringLiteral("Current (inner right)"), Qt::DashLine);
    rows.sub(QStringLiteral("Impedance (outer right)"), Qt::DotLine);
}

void VoltagePlot::readout(int k, double fh, ReadoutRows& rows) {
    const BoxModel& m = models.at(k);
    if (!sampled[size_t(k)].hasData) return;
    const Load ld = loadAt(m, modelPower(m), fh);
    // A point without a usable impedance comes back as NaN and gets no row.
    if (!(ld.ohms > 0)) return;
    // One decimal below 10 Ω and whole ohms from there on: 6.4 stays 6.4, 12.7 becomes 13.
    const QString ohms =
        ld.ohms < 10 ? QString::number(ld.ohms, 'f', 1) : QString::number(std::lround(ld.ohms));
    // The dot sits on the curve drawn on the left axis: the voltage, or in impedance-only mode
    // the impedance.
    rows.row(m.name, mode == 1 ? ld.ohms : ld.volts,
             QStringLiteral("%1 V  |  %2 A  |  %3 Ω")
                 .arg(QString::number(ld.volts, 'f', 2), QString::number(ld.amps, 'f', 2), ohms));
}
