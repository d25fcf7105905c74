#pragma once

#include "driverrecord.h"
#include "driverrowcache.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QSqlQuery;

// Called now and then during a batch write with the number of records written so far;
// returning false stops the batch, which then stores nothing (as a failure would).
using DriverBatchProgress = std::function<bool(qsizetype written)>;

// Outcome of DriverDatabase::addDrivers, per record of the list it was given.
struct DriverAddResult {
    int added = 0;            // records stored
    QList<int> ids;           // in list order: the record's new id, -1 where it was not stored
    QList<int> failedIndexes; // positions in the list of the records not stored, ascending
};

// The driver records in one SQLite file (table "drivers"), reached through the named
// connection "kalvex_conn". Every call runs synchronously on the calling thread; failures
// return false (or an empty result) and leave a readable text in lastError(). While the
// connection is closed every call fails that way at once, without a statement, so Qt logs
// nothing. One instance at a time: the connection name is fixed.
class DriverDatabase {
public:
    // An empty path means "kalvex_drivers.db" in the per-user application data directory,
    // which is created here. The connection is opened by open().
    explicit DriverDatabase(const QString& path = QString());
    ~DriverDatabase();

    DriverDatabase(const DriverDatabase&) = delete;
    DriverDatabase& operator=(const DriverDatabase&) = delete;

    bool open();
    void close();
    bool isOpen() const;
    // Text of the last failure; a later success does not clear it.
    QString lastError() const;
    // Full path of the SQLite file.
    const QString& path() const { return m_path; }

    // Inserts a record with id < 0 (and writes the new row id into it), updates row `id`
    // otherwise. Updating a row that no longer exists fails.
    bool saveDriver(DriverRecord& rec);
    // True also when no row had that id.
    bool deleteDriver(int id);
    // Empties the table and restarts the ids at 1, or leaves everything as it was.
    bool clearAllDrivers();
    // Replaces every stored driver by `records`, inserted in list order as new drivers with
    // ids from 1, in one transaction. On the first failure nothing changes (rows and ids as
    // before) and lastError() has the database's text. An empty list is clearAllDrivers().
    bool replaceAllDrivers(const QList<DriverRecord>& records,
                           const DriverBatchProgress& progress = {});
    // Inserts `records` as new drivers in list order, in one transaction with one commit. A
    // record that fails is left out and the others stay. When the batch cannot be written at
    // all (file locked, disk full: SQLite then undoes the whole transaction) none is stored
    // and every index is failed. lastError() has the text of the last failure.
    DriverAddResult addDrivers(const QList<DriverRecord>& records,
                               const DriverBatchProgress& progress = {});

    // A default record (id -1) when there is no such row or the read failed (lastError()
    // is set only then).
    DriverRecord loadDriver(int id) const;
    // Whether a row with that id is stored; nullopt, with lastError() set, when that cannot be
    // read.
    std::optional<bool> hasDriver(int id) const;
    // 0, with lastError() set, when the count cannot be read.
    int driverCount() const;
    // Newest date first, undated last; ties by make, then model. Empty on failure.
    QList<DriverRecord> allDrivers() const;
    // Make, model or measured-by containing `text` (ASCII case ignored; % and _ are
    // wildcards), newest date first. An empty text matches every row. Empty on failure.
    QList<DriverRecord> searchDrivers(const QString& text) const;

private:
    // False, with lastError() saying so, while the connection is closed.
    bool requireOpen() const;
    bool prepare(QSqlQuery& query, const QString& sql) const;
    bool checkIntegrity();
    bool beginWrite();
    bool commitWrite();
    void rollbackWrite();
    bool deleteAllRows();
    qint64 insertRow(QSqlQuery& insert, const DriverRecord& rec);
    bool createSchema();
    QList<DriverRecord> readAll(const QString& sql, const QString& pattern) const;

    QString m_path;
    QSqlDatabase m_db;
    mutable QString m_lastError;

    // Rows read by earlier listings and searches (reads are const to the caller).
    mutable DriverRowCache m_rowCache;
};
