/*
 * Models a line enclosure as a chain of short lossy duct segments and couples one or two drivers
 * to it. For each frequency makeMedium must fill the medium first; cascade then multiplies segment
 * matrices between two positions, and duct closes the chain at its ends to get the load on the
 * driver. lineSolve and lineDualSolve add the driver's mechanics and wiring on top. The tuning
 * functions scan the same duct model for its first impedance peak. Failures travel up as false and
 * end as zero flows, an identity matrix or a frequency of 0.
 */
#include "tline.h"

#include "complexops.h"

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

using cd = std::complex<double>;

constexpr double kNu = 1.51e-5;                  // kinematic viscosity of air, m²/s
constexpr double kWallLoss = 1.4770862265939289; // thermo-viscous wall-loss factor
constexpr double kMouthEnd = 0.6133;             // mouth end-correction factor

// Chain matrix of a duct piece: pressure and volume velocity at its start are p1 = a·p2 + b·U2 and
// U1 = c·p2 + d·U2 in terms of those at its end.
struct Mat2 {
    cd a, b, c, d;
};

constexpr Mat2 kIdentity{cd(1), cd(0), cd(0), cd(1)};

// Everything of the duct at one frequency that the segments share.
struct LineMedium {
    double length; // m
    double d0;     // bore diameter, m
    double d1;     // mouth diameter, m
    double w;
    double k; // ω/c
    double rhoC;
    double wall; // wall attenuation times the local radius, √(νω/2)·factor/c
    cd F;        // stuffing density factor √(1 + σ/(jωρ))
    cd invF;
    cd gamma0; // j·k·F
    bool uniform;
};

// Diameter of the circle with the rectangle's area: 200 × 100 mm gives 160 mm. A negative area
// becomes 0, which makeMedium rejects.
double rectDiameter(double w_m, double h_m) {
    const double area = w_m * h_m;
    return area < 0 ? 0 : 2 * std::sqrt(area / kPi);
}

double throatDiameter(const BoxModel& m) {
    if (m.lineShape == 1) return rectDiameter(m.lineWidth_mm / 1000, m.lineHeight_mm / 1000);
    return m.lineDiameter_mm / 1000;
}

// A mouth that is not set means a straight duct. A rectangular mouth needs both sides; with only
// one of them above 0 it also falls back to d0.
double mouthDiameter(const BoxModel& m, double d0) {
    if (m.lineShape == 1) {
        if (m.lineMouthWidth_mm > 0 && m.lineMouthHeight_mm > 0)
            return rectDiameter(m.lineMouthWidth_mm / 1000, m.lineMouthHeight_mm / 1000);
        return d0;
    }
    return m.lineMouthDiameter_mm > 0 ? m.lineMouthDiameter_mm / 1000 : d0;
}

// Driver position from its offset in percent, limited to 0..45 % (a NaN counts as 0).
double offsetFraction(double pct) {
    return pct > 0 ? std::min(pct, 45.0) / 100 : 0.0;
}

double flowResistivity(double stuffing_kgm3) {
    return stuffing_kgm3 > 0 ? 25 * std::pow(stuffing_kgm3, 1.4) : 0.0;
}

// False when there is no duct to model at f.
bool makeMedium(const BoxModel& m, double f, double stuffing_kgm3, LineMedium& med) {
    med.length = m.lineLength_cm / 100;
    med.d0 = throatDiameter(m);
    med.d1 = mouthDiameter(m, med.d0);
    // Written as !(x > 0) so that NaN fails too.
    if (!(med.length > 0) || !(med.d0 > 0) || !(med.d1 > 0) || !std::isfinite(med.length) ||
        !std::isfinite(med.d0) || !std::isfinite(med.d1))
        return false;
    if (!(f > 0) || !std::isfinite(f)) return false;
    const double c = g_C;
    med.w = 2 * kPi * f;
    med.k = med.w / c;
    med.rhoC = kRho * c;
    med.wall = std::sqrt(kNu * med.w / 2) * kWallLoss / c;
    const double sigma = flowResistivity(stuffing_kgm3);
    if (sigma > 0) {
        // The radicand has a negative imaginary part and std::sqrt takes the root with a positive
        // real part, so F = p − jq. That gives j·k·F a positive real part: the stuffing damps the
        // wave instead of amplifying it.
        med.F = std::sqrt(cd(1, -sigma / (med.w * kRho))); // 1 + σ/(jωρ)
        med.invF = cx::recip(med.F);
    } else {
        med.F = med.invF = cd(1);
    }
    med.gamma0 = cx::mulJ(med.k, med.F);
    // A constant bore is solved exactly by one segment, so cascade skips the subdivision.
    med.uniform = std::abs(med.d1 - med.d0) <= 1e-9;
    return true;
}

