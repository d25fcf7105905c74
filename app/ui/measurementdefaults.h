#pragma once

// The measurement defaults of the Advanced Settings dialog, read by the wizard and the quick
// measurement form through a default QSettings.
namespace measurementdefaults {
inline constexpr const char* kSeriesResistorKey = "wizard/defaultRs";
inline constexpr const char* kAppliedVoltageKey = "wizard/defaultVmeas";
inline constexpr const char* kUserNameKey = "wizard/userName";
inline constexpr const char* kDefaultNotesKey = "wizard/defaultNotes";
inline constexpr double kDefaultRs = 50;
inline constexpr double kDefaultVmeas = 1;
} // namespace measurementdefaults
