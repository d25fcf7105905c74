// The derived results the page computes for its models, checked through the page against
// values worked out by hand: a driver from the database, edited through the DRIVER tab.
#include "derivedresults.h"
#include "pagefixture.h"

#include <QSpinBox>

#include <cmath>

class TestEnclosureDerived : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurederived"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void sealedBoxAtAlphaTwo();
    void efficiencyAndSensitivity();
    void isobaricPairsHalveTheCompliance();
    void addedMassLowersTheResonance();
    void missingInputsClearEveryResult();
    void ventedPortPipeResonance();
    void bandpassResultsClearedWithTheirInputs();

private:
    const BoxModel& active() const { return models()[page->activeModelIndex()]; }
    QComboBox* mountingCombo() const {
        for (QComboBox* c : page->findChildren<QComboBox*>())
            if (c->count() == 2 && c->itemText(1) == QStringLiteral("Isobaric (pairs)")) return c;
        return nullptr;
    }
};

void TestEnclosureDerived::sealedBoxAtAlphaTwo() {
    // fs 30 Hz, Qts 0.4, Vas 80 L in the default 40 L: alpha = 80/40 = 2;
    // fc = 30·√3 = 51.962 Hz, Qtc = 0.4·√3 = 0.6928;
    // f3: h = 1/Qtc² − 2 = 1/0.48 − 2 = 0.08333, k = (h + √(h² + 4))/2 = 1.04253,
    // f3 = fc·√k = 51.962·1.02105 = 53.056 Hz.
    DriverRecord r = storedWoofer();
    r.Vas = 0.08;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    const BoxModel& m = active();
    QVERIFY(std::abs(m.alpha - 2.0) < 1e-9);
    QVERIFY(std::abs(m.fc - 51.962) < 0.01);
    QVERIFY(std::abs(m.Qtc - 0.6928) < 0.001);
    QVERIFY(std::abs(m.f3 - 53.056) < 0.02);
    QCOMPARE(m.portPipeResonance, 0.0);
    QCOMPARE(m.passbandLow, 0.0);
}

void TestEnclosureDerived::efficiencyAndSensitivity() {
    // fs 30 Hz, Vas 50 L, Qes 0.4, one driver, c = 344 m/s:
    // eta0 = 4π²·30³·0.05/(344³·0.4) = 53295.9/16283034 = 0.0032731 (0.33 %);
    // sensitivity = 10·log10(0.0032731) + 10·log10(ρc/(2π·(20 µPa)²)) = −24.850 + 112.155
    // = 87.305 dB.
    DriverRecord r = storedWoofer();
    r.Qes = 0.4;
    r.Qms = 7.6;
    r.Qts = 0.38; // 0.4·7.6/8
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    QVERIFY(std::abs(active().eta0 - 0.0032731) < 1e-6);
    QVERIFY(std::abs(active().sensitivity_dB - 87.305) < 0.01);

    // Two drivers: twice the compliance volume, +3 dB.
    type(quantity(), QStringLiteral("2"));
    QCOMPARE(active().numDrivers, 2);
    QVERIFY(std::abs(active().eta0 - 2 * 0.0032731) < 2e-6);
    QVERIFY(std::abs(active().sensitivity_dB - (87.305 + 3.0103)) < 0.01);
}

void TestEnclosureDerived::isobaricPairsHalveTheCompliance() {
    // Isobaric: the pair acts as one driver with half the Vas and twice the mass, fs unchanged.
    // Vas 50 L → 25 L in 40 L: alpha = 0.625, fc = 30·√1.625 = 38.243 Hz,
    // Qtc = 0.4·√1.625 = 0.5099.
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    QComboBox* mounting = mountingCombo();
    QVERIFY(mounting);
    mounting->setFocus();
    QTest::keyClick(mounting, Qt::Key_Down);
    QCOMPARE(active().mounting, 1);
    QVERIFY(std::abs(active().alpha - 0.625) < 1e-9);
    QVERIFY(std::abs(active().fc - 38.243) < 0.01);
    QVERIFY(std::abs(active().Qtc - 0.5099) < 0.001);
    // The stored model keeps the driver as entered.
    QVERIFY(std::abs(active().Vas_L - 50.0) < 1e-9);
}

void TestEnclosureDerived::addedMassLowersTheResonance() {
    // 150 g on a 50 g cone: r = √(200/50) = 2; fs 30 → 15 Hz, Qes 0.45 → 0.9, Qms 3.6 → 7.2,
    // Qts = 0.9·7.2/8.1 = 0.8. Vas stays 50 L: alpha 1.25, fc = 15·1.5 = 22.5 Hz,
    // Qtc = 0.8·1.5 = 1.2.
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    type(spin(QStringLiteral("Extra mass on the cone")), QStringLiteral("150"));
    QCOMPARE(active().addedMass_g, 150.0);
    QVERIFY(std::abs(active().alpha - 1.25) < 1e-9);
    QVERIFY(std::abs(active().fc - 22.5) < 1e-6);
    QVERIFY(std::abs(active().Qtc - 1.2) < 1e-6);
    QCOMPARE(active().fs, 30.0);
    QVERIFY(std::abs(active().mms_g - 50.0) < 1e-9);
}

