#include "modelsummary.h"
#include "ported.h"
#include "ppcore.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <functional>

using report::Band;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A 10-inch woofer with the derived block a page would have written for a sealed box.
BoxModel sealedWoofer() {
    BoxModel m;
    m.encType = 0;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.45;
    m.Qts = 0.413;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    m.Vas_L = 80;
    m.volumeL = 40;
    m.alpha = 2;
    m.fc = 50;
    m.Qtc = 0.72;
    m.sensitivity_dB = 88;
    m.xmax_mm = 1.0;
    m.xlim_mm = 2.0;
    m.pe_W = 100;
    return m;
}

BoxModel ventedWoofer() {
    BoxModel m = sealedWoofer();
    m.encType = 1;
    m.volumeL = 60;
    m.fb = 32;
    m.QL = 7;
    m.portWidth_mm = 50;
    m.alpha = 0;
    m.fc = 32;
    return m;
}

// Closed-form peak cone travel of a sealed box in mm, one driver's values. The amplifier holds
// the voltage that puts P into the wired Re, which leaves each of n drivers v = √(P·Re/n):
// x = √2·(BL·v/Re) / (ω·|Zm + BL²/Re|), with Zm = Rmc + j(ωMms − 1/(ωCmc)),
// Cmc = 1/(ωc²·Mms) and Rmc = ωc·Mms/(Qms·√(1 + α)).
double sealedTravel(const BoxModel& m, double f, double P) {
    const double mms = m.mms_g / 1000, wc = 2 * kPi * m.fc, w = 2 * kPi * f;
    const double cmc = 1 / (wc * wc * mms);
    const double rmc = wc * mms / (m.Qms * std::sqrt(1 + m.alpha));
    const std::complex<double> zm(rmc, w * mms - 1 / (w * cmc));
    const double v = std::sqrt(P * m.Re / std::max(1, m.numDrivers));
    return std::sqrt(2.0) * (m.BL * v / m.Re) / (w * std::abs(zm + m.BL * m.BL / m.Re)) * 1000;
}

// |Z| of the same box for one driver: Re + BL²/Zm.
double sealedZ(const BoxModel& m, double f) {
    const double mms = m.mms_g / 1000, wc = 2 * kPi * m.fc, w = 2 * kPi * f;
    const double rmc = wc * mms / (m.Qms * std::sqrt(1 + m.alpha));
    const std::complex<double> zm(rmc, w * mms - wc * wc * mms / w);
    return std::abs(m.Re + m.BL * m.BL / zm);
}

// |H|² of the subsonic Butterworth high-pass at f, from its sections s²/(s² + s/Q + 1).
double hpfGain2(int order, double fc, double f) {
    const std::complex<double> s(0, f / fc);
    auto section = [&](double q) { return s * s / (s * s + s / q + 1.0); };
    if (order < 2) return 1;
    const std::complex<double> h = order < 4
                                       ? section(1 / std::sqrt(2.0))
                                       : section(1.3065629648763764) * section(0.541196100146197);
    return std::norm(h);
}

// Reference bands, independent of the summary's own search: a scan of 20000 logarithmic steps
// and 80 bisections at every crossing.
QList<Band> referenceBands(const std::function<double(double)>& fn, double limit) {
    QList<Band> out;
    const int n = 20000;
    auto over = [&](double f) { return fn(f) > limit; };
    auto edge = [&](double a, double b) { // a and b on opposite sides
        const bool oa = over(a);
        for (int k = 0; k < 80; ++k) {
            const double m = std::sqrt(a * b);
            (over(m) == oa ? a : b) = m;
        }
        return std::sqrt(a * b);
    };
    bool inside = over(20);
    double start = 20, prev = 20;
    for (int i = 1; i <= n; ++i) {
        const double f = 20 * std::pow(50.0, double(i) / n);
        const bool o = over(f);
        if (o && !inside) start = edge(prev, f);
        if (!o && inside) out.append({start, edge(prev, f)});
        inside = o;
        prev = f;
    }
    if (inside) out.append({start, 1000});
    return out;
}

void compareBands(const QList<Band>& got, const QList<Band>& want) {
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        QVERIFY2(std::abs(got[i].from / want[i].from - 1) < 1e-6,
                 qPrintable(QStringLiteral("%1 vs %2").arg(got[i].from).arg(want[i].from)));
        QVERIFY2(std::abs(got[i].to / want[i].to - 1) < 1e-6,
                 qPrintable(QStringLiteral("%1 vs %2").arg(got[i].to).arg(want[i].to)));
    }
}

double grid(double lo, double hi, int i) {
    return lo * std::pow(hi / lo, i / 160.0);
}

} // namespace

