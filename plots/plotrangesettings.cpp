#include "plotrangesettings.h"

#include <QSettings>

#include <array>

std::span<const PlotRangeSettings::Entry> PlotRangeSettings::entries() {
    using P = PlotRangeSettings;
    static const std::array<Entry, 9> table{{
        {"plot/splMin", "plot/splMax", &P::splMin, &P::splMax},
        {"plot/gdMin", "plot/gdMax", &P::gdMin, &P::gdMax},
        {"plot/voltMin", "plot/voltMax", &P::voltMin, &P::voltMax},
        {"plot/ampMin", "plot/ampMax", &P::ampMin, &P::ampMax},
        {"plot/ohmMin", "plot/ohmMax", &P::ohmMin, &P::ohmMax},
        {"plot/excMin", "plot/excMax", &P::excMin, &P::excMax},
        {"plot/pvMin", "plot/pvMax", &P::pvMin, &P::pvMax},
        {"plot/maxMin", "plot/maxMax", &P::maxMin, &P::maxMax},
        {"plot/freqMin", "plot/freqMax", &P::freqMin, &P::freqMax},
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
        r.*e.min = settings.value(minKey).toDouble();
        r.*e.max = settings.value(maxKey).toDouble();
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
