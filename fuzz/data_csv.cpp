// Driver CSV import on arbitrary text: never a crash, a hang or a sanitizer report, and
// every imported record comes with consistent issue rows.
#include "drivercsv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const drivercsv::ImportResult r = drivercsv::importCsv(text);
    if (!r.ok && !r.drivers.isEmpty())
        std::abort(); // a failed import must not hand back half a result
    for (const drivercsv::ParseIssue& issue : r.issues)
        if (issue.row < 0 || issue.line <= issue.row) std::abort(); // each row takes a line or more
    (void)drivercsv::parseCsv(text);
    // Every driver imported can be opened and used; every held value and skipped row is named.
    for (const DriverRecord& d : r.drivers)
        if (!isUsableRecord(d)) std::abort();
    for (const drivercsv::HeldValue& h : r.held)
        if (h.row < 1 || h.line <= h.row || h.column.isEmpty()) std::abort();
    for (const drivercsv::SkippedRow& s : r.skipped)
        if (s.row < 1 || s.line <= s.row || s.reason.isEmpty()) std::abort();
    // The bytes as a file holds them: valid UTF-8 reads exactly as the decoded text does.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const drivercsv::ImportResult fromBytes = drivercsv::importBytes(bytes);
    if (bytes.isValidUtf8() == fromBytes.readAsLatin1 && !fromBytes.readAsUtf16 &&
        !fromBytes.error.startsWith(QLatin1String("The file is UTF-32")))
        std::abort(); // Latin-1 exactly when the bytes are not UTF-8
    if (bytes.isValidUtf8() &&
        (fromBytes.ok != r.ok || fromBytes.drivers.size() != r.drivers.size() ||
         fromBytes.skipped.size() != r.skipped.size() || fromBytes.openQuoteRow != r.openQuoteRow))
        std::abort();
    (void)drivercsv::csvField(text);
    // What we write we must read back as the same drivers, nothing held or skipped.
    if (r.ok) {
        const drivercsv::ImportResult again = drivercsv::importCsv(drivercsv::exportCsv(r.drivers));
        if (!again.ok || again.drivers.size() != r.drivers.size() || !again.held.isEmpty() ||
            !again.skipped.isEmpty())
            std::abort();
    }
    return 0;
}
