/*
 * Works out how far a model's cone moves, how loud it plays and how much power it takes at one
 * frequency. Vented, bandpass and line models go through their circuit solvers, which give flows
 * per volt; the remaining types use closed formulas on the stored fc, Qtc and alpha, so the
 * derived results must be up to date first. The level needs a context built beforehand by
 * makeSplContext from the same model. The power limit has no formula of its own: maxPowerAt
 * repeats the displacement and port speed calculations at trial powers.
 */
#include "drivelimits.h"

#include "bandpass.h"
#include "complexops.h"
#include "ported.h"
#include "ppcore.h"
#include "tline.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

using pp::kPi;
namespace cx = pp::cx;
using cd = std::complex<double>;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPowerLo = 1e-4;
constexpr double kPowerHi = 20000;

bool isBandpass(const BoxModel& m) {
    return m.encType == 3 || m.encType == 4;
}

// Peak cone travel from the combined cone flow per volt: √2·|U|/Sd·V/ω, in mm.
double travelFromFlow(double flowPerVolt, double sd, double volts, double w) {
    // The flow and the area must cover the same number of cones, since their quotient is taken as
    // the velocity of one cone. Dividing by ω turns that into travel.
    if (!(sd > 0)) return 0;
    return pp::kPeakPerRms * flowPerVolt / sd * volts / w * 1000;
}

// One driver on its closed-box suspension: u = (BL·v/Re)/(Zm + BL²/Re), with v the driver's
// share of the amplifier voltage (a series string splits it).
double sealedDisplacement(const BoxModel& m, double f, double power) {
    if (!hasSystemZData(m)) return 0;
    const double mms = m.mms_g * 0.001;
    const double wc = 2 * kPi * m.fc;
    // The compliance is chosen so that it resonates with the moving mass at fc, which brings in
    // the stiffness of the box air without handling it separately.
    const double cmc = 1 / (wc * wc * mms);
    // In a sealed box fc has risen by the same factor √(1 + alpha), so it cancels in rmc and the
    // mechanical loss stays that of the bare driver.
    const double qmc = m.encType == 2 ? m.Qms : m.Qms * std::sqrt(1 + m.alpha);
    const double rmc = wc * mms / qmc;
    const double w = 2 * kPi * f;
    const double xm = w * mms - 1 / (w * cmc);
    const double n = std::max(1, m.numDrivers);
    // Wiring mode 0 is the series string: two drivers on 8 V get 4 V each. In the other modes each
    // driver sees the full voltage.
    const double perDriver = pp::driveVoltage(m, power) / (m.wiringMode == 0 ? n : 1.0);
    const double zmMag = cx::mag(cd(rmc + m.BL * m.BL / m.Re, xm));
    if (!(zmMag > 0)) return 0;
    return pp::kPeakPerRms * m.BL * perDriver / m.Re / (w * zmMag) * 1000;
}

// Radiated output per volt at power 0 of a bandpass: 2πf·|front| (4th order) or |front − rear|.
double bandpassOutput(const BoxModel& m, double f) {
    const pp::BandpassResult r = pp::bandpassSolve(m, f, 0);
    const cd out = m.encType == 4 ? r.front - r.rear : r.front;
    return 2 * kPi * f * cx::mag(out);
}

// The largest power in [1e-4, 20000] W for which `within` holds, by 20 geometric bisections.
template <typename Within> double largestPower(Within within) {
    // Both ends are tested first, so the loop starts with a power that passes and one that fails.
    // The condition must hold up to some power and fail beyond it. A model that passes at 20000 W
    // gets that cap, and one that fails at 1e-4 W gets 0.
    if (within(kPowerHi)) return kPowerHi;
    if (!within(kPowerLo)) return 0;
    double lo = kPowerLo, hi = kPowerHi;
    for (int round = 0; round < 20; ++round) {
        const double mid = std::sqrt(lo * hi);
        (within(mid) ? lo : hi) = mid;
    }
    // After 20 halvings the bracket is about 0.002 % wide, so its middle can exceed the last
    // passing power only by a hair.
    return std::sqrt(lo * hi);
}

} // namespace

