#include "modelbinding.h"

#include <QString>

#include <cmath>

namespace modelbinding {

namespace {

// Decimals of the shortest fixed-point text that reads back as exactly `value` (a file holds
// "28.1" or "30" as written); -1 when even 17 decimals do not.
int decimalsOf(double value) {
    for (int decimals = 0; decimals <= 17; ++decimals)
        if (QString::number(value, 'f', decimals).toDouble() == value) return decimals;
    return -1;
}

} // namespace

bool equalToFilePrecision(double fileValue, double value) {
    if (!std::isfinite(fileValue) || !std::isfinite(value)) return false;
    const int decimals = decimalsOf(fileValue);
    if (decimals < 0) return value == fileValue;
    return QString::number(value, 'f', decimals).toDouble() == fileValue;
}

bool bindingHolds(const BoxModel& model, const std::optional<boxmodelio::DriverIdentity>& saved,
                  const DriverRecord& record) {
    if (model.driverId < 0 || record.id != model.driverId) return false;
    if (saved) return record.make == saved->make && record.model == saved->model;
    return equalToFilePrecision(model.fs, record.fs) &&
           equalToFilePrecision(model.Qts, record.Qts) &&
           equalToFilePrecision(model.Vas_L, record.Vas * 1000.0) &&
           equalToFilePrecision(model.Re, record.Re);
}

} // namespace modelbinding
