#pragma once

#include "driverranges.h"
#include "driverrecord.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>

// The rows a DriverDatabase has read, by row id, so that a listing or a search reads only
// the ids of its rows through Qt SQL. Valid while data_version (commits of other
// connections), schema_version and total_changes are unchanged; the database's own saves
// and deletes update the one row they change.
class DriverRowCache {
public:
    // Forgets every row.
    void clear();
    // After a successful save (removed false) or delete through `db` of row `id` that changed
    // `changed` rows: keeps the rows, with that one re-read or removed, when nothing but this
    // statement changed the file since they were read; otherwise forgets them all. (A failed
    // statement changes nothing, and the next read checks the versions anyway.)
    void keepAfterWrite(const QSqlDatabase& db, qint64 id, int changed, bool removed);
    // Runs "SELECT ... <where> <order>" with SQLite choosing the rows and their order, but
    // only their ids cross Qt SQL; whole rows are read only for ids not held yet. `pattern`,
    // when not null, is bound to :p. False when anything failed (the caller then asks SQLite
    // directly).
    bool select(QSqlDatabase db, const QString& where, const QString& order, const QString& pattern,
                DriverValues values, QList<DriverRecord>& out);

private:
    bool readVersion(const QSqlDatabase& db, std::array<qint64, 3>& version) const;
    bool check(const QSqlDatabase& db);

    bool m_valid = false;
    std::array<qint64, 3> m_version{};
    QHash<qint64, DriverRecord> m_rows; // as stored
};
