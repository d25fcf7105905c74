// Model and project files and stored settings that hold values no field of the page allows
// (a count of 2147483647, volumes of 1e300, a cabin gain of 1e308 dB): what the page loads,
// shows in its fields and readouts, paints and prints stays within the fields' ranges.
//
// Worked port, c = 344 m/s: eight round ports of 75 mm in 40 L tuned to 35 Hz:
//   A = π·0.0375² = 4.4179e-3 m², Leff = 8·A·c²/((2π·35)²·0.04) = 2.16204 m,
//   L = Leff − 0.732·0.075 = 2.10714 m, air inside 1000·8·A·L = 74.47 L.
#include "boxmodelranges.h"
#include "cabinenvs.h"
#include "formfixture.h"
#include "plotbase.h"
#include "plotrangesettings.h"

#include <QDialog>
#include <QJsonArray>
#include <QProcess>

#include <cmath>

namespace {

// A model object with every number key at `number` and every count or code at `count`.
QByteArray extremeModel(const QString& type, const QString& number, const QString& count) {
    QString json = QStringLiteral("{\"encType\":\"%1\",\"name\":\"%1\"").arg(type);
    for (const boxranges::NumberRange& r : boxranges::numbers())
        json += QStringLiteral(",\"%1\":%2").arg(QLatin1String(r.name), number);
    for (const boxranges::CountRange& r : boxranges::counts())
        if (QLatin1String(r.name) != QLatin1String("encType"))
            json += QStringLiteral(",\"%1\":%2").arg(QLatin1String(r.name), count);
    return (json + QLatin1Char('}')).toUtf8();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void verifyWithinFields(const BoxModel& m) {
    for (const boxranges::NumberRange& r : boxranges::numbers()) {
        const double v = m.*r.field;
        const bool notGiven = r.outside == boxranges::Outside::NotGiven && v == 0;
        QVERIFY2(notGiven || (v >= r.low && v <= r.high),
                 qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(r.name)).arg(v)));
    }
    for (const boxranges::CountRange& r : boxranges::counts())
        QVERIFY2(m.*r.field >= r.low && m.*r.field <= r.high, r.name);
}

// A readout that shows a number that is not one, or a negative amount.
bool badReadout(const QString& text) {
    static const QRegularExpression bad(QStringLiteral("\\bnan\\b|\\binf|-\\d"),
                                        QRegularExpression::CaseInsensitiveOption);
    return bad.match(text).hasMatch();
}

} // namespace

class TestEnclosureOutside : public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosureoutside"); }
    void init() {
        setUpDatabase();
        QSettings().clear();
    }
    void cleanup() { tearDownPage(); }

    void extremeModelFile_data();
    void extremeModelFile();
    void extremeProjectFile();
    void manyPortsReadOutAsEight();
    void extremeCabinEnvironment();
    void extremePlotRanges();
    void storedDriverHeldToTheDriverTab();

private:
    // Loads a file through the page's button; the page shows it and paints.
    void openFile(const QString& button, const QString& name, const QByteArray& bytes) {
        const QString path = dir->filePath(name);
        writeFile(path, bytes);
        prompt.fileAnswers = {path};
        click(button);
        QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    }
    // The port readouts and the drawing of the active model, painted.
    void verifyShownAndPainted() {
        for (QLabel* l : portTab()->findChildren<QLabel*>())
            QVERIFY2(!badReadout(l->text()), qPrintable(l->text()));
        // The status line quotes a changed file's own values ("fs -1e+300 as –"); what it
        // says of the page must still read well.
        static const QRegularExpression note(QStringLiteral("\\. \\d+ values? of the file w.*$"));
        for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("encStatus")))
            QVERIFY2(!badReadout(QString(l->text()).remove(note)), qPrintable(l->text()));
        const QImage shot = page->grab().toImage();
        QVERIFY(!shot.isNull());
    }
    QComboBox* cabin() const {
        for (QComboBox* c : page->findChildren<QComboBox*>())
            if (c->count() > 0 && c->itemText(c->count() - 1) == QStringLiteral("Manage…"))
                return c;
        return nullptr;
    }
};

