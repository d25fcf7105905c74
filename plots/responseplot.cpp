/*
 * Turns each box model into level curves over frequency and adds markers, reference lines, legend
 * rows and cursor values. layout() calls sample(), which recomputes the models whose inputs
 * changed and stores levels, reference flow and validity flags in one Sampled entry per model.
 * Curves, legend and readout look at those flags before they use the rest of the entry. Sealed
 * types take their level from a formula, the others from solved flows measured against the
 * reference. readout() solves again at the cursor but borrows the stored reference, so sampling
 * has to come first.
 */
#include "modelplots.h"

#include "bandpass.h"
#include "plotmath.h"
#include "plotoverlays.h"
#include "ported.h"
#include "theme.h"
#include "tline.h"

#include <QPainter>

#include <cmath>
#include <limits>

using plotframe::CurveStroker;
using plotframe::withAlpha;

namespace {

constexpr int kCurvePoints = ModelPlot::kCurvePoints;
// 300 scan steps against 500 curve steps make scan point i fall on curve point 5i/3. That is a
// whole number for every third i, so 101 of the 301 points need no solve of their own.
constexpr int kScanPoints = 301;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTwoPi = 2 * pp::kPi;

enum class Kind { Vented, Line, Bandpass4, Bandpass6, Closed };

Kind kindOf(const BoxModel& m) {
    switch (m.encType) {
    case 1:
        return Kind::Vented;
    case 3:
        return Kind::Bandpass4;
    case 4:
        return Kind::Bandpass6;
    case 5:
        return Kind::Line;
    default:
        return Kind::Closed; // sealed, infinite baffle and anything else
    }
}

// These kinds are levelled against their own peak output, the others against the driver's
// sensitivity.
bool isBandpass(Kind k) {
    return k == Kind::Bandpass4 || k == Kind::Bandpass6;
}

// ω·|U| of the total output and of the two component flows at f, from one solve.
struct Flows {
    double total = 0;
    double first = 0;
    double second = 0;
};

// The two flows are subtracted before the magnitude is taken, so their relative phase counts:
// equal flows cancel to 0, while opposite flows of 3 and 3 give 6. The total can therefore not be
// rebuilt from first and second. The line solver takes no power, unlike the other two.
Flows flowsAt(const BoxModel& m, Kind k, double power, double f) {
    const double w = kTwoPi * f;
    switch (k) {
    case Kind::Vented: {
        const pp::PortedResult r = pp::portedSolve(m, f, power);
        return {w * std::abs(r.cone - r.port), w * std::abs(r.cone), w * std::abs(r.port)};
    }
    case Kind::Line: {
        const pp::LineResult r = pp::lineSolve(m, f);
        return {w * std::abs(r.cone - r.mouth), w * std::abs(r.cone), w * std::abs(r.mouth)};
    }
    case Kind::Bandpass4: {
        const pp::BandpassResult r = pp::bandpassSolve(m, f, power);
        // A single radiating port has no components; the zeros become NaN levels later and are not
        // stroked.
        return {w * std::abs(r.front), 0, 0};
    }
    case Kind::Bandpass6: {
        const pp::BandpassResult r = pp::bandpassSolve(m, f, power);
        return {w * std::abs(r.front - r.rear), w * std::abs(r.front), w * std::abs(r.rear)};
    }
    case Kind::Closed:
        break;
    }
    // Closed types have no flow solve, as closedLevel() gives their level directly.
    return {};
}

// The largest radiated output of a bandpass box on 501 points from 10 Hz to 1 kHz, whatever
// range is shown; 0 without the box's data.
double bandpassPeakRaw(const BoxModel& m, double power) {
    const Kind k = kindOf(m);
    double peak = 0;
    // peak stands first in std::max, so a NaN total compares false and leaves the peak found so
    // far untouched.
    for (int i = 0; i < kCurvePoints; ++i)
        peak =
            std::max(peak, flowsAt(m, k, power, plotmath::logPoint(1, 3, i, kCurvePoints)).total);
    return peak;
}

// Closed-form level of a sealed box or infinite baffle before the correction; NaN where the
// denominator vanishes.
double closedLevel(const BoxModel& m, double lp, double f) {
    // A second-order high-pass in f/fc. At f = fc, a is 0 and the last term becomes 20·log10(Qtc),
    // about −3 dB for a Qtc of 0.707. Far above fc it tends to 0 dB and the level to sensitivity
    // plus lp; at a tenth of fc it is near −40 dB.
    const double w = f / m.fc;
    const double a = 1 - w * w;
    const double b = w / m.Qtc;
    const double d = a * a + b * b;
    // Written as a negation so that a NaN denominator is caught together with zero.
    if (!(d > 0)) return kNaN;
    return m.sensitivity_dB + lp + 10 * std::log10(w * w * w * w / d);
}

// The lowest level a scanned point of each type may have to count.
bool counts(Kind k, double level) {
    if (!std::isfinite(level)) return false;
    switch (k) {
    case Kind::Vented:
        return true;
    case Kind::Line:
    case Kind::Bandpass4:
    case Kind::Bandpass6:
        // Without a floor, one deep cancellation would drag the scanned minimum down with it. A
        // level of −120 dB is dropped here but still counts for a closed box.
        return level > -100;
    case Kind::Closed:
        return level > -200;
    }
    return false;
}

QString oneDecimal(double v) {
    return QString::number(v, 'f', 1);
}

} // namespace

