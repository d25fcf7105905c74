/*
 * Turns driver values into suggested box volumes and port tunings. suggest() picks the alignments
 * by encType, and each one first calls effectiveDriver(), so the formulas see a driver with added
 * mass and isobaric mounting already folded in. Sealed and vented boxes come straight from
 * formulas. Bandpass boxes get two equal chambers by formula, then a trial model goes to the pp
 * functions, which search for the tuning with the least ripple as bandpassResponse() reports it.
 * An unsuitable driver still yields an entry, with ok false and a problem text.
 */
#include "alignments.h"

#include "bandpass.h"

#include <algorithm>
#include <cmath>

namespace alignments {

namespace {

constexpr double kBandpassQtc = 0.70710678;

// A count of zero or less is taken as one driver. Pass the effective driver, whose Vas_L is
// already halved for an isobaric pair.
double totalVas_L(const BoxModel& m) {
    return std::max(1, m.numDrivers) * m.Vas_L;
}

Suggestion labelled(Suggestion s, const char* id, const char* title, const char* detail) {
    s.id = QString::fromLatin1(id);
    s.title = QString::fromLatin1(title);
    s.detail = QString::fromLatin1(detail);
    return s;
}

Suggestion refused(double qts, double limit) {
    Suggestion s;
    s.problem = qtsProblem(qts, limit);
    return s;
}

// Vented 4th-order Butterworth-like alignment: box from Vas·(Qts/0.4)^2.87, tuned to the
// widely published fb = 0.42·fs·Qts^-0.9, which falls as Qts rises and keeps the bass flat.
Suggestion ventedB4(const BoxModel& m) {
    const BoxModel e = effectiveDriver(m);
    const double q = e.Qts;
    const double nVas = totalVas_L(e);
    // Written as !(x > 0) so that NaN is refused along with zero and negative values. A Qts of
    // exactly 0.6 is still accepted.
    if (!(q > 0) || q > 0.6 || !(nVas > 0) || !(e.fs > 0)) return refused(q, 0.6);
    Suggestion s;
    s.ok = true;
    // At Qts 0.4 the box equals the total Vas and fb is about 0.96·fs; at Qts 0.3 the box shrinks
    // to about 0.44·Vas.
    s.volume_L = nVas / std::pow(0.4 / q, 2.87);
    s.fb_Hz = 0.42 * e.fs * std::pow(q, -0.9);
    return s;
}

Suggestion bandpassFlat(const BoxModel& m, bool sixth) {
    const BoxModel e = effectiveDriver(m);
    const double q = e.Qts;
    const double nVas = totalVas_L(e);
    if (!(e.fs > 0) || !(nVas > 0) || !(q > 0 && q < kBandpassQtc)) return refused(q, 0.707);
    // One chamber alone must raise Q and resonance by the factor g. With Qts 0.4, fs 35 and 34 L
    // of Vas, g² is 3.125, so each chamber is 34 / 2.125 = 16 L and fc about 62 Hz. The guard
    // above keeps g over 1, and so the divisor positive.
    const double g = kBandpassQtc / q;
    const double chamber_L = nVas / (g * g - 1);
    const double fc = e.fs * g;

    BoxModel trial = e;
    trial.encType = sixth ? 4 : 3;
    trial.volumeL = chamber_L;
    trial.volumeFront_L = chamber_L;
    // A missing loss Q would be floored at 0.1 by the circuit, damping the port so heavily that
    // the ripple search would mean little.
    if (!(trial.QLFront > 0)) trial.QLFront = 7;
    if (sixth && !(trial.QL > 0)) trial.QL = 7;
    return sixth ? pp::bp6MaxFlat(trial, fc) : pp::bp4MaxFlat(trial, fc);
}

} // namespace

QString qtsProblem(double qts, double limit) {
    if (!(qts > 0)) return QStringLiteral("Choose a driver first");
    return QStringLiteral("Needs Qts below %1; this driver has %2")
        .arg(QString::number(limit, 'f', 2), QString::number(qts, 'f', 2));
}

// The missing Q is filled in first, because the mass step scales all three. addedMass_g and
// mounting are reset at the end, so passing the result in again folds nothing twice.
BoxModel effectiveDriver(const BoxModel& m) {
    BoxModel e = m;
    // Qts = Qms·Qes/(Qms + Qes): any two give the third.
    if (!(e.Qes > 0) && e.Qts > 0 && e.Qms > e.Qts)
        e.Qes = e.Qts * e.Qms / (e.Qms - e.Qts);
    else if (!(e.Qms > 0) && e.Qts > 0 && e.Qes > e.Qts)
        e.Qms = e.Qts * e.Qes / (e.Qes - e.Qts);
    else if (!(e.Qts > 0) && e.Qms > 0 && e.Qes > 0)
        e.Qts = e.Qms * e.Qes / (e.Qms + e.Qes);
    // Extra mass lowers fs and raises the Qs by the same root: 20 g plus 25 g gives r = 1.5, so 36
    // Hz becomes 24 Hz and Qes 0.4 becomes 0.6. Vas stays, as the suspension is unchanged.
    if (e.addedMass_g > 0 && e.mms_g > 0) {
        const double mass = e.mms_g + e.addedMass_g;
        const double r = std::sqrt(mass / e.mms_g);
        if (e.fs > 0) e.fs /= r;
        if (e.Qms > 0) e.Qms *= r;
        if (e.Qes > 0) e.Qes *= r;
        e.mms_g = mass;
        if (e.Qms > 0 && e.Qes > 0)
            e.Qts = e.Qms * e.Qes / (e.Qms + e.Qes);
        else if (e.Qts > 0)
            e.Qts *= r; // both partial Qs rise by r, so their parallel value does too
    }
    e.addedMass_g = 0;

    if (e.mounting == 1) {
        e.pe_W *= 2;
        // A dual-driver line keeps its two drivers apart; no pair is folded there.
        const bool dualLine = e.encType == 5 && e.lineDualDriver != 0;
        if (!dualLine) {
            // The pair acts as one driver with twice the mass and half the compliance, so fs
            // stays. Either wiring doubles BL²/Re, which keeps Qes too: BL 10 with Re 4 gives 25,
            // and the pair gives 400/8 or 100/2, both 50.
            e.mms_g *= 2;
            e.Vas_L *= 0.5;
            if (e.wiringMode == 1) {
                e.Re *= 0.5;
            } else {
                e.BL *= 2;
                e.Re *= 2;
            }
        }
    }
    e.mounting = 0;
    return e;
}

// A sealed box can only raise Q, so a Qts at or above the target is refused; equality would divide
// by zero. With Qts 0.5 and a target of 0.7071, ratio² is 2 and the box equals the total Vas.
Suggestion sealedFor(const BoxModel& m, double qtc) {
    const BoxModel e = effectiveDriver(m);
    const double q = e.Qts;
    const double nVas = totalVas_L(e);
    if (!(q > 0) || q >= qtc || !(nVas > 0)) return refused(q, qtc);
    Suggestion s;
    s.ok = true;
    const double ratio = qtc / q;
    s.volume_L = nVas / (ratio * ratio - 1);
    return s;
}

QList<Suggestion> suggest(const BoxModel& m) {
    switch (m.encType) {
    case 0:
        return {
            labelled(sealedFor(m, 0.7071), "butterworth", "Flattest response",
                     "Butterworth, Qtc 0.707"),
            labelled(sealedFor(m, 0.5774), "bessel", "Tightest transients", "Bessel, Qtc 0.577")};
    case 1:
        return {labelled(ventedB4(m), "b4", "Flat, extended bass", "4th-order Butterworth (B4)")};
    case 3:
        return {labelled(bandpassFlat(m, false), "bp4", "Flattest passband",
                         "Maximally flat, equal chambers")};
    case 4:
        return {labelled(bandpassFlat(m, true), "bp6", "Flattest passband",
                         "Maximally flat, equal chambers")};
    default:
        return {};
    }
}

} // namespace alignments

