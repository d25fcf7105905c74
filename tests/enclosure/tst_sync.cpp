// Form and model in step: a model switch fills the three tabs and writes nothing back; an edit
// reads the form back, keeps what the type hides, gives every untouched box's model value back
// as it was, and never turns a dashed driver value into its field's minimum.
#include "derivedresults.h"
#include "formfixture.h"

#include <QListWidget>

#include <bit>
#include <cmath>

namespace {

// Values a field shows exactly, so that a write-back would change nothing either way, and
// values it cannot show (more decimals than the field), so that a write-back would show.
BoxModel ventedModel() {
    BoxModel m;
    m.name = QStringLiteral("vented");
    m.autoName = false;
    m.encType = 1;
    m.volumeL = 55.5;
    m.fb = 31.5;
    m.QL = 9;
    m.portShape = 1;
    m.portWidth_mm = 120;
    m.portHeight_mm = 40;
    m.portWalls = 2;
    m.numPorts = 2;
    m.portFlare = 2;
    m.portExtraSurfArea_cm2 = 12.5;
    m.fbFront = 61.234;
    m.volumeFront_L = 12.3456;
    m.lineLength_cm = 123.456;
    return m;
}

BoxModel lineModel() {
    BoxModel m;
    m.name = QStringLiteral("line");
    m.autoName = false;
    m.encType = 5;
    m.mounting = 1;
    m.lineShape = 1;
    m.lineLength_cm = 245;
    m.lineWidth_mm = 180;
    m.lineHeight_mm = 120;
    m.lineMouthWidth_mm = 150;
    m.lineMouthHeight_mm = 90;
    m.lineStuffing_kgm3 = 8.5;
    m.lineDriverOffset_pct = 12.5;
    m.lineDriver2Offset_pct = 20;
    m.lineDualDriver = 1;
    m.lineClosedEnd = 1;
    m.lineDualFlip = 1;
    m.fb = 28.888;
    m.portWidth_mm = 75;
    return m;
}

BoxModel bandpass6Model() {
    BoxModel m;
    m.name = QStringLiteral("bandpass");
    m.autoName = false;
    m.encType = 4;
    m.volumeL = 30;
    m.fb = 40;
    m.volumeFront_L = 20;
    m.fbFront = 70;
    m.QLFront = 5;
    m.portWidth_mm = 80;
    m.portInsertDepth_mm = 20;
    m.portFrontShape = 1;
    m.portFrontWidth_mm = 90;
    m.portFrontHeight_mm = 30;
    m.numPortsFront = 3;
    m.portFrontWalls = 1;
    m.boxWidth_mm = 300;
    m.boxHeight_mm = 400;
    m.lineLength_cm = 77.777;
    return m;
}

} // namespace

class TestSync : public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_sync"); }
    void init() {
        setUpDatabase();
        makePage();
    }
    void cleanup() { tearDownPage(); }

    void switchingModelsWritesNothingBack();
    void switchingKeepsAnInsertDepthBeyondThePort();
    void untouchedBoxesKeepTheModelsValue_data();
    void untouchedBoxesKeepTheModelsValue();
    void dashedDriverValuesStayMissing_data();
    void dashedDriverValuesStayMissing();
    void hiddenFieldsKeepTheirValues();
    void eachPortGoesToItsOwnFields_data();
    void eachPortGoesToItsOwnFields();
    void editRefreshesTheNameAndTheList();
    void noModelShowsTheDefaults();

private:
    void select(int row) {
        QListWidgetItem* item = list()->item(row);
        QVERIFY(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
        QCOMPARE(page->activeModelIndex(), row);
    }
};

