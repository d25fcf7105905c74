#pragma once

#include "boxmodel.h"

#include <complex>

// Namespace pp is the acoustic simulation of a BoxModel (the sealed, vented, bandpass and line
// circuits, SPL, excursion, port speed, impedance, power limits); this header holds what they
// share.
namespace pp {

// Speed of sound in m/s, read by every solver at each call. Its only writer is the
// enclosure page; 344 until set.
extern double g_C;

inline constexpr double kRho = 1.2; // air density, kg/m³
inline constexpr double kPi = 3.14159265358979323846;

struct DriverScale {
    double bl;
    double re;
    double mms_kg;
    double sd_m2;
    double zScale; // factor from the computed impedance to what one amplifier sees
};

struct ChamberPort {
    qint32 flare;
    qint32 count;
    double area_m2;
};

// Folds numDrivers drivers and their wiring into one equivalent driver.
DriverScale driverScaling(const BoxModel& m);

// The amplifier is a voltage source: at an applied power it holds one voltage over the band,
// the one that puts that power into the DC resistance it sees. With separate amplifiers each
// delivers its share of the power into one driver; a dual-driver line has its own two coils.
double amplifierPower(const BoxModel& m, double power);
double amplifierResistance(const BoxModel& m);        // ohm, the wired Re one amplifier sees
double driveVoltage(const BoxModel& m, double power); // V RMS, the same at every frequency

// A sine's peak over its RMS value: the drive is RMS, excursion and port air speed are peak.
inline constexpr double kPeakPerRms = 1.41421356237309504880;

// Port of a bandpass front chamber: the main port on a 4th-order bandpass, else the front port.
ChamberPort frontChamberPort(const BoxModel& m);

// Area of one port in m²: shape 0 round (width = diameter), any other shape rectangular.
inline double portArea_m2(qint32 shape, double width_mm, double height_mm) {
    if (shape == 0) {
        const double r = width_mm / 2000.0;
        return kPi * r * r;
    }
    return (width_mm / 1000.0) * (height_mm / 1000.0);
}

// Loss coefficient of a port by its flare code: 1 one end flared, 2 both, else straight.
inline double flareLossCoeff(qint32 flare) {
    return flare == 1 ? 0.36 : flare == 2 ? 0.12 : 0.6;
}

// Mechanical impedance Rms + j(ω·Mms − 1/(ω·Cms)) of a driver resonating at fs with Qms and a
// moving mass of mms_kg, at angular frequency w: the driver branch of every lumped circuit.
inline std::complex<double> suspensionZ(double fs, double Qms, double mms_kg, double w) {
    const double cms = 1.0 / (4 * kPi * kPi * fs * fs * mms_kg);
    const double rms = 2 * kPi * fs * mms_kg / Qms;
    return {rms, w * mms_kg - 1.0 / (w * cms)};
}

// Acoustic impedance of the main port of a vented box at f (Hz) and air speed u (m/s).
std::complex<double> portZ(const BoxModel& m, double f, double u);

bool hasPortedData(const BoxModel& m);
bool hasBP4Data(const BoxModel& m);
bool hasBP6Data(const BoxModel& m);
bool hasLineData(const BoxModel& m);
// front: the port of the front chamber; otherwise the rear chamber's port (6th order only).
bool hasBandpassPortVelocityData(const BoxModel& m, bool front);

} // namespace pp

// What the impedance, excursion and maximum-SPL curves need, by enclosure type.
bool hasSystemZData(const BoxModel& m);
