#include "driverrowcache.h"

#include "driverschema.h"

#include <QSqlError>
#include <QSqlQuery>

#include <utility>

void DriverRowCache::clear() {
    m_valid = false;
    m_rows.clear();
}

// Commits of other connections, schema changes, and rows changed through this connection by
// anyone (total_changes never goes back). Fails when the table has an index (the program
// makes none), which could give the id queries a plan and a tie order of their own.
bool DriverRowCache::readVersion(const QSqlDatabase& db, std::array<qint64, 3>& version) const {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT (SELECT data_version FROM pragma_data_version),"
                               "(SELECT schema_version FROM pragma_schema_version),"
                               "total_changes(),"
                               "(SELECT count(*) FROM pragma_index_list('drivers'))")) ||
        !q.next() || q.value(3).toLongLong() != 0)
        return false;
    version = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
    return true;
}

void DriverRowCache::keepAfterWrite(const QSqlDatabase& db, qint64 id, int changed, bool removed) {
    if (!m_valid) return;
    std::array<qint64, 3> after{};
    if (!readVersion(db, after) || after[0] != m_version[0] || after[1] != m_version[1] ||
        after[2] != m_version[2] + changed) {
        clear();
        return;
    }
    if (removed) {
        m_rows.remove(id);
    } else {
        DriverRecord row;
        QString error;
        if (!driverschema::loadRow(db, id, row, error, DriverValues::AsStored) || row.id != id) {
            clear();
            return;
        }
        m_rows.insert(id, row);
    }
    m_version = after;
}

// Forgets the rows when the database may have changed since they were read. Called inside
// a read transaction, so that the check and the reads see the same snapshot.
bool DriverRowCache::check(const QSqlDatabase& db) {
    std::array<qint64, 3> version{};
    if (!readVersion(db, version)) return false;
    if (m_valid && version == m_version) return true;
    m_rows.clear();
    m_version = version;
    m_valid = true;
    return true;
}

bool DriverRowCache::select(QSqlDatabase db, const QString& where, const QString& order,
                            const QString& pattern, DriverValues values, QList<DriverRecord>& out) {
    if (!db.isOpen() || !db.transaction()) return false;
    bool ok = check(db);
    QList<qint64> ids;
    bool missing = false;
    if (ok) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT id") + where + order);
        if (!pattern.isNull()) q.bindValue(QStringLiteral(":p"), pattern);
        ok = q.exec();
        while (ok && q.next()) {
            ids.append(q.value(0).toLongLong());
            missing = missing || !m_rows.contains(ids.constLast());
        }
        if (q.lastError().isValid()) ok = false;
        q.finish();
    }
    if (ok && missing) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT *") + where);
        if (!pattern.isNull()) q.bindValue(QStringLiteral(":p"), pattern);
        ok = q.exec();
        const driverschema::RowReader reader(q);
        if (!reader.hasId()) ok = false;
        while (ok && q.next())
            m_rows.insert(reader.id(q), reader.readAsStored(q));
        if (q.lastError().isValid()) ok = false;
        q.finish();
    }
    out.clear();
    if (ok) {
        out.reserve(ids.size());
        const bool held = values == DriverValues::Held;
        for (qint64 id : std::as_const(ids)) {
            const auto it = m_rows.constFind(id);
            if (it == m_rows.cend()) {
                ok = false;
                break;
            }
            out.append(held ? driverranges::heldToFields(*it) : *it);
        }
    }
    if (!db.commit()) {
        db.rollback();
        ok = false;
    }
    if (!ok) {
        out.clear();
        clear();
    }
    return ok;
}
