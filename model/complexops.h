#pragma once

#include <cmath>
#include <complex>

// Complex helpers for the solvers' inner loops. The library's division and magnitude guard
// against overflow and infinities (__divdc3, hypot) and cost most of a circuit evaluation;
// the impedances and flows here stay many decades inside the double range, and every solver
// checks its results for finiteness, so the plain textbook forms are safe and several times
// faster. No -ffast-math: NaN still propagates.
namespace pp::cx {

using cd = std::complex<double>;

inline double norm(const cd& z) {
    return z.real() * z.real() + z.imag() * z.imag();
}

inline double mag(const cd& z) {
    return std::sqrt(norm(z));
}

inline cd recip(const cd& z) {
    const double inv = 1.0 / norm(z);
    return {z.real() * inv, -z.imag() * inv};
}

inline cd mul(const cd& a, const cd& b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

inline cd div(const cd& a, const cd& b) {
    return mul(a, recip(b));
}

// j·x·z for a real x.
inline cd mulJ(double x, const cd& z) {
    return {-x * z.imag(), x * z.real()};
}

} // namespace pp::cx
