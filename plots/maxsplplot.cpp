#include "modelplots.h"

#include "drivelimits.h"
#include "plotmath.h"
#include "plotoverlays.h"
#include "ppcore.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using plotframe::FreqMap;
using plotframe::LevelMap;
using plotframe::penWidth;
using plotframe::withAlpha;

namespace {

constexpr int kPoints = 201;

// The rated thermal power of all drivers together; 0 when the driver has no rating.
double thermalPower(const BoxModel& m) {
    return m.pe_W > 0 ? m.pe_W * std::max(m.numDrivers, 1) : 0;
}

bool keptLevel(double level) {
    return std::isfinite(level) && level >= -20;
}

} // namespace

MaxSplPlot::MaxSplPlot(QWidget* parent) : ModelPlot(280, 1.0, parent) {}

void MaxSplPlot::sample(double fmin, double fmax) {
    // Neither the applied power nor the filter plays a part here.
    SampleKey key{models, 0, false, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    curves.clear();
    refOutputs.clear();
    kept.reset();
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    double lo = 1e9, hi = -1e9;
    auto widen = [&](double level) {
        lo = std::min(lo, level);
        hi = std::max(hi, level);
    };
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        const BoxModel& m = models.at(mi);
        if (!hasSystemZData(m) || !(m.xmax_mm > 0)) continue;
        const SplContext ctx = makeSplContext(m);
        const double pth = thermalPower(m);
        Curve c;
        c.modelIndex = int(mi);
        c.ceiling.reserve(kPoints);
        if (pth > 0) c.thermal.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double f = plotmath::logPoint(l0, l1, i, kPoints);
            // One small-signal level serves both ceilings.
            const double s1 = splSmallSignalDb(m, ctx, f);
            if (!std::isfinite(s1)) continue;
            const double w = maxPowerAt(m, f).watts;
            if (!(w > 0)) continue;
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
        if (c.ceiling.isEmpty()) continue;
        curves.append(c);
        refOutputs.push_back(ctx.refOutput);
    }
    if (!curves.isEmpty()) kept = levelrange::Bounds{lo, hi};
}

void MaxSplPlot::paintEvent(QPaintEvent*) {
    const QRectF area = plotframe::plotRect(width(), height(), 16);

    const axisscale::Range fr = drawnFreqRange();
    sample(fr.lo, fr.hi);

    const std::optional<levelrange::Bounds> lock = levelLock();
    const levelrange::Axis ax = levelrange::maxSpl(kept, lock);
    // Everything but the read-out is drawn into the kept frame, and only when something it
    // shows has changed; a hover move draws just the read-out over it.
    QPainter wp(this);
    QPainter& fp = beginFrame(
        wp, area, {ax.lo, ax.hi, ax.step, locked(AxisId::Left), locked(AxisId::Frequency)});
    setShown(AxisId::Left, ax.lo, ax.hi, axisscale::Kind::Decibel);
    const LeftAxis axes = leftAxis(area, fr, ax.lo, ax.hi, ax.step);
    const FreqMap& fx = axes.fx;
    const LevelMap& ly = axes.ly;

    auto drawFrame = [&](QPainter& p) {
        drawLeftAxis(p, area, axes, plotframe::truncatedTick);
        drawTitles(p, area, QStringLiteral("Max SPL  (dB / 1 m)"));

        if (curves.isEmpty()) {
            plotframe::drawEmptyMessage(
                p, area,
                QStringLiteral(
                    "Set the driver's Xmax (large-signal data) to see the SPL ceiling."));
            return;
        }

        p.setClipRect(area);
        p.setBrush(Qt::NoBrush);
        auto stroke = [&](const QList<QPointF>& points) {
            if (points.size() < 2) return;
            pts.clear();
            for (const QPointF& pt : points)
                pts.emplace_back(fx.x(pt.x()), ly.y(pt.y()));
            p.drawPolyline(pts.data(), int(pts.size()));
        };
        auto drawCurve = [&](const Curve& c, bool hl) {
            const QColor colour = models.at(c.modelIndex).color;
            p.setPen(QPen(hl ? colour : withAlpha(colour, 100), penWidth(hl ? 3 : 1.8, printMode),
                          Qt::SolidLine));
            stroke(c.ceiling);
            if (!c.thermal.isEmpty()) {
                p.setPen(QPen(withAlpha(colour, hl ? 170 : 70), penWidth(hl ? 1.8 : 1.2, printMode),
                              Qt::DashLine));
                stroke(c.thermal);
            }
        };
        inPaintOrder(
            int(curves.size()), [&](int k) { return curves[k].modelIndex; },
            [&](int k, bool hl) { drawCurve(curves[k], hl); });
        p.setClipping(false);

        if (!printMode) {
            QList<LegendEntry> rows;
            for (const Curve& c : curves) {
                const BoxModel& m = models.at(c.modelIndex);
                const bool hl = c.modelIndex == activeIndex;
                rows.append({m.color, m.name, Qt::SolidLine, hl, false});
                if (c.thermal.isEmpty()) continue;
                const QString pe = QString::number(m.pe_W, 'f', 0);
                rows.append({m.color,
                             m.numDrivers > 1 ? QStringLiteral("Pe %1×%2 W (thermal)")
                                                    .arg(QString::number(m.numDrivers), pe)
                                              : QStringLiteral("Pe %1 W (thermal)").arg(pe),
                             Qt::DashLine, hl, true});
            }
            drawLegend(p, area, rows, true);
        }
    };
    if (frameDrawing(fp, area)) drawFrame(fp);
    finishFrame(wp);

    // Read-out at the hover frequency.
    QPainter& p = wp;
    if (!curves.isEmpty() && hoverFreq > 0) {
        const double fh = hoverFreq;
        QList<CursorEntry> rows;
        for (qsizetype k = 0; k < curves.size(); ++k) {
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
            if (m.pe_W > 0 && pth > 0 && lim.watts > pth) {
                const double thermal = s1 + 10 * std::log10(pth);
                if (std::isfinite(thermal)) {
                    level = thermal;
                    label = QStringLiteral("Pe");
                    shownPower = pth;
                }
            }
            if (!std::isfinite(level)) continue;
            const QString watts = shownPower >= 100 ? QString::number(std::lround(shownPower))
                                                    : QString::number(shownPower, 'f', 1);
            rows.append({m.color, curves[k].modelIndex == activeIndex, m.name, ly.y(level),
                         QStringLiteral("%1 dB @ %2 W (%3)")
                             .arg(QString::number(level, 'f', 1), watts, label)});
        }
        drawCursorOverlay(p, area, fx.x(fh), fh, rows);
    }
}
