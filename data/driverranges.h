#pragma once

#include "driverrecord.h"

#include <QList>
#include <QString>

#include <span>

// How a read gives a record's numbers: held to the entry fields' ranges, as the pages and the
// models use them (driverranges::heldToFields), or exactly as stored.
enum class DriverValues { Held, AsStored };

// The range of every number of a driver record, as the entry forms let a user type it, written
// once. Records read from the database are held to it, so the pages, the enclosure models and
// the report only ever see values a user could have entered.
namespace driverranges {

struct NumberRange {
    const char* name; // the field (its column in the drivers table)
    double DriverRecord::*field;
    double low, high; // in the unit the form shows
    double toRecord;  // record value = form value × toRecord
};

std::span<const NumberRange> numbers();

// The record with every number held to its field's range: a value that is not a number takes
// the value of a new record, 0 or below stays "missing" (0), and the voltage mode and the coil
// wiring are 0 or 1. Values no form edits, the impedances and the checks worked out from the
// readings, are held to finite values of 0 or more.
DriverRecord heldToFields(DriverRecord rec);
// One number of heldToFields: `stored` (record units) held to the range of `range`.
double heldValue(const NumberRange& range, double stored);
// The range of a record field; null for a field with none.
const NumberRange* rangeOf(double DriverRecord::*field);

// A number of a record as stored that heldToFields changes: beyond its field's range, below
// 0 or not a number.
struct HeldValue {
    const NumberRange* range;
    double stored; // record units
    double held;   // record units
};
// The held numbers of `asStored`, in the order of numbers(); empty when it holds none.
QList<HeldValue> heldValues(const DriverRecord& asStored);
// A stored value as written, without a page's rounding (2500, 150, -50, inf).
QString storedText(double v);

} // namespace driverranges
