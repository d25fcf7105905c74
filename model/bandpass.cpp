#include "bandpass.h"

#include "complexops.h"

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

using cd = std::complex<double>;

// Everything of the circuit at one frequency that does not depend on the port air speeds.
struct BandpassCircuit {
    double w;
    double reP;    // voice-coil resistance after wiring
    double blP;    // force factor after wiring
    double zScale; // impedance factor of one amplifier
    double sd;     // total piston area, m²
    cd zm;         // mechanical impedance Rms + jXm
    double xr;     // rear chamber compliance reactance
    bool rearVented;
    bool rearFlows; // the rear port carries a flow worth reporting
    double rr;      // rear port loss at zero air speed
    double mrW;     // rear port mass reactance
    double kr;      // rear port loss per m/s of air speed (flare coefficient / total area)
    double xf;      // front chamber compliance reactance
    bool frontVented;
    bool frontFlows;
    double rf;
    double mfW;
    double kf;
};

// Loss Q floored at 0.1; a NaN takes the floor too.
double lossQ(double q) {
    return q > 0.1 ? q : 0.1;
}

// Total area of a port group: count·area with a port of no size taken as 1e-9 m².
double groupArea(double area, qint32 count) {
    return (area > 1e-9 ? area : 1e-9) * (count > 1 ? count : 1);
}

double rearGroupArea(const BoxModel& m) {
    return groupArea(portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm), m.numPorts);
}

double frontGroupArea(const BoxModel& m) {
    if (m.encType == 3)
        return rearGroupArea(m); // a 4th-order box vents its front chamber by the main port
    return groupArea(portArea_m2(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm),
                     m.numPortsFront);
}

qint32 frontFlare(const BoxModel& m) {
    return m.encType == 3 ? m.portFlare : m.portFrontFlare;
}

// Driver values and both chamber volumes must be usable, and the frequency a real one;
// otherwise there is no circuit and the caller reports zero flows.
bool buildCircuit(const BoxModel& m, double f, bool sixthOrder, BandpassCircuit& c) {
    if (!(f > 0) || !std::isfinite(f) || m.numDrivers < 1) return false;
    if (!(m.fs > 0 && m.Qms > 0 && m.Re > 0 && m.mms_g > 0 && m.BL > 0 && m.Sd_cm2 > 0))
        return false;
    if (!(m.volumeL > 0) || !(m.volumeFront_L > 0)) return false;

    const double c0 = g_C;
    const DriverScale ds = driverScaling(m);
    c.w = 2 * kPi * f;
    c.reP = ds.re;
    c.blP = ds.bl;
    c.zScale = ds.zScale;
    c.sd = ds.sd_m2;
    c.zm = suspensionZ(m.fs, m.Qms, ds.mms_kg, c.w);

    const double cr = m.volumeL * 0.001 / (kRho * c0 * c0);
    c.xr = -1.0 / (c.w * cr);
    c.rearVented = sixthOrder && m.fb > 0;
    c.rearFlows = c.rearVented; // volumeL > 0 holds already
    if (c.rearVented) {
        const double wr = 2 * kPi * m.fb;
        const double mr = 1.0 / (wr * wr * cr);
        c.rr = wr * mr / lossQ(m.QL);
        c.mrW = c.w * mr;
        c.kr = flareLossCoeff(m.portFlare) / rearGroupArea(m);
    } else {
        c.rr = c.mrW = c.kr = 0;
    }

    const double cf = m.volumeFront_L * 0.001 / (kRho * c0 * c0);
    c.xf = -1.0 / (c.w * cf);
    c.frontVented = m.fbFront > 0;
    c.frontFlows = c.frontVented;
    if (c.frontVented) {
        const double wf = 2 * kPi * m.fbFront;
        const double mf = 1.0 / (wf * wf * cf);
        c.rf = wf * mf / lossQ(m.QLFront);
        c.mfW = c.w * mf;
        c.kf = flareLossCoeff(frontFlare(m)) / frontGroupArea(m);
    } else {
        c.rf = c.mfW = c.kf = 0;
    }
    return true;
}

// A port (loss r + k·|u|, mass reactance massW) in parallel with its chamber's compliance
// reactance x: returns the chamber impedance and, in flowShare, the part of the flow into the
// chamber that leaves through the port, jx/(port + jx).
inline cd ventedChamber(double r, double massW, double kPerSpeed, double speed, double x,
                        cd& flowShare) {
    const cd port(r + kPerSpeed * std::abs(speed), massW);
    flowShare = cx::mulJ(x, cx::recip(cd(port.real(), port.imag() + x)));
    return cx::mul(port, flowShare);
}

BandpassFlows evaluate(const BandpassCircuit& c, double rearSpeed, double frontSpeed,
                       double reStored) {
    const BandpassFlows none{cd(0), cd(0), cd(0), reStored};
    cd rearShare, frontShare;
    const cd zr =
        c.rearVented ? ventedChamber(c.rr, c.mrW, c.kr, rearSpeed, c.xr, rearShare) : cd(0, c.xr);
    const cd zf = c.frontVented ? ventedChamber(c.rf, c.mfW, c.kf, frontSpeed, c.xf, frontShare)
                                : cd(0, c.xf);
    const cd zmt = c.zm + c.sd * c.sd * (zr + zf);
    const cd d = c.reP * zmt + c.blP * c.blP;
    const double dNorm = cx::norm(d);
    // |D| below 1e-100 is a degenerate point.
    if (!(dNorm >= 1e-200) || !std::isfinite(dNorm)) return none;
    const cd cone = (c.blP * c.sd) * cx::recip(d);
    // Zin = Re' + BL'²/zmt = D/zmt.
    const double zMag = c.zScale * std::sqrt(dNorm / cx::norm(zmt));
    if (!std::isfinite(zMag)) return none;
    const cd rear = c.rearFlows ? cx::mul(cone, rearShare) : cd(0);
    const cd front = c.frontFlows ? cx::mul(cone, frontShare) : cd(0);
    return {cone, rear, front, zMag};
}

