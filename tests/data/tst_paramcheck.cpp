#include "paramcheck.h"

#include <QtTest>

using paramcheck::DriverParams;
Q_DECLARE_METATYPE(DriverParams)

namespace {

// A consistent 30 Hz driver: implied Qes = 2π·30·0.0227·6/7.8² ≈ 0.4220, Qts = 4·0.42/4.42 ≈ 0.380,
// implied Vas = 1.2·344²·(100π·1e-4)²/(4π²·30²·0.0227)·1000 = 14200.32/81.72 ≈ 173.77 L.
DriverParams consistent() {
    DriverParams p;
    p.fs = 30;
    p.qms = 4;
    p.qes = 0.42;
    p.qts = 0.38;
    p.re = 6;
    p.mmsGrams = 22.7;
    p.bl = 7.8;
    p.sdCm2 = 100 * M_PI;
    p.vasLitres = 173.8;
    return p;
}

const QString kMissingRe = QStringLiteral(
    "Rₑ is missing — vented, impedance, power and max-SPL results need the driver's DC "
    "resistance.");

QString placeholder(const QString& re) {
    return QStringLiteral("Rₑ = %1 Ω looks like a placeholder — below ≈0.5 Ω electrical damping "
                          "collapses and simulation results become meaningless.")
        .arg(re);
}
QString qesText(const QString& stated, const QString& implied) {
    return QStringLiteral("Qes %1 disagrees with the value implied by fs, mms, Rₑ and BL (≈ %2) — "
                          "one of them is likely mistyped.")
        .arg(stated, implied);
}
QString vasText(const QString& stated, const QString& implied) {
    return QStringLiteral("Vas %1 L disagrees with the value implied by fs, mms and Sd (≈ %2 L) — "
                          "check fs and mms for slipped decimals.")
        .arg(stated, implied);
}
QString qtsText(const QString& stated, const QString& implied) {
    return QStringLiteral("Qts %1 doesn't match Qms·Qes/(Qms+Qes) ≈ %2.").arg(stated, implied);
}

} // namespace

class TestParamCheck : public QObject {
    Q_OBJECT
private slots:
    void warnings_data();
    void warnings();
};

