// Listing order and search of the driver database, against the plain SQL query and with rows
// changed by the object itself and by other connections between searches.
#include "driverdbfixture.h"

#include <QRandomGenerator>

namespace {

// A second connection of the test's own to the same file, removed again on destruction.
struct Peer {
    // The connection name is fixed, so two Peers must not be alive at once: Qt replaces an
    // existing connection when the same name is added again.
    explicit Peer(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_peer");
        db.setDatabaseName(path);
        ok = db.open();
    }
    ~Peer() {
        {
            // The inner block ends this handle's life before removeDatabase, which warns and
            // breaks the connection's queries if a handle is still around. The false keeps the
            // lookup from opening a closed connection.
            QSqlDatabase db = QSqlDatabase::database("tst_peer", false);
            db.close();
        }
        QSqlDatabase::removeDatabase("tst_peer");
    }
    // A copy's destructor would remove the connection while the other object still relied on it.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    // Declare queries made from this handle after the Peer, so that they are destroyed before the
    // connection is removed.
    QSqlDatabase db() const { return QSqlDatabase::database("tst_peer", false); }
    bool ok = false;
};

// SQLite ranks NULL below every text, so DESC puts undated rows last, and an empty date falls
// between the real dates and NULL. Rows equal in date, make and model have no order promised by
// SQL.
const QString kListing = "SELECT * FROM drivers ORDER BY date_measured DESC, make, model";

// The search as plain SQL through the peer (or, for a null text, the listing), compared row by
// row with what searchDrivers (allDrivers) gave.
void compareWithSql(const QSqlDatabase& peer, const QString& text,
                    const QList<DriverRecord>& found) {
    QSqlQuery q(peer);
    q.setForwardOnly(true);
    // Null and empty are different requests here: QString() asks for the listing, while "" is a
    // search with the pattern %%, which matches every row because make is never NULL.
    if (text.isNull()) {
        QVERIFY(q.prepare(kListing));
    } else {
        // The order is by date alone, so SQLite decides how rows of one date follow each other. As
        // the comparison goes row by row, searchDrivers must give such ties in the same order as
        // this query.
        QVERIFY(q.prepare("SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p OR "
                          "measured_by LIKE :p ORDER BY date_measured DESC"));
        // The text goes in unescaped, so its own % and _ act as wildcards: L_6 becomes %L_6%. One
        // bind fills all three uses of :p.
        q.bindValue(":p", QString("%" + text + "%"));
    }
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    qsizetype i = 0;
    while (q.next()) {
        const QString where = QString("text \"%1\", row %2").arg(text).arg(i);
        // Guards found.at(i) below. A failed check returns from this helper but not from the test
        // that called it, so callers in a loop have to ask QTest::currentTestFailed().
        QVERIFY2(i < found.size(), qPrintable(where + ": missing from search"));
        const DriverRecord& r = found.at(i);
        QVERIFY2(r.id == q.value("id").toInt(), qPrintable(where));
        QVERIFY2(r.make == q.value("make").toString(), qPrintable(where));
        QVERIFY2(r.model == q.value("model").toString(), qPrintable(where));
        // QString treats null and empty as equal, so a NULL and an empty text in the column are
        // not told apart here.
        QVERIFY2(r.measured_by == q.value("measured_by").toString(), qPrintable(where));
        QVERIFY2(r.notes == q.value("notes").toString(), qPrintable(where));
        // A NULL or empty column gives an empty text, which parses to a null QDate, the same as an
        // undated record has.
        QVERIFY2(r.date_measured ==
                     QDate::fromString(q.value("date_measured").toString(), Qt::ISODate),
                 qPrintable(where));
        // An exact comparison is right, since SQLite keeps a REAL as the same 8-byte double.
        QVERIFY2(r.fs == q.value("fs").toDouble(), qPrintable(where));
        ++i;
    }
    // The loop finds rows the search lacks; this finds rows it has too many.
    QVERIFY2(
        i == found.size(),
        qPrintable(QString("text \"%1\": %2 rows, SQL %3").arg(text).arg(found.size()).arg(i)));
}

// Short strings of mixed case, non-ASCII letters, an emoji and the two wildcards.
QString randomText(QRandomGenerator& rng, int maxLength) {
    // SQLite's built-in LIKE ignores case for ASCII letters alone: e finds E, but é does not find
    // É. The emoji is two QChars yet one character to the _ wildcard. A search done with QString's
    // own case folding and lengths would differ on both.
    static const QStringList pieces = {"a", "A", "e", "E", "s", "S", "z", "é", "É",
                                       "ß", "ẞ", "😀", "%", "_", " ", "-", "1"};
    QString out(""); // empty, not null: a null text is stored as NULL
    // The upper bound of bounded() is excluded, so a maxLength of 6 gives 0 to 6 pieces. The
    // length counts pieces, not QChars.
    const int n = rng.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i)
        out += pieces.at(rng.bounded(int(pieces.size())));
    return out;
}

} // namespace

