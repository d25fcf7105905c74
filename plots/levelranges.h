#pragma once

#include <optional>

// The automatic level ranges of the six model plots: pure functions of the extremes a paint
// found, the lock held by the plot and, for the response plot, the range it showed last.
// The namespace is singular (levelrange::) as each function computes one range.
namespace levelrange {

// The ends of a range or of the values seen, lo ≤ hi.
struct Bounds {
    double lo;
    double hi;
};

// A shown level axis: its ends and the spacing of its ticks.
struct Axis {
    double lo;
    double hi;
    double step;
};

// A lock counts only when it is a usable range (lo < hi, both finite); anything else would
// divide by a zero or negative span, so the plot falls back to its automatic range.
std::optional<Bounds> usableLock(std::optional<Bounds> lock);

// The smallest 1-2-…-9 multiple of a power of ten not below raw (raw at least 1e-9):
// 2.4 → 3, 6.9 → 7, 0.23 → 0.3.
double roundUpOneDigit(double raw);

// Tick step of a dB axis by its span: above 90, 10; from 25, 5; from 10, 2; else 1.
double decibelStep(double span);

// The response plot's remembered automatic range; both empty at construction.
struct Memory {
    std::optional<double> lo;
    std::optional<double> hi;
};

// Response plot (dB). counted: the extremes of the counted points, none when no point counted;
// hasData: at least one model took part. Updates memory as the hysteresis asks.
Axis response(std::optional<Bounds> counted, bool hasData, std::optional<Bounds> lock,
              Memory& memory);

// Group-delay plot (ms): largestDelay is the starting 10 ms raised to every counted delay.
Axis groupDelay(double largestDelay, std::optional<Bounds> lock);

// Amplifier load plot tops from the maxima of voltage (V), current (A) and impedance (Ω),
// each already started at 5 V, 0.5 A and 10 Ω.
double voltageTop(double maxV);
double currentTop(double maxI);
double impedanceTop(double maxZ);
// Tick steps by an axis top; impedanceOnly is the plot's impedance-only mode.
double leftStep(double top, bool impedanceOnly);
double currentStep(double top);
double impedanceStep(double top);

// Excursion plot (mm): maxExcursion started at 1 mm and raised to Xmax and Xlim.
Axis excursion(double maxExcursion, std::optional<Bounds> lock);

// Port air speed plot (m/s): maxSpeed started at 1 m/s, so no curve gives 0..1.2 in steps of 0.3.
Axis portSpeed(double maxSpeed, std::optional<Bounds> lock);

// Maximum SPL plot (dB): kept is the extremes of every kept point, none when no curve exists.
Axis maxSpl(std::optional<Bounds> kept, std::optional<Bounds> lock);

} // namespace levelrange
