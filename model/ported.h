#pragma once

#include "ppcore.h"

#include <complex>

namespace pp {

struct PortedResult {
    std::complex<double> cone; // cone volume velocity per volt, m³/s/V, into the box
    std::complex<double> port; // port volume velocity per volt, m³/s/V, out of the port
    double zMag;               // electrical input impedance one amplifier sees, ohm
    double portSpeed;          // peak air speed in each port at the given power, m/s
};

// Vented box at f (Hz) driven at a total power (W) by driveVoltage; the port loss follows the
// port air speed, solved by a damped fixed-point iteration. Zero flows and zMag = Re without data.
PortedResult portedSolve(const BoxModel& m, double f, double power);

// |cone − port|·2πf: radiated volume acceleration per volt (m³/s² per V); 0 without data.
double portedSplRaw(const BoxModel& m, double f, double power);

} // namespace pp