class TestDriverSearch : public DriverDbFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listingOrder();
    void search_data();
    void search();
    void searchMatchesSqlQuery();
    void searchSeesOtherConnectionsWrites();
    void searchSeesOwnWrites();
    void ownWriteAfterOtherWrites();
    void piecesFollowTheListing_data();
    void piecesFollowTheListing();
    void piecesOfADamagedFileFail();
};

void TestDriverSearch::init() {
    setUpDatabase();
}

void TestDriverSearch::cleanup() {
    tearDownDatabase();
}

void TestDriverSearch::listingOrder() {
    QVERIFY(m_db->open());
    // Saved in an order unlike the expected one, so rows returned as they were inserted cannot
    // pass.
    const QList<DriverRecord> in = {
        named("SEAS", "b-undated"),
        named("Beyma", "old", "Anna", QDate(2019, 1, 1)),
        named("SEAS", "z-new", "Anna", QDate(2024, 6, 1)),
        named("Dayton", "new", "Anna", QDate(2024, 6, 1)),
        named("SEAS", "a-new", "Anna", QDate(2024, 6, 1)),
        named("Audax", "a-undated"),
        named("Beyma", "mid", "Anna", QDate(2021, 12, 31)),
    };
    // A copy, because saveDriver writes the new id into the record it is given.
    for (DriverRecord r : in)
        QVERIFY(m_db->saveDriver(r));
    // Newest first, undated last; same date by make, then model.
    QCOMPARE(models(m_db->allDrivers()),
             QStringList({"new", "a-new", "z-new", "mid", "old", "a-undated", "b-undated"}));
    const QStringList found = models(m_db->searchDrivers("anna"));
    // The search orders by date alone, so the three drivers of 2024-06-01 may come in any order
    // and are compared as a set. Just the two older ones after them have a fixed place.
    QCOMPARE(found.size(), 5);
    QCOMPARE(found.mid(3), QStringList({"mid", "old"}));
    QCOMPARE(QSet<QString>(found.begin(), found.begin() + 3),
             QSet<QString>({"new", "a-new", "z-new"}));
}

void TestDriverSearch::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Newest first, as the dates in search() run from 2024 down to 2021; the expected lists are
    // compared in order.
    const QStringList all = {"L16RN-SL", "SLS-P830669", "18W/8531G00", "RS180-8"};
    QTest::newRow("empty matches all") << "" << all;
    QTest::newRow("lower case finds capitals") << "seas" << QStringList{"L16RN-SL"};
    QTest::newRow("upper case finds lower") << "PEERLESS" << QStringList{"SLS-P830669"};
    QTest::newRow("model part") << "8531" << QStringList{"18W/8531G00"};
    QTest::newRow("measured by") << "ANNA" << QStringList{"L16RN-SL", "RS180-8"};
    // Found in the middle of RS180-8 as well as at the start of 18W/8531G00.
    QTest::newRow("digit in several") << "18" << QStringList{"18W/8531G00", "RS180-8"};
    QTest::newRow("percent is a wildcard") << "%" << all;
    QTest::newRow("underscore is a wildcard") << "L_6" << QStringList{"L16RN-SL"};
    // Matches the measurer O'Neil. Pasted into the SQL as it is, the quote would end the string
    // early.
    QTest::newRow("quote is just text") << "O'N" << QStringList{"SLS-P830669"};
    QTest::newRow("no match") << "Visaton" << QStringList{};
}