ResponsePlot::ResponsePlot(QWidget* parent)
    : ModelPlot(300, 1.0, axisscale::Kind::Decibel, plotframe::truncatedTick, parent) {}

void ResponsePlot::setCabinEnv(const std::optional<cabingain::CabinEnv>& env) {
    // The environment is part of the sample key, so the next sampling notices the change by itself
    // and no cache has to be cleared here.
    cabinEnv = env;
    update();
}

// The correction is added in dB after the solve and never enters the reference flow. A high-pass
// or cabin boost thus moves the curve while the reference lines stay where they are.
double ResponsePlot::correctionDb(const BoxModel& m, double f) const {
    double c = plotmath::hpfLevelDb(m.hpfOrder, m.hpfFreq, f);
    if (cabinEnv) c += plotmath::cabinBoostDb(cabinEnv->f0, cabinEnv->Q, cabinEnv->gain, f);
    return c;
}

// Fills one model's entry for the range 10^l0 to 10^l1 Hz. The order matters: flags are cleared,
// inputs checked, raw flows collected, the reference found, flows turned into levels in place, and
// the level range scanned last. After an early return the buffers may hold old values, so readers
// must go by the flags.
void ResponsePlot::sampleModel(const BoxModel& m, Sampled& s, double l0, double l1) const {
    const Kind k = kindOf(m);
    // Start afresh but keep the buffers, so that a repaint allocates nothing.
    s.curves = s.scanned = s.legend = s.readout = false;
    s.ref = 0;
    s.counted.reset();
    s.power = modelPower(m);
    // 10 W adds 10 dB; zero or negative power adds nothing, as 1 W does. It is set before the
    // early returns because the reference lines read it even when no curve was sampled.
    s.lp = s.power > 0 ? 10 * std::log10(s.power) : 0;

    bool data = false;
    switch (k) {
    case Kind::Vented:
        data = pp::hasPortedData(m);
        break;
    case Kind::Line:
        data = pp::hasLineData(m);
        break;
    case Kind::Bandpass4:
        data = pp::hasBP4Data(m);
        break;
    case Kind::Bandpass6:
        data = pp::hasBP6Data(m);
        break;
    case Kind::Closed:
        data = m.fc > 0 && m.Qtc > 0;
        break;
    }
    const bool sens = m.sensitivity_dB > 0;
    if (k == Kind::Closed) {
        // fc and Qtc come without Qes; the level needs the sensitivity too.
        s.curves = data && sens;
        s.legend = data && sens;
        s.scanned = s.readout = data && sens;
        s.base = m.sensitivity_dB;
    } else if (isBandpass(k)) {
        s.legend = data && m.peakLevel_dB > 0;
        // Without a peak level the curve is still drawn, with its peak put at 100 dB before
        // correction. That figure is a placeholder for the shape, so the legend row and the
        // readout stay off.
        s.base = m.peakLevel_dB > 0 ? m.peakLevel_dB : 100;
    } else {
        s.legend = data && sens;
        s.base = m.sensitivity_dB;
    }
    // A bandpass box goes on without a legend row; the other kinds stop here when data or
    // sensitivity is missing, with their flags still false.
    if (!data || (!s.legend && !isBandpass(k))) return;

    // A closed box fills total alone. What first and second then hold is meaningless, and
    // drawCurves() returns before reaching them.
    s.total.resize(kCurvePoints);
    s.first.resize(kCurvePoints);
    s.second.resize(kCurvePoints);

    if (k == Kind::Closed) {
        for (int i = 0; i < kCurvePoints; ++i) {
            const double f = plotmath::logPoint(l0, l1, i, kCurvePoints);
            s.total[i] = closedLevel(m, s.lp, f) + correctionDb(m, f);
        }
    } else {
        // One solve per point serves the total and both components; the flows are turned into
        // levels once the reference is known.
        for (int i = 0; i < kCurvePoints; ++i) {
            const Flows fl = flowsAt(m, k, s.power, plotmath::logPoint(l0, l1, i, kCurvePoints));
            s.total[i] = fl.total;
            s.first[i] = fl.first;
            s.second[i] = fl.second;
        }
        switch (k) {
        case Kind::Vented:
            // A flow equal to this 1 kHz reference lands on sensitivity plus lp, before
            // correction.
            s.ref = pp::portedSplRaw(m, 1000, s.power);
            break;
        case Kind::Line:
            // The reference is the cone flow alone, without the mouth. With two drivers it is
            // doubled, so the same flow reads about 6 dB lower than it would against one driver.
            s.ref = kTwoPi * 1000 * std::abs(pp::lineSolve(m, 1000).cone) *
                    (m.lineDualDriver != 0 ? 2 : 1);
            break;
        default:
            // On the default range the curve points are the peak search's own points.
            if (l0 == 1 && l1 == 3) {
                // s.total still holds raw flows at this point. The loop below overwrites them with
                // levels, so the peak has to be taken first.
                for (double t : s.total)
                    s.ref = std::max(s.ref, t);
            } else {
                // Using the peak of the shown range instead would lift the curve whenever zooming
                // pushed the true peak out of view.
                s.ref = bandpassPeakRaw(m, s.power);
            }
            break;
        }
        // A positive reference is required because each flow is divided by it.
        s.curves = s.ref > 0 && (isBandpass(k) || sens);
        s.scanned = s.curves;
        s.readout = s.curves && (!isBandpass(k) || m.peakLevel_dB > 0);
        if (!s.curves) return;
        const double offset = s.base + s.lp;
        // With a base of 88 dB and 10 W the offset is 98 dB, so half the reference flow gives 98 −
        // 6 = 92 dB. A zero or NaN flow yields NaN instead of minus infinity, and the stroker
        // skips it.
        auto level = [&](double flow, double corr) {
            return flow > 0 ? offset + corr + 20 * std::log10(flow / s.ref) : kNaN;
        };
        for (int i = 0; i < kCurvePoints; ++i) {
            // One correction per frequency serves the total and both components.
            const double c = correctionDb(m, plotmath::logPoint(l0, l1, i, kCurvePoints));
            s.total[i] = level(s.total[i], c);
            s.first[i] = level(s.first[i], c);
            s.second[i] = level(s.second[i], c);
        }
    }
    if (!s.scanned) return;

    // Range scan on 301 points; every third is a curve point and reuses its level.
    double mn = std::numeric_limits<double>::infinity();
    // The bounds start inverted, so mx stays below mn until a point counts and counted is then
    // left empty.
    double mx = -mn;
    const double offset = s.base + s.lp;
    for (int i = 0; i < kScanPoints; ++i) {
        // Scan point 3 maps to curve point 5, while point 4 has no partner and is solved. Reuse
        // works because s.total holds finished levels by now.
        const int j = plotmath::sharedIndex(i, kScanPoints, kCurvePoints);
        double lv;
        if (j >= 0) {
            lv = s.total[j];
        } else {
            const double f = plotmath::logPoint(l0, l1, i, kScanPoints);
            if (k == Kind::Closed) {
                lv = closedLevel(m, s.lp, f) + correctionDb(m, f);
            } else {
                const double flow = flowsAt(m, k, s.power, f).total;
                // This must stay the same formula as the level lambda above, or reused and freshly
                // solved points would disagree.
                lv = flow > 0 ? offset + correctionDb(m, f) + 20 * std::log10(flow / s.ref) : kNaN;
            }
        }
        if (counts(k, lv)) {
            mn = std::min(mn, lv);
            mx = std::max(mx, lv);
        }
    }
    if (mx >= mn) s.counted = levelrange::Bounds{mn, mx};
}

