#include "derivedresults.h"

#include "bandpass.h"
#include "ppcore.h"
#include "testwoofer.h"
#include "tline.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>

Q_DECLARE_METATYPE(BoxModel)

// Counts heap allocations so a test can show the computation makes none.
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double kMinus3dB = 0.7079457843841379;

// Just what the efficiency and the closed-box results need.
BoxModel tsOnly(int type, double fs, double qts, double qes, double vas_L, double vb_L) {
    BoxModel m;
    m.encType = type;
    m.fs = fs;
    m.Qts = qts;
    m.Qes = qes;
    m.Vas_L = vas_L;
    m.volumeL = vb_L;
    return m;
}

// The shared woofer with the Qts and Vas its other values imply at c = 344 m/s:
// Vas = ρ·c²·Sd²·Cms with Cms = 1/((2π·fs)²·Mms) = 1.2·344²·0.05²/((2π·30)²·0.05) = 199.83 L.
BoxModel woofer(int type) {
    BoxModel m = testWoofer();
    m.encType = type;
    m.Qts = 5 * 0.4 / 5.4;
    m.Vas_L = 199.83;
    return m;
}

void fillJunk(BoxModel& m) {
    m.alpha = m.fc = m.Qtc = m.f3 = m.eta0 = m.sensitivity_dB = 123;
    m.portPipeResonance = m.passbandLow = m.passbandHigh = m.ripple_dB = m.peakLevel_dB = 123;
}

void verifyAllZero(const BoxModel& m) {
    QCOMPARE(m.alpha, 0.0);
    QCOMPARE(m.fc, 0.0);
    QCOMPARE(m.Qtc, 0.0);
    QCOMPARE(m.f3, 0.0);
    QCOMPARE(m.eta0, 0.0);
    QCOMPARE(m.sensitivity_dB, 0.0);
    QCOMPARE(m.portPipeResonance, 0.0);
    QCOMPARE(m.passbandLow, 0.0);
    QCOMPARE(m.passbandHigh, 0.0);
    QCOMPARE(m.ripple_dB, 0.0);
    QCOMPARE(m.peakLevel_dB, 0.0);
}

// Small's lossless vented box: |G(jx)| with x = f/f0, f0 = √(fs·fb), h = fb/fs,
// G(s) = s⁴ / (s⁴ + a1·s³ + a2·s² + a3·s + 1).
double ventedTextbookF3(double fs, double qt, double alpha, double h) {
    const double a1 = 1 / (qt * std::sqrt(h));
    const double a2 = (alpha + 1 + h * h) / h;
    const double a3 = std::sqrt(h) / qt;
    const auto g = [&](double x) {
        const std::complex<double> den(x * x * x * x - a2 * x * x + 1, a3 * x - a1 * x * x * x);
        return x * x * x * x / std::abs(den);
    };
    double lo = 0.1, hi = 10;
    for (int i = 0; i < 100; ++i) {
        const double mid = std::sqrt(lo * hi);
        (g(mid) < kMinus3dB ? lo : hi) = mid;
    }
    return fs * std::sqrt(h) * std::sqrt(lo * hi);
}

} // namespace

class TestDerivedResults : public QObject {
    Q_OBJECT

private slots:
    void init() { pp::g_C = 344; }
    void cleanup() { pp::g_C = 344; }

    void closedBox_data();
    void closedBox();
    void efficiency_data();
    void efficiency();
    void missingInputsClearEverything_data();
    void missingInputsClearEverything();
    void resultsTakeOnlyTheirOwnInputs_data();
    void resultsTakeOnlyTheirOwnInputs();
    void ventedF3AgainstTextbook_data();
    void ventedF3AgainstTextbook();
    void portLength_data();
    void portLength();
    void pipeResonanceByType_data();
    void pipeResonanceByType();
    void bandpassPassband();
    void bandpassStillWithin3dBAt500();
    void bandpassWithoutDataClearsItsResults();
    void lineTuningAndLevel();
    void staleResultsOfAnotherTypeAreCleared();
    void speedOfSound();
    void lineIsDamped_data();
    void lineIsDamped();
    void lineWallArea_data();
    void lineWallArea();
    void allocatesNothing();
};

