/*
 * Turns a box model into two display strings: a name put together from driver, size and type, and
 * a one-line summary of how the box performs. Both branch on encType, and a number without its own
 * case reads as a sealed box. The name needs only inputs, while the summary shows computed
 * figures, so those have to be worked out first.
 */
#include "modelnames.h"

#include "derivedresults.h"

namespace {

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// The size part of an automatic name.
QString sizePart(const BoxModel& m) {
    switch (m.encType) {
    case 2:
        return QStringLiteral("IB");
    case 5:
        // Lengths are stored in cm and shown in metres: 250 cm with a 120 by 80 mm section reads
        // "2.50m 120×80".
        if (m.lineShape == 1)
            return QStringLiteral("%1m %2×%3")
                .arg(fixed(m.lineLength_cm / 100.0, 2), fixed(m.lineWidth_mm, 0),
                     fixed(m.lineHeight_mm, 0));
        return QStringLiteral("%1m Ø%2").arg(fixed(m.lineLength_cm / 100.0, 2),
                                             fixed(m.lineDiameter_mm, 0));
    case 3:
    case 4:
        return QStringLiteral("%1+%2 L").arg(fixed(m.volumeL, 0), fixed(m.volumeFront_L, 0));
    default:
        return QStringLiteral("%1 L").arg(fixed(m.volumeL, 0));
    }
}

// The type part of an automatic name.
QString typePart(const BoxModel& m) {
    QString t;
    switch (m.encType) {
    case 1:
        t = QStringLiteral("vented");
        break;
    case 2:
        t = QStringLiteral("IB");
        break;
    case 3:
        t = QStringLiteral("BP4");
        break;
    case 4:
        t = QStringLiteral("BP6");
        break;
    case 5:
        // A dual-driver line is named so even when its end is closed too.
        t = m.lineDualDriver  ? QStringLiteral("TL dual")
            : m.lineClosedEnd ? QStringLiteral("TL closed")
                              : QStringLiteral("TL");
        break;
    default:
        t = QStringLiteral("sealed");
    }
    if (m.mounting == 1) t += QStringLiteral(" iso");
    return t;
}

// "%1 Hz" with one decimal, or a dash for a value that is not available.
QString hz(double v) {
    // NaN fails this test as well and gives the dash.
    return v > 0 ? QStringLiteral("%1 Hz").arg(QString::number(v, 'f', 1)) : QStringLiteral("–");
}

} // namespace

QString autoModelName(const BoxModel& m, const QString& driverRow) {
    QString driver = driverRow;
    // Without a parenthesis indexOf gives -1, and a text that starts with one is kept whole.
    const int paren = int(driver.indexOf(QLatin1Char('(')));
    if (paren > 0) driver = driver.left(paren);
    driver = driver.trimmed();
    if (driver.isEmpty()) driver = QStringLiteral("Driver");
    // One arg call with three strings replaces in a single pass, so a "%2" inside a driver's name
    // stays text.
    return QStringLiteral("%1 / %2 / %3").arg(driver, sizePart(m), typePart(m));
}

QString modelSummaryLine(const BoxModel& m) {
    switch (m.encType) {
    case 1:
        return QStringLiteral("down to %1, tuned %2").arg(hz(m.f3), hz(m.fb));
    case 5: {
        QString tuning = hz(m.fc);
        // A positive fc is shown even for a damped line.
        if (!(m.fc > 0) && pp::lineIsDamped(m)) tuning = QStringLiteral("damped");
        return QStringLiteral("down to %1, f¼ %2").arg(hz(m.f3), tuning);
    }
    case 3:
    case 4:
        // A passband that cannot be worked out reads as a dash, not "0 – 0 Hz".
        if (!(m.passbandLow > 0) || !(m.passbandHigh > 0)) return QStringLiteral("–");
        return QStringLiteral("%1 – %2 Hz")
            .arg(QString::number(m.passbandLow, 'f', 0), QString::number(m.passbandHigh, 'f', 0));
    default:
        return QStringLiteral("down to %1, Qtc %2")
            .arg(hz(m.f3), m.Qtc > 0 ? QString::number(m.Qtc, 'f', 2) : QStringLiteral("–"));
    }
}
