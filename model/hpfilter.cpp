#include "hpfilter.h"

#include "ppcore.h"

#include <algorithm>
#include <cmath>
#include <complex>

using cd = std::complex<double>;
using pp::kPi;

namespace filt {

namespace {

// Second-order high-pass section at normalised frequency v.
cd highPassSection(double v, double q) {
    return -v * v / cd(1 - v * v, v / q);
}

cd butterworthHighPass(int order, double v) {
    if (order > 3)
        return highPassSection(v, 1.3065629648763764) * highPassSection(v, 0.541196100146197);
    return highPassSection(v, 0.7071067811865475);
}

} // namespace

double groupDelayMs(int order, double fc, double f) {
    if (order < 2 || !(fc > 0) || !(f > 0) || !std::isfinite(fc) || !std::isfinite(f)) return 0;
    const double df = std::max(0.02, 0.002 * f);
    const cd h1 = butterworthHighPass(order, (f + df) / fc);
    // Below df the lower point is the filter's limit at 0 Hz: unit size with the phase of its
    // sections there, π each (−1 for one section, +1 for two).
    const cd h0 =
        f - df <= 0 ? cd(order > 3 ? 1.0 : -1.0) : butterworthHighPass(order, (f - df) / fc);
    if (std::abs(h1) < 1e-100 || std::abs(h0) < 1e-100) return 0;
    const double delay = -std::arg(h1 * std::conj(h0)) / (4 * kPi * df) * 1000;
    return std::isfinite(delay) ? delay : 0;
}

} // namespace filt