void TestDerivedResults::closedBox_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas_L");
    QTest::addColumn<double>("vb_L");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("qtc");
    QTest::addColumn<double>("f3");

    // fs 30 Hz throughout. Sealed: fc = fs·√(1+α), Qtc = Qts·√(1+α); f3 = f0·√k with
    // h = 1/Q² - 2, k = (h + √(h²+4))/2.
    // α = 2: fc = 30·√3 = 51.96, Qtc = 0.4·√3 = 0.6928, h = 0.0833, k = 1.0425, f3 = 53.06.
    QTest::newRow("sealed alpha 2") << 0 << 0.4 << 50.0 << 25.0 << 2.0 << 51.96 << 0.6928 << 53.06;
    // α = 3: fc = 2·fs, Qtc = 2·Qts; Q = 0.7 gives h = 0.0408, k = 1.0206, f3 = 60·1.0103.
    QTest::newRow("sealed alpha 3") << 0 << 0.35 << 75.0 << 25.0 << 3.0 << 60.0 << 0.7 << 60.62;
    // α = 1 with Qts 0.5: Qtc = 1/√2, so f3 = fc = 30·√2.
    QTest::newRow("sealed butterworth")
        << 0 << 0.5 << 25.0 << 25.0 << 1.0 << 42.43 << 0.7071 << 42.43;
    // Infinite baffle: fc = fs, Qtc = Qts; Qts 0.5: h = 2, k = 1 + √2, f3 = 1.5538·fs. The box
    // volume is not needed.
    QTest::newRow("baffle Qts 0.5") << 2 << 0.5 << 50.0 << 0.0 << 0.0 << 30.0 << 0.5 << 46.61;
    QTest::newRow("baffle Qts 0.7071")
        << 2 << 0.70710678 << 50.0 << 0.0 << 0.0 << 30.0 << 0.7071 << 30.0;
}

void TestDerivedResults::closedBox() {
    QFETCH(int, type);
    QFETCH(double, qts);
    QFETCH(double, vas_L);
    QFETCH(double, vb_L);
    BoxModel m = tsOnly(type, 30, qts, 0.5, vas_L, vb_L);
    pp::computeDerivedResults(m);
    QFETCH(double, alpha);
    QFETCH(double, fc);
    QFETCH(double, qtc);
    QFETCH(double, f3);
    QVERIFY2(std::abs(m.alpha - alpha) < 1e-9, qPrintable(QString::number(m.alpha)));
    QVERIFY2(std::abs(m.fc - fc) < 0.01, qPrintable(QString::number(m.fc)));
    QVERIFY2(std::abs(m.Qtc - qtc) < 1e-4, qPrintable(QString::number(m.Qtc)));
    QVERIFY2(std::abs(m.f3 - f3) < 0.01, qPrintable(QString::number(m.f3)));
    QCOMPARE(m.portPipeResonance, 0.0);
    QCOMPARE(m.passbandHigh, 0.0);
}

void TestDerivedResults::efficiency_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("dualLine");
    QTest::addColumn<double>("eta0");
    QTest::addColumn<double>("sensitivity");

    // eta0 = 4π²·fs³·n·Vas/(c³·Qes) = 39.478·27000·0.05/(344³·0.4) = 0.0032731;
    // 1 W into half space at 1 m: 10·log10(ρc/(2π·(20 µPa)²)) = 10·log10(1.2·344/(2π·4e-10))
    // = 112.155 dB, so 10·log10(0.0032731) + 112.155 = −24.850 + 112.155 = 87.305 dB. Two
    // drivers or a dual-driver line: twice the efficiency, +3.01 dB.
    QTest::newRow("sealed, one driver") << 0 << 1 << 0 << 0.0032731 << 87.305;
    QTest::newRow("baffle, one driver") << 2 << 1 << 0 << 0.0032731 << 87.305;
    QTest::newRow("sealed, two drivers") << 0 << 2 << 0 << 0.0065462 << 90.315;
    QTest::newRow("line, single driver") << 5 << 1 << 0 << 0.0032731 << 87.305;
    QTest::newRow("line, dual driver") << 5 << 1 << 1 << 0.0065462 << 90.315;
}