void TestDriverSearch::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QVERIFY(m_db->open());
    const QList<DriverRecord> in = {
        named("SEAS", "L16RN-SL", "Anna", QDate(2024, 3, 1)),
        named("Peerless", "SLS-P830669", "Zoë O'Neil", QDate(2023, 3, 1)),
        named("Scan-Speak", "18W/8531G00", "", QDate(2022, 3, 1)),
        named("Dayton Audio", "RS180-8", "anna", QDate(2021, 3, 1)),
    };
    for (DriverRecord r : in)
        QVERIFY(m_db->saveDriver(r));
    QCOMPARE(models(m_db->searchDrivers(text)), expected);
}

// Runs each text through both searchDrivers and the plain query over about 2100 random rows, and
// changes the table between texts from three sides: the object, another connection, and the
// object's own connection used directly. The query's answer is the expected result, so no expected
// lists are kept here.
void TestDriverSearch::searchMatchesSqlQuery() {
    QVERIFY(m_db->open());
    Peer peer(dbPath());
    QVERIFY(peer.ok);
    // A fixed seed, so the generated texts and dates are the same on each run and a failure can be
    // repeated.
    QRandomGenerator rng(20261231);
    const QStringList dates = {"2024-06-01", "2024-06-01", "2023-01-15", "2021-12-31", ""};
    auto randomBy = [&]() -> QVariant {
        // Of the ten values 0 and 1 give NULL, 2 gives an empty text and the rest a random one.
        // NULL LIKE '%' is not true while '' LIKE '%' is, so a search must keep the two apart
        // although both read as an empty measured_by.
        const int k = rng.bounded(10);
        if (k < 2) return QVariant(QMetaType::fromType<QString>()); // NULL
        if (k < 3) return QString("");
        return randomText(rng, 5);
    };
    auto randomDate = [&]() -> QVariant {
        // Five dates and two extra values, so two draws in seven give NULL. The repeated date
        // makes ties. The empty date and NULL both load as an undated record but sort apart.
        const int k = rng.bounded(int(dates.size()) + 2);
        if (k >= dates.size()) return QVariant(QMetaType::fromType<QString>()); // NULL
        return dates.at(k);
    };
    auto peerInsert = [&](int count) {
        QSqlQuery q(peer.db());
        // Prepared once and run again with new values. The checks in here leave the lambda, not
        // the test.
        QVERIFY(q.prepare("INSERT INTO drivers (make, model, date_measured, measured_by, notes, "
                          "fs) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < count; ++i) {
            q.bindValue(0, randomText(rng, 6));
            q.bindValue(1, randomText(rng, 6));
            q.bindValue(2, randomDate());
            q.bindValue(3, randomBy());
            q.bindValue(4, randomText(rng, 8));
            q.bindValue(5, rng.generateDouble() * 100.0);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    };
    // One transaction for all the rows; otherwise SQLite would commit, and usually sync to disk,
    // after each insert.
    QVERIFY(peer.db().transaction());
    peerInsert(2000);
    QVERIFY(peer.db().commit());
    for (int i = 0; i < 100; ++i) {
        // bounded(3) gives 0, 1 or 2, so about two in three of these drivers are dated, all on a
        // day that the peer's rows share.
        DriverRecord r = named(randomText(rng, 6), randomText(rng, 6), randomText(rng, 5),
                               rng.bounded(3) ? QDate(2024, 6, 1) : QDate());
        QVERIFY(m_db->saveDriver(r));
    }

    // Wildcards alone, between letters and around the emoji, letters whose case LIKE does or does
    // not fold, and ß beside SS, which full Unicode folding would treat as equal.
    QStringList texts = {"",   "%", "_",   "__",  "e",   "E",   "é",   "É",   "ß",
                         "SS", "😀", "_😀_", "%_%", "a%e", "z_z", "zzz", "A e", "1-"};
    for (int i = 0; i < 140; ++i)
        texts << randomText(rng, 3);
    auto someId = [&]() {
        QSqlQuery q(peer.db());
        if (q.exec("SELECT id FROM drivers ORDER BY random() LIMIT 1") && q.next())
            return q.value(0).toInt();
        // The id of an unsaved record, given when no row could be read.
        return -1;
    };
    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        compareWithSql(peer.db(), text, m_db->searchDrivers(text));
        // Stops at the first text that differs, before later changes to the table blur the cause.
        if (QTest::currentTestFailed()) return;
        // The same text again, answered from what the first search kept.
        compareWithSql(peer.db(), text, m_db->searchDrivers(text));
        if (QTest::currentTestFailed()) return;
        if (i % 5 == 0) {
            // The null text makes the helper compare with the listing query.
            compareWithSql(peer.db(), QString(), m_db->allDrivers());
            if (QTest::currentTestFailed()) return;
        }
        // Now and then a change between searches, from either side.
        if (i % 7 != 6) continue;
        // Reached at i = 6, 13, 20 and so on, where i / 7 is 0, 1, 2, so the six cases take turns:
        // i = 48 gives 6 % 6 = 0, the first again. The next pass then searches the changed table.
        switch ((i / 7) % 6) {
        case 0: {
            DriverRecord r = named(randomText(rng, 6), randomText(rng, 6), randomText(rng, 5),
                                   QDate(2023, 1, 15));
            QVERIFY(m_db->saveDriver(r));
            break;
        }
        case 1: {
            // The loaded record carries its id, so the save below is an update and not an insert.
            DriverRecord r = m_db->loadDriver(someId());
            r.make = randomText(rng, 6);
            r.fs += 1.0;
            QVERIFY(m_db->saveDriver(r));
            break;
        }
        case 2:
            QVERIFY(m_db->deleteDriver(someId()));
            break;
        case 3:
            peerInsert(3);
            break;
        case 4: {
            QSqlQuery q(peer.db());
            QVERIFY(q.prepare("UPDATE drivers SET model = ?, measured_by = ? WHERE id = ?"));
            q.bindValue(0, randomText(rng, 6));
            q.bindValue(1, randomBy());
            q.bindValue(2, someId());
            QVERIFY(q.exec());
            break;
        }
        case 5: {
            // Through the object's own connection, behind its back.
            QSqlQuery q(conn());
            QVERIFY(q.prepare("UPDATE drivers SET make = ?, date_measured = ? WHERE id = ?"));
            q.bindValue(0, randomText(rng, 6));
            q.bindValue(1, randomDate());
            q.bindValue(2, someId());
            QVERIFY(q.exec());
            break;
        }
        }
    }
}

void TestDriverSearch::searchSeesOtherConnectionsWrites() {
    QVERIFY(m_db->open());
    DriverRecord own = named("SEAS", "L16", "Anna", QDate(2024, 1, 1));
    QVERIFY(m_db->saveDriver(own));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"L16"}));
    Peer peer(dbPath());
    QVERIFY(peer.ok);
    QSqlQuery q(peer.db());
    // The make is spelled in another case than the stored SEAS, and the later date puts the row
    // first.
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) "
                   "VALUES ('Seas', 'W18', '2025-01-01')"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W18", "L16"}));
    QVERIFY(q.exec("UPDATE drivers SET model = 'W22' WHERE model = 'W18'"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22", "L16"}));
    // value(0) gives a default record for an empty list, so a miss fails the comparison instead of
    // reading past the end.
    QCOMPARE(m_db->searchDrivers("w22").value(0).model, QString("W22"));
    QVERIFY(q.exec("UPDATE drivers SET fs = 31.5 WHERE model = 'L16'"));
    QCOMPARE(m_db->searchDrivers("L16").value(0).fs, 31.5);
    QVERIFY(q.exec("DELETE FROM drivers WHERE model = 'L16'"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22"}));
    // Inside a transaction of the other connection nothing shows until it commits.
    QVERIFY(peer.db().transaction());
    QVERIFY(q.exec("INSERT INTO drivers (make, model) VALUES ('SEAS', 'X1')"));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22"}));
    // With a rollback journal this would fail if the search had left a read open on the file.
    QVERIFY(peer.db().commit());
    // X1 has no date, so it comes after W22.
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22", "X1"}));
    // An index made elsewhere: still the rows and order of the plain query.
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) VALUES "
                   "('SEAS', 'T1', '2025-01-01'), ('SEAS', 'T2', NULL), ('Seas', 'T3', "
                   "'2025-01-01')"));
    // W22, T1 and T3 now share a date, and SQLite may walk the index instead of sorting, which can
    // change the order among them. The expected order is therefore taken from the query and not
    // written out.
    QVERIFY(q.exec("CREATE INDEX by_date ON drivers (date_measured)"));
    for (const QString text : {"", "seas", "t", "_1"})
        compareWithSql(peer.db(), text, m_db->searchDrivers(text));
}

