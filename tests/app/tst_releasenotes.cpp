/*
 * Checks the built-in list of releases and the HTML made from it. The list is compared with
 * literal versions, dates and counts, so adding a release means updating these expectations. The
 * HTML is checked once for marking the current version and once for its overall structure, where
 * the expected numbers of headings and items are taken from the same list.
 */
#include "releasenotes.h"

#include <QtTest>

class TestReleaseNotes : public QObject {
    Q_OBJECT
private slots:
    void listNewestFirst();
    void marksTheCurrentVersionOnce_data();
    void marksTheCurrentVersionOnce();
    void structure();
};

void TestReleaseNotes::listNewestFirst() {
    const QList<releasenotes::Release>& list = releasenotes::all();
    // Compares addresses, not contents: two calls must return the very same list.
    QCOMPARE(&list, &releasenotes::all()); // built once, shared
    QCOMPARE(list.size(), 8);
    // The newest entry is the version the program reports, so the About tab finds its date.
    QCOMPARE(list.first().version, QStringLiteral("1.5.1"));
    QCOMPARE(list.first().date, QStringLiteral("17 December 2026"));
    QCOMPARE(list.first().items.size(), 7);
    QCOMPARE(list.last().version, QStringLiteral("1.0.0"));
    QCOMPARE(list.last().date, QStringLiteral("7 May 2026"));
    QStringList versions;
    for (const auto& r : list)
        versions << r.version;
    // The whole order is fixed here, so a swapped, missing or doubled entry in the middle is
    // noticed as well as one at the ends.
    QCOMPARE(versions,
             (QStringList{"1.5.1", "1.5.0", "1.4.0", "1.3.0", "1.2.1", "1.2.0", "1.1.0", "1.0.0"}));
}

// An empty second column stands for a version that must not be marked anywhere.
void TestReleaseNotes::marksTheCurrentVersionOnce_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("markedHeading");
    QTest::newRow("current version")
        << "1.5.1"
        << "<h4>Version 1.5.1 &nbsp;&middot;&nbsp; 17 December 2026 &nbsp;&middot;&nbsp; this "
           "version</h4>";
    QTest::newRow("an older one")
        << "1.2.1"
        << "<h4>Version 1.2.1 &nbsp;&middot;&nbsp; 24 July 2026 &nbsp;&middot;&nbsp; this "
           "version</h4>";
    QTest::newRow("unknown version marks nothing") << "9.9.9"
                                                   << "";
    // "1.5" begins both "1.5.1" and "1.5.0"; a comparison by prefix would mark two headings.
    QTest::newRow("prefix of a version is not it") << "1.5"
                                                   << "";
}

void TestReleaseNotes::marksTheCurrentVersionOnce() {
    QFETCH(QString, current);
    QFETCH(QString, markedHeading);
    const QString html = releasenotes::html(current);
    // Counts the phrase in the whole page, so a release item that used the words "this version"
    // would break this test too.
    QCOMPARE(html.count(QStringLiteral("this version")), markedHeading.isEmpty() ? 0 : 1);
    if (!markedHeading.isEmpty()) QVERIFY(html.contains(markedHeading));
}

void TestReleaseNotes::structure() {
    const QString html = releasenotes::html(QStringLiteral("1.5.1"));
    // The page begins directly with the newest heading and, by the next check, ends with the last
    // list; nothing is wrapped around them.
    QVERIFY(html.startsWith(QStringLiteral("<h4>Version 1.5.1 &nbsp;&middot;&nbsp; ")));
    QVERIFY(html.endsWith(QStringLiteral("<li>First version: driver database, guided wizard and "
                                         "enclosure modeller.</li></ul>")));
    // qsizetype is what size() and count() return, and QCOMPARE does not accept mixed types.
    qsizetype items = 0;
    for (const auto& r : releasenotes::all())
        items += r.items.size();
    QCOMPARE(html.count(QStringLiteral("<h4>")), releasenotes::all().size());
    QCOMPARE(html.count(QStringLiteral("<ul>")), releasenotes::all().size());
    // Since headings and lists both match the number of releases, this sum shows that no item was
    // lost or split into two.
    QCOMPARE(html.count(QStringLiteral("<li>")), items);
    // The heading closes right after the date because 1.2.0 is not the current version here; with
    // "1.2.0" passed to html() the mark would stand between them.
    QVERIFY(html.contains(
        QStringLiteral("1.2.0 &nbsp;&middot;&nbsp; 12 June 2026</h4><ul><li>New plots: impedance "
                       "and maximum SPL.</li><li>Subsonic high-pass filter and a thermal power "
                       "limit.</li>")));
    // Items are text: the apostrophe and the curly quotes pass unchanged, nothing is markup.
    QVERIFY(html.contains(QStringLiteral("datasheet's BL")));
    // The curly quotes must arrive as themselves, not as entities or plain quotes.
    QVERIFY(html.contains(QStringLiteral("reads “damped” when")));
}

QTEST_GUILESS_MAIN(TestReleaseNotes)
#include "tst_releasenotes.moc"
