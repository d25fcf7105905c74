#include "plotrangesettings.h"

#include "axisscale.h"

#include <QSettings>

#include <algorithm>
#include <array>
#include <cmath>

std::span<const PlotRangeSettings::Entry> PlotRangeSettings::entries() {
    using P = PlotRangeSettings;
    // Level axes in dB are kept within -60 to 200 dB by the gestures; linear axes start at 0 and
    // a gesture may add up to 100 000 to a bottom the dialog sets; the frequency axis is kept
    // within 5 Hz to 2 kHz by both.
    constexpr double kDbLow = -60, kDbHigh = 200;
    constexpr double kLinearSpan = 100000;
    static const std::array<Entry, 9> table{{
        {"plot/splMin", "plot/splMax", &P::splMin, &P::splMax, kDbLow, kDbHigh},
        {"plot/gdMin", "plot/gdMax", &P::gdMin, &P::gdMax, 0, 500 + kLinearSpan},
        {"plot/voltMin", "plot/voltMax", &P::voltMin, &P::voltMax, 0, 500 + kLinearSpan},
        {"plot/ampMin", "plot/ampMax", &P::ampMin, &P::ampMax, 0, kLinearSpan},
        {"plot/ohmMin", "plot/ohmMax", &P::ohmMin, &P::ohmMax, 0, kLinearSpan},
        {"plot/excMin", "plot/excMax", &P::excMin, &P::excMax, 0, 200 + kLinearSpan},
        {"plot/pvMin", "plot/pvMax", &P::pvMin, &P::pvMax, 0, 200 + kLinearSpan},
        {"plot/maxMin", "plot/maxMax", &P::maxMin, &P::maxMax, kDbLow, kDbHigh},
        {"plot/freqMin", "plot/freqMax", &P::freqMin, &P::freqMax, axisscale::kFreqEditMin_Hz,
         axisscale::kFreqEditMax_Hz},
    }};
    return table;
}

PlotRangeSettings PlotRangeSettings::load() {
    QSettings settings;
    PlotRangeSettings r;
    for (const Entry& e : entries()) {
        const QString minKey = QString::fromLatin1(e.minKey);
        const QString maxKey = QString::fromLatin1(e.maxKey);
        // Both or neither: a lone bottom or top is no range.
        if (!settings.contains(minKey) || !settings.contains(maxKey)) continue;
        const double lo = settings.value(minKey).toDouble();
        const double hi = settings.value(maxKey).toDouble();
        // A value that is not a number leaves the axis to scale itself.
        if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
        r.*e.min = std::clamp(lo, e.low, e.high);
        r.*e.max = std::clamp(hi, e.low, e.high);
    }
    return r;
}

void PlotRangeSettings::save() const {
    QSettings settings;
    for (const Entry& e : entries()) {
        const QString minKey = QString::fromLatin1(e.minKey);
        const QString maxKey = QString::fromLatin1(e.maxKey);
        const std::optional<double>& lo = this->*e.min;
        const std::optional<double>& hi = this->*e.max;
        if (lo && hi) {
            settings.setValue(minKey, *lo);
            settings.setValue(maxKey, *hi);
        } else {
            settings.remove(minKey);
            settings.remove(maxKey);
        }
    }
}
