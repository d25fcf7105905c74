#pragma once

#include "boxmodel.h"
#include "boxmodelio.h"
#include "driverrecord.h"

#include <optional>

// Whether a model read from a file still belongs to the database driver its driverId names.
// Ids are local to one database: another installation, or the same drivers imported in
// another order, gives the same id to another driver.
namespace modelbinding {

// True when `value` rounded to the decimals that `fileValue` carries (those of the shortest
// text that reads back as it) is `fileValue`: 28.1 in a file matches 28.1 and 28.104, not
// 28.2; 30 matches 30.4, not 30.6.
bool equalToFilePrecision(double fileValue, double value);

// Whether `model` may stay bound to `record`, the database's driver of the model's id (a
// default record, id -1, when there is none). With the driver's make and model saved beside
// the model: only the same make and model. Without them (older files): only when the driver's
// fs, Qts, Vas and Re equal the model's to the file's precision.
bool bindingHolds(const BoxModel& model, const std::optional<boxmodelio::DriverIdentity>& saved,
                  const DriverRecord& record);

} // namespace modelbinding
