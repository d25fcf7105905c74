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

} // namespace

double groupDelayMs(int order, double fc, double f) {
    if (order < 2 || !(fc > 0) || !(f > 0) || !std::isfinite(fc) || !std::isfinite(f)) return 0;
    const double df = std::max(0.02, 0.002 * f);
    const double v1 = (f + df) / fc;
    const double v0 = (f - df) / fc;
    // Below df the lower point is the filter's limit at 0 Hz: unit size with the phase of its
    // sections there, π each.
    const bool fromZero = f - df <= 0;
    double h1 = 1, h0 = 1;
    double step = 0;
    const auto section = [&](double q) {
        const cd a = highPassSection(v1, q);
        const cd b = fromZero ? cd(-1.0) : highPassSection(v0, q);
        h1 *= std::abs(a);
        h0 *= std::abs(b);
        step -= std::arg(a * std::conj(b));
    };
    if (order > 3) {
        section(1.3065629648763764);
        section(0.541196100146197);
    } else {
        section(0.7071067811865475);
    }
    if (h1 < 1e-100 || h0 < 1e-100) return 0;
    // Summed section by section the phase step never wraps: one section turns by less than π
    // between any two frequencies, but the two of order 4 together by up to 2π, which one arg
    // of their product would fold into a negative delay.
    const double delay = step / (4 * kPi * df) * 1000;
    return std::isfinite(delay) ? delay : 0;
}

} // namespace filt