void TestDriverSearch::searchSeesOwnWrites() {
    QVERIFY(m_db->open());
    DriverRecord a = named("SEAS", "L16", "", QDate(2024, 1, 1));
    QVERIFY(m_db->saveDriver(a));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"L16"}));
    DriverRecord b = named("SEAS", "W18", "", QDate(2025, 1, 1));
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W18", "L16"}));
    // b got its id from the first save, so this save updates its row.
    b.model = "W22";
    b.Qts = 0.42;
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"W22", "L16"}));
    QCOMPARE(m_db->searchDrivers("w22").value(0).Qts, 0.42);
    // The changed make no longer matches, so the row has to leave the result of a search made
    // before.
    b.make = "Peerless";
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->searchDrivers("seas")), QStringList({"L16"}));
    QVERIFY(m_db->deleteDriver(a.id));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"W22"}));
    QVERIFY(m_db->clearAllDrivers());
    QCOMPARE(models(m_db->searchDrivers("")), QStringList());
    DriverRecord c = named("Audax", "HM100", "", QDate(2020, 1, 1));
    QVERIFY(m_db->saveDriver(c));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"HM100"}));
    // Changed while closed, by another connection: seen after reopening.
    m_db->close();
    // A closed database gives an empty result, not the rows read before the close.
    QVERIFY(m_db->searchDrivers("").isEmpty());
    QVERIFY(runOnFile(dbPath(), {"UPDATE drivers SET model = 'HM210'"}));
    QVERIFY(m_db->open());
    QCOMPARE(models(m_db->searchDrivers("audax")), QStringList({"HM210"}));
}

