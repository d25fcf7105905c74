// The database when it cannot answer: every call on a closed connection fails with a
// sentence in lastError() and logs nothing, and reads whose query fails say so too.
#include "driverdbfixture.h"

#include <functional>

namespace {

// Every message Qt or the code under test sends while a test holds one of these.
class MessageRecorder {
public:
    MessageRecorder() {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageRecorder::record);
    }
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    static QStringList messages() { return s_messages; }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) {
        s_messages << text;
    }
    QtMessageHandler m_previous = nullptr;
    static inline QStringList s_messages;
};

// One public call; true when it reported failure (false, or an empty or default result).
using Call = std::function<bool(DriverDatabase&)>;

const QMap<QString, Call>& calls() {
    static const QMap<QString, Call> table = {
        {"saveDriver new",
         [](DriverDatabase& db) {
             DriverRecord r = named("SEAS", "L16");
             return !db.saveDriver(r) && r.id == -1;
         }},
        {"saveDriver existing",
         [](DriverDatabase& db) {
             DriverRecord r = named("SEAS", "L16");
             r.id = 1;
             return !db.saveDriver(r) && r.id == 1;
         }},
        {"deleteDriver", [](DriverDatabase& db) { return !db.deleteDriver(1); }},
        {"clearAllDrivers", [](DriverDatabase& db) { return !db.clearAllDrivers(); }},
        {"replaceAllDrivers",
         [](DriverDatabase& db) { return !db.replaceAllDrivers({named("SEAS", "L16")}); }},
        {"addDrivers",
         [](DriverDatabase& db) {
             const DriverAddResult r = db.addDrivers({named("SEAS", "L16"), named("SEAS", "L26")});
             return r.added == 0 && r.ids == QList<int>{-1, -1} &&
                    r.failedIndexes == QList<int>{0, 1};
         }},
        {"loadDriver", [](DriverDatabase& db) { return db.loadDriver(1).id == -1; }},
        {"driverCount", [](DriverDatabase& db) { return db.driverCount() == 0; }},
        {"allDrivers", [](DriverDatabase& db) { return db.allDrivers().isEmpty(); }},
        {"searchDrivers", [](DriverDatabase& db) { return db.searchDrivers("S").isEmpty(); }},
        {"searchDrivers empty text",
         [](DriverDatabase& db) { return db.searchDrivers("").isEmpty(); }},
    };
    return table;
}

} // namespace

class TestDriverDbUnavailable : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init() { setUpDatabase(); }
    void cleanup() { tearDownDatabase(); }

    void closedDatabaseFailsQuietly_data();
    void closedDatabaseFailsQuietly();
    void failingReadSetsError_data();
    void failingReadSetsError();
    void damagedFileReadsSayTheyFailed_data();
    void damagedFileReadsSayTheyFailed();
};

void TestDriverDbUnavailable::closedDatabaseFailsQuietly_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("call");
    for (const char* state : {"never opened", "open failed", "closed"})
        for (const QString& call : calls().keys())
            QTest::addRow("%s, %s", state, qPrintable(call)) << QString(state) << call;
}

void TestDriverDbUnavailable::closedDatabaseFailsQuietly() {
    QFETCH(QString, state);
    QFETCH(QString, call);
    // A file with one stored driver, which no call may change.
    QVERIFY(m_db->open());
    DriverRecord stored = named("Peerless", "HDS");
    QVERIFY(m_db->saveDriver(stored));
    QCOMPARE(stored.id, 1);
    m_db->close();

    QString expectedError = "The driver database is not open.";
    QString openError;
    {
        MessageRecorder recorder;
        if (state == "never opened") {
            m_db = std::make_unique<DriverDatabase>(dbPath());
        } else if (state == "open failed") {
            m_db = std::make_unique<DriverDatabase>(m_dir->filePath("no/such/folder/drivers.db"));
            QVERIFY(!m_db->open());
            QVERIFY(m_db->lastError() != expectedError);
            openError = m_db->lastError();
        } else {
            m_db = std::make_unique<DriverDatabase>(dbPath());
            QVERIFY(m_db->open());
            QVERIFY(!m_db->allDrivers().isEmpty()); // rows held before the close
            m_db->close();
        }
        QVERIFY(!m_db->isOpen());
        QVERIFY(calls()[call](*m_db));
        QCOMPARE(m_db->lastError(), expectedError);
        // Why the open failed stays readable after the call's own error.
        QCOMPARE(m_db->openError(), openError);
        QVERIFY(!m_db->isOpen());
        QCOMPARE(MessageRecorder::messages(), QStringList());
    }

    // The stored driver is untouched.
    m_db = std::make_unique<DriverDatabase>(dbPath());
    QVERIFY(m_db->open());
    QCOMPARE(m_db->driverCount(), 1);
    QCOMPARE(m_db->loadDriver(1).model, QString("HDS"));
}

