/*
 * Turns the chosen models into report entries in the same order, each with an effective driver, a
 * colour, a tag and a summary.
 */
#include "alignments.h"
#include "reportparts.h"
#include "theme.h"

namespace reportdoc {

QList<Entry> buildEntries(const QList<BoxModel>& models, const PdfReportOptions& options) {
    // Made before the palette is read and alive until return, so the colour lookups all run inside
    // it.
    const Theme::PrintScope print;
    const QList<QColor> palette = Theme::instance().curvePalette();
    QList<Entry> entries;
    entries.reserve(models.size());
    for (qsizetype i = 0; i < models.size(); ++i) {
        const BoxModel& m = models[i];
        Entry e;
        e.model = m;
        e.effective = alignments::effectiveDriver(m);
        // The model's own valid colour wins; otherwise the palette repeats by position: with 8
        // colours, i = 8 takes the first again.
        if (m.color.isValid())
            e.colour = Theme::printCurveColor(m.color);
        else if (!palette.isEmpty())
            e.colour = palette[i % palette.size()];
        else
            e.colour = QColor(0xD9, 0x77, 0x06);
        e.tag = QStringLiteral("M%1").arg(i + 1);
        e.summary = report::summarise(m, options.power, options.perDriver);
        entries.append(std::move(e));
    }
    return entries;
}

} // namespace reportdoc