// The object's own save or delete keeps the rows it holds only when nothing else changed the
// file since they were read; a change by another connection, or through the object's
// connection behind its back, just before must still show afterwards.
void TestDriverSearch::ownWriteAfterOtherWrites() {
    QVERIFY(m_db->open());
    DriverRecord a = named("SEAS", "L16", "Anna", QDate(2024, 1, 1));
    DriverRecord b = named("SEAS", "W18", "Anna", QDate(2023, 1, 1));
    DriverRecord c = named("Audax", "HM100", "Anna", QDate(2022, 1, 1));
    // Pointers, so that the ids given by saveDriver reach a, b and c, which the statements below
    // need.
    for (DriverRecord* r : {&a, &b, &c})
        QVERIFY(m_db->saveDriver(*r));
    Peer peer(dbPath());
    QVERIFY(peer.ok);
    QSqlQuery q(peer.db());
    // Makes the object read the rows before the others write. Without it the later calls would
    // read the file afresh and prove nothing about held rows.
    QCOMPARE(models(m_db->allDrivers()), QStringList({"L16", "W18", "HM100"}));

    // Another connection renames a, then the object saves b.
    QVERIFY(q.exec(QString("UPDATE drivers SET model = 'L17' WHERE id = %1").arg(a.id)));
    b.Qts = 0.33;
    // Putting just b into the rows held would pass the Qts check but still list a as L16.
    QVERIFY(m_db->saveDriver(b));
    QCOMPARE(models(m_db->allDrivers()), QStringList({"L17", "W18", "HM100"}));
    QCOMPARE(m_db->searchDrivers("w18").value(0).Qts, 0.33);

    // Another connection inserts, then the object deletes c.
    QVERIFY(q.exec("INSERT INTO drivers (make, model, date_measured) "
                   "VALUES ('SEAS', 'X1', '2025-01-01')"));
    // X1 must appear and HM100 must go, in one and the same listing.
    QVERIFY(m_db->deleteDriver(c.id));
    QCOMPARE(models(m_db->searchDrivers("")), QStringList({"X1", "L17", "W18"}));

    // Through the object's own connection behind its back, then an insert by the object.
    QVERIFY(QSqlQuery(conn()).exec(QString("UPDATE drivers SET fs = 99 WHERE id = %1").arg(a.id)));
    DriverRecord d = named("Beyma", "12P80", "Anna", QDate(2021, 1, 1));
    QVERIFY(m_db->saveDriver(d));
    QCOMPARE(m_db->searchDrivers("l17").value(0).fs, 99.0);
    compareWithSql(peer.db(), QString(), m_db->allDrivers());

    // A delete of an id that is not there changes nothing, even right after a change behind
    // the object's back, and a failed update forgets nothing the search must show.
    QVERIFY(QSqlQuery(conn()).exec(QString("UPDATE drivers SET fs = 77 WHERE id = %1").arg(a.id)));
    // Counts as success although no row goes.
    QVERIFY(m_db->deleteDriver(9999));
    QCOMPARE(m_db->searchDrivers("l17").value(0).fs, 77.0);
    // Keeps the id of a row about to be deleted. Saving it afterwards has to fail; it must not
    // bring the driver back as a new row.
    DriverRecord gone = d;
    QVERIFY(m_db->deleteDriver(d.id));
    QVERIFY(!m_db->saveDriver(gone));
    QCOMPARE(models(m_db->allDrivers()), QStringList({"X1", "L17", "W18"}));
    compareWithSql(peer.db(), "anna", m_db->searchDrivers("anna"));
}

