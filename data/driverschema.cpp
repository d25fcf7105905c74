/*
 * Maps a DriverRecord to its row in the drivers table and back, with the one table kColumns behind
 * all of it. The CREATE, INSERT and UPDATE texts, the bound values, the reading of rows and the
 * comparison of records walk that table, so a column added there reaches them together. A save
 * prepares the INSERT or UPDATE text and then fills it through bindRecord; a read builds a
 * RowReader on an executed query and takes records from it row by row. The variant held in a
 * column's member pointer picks the conversion in both directions.
 */
#include "driverschema.h"

#include "driverranges.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <variant>

namespace driverschema {
namespace {

using Member = std::variant<qint32 DriverRecord::*, bool DriverRecord::*, quint64 DriverRecord::*,
                            double DriverRecord::*, QString DriverRecord::*, QDate DriverRecord::*>;

// Ties a table column to its record field. The name serves as the SQL name, as the bind mark after
// a colon and as the key for finding the column in a result, so the three cannot drift apart.
struct Column {
    const char* name;
    const char* type;       // as declared: INTEGER, TEXT or REAL
    const char* constraint; // after the type; empty for none
    Member member;
    int version; // the schema version that added it; later than 1 means older files lack it
    bool spaced; // followed by ", " rather than "," in the CREATE text, which every file keeps
};

// Today's table, in its column order. A new column goes at the end with the next version.
constexpr std::array<Column, kColumnCount> kColumns{{
    {"id", "INTEGER", "PRIMARY KEY AUTOINCREMENT", &DriverRecord::id, 1, false},
    {"make", "TEXT", "NOT NULL", &DriverRecord::make, 1, false},
    {"model", "TEXT", "NOT NULL", &DriverRecord::model, 1, false},
    {"date_measured", "TEXT", "", &DriverRecord::date_measured, 1, false},
    {"v_meas", "REAL", "DEFAULT 1.0", &DriverRecord::v_meas, 2, false},
    {"r_series", "REAL", "DEFAULT 50.0", &DriverRecord::r_series, 2, false},
    {"voltage_mode", "INTEGER", "DEFAULT 0", &DriverRecord::voltage_mode, 2, false},
    {"measured_by", "TEXT", "", &DriverRecord::measured_by, 1, false},
    {"notes", "TEXT", "", &DriverRecord::notes, 1, false},
    {"Re", "REAL", "", &DriverRecord::Re, 1, true},
    {"fs", "REAL", "", &DriverRecord::fs, 1, true},
    {"Zmax", "REAL", "", &DriverRecord::Zmax, 1, true},
    {"f1", "REAL", "", &DriverRecord::f1, 1, true},
    {"f2", "REAL", "", &DriverRecord::f2, 1, false},
    {"delta_m", "REAL", "", &DriverRecord::delta_m, 1, false},
    {"fo", "REAL", "", &DriverRecord::fo, 1, true},
    {"Dd", "REAL", "", &DriverRecord::Dd, 1, true},
    {"Zmin", "REAL", "", &DriverRecord::Zmin, 1, true},
    {"f3", "REAL", "", &DriverRecord::f3, 1, true},
    {"Z12", "REAL", "", &DriverRecord::Z12, 1, false},
    {"fs_verify", "REAL", "", &DriverRecord::fs_verify, 1, false},
    {"R0", "REAL", "", &DriverRecord::R0, 1, true},
    {"Qms", "REAL", "", &DriverRecord::Qms, 1, true},
    {"Qes", "REAL", "", &DriverRecord::Qes, 1, true},
    {"Qts", "REAL", "", &DriverRecord::Qts, 1, true},
    {"mms", "REAL", "", &DriverRecord::mms, 1, true},
    {"Rms", "REAL", "", &DriverRecord::Rms, 1, false},
    {"BL", "REAL", "", &DriverRecord::BL, 1, true},
    {"Cms", "REAL", "", &DriverRecord::Cms, 1, true},
    {"Sd", "REAL", "", &DriverRecord::Sd, 1, true},
    {"Vas", "REAL", "", &DriverRecord::Vas, 1, true},
    {"Le", "REAL", "", &DriverRecord::Le, 1, false},
    {"Znom", "REAL", "DEFAULT 0", &DriverRecord::Znom, 3, true},
    {"fLe", "REAL", "DEFAULT 0", &DriverRecord::fLe, 3, true},
    {"KLe", "REAL", "DEFAULT 0", &DriverRecord::KLe, 3, false},
    {"Xmax", "REAL", "DEFAULT 0", &DriverRecord::Xmax, 3, true},
    {"Xlim", "REAL", "DEFAULT 0", &DriverRecord::Xlim, 3, true},
    {"Pe", "REAL", "DEFAULT 0", &DriverRecord::Pe, 3, false},
    {"Hg", "REAL", "DEFAULT 0", &DriverRecord::Hg, 3, true},
    {"Vd", "REAL", "DEFAULT 0", &DriverRecord::Vd, 3, false},
    {"is_dvc", "INTEGER", "DEFAULT 0", &DriverRecord::is_dvc, 4, false},
    {"dvc_wiring", "INTEGER", "DEFAULT 0", &DriverRecord::dvc_wiring, 4, false},
    {"field_origins", "INTEGER", "DEFAULT 0", &DriverRecord::field_origins, 5, false},
    {"user_entered_fields", "INTEGER", "DEFAULT 0", &DriverRecord::user_entered_fields, 5, false},
    {"spl", "REAL", "DEFAULT 0", &DriverRecord::spl, 6, false},
}};
// The loops that start at 1 and the uses of index 0 for the row id both rest on this order.
static_assert(std::get<qint32 DriverRecord::*>(kColumns[0].member) == &DriverRecord::id,
              "the statements leave out the first column, the row id");

// Merges several lambdas into one visitor for std::visit. Pointers to members of different types
// do not convert to each other, so each field type reaches its own lambda, and a type added to
// Member fails to compile in storedValue and readValue until they handle it.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang 14, the fuzz build).
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// Gives "Re REAL" for a column without a constraint, with no trailing space, and "make TEXT NOT
// NULL" for one with it.
QString declaration(const Column& c) {
    QString text = QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.type);
    if (*c.constraint) text += QLatin1Char(' ') + QLatin1String(c.constraint);
    return text;
}

// The value to bind for one column. Each branch returns a QVariant because std::visit needs a
// single return type.
QVariant storedValue(const Column& c, const DriverRecord& rec) {
    return std::visit(
        Overloaded{
            [&](qint32 DriverRecord::*m) { return QVariant(rec.*m); },
            [&](bool DriverRecord::*m) { return QVariant(qint32(rec.*m ? 1 : 0)); },
            // SQLite integers are signed 64-bit; the bit sets round-trip through the same bits.
            [&](quint64 DriverRecord::*m) { return QVariant(qint64(rec.*m)); },
            [&](double DriverRecord::*m) { return QVariant(rec.*m); },
            [&](QString DriverRecord::*m) {
                // A null text binds as NULL, which a NOT NULL column refuses; a CSV row may
                // well have a model and no make.
                const QString& text = rec.*m;
                // strcmp compares the characters; == on two const char pointers would compare
                // addresses.
                if (text.isNull() && std::strcmp(c.constraint, "NOT NULL") == 0)
                    return QVariant(QStringLiteral(""));
                return QVariant(text);
            },
            [&](QDate DriverRecord::*m) {
                const QDate& date = rec.*m;
                // An unknown date is stored as NULL, as a text variant without a value. A known
                // one, such as 2024-03-09, is written in the ISO form that readValue parses.
                return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd")))
                                      : QVariant(QMetaType::fromType<QString>());
            },
        },
        c.member);
}

// The reverse of storedValue. An invalid variant, which readAsStored passes for a column the
// result lacks, takes the same path as NULL: integers become 0, flags false and texts null.
void readValue(const Column& c, const QVariant& v, DriverRecord& rec) {
    std::visit(Overloaded{
                   [&](qint32 DriverRecord::*m) { rec.*m = v.toInt(); },
                   [&](bool DriverRecord::*m) { rec.*m = v.toInt() != 0; },
                   [&](quint64 DriverRecord::*m) { rec.*m = quint64(v.toLongLong()); },
                   [&](double DriverRecord::*m) {
                       // NULL reads as missing; the series resistor keeps its 50 ohm default.
                       if (!v.isNull())
                           rec.*m = v.toDouble();
                       else if (m != &DriverRecord::r_series)
                           rec.*m = 0.0;
                   },
                   [&](QString DriverRecord::*m) { rec.*m = v.toString(); },
                   [&](QDate DriverRecord::*m) {
                       const QString text = v.toString();
                       // With no text the field keeps what the record already holds, a null date
                       // in a new record. Text that is not an ISO date gives an invalid date,
                       // which storedValue would write back as NULL.
                       if (!text.isEmpty()) rec.*m = QDate::fromString(text, Qt::ISODate);
                   },
               },
               c.member);
}

// ":<column>" per column. Values are bound by these names: Qt SQL binds a position by
// formatting its own name for it first, which made adding many rows some 40 % slower.
const std::array<QString, kColumnCount>& bindNames() {
    static const std::array<QString, kColumnCount> names = [] {
        std::array<QString, kColumnCount> out;
        for (std::size_t i = 0; i < kColumns.size(); ++i)
            out[i] = QLatin1Char(':') + QLatin1String(kColumns[i].name);
        return out;
    }();
    return names;
}

} // namespace

