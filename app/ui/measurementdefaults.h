#pragma once

#include "fieldrange.h"

// The measurement defaults of the Advanced Settings dialog, read by the wizard and the quick
// measurement form through a default QSettings.
namespace measurementdefaults {
inline constexpr const char* kSeriesResistorKey = "wizard/defaultRs";
inline constexpr const char* kAppliedVoltageKey = "wizard/defaultVmeas";
inline constexpr const char* kUserNameKey = "wizard/userName";
inline constexpr const char* kDefaultNotesKey = "wizard/defaultNotes";
inline constexpr double kDefaultRs = 50;
inline constexpr double kDefaultVmeas = 1;
// The ranges of the fields that edit them, Ω and V.
inline constexpr FieldRange kSeriesResistorRange{1, 1000, kDefaultRs};
inline constexpr FieldRange kAppliedVoltageRange{0.01, 50, kDefaultVmeas};

// The stored defaults held to those ranges; absent or unreadable ones read as the defaults.
double storedSeriesResistor();
double storedAppliedVoltage();
} // namespace measurementdefaults
