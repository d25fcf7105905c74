#pragma once

#include "driverrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// Driver collections as comma-separated text: one header line, one driver per line,
// double-quote quoting, the point as decimal separator. Text only; the caller reads and
// writes the file.
namespace drivercsv {

// One cell that could not be read; the import carries on with a fallback value.
struct ParseIssue {
    int row = 0;    // index among the parsed rows; the header is row 0, blank lines don't count
    QString column; // lower-case column key, e.g. "date", "qts", "voice_coil"
    QString text;   // the offending cell, trimmed
};

struct ImportResult {
    bool ok = false; // the header held every required column
    QString error;   // why, when !ok
    QList<DriverRecord> drivers;
    QList<ParseIssue> issues;
};

// The text as written into a line: quoted when it holds a comma, a quote, CR or LF.
QString csvField(const QString& text);

// Header plus one line per record; every line ends with a line feed.
QString exportCsv(const QList<DriverRecord>& drivers);

// Rows of field texts; blank lines are dropped.
QList<QStringList> parseCsv(const QString& text);

// Records in file order (id -1 each) and the cells that failed to read.
ImportResult importCsv(const QString& text);

} // namespace drivercsv
