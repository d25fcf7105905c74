#pragma once

#include "boxmodel.h"

// Model-level quantities on top of the circuit solvers: cone excursion, small-signal SPL anchored
// to the model's sensitivity, and the largest power a model takes at one frequency before the cone
// passes Xmax or the port air its noise limit. Sealed boxes and infinite baffles are computed in
// closed form from the model's derived results.

// Reference radiated output (2πf times the radiated volume velocity per volt, m³/s² per V) to
// which a model's sensitivity is anchored; built once per model.
struct SplContext {
    double refOutput;
};

struct PowerLimit {
    qint32 limiter; // -1 no data, 0 limited by excursion, 1 limited by port air speed
    double watts;
};

// Port air-speed noise limit in m/s by flare code: 17 straight, 22 one end flared, 28 both.
inline double portAirSpeedLimit(qint32 flare) {
    return flare == 1 ? 22.0 : flare == 2 ? 28.0 : 17.0;
}

// Peak cone displacement in mm at f (Hz) and the model's total power (W), driven by
// pp::driveVoltage; 0 without data.
double coneDisplacement_mm(const BoxModel& m, double f, double power);

SplContext makeSplContext(const BoxModel& m);

// SPL in dB at 1 m for 1 W into the model; NaN when the model lacks data or radiates nothing at f.
double splSmallSignalDb(const BoxModel& m, const SplContext& ctx, double f);

// Largest power at f before the cone passes xmax_mm or a port's air its noise limit, searched
// between 1e-4 and 20000 W; ties go to excursion.
PowerLimit maxPowerAt(const BoxModel& m, double f);

// Whether the model holds what its type needs for excursion and power limits: the circuit data
// of a vented, bandpass or line model, else the impedance data of a sealed box or baffle.
bool hasTravelData(const BoxModel& m);