void ResponsePlot::sample(double fmin, double fmax) {
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    // The leading 1 marks that an environment is set, so one whose values are all 0 still differs
    // from having none.
    if (cabinEnv) key.extra = {1, cabinEnv->f0, cabinEnv->Q, cabinEnv->gain};
    // When nothing changed, the stored samples stay valid and a repaint costs no solves.
    if (!resample(std::move(key))) return;
    placeSamples(sampled);
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    for (qsizetype i = 0; i < models.size(); ++i)
        if (freshModel(i)) sampleModel(models.at(i), sampled[size_t(i)], l0, l1);
}

ModelPlot::Layout ResponsePlot::layout(const axisscale::Range& fr) {
    sample(fr.lo, fr.hi);
    // Level range from the counted points of every model that took part.
    bool hasData = false;
    std::optional<levelrange::Bounds> counted;
    for (const Sampled& s : sampled) {
        // A scanned model counts as data even if none of its points passed counts(); it then adds
        // no bounds.
        if (!s.scanned) continue;
        hasData = true;
        if (s.counted) {
            // The ranges are merged to their union: 60 to 95 dB and 70 to 102 dB give 60 to 102
            // dB.
            counted = counted ? levelrange::Bounds{std::min(counted->lo, s.counted->lo),
                                                   std::max(counted->hi, s.counted->hi)}
                              : *s.counted;
        }
    }
    // The last automatic range goes into the call and whatever it leaves there is stored for the
    // next layout, so the chosen axis can depend on the one before.
    levelrange::Memory memory{lastAutoLo, lastAutoHi};
    const levelrange::Axis ax = levelrange::response(counted, hasData, levelLock(), memory);
    lastAutoLo = memory.lo;
    lastAutoHi = memory.hi;
    return Layout(ax, hasData);
}