// The text is built once and then shared. IF NOT EXISTS leaves a table that is already there
// untouched, so columns an older file lacks have to come from addedColumns().
const QString& createStatement() {
    static const QString sql = [] {
        QString text = QStringLiteral("CREATE TABLE IF NOT EXISTS drivers (");
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            text += declaration(kColumns[i]);
            // No separator after the last column, whatever its spaced flag says. The flags give,
            // for example, "f1 REAL, f2 REAL,delta_m REAL,fo REAL, Dd REAL".
            if (i + 1 < kColumns.size())
                text += kColumns[i].spaced ? QStringLiteral(", ") : QStringLiteral(",");
        }
        return text + QLatin1Char(')');
    }();
    return sql;
}

// The columns later than version 1, in table order, each with its name and the rest of its
// declaration. The type is padded to the 7 letters of INTEGER, so Znom gets "REAL", four spaces
// and "DEFAULT 0".
const QList<AddedColumn>& addedColumns() {
    static const QList<AddedColumn> list = [] {
        QList<AddedColumn> out;
        for (const Column& c : kColumns)
            if (c.version > 1)
                out.append({QLatin1String(c.name), QString::fromLatin1(c.type).leftJustified(7) +
                                                       QLatin1Char(' ') +
                                                       QLatin1String(c.constraint)});
        return out;
    }();
    return list;
}

