#pragma once

// Models for the report tests: one 10-inch driver in a sealed box, a vented box and a
// 4th-order bandpass, with the derived results computed as the enclosure page computes them.

#include "boxmodel.h"
#include "derivedresults.h"

#include <QString>

namespace reportfixture {

inline BoxModel driver(const QString& name) {
    BoxModel m;
    m.name = name;
    m.autoName = false;
    m.fs = 28;
    m.Vas_L = 60;
    m.Qms = 4.0;
    m.Qes = 0.45;
    m.Qts = 4.0 * 0.45 / 4.45;
    m.Re = 3.4;
    m.mms_g = 80;
    m.BL = 12;
    m.Sd_cm2 = 330;
    m.xmax_mm = 8;
    m.xlim_mm = 14;
    m.pe_W = 300;
    return m;
}

inline BoxModel sealed(const QString& name = QStringLiteral("Sealed 30 L")) {
    BoxModel m = driver(name);
    m.encType = 0;
    m.volumeL = 30;
    pp::computeDerivedResults(m);
    return m;
}

inline BoxModel vented(const QString& name = QStringLiteral("Vented 50 L")) {
    BoxModel m = driver(name);
    m.encType = 1;
    m.volumeL = 50;
    m.fb = 32;
    m.QL = 7;
    m.portWidth_mm = 100;
    pp::computeDerivedResults(m);
    return m;
}

inline BoxModel bandpass4(const QString& name = QStringLiteral("Bandpass 4th")) {
    BoxModel m = driver(name);
    m.encType = 3;
    m.volumeL = 25;
    m.volumeFront_L = 20;
    m.fbFront = 55;
    m.QLFront = 7;
    m.portWidth_mm = 90;
    pp::computeDerivedResults(m);
    return m;
}

inline BoxModel line(const QString& name = QStringLiteral("Line 2 m")) {
    BoxModel m = driver(name);
    m.encType = 5;
    m.lineLength_cm = 200;
    m.lineDiameter_mm = 150;
    pp::computeDerivedResults(m);
    return m;
}

} // namespace reportfixture
