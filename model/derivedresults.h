#pragma once

#include "boxmodel.h"
#include "portgeo.h"

namespace pp {

// Writes the eleven derived results (alpha, fc, Qtc, f3, eta0, sensitivity_dB,
// portPipeResonance, passbandLow, passbandHigh, ripple_dB, peakLevel_dB) into `m`, computed
// from its effective driver at the current speed of sound (eta0 and sensitivity_dB in the fixed
// air of sensitivity.h, that of the driver's Vas). Every result is recomputed from the
// inputs alone, each from what it needs: one that cannot be computed or does not apply to the
// type is 0. eta0 and sensitivity_dB take fs, Vas and Qes (or Qms with Qts) and no box; the
// others take fs, Qts and Vas and the box volume (none for an infinite baffle), so a sealed
// box's alpha, fc, Qtc and f3 need no Qes. Allocates nothing.
void computeDerivedResults(BoxModel& m);

// The port's effective acoustic length (m) from its chamber volume and tuning:
// count·A·c²/((2π·tuning)²·volume); 0 when the volume, tuning or area is not above 0.
double portEffectiveLength_m(const portgeo::PortSpec& p);

// First pipe mode of a port, open at both ends: c / (2·Leff) (Hz); 0 when the port is absent,
// has no effective length, or is too short to be cut for its tuning.
double pipeResonance(const portgeo::PortSpec& p);

// The first pipe mode of the model's main port (Hz); 0 for sealed boxes, infinite baffles and
// lines, and as `pipeResonance` says.
double portPipeResonance(const BoxModel& m);

// A single-driver, open, stuffed line whose stuffing has damped the quarter-wave peak away: it
// has line data, stuffing, an empty-line quarter-wave above 0, and no tuning left. The
// enclosure type is not checked; callers ask it of lines.
bool lineIsDamped(const BoxModel& m);

// The inside wall area of the line (m²) that lining covers: the length in metres times the mean
// of the bore's perimeter at the driver end and at the mouth (the mouth sizes when given, else
// the bore's), all in metres; 0 when the length is not above 0.
double lineWallArea_m2(const BoxModel& m);

} // namespace pp
