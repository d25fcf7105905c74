#pragma once

#include <cmath>
#include <numbers>

// The one sensitivity relation of the program: the reference efficiency of a driver and its
// level at 1 W / 1 m into half space. Both use one fixed air, ρ = 1.2 kg/m³ and c = 344 m/s,
// the air a driver's Vas is worked out in; they do not follow the simulation's air conditions.
namespace sensitivity {

inline constexpr double kRho = 1.2;   // kg/m³
inline constexpr double kC = 344.0;   // m/s
inline constexpr double kPref = 2e-5; // Pa

// 10·log10(ρ·c / (2π·pref²)) = 112.155 dB: 1 W of sound into half space, at 1 m.
inline const double kLevelAt1W_dB =
    10.0 * std::log10(kRho * kC / (2.0 * std::numbers::pi * kPref * kPref));

// η0 = 4π²·fs³·Vas / (c³·Qes), Vas in m³; 0 when an input is not above 0.
inline double referenceEfficiency(double fs_Hz, double vas_m3, double qes) {
    if (!(fs_Hz > 0) || !(vas_m3 > 0) || !(qes > 0)) return 0.0;
    constexpr double kFourPiSq = 4.0 * std::numbers::pi * std::numbers::pi;
    return kFourPiSq * fs_Hz * fs_Hz * fs_Hz * vas_m3 / (qes * kC * kC * kC);
}

// Level at 1 W / 1 m (dB) of a driver of efficiency eta0.
inline double levelAt1W_dB(double eta0) {
    return 10.0 * std::log10(eta0) + kLevelAt1W_dB;
}

// The efficiency a level at 1 W / 1 m stands for.
inline double efficiencyAt(double level_dB) {
    return std::pow(10.0, (level_dB - kLevelAt1W_dB) / 10.0);
}

} // namespace sensitivity