const QString& insertStatement() {
    static const QString sql = [] {
        QStringList names, marks;
        // Starts after the id, so that SQLite assigns it. Names and marks grow in step, which
        // keeps the nth mark under the nth name.
        for (std::size_t i = 1; i < kColumns.size(); ++i) {
            names << QLatin1String(kColumns[i].name);
            marks << bindNames()[i];
        }
        return QStringLiteral("INSERT INTO drivers (%1) VALUES (%2)")
            .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }();
    return sql;
}

// Sets every column but the id, which only selects the row. The query therefore needs bindRecord
// with withId true, or :id stays unbound.
const QString& updateStatement() {
    static const QString sql = [] {
        QStringList sets;
        for (std::size_t i = 1; i < kColumns.size(); ++i)
            sets << QLatin1String(kColumns[i].name) + QLatin1Char('=') + bindNames()[i];
        return QStringLiteral("UPDATE drivers SET %1 WHERE id=%2")
            .arg(sets.join(QLatin1Char(',')), bindNames()[0]);
    }();
    return sql;
}

// Fills a query already prepared from insertStatement() (withId false, as that text has no :id) or
// updateStatement() (withId true). It does not run the query.
void bindRecord(QSqlQuery& query, const DriverRecord& rec, bool withId) {
    for (std::size_t i = 1; i < kColumns.size(); ++i)
        query.bindValue(bindNames()[i], storedValue(kColumns[i], rec));
    if (withId) query.bindValue(bindNames()[0], rec.id);
}

// Looks the columns up by name once per query, not once per row. Positions in a file may differ
// from kColumns, as a column added later stands at the end of its table; a column the result lacks
// gets -1. The reader fits only queries with this same column layout.
RowReader::RowReader(const QSqlQuery& query) {
    const QSqlRecord columns = query.record();
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        m_index[i] = columns.indexOf(QLatin1String(kColumns[i].name));
}

// Needs the id column in the result; DriverRowCache::select checks hasId() before it calls this.
qint64 RowReader::id(const QSqlQuery& query) const {
    return query.value(m_index[0]).toLongLong();
}

DriverRecord RowReader::read(const QSqlQuery& query) const {
    return driverranges::heldToFields(readAsStored(query));
}

// Reads the row the query stands on, so next() must have succeeded. Starting from a new record
// matters for r_series: a NULL or absent value leaves its 50 ohm default in place, while the other
// numbers become 0.
DriverRecord RowReader::readAsStored(const QSqlQuery& query) const {
    DriverRecord rec;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        readValue(kColumns[i], m_index[i] < 0 ? QVariant() : query.value(m_index[i]), rec);
    return rec;
}

// True when the two records agree in every column, the id included: a record not stored yet (-1)
// differs from its own saved row. A null text equals an empty one, since storedValue writes a null
// make or model as "". A NaN equals nothing, so a record holding one differs even from itself.
bool sameRow(const DriverRecord& a, const DriverRecord& b) {
    for (const Column& c : kColumns) {
        // Exact: a value read back from the file is the very double that was stored.
        const bool same =
            std::visit(Overloaded{
                           [&](QString DriverRecord::*m) {
                               return (a.*m).isEmpty() ? (b.*m).isEmpty() : a.*m == b.*m;
                           },
                           [&](auto DriverRecord::*m) { return a.*m == b.*m; },
                       },
                       c.member);
        if (!same) return false;
    }
    return true;
}

// False means a database error, with its text in error. A missing row is not an error: the result
// is true and out is a new record with id -1, so a caller that needs the row must compare the id,
// as DriverRowCache::keepAfterWrite does.
bool loadRow(const QSqlDatabase& db, qint64 id, DriverRecord& out, QString& error,
             DriverValues values) {
    out = DriverRecord();
    QSqlQuery q(db);
    // Has to come before the query is prepared; the single row is read once, so Qt need not cache
    // it for going back.
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM drivers WHERE id=?"))) {
        error = q.lastError().text();
        return false;
    }
    q.addBindValue(id);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    if (q.next()) {
        const RowReader reader(q);
        out = values == DriverValues::Held ? reader.read(q) : reader.readAsStored(q);
        return true;
    }
    // next() returns false both at the end of the rows and on a failed read; only lastError()
    // tells them apart.
    if (q.lastError().isValid()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace driverschema
