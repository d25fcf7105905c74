#pragma once

#include "driverrecord.h"

#include <QList>
#include <QString>

#include <array>

class QWidget;

// Two or more drivers side by side: one row per parameter, the best value marked where the
// better direction is clear.
namespace drivercompare {

struct Row {
    const char* label; // as shown
    const char* unit;  // empty for dimensionless parameters
    int decimals;
    int direction;                        // +1 higher is better, -1 lower is better, 0 neither
    double (*value)(const DriverRecord&); // in display units; 0 or below is missing
};

inline constexpr int kRowCount = 17;
const std::array<Row, kRowCount>& rows();

// "Vas (L)", or the label alone for a dimensionless row.
QString rowHeader(const Row& row);
// The value with the row's decimals, or an empty text when it is missing.
QString valueText(const Row& row, const DriverRecord& rec);
// Index of the best driver of a row: the leftmost of equal best values; -1 when the row has
// no direction or no driver has the value.
int bestIndex(const Row& row, const QList<DriverRecord>& drivers);
// The comparison as CSV: a header line, then one line per row, each ending in a line feed.
// Fields are quoted as in the driver files, so a make with a comma keeps its column.
QString csvText(const QList<DriverRecord>& drivers);

// Shows the comparison in a modal dialog with a "Copy as CSV" button, until it is closed.
void runDialog(QWidget* parent, const QList<DriverRecord>& drivers);

} // namespace drivercompare