void TestEnclosureOutside::extremeModelFile_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("count");
    // The largest counts make both ports slots, the smallest round tubes.
    for (const char* type : {"sealed", "vented", "bandpass4", "bandpass6", "line", "ib"}) {
        QTest::newRow(QByteArray(type) + ", huge") << type << "1e300"
                                                   << "2147483647";
        QTest::newRow(QByteArray(type) + ", hugely negative") << type << "-1e300"
                                                              << "-2147483648";
    }
}

void TestEnclosureOutside::extremeModelFile() {
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(QString, count);
    makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    openFile(QStringLiteral("Open model…"), QStringLiteral("extreme.kvbox"),
             R"({"type":"kvbox","version":2,"model":)" + extremeModel(type, number, count) + "}");
    QCOMPARE(models().size(), 1);
    const BoxModel loaded = activeModel();
    verifyWithinFields(loaded);
    verifyShownAndPainted();

    // Every field a user sees on the three tabs stands at its end: the model's ranges are
    // those of the fields, neither wider nor narrower.
    const bool huge = !number.startsWith(QLatin1Char('-'));
    for (int tab = 0; tab < paramTabs()->count(); ++tab) {
        QWidget* content = paramTabs()->widget(tab);
        for (QDoubleSpinBox* s : content->findChildren<QDoubleSpinBox*>()) {
            if (!s->isVisibleTo(content)) continue;
            QVERIFY2(s->value() == (huge ? s->maximum() : s->minimum()),
                     qPrintable(QStringLiteral("%1 shows %2 of %3 to %4")
                                    .arg(s->toolTip().section(QLatin1Char('\n'), 0, 0))
                                    .arg(s->value())
                                    .arg(s->minimum())
                                    .arg(s->maximum())));
        }
        for (QSpinBox* s : content->findChildren<QSpinBox*>())
            if (s->isVisibleTo(content)) QCOMPARE(s->value(), huge ? s->maximum() : s->minimum());
    }

    // The fields hold every value as loaded: an edit writes all of them back, and only the
    // edited volume (and the insert depths, which the port length cuts) may change.
    retype(field("encVolume"), QStringLiteral("50"));
    QCOMPARE(activeModel().volumeL, 50.0);
    const BoxModel stored = activeModel();
    for (const boxranges::NumberRange& r : boxranges::numbers()) {
        const QLatin1String name(r.name);
        if (name == QLatin1String("volumeL") || name.endsWith(QLatin1String("InsertDepth_mm")))
            continue;
        QVERIFY2(qFuzzyCompare(1 + stored.*r.field, 1 + loaded.*r.field),
                 qPrintable(QStringLiteral("%1: field %2, file %3")
                                .arg(name)
                                .arg(stored.*r.field)
                                .arg(loaded.*r.field)));
    }
    for (const boxranges::CountRange& r : boxranges::counts())
        QVERIFY2(stored.*r.field == loaded.*r.field, r.name);
    verifyWithinFields(stored);
    verifyShownAndPainted();
}

void TestEnclosureOutside::extremeProjectFile() {
    makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QByteArray project = R"({"type":"kvproj","version":2,"models":[)";
    project += extremeModel(QStringLiteral("bandpass6"), QStringLiteral("1e300"),
                            QStringLiteral("2147483647")) +
               ",";
    project += extremeModel(QStringLiteral("line"), QStringLiteral("1e300"),
                            QStringLiteral("2147483647")) +
               ",";
    project += extremeModel(QStringLiteral("vented"), QStringLiteral("-1e300"),
                            QStringLiteral("-2147483648")) +
               "]}";
    openFile(QStringLiteral("Open project…"), QStringLiteral("extreme.kvproj"), project);
    QCOMPARE(models().size(), 3);
    for (int row = 0; row < 3; ++row) {
        list()->setCurrentRow(row);
        QCOMPARE(page->activeModelIndex(), row);
        verifyWithinFields(models()[row]);
        verifyShownAndPainted();
    }
}

