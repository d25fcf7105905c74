#include "drivercsv.h"

#include <QHash>

#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cmath>

namespace drivercsv {

namespace {

// The 30 number columns in file order, with the record field each one carries.
struct NumberColumn {
    const char* name; // as written in the header; the import key is its lower-case form
    double DriverRecord::*field;
};

constexpr std::array<NumberColumn, 30> kNumbers{{
    {"Re", &DriverRecord::Re},        {"fs", &DriverRecord::fs},
    {"Zmax", &DriverRecord::Zmax},    {"f1", &DriverRecord::f1},
    {"f2", &DriverRecord::f2},        {"deltaM_kg", &DriverRecord::delta_m},
    {"fo", &DriverRecord::fo},        {"Dd_m", &DriverRecord::Dd},
    {"Zmin", &DriverRecord::Zmin},    {"f3", &DriverRecord::f3},
    {"Z12", &DriverRecord::Z12},      {"R0", &DriverRecord::R0},
    {"Qms", &DriverRecord::Qms},      {"Qes", &DriverRecord::Qes},
    {"Qts", &DriverRecord::Qts},      {"mms_kg", &DriverRecord::mms},
    {"Rms", &DriverRecord::Rms},      {"BL", &DriverRecord::BL},
    {"Cms", &DriverRecord::Cms},      {"Sd_m2", &DriverRecord::Sd},
    {"Vas_m3", &DriverRecord::Vas},   {"Le", &DriverRecord::Le},
    {"Znom", &DriverRecord::Znom},    {"fLe", &DriverRecord::fLe},
    {"KLe", &DriverRecord::KLe},      {"Xmax_mm", &DriverRecord::Xmax},
    {"Xlim_mm", &DriverRecord::Xlim}, {"Pe", &DriverRecord::Pe},
    {"Hg_mm", &DriverRecord::Hg},     {"Vd_cm3", &DriverRecord::Vd},
}};

const QString kHeader = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,"
    "Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "voice_coil\n");

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Appends v as printf's %.15g would write it, but never touched by the process's C locale.
void appendNumber(QString& out, double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    if (ec == std::errc()) out += QLatin1StringView(buf, end - buf);
}

QString voiceCoilText(const DriverRecord& r) {
    if (!r.is_dvc) return QStringLiteral("single");
    return r.dvc_wiring == 1 ? QStringLiteral("dual parallel") : QStringLiteral("dual series");
}

// A finite number in the C form (point decimal, optional sign and exponent, no group
// separators), or false. std::from_chars ignores the process locale and is far quicker than
// QString::toDouble, which matters for files of thousands of drivers.
bool readNumber(const QString& t, double& out) {
    QVarLengthArray<char, 64> ascii;
    ascii.reserve(t.size());
    for (QChar c : t) {
        if (c.unicode() > 0x7f) return false;
        ascii.append(char(c.unicode()));
    }
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    if (first != last && *first == '+') { // from_chars takes only the minus sign
        ++first;
        if (first != last && *first == '-') return false;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Ends the current row: blank and whitespace-only lines are not rows.
void endRow(QList<QStringList>& rows, QStringList& row, QString& field) {
    row.append(std::move(field));
    field = QString();
    const qsizetype width = row.size();
    if (!(width == 1 && row.front().trimmed().isEmpty())) rows.append(std::move(row));
    row = QStringList();
    row.reserve(width); // rows of one file are usually alike
}

} // namespace

QString csvField(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString exportCsv(const QList<DriverRecord>& drivers) {
    QString out = kHeader;
    out.reserve(kHeader.size() + drivers.size() * 400);
    const QLatin1Char comma(',');
    for (const DriverRecord& r : drivers) {
        out += QString::number(r.id);
        out += comma;
        out += csvField(r.make);
        out += comma;
        out += csvField(r.model);
        out += comma;
        if (r.date_measured.isValid()) out += r.date_measured.toString(kDateFormat);
        out += comma;
        out += csvField(r.measured_by);
        for (const NumberColumn& c : kNumbers) {
            out += comma;
            appendNumber(out, r.*c.field);
        }
        out += comma;
        out += csvField(r.notes);
        out += comma;
        out += voiceCoilText(r);
        out += QLatin1Char('\n');
    }
    return out;
}

QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const QChar* const data = text.constData();
    const qsizetype n = text.size();
    const QChar quote(u'"');
    auto special = [](QChar c) { return c == u'"' || c == u',' || c == u'\n' || c == u'\r'; };

    // Runs of ordinary characters are copied in one piece; only the four special characters
    // are looked at one by one.
    qsizetype i = 0;
    while (i < n) {
        if (quoted) {
            qsizetype j = i;
            while (j < n && data[j] != quote)
                ++j;
            field.append(data + i, j - i);
            if (j + 1 >= n) break; // no closing quote, or it is the last character: the text ends
            if (data[j + 1] == quote) {
                field.append(quote);
                i = j + 2;
            } else {
                quoted = false; // the character after the quote is read outside quotes
                i = j + 1;
            }
            continue;
        }
        qsizetype j = i;
        while (j < n && !special(data[j]))
            ++j;
        field.append(data + i, j - i);
        if (j >= n) break;
        const QChar ch = data[j];
        i = j + 1;
        if (ch == quote) {
            quoted = true;
        } else if (ch == u',') {
            row.append(std::move(field));
            field = QString();
        } else {
            endRow(rows, row, field);
            if (ch == u'\r' && i < n && data[i] == u'\n') ++i;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) endRow(rows, row, field);
    return rows;
}

ImportResult importCsv(const QString& text) {
    ImportResult result;
    const QList<QStringList> rows = parseCsv(text);
    if (rows.isEmpty()) {
        result.error = QStringLiteral("File is empty.");
        return result;
    }

    QHash<QString, qsizetype> columnOf;
    const QStringList& header = rows.front();
    for (qsizetype i = 0; i < header.size(); ++i)
        columnOf.insert(header.at(i).trimmed().toLower(), i); // a repeated key keeps its last

    for (const char* key : {"make", "model", "re", "fs", "qts"}) {
        if (!columnOf.contains(QLatin1String(key))) {
            result.error = QStringLiteral("Column '%1' not found in CSV header.\nExpected format "
                                          "matches Kalvex Export CSV.")
                               .arg(QLatin1String(key));
            return result;
        }
    }
    result.ok = true;

    // Column index per key, looked up once; -1 when the header lacks it.
    auto indexOf = [&columnOf](const QString& key) { return columnOf.value(key, -1); };
    const qsizetype makeCol = indexOf(QStringLiteral("make"));
    const qsizetype modelCol = indexOf(QStringLiteral("model"));
    const qsizetype dateCol = indexOf(QStringLiteral("date"));
    const qsizetype byCol = indexOf(QStringLiteral("measured_by"));
    const qsizetype notesCol = indexOf(QStringLiteral("notes"));
    const qsizetype coilCol = indexOf(QStringLiteral("voice_coil"));
    std::array<QString, kNumbers.size()> numberKeys;
    std::array<qsizetype, kNumbers.size()> numberCols{};
    for (std::size_t k = 0; k < kNumbers.size(); ++k) {
        numberKeys[k] = QString::fromLatin1(kNumbers[k].name).toLower();
        numberCols[k] = indexOf(numberKeys[k]);
    }

    const QDate today = QDate::currentDate();
    result.drivers.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        auto cell = [&cells](qsizetype col) {
            return col >= 0 && col < cells.size() ? cells.at(col) : QString();
        };
        const int rowIndex = int(r);

        DriverRecord rec;
        rec.make = cell(makeCol).trimmed();
        rec.model = cell(modelCol).trimmed();
        if (rec.make.isEmpty() && rec.model.isEmpty()) continue;
        rec.measured_by = cell(byCol).trimmed();
        rec.notes = cell(notesCol);

        const QString dateText = cell(dateCol).trimmed();
        rec.date_measured = QDate::fromString(dateText, kDateFormat);
        if (!rec.date_measured.isValid()) {
            rec.date_measured = today;
            if (!dateText.isEmpty())
                result.issues.append({rowIndex, QStringLiteral("date"), dateText});
        }

        for (std::size_t k = 0; k < kNumbers.size(); ++k) {
            const QString numText = cell(numberCols[k]).trimmed();
            if (numText.isEmpty()) continue;
            double v = 0;
            if (readNumber(numText, v)) {
                rec.*kNumbers[k].field = v;
            } else {
                result.issues.append({rowIndex, numberKeys[k], numText});
            }
        }

        const QString coilText = cell(coilCol).trimmed();
        const QString coil = coilText.toLower();
        if (coil == QLatin1String("dual series")) {
            rec.is_dvc = true;
            rec.dvc_wiring = 0;
        } else if (coil == QLatin1String("dual parallel")) {
            rec.is_dvc = true;
            rec.dvc_wiring = 1;
        } else if (!coil.isEmpty() && coil != QLatin1String("single")) {
            result.issues.append({rowIndex, QStringLiteral("voice_coil"), coilText});
        }

        result.drivers.append(rec);
    }
    return result;
}

} // namespace drivercsv