void TestDerivedResults::efficiency() {
    QFETCH(int, type);
    QFETCH(int, drivers);
    QFETCH(int, dualLine);
    QFETCH(double, eta0);
    QFETCH(double, sensitivity);
    BoxModel m = tsOnly(type, 30, 0.4, 0.4, 50, 25);
    m.numDrivers = drivers;
    m.lineDualDriver = dualLine;
    pp::computeDerivedResults(m);
    QVERIFY2(std::abs(m.eta0 - eta0) < 1e-6, qPrintable(QString::number(m.eta0, 'g', 8)));
    QVERIFY2(std::abs(m.sensitivity_dB - sensitivity) < 0.01,
             qPrintable(QString::number(m.sensitivity_dB, 'g', 8)));
}

void TestDerivedResults::missingInputsClearEverything_data() {
    QTest::addColumn<BoxModel>("model");
    // A bandpass model with every result it can have, then an input taken away that every
    // result but the port's own pipe mode needs. (A missing Qts, Qes or Qms alone is filled in
    // from the other two; a missing box leaves the sensitivity: see the next test.)
    BoxModel full = woofer(3);
    full.volumeL = 30;
    full.volumeFront_L = 20;
    full.fbFront = 60;
    QTest::newRow("no fs") << [&] {
        BoxModel m = full;
        m.fs = 0;
        return m;
    }();
    QTest::newRow("no Vas") << [&] {
        BoxModel m = full;
        m.Vas_L = 0;
        return m;
    }();
    QTest::newRow("no Qts, Qes or Qms") << [&] {
        BoxModel m = full;
        m.Qts = 0;
        m.Qes = std::nan("");
        m.Qms = 0;
        return m;
    }();
    QTest::newRow("baffle, no Vas") << [&] {
        BoxModel m = full;
        m.encType = 2;
        m.Vas_L = 0;
        return m;
    }();
    QTest::newRow("line, no fs") << [&] {
        BoxModel m = full;
        m.encType = 5;
        m.fs = 0;
        return m;
    }();
}

void TestDerivedResults::missingInputsClearEverything() {
    QFETCH(BoxModel, model);
    fillJunk(model);
    pp::computeDerivedResults(model);
    // The pipe mode is the port's alone, whatever the driver lacks.
    QCOMPARE(model.portPipeResonance, pp::portPipeResonance(model));
    model.portPipeResonance = 0;
    verifyAllZero(model);
}

void TestDerivedResults::resultsTakeOnlyTheirOwnInputs_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("qtc");
    QTest::addColumn<double>("f3");
    QTest::addColumn<double>("eta0");

    // fs 45 Hz, Qts 0.35, Vas 20 L in a sealed 40 L, no Qes: alpha = 20/40 = 0.5,
    // fc = 45·sqrt(1.5) = 55.114 Hz, Qtc = 0.35·sqrt(1.5) = 0.42866; f3 = fc·sqrt(k) with
    // h = 1/Qtc² - 2 = 3.4422, k = (h + sqrt(h² + 4))/2 = 3.7117: 106.18 Hz. No efficiency.
    const BoxModel noQes = tsOnly(0, 45, 0.35, 0, 20, 40);
    QTest::newRow("sealed, no Qes") << noQes << 0.5 << 55.114 << 0.42866 << 106.18 << 0.0;
    // Qms 2.8 gives Qes = Qts·Qms/(Qms - Qts) = 0.98/2.45 = 0.4, so
    // eta0 = 4π²·45³·0.020/(344³·0.4) = 0.0044187.
    BoxModel fromQms = noQes;
    fromQms.Qms = 2.8;
    QTest::newRow("sealed, Qes from Qms")
        << fromQms << 0.5 << 55.114 << 0.42866 << 106.18 << 0.0044187;
    // No box volume: the box results are 0, the efficiency takes no box.
    BoxModel noBox = tsOnly(0, 45, 0.35, 0.4, 20, 0);
    QTest::newRow("sealed, no box") << noBox << 0.0 << 0.0 << 0.0 << 0.0 << 0.0044187;
    // Qts from Qms 2.8 and Qes 0.4: 1.12/3.2 = 0.35, the same closed box.
    BoxModel noQts = tsOnly(0, 45, 0, 0.4, 20, 40);
    noQts.Qms = 2.8;
    QTest::newRow("sealed, Qts from Qms and Qes")
        << noQts << 0.5 << 55.114 << 0.42866 << 106.18 << 0.0044187;
}