double coneDisplacement_mm(const BoxModel& m, double f, double power) {
    const double w = 2 * kPi * f;
    // The negated comparisons also turn away NaN, and the lower bound on w keeps the later
    // divisions by w away from zero.
    if (!(power > 0) || !(w >= 1e-10) || !std::isfinite(w) || !std::isfinite(power)) return 0;
    const double volts = pp::driveVoltage(m, power);
    double x = 0;
    if (m.encType == 1) {
        if (!pp::hasPortedData(m)) return 0;
        const pp::PortedResult r = pp::portedSolve(m, f, power);
        x = travelFromFlow(cx::mag(r.cone), pp::driverScaling(m).sd_m2, volts, w);
    } else if (isBandpass(m)) {
        if (!(m.encType == 4 ? pp::hasBP6Data(m) : pp::hasBP4Data(m))) return 0;
        const pp::BandpassResult r = pp::bandpassSolve(m, f, power);
        x = travelFromFlow(cx::mag(r.cone), pp::driverScaling(m).sd_m2, volts, w);
    } else if (m.encType == 5) {
        if (!pp::hasLineData(m)) return 0;
        const pp::LineResult r = pp::lineSolve(m, f);
        // With two drivers the mouth field carries the second driver's flow, so each flow is
        // divided by the area of a single cone and not by the combined one.
        if (m.lineDualDriver != 0) {
            // The larger of the two drivers' travel.
            x = travelFromFlow(std::max(cx::mag(r.cone), cx::mag(r.mouth)), m.Sd_cm2 * 1e-4, volts,
                               w);
        } else {
            x = travelFromFlow(cx::mag(r.cone), pp::driverScaling(m).sd_m2, volts, w);
        }
    } else {
        x = sealedDisplacement(m, f, power);
    }
    return std::isfinite(x) ? x : 0;
}

SplContext makeSplContext(const BoxModel& m) {
    // A reference left at 0 marks a model without data; splSmallSignalDb answers NaN for it.
    SplContext ctx{0};
    if (m.encType == 1) {
        if (pp::hasPortedData(m)) {
            const pp::PortedResult r = pp::portedSolve(m, 1000, 0);
            ctx.refOutput = cx::mag(r.cone - r.port) * 2 * kPi * 1000;
        }
    } else if (m.encType == 5) {
        if (pp::hasLineData(m)) {
            const pp::LineResult r = pp::lineSolve(m, 1000);
            ctx.refOutput = cx::mag(r.cone) * 2 * kPi * 1000 * (m.lineDualDriver != 0 ? 2 : 1);
        }
    } else if (isBandpass(m)) {
        if (m.encType == 4 ? pp::hasBP6Data(m) : pp::hasBP4Data(m)) {
            // A bandpass has no flat region at 1000 Hz to refer to, so its reference is the
            // highest output on 241 logarithmic points from 10 to 1000 Hz; i = 120 is 100 Hz.
            for (int i = 0; i <= 240; ++i)
                ctx.refOutput =
                    std::max(ctx.refOutput, bandpassOutput(m, std::pow(10.0, 1 + 2.0 * i / 240)));
        }
    }
    if (!std::isfinite(ctx.refOutput)) ctx.refOutput = 0;
    return ctx;
}

