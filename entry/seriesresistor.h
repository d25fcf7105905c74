#pragma once

// The series-resistor measurement: the driver in series with a known resistor Rs, driven at
// V, reads U across the driver. Shared by the quick form and the wizard.
namespace seriesresistor {

// The driver's impedance Rs·U / (V − U); 0 where V − U is not above 0 (no current).
inline double impedance(double rs_ohm, double applied_V, double driver_V) {
    const double drop = applied_V - driver_V;
    return drop > 0 ? rs_ohm * driver_V / drop : 0.0;
}

} // namespace seriesresistor