void TestDerivedResults::resultsTakeOnlyTheirOwnInputs() {
    QFETCH(BoxModel, model);
    QFETCH(double, alpha);
    QFETCH(double, fc);
    QFETCH(double, qtc);
    QFETCH(double, f3);
    QFETCH(double, eta0);
    fillJunk(model);
    pp::computeDerivedResults(model);
    QVERIFY(std::abs(model.alpha - alpha) < 1e-9);
    QVERIFY2(std::abs(model.fc - fc) < 0.001, qPrintable(QString::number(model.fc, 'g', 8)));
    QVERIFY2(std::abs(model.Qtc - qtc) < 1e-5, qPrintable(QString::number(model.Qtc, 'g', 8)));
    QVERIFY2(std::abs(model.f3 - f3) < 0.01, qPrintable(QString::number(model.f3, 'g', 8)));
    QVERIFY2(std::abs(model.eta0 - eta0) < 1e-7, qPrintable(QString::number(model.eta0, 'g', 8)));
    // 112.155 dB + 10·log10(eta0), or nothing without an efficiency.
    const double sensitivity = eta0 > 0 ? 112.1550 + 10 * std::log10(eta0) : 0.0;
    QVERIFY2(std::abs(model.sensitivity_dB - sensitivity) < 0.01,
             qPrintable(QString::number(model.sensitivity_dB, 'g', 8)));
}

void TestDerivedResults::ventedF3AgainstTextbook_data() {
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("h");
    // The woofer's Qt is 5·0.4/5.4 = 0.370: near B4 (α = 1.414, h = 1, f3 = fb) and a
    // larger box tuned low.
    QTest::newRow("B4-like") << 1.414 << 1.0;
    QTest::newRow("large box, tuned low") << 3.0 << 0.8;
    QTest::newRow("small box, tuned high") << 0.8 << 1.3;
}

void TestDerivedResults::ventedF3AgainstTextbook() {
    QFETCH(double, alpha);
    QFETCH(double, h);
    BoxModel m = woofer(1);
    m.volumeL = m.Vas_L / alpha;
    m.fb = 30 * h;
    m.QL = 1000; // nearly lossless port, as in the textbook response
    pp::computeDerivedResults(m);
    const double expected = ventedTextbookF3(30, 5 * 0.4 / 5.4, alpha, h);
    QVERIFY2(std::abs(m.f3 / expected - 1) < 0.005,
             qPrintable(QString("%1 vs %2").arg(m.f3).arg(expected)));
    QCOMPARE(m.fc, m.fb);
    QVERIFY(std::abs(m.alpha - alpha) < 1e-9);
    QCOMPARE(m.Qtc, 0.0);
}

