#pragma once

#include "boxmodel.h"
#include "ppcore.h"

#include <cmath>

// The woofer the solver tests share: fs 30 Hz, Qms 5, Qes 0.4, Re 6 ohm, Mms 50 g, Sd 500 cm²,
// BL from Qes = 2π·fs·Mms·Re/BL² (BL² = 141.4). Enclosure fields keep their defaults.
inline BoxModel testWoofer() {
    BoxModel m;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.4;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = std::sqrt(2 * pp::kPi * 30 * 0.05 * 6 / 0.4);
    m.Sd_cm2 = 500;
    return m;
}