// cosh and sinh of a complex argument from one expm1 and one sincos.
inline void coshSinh(const cd& z, cd& ch, cd& sh) {
    // Going through expm1 keeps sinh accurate for the tiny attenuation of a short segment, where
    // eˣ − e⁻ˣ would cancel. If the exponential overflows, the results are no longer finite and
    // cascade rejects them.
    const double em1 = std::expm1(z.real());
    const double e = em1 + 1;
    const double sha = 0.5 * (em1 + em1 / e);
    const double cha = 0.5 * (e + 1 / e);
    const double cb = std::cos(z.imag());
    const double sb = std::sin(z.imag());
    ch = cd(cha * cb, sha * sb);
    sh = cd(sha * cb, cha * sb);
}

bool finite(const cd& z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Segments follow one another from x0 towards x1; false (and the identity) when the product
// leaves the double range.
bool cascade(const LineMedium& med, double x0, double x1, Mat2& out) {
    out = kIdentity;
    x0 = std::clamp(x0, 0.0, 1.0);
    x1 = std::clamp(x1, 0.0, 1.0);
    const double span = std::abs(x1 - x0);
    if (!(span > 0)) return true;
    // A tapered duct gets 32 segments over its full length and never fewer than 2: a span of 0.8
    // gives floor(26.1) = 26.
    const int n = med.uniform ? 1 : std::max(2, int(std::floor(32 * span + 0.5)));
    // step carries the sign, so x1 < x0 walks back towards the bore end, while segLen stays
    // positive and losses still attenuate.
    const double step = (x1 - x0) / n;
    const double segLen = med.length * span / n;
    Mat2 r = kIdentity;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + (i + 0.5) * step;
        const double radius = (med.d0 + x * (med.d1 - med.d0)) / 2;
        const double area = kPi * radius * radius;
        // Wall loss grows as the bore narrows. It is added to the real part only, leaving the
        // phase as it is.
        const cd gamma(med.gamma0.real() + med.wall / radius, med.gamma0.imag());
        cd ch, sh;
        coshSinh(gamma * segLen, ch, sh);
        const cd bs = cx::mul(sh, med.F) * (med.rhoC / area);    // Zc·sinh γℓ
        const cd cs = cx::mul(sh, med.invF) * (area / med.rhoC); // sinh γℓ / Zc
        if (i == 0) {
            r = {ch, bs, cs, ch};
            continue;
        }
        // Each new segment multiplies from the right, which keeps the matrix running from x0 to
        // x1; the other order would reverse the taper.
        r = {cx::mul(r.a, ch) + cx::mul(r.b, cs), cx::mul(r.a, bs) + cx::mul(r.b, ch),
             cx::mul(r.c, ch) + cx::mul(r.d, cs), cx::mul(r.c, bs) + cx::mul(r.d, ch)};
    }
    if (!finite(r.a) || !finite(r.b) || !finite(r.c) || !finite(r.d)) return false;
    out = r;
    return true;
}