void TestSync::switchingModelsWritesNothingBack() {
    const QList<BoxModel> given = {ventedModel(), lineModel(), bandpass6Model()};
    for (const BoxModel& m : given)
        open(m);
    QList<QJsonObject> before;
    for (const BoxModel& m : models())
        before << fileFields(m);
    // Opening put each model into the form once; none was changed by it.
    for (int i = 0; i < given.size(); ++i) {
        BoxModel expected = given[i];
        expected.color = models()[i].color;
        QCOMPARE(before[i], fileFields(expected));
    }

    for (int row : {0, 2, 1, 0, 1, 2}) {
        select(row);
        const BoxModel& m = models()[row];
        QCOMPARE(typeCombo()->currentIndex(), EnclosureTab::rowOfType(m.encType));
        QCOMPARE(field("encVolume")->value(), m.volumeL);
    }
    for (int i = 0; i < given.size(); ++i)
        QCOMPARE(fileFields(models()[i]), before[i]);

    // The form shows the selected model: the 6th-order box's front port is a slot.
    QCOMPARE(portTab()->column(1).shape->currentIndex(), 1);
    QCOMPARE(portTab()->column(1).count->value(), 3);
    QCOMPARE(portTab()->column(1).width->value(), 90.0);
    QCOMPARE(portTab()->column(0).diameter->value(), 80.0);
    QCOMPARE(field("encTuningFront")->value(), 70.0);
}

void TestSync::switchingKeepsAnInsertDepthBeyondThePort() {
    // 75 mm, 40 L, 35 Hz: Leff = 0.27026 m; with the tube wholly inside
    // Δ = 0.8216·0.075 = 0.06162 m, L = 0.20864 m: the field shows 500 mm capped at 208 mm.
    BoxModel deep;
    deep.encType = 1;
    deep.portInsertDepth_mm = 500;
    open(ventedModel());
    open(deep);
    QCOMPARE(portTab()->column(0).insertDepth->value(), 208.0);
    BoxModel expected = deep;
    expected.color = activeModel().color;
    QCOMPARE(fileFields(activeModel()), fileFields(expected));
    select(0);
    select(1);
    QCOMPARE(portTab()->column(0).insertDepth->value(), 208.0);
    QCOMPARE(fileFields(activeModel()), fileFields(expected));
}

void TestSync::untouchedBoxesKeepTheModelsValue_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("inRange"); // the box can hold it, only with fewer decimals
    // Below the box's minimum (fs from 1 Hz, Sd from 0.1 cm²), or finer than its decimals.
    QTest::newRow("fs below its box") << "fs" << 0.5 << false;
    QTest::newRow("Sd below its box") << "Sd_cm2" << 0.05 << false;
    QTest::newRow("fs, finer") << "fs" << 28.123456 << true;
    QTest::newRow("Qts, finer") << "Qts" << 0.387654 << true;
    QTest::newRow("Vas, finer") << "Vas_L" << 57.123456 << true;
    QTest::newRow("mms, finer") << "mms_g" << 33.3333 << true;
    QTest::newRow("added mass, finer") << "addedMass_g" << 1.23456 << true;
    QTest::newRow("volume, finer") << "volumeL" << 45.6789 << true;
    QTest::newRow("tuning, finer") << "fb" << 33.3333 << true;
    QTest::newRow("front chamber, finer") << "volumeFront_L" << 12.3456 << true;
    QTest::newRow("port diameter, finer") << "portWidth_mm" << 75.4 << true;
    QTest::newRow("tube wall, finer") << "portWallThick_mm" << 3.25 << true;
    QTest::newRow("insert depth, finer") << "portInsertDepth_mm" << 33.3 << true;
}

