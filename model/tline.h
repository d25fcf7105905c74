#pragma once

#include "ppcore.h"

#include <complex>

// Transmission line (encType 5): a duct closed behind the driver and open at the mouth (or closed
// there too), tapering linearly from the bore to the mouth, modelled as a cascade of uniform lossy
// segments. Positions along it are fractions x of its length: 0 the closed (throat) end, 1 the
// mouth end.
namespace pp {

struct LineResult {
    std::complex<double> cone;  // driver's flow into the line per volt, m³/s/V (dual: driver 1)
    std::complex<double> mouth; // flow out of the mouth per volt (dual: minus driver 2's flow)
    double zMag;                // electrical input impedance, ohm
};

struct LineDuct {
    std::complex<double> zIn;        // acoustic impedance the driver's rear sees, Pa·s/m³
    std::complex<double> mouthRatio; // mouth flow / driver flow
};

struct LinePeak {
    double freq;  // Hz; 0 when no peak was found
    double ratio; // |zIn| at the peak over the smallest |zIn| met on the way up; 0 without a peak
};

// ABCD matrix of the duct from x0 to x1 (either direction) at f (Hz). Identity when there is no
// duct to model: no span, no length, no bore or mouth, f not above 0, or a result beyond the
// double range. Positions outside 0..1 are taken at the nearer end.
void lineCascade(const BoxModel& m, double f, double x0, double x1, std::complex<double>& A,
                 std::complex<double>& B, std::complex<double>& C, std::complex<double>& D);

// What the driver's rear sees at f: the duct towards the mouth in parallel with the closed stub
// behind the driver. Both fields 0 when the line has no geometry.
LineDuct lineDuct(const BoxModel& m, double f);

// Single-driver line at f (Hz), or the dual-driver line when lineDualDriver is set. Zero flows
// and zMag = Re without line data.
LineResult lineSolve(const BoxModel& m, double f);

// Two drivers, one near each end of a line closed at both ends.
LineResult lineDualSolve(const BoxModel& m, double f);

// Bore (throat) and mouth diameters in metres, for display.
double lineThroatDiameter_m(const BoxModel& m);
double lineMouthDiameter_m(const BoxModel& m);

// First local maximum of |zIn| between fLo and fHi (Hz), 200 logarithmic steps and a ternary
// refinement.
LinePeak lineFirstPeak(const BoxModel& m, double fLo, double fHi);

// First resonance of the empty line, Hz; 0 without length or bore.
double lineEmptyQuarterWave(const BoxModel& m);

// The line's tuning as the results and the report show it: 0 for a closed line or one whose
// stuffing has damped the resonance away.
double lineTuning(const BoxModel& m);

} // namespace pp
