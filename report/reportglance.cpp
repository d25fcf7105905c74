/*
 * Builds the comparison table as one HTML string, with one row per entry. glanceTable writes the
 * head and then fills each row from small cell helpers, which work from their arguments alone and
 * keep no state. A figure that is missing shows as a placeholder instead of 0. Head cells and row
 * template are written separately, so a column added, moved or removed has to change in both.
 */
#include "derivedresults.h"
#include "reportparts.h"

#include <cmath>

namespace reportdoc {

namespace {

constexpr char kShade[] = "#F6F6F6";
constexpr char kOk[] = "#15803D";

QString fixed(double x, int decimals) {
    return QString::number(x, 'f', decimals);
}

// A result that could not be worked out reads as a dash, never as 0.
QString known(double x, int decimals) {
    // NaN already fails the comparison with 0; infinity passes it and needs the second test.
    return x > 0 && std::isfinite(x) ? fixed(x, decimals) : QStringLiteral("&ndash;");
}

// The label goes in as raw HTML so that it can hold line breaks and entities; plain text with
// special characters has to be escaped by the caller.
QString headCell(const QString& label, const QString& align, const QString& width = {}) {
    return QStringLiteral("<td bgcolor='%1' align='%2'%3><b>%4</b></td>")
        .arg(QLatin1String(kHead), align,
             width.isEmpty() ? QString() : QStringLiteral(" width='%1'").arg(width), label);
}

QString modelCell(const Entry& e) {
    QString cell = QStringLiteral("<b>%1</b>&nbsp; %2").arg(e.tag, modelName(e.model));
    QStringList extras;
    if (e.summary.drivers > 1 || e.summary.isobaric) extras << driversText(e);
    if (e.model.addedMass_g > 0)
        extras << QStringLiteral("+%1 g added mass").arg(trim(e.model.addedMass_g));
    // Each filter order is worth 6 dB per octave, so order 4 reads as 24 dB/oct.
    if (e.model.hpfOrder > 1)
        extras << QStringLiteral("%1 dB/oct high-pass at %2 Hz")
                      .arg(QString::number(6 * e.model.hpfOrder), trim(e.model.hpfFreq));
    if (!extras.isEmpty())
        cell += QStringLiteral("<br><font color='%1'>%2</font>")
                    .arg(QLatin1String(kGrey), extras.join(QStringLiteral(" &middot; ")));
    return cell;
}

// The first match wins: a driver at each end hides the closed end, and either one hides the
// quarter-wave text. The length is stored in centimetres, so 250 reads as 2.50 m.
QString lineText(const BoxModel& m) {
    const QString length = fixed(m.lineLength_cm / 100, 2);
    if (m.lineDualDriver) return QStringLiteral("Line %1 m<br>a driver at each end").arg(length);
    if (m.lineClosedEnd) return QStringLiteral("Closed line %1 m").arg(length);
    if (m.fc > 0)
        return QStringLiteral("Line %1 m<br>quarter-wave %2 Hz").arg(length, fixed(m.fc, 0));
    if (pp::lineIsDamped(m)) return QStringLiteral("Line %1 m<br>quarter-wave damped").arg(length);
    return QStringLiteral("Line %1 m").arg(length);
}

// The last step turns every ordinary space into a non-breaking one, so lines break only at the
// explicit breaks. It would also hit a space inside a tag, which is why the tags used here carry
// no attributes.
QString enclosureCell(const BoxModel& m) {
    QString text;
    switch (m.encType) {
    case 0:
        // known(0, 0) is simply the dash: a missing frequency then shows without a stray Hz behind
        // it.
        text = QStringLiteral("Sealed %1 L<br>F<sub>c</sub> %2, Q<sub>tc</sub> %3")
                   .arg(trim(m.volumeL),
                        m.fc > 0 ? QStringLiteral("%1 Hz").arg(fixed(m.fc, 0)) : known(0, 0),
                        known(m.Qtc, 2));
        break;
    case 1:
        text = QStringLiteral("Vented %1 L<br>tuned to %2 Hz").arg(trim(m.volumeL), fixed(m.fb, 0));
        break;
    case 2:
        // With no box air to stiffen the suspension, the system's damping is the driver's own, so
        // the Qtc value is shown under the Qts label.
        text = QStringLiteral("Infinite baffle<br>Q<sub>ts</sub> %1").arg(known(m.Qtc, 2));
        break;
    case 3:
        text = QStringLiteral("Bandpass 4th, %1 + %2 L<br>front tuned to %3 Hz")
                   .arg(trim(m.volumeL), trim(m.volumeFront_L), fixed(m.fbFront, 0));
        break;
    case 4:
        text =
            QStringLiteral("Bandpass 6th, %1 + %2 L<br>tuned to %3 and %4 Hz")
                .arg(trim(m.volumeL), trim(m.volumeFront_L), fixed(m.fb, 0), fixed(m.fbFront, 0));
        break;
    case 5:
        text = lineText(m);
        break;
    default:
        text = QStringLiteral("Unknown");
    }
    // Kept on its lines: no break inside a phrase.
    return text.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

QString lowCell(const BoxModel& m) {
    // Bandpass types show both ends of the passband, such as 38–92, and need both to be positive;
    // half a range is not shown.
    if (m.encType == 3 || m.encType == 4) {
        if (m.passbandLow > 0 && m.passbandHigh > 0)
            return QStringLiteral("%1&ndash;%2")
                .arg(fixed(m.passbandLow, 0), fixed(m.passbandHigh, 0));
        return QLatin1String(kEmptyCell);
    }
    return m.f3 > 0 ? fixed(m.f3, 0) : QLatin1String(kEmptyCell);
}

QString portCellOf(const report::ModelSummary& s) {
    if (s.ports.isEmpty()) return QLatin1String(kEmptyCell);
    QStringList lines;
    for (const report::PortCheck& p : s.ports) {
        QString line = againstLimit(p.peakSpeed, p.limit, !p.bands.isEmpty());
        // With several ports, the first word of the name tells the lines apart: "Front port" gives
        // "Front: ". A single port needs no label.
        if (s.ports.size() > 1)
            line = p.name.section(QLatin1Char(' '), 0, 0) + QStringLiteral(": ") + line;
        lines << line;
    }
    return lines.join(QStringLiteral("<br>"));
}

// Exceeded limits and missing checks are collected apart, and OK appears only when both lists are
// empty. Port and travel are judged by the same bands and overXmax tests that the figures in the
// other columns are given.
QString limitsCell(const report::ModelSummary& s, bool hasPort) {
    QStringList over;
    if (!s.overXmax.isEmpty()) over << QStringLiteral("X<sub>max</sub>");
    for (const report::PortCheck& p : s.ports) {
        if (!p.bands.isEmpty()) {
            over << QStringLiteral("port");
            // One mention is enough, however many ports are over.
            break;
        }
    }
    // The 0.1 % margin keeps rounding from raising a flag: at 200 W rated, 200.2 W still passes
    // and 201 W does not.
    if (s.ratedPower > 0 && s.power > 1.001 * s.ratedPower) over << QStringLiteral("power");
    // What the model lacks the data to work out is not passed as within its limits.
    QStringList unchecked;
    // Ordinary spaces: the narrow column wraps between words, never inside one.
    if (!(s.peakTravel > 0)) unchecked << QStringLiteral("cone travel");
    // An empty port list is normal for a box without a port; hasPort tells that case from a port
    // whose speed could not be worked out.
    if (hasPort && s.ports.isEmpty()) unchecked << QStringLiteral("port speed");
    QStringList parts;
    if (!over.isEmpty())
        parts << QStringLiteral("<font color='%1'><b>%2</b></font>")
                     .arg(QLatin1String(kRed), over.join(QStringLiteral(",&nbsp;")));
    if (!unchecked.isEmpty())
        parts << QStringLiteral("<font color='%1'>not checked: %2</font>")
                     .arg(QLatin1String(kGrey), unchecked.join(QStringLiteral(", ")));
    if (parts.isEmpty())
        return QStringLiteral("<font color='%1'><b>OK</b></font>").arg(QLatin1String(kOk));
    return parts.join(QStringLiteral("<br>"));
}

} // namespace

QString glanceTable(const QList<Entry>& entries) {
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='4' width='100%'><tr>");
    const QString left = QStringLiteral("left");
    const QString right = QStringLiteral("right");
    // Heads the colour strip. The widths given to the other columns add up to 98 %, which leaves
    // the rest for this one.
    html += headCell(QString(), left);
    html += headCell(QStringLiteral("Model"), left, QStringLiteral("26%"));
    html += headCell(QStringLiteral("Enclosure"), left, QStringLiteral("20%"));
    html += headCell(QStringLiteral("&minus;3&nbsp;dB<br>Hz"), right, QStringLiteral("8%"));
    html += headCell(QStringLiteral("Level<br>dB"), right, QStringLiteral("7%"));
    html += headCell(QStringLiteral("Cone&nbsp;travel<br>mm&nbsp;/&nbsp;X<sub>max</sub>"), right,
                     QStringLiteral("11%"));
    html += headCell(QStringLiteral("Port&nbsp;speed<br>m/s&nbsp;/&nbsp;limit"), right,
                     QStringLiteral("11%"));
    html += headCell(QStringLiteral("Load<br>&Omega;"), right, QStringLiteral("6%"));
    html += headCell(QStringLiteral("Limits"), left, QStringLiteral("9%"));
    html += QStringLiteral("</tr>");

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const report::ModelSummary& s = e.summary;
        const QString shade =
            i % 2 == 1 ? QStringLiteral(" bgcolor='%1'").arg(QLatin1String(kShade)) : QString();
        // Tested for being finite, not positive, because 0 dB or less is still a real level; a
        // load of 0 means there is none.
        const QString level =
            std::isfinite(s.level) ? fixed(s.level, 1) : QLatin1String(kEmptyCell);
        const QString load = s.minZ > 0 ? fixed(s.minZ, 1) : QLatin1String(kEmptyCell);
        // All nine strings go in through one arg call, which substitutes in a single pass. With
        // chained calls, a percent sign and digit in a model's name would be taken for a later
        // placeholder.
        html +=
            QStringLiteral("<tr><td width='14' bgcolor='%1'></td><td%2>%3</td><td%2>%4</td>"
                           "<td%2 align='right'>%5</td><td%2 align='right'>%6</td>"
                           "<td%2 align='right'>%7</td><td%2 align='right'>%8</td>"
                           "<td%2 align='right'>%9</td>")
                .arg(e.colour.name(), shade, modelCell(e), enclosureCell(e.model), lowCell(e.model),
                     level, againstLimit(s.peakTravel, s.xmax, !s.overXmax.isEmpty()),
                     portCellOf(s), load);
        const int type = e.model.encType;
        // Vented and both bandpass types, matching the cases in enclosureCell that print a tuning
        // frequency.
        const bool hasPort = type == 1 || type == 3 || type == 4;
        // Closes the row opened by the template above.
        html += QStringLiteral("<td%1>%2</td></tr>").arg(shade, limitsCell(s, hasPort));
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace reportdoc