// The duct as the driver at x_d sees it; false when the numbers leave the double range.
bool duct(const BoxModel& m, const LineMedium& med, LineDuct& out) {
    const double xd = offsetFraction(m.lineDriverOffset_pct);
    Mat2 front;
    if (!cascade(med, xd, 1, front)) return false;
    cd zf, t;
    if (m.lineClosedEnd != 0) {
        // No flow passes a rigid end, so U2 = 0 and the impedance reduces to a/c.
        zf = cx::div(front.a, front.c);
        t = cd(0);
    } else {
        const double a = med.d1 / 2;
        const double z0 = med.rhoC / (kPi * a * a);
        const double ka = med.k * a;
        // Low-frequency radiation impedance of an open pipe end: resistance (ka)²/4 and reactance
        // 0.6133·ka, both times ρc/area.
        const cd zr(z0 * ka * ka / 4, z0 * kMouthEnd * ka);
        const cd den = cx::mul(front.c, zr) + front.d;
        // t is the mouth flow per unit of flow entering the front part, from U1 = (c·Zr + d)·U2.
        t = cx::recip(den);
        zf = cx::mul(cx::mul(front.a, zr) + front.b, t);
    }
    // Behind an offset driver the duct is a closed stub in parallel with the front part. With Zf =
    // Zs half the flow goes each way, so mouthRatio is t/2. A stub of no length has c = 0 and must
    // be skipped, or a/c would divide by zero.
    if (xd > 1e-9) {
        Mat2 stub;
        if (!cascade(med, xd, 0, stub)) return false;
        const cd zs = cx::div(stub.a, stub.c);
        const cd inv = cx::recip(zf + zs);
        out.zIn = cx::mul(cx::mul(zf, zs), inv);
        out.mouthRatio = cx::mul(cx::mul(t, zs), inv); // T·zIn/Zf
    } else {
        out.zIn = zf;
        out.mouthRatio = t;
    }
    return finite(out.zIn) && finite(out.mouthRatio);
}

// |zIn| at f with the given stuffing; 0 where the duct cannot be evaluated.
double zInMag(const BoxModel& m, double f, double stuffing_kgm3) {
    LineMedium med;
    LineDuct d;
    if (!makeMedium(m, f, stuffing_kgm3, med) || !duct(m, med, d)) return 0;
    return cx::mag(d.zIn);
}

// Scans fLo..fHi in 200 equal-ratio steps for the first local maximum of |zIn|, then narrows it
// down. ratio is the peak over the lowest value sampled before it, so it tells how pronounced the
// peak is. Both results are 0 when no peak is found.
LinePeak firstPeak(const BoxModel& m, double stuffing_kgm3, double fLo, double fHi) {
    const LinePeak none{0, 0};
    if (!(fLo > 0) || !(fHi > fLo) || !std::isfinite(fHi)) return none;
    const double q = std::pow(fHi / fLo, 0.005);
    double m0 = zInMag(m, fLo, stuffing_kgm3);
    double f1 = fLo * q;
    double m1 = zInMag(m, f1, stuffing_kgm3);
    double minimum = m0;
    bool found = false;
    double f2 = f1;
    for (int step = 0; step < 199; ++step) {
        f2 = f1 * q;
        const double m2 = zInMag(m, f2, stuffing_kgm3);
        // The rise must be strict, so a run of equal values, such as zeros from a duct that cannot
        // be evaluated, is not taken for a peak.
        if (m1 > m0 && m2 <= m1) {
            found = true;
            break;
        }
        m0 = m1;
        minimum = std::min(minimum, m1);
        m1 = m2;
        f1 = f2;
    }
    if (!found) return none;
    // The peak lies between the neighbours of f1. Each round drops a third of the bracket, leaving
    // about 0.006 % of it after 24.
    double lo = f1 / q;
    double hi = f2;
    for (int round = 0; round < 24; ++round) {
        const double t1 = lo + (hi - lo) / 3;
        const double t2 = hi - (hi - lo) / 3;
        if (zInMag(m, t1, stuffing_kgm3) < zInMag(m, t2, stuffing_kgm3))
            lo = t1;
        else
            hi = t2;
    }
    const double freq = (lo + hi) / 2;
    const double peak = zInMag(m, freq, stuffing_kgm3);
    return {freq, minimum > 0 ? peak / minimum : 0.0};
}

} // namespace

void lineCascade(const BoxModel& m, double f, double x0, double x1, cd& A, cd& B, cd& C, cd& D) {
    Mat2 r = kIdentity;
    LineMedium med;
    if (makeMedium(m, f, m.lineStuffing_kgm3, med) && std::isfinite(x0) && std::isfinite(x1))
        cascade(med, x0, x1, r);
    A = r.a;
    B = r.b;
    C = r.c;
    D = r.d;
}