void TestEnclosureOutside::manyPortsReadOutAsEight() {
    makePage();
    openFile(QStringLiteral("Open model…"), QStringLiteral("ports.kvbox"),
             R"({"type":"kvbox","version":2,"model":{"encType":"vented","volumeL":40,"fb":35,)"
             R"("portWidth_mm":75,"numPorts":2147483647}})");
    QCOMPARE(activeModel().numPorts, 8);
    QLabel* air = nullptr;
    for (QLabel* l : portTab()->findChildren<QLabel*>())
        if (!air && l->property("role").toString() == QLatin1String("value") &&
            l->toolTip() == QStringLiteral("Air volume in the bore, all ports"))
            air = l; // the rear port's, the first column
    QVERIFY(air);
    const QStringList parts = air->text().split(QLatin1Char(' '));
    QCOMPARE(parts.value(1), QStringLiteral("L"));
    QVERIFY2(std::abs(parts.value(0).toDouble() - 74.47) <= 0.01, qPrintable(air->text()));
}

void TestEnclosureOutside::extremeCabinEnvironment() {
    QSettings().setValue(QStringLiteral("cabin/envs"),
                         QByteArray(R"([{"name":"Wild","f0":-1e300,"Q":1e300,"gain":1e308}])"));
    QSettings().setValue(QStringLiteral("cabin/active"), QStringLiteral("Wild"));
    const QList<NamedCabinEnv> envs = loadCabinEnvs();
    QCOMPARE(envs.size(), 1);
    QCOMPARE(envs[0].f0, 10.0);
    QCOMPARE(envs[0].Q, 10.0);
    QCOMPARE(envs[0].gain, 30.0);
    QCOMPARE(cabinEnvLine(envs[0]),
             QStringLiteral("Wild  —  f0 10.0 Hz · Q 10.00 · gain +30.0 dB"));

    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    QVERIFY(cabin());
    QCOMPARE(cabin()->currentText(), QStringLiteral("Wild"));
    verifyShownAndPainted();

    // The report prints the gain the field allows, not the stored one.
    const QString pdf = dir->filePath(QStringLiteral("report.pdf"));
    prompt.fileAnswers = {pdf};
    bool ran = false;
    whenModal(
        [](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->accept();
        },
        &ran);
    click(QStringLiteral("Export PDF report…"));
    QVERIFY(ran);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString words =
        QString::fromUtf8(text.readAllStandardOutput()).simplified().remove(QLatin1Char(' '));
    QVERIFY2(words.contains(QStringLiteral("resonance10Hz,Q10.0,+30dB")), qPrintable(words));
    QVERIFY(!words.contains(QStringLiteral("00000000000")));
}

void TestEnclosureOutside::extremePlotRanges() {
    {
        QSettings s;
        s.setValue(QStringLiteral("plot/splMin"), -1e308);
        s.setValue(QStringLiteral("plot/splMax"), 1e308);
        s.setValue(QStringLiteral("plot/freqMin"), std::nan(""));
        s.setValue(QStringLiteral("plot/freqMax"), 1e308);
        s.setValue(QStringLiteral("plot/pvMin"), -5);
        s.setValue(QStringLiteral("plot/pvMax"), std::numeric_limits<double>::infinity());
    }
    const PlotRangeSettings r = PlotRangeSettings::load();
    QCOMPARE(r.splMin, std::optional<double>(-60));
    QCOMPARE(r.splMax, std::optional<double>(200));
    QVERIFY(!r.freqMin && !r.freqMax); // not a number: the axis scales itself
    QVERIFY(!r.pvMin && !r.pvMax);

    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    page->setPlotRanges(r);
    for (int i = 0; i < 6; ++i) {
        PlotBase* plot = page->plot(i);
        QVERIFY(plot);
        plot->resize(700, 400);
        QVERIFY(!plot->grab().toImage().isNull());
    }
}

void TestEnclosureOutside::storedDriverHeldToTheDriverTab() {
    // The datasheet form takes Qts up to 100; the DRIVER tab stops at 50.
    DriverRecord r = storedWoofer();
    r.Qts = 80;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    verifyWithinFields(page->boxModels().value(0));
    QCOMPARE(page->boxModels().value(0).Qts, 50.0);
    // Held, not changed: the model is as the database gives it, and Reset has nothing to do.
    bool asStored = false;
    for (QLabel* l : page->findChildren<QLabel*>())
        asStored = asStored || l->text() == QStringLiteral("As in the database");
    QVERIFY(asStored);
    verifyShownAndPainted();
}

QTEST_MAIN(TestEnclosureOutside)
#include "tst_enclosureoutside.moc"
