#include "drivercsv.h"

#include "driverranges.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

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

// After voice_coil come the rest of the record, so that a file carries every stored value. The
// numbers among them are written in the shortest form that reads back as the same double.
constexpr std::array<NumberColumn, 4> kExtraNumbers{{
    {"spl", &DriverRecord::spl},
    {"v_meas", &DriverRecord::v_meas},
    {"r_series", &DriverRecord::r_series},
    {"fs_verify", &DriverRecord::fs_verify},
}};

const QString kHeader = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,"
    "Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "voice_coil,spl,v_meas,r_series,voltage_mode,fs_verify,field_origins,user_entered_fields\n");

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Appends v as printf's %.15g would write it, but never touched by the process's C locale.
void appendNumber(QString& out, double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    if (ec == std::errc()) out += QLatin1StringView(buf, end - buf);
}

// Appends v in the shortest form that reads back as the same double.
void appendExactNumber(QString& out, double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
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

// A whole decimal number (an optional minus sign, digits only) that fits T, or false.
template <class T> bool readInteger(const QString& t, T& out) {
    QVarLengthArray<char, 32> ascii;
    for (QChar c : t) {
        if (c.unicode() > 0x7f) return false;
        ascii.append(char(c.unicode()));
    }
    T v{};
    const char* last = ascii.data() + ascii.size();
    const auto [end, ec] = std::from_chars(ascii.data(), last, v);
    if (ec != std::errc() || end != last) return false;
    out = v;
    return true;
}

// The column key that carries a record field, for the notes on held values.
QString keyOf(double DriverRecord::*field) {
    for (const NumberColumn& c : kNumbers)
        if (c.field == field) return QString::fromLatin1(c.name).toLower();
    for (const NumberColumn& c : kExtraNumbers)
        if (c.field == field) return QString::fromLatin1(c.name);
    return QString();
}

bool isExtra(double DriverRecord::*field) {
    return std::any_of(kExtraNumbers.begin(), kExtraNumbers.end(),
                       [field](const NumberColumn& c) { return c.field == field; });
}

// The separator a header was written with when it is not the comma: the required key found
// among the cells split at it.
QString foreignSeparator(const QStringList& header, const QString& key) {
    for (QChar sep : {QLatin1Char(';'), QLatin1Char('\t')}) {
        for (const QString& cell : header) {
            for (const QString& part : cell.split(sep))
                if (part.trimmed().toLower() == key) return sep;
        }
    }
    return QString();
}

// How the bytes of a field become text.
enum class Encoding { Utf8, Latin1 };

QString fieldText(const char16_t* p, qsizetype n, Encoding) {
    return QString(reinterpret_cast<const QChar*>(p), n);
}
QString fieldText(const char* p, qsizetype n, Encoding enc) {
    if (enc == Encoding::Latin1) return QString::fromLatin1(p, n);
    // QString::fromUtf8 drops a byte-order mark at the start of what it is given; inside the
    // file it is a character of the field, as it is when the whole text is decoded at once.
    QString text;
    while (n >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF') {
        text += QChar(0xFEFF);
        p += 3;
        n -= 3;
    }
    return text.isEmpty() ? QString::fromUtf8(p, n) : text + QString::fromUtf8(p, n);
}

// Reads a CSV text one row at a time by the rules of parseCsv. Ch is char16_t for text, or
// char for UTF-8 or Latin-1 bytes: the four characters that matter are ASCII, and no byte of a
// multi-byte UTF-8 sequence is, so both read alike and each field is decoded on its own.
template <class Ch> class RowReader {
public:
    RowReader(const Ch* data, qsizetype size, Encoding enc = Encoding::Utf8)
        : m_data(data), m_size(size), m_enc(enc) {}

    // The next row into `cells` (cleared first); blank and whitespace-only lines are not rows.
    // False at the end of the text.
    bool next(QStringList& cells) {
        cells.clear();
        const Ch* const d = m_data;
        const qsizetype n = m_size;
        qsizetype i = m_pos;
        m_rowStart = i;
        while (i < n) {
            if (m_quoted) {
                qsizetype j = i;
                while (j < n && d[j] != Ch('"'))
                    ++j;
                append(i, j - i);
                if (j >= n) { // never closed: the rest of the text is this field
                    i = n;
                    break;
                }
                if (j + 1 >= n) { // the closing quote is the last character
                    m_quoted = false;
                    i = n;
                    break;
                }
                if (d[j + 1] == Ch('"')) {
                    append(j, 1);
                    i = j + 2;
                } else {
                    m_quoted = false; // the character after the quote is read outside quotes
                    i = j + 1;
                }
                continue;
            }
            qsizetype j = i;
            while (j < n && !special(d[j]))
                ++j;
            append(i, j - i);
            if (j >= n) {
                i = n;
                break;
            }
            const Ch ch = d[j];
            i = j + 1;
            if (ch == Ch('"')) {
                m_quoted = true;
                m_quoteAt = j;
                m_quoteRow = m_rows;
            } else if (ch == Ch(',')) {
                cells.append(takeField());
            } else {
                if (ch == Ch('\r') && i < n && d[i] == Ch('\n')) ++i;
                cells.append(takeField());
                if (!blank(cells)) {
                    m_pos = i;
                    ++m_rows;
                    return true;
                }
                cells.clear();
                m_rowStart = i; // a blank line: the row begins on the next
            }
        }
        m_pos = n;
        if (fieldEmpty() && cells.isEmpty()) return false;
        cells.append(takeField());
        if (blank(cells)) {
            cells.clear();
            return false;
        }
        ++m_rows;
        return true;
    }

    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_size; }
    // After the last row: where the quote that the text never closed opened.
    bool endedInQuote() const { return m_quoted; }
    int openQuoteRow() const { return m_quoteRow; }
    int openQuoteLine() const {
        int line = 1;
        for (qsizetype k = 0; k < m_quoteAt; ++k) {
            if (endsLine(k)) ++line;
        }
        return line;
    }
    // The line of the text (counted from 1) on which the last row handed out begins. Counted
    // on from the last call: only for rows in order, and only where a row has a note.
    int rowLine() {
        for (; m_linePos < m_rowStart; ++m_linePos)
            if (endsLine(m_linePos)) ++m_line;
        return m_line;
    }

private:
    // LF, CR LF and a lone CR each end a line.
    bool endsLine(qsizetype k) const {
        return m_data[k] == Ch('\n') ||
               (m_data[k] == Ch('\r') && !(k + 1 < m_size && m_data[k + 1] == Ch('\n')));
    }
    static bool special(Ch c) {
        return c == Ch('"') || c == Ch(',') || c == Ch('\n') || c == Ch('\r');
    }
    static bool blank(const QStringList& cells) {
        return cells.size() == 1 && cells.front().trimmed().isEmpty();
    }
    bool fieldEmpty() const { return m_spanLen == 0 && m_parts.empty(); }

    // A field is usually one piece of the text and is decoded from there; a field in several
    // pieces (a doubled quote, text around quotes) is gathered first.
    void append(qsizetype from, qsizetype len) {
        if (len == 0) return;
        if (m_parts.empty()) {
            if (m_spanLen == 0) {
                m_spanFrom = from;
                m_spanLen = len;
                return;
            }
            if (from == m_spanFrom + m_spanLen) {
                m_spanLen += len;
                return;
            }
            m_parts.assign(m_data + m_spanFrom, m_data + m_spanFrom + m_spanLen);
            m_spanLen = 0;
        }
        m_parts.insert(m_parts.end(), m_data + from, m_data + from + len);
    }
    QString takeField() {
        QString text;
        if (m_spanLen > 0) {
            text = fieldText(m_data + m_spanFrom, m_spanLen, m_enc);
            m_spanLen = 0;
        } else if (!m_parts.empty()) {
            text = fieldText(m_parts.data(), qsizetype(m_parts.size()), m_enc);
            m_parts.clear();
        }
        return text;
    }

    const Ch* m_data;
    qsizetype m_size;
    Encoding m_enc;
    qsizetype m_pos = 0;
    int m_rows = 0; // rows handed out
    qsizetype m_rowStart = 0;
    qsizetype m_linePos = 0; // rowLine(): the lines before this position are counted
    int m_line = 1;
    bool m_quoted = false;
    qsizetype m_quoteAt = -1;
    int m_quoteRow = -1;
    qsizetype m_spanFrom = 0;
    qsizetype m_spanLen = 0;
    std::vector<Ch> m_parts;
};

