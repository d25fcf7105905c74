#pragma once

#include <QStringList>

// Consistency checks of one driver's small-signal parameters, in display units. The checks
// only report; they never change a value. 0 (or below) stands for a missing value.
namespace paramcheck {

struct DriverParams {
    double fs = 0; // Hz
    double qms = 0;
    double qes = 0;
    double qts = 0;
    double re = 0;        // ohm
    double mmsGrams = 0;  // g
    double bl = 0;        // T·m
    double sdCm2 = 0;     // cm²
    double vasLitres = 0; // L
};

// Plain-language warnings, in rule order: resistance, Qes, Vas, Qts; 0 to 4 texts. A stated
// and an implied figure are shown with the decimals that tell them apart.
QStringList driverParamWarnings(const DriverParams& p);

// Decimals for showing `a` beside `b` in fixed notation: at least `atLeast`, two significant
// digits for a figure that would read as 0 there, and enough for the two to read differently
// (up to `atLeast` + 8); -1 when they read the same even then.
int decimalsApart(double a, double b, int atLeast);

} // namespace paramcheck
