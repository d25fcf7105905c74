#include "driverdb.h"

#include "driverranges.h"
#include "driverschema.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <sys/stat.h>

namespace {

const QString kConnectionName = QStringLiteral("kalvex_conn");
const QString kFileName = QStringLiteral("kalvex_drivers.db");
const QString kNotOpen = QStringLiteral("The driver database is not open.");
const QString kCancelled = QStringLiteral("Cancelled; nothing was stored.");
const QString kFileLost =
    QStringLiteral("The driver database file was moved, replaced or deleted while Kalvex was "
                   "running. Nothing was saved.");
// Records between progress reports of a batch.
constexpr qsizetype kProgressRows = 256;

// False when the batch is to stop after `done` records.
bool goOn(const DriverBatchProgress& progress, qsizetype done) {
    return !progress || done % kProgressRows != 0 || progress(done);
}

struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
};

// The file the path names now (links followed); nullopt when there is none.
std::optional<FileId> fileIdAt(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileId{quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

DriverDatabase::DriverDatabase(const QString& path, const QString& connectionName)
    : m_path(path), m_connectionName(connectionName.isEmpty() ? kConnectionName : connectionName) {
    if (m_path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
        m_path = dir + QLatin1Char('/') + kFileName;
    }
}

DriverDatabase::~DriverDatabase() {
    close();
}

bool DriverDatabase::open() {
    close();
    m_rowCache.clear();
    m_fileLost = false;
    m_fileIdKnown = false;
    // The reason stays readable after later calls have set lastError() to something else.
    const bool opened = openConnection();
    m_openError = opened ? QString() : m_lastError;
    return opened;
}

bool DriverDatabase::openConnection() {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_path);
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        close();
        return false;
    }
    // A damaged file is refused before anything is written to it, and the connection is
    // closed again so that isOpen() tells the truth.
    if (!checkIntegrity()) {
        close();
        return false;
    }
    {
        QSqlQuery pragma(m_db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // Listing sorts whole rows: keep the sort and the pages in memory rather than
        // spilling to temporary files (16 MiB holds some 40,000 drivers). Per connection;
        // the file is unchanged.
        pragma.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        pragma.exec(QStringLiteral("PRAGMA cache_size=-16384"));
    }
    if (!createSchema()) {
        close();
        return false;
    }
    // The file as opened (the schema set-up has created it when there was none).
    if (const std::optional<FileId> id = fileIdAt(m_path)) {
        m_fileIdKnown = true;
        m_fileDevice = id->device;
        m_fileInode = id->inode;
    }
    return true;
}

bool DriverDatabase::checkIntegrity() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        m_lastError = q.lastError().text();
        return false;
    }
    QStringList problems;
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok")) problems << line;
    }
    if (!problems.isEmpty()) {
        m_lastError = QStringLiteral("The driver database file is damaged: %1")
                          .arg(problems.mid(0, 3).join(QStringLiteral("; ")));
        return false;
    }
    return true;
}

