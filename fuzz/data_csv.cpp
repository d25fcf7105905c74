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
        if (issue.row < 0) std::abort();
    (void)drivercsv::parseCsv(text);
    // The bytes as a file holds them: valid UTF-8 reads exactly as the decoded text does.
    const drivercsv::ImportResult fromBytes = drivercsv::importBytes(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!fromBytes.readAsLatin1 &&
        (fromBytes.ok != r.ok || fromBytes.drivers.size() != r.drivers.size() ||
         fromBytes.openQuoteRow != r.openQuoteRow))
        std::abort();
    (void)drivercsv::csvField(text);
    // What we write we must read back as the same number of drivers.
    if (r.ok) {
        const drivercsv::ImportResult again = drivercsv::importCsv(drivercsv::exportCsv(r.drivers));
        if (!again.ok || again.drivers.size() != r.drivers.size()) std::abort();
    }
    return 0;
}
