#include "dualcoil.h"

namespace dualcoil {

QString wiringName(int wiring) {
    return wiring == Parallel ? QStringLiteral("parallel") : QStringLiteral("series");
}

int verdict(bool dualCoil, int wiring, double re_ohm, double r_ohm, bool oneCoilTyped) {
    if (!dualCoil || wiring == None || !(re_ohm > 0) || !(r_ohm > 0)) return 0;
    const double ratio = r_ohm / re_ohm;
    if (withinFactor13(ratio)) return 1;
    // The other wiring's Rₑ is 4 times (parallel chosen) or a quarter (series chosen) of this.
    const double k = wiring == Parallel ? 4.0 : 0.25;
    if (k / 1.3 < ratio && ratio < k * 1.3) return 2;
    if ((1.5384615384615383 < ratio && ratio < 2.6) || (0.3846153846153846 < ratio && ratio < 0.65))
        return oneCoilTyped ? 4 : 3;
    return 4;
}

} // namespace dualcoil