void DriverDatabase::close() {
    m_rowCache.clear();
    if (!m_db.isValid()) return;
    // SQLite leaves the log of changes of a moved or deleted file at the old path when it
    // closes, where the next open of the file now at the path would take it for its own.
    // Write the log into the file it belongs to first; that empties it.
    if (m_db.isOpen() && (m_fileLost || !sameFileAtPath())) {
        QSqlQuery checkpoint(m_db);
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool DriverDatabase::isOpen() const {
    return m_db.isOpen();
}

QString DriverDatabase::lastError() const {
    return m_lastError;
}

// Qt SQL warns on the console for a statement on a closed connection; check first instead.
bool DriverDatabase::requireOpen() const {
    if (m_db.isOpen()) return true;
    m_lastError = kNotOpen;
    return false;
}

bool DriverDatabase::checkFile() {
    if (m_fileLost) {
        m_lastError = kFileLost;
        return false;
    }
    if (!m_db.isOpen() || sameFileAtPath()) return true;
    // The connection still writes into the file it opened, wherever that is now (or into a
    // file without a name): a save there would be lost at the next start.
    m_fileLost = true;
    m_lastError = kFileLost;
    if (m_onFileLost) m_onFileLost();
    return false;
}

bool DriverDatabase::sameFileAtPath() const {
    if (!m_fileIdKnown) return true;
    const std::optional<FileId> now = fileIdAt(m_path);
    return now && now->device == m_fileDevice && now->inode == m_fileInode;
}

bool DriverDatabase::requireWritable() {
    return requireOpen() && checkFile();
}

// A failed prepare must report its own error: executing the unprepared query afterwards
// only says "Parameter count mismatch".
bool DriverDatabase::prepare(QSqlQuery& query, const QString& sql) const {
    if (query.prepare(sql)) return true;
    m_lastError = query.lastError().text();
    return false;
}

bool DriverDatabase::createSchema() {
    QSqlQuery q(m_db);
    if (!q.exec(driverschema::createStatement())) {
        m_lastError = q.lastError().text();
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA table_info(drivers)"))) {
        m_lastError = q.lastError().text();
        return false;
    }
    QSet<QString> existing;
    while (q.next())
        existing.insert(q.value(1).toString().toLower());

    for (const driverschema::AddedColumn& added : driverschema::addedColumns()) {
        const QString& column = added.name;
        if (existing.contains(column.toLower())) continue;
        const QString sql =
            QStringLiteral("ALTER TABLE drivers ADD COLUMN %1 %2").arg(column, added.type);
        if (!q.exec(sql)) {
            m_lastError = QStringLiteral("Schema migration failed (adding column '%1'): %2")
                              .arg(column, q.lastError().text());
            return false;
        }
    }

    // A file that can be read but not written (read-only file or folder) would otherwise
    // open fine and fail at the first save, after the user has typed a driver in.
    // The empty delete asks SQLite for write access and is rolled back unchanged.
    if (!m_db.transaction()) {
        m_lastError = m_db.lastError().text();
        return false;
    }
    const bool writable = q.exec(QStringLiteral("DELETE FROM drivers WHERE 0"));
    if (!writable) m_lastError = q.lastError().text();
    q.finish();
    m_db.rollback();
    return writable;
}

bool DriverDatabase::saveDriver(DriverRecord& rec) {
    if (!requireWritable()) return false;
    const bool insert = rec.id < 0;
    QSqlQuery q(m_db);
    if (!prepare(q, insert ? driverschema::insertStatement() : driverschema::updateStatement()))
        return false;
    driverschema::bindRecord(q, rec, !insert);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    if (insert) {
        rec.id = q.lastInsertId().toInt();
    } else if (q.numRowsAffected() == 0) {
        // The row was deleted meanwhile (elsewhere in the program or by another copy of it);
        // saying "saved" here would lose the user's edits without a word.
        m_lastError = QStringLiteral("Driver %1 is no longer in the database; the changes were "
                                     "not saved. Save it as a new driver instead.")
                          .arg(rec.id);
        return false;
    }
    q.finish();
    m_rowCache.keepAfterWrite(m_db, rec.id, 1, false);
    return true;
}

bool DriverDatabase::deleteDriver(int id) {
    if (!requireWritable()) return false;
    QSqlQuery q(m_db);
    if (!prepare(q, QStringLiteral("DELETE FROM drivers WHERE id=:id"))) return false;
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    const int changed = q.numRowsAffected();
    q.finish();
    m_rowCache.keepAfterWrite(m_db, id, changed, true);
    return true;
}

GuardedWrite DriverDatabase::writeIfUnchanged(const DriverRecord& asRead, bool removes,
                                              const std::function<int()>& write) {
    if (!requireWritable()) return GuardedWrite::Failed;
    if (asRead.id < 0) {
        m_lastError = QStringLiteral("The driver is not in the database.");
        return GuardedWrite::ChangedElsewhere;
    }
    // The check and the write in one transaction that holds the write lock: no other copy
    // of the program can change the row between them.
    if (!beginWrite()) return GuardedWrite::Failed;
    DriverRecord now;
    if (!driverschema::loadRow(m_db, asRead.id, now, m_lastError, DriverValues::AsStored)) {
        rollbackWrite();
        return GuardedWrite::Failed;
    }
    if (now.id != asRead.id || !driverschema::sameRow(now, asRead)) {
        rollbackWrite();
        m_lastError = now.id != asRead.id
                          ? QStringLiteral("Driver %1 is no longer in the database.")
                                .arg(QString::number(asRead.id))
                          : QStringLiteral("Driver %1 was changed or replaced elsewhere since it "
                                           "was read.")
                                .arg(QString::number(asRead.id));
        return GuardedWrite::ChangedElsewhere;
    }
    const int changed = write();
    if (changed < 0) {
        rollbackWrite();
        return GuardedWrite::Failed;
    }
    if (!commitWrite()) return GuardedWrite::Failed;
    m_rowCache.keepAfterWrite(m_db, asRead.id, changed, removes);
    return GuardedWrite::Written;
}

GuardedWrite DriverDatabase::updateIfUnchanged(const DriverRecord& rec,
                                               const DriverRecord& asRead) {
    if (rec.id < 0 || rec.id != asRead.id) {
        m_lastError = QStringLiteral("Only a stored driver can be updated.");
        return GuardedWrite::Failed;
    }
    return writeIfUnchanged(asRead, false, [this, &rec] {
        QSqlQuery q(m_db);
        if (!prepare(q, driverschema::updateStatement())) return -1;
        driverschema::bindRecord(q, rec, true);
        if (!q.exec()) {
            m_lastError = q.lastError().text();
            return -1;
        }
        return q.numRowsAffected();
    });
}

GuardedWrite DriverDatabase::deleteIfUnchanged(const DriverRecord& asRead) {
    return writeIfUnchanged(asRead, true, [this, &asRead] {
        QSqlQuery q(m_db);
        if (!prepare(q, QStringLiteral("DELETE FROM drivers WHERE id=:id"))) return -1;
        q.bindValue(QStringLiteral(":id"), asRead.id);
        if (!q.exec()) {
            m_lastError = q.lastError().text();
            return -1;
        }
        return q.numRowsAffected();
    });
}

bool DriverDatabase::clearAllDrivers() {
    return replaceAllDrivers({});
}

// Takes the write lock at once, so that a locked file fails here, before anything is done.
bool DriverDatabase::beginWrite() {
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return true;
    m_lastError = q.lastError().text();
    return false;
}

bool DriverDatabase::commitWrite() {
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("COMMIT"))) return true;
    m_lastError = q.lastError().text();
    rollbackWrite();
    return false;
}