void TestDerivedResults::portLength_data() {
    QTest::addColumn<int>("ports");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("leff");
    QTest::addColumn<double>("pipe");
    // 40 L at 35 Hz, Ø75 mm: A = π·0.0375² = 4.418e-3 m². The Helmholtz relation
    // fb = c/(2π)·√(A/(V·Leff)) gives Leff = A·344²/(0.04·(2π·35)²) = 522.8/1934.4 = 0.2703 m,
    // the 215 mm tube cut plus its end correction 0.732·75 mm = 54.9 mm. Open at both ends, the
    // tube first rings where it is half a wavelength long: 344/(2·0.2703) = 636.4 Hz.
    QTest::newRow("one round port") << 1 << 0 << 0.2703 << 636.4;
    // Each of two ports carries half the air: twice as long, 344/(2·0.5405) = 318.2 Hz.
    QTest::newRow("two round ports") << 2 << 0 << 0.5405 << 318.2;
    QTest::newRow("no port count counts as one") << 0 << 0 << 0.2703 << 636.4;
    // Slot 75 × 50 mm: A = 3.75e-3 m², Leff = 0.2294 m, 344/(2·0.2294) = 749.8 Hz.
    QTest::newRow("one slot") << 1 << 1 << 0.2294 << 749.8;
}

void TestDerivedResults::portLength() {
    QFETCH(int, ports);
    QFETCH(int, shape);
    QFETCH(double, leff);
    QFETCH(double, pipe);
    BoxModel m = woofer(1);
    m.volumeL = 40;
    m.fb = 35;
    m.portShape = shape;
    m.portWidth_mm = 75;
    m.portHeight_mm = 50;
    m.numPorts = ports;
    const portgeo::PortSpec spec = portgeo::mainPort(m);
    QVERIFY(std::abs(pp::portEffectiveLength_m(spec) - leff) < 2e-4);
    QVERIFY(std::abs(pp::portPipeResonance(m) - pipe) < 0.5);
    pp::computeDerivedResults(m);
    QCOMPARE(m.portPipeResonance, pp::portPipeResonance(m));

    portgeo::PortSpec none = spec;
    none.volume = 0;
    QCOMPARE(pp::portEffectiveLength_m(none), 0.0);
    none = spec;
    none.tuning = -35;
    QCOMPARE(pp::portEffectiveLength_m(none), 0.0);
    none = spec;
    none.width = 0;
    QCOMPARE(pp::portEffectiveLength_m(none), 0.0);

    // Ø10 mm: Leff = π·0.005²·344²/1934.4 = 4.8 mm, less than its own end correction
    // 0.732·10 = 7.3 mm. No tube can be cut, so none rings (c/(2·Leff) would be 35.8 kHz).
    m.portShape = 0;
    m.portWidth_mm = 10;
    m.numPorts = 1;
    QVERIFY(std::abs(pp::portEffectiveLength_m(portgeo::mainPort(m)) - 0.004805) < 1e-5);
    QCOMPARE(pp::portPipeResonance(m), 0.0);
    pp::computeDerivedResults(m);
    QCOMPARE(m.portPipeResonance, 0.0);
}

void TestDerivedResults::pipeResonanceByType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("pipe");
    // Main port Ø75 mm; rear chamber 40 L at 35 Hz, front chamber 20 L at 70 Hz. The 4th-order
    // port tunes the front chamber: Leff = A·344²/(0.02·(2π·70)²) = 0.1351 m,
    // 344/(2·0.1351) = 1272.9 Hz; the rear chamber's 0.2703 m gives 636.4 Hz.
    QTest::newRow("sealed") << 0 << 0.0;
    QTest::newRow("vented") << 1 << 636.4;
    QTest::newRow("baffle") << 2 << 0.0;
    QTest::newRow("bandpass 4th") << 3 << 1272.9;
    QTest::newRow("bandpass 6th") << 4 << 636.4;
    QTest::newRow("line") << 5 << 0.0;
}

void TestDerivedResults::pipeResonanceByType() {
    QFETCH(int, type);
    QFETCH(double, pipe);
    BoxModel m = woofer(type);
    m.volumeL = 40;
    m.fb = 35;
    m.volumeFront_L = 20;
    m.fbFront = 70;
    fillJunk(m);
    pp::computeDerivedResults(m);
    QVERIFY2(std::abs(m.portPipeResonance - pipe) < 0.5,
             qPrintable(QString::number(m.portPipeResonance)));
}

