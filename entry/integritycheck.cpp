/*
 * Measures how far a typed value lies from the computed one, relative to the larger magnitude, and
 * judges that deviation against the tolerance.
 */
#include "integritycheck.h"

#include <algorithm>
#include <cmath>

namespace integritycheck {

double deviationPercent(double entered, double computed) {
    const double m = std::max(std::fabs(entered), std::fabs(computed));
    if (m < 1e-12) return 0.0;
    return std::fabs(entered - computed) * 100.0 / m;
}

bool passes(double deviation_pct) {
    return deviation_pct <= kTolerancePercent + 1e-9;
}

} // namespace integritycheck
