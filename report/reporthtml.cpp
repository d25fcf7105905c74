#include "encgeo.h"
#include "reportparts.h"

#include <QDate>

#include <cmath>

namespace reportdoc {

namespace {

// Takes effect only through the pagebreak class in documentHead's style sheet, so the two have to
// change together.
constexpr char kPageBreak[] = "<div class='pagebreak'></div>";

QString titleOf(const PdfReportOptions& options) {
    return options.title.isEmpty() ? QStringLiteral("Kalvex Report") : options.title;
}

// Rounds to whole millimetres: 0.3456 m reads as 346.
QString mm0(double metres) {
    return QString::number(metres * 1000, 'f', 0);
}

// The inside size line of a box drawing's caption.
QString sizeLine(const encgeo::BoxSize& box) {
    const QString size = QStringLiteral("%1 &times; %2 &times; %3 mm inside")
                             .arg(mm0(box.width), mm0(box.height), mm0(box.depth));
    if (box.widthGiven && box.heightGiven && box.depthGiven)
        return size + QStringLiteral(", as entered");
    // At least one side was worked out, so the size is marked as approximate and the entered sides
    // are named, for example "(width and depth entered)". All three never get this far, so the
    // list holds two at most and " and " joins it correctly.
    QStringList entered;
    if (box.widthGiven) entered << QStringLiteral("width");
    if (box.heightGiven) entered << QStringLiteral("height");
    if (box.depthGiven) entered << QStringLiteral("depth");
    QString line = QStringLiteral("&asymp; ") + size;
    if (!entered.isEmpty())
        line += QStringLiteral(" (%1 entered)").arg(entered.join(QStringLiteral(" and ")));
    return line;
}

// Returns finished HTML lines. Port texts, notes and warnings are escaped here, so the caller
// joins the lines without escaping them again.
QStringList captionLines(const BoxModel& m) {
    const encgeo::Layout layout = encgeo::layoutFor(m);
    QStringList lines;
    if (m.encType == 5) {
        if (layout.hasBox)
            lines << QStringLiteral("Line %1 m, unfolded &middot; own scale")
                         .arg(QString::number(layout.lineLength, 'f', 2));
    } else if (m.encType == 2) {
        lines << QStringLiteral("Infinite baffle: no box");
    } else if (m.encType >= 0 && m.encType <= 4 && layout.box.width > 0 && layout.box.height > 0 &&
               layout.box.depth > 0) {
        // Type 2 was taken above, which leaves 0, 1, 3 and 4 here. If any side is not positive,
        // the size, ports and notes are all left out.
        lines << sizeLine(layout.box);
        for (const encgeo::PortView* port : {&layout.frontPort, &layout.port}) {
            // A layout can leave either port unset; valid keeps an empty line out of the caption.
            if (port->valid)
                lines << QStringLiteral("%1 %2").arg(port->name, port->sizeText()).toHtmlEscaped();
        }
        for (const QString& note : layout.notes)
            lines << note.toHtmlEscaped();
    }
    // Outside the type branches, so that a warning shows even where no size line could be written.
    for (const QString& warning : layout.warnings)
        lines << QStringLiteral("<font color='%1'>%2</font>")
                     .arg(QLatin1String(kRed), warning.toHtmlEscaped());
    return lines;
}

QString drawingsBlock(const QList<Entry>& entries, int plotWidth) {
    bool anyLine = false, anyBox = false;
    for (const Entry& e : entries) {
        anyLine = anyLine || e.model.encType == 5;
        anyBox = anyBox || e.model.encType != 5;
    }
    QString html = QStringLiteral(
        "<h3>Enclosures, to scale</h3><p class='note'>Side sections, front on the left. A box is "
        "drawn with the inside dimensions entered for it; where none were entered, its shape is "
        "assumed from the volume (sized to take the driver and port). Drivers, ports and chamber "
        "splits are drawn at true size; a very long port is shortened with a break and its "
        "length written on it.");
    // With a single entry there is nothing to compare, so the sentence is left out.
    if (entries.size() > 1 && anyBox)
        html += QStringLiteral(" The boxes share one scale, so their sizes compare.");
    if (anyLine)
        html += QStringLiteral(" A transmission line is drawn unfolded, at its own scale.");
    html += QStringLiteral(" Red marks a port or driver that does not fit the box as drawn.</p>");

    const QSize size = drawingSize(plotWidth);
    html += QStringLiteral("<table cellspacing='0' cellpadding='4' width='100%'>");
    // Rows of three. The inner loop always writes three cells, empty ones past the end, so that a
    // short last row keeps its column widths: with 4 entries, the second row has one drawing and
    // two blanks.
    for (qsizetype start = 0; start < entries.size(); start += 3) {
        html += QStringLiteral("<tr>");
        for (qsizetype i = start; i < start + 3; ++i) {
            html += QStringLiteral("<td width='33%' valign='top'>");
            if (i < entries.size()) {
                const Entry& e = entries[i];
                const QString caption =
                    QStringLiteral("<font color='%1'><b>%2</b></font> %3<br>%4")
                        .arg(e.colour.name(), e.tag, modelName(e.model),
                             captionLines(e.model).join(QStringLiteral("<br>")));
                html += QStringLiteral("<img src='enc://m%1' width='%2' height='%3'><br>%4")
                            .arg(QString::number(i), QString::number(size.width()),
                                 QString::number(size.height()), caption);
            }
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

// The page-fit append: a block that would run past the page but fits on one starts a new page.
class PageFit {
public:
    // head: what follows the page break that opens the section.
    PageFit(QString& html, const Measure& measure, double pageHeight, const QString& head)
        : out(html), measure(measure), pageHeight(pageHeight) {
        // Without a measure or a page height, as when reportHtml calls buildHtml, nothing is
        // measured and add() merely appends.
        if (!active()) return;
        // The head starts at the top of a page, so the remainder is what it fills of its last
        // page: a head of 2300 on pages of 1000 leaves 300 used.
        used = std::fmod(measure(head), pageHeight);
        line = measure(QStringLiteral("<p>&nbsp;</p>"));
    }
    // Example with pages of 1000 and 700 used: a block of 400 would end at 1100, so it moves to a
    // new page and 400 are used there. A block of 1200 fits on no page, so it runs on from where
    // it is, ends at 1900 and leaves 900 used.
    void add(const QString& block) {
        if (active()) {
            const double h = measure(block);
            double total = used + h;
            if (used > 0 && total > pageHeight && h <= pageHeight) {
                // With less than a line left the block goes to the next page by itself; a
                // break on top of that would leave a blank page.
                if (pageHeight - used >= line) out += QLatin1String(kPageBreak);
                // Holds for both ways onto the next page, by the explicit break or by itself: the
                // block now starts at the top.
                total = h;
            }
            used = std::fmod(total, pageHeight);
        }
        out += block;
    }

private:
    bool active() const { return measure && pageHeight > 0; }

    // The caller's string, not a copy. Text appended to it between calls of add() would not be
    // counted in used and would shift the later breaks.
    QString& out;
    // Held by reference too, so the function has to outlive this object.
    const Measure& measure;
    double pageHeight = 0;
    // Height already filled on the last page; the remainder keeps it below pageHeight, and an
    // exactly full page counts as 0.
    double used = 0;
    // Height of one empty text line, the least room in which a block can still start.
    double line = 0;
};

} // namespace

// Leaves the html and body elements open; buildHtml closes them after the last block.
QString documentHead() {
    return QStringLiteral(
        "<html><head><style>body { font-family: 'Segoe UI', 'Helvetica Neue', Arial, "
        "sans-serif;       font-size: 9pt; color: #111111; }h1 { font-size: 20pt; margin-top: 0; "
        "margin-bottom: 2pt; }h2 { font-size: 13pt; margin-top: 10pt; margin-bottom: 2pt; }h3 { "
        "font-size: 10.5pt; margin-top: 11pt; margin-bottom: 4pt; }p  { margin-top: 2pt; "
        "margin-bottom: 5pt; }td { font-size: 8pt; }.meta { color: #555555; margin-bottom: 8pt; "
        "}.cap  { font-size: 8.5pt; color: #333333; margin-bottom: 4pt; }.note { font-size: 8pt; "
        "color: #555555; }.pagebreak { page-break-before: always; }</style></head><body>");
}

// The terms are inserted as HTML without escaping, so a literal ampersand or angle bracket must be
// written as an entity. They are read as Latin-1, so characters outside it need entities as well.
QString glossaryBlock() {
    static const char* const terms[][2] = {
        {"&minus;3 dB point", "The frequency where the output has fallen 3 dB below the passband "
                              "&mdash; a practical measure of how low the system plays."},
        {"Tuning (f<sub>b</sub>)", "The frequency at which a port and the air in the box "
                                   "resonate. Around it the port does most of the work and the "
                                   "cone barely moves."},
        {"Q<sub>tc</sub>", "Damping of a sealed system. About 0.7 is flat; higher values give a "
                           "bass hump and looser bass, lower values an earlier, gentler "
                           "roll-off."},
        {"X<sub>max</sub> / X<sub>lim</sub>",
         "X<sub>max</sub> is the travel the driver handles cleanly; beyond it distortion rises "
         "quickly. X<sub>lim</sub> is where parts may collide."},
        {"Port air speed", "Fast air in a port turns turbulent and becomes audible as chuffing. "
                           "Larger or flared ports keep the speed down."},
        {"Sensitivity", "Sound level at 1 m for 1 W of input in the passband. Every doubling of "
                        "power adds 3 dB."},
        {"Group delay", "The time a frequency spends in the system. Large, peaky values in the "
                        "bass are heard as slow or boomy notes."},
    };
    QString html =
        QStringLiteral("<h3>Terms used</h3><table cellspacing='0' cellpadding='3' width='100%'>");
    for (const auto& term : terms)
        html += QStringLiteral("<tr><td width='120'><b>%1</b></td><td>%2</td></tr>")
                    .arg(QLatin1String(term[0]), QLatin1String(term[1]));
    html += QStringLiteral("</table>");
    return html;
}

// A third of the plot width, less 10 pixels that leave room for the cell padding: 690 gives 220 by
// 132. The integer division drops any remainder.
QSize drawingSize(int plotWidth) {
    const int width = plotWidth / 3 - 10;
    return {width, int(std::lround(0.6 * width))};
}

// A function of its own because buildHtml needs the identical text twice, once to append and once
// for PageFit to measure.
QString modelDataHead(const QList<Entry>& entries, int plotWidth) {
    return QStringLiteral("<h2>Model data</h2>") + legendTable(entries) +
           drawingsBlock(entries, plotWidth);
}

// Widths and heights of the plots go straight into the image tags. The measure and the page height
// affect only the breaks within the model data section; the rest of the document is the same
// without them.
QString buildHtml(const QList<Entry>& entries, const PdfReportOptions& options, int plotWidth,
                  int plotHeight, const Measure& measure, double pageHeight) {
    QString html = documentHead();
    // The title can be any text, so it is escaped before it goes into the markup.
    html += QStringLiteral("<h1>%1</h1>").arg(titleOf(options).toHtmlEscaped());
    html += QStringLiteral("<p class='meta'>Loudspeaker enclosure comparison &middot; %1 model%2 "
                           "&middot; exported %3 by Kalvex</p>")
                .arg(QString::number(entries.size()),
                     entries.size() == 1 ? QString() : QStringLiteral("s"),
                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    html += conditionsBlock(entries, options);
    html += QStringLiteral("<h3>At a glance</h3>") + glanceTable(entries);
    html += QStringLiteral(
                "<p class='note'>Each model keeps its colour and number (M1, M2, &hellip;) in "
                "every plot and table. <b>&minus;3&nbsp;dB</b>: how low it plays. <b>Level</b>: "
                "passband level at 1 m with the applied power. <b>Cone travel</b> and <b>port "
                "speed</b>: the highest value from %1 Hz up, then its limit. <b>Load</b>: the "
                "lowest impedance one amplifier sees. <b>Limits</b>: OK, what is exceeded at "
                "this power (in red), or what the model lacks the data to check (not "
                "checked).</p>")
                .arg(trim(20));
    html += findingsBlock(entries, options);
    html += QStringLiteral(
        "<p class='note'>All figures are simulations from the driver parameters listed under "
        "&ldquo;Model data&rdquo;. A real room or vehicle adds gain at low frequencies, and a "
        "real driver departs from the model as it approaches its limits.</p>");

    const QList<PlotSpec> specs = plotSpecs(entries, options);
    for (qsizetype i = 0; i < specs.size(); ++i) {
        // Two plots to a page, each page opening with the legend so that the colours can be read
        // there: 5 plots break at i = 0, 2 and 4 and fill three pages.
        if (i % 2 == 0) html += QLatin1String(kPageBreak) + legendTable(entries);
        html += plotHeading(specs[i]);
        // In a block of its own: Qt otherwise sets the image in the caption's paragraph and
        // gives every caption line the image's height.
        html += QStringLiteral("<div><img src='plot://%1' width='%2' height='%3'></div>")
                    .arg(specs[i].key, QString::number(plotWidth), QString::number(plotHeight));
    }

    const QString head = modelDataHead(entries, plotWidth);
    html += QLatin1String(kPageBreak) + head;
    // Created after the head was appended and before the first table, so that its count starts
    // where the head ends. From here to the closing tags, blocks go in through add() alone.
    PageFit fit(html, measure, pageHeight, head);
    for (const QString& table : modelDataTables(entries, options))
        fit.add(table);
    // Added like the tables, so a glossary that fits on one page is not split across two.
    fit.add(glossaryBlock());

    html += QStringLiteral("</body></html>");
    return html;
}

} // namespace reportdoc
