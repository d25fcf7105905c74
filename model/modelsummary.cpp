/*
 * Works out how a box model behaves at a given power and puts the problems into sentences.
 * summarise folds the model into one effective driver, sweeps cone travel, port air speed and
 * impedance over fixed frequency grids, and stores peaks, over-limit bands and the lowest
 * impedance in a ModelSummary. findings reads only that summary and solves nothing, so summarise
 * has to fill it first. Both sides must agree on the 20 to 1000 Hz range of the travel and port
 * sweeps, because the wording of a band depends on whether it touches an end of the range.
 */
#include "modelsummary.h"

#include "alignments.h"
#include "bandpass.h"
#include "drivelimits.h"
#include "hpfilter.h"
#include "ported.h"
#include "ppcore.h"
#include "tline.h"

#include <algorithm>
#include <array>

namespace report {

namespace {

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// An edge within 0.1 % of the sweep's end counts as the end itself, so rounding in the grid does
// not matter. Over 20 to 1000 Hz a band from 20.01 to 45 reads "below 45 Hz", and one from 300 to
// 999.5 reads "above 300 Hz".
QString bandPhrase(const Band& b, double lo, double hi) {
    const bool fromStart = b.from <= lo * 1.001;
    const bool toEnd = b.to >= hi * 0.999;
    if (fromStart && toEnd) return QStringLiteral("across the whole range");
    if (fromStart) return QStringLiteral("below %1").arg(hzText(b.to));
    if (b.to < hi * 0.999)
        return QStringLiteral("from %1 to %2").arg(fixed(b.from, 0), hzText(b.to));
    return QStringLiteral("above %1").arg(hzText(b.from));
}

} // namespace

// The decimal is chosen before rounding: 19.96 gives "20.0 Hz", while 20 gives "20 Hz".
QString hzText(double hz) {
    return fixed(hz, hz < 20 ? 1 : 0) + QStringLiteral(" Hz");
}

QString bandsText(const QList<Band>& bands, double lo, double hi) {
    QStringList phrases;
    for (const Band& b : bands)
        phrases.append(bandPhrase(b, lo, hi));
    // value(0) yields an empty text for an empty list, where first() would not be allowed.
    if (phrases.size() < 2) return phrases.value(0);
    const QString last = phrases.takeLast();
    return phrases.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QStringList findings(const ModelSummary& s) {
    QStringList out;
    // A peak of 0 with power applied means the sweep was skipped for lack of data or gave no
    // finite value above 0.
    if (!(s.peakTravel > 0) && s.power > 0)
        out.append(QStringLiteral("Cone travel could not be worked out for this model, so it was "
                                  "not checked."));
    if (s.peakTravel > 0) {
        if (!s.overXmax.isEmpty()) {
            // 20 and 1000 repeat kLo and kHi, the range the bands were found on; with other
            // numbers a band at the edge would be worded wrongly.
            QString sentence =
                QStringLiteral("Cone travel exceeds Xmax (%1 mm) %2, peaking at %3 mm at %4.")
                    .arg(fixed(s.xmax, 1), bandsText(s.overXmax, 20, 1000), fixed(s.peakTravel, 1),
                         hzText(s.peakTravelHz));
            if (!s.overXlim.isEmpty())
                sentence += QStringLiteral(" It also passes the mechanical limit Xlim (%1 mm) %2.")
                                .arg(fixed(s.xlim, 1), bandsText(s.overXlim, 20, 1000));
            out.append(sentence);
        } else if (s.xmax <= 0) {
            out.append(QStringLiteral("No Xmax on record, so cone travel (peak %1 mm at %2) could "
                                      "not be checked.")
                           .arg(fixed(s.peakTravel, 1), hzText(s.peakTravelHz)));
        }
    }
    for (const PortCheck& p : s.ports) {
        if (p.bands.isEmpty()) continue;
        out.append(QStringLiteral("%1 air speed exceeds the %2 m/s limit %3, peaking at %4 m/s at "
                                  "%5 — expect audible port noise.")
                       .arg(p.name, fixed(p.limit, 0), bandsText(p.bands, 20, 1000),
                            fixed(p.peakSpeed, 1), hzText(p.peakHz)));
    }
    // The 0.1 % margin keeps equal powers that differ only by rounding quiet: at 100 W rated,
    // 100.05 W is not reported.
    if (s.ratedPower > 0 && s.power > 1.001 * s.ratedPower)
        out.append(
            QStringLiteral("Applied power (%1 W) is above the rated continuous power (%2 W).")
                .arg(fixed(s.power, 0), fixed(s.ratedPower, 0)));
    return out;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSteps = 160;              // 161 points per sweep
constexpr double kLo = 20, kHi = 1000;   // cone travel and port air speed, Hz
constexpr double kZLo = 10, kZHi = 1000; // impedance, Hz
using Sweep = std::array<double, kSteps + 1>;

// The power the driver gets at f: the subsonic filter takes its share first.
double powerAt(const BoxModel& m, double power, double f) {
    // hpfGain2 is already a squared magnitude, so it scales power directly. At the corner of a
    // second-order filter it is 0.5, and 100 W becomes 50 W.
    return power * filt::hpfGain2(m.hpfOrder, m.hpfFreq, f);
}

// The first strictly larger finite value, starting from 0: ties keep the lower frequency.
void peakOf(const Sweep& values, double lo, double hi, double& peak, double& peakHz) {
    peak = 0;
    peakHz = 0;
    for (int i = 0; i <= kSteps; ++i)
        if (std::isfinite(values[i]) && values[i] > peak) {
            peak = values[i];
            peakHz = detail::gridPoint(lo, hi, i, kSteps);
        }
}

template <class SpeedFn> PortCheck checkPort(const QString& name, qint32 flare, SpeedFn&& speed) {
    PortCheck c;
    c.name = name;
    c.limit = portAirSpeedLimit(flare);
    Sweep v;
    for (int i = 0; i <= kSteps; ++i)
        v[i] = speed(detail::gridPoint(kLo, kHi, i, kSteps));
    // The samples in v and the bounds and step count passed here and below must describe the same
    // grid, or peaks and bands land at wrong frequencies.
    peakOf(v, kLo, kHi, c.peakSpeed, c.peakHz);
    c.bands = detail::bandsOverGrid(speed, v.data(), c.limit, kLo, kHi, kSteps);
    return c;
}

// |Z| of a sealed box or infinite baffle from the derived resonance, one driver scaled by the
// wiring.
double closedFormZ(const BoxModel& m, double f, double factor) {
    const double mms = m.mms_g / 1000;
    const double wc = 2 * kPi * m.fc;
    // In a closed box fc is fs·√(1 + alpha), so scaling Qms by the same root leaves rm at the
    // driver's own mechanical resistance. With alpha 3 both wc and q double and rm is unchanged.
    const double q = m.encType == 2 ? m.Qms : m.Qms * std::sqrt(1 + m.alpha);
    const double rm = wc * mms / q;
    // The compliance is derived from fc, which makes xm zero exactly there.
    const double cmt = 1 / (wc * wc * mms);
    const double w = 2 * kPi * f;
    const double xm = w * mms - 1 / (w * cmt);
    const double zm2 = rm * rm + xm * xm;
    const double bl2 = m.BL * m.BL;
    // The motion adds BL²/(rm + j·xm) in series with Re. With Re 6, BL 10 and rm 2 the peak at fc
    // is 6 + 100·2/4 = 56 ohms before the wiring factor. The sign of x is irrelevant because it is
    // squared.
    const double r = m.Re + bl2 * rm / zm2;
    const double x = bl2 * xm / zm2;
    return factor * std::sqrt(r * r + x * x);
}

} // namespace

ModelSummary summarise(const BoxModel& model, double power, bool perDriver) {
    ModelSummary s;
    // Added mass and an isobaric pair folded into the driver values.
    const BoxModel m = alignments::effectiveDriver(model);
    // The driver count and mounting come from the model as passed in, the electrical and
    // mechanical values from the folded m.
    const int n = std::max(1, model.numDrivers);
    s.drivers = n;
    s.isobaric = model.mounting == 1;
    // P is the total for all drivers: 50 W per driver with two drivers gives 100 W. In wiring mode
    // 2 each amplifier then supplies P / n, 50 W again.
    const double P = perDriver ? n * power : power;
    s.power = P;
    s.powerPerAmp = m.wiringMode == 2 ? P / n : P;
    s.volts = pp::driveVoltage(m, P);
    s.xmax = m.xmax_mm;
    s.xlim = m.xlim_mm;
    s.ratedPower = m.pe_W > 0 ? n * m.pe_W : 0;
    const bool bandpass = m.encType == 3 || m.encType == 4;
    const double ref = bandpass ? m.peakLevel_dB : m.sensitivity_dB;
    // The reference is a level at 1 W, so 90 dB at 100 W becomes 110 dB.
    if (ref > 0 && P > 0) s.level = ref + 10 * std::log10(P);

    if (hasTravelData(m) && P > 0) {
        auto travel = [&](double f) { return coneDisplacement_mm(m, f, powerAt(m, P, f)); };
        Sweep x;
        for (int i = 0; i <= kSteps; ++i)
            x[i] = travel(detail::gridPoint(kLo, kHi, i, kSteps));
        peakOf(x, kLo, kHi, s.peakTravel, s.peakTravelHz);
        if (s.xmax > 0)
            s.overXmax = detail::bandsOverGrid(travel, x.data(), s.xmax, kLo, kHi, kSteps);
        if (s.xlim > 0)
            s.overXlim = detail::bandsOverGrid(travel, x.data(), s.xlim, kLo, kHi, kSteps);
    }

    if (P > 0) {
        // Ports without an area are left out, since an air speed needs one.
        const double mainArea = pp::portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm);
        if (m.encType == 1 && pp::hasPortedData(m) && mainArea > 0) {
            s.ports.append(checkPort(QStringLiteral("Port"), m.portFlare, [&](double f) {
                return pp::portedSolve(m, f, powerAt(m, P, f)).portSpeed;
            }));
        } else if (m.encType == 3 && pp::hasBP4Data(m)) {
            const pp::ChamberPort port = pp::frontChamberPort(m);
            if (port.area_m2 > 0)
                s.ports.append(checkPort(QStringLiteral("Port"), port.flare, [&](double f) {
                    return pp::bandpassSolve(m, f, powerAt(m, P, f)).frontSpeed;
                }));
        } else if (m.encType == 4 && pp::hasBP6Data(m)) {
            if (pp::portArea_m2(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm) > 0)
                s.ports.append(
                    checkPort(QStringLiteral("Front port"), m.portFrontFlare, [&](double f) {
                        return pp::bandpassSolve(m, f, powerAt(m, P, f)).frontSpeed;
                    }));
            if (mainArea > 0)
                s.ports.append(checkPort(QStringLiteral("Rear port"), m.portFlare, [&](double f) {
                    return pp::bandpassSolve(m, f, powerAt(m, P, f)).rearSpeed;
                }));
        }
    }

    if (hasSystemZData(m)) {
        // Two 8 ohm drivers give 4 ohms in mode 1, 8 per amplifier in mode 2 and 16 otherwise.
        // Only the closed form takes this factor; zMag from the solvers is used as returned.
        const double factor = m.wiringMode == 1 ? 1.0 / n : m.wiringMode == 2 ? 1.0 : double(n);
        bool found = false;
        for (int i = 0; i <= kSteps; ++i) {
            const double f = detail::gridPoint(kZLo, kZHi, i, kSteps);
            double z = 0;
            switch (m.encType) {
            case 1:
                z = pp::portedSolve(m, f, powerAt(m, P, f)).zMag;
                break;
            case 3:
            case 4:
                z = pp::bandpassSolve(m, f, powerAt(m, P, f)).zMag;
                break;
            case 5:
                z = pp::lineSolve(m, f).zMag;
                break;
            default:
                z = closedFormZ(m, f, factor);
                break;
            }
            // found marks the first finite value, so the result does not hang on what minZ starts
            // from; the strict comparison keeps the lower frequency on a tie.
            if (std::isfinite(z) && (!found || z < s.minZ)) {
                s.minZ = z;
                s.minZHz = f;
                found = true;
            }
        }
    }
    return s;
}

} // namespace report
