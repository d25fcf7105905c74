#include "driverdb.h"

#include <QDir>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>

#include <array>
#include <utility>

namespace {

const QString kConnectionName = QStringLiteral("kalvex_conn");
const QString kFileName = QStringLiteral("kalvex_drivers.db");
const QString kNotOpen = QStringLiteral("The driver database is not open.");

const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS drivers ("
                                 "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                 "make TEXT NOT NULL,"
                                 "model TEXT NOT NULL,"
                                 "date_measured TEXT,"
                                 "v_meas REAL DEFAULT 1.0,"
                                 "r_series REAL DEFAULT 50.0,"
                                 "voltage_mode INTEGER DEFAULT 0,"
                                 "measured_by TEXT,"
                                 "notes TEXT,"
                                 "Re REAL, fs REAL, Zmax REAL, f1 REAL, f2 REAL,"
                                 "delta_m REAL,"
                                 "fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL,"
                                 "fs_verify REAL,"
                                 "R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL,"
                                 "BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL,"
                                 "Znom REAL DEFAULT 0, fLe REAL DEFAULT 0, KLe REAL DEFAULT 0,"
                                 "Xmax REAL DEFAULT 0, Xlim REAL DEFAULT 0, Pe REAL DEFAULT 0,"
                                 "Hg REAL DEFAULT 0, Vd REAL DEFAULT 0,"
                                 "is_dvc INTEGER DEFAULT 0,"
                                 "dvc_wiring INTEGER DEFAULT 0,"
                                 "field_origins INTEGER DEFAULT 0,"
                                 "user_entered_fields INTEGER DEFAULT 0,"
                                 "spl REAL DEFAULT 0)";

// Columns a file written by an earlier version may lack, with the type used to add them.
struct Migration {
    const char* column;
    const char* type;
};
constexpr std::array<Migration, 16> kMigrations{{
    {"v_meas", "REAL    DEFAULT 1.0"},
    {"r_series", "REAL    DEFAULT 50.0"},
    {"voltage_mode", "INTEGER DEFAULT 0"},
    {"Znom", "REAL    DEFAULT 0"},
    {"fLe", "REAL    DEFAULT 0"},
    {"KLe", "REAL    DEFAULT 0"},
    {"Xmax", "REAL    DEFAULT 0"},
    {"Xlim", "REAL    DEFAULT 0"},
    {"Pe", "REAL    DEFAULT 0"},
    {"Hg", "REAL    DEFAULT 0"},
    {"Vd", "REAL    DEFAULT 0"},
    {"is_dvc", "INTEGER DEFAULT 0"},
    {"dvc_wiring", "INTEGER DEFAULT 0"},
    {"field_origins", "INTEGER DEFAULT 0"},
    {"user_entered_fields", "INTEGER DEFAULT 0"},
    {"spl", "REAL    DEFAULT 0"},
}};

// The 44 stored columns other than id, in statement order, with their bind names.
struct Column {
    const char* name;
    const char* bind;
};
constexpr std::array<Column, 44> kColumns{{
    {"make", ":make"},
    {"model", ":model"},
    {"date_measured", ":date"},
    {"measured_by", ":by"},
    {"notes", ":notes"},
    {"v_meas", ":vmeas"},
    {"r_series", ":rs"},
    {"voltage_mode", ":vmode"},
    {"Re", ":Re"},
    {"fs", ":fs"},
    {"Zmax", ":Zmax"},
    {"f1", ":f1"},
    {"f2", ":f2"},
    {"delta_m", ":dm"},
    {"fo", ":fo"},
    {"Dd", ":Dd"},
    {"Zmin", ":Zmin"},
    {"f3", ":f3"},
    {"Z12", ":Z12"},
    {"fs_verify", ":fsv"},
    {"R0", ":R0"},
    {"Qms", ":Qms"},
    {"Qes", ":Qes"},
    {"Qts", ":Qts"},
    {"mms", ":mms"},
    {"Rms", ":Rms"},
    {"BL", ":BL"},
    {"Cms", ":Cms"},
    {"Sd", ":Sd"},
    {"Vas", ":Vas"},
    {"Le", ":Le"},
    {"Znom", ":Znom"},
    {"fLe", ":fLe"},
    {"KLe", ":KLe"},
    {"Xmax", ":Xmax"},
    {"Xlim", ":Xlim"},
    {"Pe", ":Pe"},
    {"Hg", ":Hg"},
    {"Vd", ":Vd"},
    {"is_dvc", ":is_dvc"},
    {"dvc_wiring", ":dvc_wiring"},
    {"field_origins", ":field_origins"},
    {"user_entered_fields", ":user_entered_fields"},
    {"spl", ":spl"},
}};

// The REAL columns that map one to one onto a double of the record. r_series is read
// separately (NULL means the 50 ohm default); v_meas is not (NULL reads 0).
struct RealField {
    const char* column;
    const char* bind;
    double DriverRecord::*member;
};
constexpr std::array<RealField, 34> kReals{{
    {"v_meas", ":vmeas", &DriverRecord::v_meas},
    {"r_series", ":rs", &DriverRecord::r_series},
    {"Re", ":Re", &DriverRecord::Re},
    {"fs", ":fs", &DriverRecord::fs},
    {"Zmax", ":Zmax", &DriverRecord::Zmax},
    {"f1", ":f1", &DriverRecord::f1},
    {"f2", ":f2", &DriverRecord::f2},
    {"delta_m", ":dm", &DriverRecord::delta_m},
    {"fo", ":fo", &DriverRecord::fo},
    {"Dd", ":Dd", &DriverRecord::Dd},
    {"Zmin", ":Zmin", &DriverRecord::Zmin},
    {"f3", ":f3", &DriverRecord::f3},
    {"Z12", ":Z12", &DriverRecord::Z12},
    {"fs_verify", ":fsv", &DriverRecord::fs_verify},
    {"R0", ":R0", &DriverRecord::R0},
    {"Qms", ":Qms", &DriverRecord::Qms},
    {"Qes", ":Qes", &DriverRecord::Qes},
    {"Qts", ":Qts", &DriverRecord::Qts},
    {"mms", ":mms", &DriverRecord::mms},
    {"Rms", ":Rms", &DriverRecord::Rms},
    {"BL", ":BL", &DriverRecord::BL},
    {"Cms", ":Cms", &DriverRecord::Cms},
    {"Sd", ":Sd", &DriverRecord::Sd},
    {"Vas", ":Vas", &DriverRecord::Vas},
    {"Le", ":Le", &DriverRecord::Le},
    {"Znom", ":Znom", &DriverRecord::Znom},
    {"fLe", ":fLe", &DriverRecord::fLe},
    {"KLe", ":KLe", &DriverRecord::KLe},
    {"Xmax", ":Xmax", &DriverRecord::Xmax},
    {"Xlim", ":Xlim", &DriverRecord::Xlim},
    {"Pe", ":Pe", &DriverRecord::Pe},
    {"Hg", ":Hg", &DriverRecord::Hg},
    {"Vd", ":Vd", &DriverRecord::Vd},
    {"spl", ":spl", &DriverRecord::spl},
}};

const QString& insertStatement() {
    static const QString sql = [] {
        QStringList names, binds;
        for (const Column& c : kColumns) {
            names << QLatin1String(c.name);
            binds << QLatin1String(c.bind);
        }
        return QStringLiteral("INSERT INTO drivers (%1) VALUES (%2)")
            .arg(names.join(QLatin1Char(',')), binds.join(QLatin1Char(',')));
    }();
    return sql;
}

const QString& updateStatement() {
    static const QString sql = [] {
        QStringList sets;
        for (const Column& c : kColumns)
            sets << QLatin1String(c.name) + QLatin1Char('=') + QLatin1String(c.bind);
        return QStringLiteral("UPDATE drivers SET %1 WHERE id=:id")
            .arg(sets.join(QLatin1Char(',')));
    }();
    return sql;
}

// Column positions of one result set, looked up once so that reading many rows does not
// search the column names again for every value.
struct ColumnIndex {
    explicit ColumnIndex(const QSqlRecord& rec)
        : id(rec.indexOf("id")), make(rec.indexOf("make")), model(rec.indexOf("model")),
          date(rec.indexOf("date_measured")), by(rec.indexOf("measured_by")),
          notes(rec.indexOf("notes")), vmode(rec.indexOf("voltage_mode")),
          isDvc(rec.indexOf("is_dvc")), dvcWiring(rec.indexOf("dvc_wiring")),
          origins(rec.indexOf("field_origins")), userEntered(rec.indexOf("user_entered_fields")) {
        for (std::size_t i = 0; i < kReals.size(); ++i)
            reals[i] = rec.indexOf(QLatin1String(kReals[i].column));
    }
    int id, make, model, date, by, notes, vmode, isDvc, dvcWiring, origins, userEntered;
    std::array<int, kReals.size()> reals{};
};

QVariant valueAt(const QSqlQuery& q, int index) {
    return index < 0 ? QVariant() : q.value(index);
}

DriverRecord readRow(const QSqlQuery& q, const ColumnIndex& c) {
    DriverRecord r;
    r.id = valueAt(q, c.id).toInt();
    r.make = valueAt(q, c.make).toString();
    r.model = valueAt(q, c.model).toString();
    r.measured_by = valueAt(q, c.by).toString();
    r.notes = valueAt(q, c.notes).toString();
    const QString date = valueAt(q, c.date).toString();
    if (!date.isEmpty()) r.date_measured = QDate::fromString(date, Qt::ISODate);
    r.voltage_mode = valueAt(q, c.vmode).toInt();
    r.is_dvc = valueAt(q, c.isDvc).toInt() != 0;
    r.dvc_wiring = valueAt(q, c.dvcWiring).toInt();
    r.field_origins = quint64(valueAt(q, c.origins).toLongLong());
    r.user_entered_fields = quint64(valueAt(q, c.userEntered).toLongLong());
    for (std::size_t i = 0; i < kReals.size(); ++i) {
        const QVariant v = valueAt(q, c.reals[i]);
        if (kReals[i].member == &DriverRecord::r_series && v.isNull())
            continue; // keeps the 50 ohm default
        r.*kReals[i].member = v.isNull() ? 0.0 : v.toDouble();
    }
    return r;
}

} // namespace

DriverDatabase::DriverDatabase(const QString& path) : m_path(path) {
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
    dropRowCache();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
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
    dropRowCache();
    if (!m_db.isValid()) return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnectionName);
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

// A failed prepare must report its own error: executing the unprepared query afterwards
// only says "Parameter count mismatch".
bool DriverDatabase::prepare(QSqlQuery& query, const QString& sql) const {
    if (query.prepare(sql)) return true;
    m_lastError = query.lastError().text();
    return false;
}

bool DriverDatabase::createSchema() {
    QSqlQuery q(m_db);
    if (!q.exec(QLatin1String(kCreateTable))) {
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

    for (const Migration& m : kMigrations) {
        const QString column = QLatin1String(m.column);
        if (existing.contains(column.toLower())) continue;
        const QString sql = QStringLiteral("ALTER TABLE drivers ADD COLUMN %1 %2")
                                .arg(column, QLatin1String(m.type));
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

void DriverDatabase::bindRecord(QSqlQuery& query, const DriverRecord& rec) const {
    // A null text binds as NULL, which the NOT NULL columns refuse; a CSV row may well have
    // a model and no make.
    query.bindValue(QStringLiteral(":make"), rec.make.isNull() ? QStringLiteral("") : rec.make);
    query.bindValue(QStringLiteral(":model"), rec.model.isNull() ? QStringLiteral("") : rec.model);
    query.bindValue(QStringLiteral(":date"),
                    rec.date_measured.isValid()
                        ? QVariant(rec.date_measured.toString(QStringLiteral("yyyy-MM-dd")))
                        : QVariant(QMetaType::fromType<QString>()));
    query.bindValue(QStringLiteral(":by"), rec.measured_by);
    query.bindValue(QStringLiteral(":notes"), rec.notes);
    for (const RealField& f : kReals)
        query.bindValue(QLatin1String(f.bind), rec.*f.member);
    query.bindValue(QStringLiteral(":vmode"), qint32(rec.voltage_mode));
    query.bindValue(QStringLiteral(":is_dvc"), qint32(rec.is_dvc ? 1 : 0));
    query.bindValue(QStringLiteral(":dvc_wiring"), qint32(rec.dvc_wiring));
    // SQLite integers are signed 64-bit; the bit sets round-trip through the same bits.
    query.bindValue(QStringLiteral(":field_origins"), qint64(rec.field_origins));
    query.bindValue(QStringLiteral(":user_entered_fields"), qint64(rec.user_entered_fields));
}

bool DriverDatabase::saveDriver(DriverRecord& rec) {
    if (!requireOpen()) return false;
    const bool insert = rec.id < 0;
    QSqlQuery q(m_db);
    if (!prepare(q, insert ? insertStatement() : updateStatement())) return false;
    bindRecord(q, rec);
    if (!insert) q.bindValue(QStringLiteral(":id"), rec.id);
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
    keepRowCache(rec.id, 1, false);
    return true;
}

bool DriverDatabase::deleteDriver(int id) {
    if (!requireOpen()) return false;
    QSqlQuery q(m_db);
    if (!prepare(q, QStringLiteral("DELETE FROM drivers WHERE id=:id"))) return false;
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    const int changed = q.numRowsAffected();
    q.finish();
    keepRowCache(id, changed, true);
    return true;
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
    bindRecord(insert, rec);
    if (!insert.exec()) {
        m_lastError = insert.lastError().text();
        return -1;
    }
    const qint64 id = insert.lastInsertId().toLongLong();
    insert.finish();
    return id;
}

bool DriverDatabase::replaceAllDrivers(const QList<DriverRecord>& records) {
    if (!requireOpen()) return false;
    dropRowCache();
    if (!beginWrite()) return false;
    bool ok = deleteAllRows();
    if (ok && !records.isEmpty()) {
        QSqlQuery insert(m_db);
        ok = prepare(insert, insertStatement());
        for (qsizetype i = 0; ok && i < records.size(); ++i)
            ok = insertRow(insert, records.at(i)) >= 0;
    }
    if (!ok) {
        rollbackWrite();
        return false;
    }
    return commitWrite();
}

DriverAddResult DriverDatabase::addDrivers(const QList<DriverRecord>& records) {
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
    if (!requireOpen()) return noneStored();
    if (records.isEmpty()) return result;
    dropRowCache();
    if (!beginWrite()) return noneStored();
    {
        QSqlQuery insert(m_db), savepoint(m_db), release(m_db), rollbackTo(m_db);
        if (!prepare(insert, insertStatement()) ||
            !prepare(savepoint, QStringLiteral("SAVEPOINT driver_row")) ||
            !prepare(release, QStringLiteral("RELEASE driver_row")) ||
            !prepare(rollbackTo, QStringLiteral("ROLLBACK TO driver_row"))) {
            rollbackWrite();
            return noneStored();
        }
        for (qsizetype i = 0; i < records.size(); ++i) {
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

DriverRecord DriverDatabase::fromQuery(const QSqlQuery& query) const {
    return readRow(query, ColumnIndex(query.record()));
}

// Every row of `sql` (with `pattern`, when not null, bound to :p), or none (with lastError()
// set) when any step fails.
QList<DriverRecord> DriverDatabase::readAll(const QString& sql, const QString& pattern) const {
    QList<DriverRecord> out;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!prepare(query, sql)) return out;
    if (!pattern.isNull()) query.bindValue(QStringLiteral(":p"), pattern);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return out;
    }
    const ColumnIndex columns(query.record());
    while (query.next())
        out.append(readRow(query, columns));
    if (query.lastError().isValid()) {
        m_lastError = query.lastError().text();
        out.clear();
    }
    return out;
}

DriverRecord DriverDatabase::loadDriver(int id) const {
    if (!requireOpen()) return DriverRecord();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!prepare(q, QStringLiteral("SELECT * FROM drivers WHERE id=:id"))) return DriverRecord();
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return DriverRecord();
    }
    if (q.next()) return fromQuery(q);
    if (q.lastError().isValid()) m_lastError = q.lastError().text();
    return DriverRecord();
}

int DriverDatabase::driverCount() const {
    if (!requireOpen()) return 0;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) && q.next())
        return q.value(0).toInt();
    m_lastError = q.lastError().text();
    return 0;
}

void DriverDatabase::dropRowCache() const {
    m_cacheValid = false;
    m_cacheRows.clear();
}

// Commits of other connections, schema changes, and rows changed through this connection by
// anyone (total_changes never goes back). Fails when the table has an index (the program
// makes none), which could give the id queries a plan and a tie order of their own.
bool DriverDatabase::readVersion(std::array<qint64, 3>& version) const {
    QSqlQuery q(m_db);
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

// After a successful save (removed false) or delete of row `id` that changed `changed`
// rows: keeps the rows held, with that one re-read or removed, when nothing but this
// statement changed the file since they were read; otherwise forgets them all. (A failed
// statement changes nothing, and the next read checks the versions anyway.)
void DriverDatabase::keepRowCache(qint64 id, int changed, bool removed) const {
    if (!m_cacheValid) return;
    std::array<qint64, 3> after{};
    if (!readVersion(after) || after[0] != m_cacheVersion[0] || after[1] != m_cacheVersion[1] ||
        after[2] != m_cacheVersion[2] + changed) {
        dropRowCache();
        return;
    }
    if (removed) {
        m_cacheRows.remove(id);
    } else {
        const DriverRecord row = loadDriver(int(id));
        if (row.id != id) {
            dropRowCache();
            return;
        }
        m_cacheRows.insert(id, row);
    }
    m_cacheVersion = after;
}

// Forgets the kept rows when the database may have changed since they were read. Called
// inside a read transaction, so that the check and the reads see the same snapshot.
bool DriverDatabase::checkRowCache() const {
    std::array<qint64, 3> version{};
    if (!readVersion(version)) return false;
    if (m_cacheValid && version == m_cacheVersion) return true;
    m_cacheRows.clear();
    m_cacheVersion = version;
    m_cacheValid = true;
    return true;
}

// Runs "SELECT ... <where> <order>" with SQLite choosing the rows and their order, but only
// their ids cross Qt SQL; whole rows are read only for ids not kept yet. `pattern`, when not
// null, is bound to :p. False when anything failed (the caller then asks SQLite directly).
bool DriverDatabase::cachedQuery(const QString& where, const QString& order, const QString& pattern,
                                 QList<DriverRecord>& out) const {
    QSqlDatabase db = m_db;
    if (!db.isOpen() || !db.transaction()) return false;
    bool ok = checkRowCache();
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
            missing = missing || !m_cacheRows.contains(ids.constLast());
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
        const ColumnIndex columns(q.record());
        if (columns.id < 0) ok = false;
        while (ok && q.next())
            m_cacheRows.insert(q.value(columns.id).toLongLong(), readRow(q, columns));
        if (q.lastError().isValid()) ok = false;
        q.finish();
    }
    out.clear();
    if (ok) {
        out.reserve(ids.size());
        for (qint64 id : std::as_const(ids)) {
            const auto it = m_cacheRows.constFind(id);
            if (it == m_cacheRows.cend()) {
                ok = false;
                break;
            }
            out.append(*it);
        }
    }
    if (!db.commit()) {
        db.rollback();
        ok = false;
    }
    if (!ok) {
        out.clear();
        dropRowCache();
    }
    return ok;
}

QList<DriverRecord> DriverDatabase::allDrivers() const {
    static const QString where = QStringLiteral(" FROM drivers");
    static const QString order = QStringLiteral(" ORDER BY date_measured DESC, make, model");
    QList<DriverRecord> out;
    if (!requireOpen()) return out;
    if (cachedQuery(where, order, QString(), out)) return out;
    return readAll(QStringLiteral("SELECT *") + where + order, QString());
}

QList<DriverRecord> DriverDatabase::searchDrivers(const QString& text) const {
    static const QString where =
        QStringLiteral(" FROM drivers WHERE make LIKE :p OR model LIKE :p OR measured_by LIKE :p");
    static const QString order = QStringLiteral(" ORDER BY date_measured DESC");
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    QList<DriverRecord> out;
    if (!requireOpen()) return out;
    if (cachedQuery(where, order, pattern, out)) return out;
    return readAll(QStringLiteral("SELECT *") + where + order, pattern);
}
