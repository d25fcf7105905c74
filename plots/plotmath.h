#pragma once

#include "hpfilter.h"

#include <algorithm>
#include <cmath>

// Small pure helpers the model plots share: the subsonic filter's gain, the cabin boost and the
// logarithmic sampling grid.
namespace plotmath {

// |H|² of one high-pass section and of a model's subsonic filter: the model's own.
using filt::hpfGain2;
using filt::hpfSectionGain2;

// The filter's share of a level in dB, floored at −240 dB where the filter response vanishes.
inline double hpfLevelDb(int order, double corner_Hz, double f) {
    if (order < 2) return 0;
    return 20 * std::log10(std::max(1e-12, std::sqrt(hpfGain2(order, corner_Hz, f))));
}

// The lift a cabin adds to a response at f: the resonance curve above the gain, rounded into
// 0 dB from above so that it is never negative (1 dB where the two meet).
inline double cabinBoostDb(double f0, double q, double gain_dB, double f) {
    if (!(f > 0)) return 0;
    double resonance = 0;
    if (f0 > 0 && q > 0) {
        const double r = f / f0;
        const double a = 1 - r * r;
        const double b = r / q;
        resonance = -10 * std::log10(std::max(1e-12, a * a + b * b));
    }
    const double s = gain_dB + resonance;
    return (s + std::sqrt(s * s + 4)) / 2;
}

// Point i of n logarithmically spaced frequencies from 10^l0 to 10^l1 Hz. Every grid of the
// plots goes through this one formula, so grids of different sizes give bit-identical
// frequencies where they meet and a solve can be shared between them.
inline double logPoint(double l0, double l1, int i, int n) {
    const double t = double(i) / double(n - 1);
    return std::pow(10.0, l0 + (l1 - l0) * t);
}

// Where point i of an n-point grid falls on an m-point grid over the same range, or −1 when it
// falls between two of its points.
inline int sharedIndex(int i, int n, int m) {
    const long long num = (long long)i * (m - 1);
    return num % (n - 1) == 0 ? int(num / (n - 1)) : -1;
}

} // namespace plotmath