bool hasTypeData(const BoxModel& m) {
    return m.encType == 4 ? hasBP6Data(m) : hasBP4Data(m);
}

// Radiated output per volt at power 0, where both port speeds stay 0.
double smallSignalOutput(const BoxModel& m, double f, bool sixthOrder) {
    BandpassCircuit c;
    if (!buildCircuit(m, f, sixthOrder, c)) return 0;
    const BandpassFlows r = evaluate(c, 0, 0, m.Re);
    const double out = sixthOrder ? cx::mag(r.front - r.rear) : cx::mag(r.front);
    return out * c.w;
}

// Speed iteration stop rule: absolute below 1 m/s, relative above.
bool settled(double next, double prev) {
    const double step = std::abs(next - prev);
    return next < 1 ? step <= 1e-4 : step <= 1e-4 * next;
}

} // namespace

BandpassFlows bandpassCore(const BoxModel& m, double f, bool sixthOrder, double rearSpeed,
                           double frontSpeed) {
    BandpassCircuit c;
    if (!buildCircuit(m, f, sixthOrder, c) || !std::isfinite(rearSpeed) ||
        !std::isfinite(frontSpeed))
        return {cd(0), cd(0), cd(0), m.Re};
    return evaluate(c, rearSpeed, frontSpeed, m.Re);
}

BandpassResult bandpassSolve(const BoxModel& m, double f, double power) {
    const BandpassResult none{cd(0), cd(0), cd(0), m.Re, 0, 0};
    const bool sixthOrder = m.encType == 4;
    BandpassCircuit c;
    if (!hasTypeData(m) || !buildCircuit(m, f, sixthOrder, c)) return none;

    // One voltage at every frequency; the port speeds are the peaks of the sine.
    const double v = kPeakPerRms * driveVoltage(m, power);
    const double rearArea = rearGroupArea(m);
    const double frontArea = frontGroupArea(m);

    double ur = 0, uf = 0;
    double urNext = 0, ufNext = 0;
    BandpassFlows at{};
    for (int round = 1; round <= 24; ++round) {
        at = evaluate(c, ur, uf, m.Re);
        const double rearTarget = sixthOrder ? v * cx::mag(at.rear) / rearArea : 0.0;
        const double frontTarget = v * cx::mag(at.front) / frontArea;
        urNext = (rearTarget + ur) / 2;
        ufNext = (frontTarget + uf) / 2;
        if (!std::isfinite(urNext) || !std::isfinite(ufNext)) return none;
        if ((settled(urNext, ur) && settled(ufNext, uf)) || round == 24) break;
        ur = urNext;
        uf = ufNext;
    }
    // The last evaluation already used these speeds when neither estimate moved.
    if (urNext != ur || ufNext != uf) at = evaluate(c, urNext, ufNext, m.Re);
    return {at.cone, at.rear, at.front, at.zMag, urNext, ufNext};
}

double bandpassSplRaw(const BoxModel& m, double f, double power) {
    if (!hasTypeData(m) || !(f > 0) || !std::isfinite(f)) return 0;
    const BandpassResult r = bandpassSolve(m, f, power);
    const double out = m.encType == 4 ? std::abs(r.front - r.rear) : std::abs(r.front);
    return out * 2 * kPi * f;
}

BandpassResponse bandpassResponse(const BoxModel& m, double trim) {
    BandpassResponse res{0, 0, 0, 0, false};
    if (!hasTypeData(m)) return res;
    const bool sixth = m.encType == 4;
    auto out = [&m, sixth](double f) { return smallSignalOutput(m, f, sixth); };

    const double span = std::log10(600.0);
    double g = 0;
    double fp = 1;
    for (int i = 0; i < 320; ++i) {
        const double f = std::pow(10.0, i / 319.0 * span);
        const double o = out(f);
        if (o > g) {
            g = o;
            fp = f;
        }
    }
    if (!(g > 0)) return res;
    res.peakDb = 20 * std::log10(g);
    const double t = g * 0.7079457843841379;

    double low = 1;
    if (t > out(1.0)) {
        double lo = 1, hi = fp;
        for (int r = 0; r < 60; ++r) {
            const double mid = std::sqrt(lo * hi);
            (out(mid) < t ? lo : hi) = mid;
        }
        low = std::sqrt(lo * hi);
    }
    double high = 600;
    if (!(out(600.0) >= t)) {
        double lo = fp, hi = 600;
        for (int r = 0; r < 60; ++r) {
            const double mid = std::sqrt(lo * hi);
            (out(mid) >= t ? lo : hi) = mid;
        }
        high = std::sqrt(lo * hi);
    }
    if (!(low > 0) || !(high > low)) return res;
    res.lowHz = low;
    res.highHz = high;

    const double a = std::log10(low);
    const double b = std::log10(high);
    const double d = (b - a) * trim;
    double maxOut = 0;
    double minOut = 0;
    for (int j = 0; j < 160; ++j) {
        const double o = out(std::pow(10.0, a + d + j / 159.0 * (b - a - 2 * d)));
        if (!(o > 0)) continue;
        if (maxOut == 0 || o > maxOut) maxOut = o;
        if (minOut == 0 || o < minOut) minOut = o;
    }
    res.rippleDb = maxOut > 0 ? 20 * std::log10(maxOut / minOut) : 0;
    res.ok = true;
    return res;
}

} // namespace pp
