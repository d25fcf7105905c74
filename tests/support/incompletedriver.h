#pragma once

// A model whose driver has too little for most results, shared by the tests of what a model
// lacks.

#include "boxmodel.h"

// fs 45 Hz, Qts 0.35, Vas 20 L, Re 6 Ω, Sd 132 cm²; no Qes, Qms, Mms or BL. The box fields
// keep their defaults (40 L, tuned to 35 Hz, QL 7; front chamber 40 L at 60 Hz).
inline BoxModel incompleteDriverModel(int encType) {
    BoxModel m;
    m.encType = encType;
    m.fs = 45;
    m.Qts = 0.35;
    m.Vas_L = 20;
    m.Re = 6;
    m.Sd_cm2 = 132;
    return m;
}
