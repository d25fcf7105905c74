/*
 * Each function reads its setting anew on every call, so a changed default takes effect the next
 * time it is asked for.
 */
#include "measurementdefaults.h"

#include <QSettings>

namespace measurementdefaults {

double storedSeriesResistor() {
    return kSeriesResistorRange.hold(
        QSettings().value(QLatin1String(kSeriesResistorKey), kDefaultRs));
}

double storedAppliedVoltage() {
    return kAppliedVoltageRange.hold(
        QSettings().value(QLatin1String(kAppliedVoltageKey), kDefaultVmeas));
}

} // namespace measurementdefaults
