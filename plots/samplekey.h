#pragma once

#include "boxmodel.h"

#include <QList>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

// What the sampled curves of a plot were computed from: the models and the inputs they share,
// the applied power and per-driver switch, the frequency range, the speed of sound and the
// plot's own inputs (cabin curve). Colours, names, the widget size, the active model and print
// mode only decide how the samples are drawn, so they are not part of it.
//
// The list is compared by identity of its shared data: the key holds a copy of the list, so that
// data stays alive and unchanged (any write detaches), and the same data pointer means the same
// models. A different list is compared model by model (sameSampledInputs): a model whose own
// inputs and the shared ones are unchanged keeps its samples.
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
               sharedMatches(o);
    }

    // Whether the inputs every model's samples depend on are the same.
    bool sharedMatches(const SampleKey& o) const {
        return same(power, o.power) && perDriver == o.perDriver && same(fmin, o.fmin) &&
               same(fmax, o.fmax) && same(speedOfSound, o.speedOfSound) &&
               same(extra[0], o.extra[0]) && same(extra[1], o.extra[1]) &&
               same(extra[2], o.extra[2]) && same(extra[3], o.extra[3]);
    }

    // Bit for bit, so that a NaN input matches itself and −0 differs from +0 like any change.
    static bool same(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
};

namespace samplekey {

// Every field of a model but its name and colour, which no sample depends on.
inline auto sampledInputs(const BoxModel& m) {
    return std::tie(
        m.autoName, m.driverId, m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2,
        m.encType, m.lineLength_cm, m.lineShape, m.lineDiameter_mm, m.lineWidth_mm, m.lineHeight_mm,
        m.lineMouthDiameter_mm, m.lineMouthWidth_mm, m.lineMouthHeight_mm, m.lineStuffing_kgm3,
        m.lineDriverOffset_pct, m.lineClosedEnd, m.lineDualDriver, m.lineDriver2Offset_pct,
        m.lineDualFlip, m.volumeL, m.fb, m.QL, m.boxWidth_mm, m.boxHeight_mm, m.boxDepth_mm,
        m.volumeFront_L, m.fbFront, m.QLFront, m.portFrontShape, m.portFrontWidth_mm,
        m.portFrontHeight_mm, m.portFrontWalls, m.numPortsFront, m.portFrontWallThick_mm,
        m.portFrontInsertDepth_mm, m.portFrontExtraSurfArea_cm2, m.portFrontFlare, m.portShape,
        m.portWidth_mm, m.portHeight_mm, m.portWalls, m.numPorts, m.portWallThick_mm,
        m.portInsertDepth_mm, m.portExtraSurfArea_cm2, m.portMassVelocityCoeff, m.portFlare,
        m.numDrivers, m.mounting, m.wiringMode, m.isDVC, m.dvcWiring, m.xmax_mm, m.xlim_mm, m.pe_W,
        m.addedMass_g, m.hpfOrder, m.hpfFreq, m.alpha, m.fc, m.Qtc, m.f3, m.eta0, m.sensitivity_dB,
        m.portPipeResonance, m.passbandLow, m.passbandHigh, m.ripple_dB, m.peakLevel_dB, m.visible);
}

// A field added to the model must be added above as well.
static_assert(sizeof(void*) != 8 || sizeof(BoxModel) == 592,
              "BoxModel changed: list its new fields in sampledInputs");

template <class T> bool sameValue(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, double>)
        return SampleKey::same(a, b);
    else
        return a == b;
}

} // namespace samplekey

// Whether two models give the same samples under the same shared inputs.
inline bool sameSampledInputs(const BoxModel& a, const BoxModel& b) {
    const auto x = samplekey::sampledInputs(a);
    const auto y = samplekey::sampledInputs(b);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (samplekey::sameValue(std::get<I>(x), std::get<I>(y)) && ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(x)>>{});
}
