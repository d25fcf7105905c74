#include "modelplots.h"

#include "drivelimits.h"
#include "plotmath.h"
#include "plotoverlays.h"
#include "ppcore.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using plotframe::CurveStroker;
using plotframe::FreqMap;
using plotframe::LevelMap;
using plotframe::penWidth;
using plotframe::withAlpha;

namespace {

constexpr int kCurvePoints = 501;
constexpr int kScanPoints = 81;

// The plot hands the filtered power to the excursion, so the cone unloads below the filter.
double excursionAt(const BoxModel& m, double modelPower, double f) {
    return coneDisplacement_mm(m, f, modelPower * plotmath::hpfGain2(m.hpfOrder, m.hpfFreq, f));
}

} // namespace

ExcursionPlot::ExcursionPlot(QWidget* parent) : ModelPlot(280, 1.0, parent) {}

QString ExcursionPlot::levelUnit() const {
    return QStringLiteral("mm");
}

void ExcursionPlot::sample(double fmin, double fmax) {
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    sampled.resize(size_t(models.size()));
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    for (qsizetype mi = 0; mi < models.size(); ++mi) {
        const BoxModel& m = models.at(mi);
        Sampled& s = sampled[size_t(mi)];
        s.hasData = hasSystemZData(m);
        s.largest = 0;
        if (!s.hasData) continue;
        const double p = modelPower(m);
        s.mm.resize(kCurvePoints);
        for (int i = 0; i < kCurvePoints; ++i)
            s.mm[size_t(i)] = excursionAt(m, p, plotmath::logPoint(l0, l1, i, kCurvePoints));
        for (int i = 0; i < kScanPoints; ++i) {
            const int j = plotmath::sharedIndex(i, kScanPoints, kCurvePoints);
            const double x = j >= 0 ? s.mm[size_t(j)]
                                    : excursionAt(m, p, plotmath::logPoint(l0, l1, i, kScanPoints));
            if (std::isfinite(x)) s.largest = std::max(s.largest, x);
        }
    }
}

void ExcursionPlot::paintEvent(QPaintEvent*) {
    const QRectF area = plotframe::plotRect(width(), height(), 16);

    const axisscale::Range fr = drawnFreqRange();
    sample(fr.lo, fr.hi);

    const int n = int(models.size());
    bool anyData = false;
    double maxX = 1;
    for (int i = 0; i < n; ++i) {
        const Sampled& s = sampled[size_t(i)];
        if (!s.hasData) continue;
        anyData = true;
        maxX = std::max(maxX, s.largest);
        // The reference lines always fit.
        if (models.at(i).xmax_mm > 0) maxX = std::max(maxX, models.at(i).xmax_mm);
        if (models.at(i).xlim_mm > 0) maxX = std::max(maxX, models.at(i).xlim_mm);
    }
    const std::optional<levelrange::Bounds> lock = levelLock();
    const levelrange::Axis ax = levelrange::excursion(maxX, lock);
    // Everything but the read-out is drawn into the kept frame, and only when something it
    // shows has changed; a hover move draws just the read-out over it.
    QPainter wp(this);
    QPainter& fp = beginFrame(
        wp, area, {ax.lo, ax.hi, ax.step, locked(AxisId::Left), locked(AxisId::Frequency)});
    setShown(AxisId::Left, ax.lo, ax.hi, axisscale::Kind::Linear);
    const LeftAxis axes = leftAxis(area, fr, ax.lo, ax.hi, ax.step);
    const FreqMap& fx = axes.fx;
    const LevelMap& ly = axes.ly;

    auto drawFrame = [&](QPainter& p) {
        drawLeftAxis(p, area, axes, plotframe::oneDecimalBelowOneTick);
        drawTitles(p, area, QStringLiteral("Cone Displacement  (mm peak)"));

        if (!anyData) {
            plotframe::drawEmptyMessage(
                p, area, QStringLiteral("Set Rₑ, BL, mms, Qms, and Fc to see cone excursion."));
            return;
        }

        // Xmax and Xlim of every model, in its colour; the same widths on paper.
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < n; ++i) {
            if (!sampled[size_t(i)].hasData) continue;
            const BoxModel& m = models.at(i);
            const QColor c = withAlpha(m.color, 130);
            auto line = [&](double level, Qt::PenStyle style) {
                // A lock may start above 0: a line below the shown range would cross the labels.
                if (!(level > 0 && level <= ax.hi && level >= ax.lo)) return;
                const double y = ly.y(level);
                p.setPen(QPen(c, 1.2, style));
                p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            };
            line(m.xmax_mm, Qt::DashLine);
            line(m.xlim_mm, Qt::DotLine);
        }

        p.setClipRect(area);
        const double limit = 1.5 * ax.hi;
        auto decide = [limit](double v) {
            return std::isfinite(v) && v <= limit ? CurveStroker::Point::Join
                                                  : CurveStroker::Point::Skip;
        };
        auto drawModel = [&](int i, bool hl) {
            const Sampled& s = sampled[size_t(i)];
            if (!s.hasData) return;
            const QColor c = models.at(i).color;
            p.setPen(
                QPen(hl ? c : withAlpha(c, 100), penWidth(hl ? 3 : 1.8, printMode), Qt::SolidLine));
            stroker.draw(p, fx, ly, s.mm.data(), kCurvePoints, decide);
        };
        inPaintOrder(
            n, [](int i) { return i; }, drawModel);
        p.setClipping(false);

        if (!printMode) {
            QList<LegendEntry> rows;
            for (int i = 0; i < n; ++i) {
                if (!sampled[size_t(i)].hasData) continue;
                const BoxModel& m = models.at(i);
                const bool hl = i == activeIndex;
                rows.append({m.color, m.name, Qt::SolidLine, hl, false});
                if (m.xmax_mm > 0) {
                    rows.append({m.color, QStringLiteral("Xmax %1 mm").arg(m.xmax_mm, 0, 'f', 1),
                                 Qt::DashLine, hl, true});
                }
                if (m.xlim_mm > 0) {
                    rows.append({m.color, QStringLiteral("Xlim %1 mm").arg(m.xlim_mm, 0, 'f', 1),
                                 Qt::DotLine, hl, true});
                }
            }
            drawLegend(p, area, rows, true);
        }
    };
    if (frameDrawing(fp, area)) drawFrame(fp);
    finishFrame(wp);

    // Read-out at the hover frequency.
    QPainter& p = wp;
    if (anyData && hoverFreq > 0) {
        const double fh = hoverFreq;
        QList<CursorEntry> rows;
        for (int i = 0; i < n; ++i) {
            if (!sampled[size_t(i)].hasData) continue;
            const BoxModel& m = models.at(i);
            const double x = excursionAt(m, modelPower(m), fh);
            if (!std::isfinite(x)) continue;
            QString text = QStringLiteral("%1 mm").arg(x, 0, 'f', 2);
            if (m.xmax_mm > 0 && x > 0)
                text += QStringLiteral("  (%1% Xmax)").arg(std::lround(100 * x / m.xmax_mm));
            if (m.xlim_mm > 0 && x > 0)
                text += QStringLiteral("  (%1% Xlim)").arg(std::lround(100 * x / m.xlim_mm));
            rows.append({m.color, i == activeIndex, m.name, ly.y(x), text});
        }
        drawCursorOverlay(p, area, fx.x(fh), fh, rows);
    }
}
