/*
 * Draws the highest level a model can reach at each frequency, limited by maxPowerAt(), and beside
 * it a dashed thermal ceiling when the driver has a power rating. sample() fills an entry per
 * model and then gathers the qualifying ones into curves, so the k of the drawing, legend and
 * read-out methods counts curves and modelIndex leads back to the model. The extremes found on the
 * way go to layout() through kept.
 */
#include "modelplots.h"

#include "drivelimits.h"
#include "plotmath.h"
#include "ppcore.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPoints = 201;

// The rated thermal power of all drivers together; 0 when the driver has no rating.
double thermalPower(const BoxModel& m) {
    // A driver count below 1 is taken as one; 100 W with 2 drivers gives 200 W.
    return m.pe_W > 0 ? m.pe_W * std::max(m.numDrivers, 1) : 0;
}

bool keptLevel(double level) {
    return std::isfinite(level) && level >= -20;
}

} // namespace

MaxSplPlot::MaxSplPlot(QWidget* parent)
    : ModelPlot(280, 1.0, axisscale::Kind::Decibel, plotframe::truncatedTick, parent) {}

void MaxSplPlot::sample(double fmin, double fmax) {
    // Neither the applied power nor the filter plays a part here.
    SampleKey key{models, 0, false, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    placeSamples(sampled);
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        if (!freshModel(mi)) continue;
        const BoxModel& m = models.at(mi);
        Sampled& s = sampled[size_t(mi)];
        // The entry has to start from its defaults: points are appended and lo and hi are only
        // ever widened, so whatever an earlier model left here would remain in the curve and in
        // the axis range.
        s = Sampled{};
        if (!hasSystemZData(m) || !(m.xmax_mm > 0)) continue;
        auto widen = [&s](double level) {
            s.lo = std::min(s.lo, level);
            s.hi = std::max(s.hi, level);
        };
        const SplContext ctx = makeSplContext(m);
        const double pth = thermalPower(m);
        Curve& c = s.curve;
        c.ceiling.reserve(kPoints);
        if (pth > 0) c.thermal.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double f = plotmath::logPoint(l0, l1, i, kPoints);
            // One small-signal level serves both ceilings.
            const double s1 = splSmallSignalDb(m, ctx, f);
            if (!std::isfinite(s1)) continue;
            const double w = maxPowerAt(m, f).watts;
            // The negated test turns away NaN as well as zero, and the thermal point at this
            // frequency is dropped along with the ceiling.
            if (!(w > 0)) continue;
            // s1 is the level for 1 W, so a power adds 10·log10(w): 85 dB and 100 W give 105 dB.
            const double ceiling = s1 + 10 * std::log10(w);
            if (keptLevel(ceiling)) {
                c.ceiling.append({f, ceiling});
                widen(ceiling);
            }
            if (pth > 0) {
                const double thermal = s1 + 10 * std::log10(pth);
                if (keptLevel(thermal)) {
                    c.thermal.append({f, thermal});
                    widen(thermal);
                }
            }
        }
        s.qualifies = !c.ceiling.isEmpty();
        s.refOutput = ctx.refOutput;
    }

    // The extremes take in every kept point, also of a model whose ceiling kept none.
    curves.clear();
    refOutputs.clear();
    kept.reset();
    double lo = 1e9, hi = -1e9;
    for (size_t mi = 0; mi < sampled.size(); ++mi) {
        Sampled& s = sampled[mi];
        lo = std::min(lo, s.lo);
        hi = std::max(hi, s.hi);
        if (!s.qualifies) continue;
        s.curve.modelIndex = int(mi);
        curves.append(s.curve);
        refOutputs.push_back(s.refOutput);
    }
    if (!curves.isEmpty()) kept = levelrange::Bounds{lo, hi};
}

ModelPlot::Layout MaxSplPlot::layout(const axisscale::Range& fr) {
    sample(fr.lo, fr.hi);
    // Extremes of 88 and 112 dB give an axis from 85 to 115 in steps of 5. When kept is empty, 80
    // and 120 stand in and the axis runs from 75 to 125.
    return Layout(levelrange::maxSpl(kept, levelLock()), !curves.isEmpty());
}