ModelPlot::Titles ResponsePlot::titles() const {
    return {QStringLiteral("SPL  (dB, %1 %2 / 1 m)")
                .arg(QString::number(power, 'g', 3),
                     perDriver ? QStringLiteral("W/driver") : QStringLiteral("W")),
            {}};
}

QString ResponsePlot::emptyMessage() const {
    return QStringLiteral("Add a model to see its frequency response.");
}

QString ResponsePlot::needsMessage(const BoxModel& m) const {
    return pp::needsText(pp::missingInputs(m, pp::Need::Response));
}

void ResponsePlot::drawCurves(QPainter& p, int k, bool highlighted) {
    const BoxModel& m = models.at(k);
    const Sampled& s = sampled[size_t(k)];
    if (!s.curves) return;
    const Kind kind = kindOf(m);
    const bool line = kind == Kind::Line;
    // NaN levels are skipped. A line also answers Cut for finite levels under −100 dB, the same
    // floor its range scan uses.
    auto decide = [line](double v) {
        if (!std::isfinite(v)) return CurveStroker::Point::Skip;
        if (line && v < -100) return CurveStroker::Point::Cut;
        return CurveStroker::Point::Join;
    };
    p.setPen(curvePen(ink(k), highlighted));
    stroke(p, axes.ly, s.total.data(), decide);
    // These two kinds have no component curves to stroke.
    if (kind == Kind::Closed || kind == Kind::Bandpass4) return;
    // The front port of a 6th-order box is its first component and is dotted.
    const bool sixth = kind == Kind::Bandpass6;
    p.setPen(componentPen(ink(k), highlighted, 160, sixth ? Qt::DotLine : Qt::DashLine));
    stroke(p, axes.ly, s.first.data(), decide);
    p.setPen(componentPen(ink(k), highlighted, 160, sixth ? Qt::DashLine : Qt::DotLine));
    stroke(p, axes.ly, s.second.data(), decide);
}

