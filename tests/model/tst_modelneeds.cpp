// What a model lacks for each kind of curve, named as the user enters it.
#include "incompletedriver.h"
#include "modelneeds.h"

#include <QtTest>

Q_DECLARE_METATYPE(BoxModel)

namespace {

BoxModel complete(int encType) {
    BoxModel m = incompleteDriverModel(encType);
    m.Qes = 0.4;
    m.Qms = 2.8;
    m.mms_g = 20;
    m.BL = 7;
    m.xmax_mm = 5;
    return m;
}

} // namespace

class TestModelNeeds : public QObject {
    Q_OBJECT

private slots:
    void missing_data();
    void missing();
    void completeModelLacksNothing_data();
    void completeModelLacksNothing();
    void boxInputs();
    void text_data();
    void text();
};

void TestModelNeeds::missing_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("need");
    QTest::addColumn<QStringList>("missing");
    const int response = int(pp::Need::Response), delay = int(pp::Need::Delay),
              drive = int(pp::Need::Drive), maxSpl = int(pp::Need::MaxSpl);
    // A sealed box's results (fc, Qtc) are fs, Qts and Vas in its box; its level adds the
    // sensitivity, which takes Qes, and its drive the motor and moving parts. With Qts on
    // record either partial Q gives the other, so both missing read "Qms or Qes".
    QTest::newRow("sealed level") << incompleteDriverModel(0) << response
                                  << QStringList{"Qms or Qes"};
    QTest::newRow("sealed delay") << incompleteDriverModel(0) << delay << QStringList{};
    QTest::newRow("sealed drive") << incompleteDriverModel(0) << drive
                                  << QStringList{"Qms or Qes", "Mms", "BL"};
    QTest::newRow("sealed maximum SPL")
        << incompleteDriverModel(0) << maxSpl << QStringList{"Qms or Qes", "Mms", "BL", "Xmax"};
    QTest::newRow("baffle level") << incompleteDriverModel(2) << response
                                  << QStringList{"Qms or Qes"};
    QTest::newRow("sealed sensitivity")
        << incompleteDriverModel(0) << int(pp::Need::Sensitivity) << QStringList{"Qms or Qes"};
    // Qes 0.4 with Qts 0.35 gives Qms = 0.35·0.4/0.05 = 2.8: only the moving parts are missing.
    BoxModel withQes = incompleteDriverModel(0);
    withQes.Qes = 0.4;
    QTest::newRow("sealed drive, Qms from Qes") << withQes << drive << QStringList{"Mms", "BL"};
    // Without Qts, one partial Q gives nothing: Qts and the other are named.
    BoxModel noQts = incompleteDriverModel(0);
    noQts.Qts = 0;
    noQts.Qms = 2.8;
    QTest::newRow("sealed level, no Qts") << noQts << response << QStringList{"Qts", "Qes"};
    // A vented box is its circuit (fs, Qms, Re, Mms, BL, Sd); its level is anchored to the
    // sensitivity, which takes Qes.
    QTest::newRow("vented level") << incompleteDriverModel(1) << response
                                  << QStringList{"Qms or Qes", "Mms", "BL"};
    QTest::newRow("vented delay") << incompleteDriverModel(1) << delay
                                  << QStringList{"Qms or Qes", "Mms", "BL"};
    QTest::newRow("vented drive") << incompleteDriverModel(1) << drive
                                  << QStringList{"Qms or Qes", "Mms", "BL"};
    // A bandpass's level is its own peak: no sensitivity needed.
    QTest::newRow("bandpass level")
        << incompleteDriverModel(3) << response << QStringList{"Qms or Qes", "Mms", "BL"};
    QTest::newRow("line level") << incompleteDriverModel(5) << response
                                << QStringList{"Qms or Qes", "Mms", "BL"};
    BoxModel bare;
    QTest::newRow("no driver at all")
        << bare << drive << QStringList{"fs", "Qts", "Qms", "Vas", "Re", "Mms", "BL"};
    QTest::newRow("no driver at all, level")
        << bare << response << QStringList{"fs", "Qts", "Qes", "Vas"};
}

void TestModelNeeds::missing() {
    QFETCH(BoxModel, model);
    QFETCH(int, need);
    QFETCH(QStringList, missing);
    QCOMPARE(pp::missingInputs(model, pp::Need(need)), missing);
}

void TestModelNeeds::completeModelLacksNothing_data() {
    QTest::addColumn<int>("encType");
    for (int t = 0; t <= 5; ++t)
        QTest::addRow("type %d", t) << t;
}

void TestModelNeeds::completeModelLacksNothing() {
    QFETCH(int, encType);
    for (pp::Need need : {pp::Need::Response, pp::Need::Delay, pp::Need::Sensitivity,
                          pp::Need::Drive, pp::Need::MaxSpl})
        QCOMPARE(pp::missingInputs(complete(encType), need), QStringList{});
}

void TestModelNeeds::boxInputs() {
    BoxModel vented = complete(1);
    vented.volumeL = 0;
    vented.fb = 0;
    QCOMPARE(pp::missingInputs(vented, pp::Need::Drive), (QStringList{"box volume", "tuning"}));
    BoxModel sixth = complete(4);
    sixth.fbFront = 0;
    sixth.QL = 0;
    QCOMPARE(pp::missingInputs(sixth, pp::Need::Drive), (QStringList{"QL", "front tuning"}));
    BoxModel line = complete(5);
    line.lineShape = 1;
    line.lineWidth_mm = 0;
    line.lineLength_cm = 0;
    QCOMPARE(pp::missingInputs(line, pp::Need::Drive), (QStringList{"line length", "line size"}));
    // An infinite baffle has no box to lack.
    BoxModel baffle = complete(2);
    baffle.volumeL = 0;
    QCOMPARE(pp::missingInputs(baffle, pp::Need::Response), QStringList{});
}

void TestModelNeeds::text_data() {
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("one") << QStringList{"Qes"} << "Needs Qes";
    QTest::newRow("two") << QStringList{"Mms", "BL"} << "Needs Mms and BL";
    QTest::newRow("four") << QStringList{"Qes", "Qms", "Mms", "BL"} << "Needs Qes, Qms, Mms and BL";
    QTest::newRow("either Q") << QStringList{"Qms or Qes", "Mms", "BL"}
                              << "Needs Qms or Qes, Mms and BL";
}

void TestModelNeeds::text() {
    QFETCH(QStringList, missing);
    QFETCH(QString, text);
    QCOMPARE(pp::needsText(missing), text);
}

QTEST_MAIN(TestModelNeeds)
#include "tst_modelneeds.moc"
