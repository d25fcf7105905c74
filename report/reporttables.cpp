/*
 * Turns models and their computed summaries into the parameter tables of the report. Each table is
 * a list of rows, and a row holds a function that gives the finished cell text for one entry;
 * paramTable() calls these functions and builds the HTML. Cells without a value must return the
 * exact empty-cell mark, because paramTable() compares against that text to drop rows nobody
 * fills. Driver and enclosure rows read the model as entered, while most result rows read the
 * summary. modelDataTables() picks the tables and fixes their order.
 */
#include "derivedresults.h"
#include "portgeo.h"
#include "reportparts.h"
#include "tline.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace reportdoc {

namespace {

// Background of every second written row.
constexpr char kShade[] = "#F6F6F6";

// One parameter row: the label and hint are HTML, the cell gives the value of one model.
struct Row {
    // Inserted without escaping, so entities and tags work here and plain text with special
    // characters would not.
    QString label;
    QString hint;
    // Returns HTML. It is kept after the function that built the row has returned, so it must not
    // hold references to that function's locals.
    std::function<QString(const Entry&)> cell;
    bool keptEmpty = false; // shown even when no model has a value: the value is missing
};

QString emptyCell() {
    return QLatin1String(kEmptyCell);
}

// Keeps trailing zeros, unlike trim(): 7 with one decimal gives "7.0", where trim() gives "7".
// That lines up the decimals across a row.
QString fixed(double x, int decimals) {
    return QString::number(x, 'f', decimals);
}

// The value with its decimals when above 0, else the empty-cell mark.
QString positive(double x, int decimals) {
    // The comparison is false for NaN as well, so NaN, zero and negative values all give the mark.
    return x > 0 ? fixed(x, decimals) : emptyCell();
}

// A row whose value depends on the model as entered only.
Row modelRow(const char* label, const char* hint, std::function<QString(const BoxModel&)> cell) {
    // Wraps a function of the model into one of the entry and passes e.model, not e.effective.
    // Added mass and isobaric mounting therefore do not change what such a row shows.
    return {QString::fromUtf8(label), QString::fromUtf8(hint),
            [cell = std::move(cell)](const Entry& e) { return cell(e.model); }};
}

// A driver value every model needs: its row stays, with a dash, when it is missing.
Row needed(const char* label, const char* hint, double BoxModel::*field, int decimals) {
    // Takes a pointer to the member, so one helper serves every plain driver value. Pointer and
    // decimals are captured by value because the row outlives this call.
    Row row = modelRow(
        label, hint, [field, decimals](const BoxModel& m) { return positive(m.*field, decimals); });
    row.keptEmpty = true;
    return row;
}

bool isBandpass(const BoxModel& m) {
    return m.encType == 3 || m.encType == 4;
}

// These numbers are the enclosure types that the tests in this file compare with: 3 and 4 are the
// bandpass types and 5 is the line.
QString typeName(int type) {
    switch (type) {
    case 0:
        return QStringLiteral("Sealed");
    case 1:
        return QStringLiteral("Vented");
    case 2:
        return QStringLiteral("Infinite baffle");
    case 3:
        return QStringLiteral("Bandpass 4th");
    case 4:
        return QStringLiteral("Bandpass 6th");
    case 5:
        return QStringLiteral("Line");
    default:
        return QStringLiteral("Unknown");
    }
}

// Any value other than 1 or 2 reads as straight.
QString flareWord(int flare) {
    return flare == 2   ? QStringLiteral("both flared")
           : flare == 1 ? QStringLiteral("one flared")
                        : QStringLiteral("straight");
}

QString sizeOrAuto(double mm) {
    return mm > 0 ? trim(mm) : QStringLiteral("auto");
}

QString millimetres(double w, double h) {
    return QStringLiteral("%1 &times; %2 mm").arg(trim(w), trim(h));
}

QString diameter(double d) {
    return QStringLiteral("&Oslash;%1 mm").arg(trim(d));
}

// "%1 @ %2 Hz" with the value to one decimal and the frequency to none.
QString valueAt(double value, double hz) {
    // For example, 12.34 at 31.6 Hz reads "12.3 @ 32 Hz".
    return QStringLiteral("%1 @ %2 Hz").arg(fixed(value, 1), fixed(hz, 0));
}

// The rows made with needed() stay in the table with a dash when no model has the value, which
// shows the reader what is missing. Xmax, Xlim and Pe use modelRow() and disappear in that case.
QList<Row> driverRows() {
    return {
        needed("f<sub>s</sub> (Hz)", "Free-air resonance of the driver", &BoxModel::fs, 1),
        needed("Q<sub>ts</sub>", "Total damping at resonance (lower = more damped)", &BoxModel::Qts,
               3),
        needed("Q<sub>es</sub>", "Electrical part of the damping (motor and coil)", &BoxModel::Qes,
               3),
        needed("Q<sub>ms</sub>", "Mechanical part of the damping (suspension)", &BoxModel::Qms, 3),
        needed("V<sub>as</sub> (L)", "Air volume as stiff as the driver's suspension",
               &BoxModel::Vas_L, 2),
        needed("R<sub>e</sub> (&Omega;)", "Voice-coil DC resistance", &BoxModel::Re, 2),
        needed("BL (T&middot;m)", "Motor strength", &BoxModel::BL, 2),
        needed("M<sub>ms</sub> (g)", "Moving mass of cone, coil and air load", &BoxModel::mms_g, 2),
        needed("S<sub>d</sub> (cm&sup2;)", "Effective cone area", &BoxModel::Sd_cm2, 1),
        modelRow("X<sub>max</sub> (mm)", "Clean, linear one-way cone travel",
                 [](const BoxModel& m) { return positive(m.xmax_mm, 2); }),
        modelRow("X<sub>lim</sub> (mm)", "Travel at which damage becomes likely",
                 [](const BoxModel& m) { return positive(m.xlim_mm, 2); }),
        modelRow("P<sub>e</sub> (W)", "Rated continuous power per driver",
                 [](const BoxModel& m) { return positive(m.pe_W, 0); }),
    };
}

// Each filter order adds 6 dB per octave, so order 4 reads "24 dB/oct".
QString filterText(const BoxModel& m) {
    return QStringLiteral("%1 dB/oct high-pass at %2 Hz")
        .arg(QString::number(6 * m.hpfOrder), trim(m.hpfFreq));
}

QList<Row> setUpRows() {
    return {
        {QStringLiteral("Drivers"), QStringLiteral("How many, and how they are wired or mounted"),
         [](const Entry& e) { return driversText(e); }},
        modelRow("Added cone mass (g)", "Extra mass fixed to the cone; lowers the resonance",
                 [](const BoxModel& m) {
                     // Uses trim() rather than positive(), so a mass of 15 g reads "15" and not
                     // "15.00".
                     return m.addedMass_g > 0 ? trim(m.addedMass_g) : emptyCell();
                 }),
        modelRow("Subsonic filter", "High-pass filter ahead of the amplifier",
                 [](const BoxModel& m) { return m.hpfOrder > 1 ? filterText(m) : emptyCell(); }),
    };
}

// One entered dimension is enough to show the row: a width of 300 alone gives "300 &times; auto
// &times; auto". With none entered the cell stays empty.
QString insideSize(const BoxModel& m) {
    if (!(m.boxWidth_mm > 0) && !(m.boxHeight_mm > 0) && !(m.boxDepth_mm > 0)) return emptyCell();
    return QStringLiteral("%1 &times; %2 &times; %3")
        .arg(sizeOrAuto(m.boxWidth_mm), sizeOrAuto(m.boxHeight_mm), sizeOrAuto(m.boxDepth_mm));
}

// Types 1 and 3 have one port, described by portFlare. The 6th-order bandpass has two, with
// portFlare for the rear and portFrontFlare for the front; when both are alike one word covers
// them.
QString portEnds(const BoxModel& m) {
    if (m.encType == 1 || m.encType == 3) return flareWord(m.portFlare);
    if (m.encType != 4) return emptyCell();
    if (m.portFlare == m.portFrontFlare) return flareWord(m.portFlare);
    return QStringLiteral("rear %1, front %2")
        .arg(flareWord(m.portFlare), flareWord(m.portFrontFlare));
}

QString lineMouth(const BoxModel& m) {
    // A rectangular mouth needs both width and height. If one is missing, or a round mouth has no
    // diameter, the line counts as untapered and the text at the end is used.
    if (m.lineShape == 1) {
        if (m.lineMouthWidth_mm > 0 && m.lineMouthHeight_mm > 0)
            return millimetres(m.lineMouthWidth_mm, m.lineMouthHeight_mm);
    } else if (m.lineMouthDiameter_mm > 0) {
        return diameter(m.lineMouthDiameter_mm);
    }
    return QStringLiteral("same as bore");
}

QString boreArea(const BoxModel& m) {
    const double d = pp::lineThroatDiameter_m(m);
    // The diameter is in metres and the factor 10000 turns square metres into square centimetres:
    // 0.1 m gives 78.54, shown as "79".
    return fixed(std::numbers::pi * (d / 2) * (d / 2) * 10000, 0);
}

// Three cases in order: a known resonance is shown as it is; a line whose resonance the stuffing
// absorbs says so and gives the frequency of the empty line in brackets; anything else is a dash.
// The order matters, since a damped line with a positive fc shows its number.
QString quarterWave(const BoxModel& m) {
    if (m.fc > 0) return fixed(m.fc, 1);
    if (pp::lineIsDamped(m))
        return QStringLiteral("damped<br>(%1 empty)").arg(fixed(pp::lineEmptyQuarterWave(m), 1));
    return emptyCell();
}

QString offsetText(double pct) {
    // Zero means the driver sits at the end, so it is a real value here and not a missing one.
    return pct > 0 ? trim(pct) : QStringLiteral("at the end");
}

QList<Row> enclosureRows() {
    // These three tests decide which rows apply to a model. The cells capture them by value, since
    // they run after this function has returned; capturing by reference would leave them dangling.
    const auto boxType = [](const BoxModel& m) { return m.encType != 2 && m.encType != 5; };
    // The 4th-order bandpass is left out because only its front chamber is tuned; its tuning and
    // port appear in the "Front" rows.
    const auto tuned = [](const BoxModel& m) { return m.encType == 1 || m.encType == 4; };
    const auto line = [](const BoxModel& m) { return m.encType == 5; };
    return {
        modelRow("Type", "", [](const BoxModel& m) { return typeName(m.encType); }),
        modelRow("Box volume (L)", "Net internal volume (bandpass: rear chamber)",
                 [=](const BoxModel& m) { return boxType(m) ? fixed(m.volumeL, 1) : emptyCell(); }),
        modelRow("Tuning f<sub>b</sub> (Hz)",
                 "Resonance of the port and box air (bandpass: rear chamber)",
                 [=](const BoxModel& m) { return tuned(m) ? fixed(m.fb, 1) : emptyCell(); }),
        modelRow("Q<sub>L</sub>", "Box leakage losses (7 is a typical, well-sealed box)",
                 [=](const BoxModel& m) { return tuned(m) ? fixed(m.QL, 1) : emptyCell(); }),
        modelRow("Front volume (L)", "Bandpass: chamber in front of the cone",
                 [](const BoxModel& m) {
                     // The type test alone decides about the dash here. With fixed() a front
                     // volume of 0 shows as "0.0" instead of disappearing.
                     return isBandpass(m) ? fixed(m.volumeFront_L, 1) : emptyCell();
                 }),
        modelRow(
            "Front tuning (Hz)", "Bandpass: resonance of the front chamber and its port",
            [](const BoxModel& m) { return isBandpass(m) ? fixed(m.fbFront, 1) : emptyCell(); }),
        modelRow("Inside size (mm)",
                 "Width &times; height &times; depth as entered (auto: worked out from the "
                 "volume)",
                 [=](const BoxModel& m) { return boxType(m) ? insideSize(m) : emptyCell(); }),
        modelRow(
            "&alpha; (V<sub>as</sub> / V<sub>b</sub>)",
            "Sealed: how stiff the box air is next to the suspension",
            [](const BoxModel& m) { return m.encType == 0 ? positive(m.alpha, 2) : emptyCell(); }),
        modelRow(
            "F<sub>c</sub> (Hz)", "Sealed: resonance of the driver in the box",
            [](const BoxModel& m) { return m.encType == 0 ? positive(m.fc, 1) : emptyCell(); }),
        modelRow(
            "Q<sub>tc</sub>", "Sealed: damping in the box (0.71 is maximally flat)",
            [](const BoxModel& m) { return m.encType == 0 ? positive(m.Qtc, 2) : emptyCell(); }),
        modelRow("Port", "Number, shape and inside size (bandpass 6th: rear port)",
                 [=](const BoxModel& m) {
                     // For a 4th-order bandpass this row stays empty; its only port is shown in
                     // the next row.
                     return tuned(m) ? portCell(portgeo::mainPort(m)) : emptyCell();
                 }),
        modelRow("Front port", "Bandpass: number, shape and inside size",
                 [](const BoxModel& m) {
                     if (m.encType == 4) return portCell(portgeo::frontPort(m));
                     // The single port of a 4th-order bandpass is the main port in the data but
                     // opens from the front chamber, so it is listed here.
                     if (m.encType == 3) return portCell(portgeo::mainPort(m));
                     return emptyCell();
                 }),
        modelRow("Port ends", "Flared ends tolerate a higher air speed", portEnds),
        modelRow("Port pipe resonance (Hz)",
                 "First organ-pipe mode of the port, c / (2&middot;L<sub>eff</sub>); keep it "
                 "above the passband",
                 [](const BoxModel& m) {
                     return m.encType == 1 || isBandpass(m) ? positive(pp::portPipeResonance(m), 0)
                                                            : emptyCell();
                 }),
        modelRow("Line length (m)", "Length of the duct behind the driver",
                 [=](const BoxModel& m) {
                     // Centimetres to metres: 250 gives "2.50".
                     return line(m) ? fixed(m.lineLength_cm / 100, 2) : emptyCell();
                 }),
        modelRow("Line bore", "Inside cross-section at the driver end",
                 [=](const BoxModel& m) {
                     if (!line(m)) return emptyCell();
                     return m.lineShape == 1 ? millimetres(m.lineWidth_mm, m.lineHeight_mm)
                                             : diameter(m.lineDiameter_mm);
                 }),
        modelRow("Line mouth", "Cross-section at the far end (a taper retunes the line)",
                 [=](const BoxModel& m) { return line(m) ? lineMouth(m) : emptyCell(); }),
        modelRow("Bore area (cm&sup2;)", "Cross-section area of the line",
                 [=](const BoxModel& m) { return line(m) ? boreArea(m) : emptyCell(); }),
        modelRow("Wall area (m&sup2;)", "Inside surface of the duct (lining to cut)",
                 [=](const BoxModel& m) {
                     return line(m) ? fixed(pp::lineWallArea_m2(m), 2) : emptyCell();
                 }),
        modelRow(
            "Stuffing (kg/m&sup3;)", "Damping fill; smooths the ripples above the quarter-wave",
            [=](const BoxModel& m) {
                if (!line(m)) return emptyCell();
                // An unstuffed line says "none", which counts as a value and keeps the row, while
                // other enclosure types give the dash.
                return m.lineStuffing_kgm3 > 0 ? trim(m.lineStuffing_kgm3) : QStringLiteral("none");
            }),
        modelRow("Far end", "Open, closed, or closed by a second driver",
                 [=](const BoxModel& m) {
                     if (!line(m)) return emptyCell();
                     // The second driver is tested first because it takes the far end: with it
                     // set, lineClosedEnd has no effect on the text.
                     if (m.lineDualDriver)
                         return m.lineDualFlip ? QStringLiteral("driver 2 (reversed)")
                                               : QStringLiteral("driver 2");
                     return m.lineClosedEnd ? QStringLiteral("closed") : QStringLiteral("open");
                 }),
        modelRow("Driver position (%)", "Distance of the driver from the closed end, % of length",
                 [=](const BoxModel& m) {
                     return line(m) ? offsetText(m.lineDriverOffset_pct) : emptyCell();
                 }),
        modelRow("Driver 2 position (%)", "Second driver, from its own end, % of length",
                 [=](const BoxModel& m) {
                     // Needs both the line type and the second driver, so a setting left over in
                     // another enclosure type is not shown.
                     return line(m) && m.lineDualDriver ? offsetText(m.lineDriver2Offset_pct)
                                                        : emptyCell();
                 }),
        modelRow("Quarter-wave (Hz)",
                 "First resonance of the open line &mdash; its tuning. Damped: absorbed by the "
                 "stuffing",
                 [=](const BoxModel& m) { return line(m) ? quarterWave(m) : emptyCell(); }),
    };
}

// One line per port. With several ports each line starts with the first word of the port's name in
// lower case, so "Rear port" gives "rear 12.3 @ 32 Hz"; a single port needs no such prefix.
QString portSpeeds(const report::ModelSummary& s) {
    if (s.ports.isEmpty()) return emptyCell();
    QStringList lines;
    for (const report::PortCheck& p : s.ports) {
        QString line = valueAt(p.peakSpeed, p.peakHz);
        if (s.ports.size() > 1)
            line = p.name.section(QLatin1Char(' '), 0, 0).toLower() + QLatin1Char(' ') + line;
        lines << line;
    }
    return lines.join(QStringLiteral("<br>"));
}

// The options are used only while the rows are built, for the power in a hint. The cells do not
// capture them and read everything from the entry.
QList<Row> resultRows(const PdfReportOptions& options) {
    return {
        modelRow("&minus;3 dB point (Hz)", "Where the bass has dropped 3 dB (bandpass: both edges)",
                 [](const BoxModel& m) {
                     // A bandpass has two edges and both must be known, otherwise the cell is
                     // empty; the other types have the single frequency f3.
                     if (!isBandpass(m)) return positive(m.f3, 1);
                     if (!(m.passbandLow > 0) || !(m.passbandHigh > 0)) return emptyCell();
                     return QStringLiteral("%1&ndash;%2")
                         .arg(fixed(m.passbandLow, 1), fixed(m.passbandHigh, 1));
                 }),
        modelRow(
            "Efficiency &eta;<sub>0</sub> (%)", "Share of the electrical power that becomes sound",
            [](const BoxModel& m) { return m.eta0 > 0 ? fixed(m.eta0 * 100, 2) : emptyCell(); }),
        modelRow("Sensitivity (dB, 1 W / 1 m)",
                 "Passband level for one watt (bandpass: at the peak)",
                 [](const BoxModel& m) {
                     // A bandpass has no flat passband to quote, so its peak level stands in for
                     // the sensitivity.
                     return positive(isBandpass(m) ? m.peakLevel_dB : m.sensitivity_dB, 1);
                 }),
        {QStringLiteral("Power in the model (W)"),
         QStringLiteral("Total for all drivers, with %1").arg(powerSentence(options)),
         [](const Entry& e) { return trim(e.summary.power); }},
        {QStringLiteral("Passband level (dB)"), QStringLiteral("Sensitivity raised to that power"),
         [](const Entry& e) {
             // Tests for a finite number instead of a positive one, because a level in decibels
             // may be zero or negative and still be valid.
             return std::isfinite(e.summary.level) ? fixed(e.summary.level, 1) : emptyCell();
         }},
        {QStringLiteral("Peak cone travel (mm)"),
         QStringLiteral("Largest travel from %1 Hz up, and where").arg(trim(20)),
         [](const Entry& e) {
             return e.summary.peakTravel > 0 ? valueAt(e.summary.peakTravel, e.summary.peakTravelHz)
                                             : emptyCell();
         }},
        {QStringLiteral("Peak port air speed (m/s)"),
         QStringLiteral("Highest speed in the port, and where"),
         [](const Entry& e) { return portSpeeds(e.summary); }},
        {QStringLiteral("Minimum impedance (&Omega;)"),
         QStringLiteral("Lowest load one amplifier sees (about the coil resistance as wired)"),
         [](const Entry& e) { return positive(e.summary.minZ, 1); }},
        {QStringLiteral("Amplifier voltage (V RMS)"),
         QStringLiteral("Puts the applied power into the coil resistance as wired; the same at "
                        "every frequency"),
         [](const Entry& e) {
             // Depends on the minimum impedance although the voltage is stored separately, so the
             // voltage and current rows go empty together.
             return e.summary.minZ > 0 ? positive(e.summary.volts, 1) : emptyCell();
         }},
        {QStringLiteral("Amplifier current (A RMS)"),
         QStringLiteral("Drawn at that voltage by the minimum impedance"),
         [](const Entry& e) {
             const double z = e.summary.minZ;
             // Ohm's law at the lowest impedance: 20 V into 4 ohms gives "5.0". The test also
             // keeps the division away from zero.
             return z > 0 ? positive(e.summary.volts / z, 1) : emptyCell();
         }},
        {QStringLiteral("Rated power, all drivers (W)"),
         QStringLiteral("Continuous power the voice coils are rated for"),
         [](const Entry& e) {
             return e.summary.ratedPower > 0 ? trim(e.summary.ratedPower) : emptyCell();
         }},
    };
}

// One table: a row per parameter, a column per model, or one "All models" column when the
// driver values of every model read the same.
QString paramTable(const QString& title, const QList<Row>& rows, const QList<Entry>& entries,
                   bool mayCollapse) {
    // Collapsing needs at least two models and the caller's consent. It compares the finished cell
    // texts, not the numbers, so 6.211 and 6.212 shown with two decimals count as the same. The
    // loops stop at the first difference.
    bool collapse = mayCollapse && entries.size() >= 2;
    for (qsizetype r = 0; collapse && r < rows.size(); ++r) {
        const QString first = rows[r].cell(entries[0]);
        for (qsizetype i = 1; collapse && i < entries.size(); ++i)
            collapse = rows[r].cell(entries[i]) == first;
    }
    // When collapsed, the one column is filled from the first entry, which stands for all of them
    // because their texts are equal.
    const qsizetype columns = collapse ? 1 : entries.size();
    // With more than four model columns there is no room for the explanations. A collapsed table
    // has one column and therefore keeps them for any number of models.
    const bool hints = columns <= 4;
    const QString head = QLatin1String(kHead);

    QString html = QStringLiteral("<h3>%1</h3><table cellspacing='0' cellpadding='3' "
                                  "width='100%'>")
                       .arg(title);
    // The widths work together: a collapsed table uses 24 + 14 + 62 = 100 percent. With up to four
    // separate columns, 24 and 40 percent leave 36 for the models to share.
    html += QStringLiteral("<tr><td bgcolor='%1'%2><b>Parameter</b></td>")
                .arg(head,
                     columns > 4 ? QStringLiteral(" width='21%'") : QStringLiteral(" width='24%'"));
    if (collapse) {
        html += QStringLiteral("<td bgcolor='%1' align='right' width='14%'><b>All "
                               "models</b></td>")
                    .arg(head);
    } else {
        // The header cell carries the model's colour from the legend, with the tag in white on it.
        for (const Entry& e : entries)
            html += QStringLiteral("<td bgcolor='%1' align='right'><font "
                                   "color='#FFFFFF'><b>%2</b></font></td>")
                        .arg(e.colour.name(), e.tag);
    }
    if (hints)
        html += QStringLiteral("<td bgcolor='%1' width='%2'><b>&nbsp;&nbsp;What it is</b></td>")
                    .arg(head, collapse ? QStringLiteral("62%") : QStringLiteral("40%"));
    html += QStringLiteral("</tr>");

    // Counts written rows, not list positions, so the shading keeps alternating when rows in
    // between are dropped.
    int written = 0;
    for (const Row& row : rows) {
        QStringList values;
        bool anyValue = false;
        for (qsizetype i = 0; i < columns; ++i) {
            values << row.cell(entries[i]);
            // An exact text comparison: a cell that showed its missing value in any other way
            // would keep the row.
            anyValue = anyValue || values.last() != QLatin1String(kEmptyCell);
        }
        if (!anyValue && !row.keptEmpty) continue;
        const QString shade = written % 2 == 1
                                  ? QStringLiteral(" bgcolor='%1'").arg(QLatin1String(kShade))
                                  : QString();
        html += QStringLiteral("<tr><td%1>%2</td>").arg(shade, row.label);
        for (const QString& value : values)
            html += QStringLiteral("<td%1 align='right'>%2</td>").arg(shade, value);
        if (hints)
            html += QStringLiteral("<td%1><font color='%2'>&nbsp;&nbsp;%3</font></td>")
                        .arg(shade, QLatin1String(kGrey), row.hint);
        html += QStringLiteral("</tr>");
        ++written;
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace

QString trim(double x) {
    // The number of decimals depends on the value before rounding, so 9.999 is first written as
    // "10.00" and then cut to "10".
    const int decimals = x < 10 ? 2 : x < 100 ? 1 : 0;
    QString text = QString::number(x, 'f', decimals);
    // Zeros are cut only behind a decimal point; without this test 250 would become "25". For 2.5
    // the text goes from "2.50" to "2.5", and for 0 from "0.00" to "0".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

QString unitWord(bool isobaric, bool plural) {
    if (isobaric) return plural ? QStringLiteral("pairs") : QStringLiteral("pair");
    return plural ? QStringLiteral("drivers") : QStringLiteral("driver");
}

// In an isobaric model the count stands for pairs, so 2 reads "2 isobaric pairs". A single unit
// has no wiring to name; for more, any mode other than 1 or 2 reads as series.
QString driversText(const Entry& entry) {
    const int n = entry.summary.drivers;
    const QString count = QString::number(n);
    QString text = entry.summary.isobaric
                       ? QStringLiteral("%1 isobaric %2").arg(count, unitWord(true, n != 1))
                       : QStringLiteral("%1 %2").arg(count, unitWord(false, n != 1));
    if (n > 1) {
        const int wiring = entry.model.wiringMode;
        text += QStringLiteral(", ") + (wiring == 1   ? QStringLiteral("parallel")
                                        : wiring == 2 ? QStringLiteral("separate amps")
                                                      : QStringLiteral("series"));
    }
    return text;
}

QString portCell(const portgeo::PortSpec& spec) {
    if (!spec.present) return emptyCell();
    // Metres to millimetres, rounded to a thousandth of a millimetre.
    const double width = std::round(spec.width * 1e6) / 1000;
    const double height = std::round(spec.height * 1e6) / 1000;
    // For a round port the width holds the diameter and the height is not used.
    const QString size = spec.rectangular == 1 ? millimetres(width, height) : diameter(width);
    // A count below 1 is shown as 1, since the port is known to be present.
    return QStringLiteral("%1 &times; %2").arg(QString::number(std::max(spec.count, 1)), size);
}

// Returns no tables for an empty list. Otherwise the order is driver, set-up, enclosure, results,
// and each table is a separate string so that the page layout can treat it as one block.
QStringList modelDataTables(const QList<Entry>& entries, const PdfReportOptions& options) {
    if (entries.isEmpty()) return {};
    // The "Drivers" row always has text, so the set-up table would never be empty by itself. This
    // test leaves it out when every model is a plain single driver without added mass or filter.
    bool setUp = false;
    for (const Entry& e : entries)
        setUp = setUp || e.summary.drivers >= 2 || e.summary.isobaric || e.model.addedMass_g > 0 ||
                e.model.hpfOrder > 1;
    QStringList tables;
    // Only the driver table may collapse, because comparing the same driver in several boxes is
    // where whole columns repeat.
    tables << paramTable(QStringLiteral("Driver (per driver, as entered)"), driverRows(), entries,
                         true);
    if (setUp) tables << paramTable(QStringLiteral("Set-up"), setUpRows(), entries, false);
    tables << paramTable(QStringLiteral("Enclosure"), enclosureRows(), entries, false);
    tables << paramTable(QStringLiteral("Results"), resultRows(options), entries, false);
    return tables;
}

} // namespace reportdoc
