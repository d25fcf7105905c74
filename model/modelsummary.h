#pragma once

#include "boxmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

// In namespace report because the PDF report is what reads these summaries and verdicts; the
// file lives in model/ so that it stays free of widgets and can be tested alone.
namespace report {

// One frequency band, Hz.
struct Band {
    double from = 0;
    double to = 0;
};

// One port's air speed against the noise limit of its flare.
struct PortCheck {
    QString name;         // "Port", "Front port" or "Rear port"
    double peakSpeed = 0; // m/s, highest on the grid
    double peakHz = 0;    // Hz
    double limit = 0;     // m/s: 17 straight, 22 one flared end, 28 both
    QList<Band> bands;    // where the speed is above the limit
};

// One model at one applied power, as the report prints it.
struct ModelSummary {
    int drivers = 1; // pairs when isobaric
    bool isobaric = false;
    double power = 0;                                        // W, total
    double powerPerAmp = 0;                                  // W, what one amplifier delivers
    double volts = 0;                                        // V RMS one amplifier holds
    double level = std::numeric_limits<double>::quiet_NaN(); // dB at 1 m at power
    double peakTravel = 0;                                   // mm
    double peakTravelHz = 0;                                 // Hz
    double xmax = 0;                                         // mm
    double xlim = 0;                                         // mm
    QList<Band> overXmax;
    QList<Band> overXlim;
    QList<PortCheck> ports;
    double minZ = 0;       // ohm, lowest impedance magnitude
    double minZHz = 0;     // Hz
    double ratedPower = 0; // W, all drivers; 0 without Pe
};

namespace detail {

// Point i of the logarithmic grid lo..hi in steps steps; every sweep uses this one expression,
// so values sampled ahead of a band search sit on exactly its points.
inline double gridPoint(double lo, double hi, int i, int steps) {
    return lo * std::pow(hi / lo, double(i) / steps);
}

inline bool isOver(double v, double limit) {
    return std::isfinite(v) && v > limit;
}

// Geometric bisection between a point outside (a) and one inside (b) a band; returns the edge.
template <class Fn> double bandEdge(Fn& fn, double limit, double notOverHz, double overHz) {
    double a = notOverHz, b = overHz;
    for (int k = 0; k < 24; ++k) {
        const double m = std::sqrt(a * b);
        if (isOver(fn(m), limit))
            b = m;
        else
            a = m;
    }
    return std::sqrt(a * b);
}

// The band search of bandsOver on values already known at its grid points
// f_i = lo·(hi/lo)^(i/steps), i = 0..steps; fn is called only to bisect the edges.
template <class Fn>
QList<Band> bandsOverGrid(Fn& fn, const double* values, double limit, double lo, double hi,
                          int steps) {
    QList<Band> bands;
    bool inside = isOver(values[0], limit);
    double start = lo;
    if (steps < 1) {
        if (inside) bands.append(Band{lo, hi});
        return bands;
    }
    double prev = lo;
    for (int i = 1; i <= steps; ++i) {
        const double f = gridPoint(lo, hi, i, steps);
        const bool over = isOver(values[i], limit);
        if (over && !inside) {
            start = bandEdge(fn, limit, prev, f);
            inside = true;
        } else if (!over && inside) {
            bands.append(Band{start, bandEdge(fn, limit, f, prev)});
            inside = false;
        }
        prev = f;
    }
    if (inside) bands.append(Band{start, hi});
    return bands;
}

} // namespace detail

// The bands in lo..hi (Hz) where fn(f) is above limit; NaN and infinities count as not over.
// Samples steps + 1 logarithmic points and bisects each edge 24 times.
template <class Fn> QList<Band> bandsOver(Fn&& fn, double limit, double lo, double hi, int steps) {
    if (steps < 1) {
        const double v = fn(lo);
        return detail::bandsOverGrid(fn, &v, limit, lo, hi, steps);
    }
    QList<double> values(steps + 1);
    for (int i = 0; i <= steps; ++i)
        values[i] = fn(detail::gridPoint(lo, hi, i, steps));
    return detail::bandsOverGrid(fn, values.constData(), limit, lo, hi, steps);
}

// One model at one applied power (W; per driver when perDriver, else the total), swept over
// 20 Hz to 1 kHz for cone travel and port air speed and 10 Hz to 1 kHz for the impedance.
ModelSummary summarise(const BoxModel& model, double power, bool perDriver);

// "%1 Hz": one decimal below 20 Hz, none from 20 Hz up.
QString hzText(double hz);
// The bands in words ("below 32 Hz", "from 40 to 55 Hz", "above 300 Hz", ...), joined with
// ", " and a final " and "; empty for no band.
QString bandsText(const QList<Band>& bands, double lo, double hi);

// The things to check for one summary, as plain sentences; empty when nothing stands out.
QStringList findings(const ModelSummary& s);

} // namespace report
