/*
 * Plots the air speed in the ports of ported and bandpass boxes over frequency, with a dashed line
 * at each speed limit. For each layout the list of curves is rebuilt from the models, the speeds
 * are sampled where needed, and the largest speed found sets the level axis. Drawing then reads
 * the stored samples, while the hover read-out solves again at its exact frequency. Curves of one
 * model stand next to each other in the list, and both sampling and read-out rely on that to share
 * one solve between two ports.
 */
#include "modelplots.h"

#include "bandpass.h"
#include "drivelimits.h"
#include "plotmath.h"
#include "ported.h"
#include "theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using plotframe::CurveStroker;

namespace {

// The number of frequencies searched for the largest speed, a grid separate from that of the drawn
// curve.
constexpr int kScanPoints = 81;

double mainPortArea(const BoxModel& m) {
    return pp::portArea_m2(m.portShape, m.portWidth_mm, m.portHeight_mm);
}

using Speeds = PortVelocityPlot::Speeds;

// One solve gives the speeds of both ports at f, with the power first scaled by the model's
// high-pass gain there. An encType of 1 has a single port and leaves second at 0; other values go
// to the bandpass solver, so callers pass only models that buildCurves accepted.
Speeds speedsAt(const BoxModel& m, double modelPower, double f) {
    const double p = modelPower * plotmath::hpfGain2(m.hpfOrder, m.hpfFreq, f);
    if (m.encType == 1) return {pp::portedSolve(m, f, p).portSpeed, 0};
    const pp::BandpassResult r = pp::bandpassSolve(m, f, p);
    return {r.frontSpeed, r.rearSpeed};
}

// Port 0 (ported box) and port 1 (front) both read first; only port 2 (rear) reads second.
double speedOf(const Speeds& s, int port) {
    return port == 2 ? s.second : s.first;
}

} // namespace

PortVelocityPlot::PortVelocityPlot(QWidget* parent)
    : ModelPlot(280, 100.0, axisscale::Kind::Linear, plotframe::oneDecimalBelowOneTick, parent) {}

QString PortVelocityPlot::levelUnit() const {
    return QStringLiteral("m/s");
}

// A model may give no curve, one or two, so an index into curves is not a model index; modelIndex
// links the two. Keep a model's curves adjacent, as sample() and readout() depend on it.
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
    // The key holds what the samples depend on, the global pp::g_C included, so a new input to the
    // solve belongs in it too.
    SampleKey key{models, power, perDriver, fmin, fmax, pp::g_C, {}};
    if (!resample(std::move(key))) return;
    placeSamples(sampled);
    const double l0 = std::log10(fmin);
    const double l1 = std::log10(fmax);
    // The curves of one model follow each other; a 6th-order box's two ports share each solve.
    for (qsizetype c = 0; c < curves.size();) {
        const int mi = curves[c].modelIndex;
        qsizetype end = c;
        // Finds the end of this model's run, so that c to end are the curves one solve can fill.
        while (end < curves.size() && curves[end].modelIndex == mi)
            ++end;
        // The samples of this model's curves are left as they are.
        if (!freshModel(mi)) {
            c = end;
            continue;
        }
        const BoxModel& m = models.at(mi);
        const double p = modelPower(m);
        for (qsizetype k = c; k < end; ++k) {
            Sampled& s = samplesOf(curves[k]);
            s.speed.resize(kCurvePoints);
            // Reset before the scan below, which only ever raises it.
            s.largest = 0;
        }
        for (int i = 0; i < kCurvePoints; ++i) {
            const Speeds sp = speedsAt(m, p, plotmath::logPoint(l0, l1, i, kCurvePoints));
            for (qsizetype k = c; k < end; ++k)
                samplesOf(curves[k]).speed[size_t(i)] = speedOf(sp, curves[k].port);
        }
        for (int i = 0; i < kScanPoints; ++i) {
            // Where a scan frequency coincides with a curve point, the stored speed is reused; a
            // negative index means there is none and the model is solved once more. This needs the
            // loop above to have filled speed.
            const int j = plotmath::sharedIndex(i, kScanPoints, kCurvePoints);
            Speeds sp;
            if (j < 0) sp = speedsAt(m, p, plotmath::logPoint(l0, l1, i, kScanPoints));
            for (qsizetype k = c; k < end; ++k) {
                Sampled& s = samplesOf(curves[k]);
                const double v = j >= 0 ? s.speed[size_t(j)] : speedOf(sp, curves[k].port);
                // A failed solve must not set the scale, so values that are not finite are passed
                // over.
                if (std::isfinite(v)) s.largest = std::max(s.largest, v);
            }
        }
        c = end;
    }
}