namespace pp {

namespace {

constexpr double kGolden = 0.6180339887498949;

// Ripple of the trial's passband; a trial without a passband counts as hopeless.
double rippleOf(const BoxModel& trial) {
    // The trim leaves out 12 % of the passband's logarithmic width at each end, so the normal fall
    // towards the band edges does not count as ripple.
    const BandpassResponse r = bandpassResponse(trial, 0.12);
    return r.ok ? r.rippleDb : 1e9;
}

// Golden-section minimisation over [lo, hi]: 26 rounds, the midpoint of what is left.
template <typename Objective> double goldenMinimum(double lo, double hi, Objective objective) {
    // The golden ratio lets one inner point serve again in the next round, so each round costs one
    // new evaluation. On [0, 1] the points are 0.382 and 0.618; if hi drops to 0.618, the old
    // 0.382 becomes x2 and only 0.236 is new. The search assumes a single dip in the range.
    double x1 = hi - kGolden * (hi - lo);
    double x2 = lo + kGolden * (hi - lo);
    double f1 = objective(x1);
    double f2 = objective(x2);
    for (int round = 0; round < 26; ++round) {
        // Ties move lo up, so where both points have no passband (1e9 each) the search drifts
        // towards hi.
        if (f2 > f1) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = objective(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = objective(x2);
        }
    }
    return (lo + hi) / 2;
}

alignments::Suggestion tuned(const BoxModel& trial, double fb, double fbFront) {
    alignments::Suggestion s;
    s.ok = true;
    s.volume_L = trial.volumeL;
    s.volumeFront_L = trial.volumeFront_L;
    s.fb_Hz = fb;
    s.fbFront_Hz = fbFront;
    return s;
}

} // namespace

alignments::Suggestion bp4MaxFlat(const BoxModel& trial, double fc) {
    BoxModel t = trial;
    const double fbFront = goldenMinimum(0.55 * fc, 1.3 * fc, [&t](double x) {
        t.fbFront = x;
        return rippleOf(t);
    });
    return tuned(trial, 0, fbFront);
}

// Tunes the two ports in turn, each search holding the other port at its latest best value, for
// four rounds. With fc 60 Hz, the first rear search covers 24 to 63 Hz and the front search 51 to
// 102 Hz, starting higher if fb is above 51.
alignments::Suggestion bp6MaxFlat(const BoxModel& trial, double fc) {
    BoxModel t = trial;
    double fbFront = 1.05 * fc;
    double fbUpper = 1.05 * fc;
    double fb = 0;
    for (int round = 0; round < 4; ++round) {
        t.fbFront = fbFront;
        fb = goldenMinimum(0.4 * fc, fbUpper, [&t](double x) {
            t.fb = x;
            return rippleOf(t);
        });
        t.fb = fb;
        fbFront = goldenMinimum(std::max(0.85 * fc, fb), 1.7 * fc, [&t](double x) {
            t.fbFront = x;
            return rippleOf(t);
        });
        // Together with the front search's lower bound, this keeps the rear tuning from passing
        // the front one. fbFront stays above 0.85·fc, so the next rear range cannot turn empty.
        fbUpper = std::min(1.05 * fc, fbFront);
    }
    return tuned(trial, fb, fbFront);
}

} // namespace pp
