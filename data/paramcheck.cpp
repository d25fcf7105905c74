#include "paramcheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace paramcheck {

namespace {

// The checks use the fixed air of the parameter derivation, not the adjustable speed of sound.
constexpr double kRhoC2 = 1.2 * 344.0 * 344.0; // 142003.2 Pa
constexpr double kPlaceholderRe = 0.5;         // ohm

// |v − w| / max(|v|, |w|) above tol; never fires when both are 0 (or not finite).
bool deviates(double stated, double implied, double tol) {
    const double scale = std::max(std::abs(stated), std::abs(implied));
    if (!(scale > 0)) return false;
    return std::abs(stated - implied) / scale > tol;
}

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// "<what> %1 … (≈ %2) …" with the stated and the implied figure told apart, or nothing when
// they cannot be: a disagreement whose figures read the same says nothing.
void warnApart(QStringList& out, const QString& text, double stated, double implied, int decimals) {
    const int shown = decimalsApart(stated, implied, decimals);
    if (shown >= 0) out << text.arg(fixed(stated, shown), fixed(implied, shown));
}

} // namespace

int decimalsApart(double a, double b, int atLeast) {
    const int most = atLeast + 8;
    int from = atLeast;
    // A figure that would read as 0 ("0.0") gets two significant digits.
    for (double v : {a, b})
        if (std::isfinite(v) && v != 0 && std::abs(v) < 0.5 * std::pow(10.0, -atLeast))
            from = std::max(from, 1 - int(std::floor(std::log10(std::abs(v)))));
    for (int d = std::min(from, most); d <= most; ++d)
        if (fixed(a, d) != fixed(b, d)) return d;
    return -1;
}

QStringList driverParamWarnings(const DriverParams& p) {
    QStringList out;
    const double twoPi = 2.0 * std::numbers::pi;

    if (!(p.re > 0)) {
        out << QStringLiteral("Rₑ is missing — vented, impedance, power and max-SPL results need "
                              "the driver's DC resistance.");
    } else if (p.re < kPlaceholderRe) {
        out << QStringLiteral("Rₑ = %1 Ω looks like a placeholder — below ≈%2 Ω electrical "
                              "damping collapses and simulation results become meaningless.")
                   .arg(fixed(p.re, 2), fixed(kPlaceholderRe, 1));
    }

    if (p.fs > 0 && p.mmsGrams > 0 && p.re > 0 && p.bl > 0 && p.qes > 0) {
        const double implied = twoPi * p.fs * (p.mmsGrams * 0.001) * p.re / (p.bl * p.bl);
        if (deviates(p.qes, implied, 0.35))
            warnApart(out,
                      QStringLiteral("Qes %1 disagrees with the value implied by fs, mms, Rₑ and "
                                     "BL (≈ %2) — one of them is likely mistyped."),
                      p.qes, implied, 3);
    }

    if (p.fs > 0 && p.mmsGrams > 0 && p.sdCm2 > 0 && p.vasLitres > 0) {
        const double sd = p.sdCm2 * 0.0001;
        const double implied =
            kRhoC2 * sd * sd / (twoPi * twoPi * p.fs * p.fs * p.mmsGrams * 0.001) * 1000.0;
        if (deviates(p.vasLitres, implied, 0.35))
            warnApart(out,
                      QStringLiteral("Vas %1 L disagrees with the value implied by fs, mms and "
                                     "Sd (≈ %2 L) — check fs and mms for slipped decimals."),
                      p.vasLitres, implied, 1);
    }

    if (p.qms > 0 && p.qes > 0 && p.qts > 0) {
        const double implied = p.qms * p.qes / (p.qms + p.qes);
        if (deviates(p.qts, implied, 0.2))
            warnApart(out, QStringLiteral("Qts %1 doesn't match Qms·Qes/(Qms+Qes) ≈ %2."), p.qts,
                      implied, 3);
    }

    return out;
}

} // namespace paramcheck