LineDuct lineDuct(const BoxModel& m, double f) {
    LineMedium med;
    LineDuct d;
    if (!makeMedium(m, f, m.lineStuffing_kgm3, med) || !duct(m, med, d)) return {cd(0), cd(0)};
    return d;
}

LineResult lineSolve(const BoxModel& m, double f) {
    // Comes before the driver count check, because a dual-driver line does not use numDrivers.
    if (m.lineDualDriver != 0) return lineDualSolve(m, f);
    const LineResult none{cd(0), cd(0), m.Re};
    if (!hasLineData(m) || m.numDrivers < 1) return none;
    LineMedium med;
    LineDuct d;
    if (!makeMedium(m, f, m.lineStuffing_kgm3, med) || !duct(m, med, d)) return none;

    const DriverScale ds = driverScaling(m);
    const double sd = ds.sd_m2;
    // Sd² turns the duct's acoustic impedance into a mechanical load on the cone.
    const cd zmt = suspensionZ(m.fs, m.Qms, ds.mms_kg, med.w) + sd * sd * d.zIn;
    const cd den = ds.re * zmt + ds.bl * ds.bl;
    const double denNorm = cx::norm(den);
    if (!(denNorm >= 1e-200) || !std::isfinite(denNorm)) // |D| below 1e-100: degenerate
        return none;
    const cd cone = (ds.bl * sd) * cx::recip(den);
    // The input impedance equals den/zmt, so its magnitude comes from the two norms. A zmt of 0
    // gives infinity and is caught below.
    const double zMag = ds.zScale * std::sqrt(denNorm / cx::norm(zmt)); // |Re' + BL'²/zmt|
    if (!std::isfinite(zMag)) return none;
    return {cone, cx::mul(cone, d.mouthRatio), zMag};
}

// Solves two drivers sharing one duct that is closed at both ends, as two coupled equations for
// the cone velocities q1 and q2 per volt. The first offset is measured from the bore end and the
// second from the far end: 10 % and 20 % give x1 = 0.1 and x2 = 0.8. As offsetFraction stops at 45
// %, the drivers stay at least a tenth of the length apart.
LineResult lineDualSolve(const BoxModel& m, double f) {
    const LineResult none{cd(0), cd(0), m.Re};
    LineMedium med;
    if (!hasLineData(m) || !makeMedium(m, f, m.lineStuffing_kgm3, med)) return none;

    const double sd = m.Sd_cm2 * 1e-4;
    const cd zm = suspensionZ(m.fs, m.Qms, m.mms_g * 0.001, med.w);

    const double x1 = offsetFraction(m.lineDriverOffset_pct);
    const double x2 = 1 - offsetFraction(m.lineDriver2Offset_pct);
    cd y1(0), y2(0);
    Mat2 s;
    if (x1 >= 1e-12) {
        if (!cascade(med, x1, 0, s)) return none;
        // Admittance of the closed stub outside the driver; it stays 0 when the driver sits at the
        // very end.
        y1 = cx::div(s.c, s.a);
    }
    if (std::abs(x2 - 1) >= 1e-12) {
        if (!cascade(med, x2, 1, s)) return none;
        y2 = cx::div(s.c, s.a);
    }
    Mat2 mid;
    if (!cascade(med, x1, x2, mid)) return none;

    const cd delta = mid.c + cx::mul(mid.d, y2) + cx::mul(mid.a + cx::mul(mid.b, y2), y1);
    if (!(cx::norm(delta) >= 1e-200)) return none;
    const cd invDelta = cx::recip(delta);
    // Each cij is minus the pressure at driver i per unit velocity of driver j, so subtracting
    // sd·cij below adds the air load.
    const cd c21 = -sd * invDelta;
    const cd c22 = -sd * cx::mul(mid.d + cx::mul(mid.b, y1), invDelta);
    const cd aby2 = mid.a + cx::mul(mid.b, y2);
    const cd c11 = cx::mul(aby2, c21);
    const cd c12 = cx::mul(aby2, c22) + sd * mid.b;

    const double sign = m.lineDualFlip != 0 ? -1.0 : 1.0;
    const bool parallel = m.wiringMode == 1;
    const double r = parallel ? m.Re : 2 * m.Re;
    const double g = m.BL * m.BL / r;
    // In series both coils carry one current, so each cone's back-EMF brakes the other; in
    // parallel each coil sees the full voltage and that coupling vanishes.
    const double cross = parallel ? 0.0 : sign * g;
    const cd a11 = zm + g - sd * c11;
    const cd a12 = -sd * c12 + cross;
    const cd a21 = -sd * c21 + cross;
    const cd a22 = zm + g - sd * c22;
    const double b1 = m.BL / r;
    const double b2 = sign * m.BL / r;
    const cd det = cx::mul(a11, a22) - cx::mul(a12, a21);
    if (!(cx::norm(det) >= 1e-200) || !finite(det)) return none;
    const cd invDet = cx::recip(det);
    // Cramer's rule for the two equations.
    const cd q1 = cx::mul(b1 * a22 - a12 * b2, invDet);
    const cd q2 = cx::mul(a11 * b2 - a21 * b1, invDet);

    const cd qSum = q1 + sign * q2;
    // Current per volt, so its inverse is the impedance. With both cones at rest it gives Re/2 in
    // parallel and 2·Re in series, matching amplifierResistance.
    const cd current = parallel ? (2.0 - m.BL * qSum) / m.Re : (1.0 - m.BL * qSum) / (2 * m.Re);
    const double iMag = cx::mag(current);
    const double zMag = iMag > 1e-100 ? 1 / iMag : m.Re;
    // q2 is positive into the duct; the minus sign turns it into outflow, as for the mouth of a
    // single-driver line.
    const LineResult res{sd * q1, -sd * q2, zMag};
    if (!finite(res.cone) || !finite(res.mouth) || !std::isfinite(res.zMag)) return none;
    return res;
}

