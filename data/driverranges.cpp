#include "driverranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace driverranges {

namespace {

using R = DriverRecord;
constexpr double kNoLimit = std::numeric_limits<double>::max();

// The datasheet form, the quick measurement form (set-up and readings) and the wizard, in the
// units their boxes show.
const NumberRange kNumbers[] = {
    {"v_meas", &R::v_meas, 0.01, 50, 1},
    {"r_series", &R::r_series, 1, 1000, 1},
    {"Re", &R::Re, 0, 200, 1},
    {"fs", &R::fs, 0, 2000, 1},
    {"f1", &R::f1, 0, 2000, 1},
    {"f2", &R::f2, 0, 2000, 1},
    {"delta_m", &R::delta_m, 0, 500, 1e-3},
    {"fo", &R::fo, 0, 2000, 1},
    {"Dd", &R::Dd, 0, 800, 1e-3},
    {"f3", &R::f3, 0, 100000, 1},
    {"Qms", &R::Qms, 0, 100, 1},
    {"Qes", &R::Qes, 0, 100, 1},
    {"Qts", &R::Qts, 0, 100, 1},
    {"mms", &R::mms, 0, 2000, 1e-3},
    {"Rms", &R::Rms, 0, 100, 1},
    {"BL", &R::BL, 0, 500, 1},
    {"Cms", &R::Cms, 0, 10000, 1e-3},
    // The form takes 5000 cm²; a measurement makes up to π·(400 mm)² from the largest Dd.
    {"Sd", &R::Sd, 0, 5027, 1e-4},
    {"Vas", &R::Vas, 0, 99999, 1e-3},
    {"Le", &R::Le, 0, 100, 1e-3},
    {"Znom", &R::Znom, 0, 1000, 1},
    {"fLe", &R::fLe, 0, 100000, 1},
    {"KLe", &R::KLe, 0, 100, 1},
    {"Xmax", &R::Xmax, 0, 200, 1},
    {"Xlim", &R::Xlim, 0, 200, 1},
    {"Pe", &R::Pe, 0, 10000, 1},
    {"Hg", &R::Hg, 0, 50, 1},
    {"spl", &R::spl, 0, 200, 1},
    // Sd × Xmax at the largest of both, cm³.
    {"Vd", &R::Vd, 0, 5027 * 20, 1},
    // Worked out from the readings; no box edits them.
    {"Zmax", &R::Zmax, 0, kNoLimit, 1},
    {"Zmin", &R::Zmin, 0, kNoLimit, 1},
    {"Z12", &R::Z12, 0, kNoLimit, 1},
    {"fs_verify", &R::fs_verify, 0, kNoLimit, 1},
    {"R0", &R::R0, 0, kNoLimit, 1},
};

} // namespace

std::span<const NumberRange> numbers() {
    return kNumbers;
}

double heldValue(const NumberRange& range, double stored) {
    if (!std::isfinite(stored)) {
        static const DriverRecord fresh;
        return fresh.*range.field;
    }
    if (!(stored > 0)) return 0; // 0 or below stays "missing", 0
    return std::clamp(stored, range.low * range.toRecord, range.high * range.toRecord);
}

const NumberRange* rangeOf(double DriverRecord::*field) {
    for (const NumberRange& r : kNumbers)
        if (r.field == field) return &r;
    return nullptr;
}

DriverRecord heldToFields(DriverRecord rec) {
    for (const NumberRange& r : kNumbers) {
        double& v = rec.*r.field;
        v = heldValue(r, v);
    }
    rec.voltage_mode = std::clamp(rec.voltage_mode, 0, 1);
    rec.dvc_wiring = rec.dvc_wiring != 0 ? 1 : 0;
    return rec;
}

QList<HeldValue> heldValues(const DriverRecord& asStored) {
    QList<HeldValue> out;
    const DriverRecord held = heldToFields(asStored);
    for (const NumberRange& r : kNumbers) {
        const double stored = asStored.*r.field;
        // -0.0 and 0 are both "missing"; a NaN never equals its held value.
        if (!(stored == held.*r.field)) out.append({&r, stored, held.*r.field});
    }
    return out;
}

QString storedText(double v) {
    return QString::number(v, 'g', 10);
}

} // namespace driverranges
