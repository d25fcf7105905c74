// Feeds the solvers models whose numeric fields come from the fuzz input: zero, negative,
// huge, NaN and infinite values included. Nothing may crash, trip a sanitizer or hang;
// a model of moderate finite values must give finite numbers wherever one is promised.
#include "bandpass.h"
#include "drivelimits.h"
#include "hpfilter.h"
#include "ported.h"
#include "tline.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the raw input into model fields, one draw after another from a single read position, so
// the order of draws in the entry point decides which bytes reach which field. Adding or moving a
// draw shifts what the later ones read, and saved inputs then build different models.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Past the end it yields 0 instead of failing, so a short input still builds a whole model:
    // value() then gives 0.0 and count() gives -1.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A tag byte picks a special value or a raw double from the next eight bytes.
    double value(bool& moderate) {
        // Tags below 64 wrap round this list by remainder: tag 13 gives index 1, which is -1.0.
        // The length is taken from the array, so an added entry needs no change to the picking
        // code.
        static const double special[] = {0.0, -1.0,     1.0,       1e-300, 1e300, -1e300,
                                         NAN, INFINITY, -INFINITY, 0.5,    35.0,  7.0};
        const uint8_t tag = byte();
        double v;
        if (tag < 64) {
            v = special[tag % (sizeof special / sizeof special[0])];
        } else if (tag < 192) {
            v = (tag - 64) * 0.5; // 0 .. 63.5, the everyday range
        } else {
            // The first byte read becomes the most significant. memcpy then moves the bit pattern
            // into the double without breaking the aliasing rules, and NaNs and subnormals can
            // come out as well.
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | byte();
            std::memcpy(&v, &bits, sizeof v);
        }
        // Finite results are promised for the sizes a model can hold: up to 1e4, and no
        // subnormal-scale values such as a 1e-300 mm bore, whose impedances overflow.
        if (!(std::abs(v) <= 1e4) || (v != 0 && std::abs(v) < 1e-9)) moderate = false;
        // The value is returned even when it cleared the flag: the solvers still get it, and only
        // the finiteness checks are dropped. Nothing here sets the flag back to true, so one such
        // draw is enough.
        return v;
    }
    // Bytes below 200 give -1 to 6, so negative, zero and small values all occur: 13 gives 13 % 8
    // - 1 = 4. The rest give 200 to 255 million, which still fits an int32_t.
    int32_t count() {
        const uint8_t b = byte();
        return b < 200 ? int32_t(b % 8) - 1 : int32_t(b) * 1000000;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Aborting makes the fuzzer record the input as a crash; unlike assert, this still works when
// NDEBUG is defined.
void requireAt(bool ok, int line) {
    if (!ok) {
        std::fprintf(stderr, "non-finite result, check at line %d\n", line);
        std::abort();
    }
}
// A macro, so that __LINE__ expands at the call and the message points to the check that failed.
#define require(ok) requireAt((ok), __LINE__)

bool finite(std::complex<double> z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    bool moderate = true;
    BoxModel m;
    // Pointers to members let one loop draw all these fields. A numeric field of the model is
    // varied only if it is listed here or among the integers below.
    double BoxModel::*const doubles[] = {&BoxModel::fs,
                                         &BoxModel::Vas_L,
                                         &BoxModel::Qts,
                                         &BoxModel::Qes,
                                         &BoxModel::Qms,
                                         &BoxModel::Re,
                                         &BoxModel::mms_g,
                                         &BoxModel::BL,
                                         &BoxModel::Sd_cm2,
                                         &BoxModel::lineLength_cm,
                                         &BoxModel::lineDiameter_mm,
                                         &BoxModel::lineWidth_mm,
                                         &BoxModel::lineHeight_mm,
                                         &BoxModel::lineMouthDiameter_mm,
                                         &BoxModel::lineMouthWidth_mm,
                                         &BoxModel::lineMouthHeight_mm,
                                         &BoxModel::lineStuffing_kgm3,
                                         &BoxModel::lineDriverOffset_pct,
                                         &BoxModel::lineDriver2Offset_pct,
                                         &BoxModel::volumeL,
                                         &BoxModel::fb,
                                         &BoxModel::QL,
                                         &BoxModel::volumeFront_L,
                                         &BoxModel::fbFront,
                                         &BoxModel::QLFront,
                                         &BoxModel::portFrontWidth_mm,
                                         &BoxModel::portFrontHeight_mm,
                                         &BoxModel::portWidth_mm,
                                         &BoxModel::portHeight_mm,
                                         &BoxModel::xmax_mm,
                                         &BoxModel::xlim_mm,
                                         &BoxModel::pe_W,
                                         &BoxModel::addedMass_g,
                                         &BoxModel::hpfFreq,
                                         &BoxModel::alpha,
                                         &BoxModel::fc,
                                         &BoxModel::Qtc,
                                         &BoxModel::sensitivity_dB,
                                         &BoxModel::peakLevel_dB};
    for (auto field : doubles)
        m.*field = in.value(moderate);
    qint32 BoxModel::*const ints[] = {
        &BoxModel::encType,        &BoxModel::lineShape,      &BoxModel::lineClosedEnd,
        &BoxModel::lineDualDriver, &BoxModel::lineDualFlip,   &BoxModel::portFrontShape,
        &BoxModel::numPortsFront,  &BoxModel::portFrontFlare, &BoxModel::portShape,
        &BoxModel::numPorts,       &BoxModel::portFlare,      &BoxModel::numDrivers,
        &BoxModel::mounting,       &BoxModel::wiringMode,     &BoxModel::hpfOrder};
    for (auto field : ints)
        m.*field = in.count();
    // count() yields at most 6 or at least 200 million, so the limit of 64 sets just the huge
    // counts apart. The other integer fields may be huge, and any of them may be -1, without
    // lifting the checks.
    if (m.numDrivers > 64 || m.numPorts > 64 || m.numPortsFront > 64) moderate = false;
    const double f = in.value(moderate);
    const double power = in.value(moderate);
    // The promise of finite numbers holds for finite fields in a plausible range.
    const bool check = moderate && f > 0 && power >= 0;

    // The solvers run whatever encType says and whether or not check holds. check gates only the
    // demand for finite results, so a crash or sanitizer report still counts for an extreme model.
    const pp::PortedResult r = pp::portedSolve(m, f, power);
    const double raw = pp::portedSplRaw(m, f, power);
    if (check)
        require(finite(r.cone) && finite(r.port) && std::isfinite(r.zMag) &&
                std::isfinite(r.portSpeed) && std::isfinite(raw));
    (void)pp::portZ(m, f, power);
    (void)hasSystemZData(m);

    // A model that does not qualify as a bandpass gets zero flows and m.Re as zMag, which passes
    // the check below because a moderate Re is finite.
    const pp::BandpassResult bp = pp::bandpassSolve(m, f, power);
    const double bpRaw = pp::bandpassSplRaw(m, f, power);
    if (check)
        require(finite(bp.cone) && finite(bp.front) && finite(bp.rear) && std::isfinite(bp.zMag) &&
                std::isfinite(bp.rearSpeed) && std::isfinite(bp.frontSpeed) &&
                std::isfinite(bpRaw));
    // The trim is drawn after check was computed, so a NaN or infinite trim does not lift the
    // demand below. Sample frequencies that become NaN or infinite give zero output, and the
    // ripple scan skips them.
    const pp::BandpassResponse resp = pp::bandpassResponse(m, in.value(moderate));
    // Without ok the response may be half filled, for example with peakDb set and both edges still
    // 0.
    if (check && resp.ok)
        require(std::isfinite(resp.lowHz) && std::isfinite(resp.highHz) &&
                std::isfinite(resp.peakDb) && std::isfinite(resp.rippleDb));

    const pp::LineResult line = pp::lineSolve(m, f);
    const pp::LineResult dual = pp::lineDualSolve(m, f);
    if (check)
        require(finite(line.cone) && finite(line.mouth) && finite(dual.cone) && finite(dual.mouth));
    // This search has its own range, and the two calls after it take only the model, so none of
    // the three depends on the drawn f or power.
    const pp::LinePeak peak = pp::lineFirstPeak(m, 10, 400);
    const double quarter = pp::lineEmptyQuarterWave(m);
    const double tuning = pp::lineTuning(m);
    if (check) {
        require(std::isfinite(peak.freq) && std::isfinite(peak.ratio));
        require(std::isfinite(quarter));
        require(std::isfinite(tuning));
    }

    const double x = coneDisplacement_mm(m, f, power);
    const PowerLimit limit = maxPowerAt(m, f);
    // splSmallSignalDb may be NaN by contract (no data or no output at f).
    (void)splSmallSignalDb(m, makeSplContext(m), f);
    // hpfOrder comes from count() and does not affect moderate, so the delay must be finite and
    // not negative even for an order of -1 or 200 million.
    const double gd = filt::groupDelayMs(m.hpfOrder, m.hpfFreq, f);
    if (check) {
        require(std::isfinite(x));
        require(std::isfinite(limit.watts));
        require(std::isfinite(gd) && gd >= 0);
    }
    return 0;
}