void ResponsePlot::drawMarksOver(QPainter& p) const {
    // Markers of the active model.
    if (activeIndex < 0 || activeIndex >= models.size()) return;
    const Theme& theme = Theme::instance();
    const QRectF& area = plotArea;
    const plotframe::FreqMap& fx = axes.fx;
    const plotframe::LevelMap& ly = axes.ly;
    const axisscale::Range& fr = drawnFreq;
    const BoxModel& m = models.at(activeIndex);
    const Sampled& s = sampled[size_t(activeIndex)];
    const Kind k = kindOf(m);
    // Texts in the model's colour read at 4.5 : 1 on the plot.
    const QColor labelInk = Theme::readableOn(ink(activeIndex), theme.plotBg());
    struct Marker {
        double f;
        int alpha;
        Qt::PenStyle style;
        double width;
        double labelY;
        QString text;
    };
    // m.fc supplies the marker frequency for each kind except the vented box, which uses m.fb; the
    // label tells them apart.
    double resonance = m.fc;
    QString label;
    switch (k) {
    case Kind::Vented:
        resonance = m.fb;
        label = QStringLiteral("fb = %1 Hz");
        break;
    case Kind::Bandpass4:
    case Kind::Bandpass6:
        label = QStringLiteral("front fb = %1 Hz");
        break;
    case Kind::Line:
        label = QStringLiteral("f¼ = %1 Hz");
        break;
    case Kind::Closed:
        label = QStringLiteral("Fc = %1 Hz");
        break;
    }
    // The first two labels sit 18 units apart in height, so a resonance close to f3 does not share
    // its row. The third goes to the bottom edge.
    Marker markers[3] = {
        {resonance, 180, Qt::DashLine, 1.2, area.top() + 4, label.arg(oneDecimal(resonance))},
        {m.f3, 140, Qt::DashLine, 1.2, area.top() + 22,
         QStringLiteral("f₋₃ = %1 Hz").arg(oneDecimal(m.f3))},
        {0, 110, Qt::DotLine, 1, area.bottom() - 22, {}}};
    // Other kinds leave the third frequency at 0. The shown range starts above 0, since its
    // logarithm is taken, so that marker never appears.
    if (k == Kind::Vented) {
        markers[2].f = m.portPipeResonance;
        markers[2].text =
            QStringLiteral("port pipe %1 Hz").arg(QString::number(m.portPipeResonance, 'f', 0));
    }
    // Strict limits drop a marker lying exactly on the plot's edge, and a NaN frequency fails both
    // tests.
    auto shown = [&](const Marker& mk) { return mk.f > fr.lo && mk.f < fr.hi; };
    // Every marker's line first, so that no label is put across another's line.
    for (const Marker& mk : markers) {
        if (!shown(mk)) continue;
        const double x = fx.x(mk.f);
        p.setPen(QPen(withAlpha(ink(activeIndex), mk.alpha), mk.width, mk.style));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        addMarkerLine(overlays, area, x);
    }
    // The reference lines next, so that the marker labels keep clear of their texts.
    const double base = isBandpass(k) ? m.peakLevel_dB : m.sensitivity_dB;
    // This reads the model's own peak level, not s.base, so the 100 dB placeholder of a bandpass
    // box gets no reference lines.
    if (base > 0) {
        plotframe::setPointSize(p, 7);
        // Matches the curves' offset without the correction: 88 dB at 10 W puts the lines at 101,
        // 98 and 95 dB.
        const double r0 = base + s.lp;
        const QColor faint = withAlpha(ink(activeIndex), 110);
        auto refLine = [&](double level, const QColor& lineColour) {
            if (!(level >= ly.lo && level <= ly.hi)) return;
            const double y = ly.y(level);
            p.setPen(QPen(lineColour, 1, Qt::DashLine));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        };
        // Each text at the right end on its side of the line where no curve runs through it,
        // else moved to the other side or along the line, else left out.
        // None lies across another reference line.
        const QList<double> refYs{ly.y(r0 + 3), ly.y(r0), ly.y(r0 - 3)};
        auto refText = [&](double level, const QString& text, const QColor& textColour,
                           bool below) {
            // The same test as in refLine, so no text appears for a line that was left out.
            if (!(level >= ly.lo && level <= ly.hi)) return;
            p.setPen(textColour);
            drawLineLabel(p, area, ly.y(level), text, true, below, &overlays, refYs);
        };
        const QColor faintText =
            withAlpha(labelInk, Theme::legibleAlpha(labelInk, theme.plotBg(), 110, 4.5));
        // All three lines are painted before the first text, so none of them is drawn over a
        // label.
        refLine(r0 + 3, faint);
        refLine(r0, theme.plotDimLine());
        refLine(r0 - 3, faint);
        refText(r0 + 3, QStringLiteral("+3 dB"), faintText, false);
        refText(r0, isBandpass(k) ? QStringLiteral("peak") : QStringLiteral("ref"),
                theme.plotTickLabel(), false);
        refText(r0 - 3, QStringLiteral("−3 dB"), faintText, true);
        plotframe::setPointSize(p, 8);
    }
    for (const Marker& mk : markers) {
        if (!shown(mk)) continue;
        // The label as faint as its line, but readable.
        const QColor c =
            withAlpha(labelInk, Theme::legibleAlpha(labelInk, theme.plotBg(), mk.alpha, 4.5));
        drawMarkerLabel(p, area, fx.x(mk.f), mk.labelY, c, mk.text, &overlays);
    }
}

