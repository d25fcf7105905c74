/*
 * Folds drivers and wiring into one equivalent driver, derives the amplifier voltage from it, and
 * decides whether a model has the data a circuit needs. driveVoltage combines amplifierPower and
 * amplifierResistance, which must agree on how the wiring splits the load. The solvers call the
 * data checks first, because their formulas divide by many of the fields tested there.
 */
#include "ppcore.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pp {

double g_C = 344.0;

namespace {

// True only when every value is strictly positive; NaN fails.
bool allPositive(std::initializer_list<double> values) {
    for (double v : values)
        if (!(v > 0)) return false;
    return true;
}

bool hasDriverData(const BoxModel& m) {
    return allPositive({m.fs, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2});
}

double mainPortArea(const BoxModel& m) {
    return portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm);
}

double frontPortArea(const BoxModel& m) {
    return portArea_m2(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm);
}

} // namespace

// Modes 1 and 2 give the same parallel equivalent, but in mode 2 each amplifier sees one driver,
// hence zScale = n. Two 6 ohm drivers give re = 3 in both modes, seen as 3 ohm in mode 1 and 6 ohm
// in mode 2; any other mode is series, 12 ohm. Modes 1 and 2 divide by the driver count, so it
// must not be 0.
DriverScale driverScaling(const BoxModel& m) {
    const double n = m.numDrivers;
    DriverScale s{};
    s.mms_kg = m.mms_g * 0.001 * n;
    s.sd_m2 = m.Sd_cm2 * 1e-4 * n;
    switch (m.wiringMode) {
    case 1:
        s.re = m.Re / n;
        s.bl = m.BL;
        s.zScale = 1;
        break;
    case 2:
        s.re = m.Re / n;
        s.bl = m.BL;
        s.zScale = n;
        break;
    default:
        s.re = n * m.Re;
        s.bl = n * m.BL;
        s.zScale = 1;
        break;
    }
    return s;
}

double amplifierPower(const BoxModel& m, double power) {
    const bool dualLine = m.encType == 5 && m.lineDualDriver != 0;
    if (m.wiringMode == 2 && !dualLine) return power / std::max(1, m.numDrivers);
    return power;
}

double amplifierResistance(const BoxModel& m) {
    // A dual-driver line wires its two coils in parallel (mode 1) or else in series.
    if (m.encType == 5 && m.lineDualDriver != 0) return m.wiringMode == 1 ? m.Re / 2 : 2 * m.Re;
    // The wired Re', and with separate amplifiers the one driver each of them drives.
    const DriverScale s = driverScaling(m);
    return s.re * s.zScale;
}

double driveVoltage(const BoxModel& m, double power) {
    const double r = amplifierResistance(m);
    const double p = amplifierPower(m, power);
    // A driver count of 0 makes r zero, infinite or NaN, and each of these ends here as 0 V. For
    // two 6 ohm drivers at 100 W, separate amplifiers hold √(50·6) = 17.3 V and a series pair
    // √(100·12) = 34.6 V.
    if (!(r > 0) || !(p > 0) || !std::isfinite(r * p)) return 0;
    return std::sqrt(p * r);
}

ChamberPort frontChamberPort(const BoxModel& m) {
    if (m.encType == 3) return {m.portFlare, std::max(1, m.numPorts), mainPortArea(m)};
    return {m.portFrontFlare, std::max(1, m.numPortsFront), frontPortArea(m)};
}

// Air speed adds flare loss to the resistance and scales the mass reactance by 1 −
// |u|·coefficient. portedSolve builds the same terms itself, so a change to either must be made in
// both.
std::complex<double> portZ(const BoxModel& m, double f, double u) {
    const double c = g_C;
    const double cab = m.volumeL * 0.001 / (kRho * c * c);
    const double wb = 2 * kPi * m.fb;
    const double map = 1.0 / (cab * wb * wb);
    const double k = flareLossCoeff(m.portFlare);
    const double s = std::max(mainPortArea(m), 1e-9);
    const double n = std::max(1, m.numPorts);
    const double au = std::abs(u);
    return {wb * map / m.QL + k * au / (s * n),
            (1 - au * m.portMassVelocityCoeff) * map * 2 * kPi * f};
}

bool hasPortedData(const BoxModel& m) {
    return hasDriverData(m) && allPositive({m.volumeL, m.fb, m.QL});
}

bool hasBP4Data(const BoxModel& m) {
    return hasDriverData(m) && allPositive({m.volumeL, m.volumeFront_L, m.fbFront, m.QLFront});
}

bool hasBP6Data(const BoxModel& m) {
    return hasBP4Data(m) && allPositive({m.fb, m.QL});
}

// Mouth sizes are not required, since mouthDiameter falls back to the bore.
bool hasLineData(const BoxModel& m) {
    if (!hasDriverData(m) || !(m.lineLength_cm > 0)) return false;
    if (m.lineShape == 1) return allPositive({m.lineWidth_mm, m.lineHeight_mm});
    return m.lineDiameter_mm > 0;
}

bool hasBandpassPortVelocityData(const BoxModel& m, bool front) {
    const bool data = m.encType == 4 ? hasBP6Data(m) : hasBP4Data(m);
    if (!data) return false;
    // A 4th-order bandpass keeps its front port in the main port fields, so its rear port query is
    // answered with false.
    if (front) return m.encType == 3 ? mainPortArea(m) > 0 : frontPortArea(m) > 0;
    return m.encType == 4 && mainPortArea(m) > 0;
}

} // namespace pp

bool hasSystemZData(const BoxModel& m) {
    switch (m.encType) {
    case 1:
        return pp::hasPortedData(m);
    case 3:
        return pp::hasBP4Data(m);
    case 4:
        return pp::hasBP6Data(m);
    case 5:
        return pp::hasLineData(m);
    case 2:
        return m.Re > 0 && m.BL > 0 && m.mms_g > 0 && m.Qms > 0 && m.fc > 0;
    default:
        return m.Re > 0 && m.BL > 0 && m.mms_g > 0 && m.Qms > 0 && m.fc > 0 && m.alpha > 0;
    }
}
