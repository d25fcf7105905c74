/*
 * Builds the explanatory parts of the report as HTML: the list of plots with captions, the colour
 * legend, the test conditions and the list of findings. plotSpecs() decides from the entries which
 * plots appear, and that list then drives both the rendering and the headings. The functions keep
 * no state and hand back strings, so the painting code can measure a heading or legend before the
 * real document is laid out. Model names, cabin names, notes and findings are escaped here, while
 * captions are already HTML and must not be escaped again.
 */
#include "ppcore.h"
#include "reportparts.h"

namespace reportdoc {

namespace {

// Each enclosure type has its own test for enough data. The default branch takes sealed and
// infinite-baffle models and also any unknown type.
bool completeData(const BoxModel& e) {
    switch (e.encType) {
    case 1:
        return pp::hasPortedData(e);
    case 3:
        return pp::hasBP4Data(e);
    case 4:
        return pp::hasBP6Data(e);
    case 5:
        return pp::hasLineData(e);
    default:
        return hasSystemZData(e);
    }
}

} // namespace

QString modelName(const BoxModel& m) {
    return m.name.isEmpty() ? QStringLiteral("(unnamed)") : m.name.toHtmlEscaped();
}

// The order of this list matters: paintReport() budgets the plots two by two in it. SPL and group
// delay are listed for any input; the other four appear once at least one model has something to
// show in them.
QList<PlotSpec> plotSpecs(const QList<Entry>& entries, const PdfReportOptions& options) {
    bool anyComplete = false, anyXmax = false, anyPorts = false, anyImpedance = false;
    bool anySixth = false, anySeparateAmps = false;
    for (const Entry& e : entries) {
        // Data checks use the effective model, since that is what the plots draw; type and wiring
        // are read from the model as entered.
        const bool complete = completeData(e.effective);
        anyComplete = anyComplete || complete;
        // Xmax counts only together with complete data, so a model with a travel limit but missing
        // box data does not bring up the maximum SPL plot by itself.
        anyXmax = anyXmax || (complete && e.effective.xmax_mm > 0);
        anyPorts = anyPorts || !e.summary.ports.isEmpty();
        anyImpedance = anyImpedance || hasSystemZData(e.effective);
        anySixth = anySixth || e.model.encType == 4;
        anySeparateAmps = anySeparateAmps || (e.summary.drivers > 1 && e.model.wiringMode == 2);
    }
    const QString p = powerSentence(options);

    QList<PlotSpec> specs;
    QString spl =
        QStringLiteral(
            "Sound level at 1 m with %1. The <b>solid</b> line is the total output. The thin "
            "<b>dashed</b> and <b>dotted</b> lines are the parts it is made of &mdash; dashed: "
            "the cone, dotted: the port or line exit (6th-order bandpass: rear and front port). "
            "Where the parts sit above the total they are partly cancelling each other.")
            .arg(p);
    // The cabin name goes in through its own arg() call on a separate string, after the power has
    // been filled in, so a percent sign in the name cannot be mistaken for a placeholder of the
    // caption.
    if (options.cabin)
        spl += QStringLiteral(" Includes the in-cabin correction &ldquo;%1&rdquo;.")
                   .arg(options.cabinName.toHtmlEscaped());
    specs.append({QStringLiteral("spl"), QStringLiteral("SPL response"), spl});

    if (anyXmax)
        specs.append(
            {QStringLiteral("max"), QStringLiteral("Maximum SPL"),
             QStringLiteral(
                 "The loudest each design can play at each frequency before the cone reaches "
                 "X<sub>max</sub> or the port reaches its air-speed limit, whichever comes first "
                 "&mdash; independent of the applied power. The <b>dashed</b> line is the level "
                 "at the driver's rated continuous power: where the solid line is above it, the "
                 "amplifier power runs out before the mechanics do.")});
    // Needs no Xmax, unlike the maximum SPL plot above, because the travel curve can be drawn
    // without a limit line.
    if (anyComplete)
        specs.append(
            {QStringLiteral("exc"), QStringLiteral("Cone excursion"),
             QStringLiteral(
                 "Peak cone travel with %1. The horizontal <b>dashed</b> line is each driver's "
                 "X<sub>max</sub> (clean, linear travel) and the <b>dotted</b> line its "
                 "X<sub>lim</sub> (risk of damage). The curve should stay under the dashed line "
                 "in the range the speaker will be used.")
                 .arg(p)});
    if (anyPorts) {
        QString pv =
            QStringLiteral("Peak air speed in the port with %1. Above the red <b>dashed</b> limit "
                           "&mdash; 17 m/s for a straight port, 22 with one flared end, 28 with "
                           "both &mdash; the port starts to make audible noise.")
                .arg(p);
        if (anySixth)
            pv += QStringLiteral(" 6th-order bandpass: solid = front port, dashed = rear port.");
        specs.append({QStringLiteral("pv"), QStringLiteral("Port air speed"), pv});
    }
    // Has its own data test, so this plot can appear when the excursion plot does not, and the
    // other way round.
    if (anyImpedance) {
        QString imp = QStringLiteral(
            "The electrical load the amplifier sees. The peaks are the system's resonances "
            "&mdash; in a vented box the dip between the two peaks marks the tuning frequency "
            "&mdash; and the lowest point is the load the amplifier must be able to drive. At a "
            "given power the amplifier holds one voltage at every frequency; the current it must "
            "deliver is largest at that lowest point (see Results).");
        if (anySeparateAmps)
            imp +=
                QStringLiteral(" Models wired to separate amplifiers show one amplifier channel.");
        specs.append({QStringLiteral("imp"), QStringLiteral("Impedance"), imp});
    }
    specs.append(
        {QStringLiteral("gd"), QStringLiteral("Group delay"),
         QStringLiteral("How long each frequency is delayed on its way through the system. Lower "
                        "and smoother means tighter-sounding bass; a peak near the tuning "
                        "frequency is normal for vented and bandpass designs.")});
    // A model the plot cannot draw is named under its heading with what it lacks.
    for (PlotSpec& spec : specs)
        spec.notes = plotNotes(spec.key, entries);
    return specs;
}

// Title and caption are inserted as they are, while notes are escaped since they are plain text.
// Both arguments are replaced in one pass, so a "%1" inside a caption stays as text. paintReport()
// measures this fragment, so a longer caption or more notes leave less height for the plots.
QString plotHeading(const PlotSpec& spec) {
    QString html = QStringLiteral("<h2>%1</h2><p class='cap'>%2</p>").arg(spec.title, spec.caption);
    if (!spec.notes.isEmpty()) {
        QStringList lines;
        for (const QString& note : spec.notes)
            lines << note.toHtmlEscaped();
        html += QStringLiteral("<p class='cap'><b>Not drawn:</b> %1</p>")
                    .arg(lines.join(QStringLiteral("<br>")));
    }
    return html;
}

// Up to three models stand in one column, more in two, which keeps the legend low on pages where
// it shares the height with two plots.
QString legendTable(const QList<Entry>& entries) {
    const int n = int(entries.size());
    const int columns = n < 4 ? 1 : 2;
    // Rounded up, so an odd count leaves the gap at the bottom right: 5 models give 3 rows.
    const int rows = n < 4 ? n : (n + 1) / 2;
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2' width='100%'>");
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            if (c == 1) html += QStringLiteral("<td width='14'></td>");
            // Fills downwards, then across. With 5 models the left column holds 0, 1, 2 and the
            // right one 3, 4; row 1, column 1 gives 1 + 1 * 3 = 4.
            const int i = r + c * rows;
            if (i < n) {
                const Entry& e = entries[i];
                html += QStringLiteral("<td width='16' bgcolor='%1'></td><td width='4'></td><td "
                                       "width='32'><b>%2</b></td><td>%3</td>")
                            .arg(e.colour.name(), e.tag, modelName(e.model));
            } else {
                // Reached for the last row of an odd count. Four empty cells match the four of a
                // filled entry, so the row keeps its number of cells.
                html += QStringLiteral("<td></td><td></td><td></td><td></td>");
            }
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

// Shared by captions, conditions, findings and the results table, so the power reads the same
// throughout: 150 gives "150 W per driver" or "150 W per model".
QString powerSentence(const PdfReportOptions& options) {
    return (options.perDriver ? QStringLiteral("%1 W per driver")
                              : QStringLiteral("%1 W per model"))
        .arg(trim(options.power));
}

QString conditionsBlock(const QList<Entry>& entries, const PdfReportOptions& options) {
    bool multiDriver = false, filtered = false;
    for (const Entry& e : entries) {
        multiDriver = multiDriver || e.summary.drivers >= 2;
        filtered = filtered || e.model.hpfOrder >= 2;
    }
    QString power = QStringLiteral("<b>%1</b>").arg(powerSentence(options));
    if (multiDriver)
        power +=
            options.perDriver
                ? QStringLiteral(" &mdash; a model with several drivers receives that for "
                                 "each of them")
                : QStringLiteral(" &mdash; shared between the drivers of a multi-driver model");

    QString listening;
    if (options.cabin) {
        const cabingain::CabinEnv& c = *options.cabin;
        const QString name = options.cabinName.isEmpty() ? QStringLiteral("(unnamed)")
                                                         : options.cabinName.toHtmlEscaped();
        // The plus sign is added by hand because number() writes only the minus: 6 becomes "+6"
        // and -3 stays "-3". Zero is shown as "+0".
        listening = QStringLiteral("The SPL plot includes the in-cabin correction <b>%1</b> "
                                   "(resonance %2 Hz, Q %3, %4%5 dB); all other figures are "
                                   "free-field.")
                        .arg(name, QString::number(c.f0, 'f', 0), QString::number(c.Q, 'f', 1),
                             c.gain >= 0 ? QStringLiteral("+") : QString(),
                             QString::number(c.gain, 'f', 0));
    } else {
        listening = QStringLiteral("Free field at 1 m with the speaker radiating into half space "
                                   "&mdash; no room or cabin gain.");
    }

    // Label and text are inserted as HTML, so anything entered by the user must be escaped before
    // it gets here.
    const auto row = [](const QString& label, const QString& text) {
        return QStringLiteral("<tr><td width='96'><font color='%1'>%2</font></td><td>%3</td></tr>")
            .arg(QLatin1String(kGrey), label, text);
    };
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    html += row(QStringLiteral("Applied power"), power);
    html += row(QStringLiteral("Listening space"), listening);
    if (filtered)
        html += row(QStringLiteral("Filters"),
                    QStringLiteral("Models with a subsonic (high-pass) filter are simulated with "
                                   "it; see the model table."));
    html += QStringLiteral("</table>");
    return html;
}

QString findingsBlock(const QList<Entry>& entries, const PdfReportOptions& options) {
    QString html = QStringLiteral("<h3>Things to check</h3>");
    // Counts the models with findings and thereby picks the closing text: the "not listed" note
    // when some have none, no note when all are listed, and a single all-clear sentence when the
    // count stays 0.
    int listed = 0;
    for (const Entry& e : entries) {
        const QStringList sentences = report::findings(e.summary);
        if (sentences.isEmpty()) continue;
        ++listed;
        // The sentences are joined first and escaped as one text; the tag needs no escaping and
        // modelName() has done its own.
        html +=
            QStringLiteral("<p><b>%1 &nbsp;%2</b><br>%3</p>")
                .arg(e.tag, modelName(e.model), sentences.join(QLatin1Char(' ')).toHtmlEscaped());
    }
    if (listed > 0) {
        if (listed < entries.size())
            html += QStringLiteral("<p><font color='%1'>Models not listed stay within their "
                                   "limits at this power.</font></p>")
                        .arg(QLatin1String(kGrey));
    } else {
        html += QStringLiteral("<p>At %1 every model stays within its cone-travel, port-speed "
                               "and rated-power limits from %2 Hz up.</p>")
                    .arg(powerSentence(options), trim(20));
    }
    return html;
}

// Whether the limit is exceeded is the caller's decision and is not worked out from the two
// numbers here. A value of 12.34 against a limit of 10 reads "12.3 / 10", in bold red when over is
// set. A value of zero, below zero or NaN gives the empty-cell mark, and without a positive limit
// the value stands alone.
QString againstLimit(double value, double limit, bool over) {
    if (!(value > 0)) return QLatin1String(kEmptyCell);
    const QString number = QString::number(value, 'f', 1);
    const QString text =
        limit > 0 ? QStringLiteral("%1&nbsp;/&nbsp;%2").arg(number, trim(limit)) : number;
    if (!over) return text;
    return QStringLiteral("<font color='%1'><b>%2</b></font>").arg(QLatin1String(kRed), text);
}

} // namespace reportdoc
