#pragma once

// The drivers table. One list of its columns gives the CREATE statement, the columns a file
// of an earlier version lacks, the INSERT and UPDATE statements, their values and the reading
// of a row back into a DriverRecord.

#include "driverranges.h"
#include "driverrecord.h"

#include <QList>
#include <QString>

#include <array>
#include <cstddef>

class QSqlDatabase;
class QSqlQuery;

namespace driverschema {

// Every column of the table, id included.
inline constexpr std::size_t kColumnCount = 45;

// "CREATE TABLE IF NOT EXISTS drivers (...)" with today's columns.
const QString& createStatement();

// A column that a file written by an earlier version may lack, with the type text that adds
// it ("ALTER TABLE drivers ADD COLUMN <name> <type>"), in the order they were added.
struct AddedColumn {
    QString name;
    QString type;
};
const QList<AddedColumn>& addedColumns();

// Every column but id, with a named value for each, from bindRecord.
const QString& insertStatement();
// The same columns, for the row "WHERE id=:id".
const QString& updateStatement();
// Binds `rec` to a query prepared with insertStatement(), or with updateStatement() when
// `withId` (its id last).
void bindRecord(QSqlQuery& query, const DriverRecord& rec, bool withId);

// Reads rows of one result set; the column positions are looked up once, not per value.
class RowReader {
public:
    explicit RowReader(const QSqlQuery& query);
    // False when the result has no id column.
    bool hasId() const { return m_index[0] >= 0; }
    qint64 id(const QSqlQuery& query) const;
    // The row with every number held to its field's range (driverranges::heldToFields).
    DriverRecord read(const QSqlQuery& query) const;
    // The row exactly as stored.
    DriverRecord readAsStored(const QSqlQuery& query) const;

private:
    std::array<int, kColumnCount> m_index{};
};

// True when the two records would be stored as the same row: id, texts, date and every value
// alike (a null text and an empty one are alike, as stored).
bool sameRow(const DriverRecord& a, const DriverRecord& b);

// Row `id` into `out` (a default record when there is none), held to the fields' ranges or
// exactly as stored. False, with `error` set, when the query fails.
bool loadRow(const QSqlDatabase& db, qint64 id, DriverRecord& out, QString& error,
             DriverValues values = DriverValues::Held);

} // namespace driverschema
