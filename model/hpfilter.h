#pragma once

// The model's subsonic high-pass filter (hpfOrder, hpfFreq): a Butterworth high-pass.
// The namespace is filt, short for filter, as the solvers and plots call it.
namespace filt {

// |H|² of one high-pass section s²/(s² + s/Q + 1) at s = j·x.
inline double hpfSectionGain2(double x, double q) {
    const double x2 = x * x;
    const double re = 1 - x2;
    const double im = x / q;
    return x2 * x2 / (re * re + im * im);
}

// |H|² of the model's filter at f (Hz): one section (Q 1/√2) for orders 2 and 3, two sections
// for order 4 and above; 1 when the filter is off or the corner or frequency is not positive.
inline double hpfGain2(int order, double fc, double f) {
    if (order < 2 || !(fc > 0) || !(f > 0)) return 1;
    const double x = f / fc;
    if (order < 4) return hpfSectionGain2(x, 0.7071067811865475);
    return hpfSectionGain2(x, 1.3065629648763764) * hpfSectionGain2(x, 0.541196100146197);
}

// Group delay in ms of the model's Butterworth high-pass of `order` (hpfOrder) with corner fc
// (Hz) at f (Hz): one section for orders 2 and 3, two above. 0 for order < 2, fc or f not above 0.
double groupDelayMs(int order, double fc, double f);

} // namespace filt
