#pragma once

#include "boxmodel.h"
#include "portgeo.h"

namespace pp {

// Writes the eleven derived results (alpha, fc, Qtc, f3, eta0, sensitivity_dB,
// portPipeResonance, passbandLow, passbandHigh, ripple_dB, peakLevel_dB) into `m`, computed
// from its effective driver at the current speed of sound. A result that cannot be computed
// is 0; when the driver or box inputs are missing, all eleven are 0.
void computeDerivedResults(BoxModel& m);

// The port's effective acoustic length (m) from its chamber volume and tuning:
// count·A·c²/((2π·tuning)²·volume); 0 when the volume, tuning or area is not above 0.
double portEffectiveLength_m(const portgeo::PortSpec& p);

// First pipe resonance of the model's main port, c / Leff (Hz); 0 for sealed boxes, infinite
// baffles and lines, and when the port has no effective length.
double portPipeResonance(const BoxModel& m);

// An open, stuffed line whose damping removes the quarter-wave peak: it has line data, an
// open end, stuffing, an empty-line quarter-wave, and no tuning left.
bool lineIsDamped(const BoxModel& m);

// The inside wall area of the line (m²) that lining covers: the bore's perimeter times the
// length, from the model's millimetres and centimetres; 0 without line data.
double lineWallArea_m2(const BoxModel& m);

} // namespace pp