ModelPlot::Layout PortVelocityPlot::layout(const axisscale::Range& fr) {
    // The order matters: sample() walks the curves built here, and the maximum below reads what it
    // stored.
    buildCurves();
    sample(fr.lo, fr.hi);
    // The axis is scaled for at least 1 m/s, so a largest speed of 0.2 is treated as 1.
    double maxV = 1;
    for (const PVCurve& c : curves)
        maxV = std::max(maxV, samplesOf(c).largest);
    return Layout(levelrange::portSpeed(maxV, levelLock()), !curves.isEmpty());
}

ModelPlot::Titles PortVelocityPlot::titles() const {
    return {QStringLiteral("Port Air Velocity  (m/s peak)"), {}};
}

QString PortVelocityPlot::emptyMessage() const {
    return QStringLiteral("Select a ported or bandpass enclosure to see port velocity.");
}

QString PortVelocityPlot::needsMessage(const BoxModel& m) const {
    // Only a box with a port has a port speed to lack.
    const bool ported = m.encType == 1 || m.encType == 3 || m.encType == 4;
    return ported ? pp::needsText(pp::missingInputs(m, pp::Need::Drive)) : QString();
}

QList<double> PortVelocityPlot::shownLimits() const {
    // Each port by its own flare.
    QList<double> limits;
    for (const PVCurve& c : curves) {
        // On screen only the active model's limits show; in print those of every curve do.
        if (!printMode && c.modelIndex != activeIndex) continue;
        const BoxModel& m = models.at(c.modelIndex);
        // Port 1 takes its flare from the front chamber's port, ports 0 and 2 from the model's
        // own.
        const int flare = c.port == 1 ? pp::frontChamberPort(m).flare : m.portFlare;
        const double limit = portAirSpeedLimit(flare);
        // Ports with the same limit share one line and one text.
        if (!limits.contains(limit)) limits.append(limit);
    }
    return limits;
}

void PortVelocityPlot::drawAxisMarks(QPainter& p) const {
    // Noise limits of the highlighted curves, under the curves; their texts come after them.
    const QRectF& area = plotArea;
    const plotframe::LevelMap& ly = axes.ly;
    for (double limit : shownLimits()) {
        // Written as a negation so that a limit that is not a number is skipped as well.
        if (!(limit >= ly.lo && limit <= ly.hi)) continue;
        const double y = ly.y(limit);
        p.setPen(QPen(Theme::instance().statusError(), 1, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

void PortVelocityPlot::drawMarksOver(QPainter& p) const {
    // Each limit's text where no curve runs through it: at the left end above its line, else
    // below it or along it, else left out. The legend keeps clear of it.
    const plotframe::LevelMap& ly = axes.ly;
    // drawLineLabel measures and draws with the painter's current font and pen, so both are set
    // first.
    plotframe::setPointSize(p, 7);
    p.setPen(Theme::instance().statusError());
    for (double limit : shownLimits()) {
        if (!(limit >= ly.lo && limit <= ly.hi)) continue;
        drawLineLabel(p, plotArea, ly.y(limit),
                      QStringLiteral("%1 m/s limit").arg(std::lround(limit)), false, false,
                      &overlays);
    }
    plotframe::setPointSize(p, 8);
}

void PortVelocityPlot::drawCurves(QPainter& p, int k, bool highlighted) {
    const PVCurve& c = curves[k];
    p.setPen(curvePen(ink(c.modelIndex), highlighted, Qt::PenStyle(c.penStyle)));
    // Values that are not finite are skipped, not drawn.
    stroke(p, axes.ly, samplesOf(c).speed.data(), [](double v) {
        return std::isfinite(v) ? CurveStroker::Point::Join : CurveStroker::Point::Skip;
    });
}

void PortVelocityPlot::legendRows(int k, LegendRows& rows) const {
    const PVCurve& c = curves[k];
    rows.row(models.at(c.modelIndex).name + c.suffix, Qt::PenStyle(c.penStyle));
}

void PortVelocityPlot::readout(int k, double fh, ReadoutRows& rows) {
    const PVCurve& c = curves[k];
    const BoxModel& m = models.at(c.modelIndex);
    // The curves of one model follow each other and share its solve.
    if (k == 0 || curves[k - 1].modelIndex != c.modelIndex)
        hoverSpeeds = speedsAt(m, modelPower(m), fh);
    const double v = speedOf(hoverSpeeds, c.port);
    if (std::isfinite(v))
        rows.row(m.name + c.suffix, v, QStringLiteral("%1 m/s").arg(QString::number(v, 'f', 2)));
}