void ResponsePlot::legendRows(int k, LegendRows& rows) const {
    const BoxModel& m = models.at(k);
    // A bandpass box without a peak level has a curve but no row here.
    if (!sampled[size_t(k)].legend) return;
    rows.row(m.name);
    const bool dual = m.lineDualDriver != 0;
    switch (kindOf(m)) {
    // The pen styles repeat those in drawCurves(): first component dashed, second dotted, and the
    // other way round for a 6th-order box. Change both places together.
    case Kind::Vented:
        rows.sub(QStringLiteral("Cone"), Qt::DashLine);
        rows.sub(QStringLiteral("Port"), Qt::DotLine);
        break;
    case Kind::Bandpass6:
        rows.sub(QStringLiteral("Front port"), Qt::DotLine);
        rows.sub(QStringLiteral("Rear port"), Qt::DashLine);
        break;
    case Kind::Line:
        rows.sub(dual ? QStringLiteral("Driver 1") : QStringLiteral("Cone"), Qt::DashLine);
        rows.sub(dual ? QStringLiteral("Driver 2") : QStringLiteral("Open end"), Qt::DotLine);
        break;
    default:
        break;
    }
}

void ResponsePlot::legendKey(LegendRows& rows) const {
    if (!cabinEnv) return;
    // Zero and positive gains get an explicit plus; a negative number brings its own minus.
    rows.sub(QStringLiteral("in-cabin  f0=%1 Hz  Q=%2  %3%4 dB")
                 .arg(QString::number(cabinEnv->f0, 'f', 0), QString::number(cabinEnv->Q, 'f', 1),
                      cabinEnv->gain >= 0 ? QStringLiteral("+") : QString(),
                      QString::number(cabinEnv->gain, 'f', 0)),
             Qt::DotLine);
}

// Solves at the exact cursor frequency instead of interpolating between samples. The stored power,
// base and reference keep the figure in line with the drawn curve.
void ResponsePlot::readout(int k, double fh, ReadoutRows& rows) {
    const BoxModel& m = models.at(k);
    const Sampled& s = sampled[size_t(k)];
    if (!s.readout) return;
    const Kind kind = kindOf(m);
    const double corr = correctionDb(m, fh);
    auto text = [](double level) { return QStringLiteral("%1 dB").arg(oneDecimal(level)); };
    auto row = [&](const QString& label, double level) {
        if (std::isfinite(level)) rows.row(label, level, text(level));
    };
    auto sub = [&](const QString& label, double level) {
        if (std::isfinite(level)) rows.sub(label, level, text(level));
    };
    if (kind == Kind::Closed) {
        row(m.name, closedLevel(m, s.lp, fh) + corr);
        return;
    }
    const Flows fl = flowsAt(m, kind, s.power, fh);
    const double offset = s.base + s.lp + corr;
    // There is no guard against a zero flow here, so callers test it or rely on row() dropping a
    // level that is not finite.
    auto level = [&](double flow) { return offset + 20 * std::log10(flow / s.ref); };
    if (isBandpass(kind)) {
        if (fl.total > 0) row(m.name, level(fl.total));
        return;
    }
    // A vented box may come through with a zero total; the level is then minus infinity and row()
    // leaves it out.
    if (kind == Kind::Vented || fl.total > 0)
        row(m.name + QStringLiteral(" (total)"), level(fl.total));
    const bool dual = m.lineDualDriver != 0;
    const QString first = kind == Kind::Vented ? QStringLiteral("  cone")
                          : dual               ? QStringLiteral("  driver 1")
                                               : QStringLiteral("  cone");
    const QString second = kind == Kind::Vented ? QStringLiteral("  port")
                           : dual               ? QStringLiteral("  driver 2")
                                                : QStringLiteral("  open end");
    if (fl.first > 0) sub(first, level(fl.first));
    if (fl.second > 0) sub(second, level(fl.second));
}
