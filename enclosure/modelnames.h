#pragma once

#include "boxmodel.h"

#include <QString>

// The automatic name of a model: "<driver> / <size> / <type>". `driverRow` is the driver
// combo's text for the model's driver ("Make Model  (fs …)"), empty when it has none; the
// part before the parenthesis names the driver, "Driver" when nothing is left.
QString autoModelName(const BoxModel& model, const QString& driverRow);

// What the box does, in one line for the model list: the -3 dB point and the tuning, Qtc or
// the line's first resonance ("damped" when the stuffing has absorbed it), or a bandpass's
// passband. Reads the derived results.
QString modelSummaryLine(const BoxModel& model);
