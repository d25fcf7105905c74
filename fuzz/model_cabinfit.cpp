// Measurement text exports: the parser and the sweep-pair fit on two arbitrary texts
// (the input is split at its first NUL byte, or in half).
#include "cabingain.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    const size_t split = nul ? size_t(static_cast<const char*>(nul) - bytes) : size / 2;
    const QByteArray nearfield(bytes, qsizetype(split));
    const QByteArray listening(bytes + std::min(size, split + (nul ? 1 : 0)),
                               qsizetype(size - std::min(size, split + (nul ? 1 : 0))));

    QList<double> freqs, levels;
    if (cabingain::parseRewExport(nearfield, freqs, levels)) {
        if (freqs.size() != levels.size()) std::abort();
        for (qsizetype i = 0; i < freqs.size(); ++i)
            if (!std::isfinite(freqs[i]) || !std::isfinite(levels[i])) std::abort();
    }
    const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    if (fit.ok && !(std::isfinite(fit.f0) && std::isfinite(fit.Q) && std::isfinite(fit.gain)))
        std::abort();
    return 0;
}
