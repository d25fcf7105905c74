#include "ported.h"

#include "complexops.h"

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

using cd = std::complex<double>;

// Everything of the circuit that does not depend on the port air speed.
struct VentedCircuit {
    double w;      // angular frequency
    double reP;    // voice-coil resistance after wiring
    double blP;    // force factor after wiring
    double zScale; // impedance factor of one amplifier
    double sd;     // total piston area, m²
    cd zm;         // mechanical impedance Rms + jXm
    cd zc;         // box compliance
    double rap;    // port loss at zero air speed
    double mapW;   // port mass reactance Map·ω
    double k;      // flare loss coefficient
    double kv;     // port mass velocity coefficient
    double area;   // total port area, m²
};

struct CircuitPoint {
    cd cone;
    cd port;
    double zMag;
};

CircuitPoint evaluate(const VentedCircuit& c, double u, double reStored) {
    const double au = std::abs(u);
    const cd zp(c.rap + c.k * au / c.area, (1 - c.kv * au) * c.mapW);
    const cd zbox = cx::div(cx::mul(zp, c.zc), zp + c.zc);
    const cd zmt = c.zm + c.sd * c.sd * zbox;
    const cd d = c.reP * zmt + c.blP * c.blP;
    const double dMag = cx::mag(d);
    if (!(dMag >= 1e-100) || !std::isfinite(dMag)) return {cd(0), cd(0), reStored};
    const cd uc = (c.blP * c.sd) * cx::recip(d);
    const cd up = cx::div(cx::mul(zbox, uc), zp);
    const cd zin = c.reP + (c.blP * c.blP) * cx::recip(zmt);
    return {uc, up, c.zScale * cx::mag(zin)};
}

} // namespace

PortedResult portedSolve(const BoxModel& m, double f, double power) {
    const PortedResult none{cd(0), cd(0), m.Re, 0};
    // A frequency of 0 (or none at all) and a driver count below one have no circuit.
    if (!hasPortedData(m) || !(f > 0) || !std::isfinite(f) || m.numDrivers < 1) return none;

    const double c0 = g_C;
    const DriverScale ds = driverScaling(m);

    VentedCircuit c;
    c.w = 2 * kPi * f;
    c.reP = ds.re;
    c.blP = ds.bl;
    c.zScale = ds.zScale;
    c.sd = ds.sd_m2;
    c.zm = suspensionZ(m.fs, m.Qms, ds.mms_kg, c.w);
    const double cab = m.volumeL * 0.001 / (kRho * c0 * c0);
    c.zc = cd(0, -1.0 / (c.w * cab));
    const double wb = 2 * kPi * m.fb;
    const double map = 1.0 / (cab * wb * wb);
    c.rap = wb * map / m.QL;
    c.mapW = map * c.w;
    c.k = flareLossCoeff(m.portFlare);
    c.kv = m.portMassVelocityCoeff;
    const double s = std::max(portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm), 1e-9);
    c.area = s * std::max(1, m.numPorts);

    // One voltage at every frequency; the port speed is the peak of the sine.
    const double vPeak = kPeakPerRms * driveVoltage(m, power);

    double u = 0;
    double uNext = 0;
    CircuitPoint at{};
    for (int round = 1; round <= 24; ++round) {
        at = evaluate(c, u, m.Re);
        const double target = cx::mag(at.port) * vPeak / c.area;
        uNext = (target + u) / 2;
        const double step = std::abs(uNext - u);
        const bool converged = uNext < 1 ? step <= 1e-4 : step <= 1e-4 * uNext;
        if (converged || round == 24 || !std::isfinite(uNext)) break;
        u = uNext;
    }
    if (!std::isfinite(uNext)) return none;
    // The last evaluation already used uNext when the estimate did not move.
    if (uNext != u) at = evaluate(c, uNext, m.Re);
    return {at.cone, at.port, at.zMag, uNext};
}

double portedSplRaw(const BoxModel& m, double f, double power) {
    if (!hasPortedData(m) || !(f > 0) || !std::isfinite(f)) return 0;
    const PortedResult r = portedSolve(m, f, power);
    return cx::mag(r.cone - r.port) * 2 * kPi * f;
}

} // namespace pp