void TestDerivedResults::bandpassPassband() {
    BoxModel m = woofer(3);
    m.volumeL = 30;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    pp::computeDerivedResults(m);
    QCOMPARE(m.fc, 60.0);
    QCOMPARE(m.alpha, 0.0);
    QCOMPARE(m.Qtc, 0.0);
    QVERIFY(m.passbandLow > 1 && m.passbandLow < m.passbandHigh && m.passbandHigh < 500);
    QCOMPARE(m.f3, m.passbandLow);
    // Both edges 3 dB below the largest level on a fine grid.
    double peak = 0;
    for (int i = 0; i <= 4000; ++i)
        peak = std::max(peak, pp::bandpassSplRaw(m, std::pow(500.0, i / 4000.0), 0));
    const double low = 20 * std::log10(pp::bandpassSplRaw(m, m.passbandLow, 0) / peak);
    const double high = 20 * std::log10(pp::bandpassSplRaw(m, m.passbandHigh, 0) / peak);
    QVERIFY2(std::abs(low + 3) < 0.05, qPrintable(QString::number(low)));
    QVERIFY2(std::abs(high + 3) < 0.05, qPrintable(QString::number(high)));
    QCOMPARE(m.ripple_dB, pp::bandpassResponse(m, 0.12).rippleDb);
    // The peak of a passband box of this woofer (sensitivity 92.5 dB in its own Vas) lands
    // within a few dB of that.
    QVERIFY2(m.peakLevel_dB > 80 && m.peakLevel_dB < 100,
             qPrintable(QString::number(m.peakLevel_dB)));
}

void TestDerivedResults::bandpassStillWithin3dBAt500() {
    // A small front chamber tuned high: the peak sits below 500 Hz and 500 Hz is less than
    // 3 dB under it.
    BoxModel m = woofer(3);
    m.volumeL = 30;
    m.volumeFront_L = 1;
    m.fbFront = 200;
    double peak = 0;
    double fp = 0;
    for (int i = 0; i <= 4000; ++i) {
        const double f = std::pow(500.0, i / 4000.0);
        const double l = pp::bandpassSplRaw(m, f, 0);
        if (l > peak) {
            peak = l;
            fp = f;
        }
    }
    QVERIFY(fp < 490);
    QVERIFY(pp::bandpassSplRaw(m, 500, 0) >= kMinus3dB * peak);
    pp::computeDerivedResults(m);
    QCOMPARE(m.passbandHigh, 500.0);
    QVERIFY(m.passbandLow > 1 && m.passbandLow < fp);
}

void TestDerivedResults::bandpassWithoutDataClearsItsResults() {
    for (int type : {3, 4}) {
        BoxModel m = woofer(type);
        m.BL = 0; // step 3 passes (it needs no BL), the bandpass circuit cannot be built
        fillJunk(m);
        pp::computeDerivedResults(m);
        QCOMPARE(m.passbandLow, 0.0);
        QCOMPARE(m.passbandHigh, 0.0);
        QCOMPARE(m.peakLevel_dB, 0.0);
        QCOMPARE(m.f3, 0.0);
        QCOMPARE(m.ripple_dB, 0.0);
        QCOMPARE(m.fc, m.fbFront);
        QVERIFY(m.eta0 > 0);
    }
}

