#pragma once

#include <QString>

#include <optional>
#include <span>

// The fixed axis ranges of the six model plots, kept in the settings store under "plot/". Each
// axis has an optional bottom and top; a pair is loaded and saved whole or not at all.
struct PlotRangeSettings {
    std::optional<double> splMin, splMax; // response plot, dB
    std::optional<double> gdMin, gdMax;   // group delay, ms
    std::optional<double> voltMin, voltMax;
    std::optional<double> ampMin, ampMax;
    std::optional<double> ohmMin, ohmMax;
    std::optional<double> excMin, excMax;   // cone excursion, mm
    std::optional<double> pvMin, pvMax;     // port air speed, m/s
    std::optional<double> maxMin, maxMax;   // maximum SPL, dB
    std::optional<double> freqMin, freqMax; // shared frequency axis, Hz

    // One axis: its two settings keys, the two members they fill and the range both values are
    // held to when read: what the Advanced Settings boxes and the scale gestures on the plot
    // can set.
    struct Entry {
        const char* minKey;
        const char* maxKey;
        std::optional<double> PlotRangeSettings::*min;
        std::optional<double> PlotRangeSettings::*max;
        double low;
        double high;
    };
    static std::span<const Entry> entries();

    static PlotRangeSettings load();
    void save() const;

    bool operator==(const PlotRangeSettings&) const = default;
};
