#include "modelsummary.h"

namespace report {

namespace {

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

QString bandPhrase(const Band& b, double lo, double hi) {
    const bool fromStart = b.from <= lo * 1.001;
    const bool toEnd = b.to >= hi * 0.999;
    if (fromStart && toEnd) return QStringLiteral("across the whole range");
    if (fromStart) return QStringLiteral("below %1").arg(hzText(b.to));
    if (b.to < hi * 0.999)
        return QStringLiteral("from %1 to %2").arg(fixed(b.from, 0), hzText(b.to));
    return QStringLiteral("above %1").arg(hzText(b.from));
}

} // namespace

QString hzText(double hz) {
    return fixed(hz, hz < 20 ? 1 : 0) + QStringLiteral(" Hz");
}

QString bandsText(const QList<Band>& bands, double lo, double hi) {
    QStringList phrases;
    for (const Band& b : bands)
        phrases.append(bandPhrase(b, lo, hi));
    if (phrases.size() < 2) return phrases.value(0);
    const QString last = phrases.takeLast();
    return phrases.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QStringList findings(const ModelSummary& s) {
    QStringList out;
    if (s.peakTravel > 0) {
        if (!s.overXmax.isEmpty()) {
            QString sentence =
                QStringLiteral("Cone travel exceeds Xmax (%1 mm) %2, peaking at %3 mm at %4.")
                    .arg(fixed(s.xmax, 1), bandsText(s.overXmax, 20, 1000), fixed(s.peakTravel, 1),
                         hzText(s.peakTravelHz));
            if (!s.overXlim.isEmpty())
                sentence += QStringLiteral(" It also passes the mechanical limit Xlim (%1 mm) %2.")
                                .arg(fixed(s.xlim, 1), bandsText(s.overXlim, 20, 1000));
            out.append(sentence);
        } else if (s.xmax <= 0) {
            out.append(QStringLiteral("No Xmax on record, so cone travel (peak %1 mm at %2) could "
                                      "not be checked.")
                           .arg(fixed(s.peakTravel, 1), hzText(s.peakTravelHz)));
        }
    }
    for (const PortCheck& p : s.ports) {
        if (p.bands.isEmpty()) continue;
        out.append(QStringLiteral("%1 air speed exceeds the %2 m/s limit %3, peaking at %4 m/s at "
                                  "%5 — expect audible port noise.")
                       .arg(p.name, fixed(p.limit, 0), bandsText(p.bands, 20, 1000),
                            fixed(p.peakSpeed, 1), hzText(p.peakHz)));
    }
    if (s.ratedPower > 0 && s.power > 1.001 * s.ratedPower)
        out.append(
            QStringLiteral("Applied power (%1 W) is above the rated continuous power (%2 W).")
                .arg(fixed(s.power, 0), fixed(s.ratedPower, 0)));
    return out;
}

} // namespace report