void TestDriverSearch::piecesFollowTheListing_data() {
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("stopAt"); // the piece whose taker stops the read; -1: none
    // The piece after which another connection changes a driver; -1: none.
    QTest::addColumn<int>("changedAfter");
    QTest::newRow("one driver per piece") << 9 << 1 << -1 << -1;
    QTest::newRow("a short last piece") << 9 << 4 << -1 << -1;
    QTest::newRow("all in one piece") << 9 << 100 << -1 << -1;
    QTest::newRow("empty table") << 0 << 4 << -1 << -1;
    // Pieces are counted from 0, so 1 is the second.
    QTest::newRow("stopped at the second piece") << 9 << 4 << 1 << -1;
    QTest::newRow("changed elsewhere after the first piece") << 9 << 4 << -1 << 0;
}

void TestDriverSearch::piecesFollowTheListing() {
    QFETCH(int, drivers);
    QFETCH(int, pieceSize);
    QFETCH(int, stopAt);
    QFETCH(int, changedAfter);
    QVERIFY(m_db->open());
    // Ties on date, make and model (stored apart), and undated drivers among dated ones.
    const QList<DriverRecord> kinds = {
        named("SEAS", "W8", "", QDate(2024, 6, 1)),
        named("Audax", "T1"),
        named("SEAS", "W8", "", QDate(2024, 6, 1)),
        named("Beyma", "M5", "", QDate(2019, 1, 1)),
        named("Audax", "T1"),
    };
    for (int i = 0; i < drivers; ++i) {
        // Nine drivers give W8 four times, M5 twice and T1 three times. In pieces of 4 the listing
        // splits as four W8, then two M5 and two T1, then the last T1. The T1 ties thus lie across
        // a boundary, where continuing by date, make and model alone would skip or repeat a
        // driver.
        DriverRecord r = kinds[i % kinds.size()];
        // Apart from the id, fs is what tells equal drivers apart.
        r.fs = 20 + i;
        QVERIFY(m_db->saveDriver(r));
    }
    const QList<DriverRecord> listed = m_db->allDrivers();
    QCOMPARE(listed.size(), drivers);

    QList<int> ids;
    QList<qsizetype> sizes;
    int pieces = 0;
    const bool read = m_db->readAllInPieces(
        pieceSize, [&](QList<DriverRecord>&& piece, qsizetype soFar, qsizetype total) {
            sizes << piece.size();
            for (const DriverRecord& r : piece)
                ids << r.id;
            // soFar already includes this piece, and total is the size of the whole table from the
            // first call on. Returning false ends the read, so a wrong count fails the check of
            // its result below.
            if (soFar != ids.size() || total != drivers) return false;
            if (pieces == changedAfter) {
                // Written in the middle of the read, so the object must not hold a lock between
                // pieces that keeps other connections from writing. The end of the test checks
                // that the value arrived.
                Peer other(dbPath());
                QSqlQuery(other.db()).exec("UPDATE drivers SET fs = 99 WHERE id = 1");
            }
            // Compares the old count and then raises it: with stopAt 1 the calls give 0 != 1,
            // true, and 1 != 1, false, leaving pieces at 2. A stopAt of -1 is never met.
            return pieces++ != stopAt;
        });
    // True stands for a complete read, so a stop by the taker counts as false just as a change
    // does.
    QCOMPARE(read, stopAt < 0 && changedAfter < 0);
    if (changedAfter >= 0)
        QCOMPARE(m_db->lastError(),
                 QStringLiteral("The drivers were changed while they were being read."));
    // The division rounds up: 9 drivers by 4 are (9 + 3) / 4 = 3 pieces, and 0 drivers are 3 / 4 =
    // 0, so an empty table makes no call at all. A change after piece 0 leaves 1 piece, as it must
    // be noticed before the next is handed over.
    const int expectedPieces = stopAt >= 0         ? stopAt + 1
                               : changedAfter >= 0 ? changedAfter + 1
                                                   : (drivers + pieceSize - 1) / pieceSize;
    QCOMPARE(sizes.size(), expectedPieces);
    QList<int> inOrder;
    for (const DriverRecord& r : listed)
        inOrder << r.id;
    // A read that ended early has delivered the beginning of the listing, so just that many ids
    // are compared.
    QCOMPARE(ids, inOrder.mid(0, ids.size()));
    // For 9 drivers by 4 the last piece has min(4, 9 - 8) = 1.
    for (int i = 0; i < sizes.size(); ++i)
        QCOMPARE(sizes[i], qMin<qsizetype>(pieceSize, drivers - i * pieceSize));

    // No read transaction is left open: a save afterwards reaches another connection.
    DriverRecord later = named("Late", "L1");
    QVERIFY(m_db->saveDriver(later));
    // Made after the read, because the Peer inside the callback uses the same connection name.
    Peer peer(dbPath());
    QVERIFY(peer.ok);
    QSqlQuery q(peer.db());
    QVERIFY(q.exec("SELECT COUNT(*) FROM drivers") && q.next());
    QCOMPARE(q.value(0).toInt(), drivers + 1);
    if (changedAfter >= 0) {
        QVERIFY(q.exec("SELECT fs FROM drivers WHERE id = 1") && q.next());
        QCOMPARE(q.value(0).toDouble(), 99.0);
    }
}

