#pragma once

#include "driverrecord.h"

#include <QList>

#include <optional>

// Parameter ranges on the driver list, in display units (Hz, -, L, ohm). An empty bound does
// not filter; a set bound is inclusive.
struct DriverFilter {
    std::optional<double> fsFrom, fsTo;
    std::optional<double> qtsFrom, qtsTo;
    std::optional<double> vasFrom, vasTo; // litres
    std::optional<double> reFrom, reTo;

    // How many of the eight bounds are set.
    int setCount() const;
    bool isActive() const { return setCount() > 0; }
    // True when the driver lies inside every set bound, with its values held to the entry
    // fields' ranges as the list shows them (a record as stored with fs 2500 Hz has 2000 Hz).
    // A stored value that differs from a bound only by rounding (3.6 L read back as
    // 3.6000000000000005 L) counts as equal.
    bool passes(const DriverRecord& rec) const;
    // The passing records, in their order.
    QList<DriverRecord> apply(const QList<DriverRecord>& records) const;
};
