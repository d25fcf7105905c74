// Model and project files opened beside another database: the same two drivers stored in the
// other order, so that the id in the file names the other driver there. A binding stays only
// when the database confirms it; otherwise the model keeps its values and its name.
#include "pagefixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// fs 28.123456 Hz, Qts 0.38 (Qes 0.42, Qms 4.0: 1.68/4.42 = 0.380), Vas 56.7 L, Re 3.4 Ω.
DriverRecord sw12() {
    DriverRecord r = storedWoofer(QStringLiteral("Subco"), QStringLiteral("SW12"));
    r.fs = 28.123456;
    r.Qts = 0.38;
    r.Qes = 0.42;
    r.Qms = 4.0;
    r.Vas = 0.0567;
    r.Re = 3.4;
    return r;
}

// fs 45 Hz, Qts 0.45, Vas 20 L, Re 6 Ω.
DriverRecord woofer8() {
    DriverRecord r = storedWoofer(QStringLiteral("Garage"), QStringLiteral("Woofer 8 #1"));
    r.fs = 45;
    r.Qts = 0.45;
    r.Qes = 0.5;
    r.Qms = 4.5;
    r.Vas = 0.02;
    r.Re = 6;
    return r;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file as an older build wrote it: without the driver's make and model.
void writeWithoutDriverNames(const QString& from, const QString& to) {
    const QByteArray named = readAll(from);
    QVERIFY(named.contains("\"driverMake\": \"Subco\""));
    QJsonObject doc = QJsonDocument::fromJson(named).object();
    auto strip = [](QJsonObject o) {
        o.remove(QStringLiteral("driverMake"));
        o.remove(QStringLiteral("driverModel"));
        return o;
    };
    if (doc.contains(QStringLiteral("model"))) {
        doc[QStringLiteral("model")] = strip(doc.value(QStringLiteral("model")).toObject());
    } else {
        QJsonArray list;
        for (const QJsonValue& v : doc.value(QStringLiteral("models")).toArray())
            list.append(strip(v.toObject()));
        doc[QStringLiteral("models")] = list;
    }
    QFile f(to);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = QJsonDocument(doc).toJson();
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestEnclosureBindings : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurebindings"); }
    void init();
    void cleanup() { tearDownPage(); }

    void openedBesideADatabase_data();
    void openedBesideADatabase();

private:
    // The one database connection: the page and the database before go first.
    void useDatabase(const QString& name) {
        page.reset();
        db.reset();
        db = std::make_unique<DriverDatabase>(dir->filePath(name));
        QVERIFY(db->open());
        makePage();
    }
    QLabel* label(const QString& text) const {
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == text) return l;
        return nullptr;
    }

    int sw12AtHome = -1;
    int sw12Elsewhere = -1;
};

void TestEnclosureBindings::init() {
    setUpDatabase(false);
    // Another installation: the same drivers, imported in the other order.
    useDatabase(QStringLiteral("elsewhere.db"));
    QVERIFY(store(woofer8()) >= 0);
    sw12Elsewhere = store(sw12());
    // This installation, where the files are saved: SW12 first.
    useDatabase(QStringLiteral("home.db"));
    sw12AtHome = store(sw12());
    QVERIFY(store(woofer8()) >= 0);
    QVERIFY(sw12AtHome != sw12Elsewhere);

    page->refreshDriverList();
    page->addDriverModel(sw12AtHome);
    QCOMPARE(models().first().name, QStringLiteral("Subco SW12 / 40 L / sealed"));
    prompt.fileAnswers = {dir->filePath(QStringLiteral("named.kvbox")),
                          dir->filePath(QStringLiteral("named.kvproj"))};
    click(QStringLiteral("Save model…"));
    click(QStringLiteral("Save project…"));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    writeWithoutDriverNames(dir->filePath(QStringLiteral("named.kvbox")),
                            dir->filePath(QStringLiteral("older.kvbox")));
    writeWithoutDriverNames(dir->filePath(QStringLiteral("named.kvproj")),
                            dir->filePath(QStringLiteral("older.kvproj")));
    prompt = RecordingPrompt();
}

void TestEnclosureBindings::openedBesideADatabase_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("bound");
    for (const char* kind : {"kvbox", "kvproj"}) {
        for (const char* keys : {"named", "older"}) {
            const QString file =
                QStringLiteral("%1.%2").arg(QLatin1String(keys), QLatin1String(kind));
            QTest::addRow("%s, same database", qPrintable(file)) << file << "home.db" << true;
            QTest::addRow("%s, other database", qPrintable(file))
                << file << "elsewhere.db" << false;
        }
    }
}

void TestEnclosureBindings::openedBesideADatabase() {
    QFETCH(QString, file);
    QFETCH(QString, database);
    QFETCH(bool, bound);
    useDatabase(database);
    prompt.fileAnswers = {dir->filePath(file)};
    click(file.endsWith(QLatin1String("kvbox")) ? QStringLiteral("Open model…")
                                                : QStringLiteral("Open project…"));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    QCOMPARE(models().size(), 1);
    // Bound or let go, a model just opened holds no unsaved change.
    QVERIFY(!page->hasUnsavedChanges());
    const BoxModel& m = models().first();

    // Its own values either way, bit for bit as saved.
    QCOMPARE(m.fs, 28.123456);
    QCOMPARE(m.Qts, 0.38);
    QCOMPARE(m.Re, 3.4);
    QCOMPARE(m.Vas_L, 0.0567 * 1000.0);
    QCOMPARE(m.name, QStringLiteral("Subco SW12 / 40 L / sealed"));

    if (bound) {
        QCOMPARE(m.driverId, sw12AtHome);
        QVERIFY2(driverCombo()->currentText().startsWith(QLatin1String("Subco SW12  (fs 28.1")),
                 qPrintable(driverCombo()->currentText()));
        QVERIFY(label(QStringLiteral("As in the database")));
    } else {
        QCOMPARE(m.driverId, -1);
        QCOMPARE(driverCombo()->currentText(), QStringLiteral("(manual entry)"));
        QVERIFY(label(QStringLiteral("Not from the database")));
        QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    }

    // The next edit keeps the values and, unbound, the name: the driver there is another.
    type(find<QDoubleSpinBox>(QStringLiteral("encVolume")), QStringLiteral("60"));
    QCOMPARE(models().first().volumeL, 60.0);
    QCOMPARE(models().first().driverId, bound ? sw12AtHome : -1);
    // SW12's 28.12 Hz as the box shows it, not Woofer 8's 45 Hz.
    QVERIFY2(std::abs(models().first().fs - 28.123456) < 0.005,
             qPrintable(QString::number(models().first().fs)));
    QCOMPARE(models().first().name, bound ? QStringLiteral("Subco SW12 / 60 L / sealed")
                                          : QStringLiteral("Subco SW12 / 40 L / sealed"));
    QVERIFY(!models().first().name.contains(QLatin1String("Garage")));
}

QTEST_MAIN(TestEnclosureBindings)
#include "tst_enclosurebindings.moc"
