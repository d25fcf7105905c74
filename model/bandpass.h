#pragma once

#include "ppcore.h"

#include <complex>

namespace pp {

// The bandpass circuit at one frequency for given port air speeds.
struct BandpassFlows {
    std::complex<double> cone;  // cone volume velocity per volt, m³/s/V
    std::complex<double> rear;  // rear port volume velocity per volt, m³/s/V
    std::complex<double> front; // front port volume velocity per volt, m³/s/V
    double zMag;                // electrical input impedance one amplifier sees, ohm
};

struct BandpassResult {
    std::complex<double> cone;
    std::complex<double> rear;
    std::complex<double> front;
    double zMag;
    double rearSpeed;  // peak air speed in each rear port, m/s
    double frontSpeed; // peak air speed in each front port, m/s
};

struct BandpassResponse {
    double lowHz; // −3 dB edges, Hz
    double highHz;
    double peakDb;   // 20·log10 of the largest radiated output per volt
    double rippleDb; // in-band ripple, dB
    bool ok;
};

// 4th order (sixthOrder false: sealed rear chamber whatever fb holds) or 6th order, at f (Hz)
// with the given port air speeds (their signs are ignored). Zero flows and zMag = Re when the
// circuit cannot be built.
BandpassFlows bandpassCore(const BoxModel& m, double f, bool sixthOrder, double rearSpeed,
                           double frontSpeed);

// Bandpass box at f (Hz) and total power (W), 6th order for encType 4, else 4th order; both port
// air speeds are solved by a damped fixed-point iteration. Zeros and zMag = Re without data.
BandpassResult bandpassSolve(const BoxModel& m, double f, double power);

// Radiated output per volt: 2πf·|front − rear| for encType 4, else 2πf·|front|; 0 without data.
double bandpassSplRaw(const BoxModel& m, double f, double power);

// Small-signal passband analysis between 1 and 600 Hz: −3 dB edges, peak and the ripple over the
// passband with `trim` of its logarithmic width left out at each end.
BandpassResponse bandpassResponse(const BoxModel& m, double trim);

} // namespace pp