// SQLite may already have rolled the transaction back (disk full, I/O error); a ROLLBACK
// that finds none fails harmlessly.
void DriverDatabase::rollbackWrite() {
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

// Inside a write transaction: deletes every row and restarts the ids at 1.
bool DriverDatabase::deleteAllRows() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("DELETE FROM drivers"))) {
        m_lastError = q.lastError().text();
        return false;
    }
    if (q.exec(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'")) &&
        q.next()) {
        if (!q.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name='drivers'"))) {
            m_lastError = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Runs `insert` (prepared with insertStatement()) for one record: its new id, or -1 with
// lastError() set.
qint64 DriverDatabase::insertRow(QSqlQuery& insert, const DriverRecord& rec) {
    driverschema::bindRecord(insert, rec, false);
    if (!insert.exec()) {
        m_lastError = insert.lastError().text();
        return -1;
    }
    const qint64 id = insert.lastInsertId().toLongLong();
    insert.finish();
    return id;
}

bool DriverDatabase::replaceAllDrivers(const QList<DriverRecord>& records,
                                       const DriverBatchProgress& progress) {
    if (!requireWritable()) return false;
    m_rowCache.clear();
    if (!beginWrite()) return false;
    bool ok = deleteAllRows();
    if (ok && !records.isEmpty()) {
        QSqlQuery insert(m_db);
        ok = prepare(insert, driverschema::insertStatement());
        for (qsizetype i = 0; ok && i < records.size(); ++i) {
            if (i > 0 && !goOn(progress, i)) {
                m_lastError = kCancelled;
                ok = false;
                break;
            }
            ok = insertRow(insert, records.at(i)) >= 0;
        }
    }
    if (!ok) {
        rollbackWrite();
        return false;
    }
    return commitWrite();
}

DriverAddResult DriverDatabase::addDrivers(const QList<DriverRecord>& records,
                                           const DriverBatchProgress& progress) {
    DriverAddResult result;
    result.ids.fill(-1, records.size());
    // Nothing of the batch is stored: every record counts as failed.
    auto noneStored = [&result, &records] {
        result.added = 0;
        result.ids.fill(-1, records.size());
        result.failedIndexes.clear();
        for (qsizetype i = 0; i < records.size(); ++i)
            result.failedIndexes.append(int(i));
        return result;
    };
    if (!requireWritable()) return noneStored();
    if (records.isEmpty()) return result;
    m_rowCache.clear();
    if (!beginWrite()) return noneStored();
    {
        QSqlQuery insert(m_db), savepoint(m_db), release(m_db), rollbackTo(m_db);
        if (!prepare(insert, driverschema::insertStatement()) ||
            !prepare(savepoint, QStringLiteral("SAVEPOINT driver_row")) ||
            !prepare(release, QStringLiteral("RELEASE driver_row")) ||
            !prepare(rollbackTo, QStringLiteral("ROLLBACK TO driver_row"))) {
            rollbackWrite();
            return noneStored();
        }
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (i > 0 && !goOn(progress, i)) {
                m_lastError = kCancelled;
                rollbackWrite();
                return noneStored();
            }
            if (!savepoint.exec()) {
                m_lastError = savepoint.lastError().text();
                rollbackWrite();
                return noneStored();
            }
            const qint64 id = insertRow(insert, records.at(i));
            if (id >= 0) {
                result.ids[i] = int(id);
                ++result.added;
                if (release.exec()) continue;
                m_lastError = release.lastError().text();
            } else {
                result.failedIndexes.append(int(i));
                // A failed row is undone alone; if its savepoint is gone, SQLite has rolled
                // the whole transaction back and the rows before it are lost too.
                if (rollbackTo.exec() && release.exec()) continue;
            }
            rollbackWrite();
            return noneStored();
        }
    }
    if (!commitWrite()) return noneStored();
    return result;
}

// Every row of `sql` (with `pattern`, when not null, bound to :p) into `out`, or none (false,
// with lastError() set) when any step fails.
bool DriverDatabase::readAll(const QString& sql, const QString& pattern, DriverValues values,
                             QList<DriverRecord>& out) const {
    out.clear();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!prepare(query, sql)) return false;
    if (!pattern.isNull()) query.bindValue(QStringLiteral(":p"), pattern);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    const driverschema::RowReader reader(query);
    const bool held = values == DriverValues::Held;
    while (query.next())
        out.append(held ? reader.read(query) : reader.readAsStored(query));
    if (query.lastError().isValid()) {
        m_lastError = query.lastError().text();
        out.clear();
        return false;
    }
    return true;
}

DriverRecord DriverDatabase::readDriver(int id, DriverValues values, bool* ok) const {
    bool read = requireOpen();
    DriverRecord rec;
    if (read) read = driverschema::loadRow(m_db, id, rec, m_lastError, values);
    if (ok) *ok = read;
    return read ? rec : DriverRecord();
}

DriverRecord DriverDatabase::loadDriver(int id, bool* ok) const {
    return readDriver(id, DriverValues::Held, ok);
}

DriverRecord DriverDatabase::loadDriverAsStored(int id, bool* ok) const {
    return readDriver(id, DriverValues::AsStored, ok);
}

std::optional<bool> DriverDatabase::hasDriver(int id) const {
    if (!requireOpen()) return std::nullopt;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!prepare(q, QStringLiteral("SELECT 1 FROM drivers WHERE id=?"))) return std::nullopt;
    q.addBindValue(id);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return std::nullopt;
    }
    if (q.next()) return true;
    if (q.lastError().isValid()) {
        m_lastError = q.lastError().text();
        return std::nullopt;
    }
    return false;
}