void TestDerivedResults::lineTuningAndLevel() {
    BoxModel m = woofer(5);
    m.lineLength_cm = 172;
    m.lineDualDriver = 1;
    pp::computeDerivedResults(m);
    QVERIFY(std::abs(m.fc - 100) < 1e-9); // 344 / (2·1.72)
    QCOMPARE(m.alpha, 0.0);
    QCOMPARE(m.Qtc, 0.0);

    m.lineDualDriver = 0;
    m.lineClosedEnd = 1;
    fillJunk(m);
    pp::computeDerivedResults(m);
    QCOMPARE(m.fc, 0.0);

    // Open, empty line: f3 is where the summed output first rises to 3 dB under the cone's
    // level at 1 kHz.
    m.lineClosedEnd = 0;
    m.lineLength_cm = 120;
    pp::computeDerivedResults(m);
    QVERIFY(m.fc > 0);
    QVERIFY(m.f3 > 10 && m.f3 < 400);
    const double ref = 2 * pp::kPi * 1000 * std::abs(pp::lineSolve(m, 1000).cone);
    const pp::LineResult at = pp::lineSolve(m, m.f3);
    const double level = 2 * pp::kPi * m.f3 * std::abs(at.cone - at.mouth);
    QVERIFY2(std::abs(20 * std::log10(level / ref) + 3) < 0.01,
             qPrintable(QString::number(20 * std::log10(level / ref))));

    // No section: no f3.
    m.lineDiameter_mm = 0;
    pp::computeDerivedResults(m);
    QCOMPARE(m.f3, 0.0);
}

void TestDerivedResults::staleResultsOfAnotherTypeAreCleared() {
    BoxModel m = woofer(3);
    m.volumeL = 30;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    pp::computeDerivedResults(m);
    QVERIFY(m.passbandHigh > 0 && m.peakLevel_dB > 0 && m.ripple_dB > 0);
    m.encType = 0;
    pp::computeDerivedResults(m);
    QCOMPARE(m.passbandLow, 0.0);
    QCOMPARE(m.passbandHigh, 0.0);
    QCOMPARE(m.ripple_dB, 0.0);
    QCOMPARE(m.peakLevel_dB, 0.0);
    QCOMPARE(m.portPipeResonance, 0.0);
    QVERIFY(m.fc > 0 && m.Qtc > 0);
}

void TestDerivedResults::speedOfSound() {
    BoxModel m = tsOnly(1, 30, 0.4, 0.4, 50, 40);
    m.fb = 35;
    m.portWidth_mm = 75;
    pp::g_C = 300;
    pp::computeDerivedResults(m);
    // The efficiency is the driver's, in the air its Vas is given in (344 m/s), whatever the
    // simulation's air: 0.0032731 as at 344 m/s. Leff ∝ c², so c/(2·Leff) ∝ 1/c:
    // 636.4·344/300 = 729.8 Hz.
    QVERIFY2(std::abs(m.eta0 - 0.0032731) < 1e-6, qPrintable(QString::number(m.eta0, 'g', 8)));
    QVERIFY2(std::abs(m.portPipeResonance - 729.8) < 0.5,
             qPrintable(QString::number(m.portPipeResonance)));

    BoxModel line = woofer(5);
    line.lineLength_cm = 172;
    line.lineDualDriver = 1;
    pp::computeDerivedResults(line);
    QVERIFY(std::abs(line.fc - 300 / 3.44) < 1e-9);
}

void TestDerivedResults::lineIsDamped_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("damped");
    // Ø100 mm, 1.2 m. 10 kg/m³ of stuffing takes the quarter-wave peak away (checked below on
    // the line's own tuning); none or a light fill leaves it.
    BoxModel stuffed = woofer(5);
    stuffed.lineStuffing_kgm3 = 10;
    QTest::newRow("stuffed, open, single") << stuffed << true;
    QTest::newRow("empty") << [&] {
        BoxModel m = stuffed;
        m.lineStuffing_kgm3 = 0;
        return m;
    }() << false;
    QTest::newRow("closed end") << [&] {
        BoxModel m = stuffed;
        m.lineClosedEnd = 1;
        return m;
    }() << false;
    QTest::newRow("dual driver") << [&] {
        BoxModel m = stuffed;
        m.lineDualDriver = 1;
        return m;
    }() << false;
    QTest::newRow("no driver data") << [&] {
        BoxModel m = stuffed;
        m.BL = 0;
        return m;
    }() << false;
    QTest::newRow("no bore") << [&] {
        BoxModel m = stuffed;
        m.lineDiameter_mm = 0;
        return m;
    }() << false;
}

