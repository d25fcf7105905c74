/*
 * Holds a model's numbers to two tables that pair a key with a member pointer and its limits.
 * heldToFields walks each table once, passing doubles through held and clamping or normalising the
 * integers, then applies the rules that tie fields to each other. Those rules read values the
 * loops have already limited, so they must stay after them. numbers and counts expose the same
 * tables, so a changed row reaches callers and heldToFields alike.
 */
#include "boxmodelranges.h"

#include <algorithm>
#include <cmath>

namespace boxranges {

namespace {

using M = BoxModel;
constexpr Outside C = Outside::Clamp;
constexpr Outside G = Outside::NotGiven;

// The page's fields: DRIVER, ENCLOSURE and PORT tabs. Line length is typed in metres (0.1 to
// 10 m); the insert depth is held to the page's load limit, and the port length only caps what
// is shown and used, not the value kept.
const NumberRange kNumbers[] = {
    {"fs", &M::fs, 1, 2000, G},
    {"Vas_L", &M::Vas_L, 0.01, 99999, G},
    {"Qts", &M::Qts, 0.01, 50, G},
    {"Qes", &M::Qes, 0.01, 50, G},
    {"Qms", &M::Qms, 0.01, 500, G},
    {"Re", &M::Re, 0.01, 100, G},
    {"mms_g", &M::mms_g, 0.01, 999, G},
    {"BL", &M::BL, 0.01, 200, G},
    {"Sd_cm2", &M::Sd_cm2, 0.1, 9999, G},
    {"addedMass_g", &M::addedMass_g, 0, 999, C},
    {"hpfFreq", &M::hpfFreq, 5, 120, C},
    {"xmax_mm", &M::xmax_mm, 0, 200, C},
    {"xlim_mm", &M::xlim_mm, 0, 200, C},
    {"pe_W", &M::pe_W, 0, 10000, C},
    {"volumeL", &M::volumeL, 1, 10000, C},
    {"fb", &M::fb, 1, 1000, C},
    {"QL", &M::QL, 0.5, 50, C},
    {"boxWidth_mm", &M::boxWidth_mm, 0, 5000, C},
    {"boxHeight_mm", &M::boxHeight_mm, 0, 5000, C},
    {"boxDepth_mm", &M::boxDepth_mm, 0, 5000, C},
    {"volumeFront_L", &M::volumeFront_L, 1, 10000, C},
    {"fbFront", &M::fbFront, 1, 1000, C},
    {"QLFront", &M::QLFront, 0.5, 50, C},
    {"lineLength_cm", &M::lineLength_cm, 10, 1000, C},
    {"lineDiameter_mm", &M::lineDiameter_mm, 20, 600, C},
    {"lineWidth_mm", &M::lineWidth_mm, 20, 1000, C},
    {"lineHeight_mm", &M::lineHeight_mm, 20, 1000, C},
    {"lineMouthDiameter_mm", &M::lineMouthDiameter_mm, 0, 600, C},
    {"lineMouthWidth_mm", &M::lineMouthWidth_mm, 0, 1000, C},
    {"lineMouthHeight_mm", &M::lineMouthHeight_mm, 0, 1000, C},
    {"lineStuffing_kgm3", &M::lineStuffing_kgm3, 0, 30, C},
    {"lineDriverOffset_pct", &M::lineDriverOffset_pct, 0, 45, C},
    {"lineDriver2Offset_pct", &M::lineDriver2Offset_pct, 0, 45, C},
    {"portWidth_mm", &M::portWidth_mm, 10, 1000, C},
    {"portHeight_mm", &M::portHeight_mm, 10, 1000, C},
    {"portWallThick_mm", &M::portWallThick_mm, 0.5, 50, C},
    {"portInsertDepth_mm", &M::portInsertDepth_mm, 0, 10000, C},
    {"portExtraSurfArea_cm2", &M::portExtraSurfArea_cm2, 0, 10000, C},
    {"portFrontWidth_mm", &M::portFrontWidth_mm, 10, 1000, C},
    {"portFrontHeight_mm", &M::portFrontHeight_mm, 10, 1000, C},
    {"portFrontWallThick_mm", &M::portFrontWallThick_mm, 0.5, 50, C},
    {"portFrontInsertDepth_mm", &M::portFrontInsertDepth_mm, 0, 10000, C},
    {"portFrontExtraSurfArea_cm2", &M::portFrontExtraSurfArea_cm2, 0, 10000, C},
};

// For flag rows heldToFields ignores low and high; other rows are clamped, so encType 9 becomes 5
// and numPorts 0 becomes 1. hpfOrder has no row: its values 0, 2 and 4 form no continuous range
// and are mapped separately.
const CountRange kCounts[] = {
    {"encType", &M::encType, 0, 5, false},
    {"numDrivers", &M::numDrivers, 1, 16, false},
    {"mounting", &M::mounting, 0, 1, false},
    {"wiringMode", &M::wiringMode, 0, 2, false},
    {"dvcWiring", &M::dvcWiring, 0, 1, true},
    {"lineShape", &M::lineShape, 0, 1, false},
    {"lineClosedEnd", &M::lineClosedEnd, 0, 1, true},
    {"lineDualDriver", &M::lineDualDriver, 0, 1, true},
    {"lineDualFlip", &M::lineDualFlip, 0, 1, true},
    {"portShape", &M::portShape, 0, 1, false},
    {"portWalls", &M::portWalls, 0, 3, false},
    {"numPorts", &M::numPorts, 1, 8, false},
    {"portFlare", &M::portFlare, 0, 2, false},
    {"portFrontShape", &M::portFrontShape, 0, 1, false},
    {"portFrontWalls", &M::portFrontWalls, 0, 3, false},
    {"numPortsFront", &M::numPortsFront, 1, 8, false},
};

double held(double v, const NumberRange& r, double fallback) {
    // The lower bound is exclusive here: an fs of 1 gives 0, 1.5 stays and 2500 gives 2000.
    if (r.outside == Outside::NotGiven)
        return std::isfinite(v) && v > r.low ? std::min(v, r.high) : 0.0;
    // Finiteness is tested first because a NaN fails both comparisons of a clamp. An fb of 0.2
    // gives 1, while NaN or an infinity gives the default 35.
    return std::isfinite(v) ? std::clamp(v, r.low, r.high) : fallback;
}

} // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const NumberRange> numbers() {
    return kNumbers;
}

