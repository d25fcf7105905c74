#pragma once

#include <QList>

#include <cmath>

// Axis arithmetic shared by every plot: ranges, scale kinds, tick positions, the logarithmic
// frequency mapping and the rounding and clamping of ranges edited by the mouse. Pure
// functions; the widgets only hold state and forward events.
namespace axisscale {

// One axis range in the axis's own unit (Hz for the frequency axis). Usable when lo < hi.
struct Range {
    double lo = 0;
    double hi = 0;
    bool operator==(const Range&) const = default;
};

enum class Kind : int {
    Decibel = 0,     // integer ends, at least 6 dB, kept within -60 … 200 dB when edited
    Linear = 1,      // the lower end stays where it is when edited
    LogFrequency = 2 // the logarithmic frequency axis
};

// Edited frequency ranges stay within these, at least an octave wide.
inline constexpr double kFreqEditMin_Hz = 5;
inline constexpr double kFreqEditMax_Hz = 2000;
// The frequency range drawn while the axis is not locked.
inline constexpr Range kDefaultFreq_Hz{10, 1000};

// A drag grabs the lower end, pans, or grabs the upper end.
enum class DragMode : int { Lower = 0, Pan = 1, Upper = 2 };

// Multiples of step from lo to hi (both ends included within 1e-6·step), ascending, at most
// 200. Empty for a step that is not above 0 or for non-finite input.
QList<double> ticks(double lo, double hi, double step);

// Round tick frequencies for a logarithmic axis from lo to hi Hz, ascending.
QList<double> freqTicks(double lo, double hi);

// Frequency i of n spaced evenly in log f across r (Hz): the points curves are sampled at.
inline double logSpaced(Range r_Hz, int i, int n) {
    const double l0 = std::log10(r_Hz.lo);
    const double l1 = std::log10(r_Hz.hi);
    return std::pow(10.0, n > 1 ? l0 + i * (l1 - l0) / (n - 1) : l0);
}

// Frequency at fraction t (0 left, 1 right) of a logarithmic axis showing r (Hz).
inline double freqAtFraction(Range r_Hz, double t) {
    const double l0 = std::log10(r_Hz.lo);
    const double l1 = std::log10(r_Hz.hi);
    return std::pow(10.0, l0 + (l1 - l0) * t);
}

// Which end a press at fraction t of an axis grabs; a Linear axis always moves its top.
DragMode dragModeAt(Kind k, double t);

// The range a drag gives, from the range at the press, the fraction pressed and the fraction
// the pointer is at now. The grabbed value stays under the pointer.
Range dragRange(Range start, DragMode mode, double pressFraction, double t);

// r zoomed by factor about the value c (factor below 1 zooms in).
Range zoomRange(Range r, double c, double factor);

// Rounds and clamps an edited range by its kind. For LogFrequency r is in log10 Hz and the
// result in Hz. The result always has lo < hi for finite input.
Range settleEdited(Range r, Kind k);

} // namespace axisscale
