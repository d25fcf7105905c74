/*
 * Computes group delay in milliseconds for the models and draws it over frequency. Closed types
 * use a formula in fc and Qtc; vented, bandpass and line types take the phase slope of their
 * solved output flow. layout() samples first, and the curves, legend and read-out then pass over
 * entries whose takesPart is false. That check also guards the arithmetic, since delayAt() does
 * not test its inputs again.
 */
#include "modelplots.h"

#include "bandpass.h"
#include "hpfilter.h"
#include "plotmath.h"
#include "ported.h"
#include "tline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

using plotframe::CurveStroker;

namespace {

constexpr int kScanPoints = 201;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The default branch protects the closed form: fc and Qtc above zero are what allow delayAt() to
// divide by them.
bool takesPart(const BoxModel& m) {
    switch (m.encType) {
    case 1:
        return pp::hasPortedData(m);
    case 3:
        return pp::hasBP4Data(m);
    case 4:
        return pp::hasBP6Data(m);
    case 5:
        return pp::hasLineData(m);
    default:
        return m.fc > 0 && m.Qtc > 0;
    }
}

// Has to stay the exact complement of the cases in takesPart(). A type missing from this list
// would reach the closed form without its fc and Qtc having been checked.
bool closedType(const BoxModel& m) {
    return m.encType != 1 && m.encType != 3 && m.encType != 4 && m.encType != 5;
}

// Small-signal output flow of a vented, bandpass or line model.
std::complex<double> outputFlow(const BoxModel& m, double f) {
    switch (m.encType) {
    case 1: {
        const pp::PortedResult r = pp::portedSolve(m, f, 0);
        return r.cone - r.port;
    }
    case 3:
        return pp::bandpassSolve(m, f, 0).front;
    case 4: {
        const pp::BandpassResult r = pp::bandpassSolve(m, f, 0);
        return r.front - r.rear;
    }
    default: {
        const pp::LineResult r = pp::lineSolve(m, f);
        return r.cone - r.mouth;
    }
    }
}

double filterDelay(const BoxModel& m, double f) {
    return m.hpfOrder > 1 ? filt::groupDelayMs(m.hpfOrder, m.hpfFreq, f) : 0;
}

// Group delay in ms at f: the phase slope of the output plus the filter's delay; NaN where the
// closed form has no value.
double delayAt(const BoxModel& m, double f) {
    if (closedType(m)) {
        // For fc 50 Hz, Qtc 0.5 and f 50 Hz, w is 1, a is 0, b is 2 and d is 4, which gives 3.18 ×
        // 2 × 2 / 4 = 3.18 ms before the filter's share.
        const double w = f / m.fc;
        const double a = 1 - w * w;
        const double b = w / m.Qtc;
        const double d = a * a + b * b;
        if (!(d > 0)) return kNaN;
        return 1000 / (2 * pp::kPi * m.fc) * (1 / m.Qtc) * (w * w + 1) / d + filterDelay(m, f);
    }
    // Half the width of the central difference: 0.2 Hz at 100 Hz, and held at 0.02 Hz from 10 Hz
    // downward.
    const double df = std::max(0.02, 0.002 * f);
    const std::complex<double> a = outputFlow(m, f + df);
    const std::complex<double> b = outputFlow(m, f - df);
    double share = 0;
    // A flow this close to zero has no usable phase. share then stays 0 and the result is the
    // filter's delay alone.
    if (std::abs(a) >= 1e-100 && std::abs(b) >= 1e-100) {
        // The argument of a times the conjugate of b is the phase change itself, within ±π, so no
        // unwrapping is needed. The angular frequencies of the two points differ by 4π·df: a phase
        // drop of 0.01 rad with df 0.2 gives 3.98 ms.
        const std::complex<double> p = a * std::conj(b);
        share = -std::atan2(p.imag(), p.real()) / (4 * pp::kPi * df) * 1000;
    }
    return share + filterDelay(m, f);
}

} // namespace

GroupDelayPlot::GroupDelayPlot(QWidget* parent)
    : ModelPlot(280, 1.0, axisscale::Kind::Linear, plotframe::oneDecimalBelowOneTick, parent) {}