class TestSummarise : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pp::g_C = 344; }

    void sealedTravelAgainstClosedForm_data();
    void sealedTravelAgainstClosedForm();
    void ventedPortOverItsFlareLimit_data();
    void ventedPortOverItsFlareLimit();
    void powerFields_data();
    void powerFields();
    void levelFromSensitivityOrPeak();
    void powerZeroKeepsImpedanceOnly();
    void noXmaxStillFindsPeak();
    void sealedMinimumImpedanceByWiring_data();
    void sealedMinimumImpedanceByWiring();
    void addedMassAndIsobaricFoldedIn();
    void sixthOrderChecksFrontThenRear();
};

void TestSummarise::sealedTravelAgainstClosedForm_data() {
    QTest::addColumn<double>("power");
    QTest::addColumn<int>("hpfOrder");
    QTest::newRow("1 W") << 1.0 << 0;
    QTest::newRow("4 W") << 4.0 << 0;
    QTest::newRow("4 W, 12 dB/oct filter") << 4.0 << 2;
    QTest::newRow("4 W, 24 dB/oct filter") << 4.0 << 4;
    // Orders between and above take the section set of the order below.
    QTest::newRow("4 W, order 3: one section") << 4.0 << 3;
    QTest::newRow("4 W, order 6: two sections") << 4.0 << 6;
}

void TestSummarise::sealedTravelAgainstClosedForm() {
    QFETCH(double, power);
    QFETCH(int, hpfOrder);
    BoxModel m = sealedWoofer();
    m.hpfOrder = hpfOrder;
    m.hpfFreq = 45;
    auto x = [&](double f) { return sealedTravel(m, f, power * hpfGain2(hpfOrder, 45, f)); };

    // Below resonance the stiffness holds the cone at √2·BL·√(P/Re)/(ωc²·Mms) = 1.170 mm at
    // 1 W; at fc = 50 Hz it is Q = ωc·Mms/(Rmc + BL²/Re) = 15.708/18.481 = 0.850 times that,
    // 0.994 mm: the coil's damping holds it.
    if (power == 1 && hpfOrder == 0) {
        QVERIFY(std::abs(x(1) - std::sqrt(2.0) * 10 * std::sqrt(1 / 6.0) /
                                    (std::pow(2 * kPi * 50, 2) * 0.05) * 1000) < 1e-3);
        QVERIFY2(std::abs(x(50) - 0.994) < 2e-3, qPrintable(QString::number(x(50))));
    }
    const report::ModelSummary s = report::summarise(m, power, false);
    double peak = 0, peakHz = 0;
    for (int i = 0; i <= 160; ++i)
        if (x(grid(20, 1000, i)) > peak) {
            peak = x(grid(20, 1000, i));
            peakHz = grid(20, 1000, i);
        }
    QVERIFY(std::abs(s.peakTravel / peak - 1) < 1e-9);
    QCOMPARE(s.peakTravelHz, peakHz);
    QCOMPARE(s.xmax, 1.0);
    QCOMPARE(s.xlim, 2.0);
    compareBands(s.overXmax, referenceBands(x, 1.0));
    compareBands(s.overXlim, referenceBands(x, 2.0));
    QVERIFY(!s.overXmax.isEmpty());
    // At 1 W and 4 W the stiffness-held travel, 1.17 and 2.34 mm, is over Xmax from 20 Hz up,
    // unless the filter takes the low end away.
    const bool fromStart = hpfOrder == 0;
    QCOMPARE(s.overXmax.first().from == 20.0, fromStart);
    QCOMPARE(report::bandsText(s.overXmax, 20, 1000).startsWith(QStringLiteral("below ")),
             fromStart);
}

void TestSummarise::ventedPortOverItsFlareLimit_data() {
    QTest::addColumn<int>("flare");
    QTest::addColumn<double>("limit");
    QTest::newRow("straight") << 0 << 17.0;
    QTest::newRow("one flared end") << 1 << 22.0;
    QTest::newRow("both flared") << 2 << 28.0;
    QTest::newRow("unknown code: straight") << 5 << 17.0;
}

void TestSummarise::ventedPortOverItsFlareLimit() {
    QFETCH(int, flare);
    QFETCH(double, limit);
    BoxModel m = ventedWoofer();
    m.portFlare = flare;
    const double P = 100;
    const report::ModelSummary s = report::summarise(m, P, false);
    QCOMPARE(s.ports.size(), 1);
    const report::PortCheck& c = s.ports[0];
    QCOMPARE(c.name, QStringLiteral("Port"));
    QCOMPARE(c.limit, limit);
    auto speed = [&](double f) { return pp::portedSolve(m, f, P).portSpeed; };
    // A 50 mm port at 100 W is far over every limit around the tuning.
    QVERIFY(c.peakSpeed > 28);
    QVERIFY(c.peakHz >= 20 && c.peakHz < 60);
    QVERIFY(std::abs(c.peakSpeed - speed(c.peakHz)) < 1e-12);
    const QList<Band> want = referenceBands(speed, limit);
    QVERIFY(!want.isEmpty());
    compareBands(c.bands, want);
}