void TestSync::untouchedBoxesKeepTheModelsValue() {
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(bool, inRange);
    BoxModel base;
    base.encType = 1;
    base.fs = 30;
    base.Qts = 0.4;
    base.Vas_L = 50;
    base.Sd_cm2 = 250;
    base.mms_g = 50;
    QJsonObject document = boxmodelio::kvboxDocument(base);
    QJsonObject fields = document.value(QStringLiteral("model")).toObject();
    fields.insert(key, value);
    document.insert(QStringLiteral("model"), fields);
    const QString path = dir->filePath(QStringLiteral("given.kvbox"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(QJsonDocument(document).toJson()) > 0);
    f.close();
    prompt.fileAnswers << path;
    click(QStringLiteral("Open model…"));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    const QJsonObject read = fileFields(activeModel());
    if (inRange) QCOMPARE(read.value(key).toDouble(), value);

    // An edit elsewhere reads the form back: the untouched box gives the model its value.
    QSpinBox* count = quantity();
    QVERIFY(count);
    retype(count, QStringLiteral("2"));
    QCOMPARE(activeModel().numDrivers, 2);
    QJsonObject after = fileFields(activeModel());
    QCOMPARE(std::bit_cast<quint64>(after.value(key).toDouble()),
             std::bit_cast<quint64>(read.value(key).toDouble()));
    // Nothing else changed either.
    for (const char* edited : {"numDrivers", "name"})
        after.insert(QLatin1String(edited), read.value(QLatin1String(edited)));
    QCOMPARE(after, read);
}

void TestSync::dashedDriverValuesStayMissing_data() {
    QTest::addColumn<int>("typeRow");
    QTest::addColumn<QString>("fieldTip");
    QTest::addColumn<double>("typed");
    QTest::newRow("sealed, volume") << 0 << "Net air volume" << 25.0;
    QTest::newRow("vented, tuning") << 1 << "Frequency the port is tuned to" << 30.0;
    QTest::newRow("transmission line, length") << 5 << "Length of the air path" << 2.0;
}

void TestSync::dashedDriverValuesStayMissing() {
    QFETCH(int, typeRow);
    QFETCH(QString, fieldTip);
    QFETCH(double, typed);
    click(QStringLiteral("Add"));
    choose(typeCombo(), typeRow);
    QDoubleSpinBox* box = byTip(encTab(), fieldTip);
    QVERIFY(box && !box->isHidden());
    retype(box, QString::number(typed));
    const BoxModel& m = activeModel();
    // The box was taken...
    QCOMPARE(m.volumeL + m.fb + m.lineLength_cm, typeRow == 0   ? 25.0 + 35 + 120
                                                 : typeRow == 1 ? 40.0 + 30 + 120
                                                                : 40.0 + 35 + 200);
    // ...and the driver values shown as dashes stayed missing, so nothing of the driver was
    // computed; the pipe mode is the port's own.
    for (double v : {m.fs, m.Qts, m.Qes, m.Qms, m.Vas_L, m.Re, m.BL, m.mms_g, m.Sd_cm2})
        QCOMPARE(v, 0.0);
    for (double v : {m.alpha, m.fc, m.Qtc, m.f3, m.eta0, m.sensitivity_dB, m.passbandLow,
                     m.passbandHigh, m.ripple_dB, m.peakLevel_dB})
        QCOMPARE(v, 0.0);
    QCOMPARE(m.portPipeResonance, pp::portPipeResonance(m));
}

void TestSync::hiddenFieldsKeepTheirValues() {
    open(ventedModel());
    choose(typeCombo(), 0); // sealed: tuning, front chamber and line are all hidden
    retype(field("encVolume"), QStringLiteral("44"));
    const BoxModel& m = activeModel();
    QCOMPARE(m.volumeL, 44.0);
    QCOMPARE(m.fb, 31.5);
    QCOMPARE(m.QL, 9.0);
    // Hidden chamber fields nobody touched keep the model's values, finer than they show
    // (61.2 Hz, 12.35 L).
    QVERIFY(m.fbFront == 61.234);
    QVERIFY(m.volumeFront_L == 12.3456);
    // The line is written only while the model is a line.
    QCOMPARE(m.lineLength_cm, 123.456);
    // The port stays as it was, slot and all.
    QCOMPARE(m.portShape, 1);
    QCOMPARE(m.portWidth_mm, 120.0);
    QCOMPARE(m.portWalls, 2);
    QCOMPARE(m.numPorts, 2);

    choose(typeCombo(), 1);
    QCOMPARE(field("encTuning")->value(), 31.5);
    QCOMPARE(activeModel().fb, 31.5);
}

void TestSync::eachPortGoesToItsOwnFields_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("frontStored");
    QTest::newRow("4th-order bandpass: one port, in the main fields") << 3 << false;
    QTest::newRow("6th-order bandpass: both") << 4 << true;
}

