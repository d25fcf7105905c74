#pragma once

// The fixed air of the datasheet form's suggestions and integrity check. They do not follow
// the air conditions of the simulation; the sensitivity reference is the one that this ρ and
// c give, not the parameter calculator's.
namespace datasheetair {

inline constexpr double kRho = 1.2;        // kg/m³
inline constexpr double kC = 344.0;        // m/s
inline constexpr double kRhoC2 = 142003.2; // ρ·c²
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kFourPiSq = 39.47841760435743;
inline constexpr double kC3 = 40707584.0; // c³
inline constexpr double kTwoPiC = 2161.4157456697776;
// 10·log10(ρ·c / (2π·(2·10⁻⁵ Pa)²)): SPL at 1 W / 1 m, half space, is 10·log10(η₀) + this.
inline constexpr double kL0 = 112.15499828933078;

} // namespace datasheetair
