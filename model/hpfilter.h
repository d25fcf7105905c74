#pragma once

// The model's subsonic high-pass filter (hpfOrder, hpfFreq): a Butterworth high-pass.
namespace filt {

// Group delay in ms of the model's Butterworth high-pass of `order` (hpfOrder) with corner fc
// (Hz) at f (Hz): one section for orders 2 and 3, two above. 0 for order < 2, fc or f not above 0.
double groupDelayMs(int order, double fc, double f);

} // namespace filt
