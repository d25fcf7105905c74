// The measurement text parser alone, on arbitrary bytes: many more runs per second than
// the sweep-pair fit, so the line splitting and number reading get the coverage.
#include "cabingain.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<double> freqs, levels;
    const bool ok = cabingain::parseRewExport(text, freqs, levels);
    if (freqs.size() != levels.size() || (ok && freqs.size() < 2)) std::abort();
    for (qsizetype i = 0; i < freqs.size(); ++i)
        if (!(freqs[i] > 0) || !std::isfinite(freqs[i]) || !std::isfinite(levels[i])) std::abort();
    QList<double> gridF, gridL;
    cabingain::logResample(freqs, levels, gridF, gridL);
    if (gridF.size() != gridL.size()) std::abort();
    return 0;
}
