#include "levelranges.h"

#include <algorithm>
#include <cmath>

namespace levelrange {

namespace {

// Rounding of quotients that are whole numbers in exact arithmetic (12 / 3, 0.6 / 0.1) must not
// jump a whole step because the division came out a few ulps high or low.
constexpr double kSlack = 1e-9;

double ceilTol(double v) {
    return std::ceil(v - kSlack);
}

double floorTol(double v) {
    return std::floor(v + kSlack);
}

// A linear axis from 0: the step is a fifth of t rounded up to one digit, the top the next
// multiple of the step.
Axis fromZero(double t) {
    const double step = roundUpOneDigit(t / 5);
    return {0, step * ceilTol(t / step), step};
}

Axis lockedLinear(Bounds b) {
    return {b.lo, b.hi, roundUpOneDigit((b.hi - b.lo) / 5)};
}

} // namespace

std::optional<Bounds> usableLock(std::optional<Bounds> lock) {
    if (lock && std::isfinite(lock->lo) && std::isfinite(lock->hi) && lock->lo < lock->hi)
        return lock;
    return std::nullopt;
}

double roundUpOneDigit(double raw) {
    raw = std::max(raw, 1e-9);
    const double m = std::pow(10.0, std::floor(std::log10(raw)));
    return m * ceilTol(raw / m);
}

double decibelStep(double span) {
    if (span > 90) return 10;
    if (span >= 25) return 5;
    if (span >= 10) return 2;
    return 1;
}

Axis response(std::optional<Bounds> counted, bool hasData, std::optional<Bounds> lock,
              Memory& memory) {
    lock = usableLock(lock);
    if (lock) {
        if (!hasData) memory = {};
        return {lock->lo, lock->hi, decibelStep(lock->hi - lock->lo)};
    }
    // A model with data whose every point was cut has no extremes to round: it gets the range
    // of an empty list, and its curves are still drawn over it.
    if (!hasData || !counted) {
        memory = {60.0, 110.0};
        return {60, 110, decibelStep(50)};
    }
    const double mn = counted->lo;
    const double mx = counted->hi;
    double hi = 5 * ceilTol((mx + 10) / 5);
    const double w = mx - 55 > mn ? mx - 55 : mn;
    double lo = 10 * floorTol((w - 5) / 10);
    if (memory.lo && memory.hi) {
        if (*memory.hi >= mx && hi >= *memory.hi - 5) hi = *memory.hi;
        if (w >= *memory.lo && lo <= *memory.lo + 5) lo = *memory.lo;
    }
    if (hi - lo < 10) hi = lo + 10;
    memory = {lo, hi};
    return {lo, hi, decibelStep(hi - lo)};
}

Axis groupDelay(double largestDelay, std::optional<Bounds> lock) {
    lock = usableLock(lock);
    if (lock) return lockedLinear(*lock);
    return fromZero(1.15 * largestDelay);
}

double voltageTop(double maxV) {
    return 5 * ceilTol(1.1 * maxV / 5);
}

double currentTop(double maxI) {
    return std::max(0.5, ceilTol(4.4 * maxI) / 4);
}

double impedanceTop(double maxZ) {
    return 5 * ceilTol(1.1 * maxZ / 5);
}

double leftStep(double top, bool impedanceOnly) {
    if (top > 200) {
        const double want = top / 10;
        const double e = std::pow(10.0, std::floor(std::log10(want)));
        for (double m : {1.0, 2.0, 5.0}) {
            if (m * e >= want * (1 - kSlack)) return m * e;
        }
        return 10 * e;
    }
    if (impedanceOnly && top > 100) return 25;
    if (top > 50) return 10;
    if (top > 20) return 5;
    if (top > 5) return 2;
    return 1;
}

double currentStep(double top) {
    if (top > 50) return 10;
    if (top > 20) return 5;
    if (top > 8) return 2;
    if (top > 4) return 1;
    if (top > 2) return 0.5;
    if (top > 1) return 0.25;
    return 0.1;
}

double impedanceStep(double top) {
    if (top > 100) return 25;
    if (top > 50) return 10;
    if (top > 20) return 5;
    return 2;
}

Axis excursion(double maxExcursion, std::optional<Bounds> lock) {
    lock = usableLock(lock);
    if (lock) return lockedLinear(*lock);
    // Whole millimetres first, then the step and a top on a whole step.
    const double top0 = ceilTol(1.15 * maxExcursion);
    return fromZero(top0);
}

Axis portSpeed(double maxSpeed, std::optional<Bounds> lock) {
    lock = usableLock(lock);
    if (lock) return lockedLinear(*lock);
    return fromZero(1.15 * maxSpeed);
}

Axis maxSpl(std::optional<Bounds> kept, std::optional<Bounds> lock) {
    lock = usableLock(lock);
    if (lock) return {lock->lo, lock->hi, decibelStep(lock->hi - lock->lo)};
    const Bounds b = kept.value_or(Bounds{80, 120});
    const double hi0 = 5 * ceilTol((b.hi + 3) / 5);
    const double lo = 5 * floorTol((b.lo - 3) / 5);
    const double hi = hi0 - lo < 10 ? lo + 10 : hi0;
    return {lo, hi, decibelStep(hi - lo)};
}

} // namespace levelrange
