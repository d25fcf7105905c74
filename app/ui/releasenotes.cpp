/*
 * Keeps the release notes as plain text in one built-in list and turns them into HTML on request.
 * The list is the single source: its order is the order on the page, and nothing sorts it or reads
 * the dates as dates. Escaping happens only when the HTML is made, so a note is written as the
 * user should read it, and an entity typed into it would appear literally.
 */
#include "releasenotes.h"

namespace releasenotes {

const QList<Release>& all() {
    // A new release goes at the top, since html() follows this order. The fields are filled by
    // position as version, date and items; swapping the two texts would still compile. A long note
    // is split into adjacent literals that join without a gap, so the space between words must
    // stay inside one of the pieces. Notes hold characters such as ₑ and “, so the compiler must
    // read this file in the encoding it is saved in.
    static const QList<Release> releases = {
        {QStringLiteral("1.5.1"),
         QStringLiteral("17 December 2026"),
         {QStringLiteral("Dual voice coils: type the resistance of one coil and choose the wiring. "
                         "Kalvex says which wiring a datasheet's BL is for, and switching between "
                         "series and parallel converts Rₑ, BL and Lₑ together."),
          QStringLiteral("CSV files keep the dual voice coil setting."),
          QStringLiteral("The version is shown in the sidebar; click it for this list."),
          QStringLiteral("Corrected: the Zmin voltage field dropped digits while typing, in Quick "
                         "Measurement and in the wizard. Check f₃ and Lₑ of drivers measured with "
                         "an earlier version."),
          QStringLiteral(
              "Corrected: the Integrity Check table was hard to read in the dark theme."),
          QStringLiteral(
              "Linux: runs on older systems too, from Ubuntu 22.04, and the Educate page "
              "is included."),
          QStringLiteral("Corrected: the quarter-wave frequency of stuffed transmission lines. It "
                         "reads “damped” when the stuffing absorbs the resonance.")}},
        {QStringLiteral("1.5.0"),
         QStringLiteral("16 December 2026"),
         {QStringLiteral("New enclosure type: transmission line."),
          QStringLiteral("Enclosure page rebuilt: the results and the drawing stay in view beside "
                         "the Driver, Enclosure and Port tabs."),
          QStringLiteral("Suggested box sizes say what they are for and what they will set."),
          QStringLiteral("Drag the numbers beside or below a plot to change its scale; “Lock "
                         "scale” keeps it."),
          QStringLiteral("Enclosures are drawn to scale, and you can enter the inside dimensions."),
          QStringLiteral("PDF report redone: a summary page, larger text and a glossary."),
          QStringLiteral("Corrected: cone travel and maximum SPL with several drivers, port "
                         "compression with several ports, and the port of 4th-order bandpass "
                         "boxes. Results for those models differ from 1.4.0.")}},
        {QStringLiteral("1.4.0"),
         QStringLiteral("1 August 2026"),
         {QStringLiteral("Guided wizard reworked: clearer steps, a circuit diagram and measuring "
                         "advice."),
          QStringLiteral("Your usual measurement settings can be stored under Advanced Settings."),
          QStringLiteral("Educate button: opens the interactive Thiele/Small report."),
          QStringLiteral("Nominal impedance and sensitivity are filled in when they are missing."),
          QStringLiteral("Number columns in the driver database sort by value.")}},
        {QStringLiteral("1.3.0"),
         QStringLiteral("30 July 2026"),
         {QStringLiteral("Cabin gain: see the response as heard inside a car."),
          QStringLiteral("Isobaric (compound) driver mounting.")}},
        {QStringLiteral("1.2.1"),
         QStringLiteral("24 July 2026"),
         {QStringLiteral("Warnings when driver parameters contradict each other."),
          QStringLiteral("Both the point and the comma work as decimal separator."),
          QStringLiteral("New app icon.")}},
        {QStringLiteral("1.2.0"),
         QStringLiteral("12 June 2026"),
         {QStringLiteral("New plots: impedance and maximum SPL."),
          QStringLiteral("Subsonic high-pass filter and a thermal power limit."),
          QStringLiteral("Filter drivers by parameter range and compare them side by side."),
          QStringLiteral("Keyboard shortcuts.")}},
        {QStringLiteral("1.1.0"),
         QStringLiteral("22 May 2026"),
         {QStringLiteral("PDF report."), QStringLiteral("Light and dark theme."),
          QStringLiteral("Several drivers per box, with a choice of wiring.")}},
        {QStringLiteral("1.0.0"),
         QStringLiteral("7 May 2026"),
         {QStringLiteral("First version: driver database, guided wizard and enclosure modeller.")}},
    };
    return releases;
}

// Returns a fragment without html or body tags, one heading and one bullet list per release. The
// text is built anew on each call, because the mark depends on `current`.
QString html(const QString& current) {
    QString out;
    for (const Release& r : all()) {
        // The comparison is exact: "1.5.0" marks that release, while "1.5" or an empty text marks
        // none and the page is otherwise the same. The mark is markup itself, so it goes in
        // unescaped below.
        const QString mark =
            r.version == current ? QStringLiteral(" &nbsp;&middot;&nbsp; this version") : QString();
        // The three texts are filled in by one arg() call, so a percent sign followed by a digit
        // in one of them is not taken for a placeholder. For `current` "1.5.1" the first heading
        // reads: Version 1.5.1 · 17 December 2026 · this version.
        out += QStringLiteral("<h4>Version %1 &nbsp;&middot;&nbsp; %2%3</h4><ul>")
                   .arg(r.version.toHtmlEscaped(), r.date.toHtmlEscaped(), mark);
        for (const QString& item : r.items)
            out += QStringLiteral("<li>%1</li>").arg(item.toHtmlEscaped());
        out += QStringLiteral("</ul>");
    }
    return out;
}

} // namespace releasenotes
