#pragma once

#include "sensitivity.h"

// The fixed air of the datasheet form's suggestions and integrity check, the program's one
// sensitivity air; they do not follow the air conditions of the simulation.
namespace datasheetair {

inline constexpr double kRho = sensitivity::kRho; // kg/m³
inline constexpr double kC = sensitivity::kC;     // m/s
inline constexpr double kRhoC2 = kRho * kC * kC;  // ρ·c²
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kFourPiSq = 39.47841760435743;
inline constexpr double kC3 = kC * kC * kC; // c³
inline constexpr double kTwoPiC = kTwoPi * kC;
// SPL at 1 W / 1 m, half space, is 10·log10(η₀) + this.
inline const double kL0 = sensitivity::kLevelAt1W_dB;

} // namespace datasheetair
