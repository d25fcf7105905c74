#pragma once

#include "driverranges.h"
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

// Takes one piece of a read in pieces: its records, the number read so far (these included)
// and the number there are in all. Returning false stops the read.
using DriverPieceSink =
    std::function<bool(QList<DriverRecord>&& piece, qsizetype read, qsizetype total)>;

// Outcome of DriverDatabase::addDrivers, per record of the list it was given.
struct DriverAddResult {
    int added = 0;            // records stored
    QList<int> ids;           // in list order: the record's new id, -1 where it was not stored
    QList<int> failedIndexes; // positions in the list of the records not stored, ascending
};

// What a write guarded by the row as it was read did.
enum class GuardedWrite {
    Written,
    // The row is gone or holds another driver or other values than were read: nothing was
    // written.
    ChangedElsewhere,
    Failed,
};

// The driver records in one SQLite file (table "drivers"), reached through the named
// connection "kalvex_conn". Every call runs synchronously on the calling thread; failures
// return false (or an empty result) and leave a readable text in lastError(). Reads take an
// optional `ok` that says whether they succeeded, so that an empty answer is never taken for
// an empty table. While the connection is closed every call fails that way at once, without
// a statement, so Qt logs nothing. One instance per connection name at a time.
class DriverDatabase {
public:
    // An empty path means "kalvex_drivers.db" in the per-user application data directory,
    // which is created here. The connection is opened by open(). A second object on the same
    // file (as another copy of the program would be) needs a connection name of its own.
    explicit DriverDatabase(const QString& path = QString(),
                            const QString& connectionName = QString());
    ~DriverDatabase();

    DriverDatabase(const DriverDatabase&) = delete;
    DriverDatabase& operator=(const DriverDatabase&) = delete;

    bool open();
    void close();
    bool isOpen() const;
    // Text of the last failure; a later success does not clear it.
    QString lastError() const;
    // Why the last open() failed; empty after one that succeeded.
    const QString& openError() const { return m_openError; }

    // False, with lastError() giving the reason, once the file at path() is no longer the one
    // open() opened: deleted, or another file moved or copied into its place. From then on
    // every write is refused (nothing goes into the lost file) until open() is called again.
    // Every write checks this first.
    bool checkFile();
    // Whether a check has found the file lost since the last open().
    bool fileLost() const { return m_fileLost; }
    // Called once when a check first finds the file lost (inside the failing call: a handler
    // that wants to reopen the database queues that).
    void setFileLostHandler(std::function<void()> handler) { m_onFileLost = std::move(handler); }
    // Full path of the SQLite file.
    const QString& path() const { return m_path; }

    // Inserts a record with id < 0 (and writes the new row id into it), updates row `id`
    // otherwise. Updating a row that no longer exists fails.
    bool saveDriver(DriverRecord& rec);
    // Updates row rec.id only while it still holds exactly `asStored` (make, model and every
    // value as stored when the edit began: loadDriverAsStored, or the record last written),
    // checked inside the update's own transaction. Another copy of the program may have
    // changed the row, deleted it, or replaced every driver so that the id now names another
    // one. The row is compared as stored: a change to a value beyond its field's range
    // (2500 Hz to 2600 Hz, both shown as 2000 Hz) is a change.
    GuardedWrite updateIfUnchanged(const DriverRecord& rec, const DriverRecord& asStored);
    // True also when no row had that id.
    bool deleteDriver(int id);
    // Deletes row asStored.id only while it still holds exactly `asStored`, compared as
    // updateIfUnchanged compares.
    GuardedWrite deleteIfUnchanged(const DriverRecord& asStored);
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
    // is set and *ok false only then).
    DriverRecord loadDriver(int id, bool* ok = nullptr) const;
    // As loadDriver, with every value exactly as stored, not held to the fields' ranges (a
    // row another tool wrote may hold fs 2500 Hz where the fields take up to 2000 Hz).
    DriverRecord loadDriverAsStored(int id, bool* ok = nullptr) const;
    // Whether a row with that id is stored; nullopt, with lastError() set, when that cannot be
    // read.
    std::optional<bool> hasDriver(int id) const;
    // 0, with lastError() set and *ok false, when the count cannot be read.
    int driverCount(bool* ok = nullptr) const;
    // Newest date first, undated last; ties by make, then model, with the values held to the
    // fields' ranges or as stored (`values`, as for the reads below). Empty, with *ok false,
    // on failure.
    QList<DriverRecord> allDrivers(bool* ok = nullptr,
                                   DriverValues values = DriverValues::Held) const;
    // The drivers of allDrivers(), in its order, handed to `take` in pieces of at most
    // `pieceSize` (none for an empty table). False, with lastError() set, when any piece
    // cannot be read, the drivers change while they are read (here or in another copy of the
    // program), or `take` stopped the read.
    bool readAllInPieces(qsizetype pieceSize, const DriverPieceSink& take,
                         DriverValues values = DriverValues::Held) const;
    // Make, model or measured-by containing `text` (ASCII case ignored; % and _ are
    // wildcards), newest date first. An empty text matches every row. Empty, with *ok
    // false, on failure.
    QList<DriverRecord> searchDrivers(const QString& text, bool* ok = nullptr,
                                      DriverValues values = DriverValues::Held) const;

private:
    // False, with lastError() saying so, while the connection is closed.
    bool requireOpen() const;
    // requireOpen(), and the file at the path still the one opened.
    bool requireWritable();
    // Whether the path still names the file open() opened (true when that is not known).
    bool sameFileAtPath() const;
    // open() but for the state it resets.
    bool openConnection();
    bool prepare(QSqlQuery& query, const QString& sql) const;
    bool checkIntegrity();
    bool beginWrite();
    bool commitWrite();
    void rollbackWrite();
    bool deleteAllRows();
    qint64 insertRow(QSqlQuery& insert, const DriverRecord& rec);
    bool createSchema();
    bool readAll(const QString& sql, const QString& pattern, DriverValues values,
                 QList<DriverRecord>& out) const;
    DriverRecord readDriver(int id, DriverValues values, bool* ok) const;
    bool selectRows(const QString& where, const QString& order, const QString& pattern,
                    DriverValues values, QList<DriverRecord>& out) const;
    // Runs `write` inside a write transaction once row asRead.id is found to hold `asRead`
    // as stored.
    GuardedWrite writeIfUnchanged(const DriverRecord& asRead, bool removes,
                                  const std::function<int()>& write);

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    mutable QString m_lastError;
    QString m_openError;

    // Device and inode of the file open() opened, when they could be read.
    bool m_fileIdKnown = false;
    quint64 m_fileDevice = 0;
    quint64 m_fileInode = 0;
    bool m_fileLost = false;
    std::function<void()> m_onFileLost;

    // Rows read by earlier listings and searches (reads are const to the caller).
    mutable DriverRowCache m_rowCache;
};
