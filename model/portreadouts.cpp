#include "portreadouts.h"

#include "derivedresults.h"
#include "portgeo.h"
#include "ppcore.h"

#include <algorithm>
#include <cmath>

namespace portgeo {

PortReadouts portReadouts(const BoxModel& m, bool front) {
    PortReadouts r;
    const PortSpec spec = front ? frontPort(m) : mainPort(m);
    if (!spec.present) return r;
    const double area = portArea(spec);
    if (!(spec.volume > 0) || !(spec.tuning > 0) || !(area > 0)) return r;
    r.computed = true;
    r.tuning_Hz = spec.tuning;
    r.count = std::max(spec.count, 1);
    r.area_cm2 = 10000 * area;

    double length = portLength(spec);
    r.buildable = length > 0 && std::isfinite(length);
    if (!r.buildable) length = 0;
    r.length_mm = 1000 * length;

    // The tube cannot sit deeper in the box than it is long; the depth is taken as the page's
    // whole-millimetre field shows it.
    r.insertLimit_mm = std::floor(r.length_mm);
    r.insertSet_mm = front ? m.portFrontInsertDepth_mm : m.portInsertDepth_mm;
    r.insertDepth_mm = std::clamp(std::round(r.insertSet_mm), 0.0, r.insertLimit_mm);
    r.insertCapped = r.buildable && r.insertSet_mm > r.insertLimit_mm;

    // Counted in double: the count times the volumes must not overflow an int.
    const double n = r.count;
    if (r.buildable) {
        r.airInside_L = 1000 * n * area * length;
        const double outer = spec.wallThickness + spec.width / 2;
        r.takenFromBox_L = 1000 * n * pp::kPi * outer * outer * r.insertDepth_mm / 1000;
        const double perimeter =
            spec.rectangular == 1 ? 2 * (spec.width + spec.height) : pp::kPi * spec.width;
        r.innerSurface_cm2 = 10000 * perimeter * length +
                             (front ? m.portFrontExtraSurfArea_cm2 : m.portExtraSurfArea_cm2);
    }

    const double resonance = pp::pipeResonance(spec);
    r.pipeResonance_Hz = resonance > 0 && std::isfinite(resonance) ? resonance : 0.0;
    return r;
}

} // namespace portgeo
