/*
 * Turns a model's inputs into its resonance, quality, cut-off, passband and efficiency figures.
 * computeDerivedResults zeroes the old results, then takes the effective driver as a separate
 * model: the calculations read that one and write into the caller's, except the port's pipe
 * resonance, which is read from the caller's model directly. Sealed boxes and infinite baffles
 * have a closed formula for the -3 dB point, while vented, bandpass and line types sample a
 * circuit solver and bisect for the crossing. The port and line functions at the end only return
 * values and store nothing.
 */
#include "derivedresults.h"

#include "alignments.h"
#include "bandpass.h"
#include "ported.h"
#include "ppcore.h"
#include "sensitivity.h"
#include "tline.h"

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

constexpr double kMinus3dB = 0.7079457843841379; // 10^(-3/20)
// 20·log10(ρ / (2π·20 µPa)): volume acceleration per volt to SPL at 1 m.
constexpr double kSplAt1m = 79.59942764051057;

// Must run before anything is computed: the early returns further on then leave 0 instead of a
// figure that belongs to earlier inputs.
void clearResults(BoxModel& m) {
    m.alpha = 0;
    m.fc = 0;
    m.Qtc = 0;
    m.f3 = 0;
    m.eta0 = 0;
    m.sensitivity_dB = 0;
    m.portPipeResonance = 0;
    m.passbandLow = 0;
    m.passbandHigh = 0;
    m.ripple_dB = 0;
    m.peakLevel_dB = 0;
}

double sensitivityFrom(double eta0) {
    return sensitivity::levelAt1W_dB(std::max(eta0, 1e-30));
}

// -3 dB point of a second-order high-pass with resonance f0 and quality Q.
double closedBoxF3(double f0, double q) {
    if (!(q > 0)) return 0;
    // Setting the squared response k²/((1 - k)² + k/q²) to 1/2, with k = (f/f0)², gives k² - h·k -
    // 1 = 0, and this takes its positive root. For q = 0.5, h is 2, k is 2.414 and the result
    // 1.55·f0; for q = 1 it is 0.79·f0.
    const double h = 1 / (q * q) - 2;
    const double k = (h + std::sqrt(h * h + 4)) / 2;
    return k > 0 ? f0 * std::sqrt(k) : 0;
}

