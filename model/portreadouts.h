#pragma once

#include "boxmodel.h"

namespace portgeo {

// The numbers the port page shows for one port of a model.
struct PortReadouts {
    // False when the model has no such port, or its chamber volume, tuning or port area is
    // not above 0; then every figure below is 0.
    bool computed = false;
    // False when the port is too narrow for any length of it to reach the tuning.
    bool buildable = false;
    double tuning_Hz = 0;        // the tuning the port is cut for
    int count = 1;               // identical ports, at least 1
    double area_cm2 = 0;         // one port's area
    double length_mm = 0;        // one port's length; 0 when not buildable
    double insertLimit_mm = 0;   // the deepest the tube can sit in the box: its length, whole mm
    double insertSet_mm = 0;     // the depth the model asks for
    double insertDepth_mm = 0;   // that depth to whole mm, held to 0 .. insertLimit_mm
    bool insertCapped = false;   // buildable, and the depth asked for is beyond insertLimit_mm
    double airInside_L = 0;      // air inside all the ports; 0 when not buildable
    double takenFromBox_L = 0;   // room the tubes take inside the box; 0 when not buildable
    double innerSurface_cm2 = 0; // inner wall area of one port, plus the extra surface
    double pipeResonance_Hz = 0; // first pipe resonance; 0 when there is none to show
};

// The readouts of the main port (front false) or of the 6th-order bandpass's front port.
// Allocation-free; every figure is finite and not negative for the values the page's fields
// allow.
PortReadouts portReadouts(const BoxModel& m, bool front);

} // namespace portgeo
