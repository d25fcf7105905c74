#pragma once

#include "boxmodel.h"

namespace portgeo {

// One port type of a chamber; every port of that chamber is identical. SI units.
struct PortSpec {
    bool present = false;
    int rectangular = 0;      // 1 for a slot, 0 for a round tube
    double width = 0;         // m: slot width, or the tube's inner diameter
    double height = 0;        // m: slot height (unused for a tube)
    int count = 1;            // identical ports, at least 1
    int walls = 0;            // box walls the slot's inner end runs along, as entered
    double insertDepth = 0;   // m of tube inside the box
    double wallThickness = 0; // m
    int flare = 0;            // flared ends: 0 none, 1 one, 2 both
    double volume = 0;        // m³ of the chamber this port tunes
    double tuning = 0;        // Hz
};

// End-correction factors of a slot by the number of walls along its inner end (0..3).
inline constexpr double kByWalls[4] = {0.732, 0.8216, 0.873, 0.886};

// Main port of a vented box or bandpass (the 4th-order bandpass port tunes the front
// chamber); not present for other types.
PortSpec mainPort(const BoxModel& m);

// Front port of a 6th-order bandpass; not present for other types.
PortSpec frontPort(const BoxModel& m);

// Area of one port, m².
double portArea(const PortSpec& p);

// Physical length in metres that reaches the tuning; zero or negative when no tube can.
// Needs volume, tuning and area above 0.
double portLength(const PortSpec& p);

} // namespace portgeo
