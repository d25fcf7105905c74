#pragma once

#include "boxmodel.h"

#include <QString>

// The automatic name of a model: "<driver> / <size> / <type>". `driverRow` is the driver
// combo's text for the model's driver ("Make Model  (fs …)"), empty when it has none; the
// part before the parenthesis names the driver, "Driver" when nothing is left.
QString autoModelName(const BoxModel& model, const QString& driverRow);
