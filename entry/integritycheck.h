#pragma once

// The verdict of one cross-check of the datasheet form: a value as typed against the value
// computed from the others.
namespace integritycheck {

inline constexpr double kTolerancePercent = 5.0;

// |entered − computed| in percent of the larger magnitude; 0 when both are (nearly) 0.
double deviationPercent(double entered, double computed);

// Within the tolerance; a deviation equal to it up to rounding (5.0000000000000044) passes.
bool passes(double deviation_pct);

} // namespace integritycheck