void TestDriverSearch::piecesOfADamagedFileFail() {
    QVERIFY(m_db->open());
    for (int i = 0; i < 60; ++i) {
        DriverRecord r = named("Acme", QString("W%1").arg(i));
        // Sixty notes of 400 characters are about 24000 bytes, far more than the 4096 that stay in
        // the file below.
        r.notes = QString(400, QChar('a' + i % 26)); // many pages
        QVERIFY(m_db->saveDriver(r));
    }
    // Reopening starts with an empty page cache, so the rows have to come from the file and the
    // cut cannot go unnoticed.
    m_db->close();
    QVERIFY(m_db->open());
    // A disk fault leaves only the first page of the open file.
    QVERIFY(QFile::resize(dbPath(), 4096));
    int taken = 0;
    const bool read = m_db->readAllInPieces(10, [&](QList<DriverRecord>&&, qsizetype, qsizetype) {
        ++taken;
        return true;
    });
    QVERIFY(!read);
    // The failure has to show before the first piece: the taker gets neither a part of the drivers
    // nor an empty piece that could pass for an empty table.
    QCOMPARE(taken, 0);
    QVERIFY(!m_db->lastError().isEmpty());
}

QTEST_GUILESS_MAIN(TestDriverSearch)
#include "tst_driversearch.moc"