int DriverDatabase::driverCount(bool* ok) const {
    if (ok) *ok = false;
    if (!requireOpen()) return 0;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) && q.next()) {
        if (ok) *ok = true;
        return q.value(0).toInt();
    }
    m_lastError = q.lastError().text();
    return 0;
}

namespace {

// The listing's order; the id last, so that a read in pieces meets the same order.
const QString kListingOrder = QStringLiteral(" ORDER BY date_measured DESC, make, model, id");

} // namespace

// The rows of `where` in `order` (with `pattern`, when not null, bound to :p): from the row
// cache where it holds them, read from the file otherwise.
bool DriverDatabase::selectRows(const QString& where, const QString& order, const QString& pattern,
                                DriverValues values, QList<DriverRecord>& out) const {
    return m_rowCache.select(m_db, where, order, pattern, values, out) ||
           readAll(QStringLiteral("SELECT *") + where + order, pattern, values, out);
}

QList<DriverRecord> DriverDatabase::allDrivers(bool* ok, DriverValues values) const {
    static const QString where = QStringLiteral(" FROM drivers");
    QList<DriverRecord> out;
    const bool read = requireOpen() && selectRows(where, kListingOrder, QString(), values, out);
    if (ok) *ok = read;
    return out;
}

QList<DriverRecord> DriverDatabase::searchDrivers(const QString& text, bool* ok,
                                                  DriverValues values) const {
    static const QString where =
        QStringLiteral(" FROM drivers WHERE make LIKE :p OR model LIKE :p OR measured_by LIKE :p");
    static const QString order = QStringLiteral(" ORDER BY date_measured DESC");
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    QList<DriverRecord> out;
    const bool read = requireOpen() && selectRows(where, order, pattern, values, out);
    if (ok) *ok = read;
    return out;
}

