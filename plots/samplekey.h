#pragma once

#include "boxmodel.h"

#include <QList>

#include <array>
#include <bit>
#include <cstdint>

// What the sampled curves of a plot were computed from. A paint reuses its samples only when
// every input that can move a point is the same: the models, the applied power and per-driver
// switch, the frequency range, the speed of sound and the plot's own inputs (cabin curve, mode).
// Colours, the widget size, the active model and print mode only decide how the samples are
// drawn, so they are not part of it.
//
// The models are compared by identity of their shared list data: the key holds a copy of the
// list, so that data stays alive and unchanged (any write detaches), and the same data pointer
// means the same models. A new list with equal content is a miss and is simply sampled again.
struct SampleKey {
    QList<BoxModel> models;
    double power = 0;
    bool perDriver = false;
    double fmin = 0;
    double fmax = 0;
    double speedOfSound = 0;
    std::array<double, 4> extra{}; // the plot's own inputs

    bool matches(const SampleKey& o) const {
        return models.constData() == o.models.constData() && models.size() == o.models.size() &&
               same(power, o.power) && perDriver == o.perDriver && same(fmin, o.fmin) &&
               same(fmax, o.fmax) && same(speedOfSound, o.speedOfSound) &&
               same(extra[0], o.extra[0]) && same(extra[1], o.extra[1]) &&
               same(extra[2], o.extra[2]) && same(extra[3], o.extra[3]);
    }

private:
    // Bit for bit, so that a NaN input matches itself and −0 differs from +0 like any change.
    static bool same(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
};