void TestDriverDbUnavailable::failingReadSetsError_data() {
    QTest::addColumn<QString>("call");
    for (const char* call :
         {"loadDriver", "driverCount", "allDrivers", "searchDrivers", "searchDrivers empty text"})
        QTest::newRow(call) << QString(call);
}

void TestDriverDbUnavailable::failingReadSetsError() {
    QFETCH(QString, call);
    QVERIFY(m_db->open());
    DriverRecord r = named("SEAS", "L16");
    QVERIFY(m_db->saveDriver(r));
    QCOMPARE(m_db->allDrivers().size(), 1); // rows held: the read must not answer from them
    QVERIFY(m_db->lastError().isEmpty());
    // The table goes away behind the object's back, through its own connection.
    QSqlQuery q(conn());
    QVERIFY(q.exec("ALTER TABLE drivers RENAME TO drivers_moved"));
    q.finish();

    MessageRecorder recorder;
    QVERIFY(calls()[call](*m_db));
    QVERIFY2(m_db->lastError().contains("no such table"), qPrintable(m_db->lastError()));
    QVERIFY(m_db->isOpen());
    QCOMPARE(MessageRecorder::messages(), QStringList());
}

// One read with its `ok`; true when it reported failure both ways (ok false and an empty or
// default result).
using Read = std::function<bool(DriverDatabase&)>;

const QMap<QString, Read>& reads() {
    static const QMap<QString, Read> table = {
        {"loadDriver",
         [](DriverDatabase& db) {
             bool ok = true;
             return db.loadDriver(3, &ok).id == -1 && !ok;
         }},
        {"driverCount",
         [](DriverDatabase& db) {
             bool ok = true;
             return db.driverCount(&ok) == 0 && !ok;
         }},
        {"allDrivers",
         [](DriverDatabase& db) {
             bool ok = true;
             return db.allDrivers(&ok).isEmpty() && !ok;
         }},
        {"searchDrivers",
         [](DriverDatabase& db) {
             bool ok = true;
             return db.searchDrivers("Make", &ok).isEmpty() && !ok;
         }},
    };
    return table;
}

void TestDriverDbUnavailable::damagedFileReadsSayTheyFailed_data() {
    QTest::addColumn<QString>("call");
    for (const QString& call : reads().keys())
        QTest::newRow(qPrintable(call)) << call;
}

void TestDriverDbUnavailable::damagedFileReadsSayTheyFailed() {
    QFETCH(QString, call);
    QVERIFY(m_db->open());
    for (int i = 0; i < 60; ++i) {
        DriverRecord r = named(QStringLiteral("Make %1").arg(i), QStringLiteral("W%1").arg(i));
        r.notes = QString(400, QChar('a' + i % 26)); // many pages
        QVERIFY(m_db->saveDriver(r));
    }
    // Written through to the file, and every row held by the object and by SQLite's cache.
    m_db->close();
    QVERIFY(m_db->open());
    bool ok = false;
    QCOMPARE(m_db->allDrivers(&ok).size(), 60);
    QVERIFY(ok);
    QCOMPARE(m_db->driverCount(&ok), 60);
    QVERIFY(ok);
    QCOMPARE(m_db->loadDriver(3, &ok).model, QString("W2"));
    QVERIFY(ok);

    // A disk fault leaves only the first page of the open file.
    QVERIFY(QFile::resize(dbPath(), 4096));

    MessageRecorder recorder;
    QVERIFY(reads()[call](*m_db));
    QVERIFY(!m_db->lastError().isEmpty());
    QCOMPARE(MessageRecorder::messages(), QStringList());
}

QTEST_GUILESS_MAIN(TestDriverDbUnavailable)
#include "tst_driverdb_unavailable.moc"
