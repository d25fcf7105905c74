#pragma once

#include "driverrecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// Driver collections as comma-separated text: one header line, one driver per line,
// double-quote quoting, the point as decimal separator. The caller reads and writes the file.
namespace drivercsv {

// One cell that could not be read; the import carries on with a fallback value.
struct ParseIssue {
    int row = 0;    // index among the parsed rows; the header is row 0, blank lines don't count
    int line = 0;   // the line of the text the row begins on, counted from 1
    QString column; // lower-case column key, e.g. "date", "qts", "voice_coil"
    QString text;   // the offending cell, trimmed
};

// A value beyond the range of the field that edits it, stored held to that range.
struct HeldValue {
    int row = 0;    // as in ParseIssue
    int line = 0;   // as in ParseIssue
    QString column; // lower-case column key
    QString text;   // the cell as written, trimmed
    QString stored; // the value stored, as the export writes it
};

// A row that is not imported: the pages could neither open nor use the driver.
struct SkippedRow {
    int row = 0;  // as in ParseIssue
    int line = 0; // as in ParseIssue
    QString reason;
};

struct ImportResult {
    bool ok = false; // the header held every required column
    QString error;   // why, when !ok
    QList<DriverRecord> drivers;
    QList<ParseIssue> issues;
    QList<HeldValue> held;
    QList<SkippedRow> skipped;
    // Where a quote opened that the text never closed (the row numbered as in ParseIssue, the
    // line of the text counted from 1); -1 when every quote closed. From there to the end the
    // text was read as one cell.
    int openQuoteRow = -1;
    int openQuoteLine = -1;
    // importBytes(): the bytes were not valid UTF-8 and were read as Latin-1.
    bool readAsLatin1 = false;
    // importBytes(): the bytes began with a UTF-16 byte-order mark and were read as UTF-16.
    bool readAsUtf16 = false;
    // The progress callback stopped the import; nothing else in the result is kept.
    bool cancelled = false;
};

// Called now and then during an import with the share of the text read so far (0 to 1);
// returning false stops the import.
using ImportProgress = std::function<bool(double done)>;

// The text as written into a line: quoted when it holds a comma, a quote, CR or LF.
QString csvField(const QString& text);

// Header plus one line per record; every line ends with a line feed.
QString exportCsv(const QList<DriverRecord>& drivers);
// The parts of exportCsv: the header line, and the lines of some records without it.
QString exportHeader();
QString exportRows(std::span<const DriverRecord> drivers);

// Rows of field texts; blank lines are dropped.
QList<QStringList> parseCsv(const QString& text);

// Records in file order (id -1 each), every value held to the range of the field that edits it,
// with the cells that failed to read, the values held and the rows skipped. A row is imported
// only with a make, a model and fs above 0, as the pages need it.
ImportResult importCsv(const QString& text, const ImportProgress& progress = {});
// The same from a file's bytes as they are: UTF-8 with or without a byte-order mark, or UTF-16
// with its mark; bytes that are not valid UTF-8 are read as Latin-1 (and readAsLatin1 says so).
ImportResult importBytes(QByteArrayView bytes, const ImportProgress& progress = {});

} // namespace drivercsv