void TestEnclosureDerived::missingInputsClearEveryResult() {
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    QVERIFY(active().fc > 0);
    QVERIFY(active().eta0 > 0);
    // Qes and Qms taken down to the fields' minimum by hand (either alone the other gives back
    // with Qts): the fields show their dash, the model reads 0 and the efficiency and
    // sensitivity are cleared. The closed box keeps what fs, Qts and Vas give in the 40 L:
    // alpha = 50/40 = 1.25, fc = 30·sqrt(2.25) = 45 Hz, Qtc = 0.4·1.5 = 0.6.
    click(QStringLiteral("Edit values"));
    for (const QString& name : {QStringLiteral("Electrical Q"), QStringLiteral("Mechanical Q")}) {
        QDoubleSpinBox* q = spin(name);
        QVERIFY(q);
        type(q, QStringLiteral("0.01"));
        QTest::keyClick(q, Qt::Key_Return);
        QCOMPARE(q->text(), QStringLiteral("–"));
    }
    const BoxModel& m = active();
    QCOMPARE(m.Qes, 0.0);
    QCOMPARE(m.Qms, 0.0);
    for (double v : {m.eta0, m.sensitivity_dB, m.portPipeResonance, m.passbandLow, m.passbandHigh,
                     m.ripple_dB, m.peakLevel_dB})
        QCOMPARE(v, 0.0);
    QVERIFY(std::abs(m.alpha - 1.25) < 1e-9);
    QVERIFY(std::abs(m.fc - 45) < 1e-9);
    QVERIFY(std::abs(m.Qtc - 0.6) < 1e-9);
}

void TestEnclosureDerived::ventedPortPipeResonance() {
    // 40 L tuned to 35 Hz with one round 75 mm port, c = 344 m/s:
    // A = π·0.0375² = 4.4179e-3 m², ω = 2π·35 = 219.91 /s,
    // Leff = A·c²/(V·ω²) = 4.4179e-3·118336/(0.04·48361) = 0.27026 m,
    // the tube open at both ends first rings at c/(2·Leff) = 344/0.54052 = 636.4 Hz.
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    auto* encType = find<QComboBox>(QStringLiteral("encType"));
    QVERIFY(encType);
    encType->setFocus();
    QTest::keyClick(encType, Qt::Key_Down);
    QCOMPARE(active().encType, 1);
    QCOMPARE(active().volumeL, 40.0);
    QCOMPARE(active().fb, 35.0);
    QCOMPARE(active().portWidth_mm, 75.0);
    QVERIFY2(std::abs(active().portPipeResonance - 636.4) < 0.5,
             qPrintable(QString::number(active().portPipeResonance)));
    QCOMPARE(active().fc, 35.0);
    QCOMPARE(active().Qtc, 0.0);
    // Back to sealed: no port, no pipe resonance.
    QTest::keyClick(encType, Qt::Key_Up);
    QCOMPARE(active().encType, 0);
    QCOMPARE(active().portPipeResonance, 0.0);
}

void TestEnclosureDerived::bandpassResultsClearedWithTheirInputs() {
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    auto* encType = find<QComboBox>(QStringLiteral("encType"));
    QVERIFY(encType);
    encType->setFocus();
    QTest::keyClick(encType, Qt::Key_Down);
    QTest::keyClick(encType, Qt::Key_Down); // "Bandpass, 4th order"
    QCOMPARE(active().encType, 3);
    QVERIFY(active().passbandLow > 0);
    QVERIFY(active().passbandHigh > active().passbandLow);
    QVERIFY(active().peakLevel_dB > 0);
    QCOMPARE(active().fc, 60.0);
    // Without Qes and Qms the circuit is not computed, and nothing of the earlier bandpass
    // stays behind; the front tuning and the port's own pipe mode are inputs alone.
    click(QStringLiteral("Edit values"));
    for (const QString& name : {QStringLiteral("Electrical Q"), QStringLiteral("Mechanical Q")}) {
        QDoubleSpinBox* q = spin(name);
        type(q, QStringLiteral("0.01"));
        QTest::keyClick(q, Qt::Key_Return);
    }
    const BoxModel& m = active();
    QCOMPARE(m.Qes, 0.0);
    for (double v : {m.alpha, m.Qtc, m.f3, m.eta0, m.sensitivity_dB, m.passbandLow, m.passbandHigh,
                     m.ripple_dB, m.peakLevel_dB})
        QCOMPARE(v, 0.0);
    QCOMPARE(m.fc, 60.0);
    QCOMPARE(m.portPipeResonance, pp::portPipeResonance(m));
    QCOMPARE(list()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("–"));
}

QTEST_MAIN(TestEnclosureDerived)
#include "tst_enclosurederived.moc"