double splSmallSignalDb(const BoxModel& m, const SplContext& ctx, double f) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double w = 2 * kPi * f;
    const double ref = ctx.refOutput;
    double level = nan;
    if (m.encType == 1) {
        if (!pp::hasPortedData(m) || !(m.sensitivity_dB > 0) || !(ref > 0)) return nan;
        const pp::PortedResult r = pp::portedSolve(m, f, 0);
        const double out = w * cx::mag(r.cone - r.port);
        if (!(out > 0)) return nan;
        level = 20 * std::log10(out / ref) + m.sensitivity_dB;
    } else if (isBandpass(m)) {
        if (!(m.encType == 4 ? pp::hasBP6Data(m) : pp::hasBP4Data(m)) || !(ref > 0)) return nan;
        const double out = bandpassOutput(m, f);
        if (!(out > 0)) return nan;
        // The reference is the peak, so a frequency at the peak reads peakLevel_dB itself, or 100
        // dB when that result is absent. Half the output reads 6 dB less.
        level = 20 * std::log10(out / ref) + (m.peakLevel_dB > 0 ? m.peakLevel_dB : 100.0);
    } else if (m.encType == 5) {
        if (!pp::hasLineData(m) || !(m.sensitivity_dB > 0) || !(ref > 0)) return nan;
        const pp::LineResult r = pp::lineSolve(m, f);
        const double out = w * cx::mag(r.cone - r.mouth);
        if (!(out > 0)) return nan;
        level = 20 * std::log10(out / ref) + m.sensitivity_dB;
    } else {
        if (!(m.fc > 0) || !(m.Qtc > 0) || !(m.sensitivity_dB > 0)) return nan;
        const double x = f / m.fc;
        const double g = x * x;
        // This is already a squared magnitude, hence 10 and not 20 times the logarithm below. At f
        // = fc it equals Qtc², so a Qtc of 0.707 lies 3 dB under the sensitivity.
        const double out = g * g / ((1 - g) * (1 - g) + (x / m.Qtc) * (x / m.Qtc));
        if (!(out > 0)) return nan;
        level = 10 * std::log10(out) + m.sensitivity_dB;
    }
    return std::isfinite(level) ? level : nan;
}

bool hasTravelData(const BoxModel& m) {
    // The cases have to match the data tests in coneDisplacement_mm. That function returns 0 mm
    // without data, which maxPowerAt would take for a cone within its limit at full power.
    switch (m.encType) {
    case 1:
        return pp::hasPortedData(m);
    case 3:
        return pp::hasBP4Data(m);
    case 4:
        return pp::hasBP6Data(m);
    case 5:
        return pp::hasLineData(m);
    default:
        return hasSystemZData(m);
    }
}

PowerLimit maxPowerAt(const BoxModel& m, double f) {
    if (!hasTravelData(m) || !(m.xmax_mm > 0)) return {-1, 0};

    const double xmax = m.xmax_mm;
    const double px = largestPower([&](double p) { return coneDisplacement_mm(m, f, p) <= xmax; });

    // Stays infinite when no port can be checked, so that excursion then decides alone.
    double pp_ = kInf;
    if (m.encType == 1) {
        if (m.Re > 0 && pp::portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm) > 0) {
            const double limit = portAirSpeedLimit(m.portFlare);
            pp_ =
                largestPower([&](double p) { return pp::portedSolve(m, f, p).portSpeed <= limit; });
        }
    } else if (isBandpass(m)) {
        // The two ports are searched separately, each against the limit for its own flare, and the
        // lower power is kept.
        if (pp::hasBandpassPortVelocityData(m, true)) {
            const double limit = portAirSpeedLimit(pp::frontChamberPort(m).flare);
            pp_ = std::min(pp_, largestPower([&](double p) {
                               return pp::bandpassSolve(m, f, p).frontSpeed <= limit;
                           }));
        }
        if (pp::hasBandpassPortVelocityData(m, false)) {
            const double limit = portAirSpeedLimit(m.portFlare);
            pp_ = std::min(pp_, largestPower([&](double p) {
                               return pp::bandpassSolve(m, f, p).rearSpeed <= limit;
                           }));
        }
    }
    // With 120 W from excursion and 80 W from the port the answer is limiter 1 at 80 W.
    if (px > pp_) return {1, pp_};
    return {0, px};
}
