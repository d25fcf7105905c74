/*
 * Derives a driver's parameters from bench readings, in place on one DriverRecord and in SI units.
 * calculate() is a chain in which later steps read fields written by earlier ones: impedance ratio
 * to the Q factors, added mass to mms, Rms and BL, then compliance and piston area to Vas and the
 * sensitivity, so the steps can't be reordered freely. validateInputs() is a separate gate that
 * calculate() doesn't call; each step guards its own inputs instead.
 */
#include "tscalculator.h"

#include "sensitivity.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRho = sensitivity::kRho;
constexpr double kC = sensitivity::kC;

// Standard nominal ratings in ohm.
constexpr std::array<double, 7> kStd{1, 2, 4, 6, 8, 16, 32};

// Returns the condition itself, so the || chain in validateInputs stops at the first broken rule
// and later texts can't replace its message.
bool fails(bool broken, QString& message, const QString& text) {
    if (broken) message = text;
    return broken;
}

} // namespace

bool TSCalculator::validateInputs(const DriverRecord& r, QString& message) {
    return !(
        fails(r.Re <= 0, message, QStringLiteral("Re must be > 0 Ω")) ||
        fails(r.fs <= 0, message, QStringLiteral("fs must be > 0 Hz")) ||
        fails(r.Re >= r.Zmax, message, QStringLiteral("Zmax must be > Re")) ||
        fails(r.f1 <= 0, message, QStringLiteral("f1 must be > 0 Hz")) ||
        fails(r.f2 <= 0, message, QStringLiteral("f2 must be > 0 Hz")) ||
        fails(r.f1 >= r.f2, message, QStringLiteral("f1 must be < f2")) ||
        fails(r.fs <= r.f1 || r.fs >= r.f2, message,
              QStringLiteral("fs must be between f1 and f2")) ||
        fails(r.delta_m <= 0, message, QStringLiteral("Added mass (Δm) must be > 0 g")) ||
        fails(r.fo <= 0, message, QStringLiteral("fo must be > 0 Hz")) ||
        fails(r.fo >= r.fs, message,
              QStringLiteral("fo must be < fs (mass shifts resonance down)")) ||
        fails(r.Dd <= 0, message, QStringLiteral("Piston diameter Dd must be > 0 mm")) ||
        fails(r.Zmin <= 0, message, QStringLiteral("Zmin must be > 0 Ω")) ||
        fails(r.f3 <= 0, message, QStringLiteral("f3 must be > 0 Hz")) ||
        fails(r.fs >= r.f3, message, QStringLiteral("f3 must be > fs (it is above resonance)")));
}

void TSCalculator::calculate(DriverRecord& r) {
    // Always written; 0 when a reading is missing rather than the NaN of a negative root.
    r.Z12 = (r.Re > 0 && r.Zmax > 0) ? std::sqrt(r.Re * r.Zmax) : 0.0;

    if (r.f1 > 0 && r.f2 > 0) r.fs_verify = std::sqrt(r.f1 * r.f2);

    // Re 6 and Zmax 54 give R0 = 9; with fs 30, f1 25 and f2 36, Qms = 30 / 11 · 3 ≈ 8.18, Qes =
    // 8.18 / 8 ≈ 1.02 and Qts ≈ 0.91.
    if (r.Re > 0) {
        r.R0 = r.Zmax / r.Re;
        // Half-power bandwidth of the impedance peak measured at Z12 = sqrt(Re·Zmax).
        if (r.fs > 0 && r.f1 > 0 && r.f2 - r.f1 > 0 && r.R0 > 0)
            r.Qms = r.fs / (r.f2 - r.f1) * std::sqrt(r.R0);
        // R0 above 1 keeps the divisor positive. Qms may be the record's earlier value when the
        // bandwidth step was skipped.
        if (r.R0 > 1 && r.Qms > 0) r.Qes = r.Qms / (r.R0 - 1);
    } else {
        r.R0 = 0;
    }

    if (r.Qms > 0 && r.Qes > 0) r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);

    // Added mass: fo² (mms + Δm) = fs² mms.
    if (r.fo > 0 && r.fs > 0) {
        // fs 30 and fo 24 give a ratio of 1.25 and a denominator of 0.5625, so 9 g added means mms
        // = 16 g. A resonance that did not drop leaves mms alone.
        const double ratio = r.fs / r.fo;
        const double denom = ratio * ratio - 1;
        if (denom > 0 && r.delta_m > 0) r.mms = r.delta_m / denom;
    }

    if (r.fs > 0 && r.Qms > 0 && r.mms > 0) r.Rms = kTwoPi * r.fs * r.mms / r.Qms;

    // Motional resistance at resonance Zmax − Re = BL²/Rms.
    if (r.Re > 0 && r.Zmax > r.Re && r.Rms > 0) r.BL = std::sqrt((r.Zmax - r.Re) * r.Rms);

    if (r.mms > 0 && r.fs > 0) {
        const double w = kTwoPi * r.fs;
        r.Cms = 1.0 / (w * w * r.mms);
    }

    r.Sd = kPi * (r.Dd * 0.5) * (r.Dd * 0.5);

    if (r.Cms > 0 && r.Sd > 0) r.Vas = r.Cms * kRho * kC * kC * r.Sd * r.Sd;

    if (r.f3 > 0 && r.Re > 0) {
        // Re/(2π·f3) plus 25 µH, in henry.
        r.Le = ((r.Re * 20000.0 / (kTwoPi * r.f3)) + 0.5) * 0.001 / 20.0;
        // A measurement frequency already in the record is kept.
        if (!(r.fLe > 0)) r.fLe = r.f3;
    }

    // A sensitivity from a datasheet or typed by hand is never overwritten.
    if (!(r.spl > 0) && r.Vas > 0 && r.fs > 0 && r.Qes > 0) {
        const double eta0 = sensitivity::referenceEfficiency(r.fs, r.Vas, r.Qes);
        if (eta0 > 0) r.spl = sensitivity::levelAt1W_dB(eta0);
    }

    // Nearest standard rating by ratio to Re/0.75; on a tie the lower rating stays.
    if (!(r.Znom > 0) && r.Re > 0) {
        // Re 5.6 gives 7.47, nearest to 8. The logarithm makes half and double equally far away.
        const double target = r.Re / 0.75;
        double best = kStd[0];
        double bestDist = std::fabs(std::log(target / best));
        for (double rating : kStd) {
            const double dist = std::fabs(std::log(target / rating));
            if (dist < bestDist) {
                best = rating;
                bestDist = dist;
            }
        }
        r.Znom = best;
    }
}

double TSCalculator::driverVoltage(double v, double rs, double z) {
    const double total = rs + z;
    return total > 0 ? v * z / total : 0.0;
}
