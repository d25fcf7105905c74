#pragma once

// Helpers shared by the box model file tests (tst_boxmodelio and tst_boxmodelio_changes): a
// model with every stored field set, and a model file around a model's JSON.

#include "boxmodelio.h"

#include <QByteArray>

// A model with every persisted field away from its default (and from its read default), each
// within the range of the field that edits it.
inline BoxModel distinctive() {
    BoxModel m;
    m.name = QStringLiteral("Bass \"12\" – Ø 300, 2×");
    m.autoName = false;
    m.driverId = 4711;
    m.fs = 20.1 + 0.2; // not a short decimal
    m.Vas_L = 123.456789012345;
    m.Qts = 0.3333333333333333;
    m.Qes = 0.41;
    m.Qms = 5.123;
    m.Re = 3.2;
    m.mms_g = 87.5;
    m.BL = 15.25;
    m.Sd_cm2 = 522.0001;
    m.encType = 4;
    m.lineLength_cm = 211.5;
    m.lineShape = 1;
    m.lineDiameter_mm = 110.5;
    m.lineWidth_mm = 210.25;
    m.lineHeight_mm = 95.125;
    m.lineMouthDiameter_mm = 140.5;
    m.lineMouthWidth_mm = 250.75;
    m.lineMouthHeight_mm = 120.0625;
    m.lineStuffing_kgm3 = 6.5;
    m.lineDriverOffset_pct = 17.5;
    m.lineClosedEnd = 1;
    m.lineDualDriver = 1;
    m.lineDriver2Offset_pct = 22.25;
    m.lineDualFlip = 1;
    m.volumeL = 1 + 1e-7;
    m.fb = 31.7;
    m.QL = 11.5;
    m.boxWidth_mm = 410.5;
    m.boxHeight_mm = 520.25;
    m.boxDepth_mm = 330.125;
    m.volumeFront_L = 25.5;
    m.fbFront = 71.3;
    m.QLFront = 9.5;
    m.portFrontShape = 1;
    m.portFrontWidth_mm = 140.5;
    m.portFrontHeight_mm = 45.25;
    m.portFrontWalls = 3;
    m.numPortsFront = 4;
    m.portFrontWallThick_mm = 4.5;
    m.portFrontInsertDepth_mm = 55.5;
    m.portFrontExtraSurfArea_cm2 = 120.5;
    m.portFrontFlare = 1;
    m.portShape = 1;
    m.portWidth_mm = 80.5;
    m.portHeight_mm = 60.25;
    m.portWalls = 2;
    m.numPorts = 3;
    m.portWallThick_mm = 2.5;
    m.portInsertDepth_mm = 70.5;
    m.portExtraSurfArea_cm2 = 33.25;
    m.portFlare = 2;
    m.numDrivers = 5;
    m.mounting = 1;
    m.wiringMode = 2;
    m.isDVC = true;
    m.dvcWiring = 1;
    m.xmax_mm = 12.5;
    m.xlim_mm = 25.5;
    m.pe_W = 1200;
    m.addedMass_g = 20.5;
    m.hpfOrder = 4;
    m.hpfFreq = 17.5;
    m.color = QColor(0x12, 0xab, 0xef);
    m.visible = false;
    return m;
}

inline QByteArray kvboxWith(const QByteArray& modelJson) {
    return "{\"type\":\"kvbox\",\"version\":2,\"model\":" + modelJson + "}";
}