// Geometric bisection of [lo, hi] for the point where level(f) rises through target.
template <typename Level>
double bisectRising(Level level, double target, double lo, double hi, int steps) {
    // Each round halves the logarithm of hi/lo, so lo must be above 0. The caller has to supply a
    // bracket with the level below target at lo and at or above it at hi; otherwise the search
    // just runs into one end.
    for (int i = 0; i < steps; ++i) {
        const double mid = std::sqrt(lo * hi);
        if (level(mid) < target)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

// Same, for a level that falls through target.
template <typename Level>
double bisectFalling(Level level, double target, double lo, double hi, int steps) {
    for (int i = 0; i < steps; ++i) {
        const double mid = std::sqrt(lo * hi);
        // The passband lies on the lo side here, so the comparison is the reverse of the one in
        // bisectRising.
        if (level(mid) >= target)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

double ventedF3(const BoxModel& e) {
    const bool data = e.fs > 0 && e.Qms > 0 && e.Re > 0 && e.mms_g > 0 && e.BL > 0 &&
                      e.Sd_cm2 > 0 && e.volumeL > 0 && e.fb > 0 && e.QL > 0;
    if (!data) return 0;
    const auto level = [&e](double f) { return portedSplRaw(e, f, 0.0); };
    const double ref = level(1000);
    if (!(ref > 0)) return 0;
    const double target = kMinus3dB * ref;
    // The bisection needs its upper end at or above the target. Without this test a response still
    // too low at 500 Hz would be reported as a cut-off of 500 Hz.
    if (level(500) < target) return 0;
    return bisectRising(level, target, 1, 500, 64);
}

void bandpassResults(const BoxModel& e, BoxModel& m) {
    const bool data = e.encType == 4 ? hasBP6Data(e) : hasBP4Data(e);
    if (!data) return; // passband, peak, f3 and ripple stay 0
    const auto level = [&e](double f) { return bandpassSplRaw(e, f, 0.0); };

    constexpr int kScan = 400;
    constexpr double kLog500 = 2.6989700043360187;
    double peak = 0;
    double fp = 1;
    for (int i = 0; i < kScan; ++i) {
        // Spaces the 400 points evenly in log frequency from 1 to 500 Hz, about 1.6 % apart.
        const double f = std::pow(10.0, i * kLog500 / (kScan - 1));
        const double l = level(f);
        if (l > peak) {
            peak = l;
            fp = f;
        }
    }
    if (!(peak > 0)) return;

    const double z = bandpassSolve(e, fp, 0).zMag;
    // One watt into |Z| takes √|Z| volts, so 10·log10|Z| turns the level per volt into a level per
    // watt: 4 ohms add 6 dB. The floor keeps a zero impedance out of the logarithm.
    m.peakLevel_dB = 20 * std::log10(peak) + 10 * std::log10(std::max(z, 1e-9)) + kSplAt1m;
    const double target = kMinus3dB * peak;
    // The peak lies above the target and so closes the bracket on both sides. A band that is still
    // open at 1 or 500 Hz gets that scan limit as its edge.
    m.passbandLow = level(1) >= target ? 1.0 : bisectRising(level, target, 1, fp, 64);
    m.passbandHigh = level(500) >= target ? 500.0 : bisectFalling(level, target, fp, 500, 64);
    m.f3 = m.passbandLow;
    m.ripple_dB = bandpassResponse(e, 0.12).rippleDb;
}

double lineF3(const BoxModel& e) {
    const double length = e.lineLength_cm / 100;
    const bool section =
        e.lineShape == 1 ? e.lineWidth_mm > 0 && e.lineHeight_mm > 0 : e.lineDiameter_mm > 0;
    const bool data = e.fs > 0 && e.Qms > 0 && e.Re > 0 && e.mms_g > 0 && e.BL > 0 &&
                      e.Sd_cm2 > 0 && length > 0 && section;
    if (!data) return 0;
    const bool dual = e.lineDualDriver != 0;
    // The reference is the cone's output alone, without the mouth, and counts twice for two
    // drivers; makeSplContext builds its line reference the same way.
    double ref = 2 * kPi * 1000 * std::abs(lineSolve(e, 1000).cone);
    if (dual) ref *= 2;
    if (!(ref > 0)) return 0;
    const double target = kMinus3dB * ref;
    const auto level = [&e](double f) {
        const LineResult r = lineSolve(e, f);
        return 2 * kPi * f * std::abs(r.cone - r.mouth);
    };

    constexpr int kSteps = 400;
    double fPrev = 10;
    double lPrev = level(fPrev);
    for (int i = 1; i <= kSteps; ++i) {
        const double f = 10 * std::pow(40.0, double(i) / kSteps);
        const double l = level(f);
        // A line's response can cross the target more than once, so the scan walks up from 10 Hz
        // in steps of about 0.9 % and refines only the first rising crossing. If none is found up
        // to 400 Hz, the result is 0.
        if (lPrev < target && target <= l) return bisectRising(level, target, fPrev, f, 30);
        fPrev = f;
        lPrev = l;
    }
    return 0;
}

} // namespace

void computeDerivedResults(BoxModel& m) {
    clearResults(m);
    const BoxModel e = alignments::effectiveDriver(m);

    const double n = e.numDrivers;
    const double nVas = n * e.Vas_L * 0.001;
    const double vb = e.volumeL * 0.001;
    const bool ib = e.encType == 2;
    // In the driver's own air (the one its Vas is given in), as its measured sensitivity; the
    // box does not enter it.
    if (e.fs > 0 && e.Vas_L > 0 && e.Qes > 0) {
        m.eta0 = sensitivity::referenceEfficiency(e.fs, nVas, e.Qes);
        if (e.encType == 5 && e.lineDualDriver != 0) m.eta0 *= 2;
        m.sensitivity_dB = sensitivityFrom(m.eta0);
    }
    // Stands before the return below, so that, like the efficiency, it is stored even when Qts or
    // the box volume is missing.
    m.portPipeResonance = portPipeResonance(m);
    const bool driverInputs = e.fs > 0 && e.Qts > 0 && e.Vas_L > 0;
    if (!driverInputs || (!ib && !(vb > 0))) return;

    switch (e.encType) {
    case 2:
        m.fc = e.fs;
        m.Qtc = e.Qts;
        m.f3 = closedBoxF3(e.fs, e.Qts);
        break;
    case 0: {
        m.alpha = nVas / vb;
        // With 60 L of Vas in a 20 L box alpha is 3 and s is 2: a driver with fs 30 Hz and Qts
        // 0.35 ends at fc 60 Hz and Qtc 0.7.
        const double s = std::sqrt(1 + m.alpha);
        m.fc = e.fs * s;
        m.Qtc = e.Qts * s;
        m.f3 = closedBoxF3(m.fc, m.Qtc);
        break;
    }
    case 1:
        m.alpha = nVas / vb;
        m.fc = e.fb;
        m.f3 = ventedF3(e);
        break;
    case 3:
    case 4:
        m.fc = e.fbFront;
        bandpassResults(e, m);
        break;
    case 5:
        m.fc = lineTuning(e);
        m.f3 = lineF3(e);
        break;
    default:
        // An unknown type keeps the compliance ratio and nothing type-specific.
        m.alpha = nVas / vb;
        break;
    }
}

double portEffectiveLength_m(const portgeo::PortSpec& p) {
    const double area = portgeo::portArea(p);
    if (!(p.volume > 0) || !(p.tuning > 0) || !(area > 0)) return 0;
    const double c = g_C;
    const double w = 2 * kPi * p.tuning;
    // A count below 1 is taken as one port. One port of 50 cm² on 50 L tuned to 30 Hz, at 343 m/s,
    // gives 0.33 m, which pipeResonance turns into about 518 Hz.
    return std::max(p.count, 1) * area * c * c / (w * w * p.volume);
}

double pipeResonance(const portgeo::PortSpec& p) {
    if (!p.present) return 0;
    // A port too short to cut for its tuning has no tube to ring.
    const double length = portgeo::portLength(p);
    if (!(length > 0) || !std::isfinite(length)) return 0;
    const double leff = portEffectiveLength_m(p);
    // Open at both ends: the first mode is where the tube is half a wavelength long.
    return leff > 0 && std::isfinite(leff) ? g_C / (2 * leff) : 0;
}

double portPipeResonance(const BoxModel& m) {
    return pipeResonance(portgeo::mainPort(m));
}

bool lineIsDamped(const BoxModel& m) {
    return hasLineData(m) && m.lineClosedEnd == 0 && m.lineDualDriver == 0 &&
           m.lineStuffing_kgm3 > 0 && lineEmptyQuarterWave(m) > 0 && !(lineTuning(m) > 0);
}

double lineWallArea_m2(const BoxModel& m) {
    const double length = m.lineLength_cm / 100;
    if (!(length > 0)) return 0;
    double bore = 0;
    double mouth = 0;
    if (m.lineShape == 1) {
        bore = 2 * (m.lineWidth_mm + m.lineHeight_mm) / 1000;
        // Both mouth sizes are needed; with only one entered the line counts as straight.
        const bool mouthGiven = m.lineMouthWidth_mm > 0 && m.lineMouthHeight_mm > 0;
        mouth = mouthGiven ? 2 * (m.lineMouthWidth_mm + m.lineMouthHeight_mm) / 1000 : bore;
    } else {
        bore = kPi * m.lineDiameter_mm / 1000;
        mouth = kPi * lineMouthDiameter_m(m);
    }
    return length * (bore + mouth) / 2;
}

} // namespace pp