QString GroupDelayPlot::levelUnit() const {
    return QStringLiteral("ms");
}

void GroupDelayPlot::sample(double fmin, double fmax) {
    // The applied power plays no part here.
    SampleKey key{models, 0, false, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    placeSamples(sampled);
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    // The range scan runs over 10 Hz to 1 kHz whatever is shown; on that range every other scan
    // point is a curve point.
    const bool defaultRange = fmin == 10 && fmax == 1000;
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        if (!freshModel(mi)) continue;
        const BoxModel& m = models.at(mi);
        Sampled& s = sampled[size_t(mi)];
        s.takesPart = takesPart(m);
        s.largest = 0;
        if (!s.takesPart) continue;
        s.delay.resize(kCurvePoints);
        for (int i = 0; i < kCurvePoints; ++i)
            s.delay[size_t(i)] = delayAt(m, plotmath::logPoint(l0, l1, i, kCurvePoints));
        // At w = 0 the formula in delayAt() reduces to 1000 / (2π·fc·Qtc), which is 6.37 ms for 50
        // Hz and 0.5. These models therefore skip the scan below.
        if (closedType(m)) {
            // One estimate: the closed form's low-frequency value plus the filter at its corner.
            s.largest = 1000 / (2 * pp::kPi * m.fc * m.Qtc) +
                        (m.hpfOrder > 1 ? filt::groupDelayMs(m.hpfOrder, m.hpfFreq, m.hpfFreq) : 0);
            continue;
        }
        for (int i = 0; i < kScanPoints; ++i) {
            // With another shown range the curve points lie at other frequencies than the scan's,
            // so -1 forces a solve of its own.
            const int j = defaultRange ? plotmath::sharedIndex(i, kScanPoints, kCurvePoints) : -1;
            const double t =
                j >= 0 ? s.delay[size_t(j)] : delayAt(m, plotmath::logPoint(1, 3, i, kScanPoints));
            if (std::isfinite(t) && t > 0) s.largest = std::max(s.largest, t);
        }
    }
}

ModelPlot::Layout GroupDelayPlot::layout(const axisscale::Range& fr) {
    sample(fr.lo, fr.hi);
    bool hasData = false;
    // Without a lock this start sets the smallest axis: 1.15 × 10 = 11.5 gives steps of 3 and a
    // top of 12.
    double largest = 10;
    for (const Sampled& s : sampled) {
        if (!s.takesPart) continue;
        hasData = true;
        if (std::isfinite(s.largest)) largest = std::max(largest, s.largest);
    }
    return Layout(levelrange::groupDelay(largest, levelLock()), hasData);
}

ModelPlot::Titles GroupDelayPlot::titles() const {
    return {QStringLiteral("Group Delay  (ms)"), {}};
}

QString GroupDelayPlot::emptyMessage() const {
    return QStringLiteral("Add a model to see group delay.");
}

QString GroupDelayPlot::needsMessage(const BoxModel& m) const {
    return pp::needsText(pp::missingInputs(m, pp::Need::Delay));
}

void GroupDelayPlot::drawCurves(QPainter& p, int k, bool highlighted) {
    const Sampled& s = sampled[size_t(k)];
    if (!s.takesPart) return;
    const double cut = 2 * axes.ly.hi;
    p.setPen(curvePen(ink(k), highlighted));
    // NaN fails both comparisons, so a point without a value is skipped just like a negative one
    // or one beyond twice the top.
    stroke(p, axes.ly, s.delay.data(), [cut](double v) {
        return v >= 0 && v <= cut ? CurveStroker::Point::Join : CurveStroker::Point::Skip;
    });
}

void GroupDelayPlot::legendRows(int k, LegendRows& rows) const {
    if (sampled[size_t(k)].takesPart) rows.row(models.at(k).name);
}

void GroupDelayPlot::readout(int k, double fh, ReadoutRows& rows) {
    if (!sampled[size_t(k)].takesPart) return;
    const BoxModel& m = models.at(k);
    const double t = delayAt(m, fh);
    if (t >= 0) rows.row(m.name, t, QStringLiteral("%1 ms").arg(t, 0, 'f', 2));
}
