/*
 * Narrows a list of driver records to those inside the set bounds. apply() hands the list back as
 * it is when no bound is set, and otherwise puts each record through passes(), which holds four
 * values to their entry ranges, brings them to display units and tests each against its pair of
 * bounds.
 */
#include "driverfilter.h"

#include "driverranges.h"

namespace {

// Relative slack for the inclusive comparison, far below any step of the range boxes.
constexpr double kMargin = 1e-9;

// An upper bound of 3.6 admits values up to 3.6000000036. The slack scales with the bound, so a
// bound of 0 is compared exactly.
bool inside(double value, const std::optional<double>& from, const std::optional<double>& to) {
    if (from && value < *from * (1.0 - kMargin)) return false;
    if (to && value > *to * (1.0 + kMargin)) return false;
    return true;
}

} // namespace

int DriverFilter::setCount() const {
    int n = 0;
    for (const std::optional<double>* b :
         {&fsFrom, &fsTo, &qtsFrom, &qtsTo, &vasFrom, &vasTo, &reFrom, &reTo})
        n += b->has_value() ? 1 : 0;
    return n;
}

bool DriverFilter::passes(const DriverRecord& rec) const {
    using driverranges::heldValue;
    using driverranges::rangeOf;
    // Looked up once, on the first call, and dereferenced unchecked below: these four fields must
    // keep their range entries.
    static const driverranges::NumberRange* const fs = rangeOf(&DriverRecord::fs);
    static const driverranges::NumberRange* const qts = rangeOf(&DriverRecord::Qts);
    static const driverranges::NumberRange* const vas = rangeOf(&DriverRecord::Vas);
    static const driverranges::NumberRange* const re = rangeOf(&DriverRecord::Re);
    // Vas is held in its stored unit first and only then multiplied by 1000 to litres: 0.0036 is
    // compared as 3.6.
    return inside(heldValue(*fs, rec.fs), fsFrom, fsTo) &&
           inside(heldValue(*qts, rec.Qts), qtsFrom, qtsTo) &&
           inside(heldValue(*vas, rec.Vas) * 1000.0, vasFrom, vasTo) &&
           inside(heldValue(*re, rec.Re), reFrom, reTo);
}

QList<DriverRecord> DriverFilter::apply(const QList<DriverRecord>& records) const {
    if (!isActive()) return records;
    QList<DriverRecord> out;
    out.reserve(records.size());
    for (const DriverRecord& r : records)
        if (passes(r)) out.append(r);
    return out;
}