void TestSummarise::powerFields_data() {
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<double>("power");
    QTest::addColumn<double>("perAmp");
    QTest::addColumn<double>("rated");
    QTest::newRow("two, separate amplifiers, 100 W each")
        << 2 << 2 << 0 << true << 200.0 << 100.0 << 200.0;
    QTest::newRow("two in series, 100 W each") << 2 << 0 << 0 << true << 200.0 << 200.0 << 200.0;
    QTest::newRow("two in parallel, 100 W total")
        << 2 << 1 << 0 << false << 100.0 << 100.0 << 200.0;
    QTest::newRow("one isobaric pair") << 1 << 0 << 1 << false << 100.0 << 100.0 << 200.0;
    QTest::newRow("three isobaric pairs, own amplifiers")
        << 3 << 2 << 1 << true << 300.0 << 100.0 << 600.0;
    QTest::newRow("no driver count") << 0 << 0 << 0 << true << 100.0 << 100.0 << 100.0;
}

void TestSummarise::powerFields() {
    QFETCH(int, drivers);
    QFETCH(int, wiring);
    QFETCH(int, mounting);
    QFETCH(bool, perDriver);
    QFETCH(double, power);
    QFETCH(double, perAmp);
    QFETCH(double, rated);
    BoxModel m = sealedWoofer();
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    m.mounting = mounting;
    const report::ModelSummary s = report::summarise(m, 100, perDriver);
    QCOMPARE(s.drivers, std::max(1, drivers));
    QCOMPARE(s.isobaric, mounting == 1);
    QCOMPARE(s.power, power);
    QCOMPARE(s.powerPerAmp, perAmp);
    QCOMPARE(s.ratedPower, rated);
}

void TestSummarise::levelFromSensitivityOrPeak() {
    BoxModel m = sealedWoofer();
    QCOMPARE(report::summarise(m, 100, false).level, 88 + 20.0); // 88 dB + 10·log10(100)
    m.sensitivity_dB = 0;
    QVERIFY(std::isnan(report::summarise(m, 100, false).level));
    BoxModel bp = sealedWoofer();
    bp.encType = 3;
    bp.sensitivity_dB = 85;
    bp.peakLevel_dB = 94;
    QVERIFY(std::abs(report::summarise(bp, 10, false).level - 104) < 1e-12);
    m.pe_W = 0;
    QCOMPARE(report::summarise(m, 100, false).ratedPower, 0.0);
}

void TestSummarise::powerZeroKeepsImpedanceOnly() {
    const report::ModelSummary s = report::summarise(ventedWoofer(), 0, false);
    QVERIFY(std::isnan(s.level));
    QCOMPARE(s.peakTravel, 0.0);
    QCOMPARE(s.peakTravelHz, 0.0);
    QVERIFY(s.overXmax.isEmpty());
    QVERIFY(s.ports.isEmpty());
    QVERIFY(s.minZ > 6.0 && s.minZ < 8.0); // a little above Re between the two peaks
    QVERIFY(s.minZHz > 10 && s.minZHz <= 1000);
    QVERIFY(report::findings(s).isEmpty());

    // A model without driver data gives an empty summary, never an error.
    const report::ModelSummary empty = report::summarise(BoxModel(), 100, false);
    QCOMPARE(empty.peakTravel, 0.0);
    QCOMPARE(empty.minZ, 0.0);
    QVERIFY(empty.ports.isEmpty());
    QVERIFY(std::isnan(empty.level));
}

void TestSummarise::noXmaxStillFindsPeak() {
    BoxModel m = sealedWoofer();
    m.xmax_mm = 0;
    m.xlim_mm = 0;
    const report::ModelSummary s = report::summarise(m, 1, false);
    QVERIFY(s.overXmax.isEmpty());
    QVERIFY(s.overXlim.isEmpty());
    // Q 0.850 peaks where (f/fc)² = 1 − 1/(2Q²) = 0.308, at 27.7 Hz, 1/√(0.692² + 0.308/0.7225)
    // = 1.051 times the 1.170 mm stiffness-held travel: 1.23 mm.
    QVERIFY2(std::abs(s.peakTravel - 1.23) < 0.01, qPrintable(QString::number(s.peakTravel)));
    QVERIFY(report::findings(s).first().startsWith(QStringLiteral("No Xmax on record")));
}

void TestSummarise::sealedMinimumImpedanceByWiring_data() {
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("factor");
    QTest::newRow("one") << 1 << 0 << 1.0;
    QTest::newRow("two in series") << 2 << 0 << 2.0;
    QTest::newRow("three in parallel") << 3 << 1 << 1.0 / 3;
    QTest::newRow("four, own amplifiers") << 4 << 2 << 1.0;
}

