#include "reportparts.h"

namespace reportdoc {

QString trim(double x) {
    const int decimals = x < 10 ? 2 : x < 100 ? 1 : 0;
    QString text = QString::number(x, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

QString glanceTable(const QList<Entry>&) {
    return {};
}

QStringList modelDataTables(const QList<Entry>&, const PdfReportOptions&) {
    return {};
}

} // namespace reportdoc