void TestSync::eachPortGoesToItsOwnFields() {
    QFETCH(int, encType);
    QFETCH(bool, frontStored);
    BoxModel m = bandpass6Model();
    m.encType = encType;
    m.portFrontHeight_mm = 30.4; // the front port's height field shows 30
    open(m);
    retype(portTab()->column(0).diameter, QStringLiteral("95"));
    QCOMPARE(activeModel().portWidth_mm, 95.0);
    QCOMPARE(activeModel().portShape, 0);
    // Stored or not, the untouched height keeps its 30.4 mm.
    QVERIFY(activeModel().portFrontHeight_mm == 30.4);
    QCOMPARE(activeModel().portFrontShape, 1);
    // The front port's fields are written only for a 6th-order bandpass.
    retype(portTab()->column(1).height, QStringLiteral("35"));
    QCOMPARE(activeModel().portFrontHeight_mm, frontStored ? 35.0 : 30.4);
    if (frontStored) {
        retype(portTab()->column(1).width, QStringLiteral("110"));
        QCOMPARE(activeModel().portFrontWidth_mm, 110.0);
        QCOMPARE(activeModel().portWidth_mm, 95.0);
    }
}

void TestSync::editRefreshesTheNameAndTheList() {
    click(QStringLiteral("Add"));
    QCOMPARE(activeModel().name, QStringLiteral("Driver / 40 L / sealed"));
    retype(field("encVolume"), QStringLiteral("25"));
    QCOMPARE(activeModel().name, QStringLiteral("Driver / 25 L / sealed"));
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Driver / 25 L / sealed"));
    choose(typeCombo(), 3);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Driver / 25+40 L / BP6"));
}

void TestSync::noModelShowsTheDefaults() {
    QCOMPARE(field("encVolume")->value(), 40.0);
    QCOMPARE(field("encVolumeFront")->value(), 40.0);
    QCOMPARE(field("encTuning")->value(), 35.0);
    QCOMPARE(field("encTuningFront")->value(), 60.0);
    for (QDoubleSpinBox* ql : encTab()->findChildren<QDoubleSpinBox*>())
        if (ql->toolTip().startsWith(QStringLiteral("Air leaks"))) QCOMPARE(ql->value(), 7.0);
    QCOMPARE(byTip(encTab(), QStringLiteral("Length of the air path"))->value(), 1.2);
    QCOMPARE(typeCombo()->currentIndex(), 0);
    for (int c = 0; c < 2; ++c) {
        const PortTab::PortColumn& col = portTab()->column(c);
        QCOMPARE(col.shape->currentIndex(), 0);
        QCOMPARE(col.diameter->value(), 75.0);
        QCOMPARE(col.count->value(), 1);
        QCOMPARE(col.length->text(), QStringLiteral("–"));
    }
    QVERIFY(!paramTabs()->isEnabled());

    // Removing the last model shows them again.
    BoxModel m = ventedModel();
    open(m);
    QCOMPARE(field("encVolume")->value(), 55.5);
    click(QStringLiteral("Remove"));
    QCOMPARE(field("encVolume")->value(), 40.0);
    QCOMPARE(portTab()->column(0).count->value(), 1);
    QCOMPARE(portTab()->column(0).length->text(), QStringLiteral("–"));
}

QTEST_MAIN(TestSync)
#include "tst_sync.moc"