std::span<const CountRange> counts() {
    return kCounts;
}

BoxModel heldToFields(BoxModel m) {
    const BoxModel defaults;
    for (const NumberRange& r : kNumbers)
        m.*r.field = held(m.*r.field, r, defaults.*r.field);
    for (const CountRange& r : kCounts)
        m.*r.field = r.flag ? (m.*r.field != 0 ? 1 : 0) : std::clamp(m.*r.field, r.low, r.high);
    // portShape is already 0 or 1 here, so a stored -2 counts as round too. A width of 900 drops
    // to 400 for a round port and stays 900 for a rectangular one.
    if (m.portShape == 0) m.portWidth_mm = std::min(m.portWidth_mm, kRoundPortDiameterMax_mm);
    if (m.portFrontShape == 0)
        m.portFrontWidth_mm = std::min(m.portFrontWidth_mm, kRoundPortDiameterMax_mm);
    // Orders in between drop to the step below: 1 gives 0, 3 gives 2; 7 gives 4 and negatives give
    // 0.
    m.hpfOrder = m.hpfOrder > 3 ? 4 : m.hpfOrder >= 2 ? 2 : 0;
    // Drivers at each end of a line are a choice of isobaric mounting only, and close the line.
    if (m.mounting != 1) m.lineDualDriver = 0;
    // Runs after the mounting check, so the line is closed only when lineDualDriver survives it.
    if (m.lineDualDriver != 0) m.lineClosedEnd = 1;
    return m;
}

} // namespace boxranges
