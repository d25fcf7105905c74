#include "modelbinding.h"

#include <QString>

#include <cmath>

namespace modelbinding {

namespace {

// Digits of the shortest decimal text that reads back as exactly `value`.
int significantDigits(double value) {
    for (int digits = 1; digits < 17; ++digits)
        if (QString::number(value, 'g', digits).toDouble() == value) return digits;
    return 17;
}

} // namespace

bool equalToFilePrecision(double fileValue, double value) {
    if (!std::isfinite(fileValue) || !std::isfinite(value)) return false;
    const int digits = significantDigits(fileValue);
    return QString::number(value, 'g', digits).toDouble() == fileValue;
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
