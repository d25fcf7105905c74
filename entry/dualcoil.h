#pragma once

#include <QString>

// Two equal voice coils of R₁ each, wired in series (2·R₁) or in parallel (R₁/2). The driver
// record keeps the wiring as a plain int with these values.
namespace dualcoil {

enum Wiring : int { None = -1, Series = 0, Parallel = 1 };

// "series" or "parallel".
QString wiringName(int wiring);

// Rₑ of the two coils wired `wiring`, from the resistance of one.
inline double totalFromOneCoil(double oneCoil_ohm, int wiring) {
    return wiring == Parallel ? oneCoil_ohm * 0.5 : oneCoil_ohm * 2.0;
}
// The resistance of one coil, from Rₑ of the two wired `wiring`.
inline double oneCoilFromTotal(double total_ohm, int wiring) {
    return wiring == Parallel ? total_ohm * 2.0 : total_ohm * 0.5;
}

// Within a factor 1.3 either way, bounds excluded.
inline bool withinFactor13(double ratio) {
    return 0.7692307692307692 < ratio && ratio < 1.3;
}

// How well the resistance r that BL and Qes imply fits Rₑ of the chosen wiring:
// 0 nothing to tell (single coil, no wiring, no Rₑ or no r), 1 it fits, 2 it fits the other
// wiring, 3 Rₑ looks like the resistance of one coil (4 instead when the one-coil value was
// typed by hand), 4 neither.
int verdict(bool dualCoil, int wiring, double re_ohm, double r_ohm, bool oneCoilTyped);

} // namespace dualcoil