bool DriverDatabase::readAllInPieces(qsizetype pieceSize, const DriverPieceSink& take,
                                     DriverValues values) const {
    if (!requireOpen()) return false;
    pieceSize = std::max<qsizetype>(pieceSize, 1);
    // Commits of other connections and this connection's own changes: while neither moves,
    // every piece reads the drivers as they were when their order was read.
    auto version = [this](std::pair<qint64, qint64>& out) {
        QSqlQuery v(m_db);
        if (!v.exec(QStringLiteral("PRAGMA data_version")) || !v.next()) {
            m_lastError = v.lastError().text();
            return false;
        }
        out.first = v.value(0).toLongLong();
        if (!v.exec(QStringLiteral("SELECT total_changes()")) || !v.next()) {
            m_lastError = v.lastError().text();
            return false;
        }
        out.second = v.value(0).toLongLong();
        return true;
    };
    std::pair<qint64, qint64> start;
    if (!version(start)) return false;

    // The order from the ids alone, then the rows of each piece by id (from the row cache
    // where it holds them).
    QList<qint64> ids;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT id FROM drivers") + kListingOrder)) {
            m_lastError = q.lastError().text();
            return false;
        }
        while (q.next())
            ids.append(q.value(0).toLongLong());
        if (q.lastError().isValid()) {
            m_lastError = q.lastError().text();
            return false;
        }
    }
    const qsizetype total = ids.size();
    for (qsizetype from = 0; from < total; from += pieceSize) {
        const qsizetype n = std::min(pieceSize, total - from);
        QString where = QStringLiteral(" FROM drivers WHERE id IN (");
        where.reserve(where.size() + n * 8);
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0) where += QLatin1Char(',');
            where += QString::number(ids[from + i]);
        }
        where += QLatin1Char(')');
        // In the order of the ids read above (sorting each piece again costs a second sort).
        QList<DriverRecord> rows;
        if (!selectRows(where, QString(), QString(), values, rows)) return false;
        std::pair<qint64, qint64> now;
        if (!version(now)) return false;
        bool same = now == start && rows.size() == n;
        QHash<qint64, qsizetype> at;
        at.reserve(n);
        for (qsizetype i = 0; same && i < n; ++i)
            at.insert(rows[i].id, i);
        QList<DriverRecord> piece;
        piece.reserve(n);
        for (qsizetype i = 0; same && i < n; ++i) {
            const auto it = at.constFind(ids[from + i]);
            same = it != at.cend();
            if (same) piece.append(std::move(rows[*it]));
        }
        if (!same) {
            m_lastError = QStringLiteral("The drivers were changed while they were being read.");
            return false;
        }
        if (!take(std::move(piece), from + n, total)) {
            m_lastError = QStringLiteral("The read was stopped.");
            return false;
        }
    }
    return true;
}
