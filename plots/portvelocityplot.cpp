#include "modelplots.h"

#include "bandpass.h"
#include "drivelimits.h"
#include "plotmath.h"
#include "plotoverlays.h"
#include "ported.h"
#include "theme.h"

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

double mainPortArea(const BoxModel& m) {
    return pp::portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm);
}

// Air speed in the vented port, or in the front and rear ports of a bandpass, from one solve.
struct Speeds {
    double first = 0;  // vented port, or the bandpass front port
    double second = 0; // 6th-order rear port
};

Speeds speedsAt(const BoxModel& m, double modelPower, double f) {
    const double p = modelPower * plotmath::hpfGain2(m.hpfOrder, m.hpfFreq, f);
    if (m.encType == 1) return {pp::portedSolve(m, f, p).portSpeed, 0};
    const pp::BandpassResult r = pp::bandpassSolve(m, f, p);
    return {r.frontSpeed, r.rearSpeed};
}

double speedOf(const Speeds& s, int port) {
    return port == 2 ? s.second : s.first;
}

} // namespace

PortVelocityPlot::PortVelocityPlot(QWidget* parent) : ModelPlot(280, 100.0, parent) {}

QString PortVelocityPlot::levelUnit() const {
    return QStringLiteral("m/s");
}

void PortVelocityPlot::buildCurves() {
    curves.clear();
    for (qsizetype i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const int mi = int(i);
        if (m.encType == 1) {
            if (pp::hasPortedData(m) && mainPortArea(m) > 0)
                curves.append({mi, 0, QString(), Qt::SolidLine});
        } else if (m.encType == 3 || m.encType == 4) {
            if (pp::hasBandpassPortVelocityData(m, true))
                curves.append({mi, 1, QStringLiteral(" (front)"), Qt::SolidLine});
            if (m.encType == 4 && pp::hasBP6Data(m) && mainPortArea(m) > 0)
                curves.append({mi, 2, QStringLiteral(" (rear)"), Qt::DashLine});
        }
    }
}

void PortVelocityPlot::sample(double fmin, double fmax) {
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    sampled.resize(size_t(curves.size()));
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    // The curves of one model follow each other; a 6th-order box's two ports share each solve.
    for (qsizetype c = 0; c < curves.size();) {
        const int mi = curves[c].modelIndex;
        qsizetype end = c;
        while (end < curves.size() && curves[end].modelIndex == mi)
            ++end;
        const BoxModel& m = models.at(mi);
        const double p = modelPower(m);
        for (qsizetype k = c; k < end; ++k) {
            sampled[size_t(k)].speed.resize(kCurvePoints);
            sampled[size_t(k)].largest = 0;
        }
        for (int i = 0; i < kCurvePoints; ++i) {
            const Speeds sp = speedsAt(m, p, plotmath::logPoint(l0, l1, i, kCurvePoints));
            for (qsizetype k = c; k < end; ++k)
                sampled[size_t(k)].speed[size_t(i)] = speedOf(sp, curves[k].port);
        }
        for (int i = 0; i < kScanPoints; ++i) {
            const int j = plotmath::sharedIndex(i, kScanPoints, kCurvePoints);
            Speeds sp;
            if (j < 0) sp = speedsAt(m, p, plotmath::logPoint(l0, l1, i, kScanPoints));
            for (qsizetype k = c; k < end; ++k) {
                Sampled& s = sampled[size_t(k)];
                const double v = j >= 0 ? s.speed[size_t(j)] : speedOf(sp, curves[k].port);
                if (std::isfinite(v)) s.largest = std::max(s.largest, v);
            }
        }
        c = end;
    }
}

void PortVelocityPlot::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    const QRectF area = plotframe::plotRect(width(), height(), 16);

    const axisscale::Range fr = drawnFreqRange();
    buildCurves();
    sample(fr.lo, fr.hi);

    double maxV = 1;
    for (const Sampled& s : sampled)
        maxV = std::max(maxV, s.largest);
    const std::optional<levelrange::Bounds> lock = levelLock();
    const levelrange::Axis ax = levelrange::portSpeed(maxV, lock);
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

        // Noise limits of the highlighted curves, each port by its own flare.
        QList<double> limits;
        for (const PVCurve& c : curves) {
            if (!printMode && c.modelIndex != activeIndex) continue;
            const BoxModel& m = models.at(c.modelIndex);
            const int flare = c.port == 1 ? pp::frontChamberPort(m).flare : m.portFlare;
            const double limit = portAirSpeedLimit(flare);
            if (!limits.contains(limit)) limits.append(limit);
        }
        if (!limits.isEmpty()) {
            plotframe::setPointSize(p, 7);
            for (double limit : limits) {
                if (!(limit >= ax.lo && limit <= ax.hi)) continue;
                const double y = ly.y(limit);
                p.setPen(QPen(theme.statusError(), 1, Qt::DashLine));
                p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
                p.drawText(QRectF(area.left() + 4, y - 13, 90, 12),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("%1 m/s limit").arg(std::lround(limit)));
            }
            plotframe::setPointSize(p, 8);
        }

        drawTitles(p, area, QStringLiteral("Port Air Velocity  (m/s peak)"));

        if (curves.isEmpty()) {
            plotframe::drawEmptyMessage(
                p, area,
                QStringLiteral("Select a ported or bandpass enclosure to see port velocity."));
            return;
        }

        p.setClipRect(area);
        p.setBrush(Qt::NoBrush);
        auto finite = [](double v) {
            return std::isfinite(v) ? CurveStroker::Point::Join : CurveStroker::Point::Skip;
        };
        auto drawCurve = [&](qsizetype k, bool hl) {
            const PVCurve& c = curves[k];
            const QColor colour = models.at(c.modelIndex).color;
            p.setPen(QPen(hl ? colour : withAlpha(colour, 100), penWidth(hl ? 3 : 1.8, printMode),
                          Qt::PenStyle(c.penStyle)));
            stroker.draw(p, fx, ly, sampled[size_t(k)].speed.data(), kCurvePoints, finite);
        };
        inPaintOrder(
            int(curves.size()), [&](int k) { return curves[k].modelIndex; }, drawCurve);
        p.setClipping(false);

        if (!printMode) {
            QList<LegendEntry> rows;
            for (const PVCurve& c : curves) {
                const BoxModel& m = models.at(c.modelIndex);
                rows.append({m.color, m.name + c.suffix, Qt::PenStyle(c.penStyle),
                             c.modelIndex == activeIndex, false});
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
        int solvedFor = -1;
        Speeds sp;
        for (const PVCurve& c : curves) {
            const BoxModel& m = models.at(c.modelIndex);
            if (c.modelIndex != solvedFor) {
                sp = speedsAt(m, modelPower(m), fh);
                solvedFor = c.modelIndex;
            }
            const double v = speedOf(sp, c.port);
            if (!std::isfinite(v)) continue;
            rows.append({m.color, c.modelIndex == activeIndex, m.name + c.suffix, ly.y(v),
                         QStringLiteral("%1 m/s").arg(QString::number(v, 'f', 2))});
        }
        drawCursorOverlay(p, area, fx.x(fh), fh, rows);
    }
}