double lineThroatDiameter_m(const BoxModel& m) {
    return throatDiameter(m);
}

double lineMouthDiameter_m(const BoxModel& m) {
    return mouthDiameter(m, throatDiameter(m));
}

LinePeak lineFirstPeak(const BoxModel& m, double fLo, double fHi) {
    return firstPeak(m, m.lineStuffing_kgm3, fLo, fHi);
}

double lineEmptyQuarterWave(const BoxModel& m) {
    const double length = m.lineLength_cm / 100;
    const double d0 = throatDiameter(m);
    const double d1 = mouthDiameter(m, d0);
    if (!(length > 0) || !(d0 / 2 > 0) || !std::isfinite(length) || !std::isfinite(d0)) return 0;
    // A 2 m line of 100 mm bore gives 344 / (4·(2 + 0.0307)) = 42.4 Hz. For a tapered line this
    // value only sets the search range.
    const double f = g_C / (4 * (length + kMouthEnd * d0 / 2));
    if (std::abs(d1 / 2 - d0 / 2) <= 5e-10) return f;
    // A tapered line's first resonance is found on the duct model itself, without stuffing.
    return firstPeak(m, 0, 0.02 * f, 2.5 * f).freq;
}

double lineTuning(const BoxModel& m) {
    if (m.lineClosedEnd != 0) return 0;
    const double length = m.lineLength_cm / 100;
    if (!(length > 0) || !std::isfinite(length)) return 0;
    // Half a wavelength fits the length between the two drivers' ends: 2 m gives 86 Hz at c = 344.
    if (m.lineDualDriver != 0) return g_C / (2 * length);
    const double f = lineEmptyQuarterWave(m);
    if (m.lineStuffing_kgm3 > 0 && f > 0) {
        const LinePeak p = firstPeak(m, m.lineStuffing_kgm3, 0.02 * f, 1.2 * f);
        // A peak less than √2 (3 dB) above the dip before it counts as damped away by the
        // stuffing, and the line then has no tuning.
        return p.ratio >= 1.4142135623730951 ? p.freq : 0.0;
    }
    return f;
}

} // namespace pp
