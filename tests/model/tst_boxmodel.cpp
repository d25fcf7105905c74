/*
 * Pins down the values a new BoxModel starts with and what copying and moving do to it. A copy
 * carries the derived results along with the inputs, while the two kinds of move differ in what
 * they leave in the source's name.
 */
#include "boxmodel.h"
#include "ppcore.h"

#include <QtTest>

class TestBoxModel : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void copyCarriesDerivedBlock();
    void moveConstructionTakesName();
    void moveAssignmentSwapsNames();
};

void TestBoxModel::defaults() {
    const BoxModel m;
    QCOMPARE(m.encType, 0);
    QCOMPARE(m.volumeL, 40.0);
    QCOMPARE(m.fb, 35.0);
    QCOMPARE(m.QL, 7.0);
    QCOMPARE(m.numDrivers, 1);
    QCOMPARE(m.numPorts, 1);
    QCOMPARE(m.numPortsFront, 1);
    QCOMPARE(m.portShape, 0);
    QCOMPARE(m.portWidth_mm, 75.0);
    QCOMPARE(m.portHeight_mm, 50.0);
    QCOMPARE(m.portFrontWidth_mm, 75.0);
    QCOMPARE(m.portFrontHeight_mm, 50.0);
    QCOMPARE(m.lineLength_cm, 120.0);
    QCOMPARE(m.lineDiameter_mm, 100.0);
    QCOMPARE(m.hpfFreq, 20.0);
    // No driver is chosen yet.
    QCOMPARE(m.driverId, -1);
    QVERIFY(m.autoName);
    QVERIFY(m.visible);
    QVERIFY(!m.color.isValid());
    QCOMPARE(m.fs, 0.0);
    QCOMPARE(m.Qms, 0.0);
    QCOMPARE(m.fc, 0.0);
    // The enclosure fields have usable defaults, but the driver's are 0, so each data check must
    // refuse the model.
    QVERIFY(!pp::hasPortedData(m));
    QVERIFY(!pp::hasBP4Data(m));
    QVERIFY(!pp::hasBP6Data(m));
    QVERIFY(!pp::hasLineData(m));
    QVERIFY(!hasSystemZData(m));
}

void TestBoxModel::copyCarriesDerivedBlock() {
    BoxModel m;
    m.name = "A";
    // Values that no input here would produce, so they show up in the copy only if they are copied
    // rather than worked out again.
    m.fc = 42.5;
    m.alpha = 2.5;
    m.peakLevel_dB = 91.0;
    m.color = QColor(10, 20, 30);
    const BoxModel c = m;
    QCOMPARE(c.name, QString("A"));
    QCOMPARE(c.fc, 42.5);
    QCOMPARE(c.alpha, 2.5);
    QCOMPARE(c.peakLevel_dB, 91.0);
    QCOMPARE(c.color, QColor(10, 20, 30));
}

void TestBoxModel::moveConstructionTakesName() {
    BoxModel src;
    src.name = "Vented 50 L";
    src.fs = 31;
    src.fc = 40;
    BoxModel dst(std::move(src));
    QCOMPARE(dst.name, QString("Vented 50 L"));
    QCOMPARE(dst.fs, 31.0);
    QCOMPARE(dst.fc, 40.0);
    QVERIFY(src.name.isEmpty()); // NOLINT(bugprone-use-after-move): documented state
    QCOMPARE(src.fs, 31.0);      // other fields are copied, not cleared
}

void TestBoxModel::moveAssignmentSwapsNames() {
    BoxModel src;
    src.name = "source";
    src.volumeL = 12;
    // Needs a name of its own, since assignment hands the target's old name to the source, where
    // construction leaves the source's name empty.
    BoxModel dst;
    dst.name = "target";
    dst = std::move(src);
    QCOMPARE(dst.name, QString("source"));
    QCOMPARE(dst.volumeL, 12.0);
    QCOMPARE(src.name, QString("target")); // NOLINT(bugprone-use-after-move)
    // The name alone is swapped; the volume is copied, so the source keeps its 12 L instead of
    // getting the target's default 40 L.
    QCOMPARE(src.volumeL, 12.0);
}

QTEST_GUILESS_MAIN(TestBoxModel)
#include "tst_boxmodel.moc"