void TestSummarise::sealedMinimumImpedanceByWiring() {
    QFETCH(int, drivers);
    QFETCH(int, wiring);
    QFETCH(double, factor);
    BoxModel m = sealedWoofer();
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    // Without a coil inductance |Z| falls toward Re on both sides of fc; the lowest grid value
    // is at one end of 10 Hz .. 1 kHz.
    double minZ = 1e300, minHz = 0;
    for (int i = 0; i <= 160; ++i) {
        const double f = grid(10, 1000, i);
        if (factor * sealedZ(m, f) < minZ) {
            minZ = factor * sealedZ(m, f);
            minHz = f;
        }
    }
    const report::ModelSummary s = report::summarise(m, 10, false);
    QVERIFY(std::abs(s.minZ / minZ - 1) < 1e-12);
    QCOMPARE(s.minZHz, minHz);
    QVERIFY(std::abs(s.minZ - factor * 6) < factor * 0.1);

    BoxModel ib = m; // infinite baffle: the driver's own Qms
    ib.encType = 2;
    ib.alpha = 0;
    ib.fc = 30;
    QVERIFY(report::summarise(ib, 10, false).minZ > 0);
}

void TestSummarise::addedMassAndIsobaricFoldedIn() {
    auto same = [](const report::ModelSummary& a, const report::ModelSummary& b) {
        QCOMPARE(a.peakTravel, b.peakTravel);
        QCOMPARE(a.peakTravelHz, b.peakTravelHz);
        QCOMPARE(a.minZ, b.minZ);
        QCOMPARE(a.ratedPower, b.ratedPower);
        QCOMPARE(a.ports.size(), b.ports.size());
        for (int i = 0; i < a.ports.size(); ++i)
            QCOMPARE(a.ports[i].peakSpeed, b.ports[i].peakSpeed);
    };
    // 50 g more on a 50 g cone: k = 2, so fs/√2, Qms·√2 and Qes·√2; Qts from the new Qs.
    BoxModel loaded = ventedWoofer();
    loaded.addedMass_g = 50;
    BoxModel byHand = ventedWoofer();
    byHand.fs = 30 / std::sqrt(2.0);
    byHand.Qms = 5 * std::sqrt(2.0);
    byHand.Qes = 0.45 * std::sqrt(2.0);
    byHand.Qts = byHand.Qes * byHand.Qms / (byHand.Qes + byHand.Qms);
    byHand.mms_g = 100;
    same(report::summarise(loaded, 50, false), report::summarise(byHand, 50, false));
    QVERIFY(report::summarise(loaded, 50, false).peakTravel !=
            report::summarise(ventedWoofer(), 50, false).peakTravel);

    // An isobaric pair in series: twice the mass, half the Vas, twice Re and BL, twice Pe.
    BoxModel pair = ventedWoofer();
    pair.mounting = 1;
    BoxModel folded = ventedWoofer();
    folded.mms_g = 100;
    folded.Vas_L = 40;
    folded.Re = 12;
    folded.BL = 20;
    folded.pe_W = 200;
    same(report::summarise(pair, 50, false), report::summarise(folded, 50, false));
    QVERIFY(report::summarise(pair, 50, false).isobaric);

    // In parallel only Re halves.
    pair.wiringMode = 1;
    folded.wiringMode = 1;
    folded.Re = 3;
    folded.BL = 10;
    same(report::summarise(pair, 50, false), report::summarise(folded, 50, false));
}

void TestSummarise::sixthOrderChecksFrontThenRear() {
    BoxModel m = ventedWoofer();
    m.encType = 4;
    m.volumeL = 30;
    m.fb = 40;
    m.volumeFront_L = 20;
    m.fbFront = 80;
    m.portFrontFlare = 2;
    m.portFlare = 1;
    const report::ModelSummary s = report::summarise(m, 100, false);
    QCOMPARE(s.ports.size(), 2);
    QCOMPARE(s.ports[0].name, QStringLiteral("Front port"));
    QCOMPARE(s.ports[0].limit, 28.0);
    QCOMPARE(s.ports[1].name, QStringLiteral("Rear port"));
    QCOMPARE(s.ports[1].limit, 22.0);

    BoxModel bp4 = m; // one port, in the front chamber, with the main port's fields
    bp4.encType = 3;
    const report::ModelSummary s4 = report::summarise(bp4, 100, false);
    QCOMPARE(s4.ports.size(), 1);
    QCOMPARE(s4.ports[0].name, QStringLiteral("Port"));
    QCOMPARE(s4.ports[0].limit, 22.0);
}

QTEST_GUILESS_MAIN(TestSummarise)
#include "tst_summarise.moc"