void TestParamCheck::warnings_data() {
    QTest::addColumn<DriverParams>("params");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("consistent driver: no warning") << consistent() << QStringList{};
    QTest::newRow("all missing: only the resistance") << DriverParams{} << QStringList{kMissingRe};

    DriverParams p = consistent();
    p.re = -2;
    QTest::newRow("negative Re counts as missing") << p << QStringList{kMissingRe};

    // Only Re given, so rules 2 and 4 lack inputs.
    DriverParams onlyRe;
    onlyRe.re = 0.3;
    QTest::newRow("Re 0.3 placeholder") << onlyRe << QStringList{placeholder("0.30")};
    onlyRe.re = 0.5;
    QTest::newRow("Re 0.5 exactly is accepted") << onlyRe << QStringList{};
    onlyRe.re = 0.499;
    QTest::newRow("Re 0.499 rounds to 0.50 in the text")
        << onlyRe << QStringList{placeholder("0.50")};

    // Implied Qes ≈ 0.4220: 0.6 deviates by 0.297 (silent), 0.7 by 0.397 (warns).
    p = consistent();
    p.qes = 0.6;
    p.qts = 0; // keep the Qts rule out
    QTest::newRow("Qes 0.6 within tolerance") << p << QStringList{};
    p.qes = 0.7;
    QTest::newRow("Qes 0.7 warns") << p << QStringList{qesText("0.700", "0.422")};
    p.bl = 0;
    QTest::newRow("missing BL skips the Qes rule") << p << QStringList{};

    // Vas typed in cubic metres: 0.1738 against ≈ 173.8 L.
    p = consistent();
    p.vasLitres = 0.1738;
    QTest::newRow("Vas in m³ warns") << p << QStringList{vasText("0.2", "173.8")};
    p.sdCm2 = 0;
    QTest::newRow("missing Sd skips the Vas rule") << p << QStringList{};
    p = consistent();
    p.vasLitres = 0;
    QTest::newRow("missing Vas skips the Vas rule") << p << QStringList{};
    p = consistent();
    p.vasLitres = 173.8 * 1.5; // deviation 1/3, just inside 0.35
    QTest::newRow("Vas 1.5 times implied is silent") << p << QStringList{};

    // A tweeter: fs 1000 Hz, mms 0.5 g, Sd 10 cm² imply
    // Vas = 142003.2·(0.001)²/(4π²·1000²·0.0005)·1000 = 0.1420032/19739.21·1000 ≈ 0.00719 L.
    // Stated 0.004 L deviates by 0.44; at one decimal both would read "0.0".
    DriverParams tweeter;
    tweeter.re = 6;
    tweeter.fs = 1000;
    tweeter.mmsGrams = 0.5;
    tweeter.sdCm2 = 10;
    tweeter.vasLitres = 0.004;
    QTest::newRow("tweeter Vas shows two significant digits")
        << tweeter << QStringList{vasText("0.0040", "0.0072")};
    // 0.0071 against 0.00719: 1.3 % apart, silent.
    tweeter.vasLitres = 0.0071;
    QTest::newRow("tweeter Vas that agrees is silent") << tweeter << QStringList{};
    // 0.0115 deviates by (0.0115 − 0.00719)/0.0115 ≈ 0.37; both figures read "0.0" at one
    // decimal, the smaller needs four for two significant digits.
    tweeter.vasLitres = 0.0115;
    QTest::newRow("tweeter Vas above implied")
        << tweeter << QStringList{vasText("0.0115", "0.0072")};

    // Figures that read the same even with eight more decimals: no warning. Qms = Qes =
    // 2e-13 imply Qts 1e-13; 3e-13 deviates by 0.67, but at 11 decimals both read 0.
    DriverParams tiny;
    tiny.re = 6;
    tiny.qms = 2e-13;
    tiny.qes = 2e-13;
    tiny.qts = 3e-13;
    QTest::newRow("figures that read the same give no warning") << tiny << QStringList{};
    // 3e-11 against 1e-11: apart at 11 decimals.
    tiny.qms = 2e-11;
    tiny.qes = 2e-11;
    tiny.qts = 3e-11;
    QTest::newRow("tiny figures apart at the most decimals")
        << tiny << QStringList{qtsText("0.00000000003", "0.00000000001")};

    // qms 4, qes 0.5: implied Qts = 4/9 ≈ 0.444; 0.35 deviates by ≈ 0.21.
    DriverParams q;
    q.re = 6;
    q.qms = 4;
    q.qes = 0.5;
    q.qts = 0.44;
    QTest::newRow("Qts 0.44 matches 4/9") << q << QStringList{};
    q.qts = 0.35;
    QTest::newRow("Qts 0.35 warns") << q << QStringList{qtsText("0.350", "0.444")};
    q.qms = 0;
    QTest::newRow("missing Qms skips the Qts rule") << q << QStringList{};

    // Everything wrong at once, in rule order. With Re 0.3 the implied Qes is
    // 2π·30·0.0227·0.3/7.8² ≈ 0.0211.
    p = consistent();
    p.re = 0.3;
    p.vasLitres = 17.4;
    p.qts = 0.2;
    QTest::newRow("four warnings in rule order")
        << p
        << QStringList{placeholder("0.30"), qesText("0.420", "0.021"), vasText("17.4", "173.8"),
                       qtsText("0.200", "0.380")};
}

void TestParamCheck::warnings() {
    QFETCH(DriverParams, params);
    QFETCH(QStringList, expected);
    QCOMPARE(paramcheck::driverParamWarnings(params), expected);
}

QTEST_GUILESS_MAIN(TestParamCheck)
#include "tst_paramcheck.moc"