ModelPlot::Titles MaxSplPlot::titles() const {
    return {QStringLiteral("Max SPL  (dB / 1 m)"), {}};
}

QString MaxSplPlot::emptyMessage() const {
    return QStringLiteral("Set the driver's Xmax (large-signal data) to see the SPL ceiling.");
}

QString MaxSplPlot::needsMessage(const BoxModel& m) const {
    return pp::needsText(pp::missingInputs(m, pp::Need::MaxSpl));
}

// The points are stored in Hz and dB and mapped to pixels at drawing time, so a changed axis needs
// no new samples. Dropped samples left no gap, so their neighbours are joined directly. The line
// does not pass through the stroker, so it is reported to overlays by hand for the legend's
// placement.
void MaxSplPlot::strokePoints(QPainter& p, const QList<QPointF>& points) {
    if (points.size() < 2) return;
    pts.clear();
    for (const QPointF& pt : points)
        pts.emplace_back(axes.fx.x(pt.x()), axes.ly.y(pt.y()));
    p.drawPolyline(pts.data(), int(pts.size()));
    overlays.addCurve(pts.data(), int(pts.size()));
}

void MaxSplPlot::drawCurves(QPainter& p, int k, bool highlighted) {
    const Curve& c = curves[k];
    const QColor colour = ink(c.modelIndex);
    p.setPen(curvePen(colour, highlighted));
    strokePoints(p, c.ceiling);
    if (!c.thermal.isEmpty()) {
        p.setPen(componentPen(colour, highlighted, 170, Qt::DashLine));
        strokePoints(p, c.thermal);
    }
}

void MaxSplPlot::legendRows(int k, LegendRows& rows) const {
    const Curve& c = curves[k];
    const BoxModel& m = models.at(c.modelIndex);
    rows.row(m.name);
    if (c.thermal.isEmpty()) return;
    const QString pe = QString::number(m.pe_W, 'f', 0);
    rows.sub(m.numDrivers > 1
                 ? QStringLiteral("Pe %1×%2 W (thermal)").arg(QString::number(m.numDrivers), pe)
                 : QStringLiteral("Pe %1 W (thermal)").arg(pe),
             Qt::DashLine);
}

void MaxSplPlot::readout(int k, double fh, ReadoutRows& rows) {
    const BoxModel& m = models.at(curves[k].modelIndex);
    // The reference depends on the model alone and was built with the curves.
    const SplContext ctx{refOutputs[size_t(k)]};
    const PowerLimit lim = maxPowerAt(m, fh);
    const double s1 = splSmallSignalDb(m, ctx, fh);
    double level =
        std::isfinite(s1) && lim.watts > 0 ? s1 + 10 * std::log10(lim.watts) : std::nan("");
    QString label = lim.limiter == 1 ? QStringLiteral("port") : QStringLiteral("Xmax");
    double shownPower = lim.watts;
    // The lower ceiling applies: heat, when the rated power is below the limit.
    const double pth = thermalPower(m);
    // With s1 at 85 dB, a limit of 400 W and a rating of 200 W, the level falls from 111.0 to
    // 108.0 dB and the text reads "108.0 dB @ 200 W (Pe)".
    if (m.pe_W > 0 && pth > 0 && lim.watts > pth) {
        const double thermal = s1 + 10 * std::log10(pth);
        if (std::isfinite(thermal)) {
            level = thermal;
            label = QStringLiteral("Pe");
            shownPower = pth;
        }
    }
    if (!std::isfinite(level)) return;
    const QString watts = shownPower >= 100 ? QString::number(std::lround(shownPower))
                                            : QString::number(shownPower, 'f', 1);
    rows.row(m.name, level,
             QStringLiteral("%1 dB @ %2 W (%3)").arg(QString::number(level, 'f', 1), watts, label));
}