// A stateless decoder flags a sequence cut at the end of its input, so the text is checked in
// pieces that end just before an ASCII byte, where no sequence can be cut.
bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    constexpr qsizetype kPiece = 1 << 16;
    std::vector<QChar> buffer;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype to = std::min(from + kPiece, bytes.size());
        while (to < bytes.size() && uchar(bytes[to]) >= 0x80)
            ++to;
        const QByteArrayView piece = bytes.sliced(from, to - from);
        buffer.resize(std::size_t(decoder.requiredSpace(piece.size())));
        decoder.appendToBuffer(buffer.data(), piece);
        if (decoder.hasError()) return false;
        from = to;
    }
    return true;
}

// Rows between progress reports.
constexpr int kProgressRows = 256;
// Records gathered per piece of an import.
constexpr qsizetype kPieceRecords = 4096;

template <class Ch> ImportResult importRows(RowReader<Ch>& reader, const ImportProgress& progress) {
    ImportResult result;
    QStringList header;
    if (!reader.next(header)) {
        result.error = QStringLiteral("File is empty.");
        return result;
    }

    QHash<QString, qsizetype> columnOf;
    for (qsizetype i = 0; i < header.size(); ++i)
        columnOf.insert(header.at(i).trimmed().toLower(), i); // a repeated key keeps its last

    auto noteOpenQuote = [&reader, &result] {
        if (!reader.endedInQuote()) return;
        result.openQuoteRow = reader.openQuoteRow();
        result.openQuoteLine = reader.openQuoteLine();
    };
    for (const char* key : {"make", "model", "re", "fs", "qts"}) {
        if (!columnOf.contains(QLatin1String(key))) {
            const QString sep = foreignSeparator(header, QLatin1String(key));
            if (sep == QLatin1String(";")) {
                result.error = QStringLiteral(
                    "The file separates its columns with semicolons (\";\"), not commas.\nKalvex "
                    "reads comma-separated files: save it again as CSV with \",\" between the "
                    "columns and the point as decimal separator.");
            } else if (!sep.isEmpty()) {
                result.error = QStringLiteral(
                    "The file separates its columns with tabs, not commas.\nKalvex reads "
                    "comma-separated files: save it again as CSV with \",\" between the columns "
                    "and the point as decimal separator.");
            } else {
                result.error = QStringLiteral("Column '%1' not found in CSV header.\nExpected "
                                              "format matches Kalvex Export CSV.")
                                   .arg(QLatin1String(key));
            }
            noteOpenQuote();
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
    const qsizetype fsCol = indexOf(QStringLiteral("fs"));
    std::array<QString, kNumbers.size()> numberKeys;
    std::array<qsizetype, kNumbers.size()> numberCols{};
    for (std::size_t k = 0; k < kNumbers.size(); ++k) {
        numberKeys[k] = QString::fromLatin1(kNumbers[k].name).toLower();
        numberCols[k] = indexOf(numberKeys[k]);
    }
    std::array<QString, kExtraNumbers.size()> extraKeys;
    std::array<qsizetype, kExtraNumbers.size()> extraCols{};
    for (std::size_t k = 0; k < kExtraNumbers.size(); ++k) {
        extraKeys[k] = QString::fromLatin1(kExtraNumbers[k].name);
        extraCols[k] = indexOf(extraKeys[k]);
    }
    const QString modeKey = QStringLiteral("voltage_mode");
    const QString originsKey = QStringLiteral("field_origins");
    const QString typedKey = QStringLiteral("user_entered_fields");
    const qsizetype modeCol = indexOf(modeKey);
    const qsizetype originsCol = indexOf(originsKey);
    const qsizetype typedCol = indexOf(typedKey);
    // The column of each ranged field, looked up once, for the notes on held values.
    const std::span<const driverranges::NumberRange> ranges = driverranges::numbers();
    std::vector<QString> rangeKeys;
    std::vector<qsizetype> rangeCols;
    for (const driverranges::NumberRange& r : ranges) {
        rangeKeys.push_back(keyOf(r.field));
        rangeCols.push_back(indexOf(rangeKeys.back()));
    }

    // The records are gathered in pieces and moved into one list of the right size at the end:
    // a growing list would hold two copies of itself for a while.
    std::vector<QList<DriverRecord>> pieces;
    qsizetype total = 0;
    const QDate today = QDate::currentDate();
    QStringList cells;
    for (int rowIndex = 1; reader.next(cells); ++rowIndex) {
        if (progress && rowIndex % kProgressRows == 0 &&
            !progress(double(reader.position()) / double(reader.size()))) {
            ImportResult stopped;
            stopped.cancelled = true;
            stopped.error = QStringLiteral("The import was cancelled.");
            return stopped;
        }
        auto cell = [&cells](qsizetype col) {
            return col >= 0 && col < cells.size() ? cells.at(col) : QString();
        };

        // What this row adds to the notes goes again if the row is skipped.
        const qsizetype issuesBefore = result.issues.size();
        const qsizetype heldBefore = result.held.size();
        DriverRecord rec;
        rec.make = cell(makeCol).trimmed();
        rec.model = cell(modelCol).trimmed();
        rec.measured_by = cell(byCol).trimmed();
        rec.notes = cell(notesCol);

        const QString dateText = cell(dateCol).trimmed();
        rec.date_measured = QDate::fromString(dateText, kDateFormat);
        if (!rec.date_measured.isValid()) {
            rec.date_measured = today;
            if (!dateText.isEmpty())
                result.issues.append(
                    {rowIndex, reader.rowLine(), QStringLiteral("date"), dateText});
        }

        for (std::size_t k = 0; k < kNumbers.size(); ++k) {
            const QString numText = cell(numberCols[k]).trimmed();
            if (numText.isEmpty()) continue;
            double v = 0;
            if (readNumber(numText, v)) {
                rec.*kNumbers[k].field = v;
            } else {
                result.issues.append({rowIndex, reader.rowLine(), numberKeys[k], numText});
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
            result.issues.append(
                {rowIndex, reader.rowLine(), QStringLiteral("voice_coil"), coilText});
        }

        // The rest of the record, in column order; an empty cell keeps a new record's value.
        auto readExtra = [&](std::size_t k) {
            const QString numText = cell(extraCols[k]).trimmed();
            if (numText.isEmpty()) return;
            double v = 0;
            if (!readNumber(numText, v))
                result.issues.append({rowIndex, reader.rowLine(), extraKeys[k], numText});
            rec.*kExtraNumbers[k].field = v;
        };
        auto readWhole = [&](qsizetype col, const QString& key, auto& field) {
            const QString text = cell(col).trimmed();
            if (text.isEmpty()) return;
            std::remove_reference_t<decltype(field)> v{};
            if (!readInteger(text, v))
                result.issues.append({rowIndex, reader.rowLine(), key, text});
            field = v;
        };
        readExtra(0); // spl
        readExtra(1); // v_meas
        readExtra(2); // r_series
        readWhole(modeCol, modeKey, rec.voltage_mode);
        readExtra(3); // fs_verify
        readWhole(originsCol, originsKey, rec.field_origins);
        readWhole(typedCol, typedKey, rec.user_entered_fields);

        // Stored as the pages will read it back: held to the fields' ranges, each held value
        // named.
        const DriverRecord held = driverranges::heldToFields(rec);
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            double DriverRecord::*const field = ranges[k].field;
            if (rec.*field == held.*field) continue;
            QString stored;
            if (isExtra(field))
                appendExactNumber(stored, held.*field);
            else
                appendNumber(stored, held.*field);
            result.held.append(
                {rowIndex, reader.rowLine(), rangeKeys[k], cell(rangeCols[k]).trimmed(), stored});
        }
        if (held.voltage_mode != rec.voltage_mode)
            result.held.append({rowIndex, reader.rowLine(), modeKey, cell(modeCol).trimmed(),
                                QString::number(held.voltage_mode)});
        rec = held;

        // A driver without a make, a model or fs cannot be opened or used: not stored, and
        // the note says what it lacks.
        if (!isUsableRecord(rec)) {
            QStringList missing;
            if (rec.make.isEmpty() && rec.model.isEmpty()) {
                missing << QStringLiteral("no make and no model");
            } else {
                if (rec.make.isEmpty()) missing << QStringLiteral("no make");
                if (rec.model.isEmpty()) missing << QStringLiteral("no model");
                if (!(rec.fs > 0)) {
                    const QString fsText = cell(fsCol).trimmed();
                    double v = 0;
                    if (fsText.isEmpty())
                        missing << QStringLiteral("no fs");
                    else if (!readNumber(fsText, v))
                        missing << QStringLiteral("fs \"%1\" is not a number").arg(fsText);
                    else
                        missing << QStringLiteral("fs \"%1\" is not above 0").arg(fsText);
                }
            }
            result.issues.resize(issuesBefore);
            result.held.resize(heldBefore);
            result.skipped.append({rowIndex, reader.rowLine(), missing.join(QStringLiteral("; "))});
            continue;
        }

        if (pieces.empty() || pieces.back().size() == kPieceRecords) {
            pieces.emplace_back();
            pieces.back().reserve(kPieceRecords);
        }
        pieces.back().append(std::move(rec));
        ++total;
    }
    result.drivers.reserve(total);
    for (QList<DriverRecord>& piece : pieces) {
        for (DriverRecord& rec : piece)
            result.drivers.append(std::move(rec));
        piece = QList<DriverRecord>();
    }
    noteOpenQuote();
    return result;
}

RowReader<char16_t> textReader(const QString& text) {
    return RowReader<char16_t>(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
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

QString exportHeader() {
    return kHeader;
}

namespace {

void appendRows(QString& out, std::span<const DriverRecord> drivers) {
    out.reserve(out.size() + qsizetype(drivers.size()) * 400);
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
        out += comma;
        appendExactNumber(out, r.spl);
        out += comma;
        appendExactNumber(out, r.v_meas);
        out += comma;
        appendExactNumber(out, r.r_series);
        out += comma;
        out += QString::number(r.voltage_mode);
        out += comma;
        appendExactNumber(out, r.fs_verify);
        out += comma;
        out += QString::number(r.field_origins);
        out += comma;
        out += QString::number(r.user_entered_fields);
        out += QLatin1Char('\n');
    }
}

} // namespace

QString exportRows(std::span<const DriverRecord> drivers) {
    QString out;
    appendRows(out, drivers);
    return out;
}

QString exportCsv(const QList<DriverRecord>& drivers) {
    QString out = kHeader;
    appendRows(out, std::span<const DriverRecord>(drivers.constData(), drivers.size()));
    return out;
}

QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    RowReader<char16_t> reader = textReader(text);
    QStringList row;
    while (reader.next(row))
        rows.append(row);
    return rows;
}

ImportResult importCsv(const QString& text, const ImportProgress& progress) {
    RowReader<char16_t> reader = textReader(text);
    return importRows(reader, progress);
}

ImportResult importBytes(QByteArrayView bytes, const ImportProgress& progress) {
    // A UTF-32 mark begins like the UTF-16 one: tell them apart first.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) ||
        bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) {
        ImportResult refused;
        refused.error = QStringLiteral("The file is UTF-32 text.\nKalvex reads CSV files in "
                                       "UTF-8 or UTF-16 (with its byte-order mark).");
        return refused;
    }
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(2));
        ImportResult result = importCsv(text, progress);
        result.readAsUtf16 = !result.cancelled;
        return result;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3); // the UTF-8 byte-order mark
    const bool utf8 = isUtf8(bytes);
    RowReader<char> reader(bytes.data(), bytes.size(), utf8 ? Encoding::Utf8 : Encoding::Latin1);
    ImportResult result = importRows(reader, progress);
    result.readAsLatin1 = !utf8 && !result.cancelled;
    return result;
}

} // namespace drivercsv