void TestDerivedResults::lineIsDamped() {
    QFETCH(BoxModel, model);
    QFETCH(bool, damped);
    QCOMPARE(pp::lineIsDamped(model), damped);
    if (damped) {
        QVERIFY(pp::lineTuning(model) <= 0);
        BoxModel m = model;
        pp::computeDerivedResults(m);
        QCOMPARE(m.fc, 0.0);
    }
}

void TestDerivedResults::lineWallArea_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("length_cm");
    QTest::addColumn<double>("diameter_mm");
    QTest::addColumn<double>("mouthDiameter_mm");
    QTest::addColumn<double>("width_mm");
    QTest::addColumn<double>("height_mm");
    QTest::addColumn<double>("mouthWidth_mm");
    QTest::addColumn<double>("mouthHeight_mm");
    QTest::addColumn<double>("area_m2");

    // Round: π·d·L = π·0.1·1.2 = 0.3770; with a Ø200 mouth 1.2·π·(0.1 + 0.2)/2 = 0.5655.
    QTest::newRow("round") << 0 << 120.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.3770;
    QTest::newRow("round, wider mouth")
        << 0 << 120.0 << 100.0 << 200.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.5655;
    // Rectangular 200 × 100: 2·0.3·1.2 = 0.72; a 300 × 100 mouth: 1.2·(0.6 + 0.8)/2 = 0.84;
    // one mouth size alone does not count.
    QTest::newRow("rect") << 1 << 120.0 << 0.0 << 0.0 << 200.0 << 100.0 << 0.0 << 0.0 << 0.72;
    QTest::newRow("rect, wider mouth")
        << 1 << 120.0 << 0.0 << 0.0 << 200.0 << 100.0 << 300.0 << 100.0 << 0.84;
    QTest::newRow("rect, mouth width only")
        << 1 << 120.0 << 0.0 << 0.0 << 200.0 << 100.0 << 300.0 << 0.0 << 0.72;
    QTest::newRow("no length") << 0 << 0.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("negative length")
        << 1 << -50.0 << 0.0 << 0.0 << 200.0 << 100.0 << 0.0 << 0.0 << 0.0;
}

void TestDerivedResults::lineWallArea() {
    QFETCH(int, shape);
    QFETCH(double, length_cm);
    QFETCH(double, diameter_mm);
    QFETCH(double, mouthDiameter_mm);
    QFETCH(double, width_mm);
    QFETCH(double, height_mm);
    QFETCH(double, mouthWidth_mm);
    QFETCH(double, mouthHeight_mm);
    QFETCH(double, area_m2);
    BoxModel m; // no driver: the area needs only the duct
    m.encType = 5;
    m.lineShape = shape;
    m.lineLength_cm = length_cm;
    m.lineDiameter_mm = diameter_mm;
    m.lineMouthDiameter_mm = mouthDiameter_mm;
    m.lineWidth_mm = width_mm;
    m.lineHeight_mm = height_mm;
    m.lineMouthWidth_mm = mouthWidth_mm;
    m.lineMouthHeight_mm = mouthHeight_mm;
    QVERIFY2(std::abs(pp::lineWallArea_m2(m) - area_m2) < 1e-4,
             qPrintable(QString::number(pp::lineWallArea_m2(m))));
}

void TestDerivedResults::allocatesNothing() {
    for (int type = 0; type <= 5; ++type) {
        BoxModel m = woofer(type);
        m.name = QStringLiteral("Model with a name");
        m.lineStuffing_kgm3 = 5;
        const long before = g_allocations;
        pp::computeDerivedResults(m);
        const long made = g_allocations - before;
        QVERIFY2(made == 0, qPrintable(QString("type %1: %2 allocations").arg(type).arg(made)));
        QVERIFY(m.eta0 > 0);
    }
}

QTEST_APPLESS_MAIN(TestDerivedResults)
#include "tst_derivedresults.moc"
