/*
 * Works out where an axis puts its ticks and how mouse edits change its range, in plain arithmetic
 * with no state kept between calls. An edit takes three steps: dragModeAt decides what a press
 * grabs, dragRange or zoomRange derives a new range, and settleEdited rounds and clamps it by
 * kind. Frequency ticks come from fixed mantissas per decade, except on narrow ranges, where
 * freqTicks hands an even step to ticks.
 */
#include "axisscale.h"

#include <algorithm>

namespace axisscale {

namespace {

constexpr int kMaxTicks = 200;

double roundFreq(double hz) {
    if (hz < 100) return std::round(hz);
    if (hz < 1000) return std::round(hz / 10) * 10;
    return std::round(hz / 100) * 100;
}

} // namespace

QList<double> ticks(double lo, double hi, double step) {
    QList<double> out;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi)) return out;
    // The slack absorbs rounding in the ends: with step 1 and lo 2.0000005, k is 2 rather than 3,
    // so the tick at the edge stays.
    const double eps = 1e-6 * step;
    // The counter is a double: a huge range over a tiny step (a corrupt lock) cannot overflow
    // it, and the count limit still ends the loop.
    double k = std::ceil((lo - eps) / step);
    double v = k * step;
    const double expected = std::floor((hi + eps) / step) - k + 1;
    if (expected > 0) out.reserve(qsizetype(std::min<double>(expected, kMaxTicks)));
    // A counter that overflowed (lo/step beyond the double range) yields no tick at infinity.
    while (std::isfinite(v) && v <= hi + eps && out.size() < kMaxTicks) {
        // Beyond 2^53 the counter stops moving; never list a value twice.
        if (!out.isEmpty() && !(v > out.last())) break;
        out.append(v);
        k += 1;
        v = k * step; // afresh from the counter, so no drift
    }
    return out;
}

QList<double> freqTicks(double lo, double hi) {
    const double ratio = hi / std::max(lo, 1e-9);
    if (ratio < 3) {
        const double span = std::max(hi - lo, 1e-9);
        // Aims at about eight intervals, then rounds the step up to 1, 2, 5 or 10 times a power of
        // ten. For 100 to 200 Hz raw is 12.5, p 10 and r 1.25, so the step is 20 and six ticks
        // result.
        const double raw = span / 8;
        const double p = std::pow(10.0, std::floor(std::log10(raw)));
        const double r = raw / p;
        const double step = r <= 1 ? p : r <= 2 ? 2 * p : r <= 5 ? 5 * p : 10 * p;
        return ticks(lo, hi, step);
    }
    static constexpr double kWide[] = {1, 2, 3, 5, 7};
    static constexpr double kDense[] = {1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9};
    const bool wide = ratio >= 12;
    const double* mantissas = wide ? kWide : kDense;
    const int count = wide ? int(std::size(kWide)) : int(std::size(kDense));
    QList<double> out;
    out.reserve(5 * count);
    for (double decade = 1; decade <= 10000; decade *= 10) {
        for (int i = 0; i < count; ++i) {
            const double v = decade * mantissas[i];
            // A tick on the left edge is dropped and one on the right edge kept: 10 to 1000 Hz
            // starts at 20 and ends at 1000.
            if (v > 1.02 * lo && v <= 1.0001 * hi) out.append(v);
        }
    }
    return out;
}

DragMode dragModeAt(Kind k, double t) {
    if (k == Kind::Linear || t > 2.0 / 3.0) return DragMode::Upper;
    if (t < 1.0 / 3.0) return DragMode::Lower;
    return DragMode::Pan;
}

Range dragRange(Range start, DragMode mode, double pressFraction, double t) {
    const double lo = start.lo;
    const double hi = start.hi;
    const double span = hi - lo;
    const double t0 = pressFraction;
    switch (mode) {
    case DragMode::Lower: {
        // Solves for the span that puts the pressed value at t: pressed at 0.2 and moved to 0.6, m
        // is 0.8, the divisor 0.4, and the span doubles. The 0.05 floor keeps the divisor positive
        // when the pointer passes the fixed end. Upper mirrors this.
        const double m = std::max(0.15, 1 - t0);
        return {hi - span * m / std::max(0.05, t0 - t + m), hi};
    }
    case DragMode::Pan: {
        const double d = (t - t0) * span;
        return {lo - d, hi - d};
    }
    case DragMode::Upper: {
        const double m = std::max(0.15, t0);
        return {lo, lo + span * m / std::max(0.05, t - t0 + m)};
    }
    }
    return start;
}

Range zoomRange(Range r, double c, double factor) {
    return {c - (c - r.lo) * factor, c + (r.hi - c) * factor};
}

Range settleEdited(Range r, Kind k) {
    switch (k) {
    case Kind::Decibel: {
        double lo = std::round(r.lo); // halves away from zero
        double hi = std::round(r.hi);
        if (hi - lo < 6) hi = lo + 6;
        if (lo < -60) {
            const double up = -60 - lo;
            lo += up;
            hi += up;
        }
        if (hi > 200) {
            const double down = hi - 200;
            lo -= down;
            hi -= down;
        }
        // Matters when the range is wider than the limits: -100 to 250 is shifted to -60 to 290,
        // then to -150 to 200, and only this clamp brings lo back to -60.
        lo = std::max(lo, -60.0);
        return {lo, hi};
    }
    case Kind::Linear: {
        const double span = std::clamp(r.hi - r.lo, 0.1, 100000.0);
        // u is one unit of the span's second significant digit: a span of 37.4 gives u = 1 and
        // settles at 37.
        const double u = std::pow(10.0, std::floor(std::log10(span)) - 1);
        return {r.lo, r.lo + u * std::round(span / u)};
    }
    case Kind::LogFrequency: {
        double lo = std::clamp(roundFreq(std::pow(10.0, r.lo)), kFreqEditMin_Hz, kFreqEditMax_Hz);
        double hi = std::clamp(roundFreq(std::pow(10.0, r.hi)), kFreqEditMin_Hz, kFreqEditMax_Hz);
        // Near the top there is no room to double lo, so both ends move: 1500 to 1800 Hz becomes
        // 1000 to 2000 Hz.
        if (hi < 2 * lo) {
            if (2 * lo < kFreqEditMax_Hz) {
                hi = 2 * lo;
            } else {
                hi = kFreqEditMax_Hz;
                lo = std::min(lo, 1000.0);
            }
        }
        return {lo, hi};
    }
    }
    return r;
}

} // namespace axisscale
