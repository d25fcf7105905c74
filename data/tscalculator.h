#pragma once

#include "driverrecord.h"

#include <QString>

// Thiele/Small parameters from a hand measurement: series resistor and voltmeter for the
// impedance peak, plus an added-mass test. Uses a fixed speed of sound of 344 m/s and an
// air density of 1.2 kg/m³, independent of the simulation's air conditions.
class TSCalculator {
public:
    TSCalculator() = delete;

    // True when the readings are complete and consistent (message untouched); otherwise
    // false with `message` set to the first problem found.
    static bool validateInputs(const DriverRecord& rec, QString& message);

    // Fills the computed fields; a step whose inputs are missing leaves its field as it was,
    // except Z12, Sd and (without Re) R0, which are always written, 0 when missing.
    static void calculate(DriverRecord& rec);

    // Voltage across impedance z fed from v volts through rs; 0 when rs + z <= 0.
    static double driverVoltage(double v, double rs, double z);
};
