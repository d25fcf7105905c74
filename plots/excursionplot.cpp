/*
 * Computes cone displacement for the models over the shown frequencies and draws it in
 * millimetres, with Xmax and Xlim as level lines. ModelPlot drives the paint: layout() calls
 * sample() first, and the drawing, legend and read-out methods then rely on the entries it left,
 * where a model and its entry share one index. Entries without hasData are passed over. The
 * read-out solves afresh at the cursor's frequency instead of using the samples.
 */
#include "modelplots.h"

#include "drivelimits.h"
#include "plotmath.h"
#include "ppcore.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using plotframe::CurveStroker;
using plotframe::withAlpha;

namespace {

constexpr int kScanPoints = 81;

// The plot hands the filtered power to the excursion, so the cone unloads below the filter.
double excursionAt(const BoxModel& m, double modelPower, double f) {
    return coneDisplacement_mm(m, f, modelPower * plotmath::hpfGain2(m.hpfOrder, m.hpfFreq, f));
}

} // namespace

ExcursionPlot::ExcursionPlot(QWidget* parent)
    : ModelPlot(280, 1.0, axisscale::Kind::Linear, plotframe::oneDecimalBelowOneTick, parent) {}

QString ExcursionPlot::levelUnit() const {
    return QStringLiteral("mm");
}

// When resample() returns false the existing entries still stand. Otherwise placeSamples() has to
// come before the loop, because a model that freshModel() turns down is not solved again and
// relies on the entry put in its place.
void ExcursionPlot::sample(double fmin, double fmax) {
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    placeSamples(sampled);
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        if (!freshModel(mi)) continue;
        const BoxModel& m = models.at(mi);
        Sampled& s = sampled[size_t(mi)];
        s.hasData = hasSystemZData(m);
        s.largest = 0;
        if (!s.hasData) continue;
        const double p = modelPower(m);
        s.mm.resize(kCurvePoints);
        for (int i = 0; i < kCurvePoints; ++i)
            s.mm[size_t(i)] = excursionAt(m, p, plotmath::logPoint(l0, l1, i, kCurvePoints));
        // The axis needs the curve's peak, searched on a grid of its own over the same span. Where
        // a scan point coincides with a curve point, sharedIndex() gives that index and the solved
        // value is reused; a negative index means solving again.
        for (int i = 0; i < kScanPoints; ++i) {
            const int j = plotmath::sharedIndex(i, kScanPoints, kCurvePoints);
            const double x = j >= 0 ? s.mm[size_t(j)]
                                    : excursionAt(m, p, plotmath::logPoint(l0, l1, i, kScanPoints));
            if (std::isfinite(x)) s.largest = std::max(s.largest, x);
        }
    }
}

ModelPlot::Layout ExcursionPlot::layout(const axisscale::Range& fr) {
    sample(fr.lo, fr.hi);
    bool anyData = false;
    // The start of 1 mm keeps the axis from collapsing for tiny excursions. With a largest value
    // of 8 and an Xlim of 15, maxX is 15; 1.15 × 15 = 17.25 is raised to 18, which gives steps of
    // 4 and a top of 20.
    double maxX = 1;
    for (qsizetype i = 0; i < models.size(); ++i) {
        const Sampled& s = sampled[size_t(i)];
        if (!s.hasData) continue;
        anyData = true;
        maxX = std::max(maxX, s.largest);
        // The reference lines always fit.
        if (models.at(i).xmax_mm > 0) maxX = std::max(maxX, models.at(i).xmax_mm);
        if (models.at(i).xlim_mm > 0) maxX = std::max(maxX, models.at(i).xlim_mm);
    }
    return Layout(levelrange::excursion(maxX, levelLock()), anyData);
}

ModelPlot::Titles ExcursionPlot::titles() const {
    return {QStringLiteral("Cone Displacement  (mm peak)"), {}};
}

QString ExcursionPlot::emptyMessage() const {
    return QStringLiteral("Set Rₑ, BL, mms, Qms, and Fc to see cone excursion.");
}

void ExcursionPlot::drawMarksUnder(QPainter& p) const {
    // Xmax and Xlim of every model, in its colour; the same widths on paper.
    const QRectF& area = plotArea;
    const plotframe::LevelMap& ly = axes.ly;
    for (qsizetype i = 0; i < models.size(); ++i) {
        if (!sampled[size_t(i)].hasData) continue;
        const BoxModel& m = models.at(i);
        const QColor c = withAlpha(ink(i), 130);
        // These lines are drawn before drawFrame() sets the clip, so the range test is what keeps
        // them inside the plot. Written as a negated condition, it turns away NaN too.
        auto line = [&](double level, Qt::PenStyle style) {
            // A lock may start above 0: a line below the shown range would cross the labels.
            if (!(level > 0 && level <= ly.hi && level >= ly.lo)) return;
            const double y = ly.y(level);
            p.setPen(QPen(c, 1.2, style));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        };
        line(m.xmax_mm, Qt::DashLine);
        line(m.xlim_mm, Qt::DotLine);
    }
}

void ExcursionPlot::drawCurves(QPainter& p, int k, bool highlighted) {
    const Sampled& s = sampled[size_t(k)];
    if (!s.hasData) return;
    // Points up to half above the top still join, so a curve can run out through the upper edge
    // under the clip: with a top of 20 mm, 25 joins and 31 is skipped.
    const double limit = 1.5 * axes.ly.hi;
    p.setPen(curvePen(ink(k), highlighted));
    stroke(p, axes.ly, s.mm.data(), [limit](double v) {
        return std::isfinite(v) && v <= limit ? CurveStroker::Point::Join
                                              : CurveStroker::Point::Skip;
    });
}

void ExcursionPlot::legendRows(int k, LegendRows& rows) const {
    if (!sampled[size_t(k)].hasData) return;
    const BoxModel& m = models.at(k);
    rows.row(m.name);
    if (m.xmax_mm > 0)
        rows.sub(QStringLiteral("Xmax %1 mm").arg(m.xmax_mm, 0, 'f', 1), Qt::DashLine);
    if (m.xlim_mm > 0)
        rows.sub(QStringLiteral("Xlim %1 mm").arg(m.xlim_mm, 0, 'f', 1), Qt::DotLine);
}

void ExcursionPlot::readout(int k, double fh, ReadoutRows& rows) {
    if (!sampled[size_t(k)].hasData) return;
    const BoxModel& m = models.at(k);
    const double x = excursionAt(m, modelPower(m), fh);
    if (!std::isfinite(x)) return;
    QString text = QStringLiteral("%1 mm").arg(x, 0, 'f', 2);
    // The share is rounded to a whole percent: 4.5 mm against an Xmax of 6 mm reads 75%.
    if (m.xmax_mm > 0 && x > 0)
        text += QStringLiteral("  (%1% Xmax)").arg(std::lround(100 * x / m.xmax_mm));
    if (m.xlim_mm > 0 && x > 0)
        text += QStringLiteral("  (%1% Xlim)").arg(std::lround(100 * x / m.xlim_mm));
    rows.row(m.name, x, text);
}
