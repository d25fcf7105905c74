/*
 * Converts a model's millimetres and litres into SI port records and solves for the port length
 * that tunes a chamber. mainPort and frontPort pick the fields by enclosure type and fill the
 * record through specFrom; portArea and portLength then read only that record and the shared air
 * constants. A record with present false has zero volume and tuning, so callers must test it
 * before portLength divides by them.
 */
#include "portgeo.h"

#include "ppcore.h"

#include <algorithm>
#include <cmath>

namespace portgeo {

namespace {

PortSpec specFrom(qint32 shape, double width_mm, double height_mm, qint32 count, qint32 walls,
                  double insert_mm, double wall_mm, qint32 flare, double volume_L,
                  double tuning_Hz) {
    PortSpec p;
    p.present = true;
    p.rectangular = shape == 1 ? 1 : 0;
    p.width = width_mm / 1000.0;
    p.height = height_mm / 1000.0;
    p.count = std::max(1, count);
    p.walls = walls;
    p.insertDepth = insert_mm / 1000.0;
    p.wallThickness = wall_mm / 1000.0;
    p.flare = flare;
    p.volume = volume_L * 0.001;
    p.tuning = tuning_Hz;
    return p;
}

} // namespace

PortSpec mainPort(const BoxModel& m) {
    if (m.encType != 1 && m.encType != 3 && m.encType != 4) return {};
    // The only port of a 4th-order bandpass tunes its front chamber.
    const bool front = m.encType == 3;
    return specFrom(m.portShape, m.portWidth_mm, m.portHeight_mm, m.numPorts, m.portWalls,
                    m.portInsertDepth_mm, m.portWallThick_mm, m.portFlare,
                    front ? m.volumeFront_L : m.volumeL, front ? m.fbFront : m.fb);
}

PortSpec frontPort(const BoxModel& m) {
    if (m.encType != 4) return {};
    return specFrom(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm, m.numPortsFront,
                    m.portFrontWalls, m.portFrontInsertDepth_mm, m.portFrontWallThick_mm,
                    m.portFrontFlare, m.volumeFront_L, m.fbFront);
}

double portArea(const PortSpec& p) {
    if (p.rectangular == 1) return p.width * p.height;
    const double r = p.width / 2;
    return pp::kPi * r * r;
}

double portLength(const PortSpec& p) {
    const double c = pp::g_C;
    const double s = portArea(p);
    const double cab = p.volume / (pp::kRho * c * c);
    const double wb = 2 * pp::kPi * p.tuning;
    const double mab = 1.0 / (cab * wb * wb);
    // Parallel ports share the flow, so each needs count times the acoustic mass and gets longer
    // as the count rises. One 100 mm tube tuning 50 L to 30 Hz at c = 344 gives lEff = 523 mm, or
    // 450 mm after the end correction with no insert depth.
    const double lEff = std::max(1, p.count) * mab * s / pp::kRho;

    if (p.rectangular == 1) {
        const double wh = p.width * p.height;
        const double r = wh > 0 ? std::sqrt(wh / pp::kPi) : 0.0;
        // walls is kept as entered, so the clamp is what keeps the table index in range.
        return lEff - 2 * r * kByWalls[std::clamp(p.walls, 0, 3)];
    }
    // A tube's end correction grows from flanged-outside to fully-inside with the share
    // of the tube that sits in the box.
    const double d = p.width;
    const double room = lEff - 0.732 * d;
    double share = 0;
    // With no room left the share stays 0 and the result is zero or negative, which portReadouts
    // reports as not buildable.
    if (room > 0) {
        share = p.insertDepth / room;
        share = share > 0 ? std::min(share, 1.0) : 0.0;
    }
    return lEff - d * (0.732 + (0.8216 - 0.732) * share);
}

} // namespace portgeo
