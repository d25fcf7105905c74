/*
 * Checks the enclosure suggestions made for a driver: the messages for refused drivers, the Qts
 * limits, the sealed, vented and bandpass boxes, and the folding of added mass and isobaric pairs
 * into one equivalent driver. Most tests build a consistent driver with driver(), set encType and
 * call alignments::suggest(). The results are then checked independently, against closed-box
 * formulas or by running the box through the response code in pp. The helper and that code must
 * agree on the speed of sound, a global that init() resets before each test.
 */
#include "alignments.h"
#include "bandpass.h"
#include "ported.h"
#include "ppcore.h"

#include <QtTest>

#include <cmath>

using alignments::Suggestion;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A driver with the given fs, Qts and Vas (Qms 5, Re 6 Ω, Sd 200 cm²), its moving mass and
// force factor worked out from Vas = ρc²·Sd²·Cms, fs = 1/(2π√(Mms·Cms)), Qes = 2π·fs·Mms·Re/BL².
BoxModel driver(double fs, double qts, double vas_L) {
    // Vas 60 L at 30 Hz, for example, gives Cms 1.06 mm/N, Mms 26.6 g.
    BoxModel m;
    m.fs = fs;
    m.Qts = qts;
    m.Qms = 5;
    // Solves Qts = Qms·Qes/(Qms + Qes) for Qes: Qts 0.35 gives 0.35·5/4.65 = 0.376. Qts must stay
    // below the fixed Qms of 5, or Qes turns infinite or negative.
    m.Qes = qts * m.Qms / (m.Qms - qts);
    m.Vas_L = vas_L;
    m.Re = 6;
    m.Sd_cm2 = 200;
    // Sd_cm2 in m²; the two must change together, or Cms no longer belongs to the driver's cone
    // area.
    const double sd = 0.02;
    // The 344 m/s has to match pp::g_C as init() sets it, or the simulated driver would have
    // another Vas than the one asked for.
    const double cms = vas_L * 1e-3 / (1.2 * 344.0 * 344.0 * sd * sd);
    const double w = 2 * kPi * fs;
    const double mms = 1 / (w * w * cms);
    m.mms_g = mms * 1000;
    m.BL = std::sqrt(w * mms * m.Re / m.Qes);
    return m;
}

// Small-signal level in dB of the raw output. It has no reference level, so only differences
// between two results mean something.
double ventedDb(const BoxModel& m, double f) {
    return 20 * std::log10(pp::portedSplRaw(m, f, 0));
}

} // namespace

class TestAlignments : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so a changed global speed of
    // sound can't leak from one case to the next.
    void init() { pp::g_C = 344.0; }

    void suggestionsByType_data();
    void suggestionsByType();
    void withoutDriver();
    void qtsProblemText_data();
    void qtsProblemText();
    void sealedVolume_data();
    void sealedVolume();
    void limits_data();
    void limits();
    void addedMass();
    void addedMassWithQtsOnly();
    void isobaric_data();
    void isobaric();
    void ventedIsFlat_data();
    void ventedIsFlat();
    void bandpass4Search();
    void bandpass6Search();
};

// The order of the sealed rows matters: addedMass() takes the first suggestion as the Butterworth
// one.
void TestAlignments::suggestionsByType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("details");
    QTest::newRow("sealed") << 0 << QStringList{"butterworth", "bessel"}
                            << QStringList{"Flattest response", "Tightest transients"}
                            << QStringList{"Butterworth, Qtc 0.707", "Bessel, Qtc 0.577"};
    QTest::newRow("vented") << 1 << QStringList{"b4"} << QStringList{"Flat, extended bass"}
                            << QStringList{"4th-order Butterworth (B4)"};
    QTest::newRow("bandpass4") << 3 << QStringList{"bp4"} << QStringList{"Flattest passband"}
                               << QStringList{"Maximally flat, equal chambers"};
    QTest::newRow("bandpass6") << 4 << QStringList{"bp6"} << QStringList{"Flattest passband"}
                               << QStringList{"Maximally flat, equal chambers"};
    // Types that have no alignment, and a number that is no known type, give an empty list rather
    // than a refused suggestion.
    QTest::newRow("infinite baffle") << 2 << QStringList() << QStringList() << QStringList();
    QTest::newRow("line") << 5 << QStringList() << QStringList() << QStringList();
    QTest::newRow("unknown") << 9 << QStringList() << QStringList() << QStringList();
}

void TestAlignments::suggestionsByType() {
    QFETCH(int, type);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, details);
    // Qts 0.35 lies under the lowest limit, the Bessel 0.5774, so all suggestions must come back
    // ok.
    BoxModel m = driver(30, 0.35, 80);
    m.encType = type;
    const QList<Suggestion> list = alignments::suggest(m);
    // A failed QCOMPARE leaves the function, so the indexing below stays within the expected
    // lists.
    QCOMPARE(list.size(), ids.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].id, ids[i]);
        QCOMPARE(list[i].title, titles[i]);
        QCOMPARE(list[i].detail, details[i]);
        QVERIFY(list[i].ok);
        QVERIFY(list[i].problem.isEmpty());
    }
}

void TestAlignments::withoutDriver() {
    // Types 2 and 5 are left out because they suggest nothing, and the list must not be empty
    // here.
    for (int type : {0, 1, 3, 4}) {
        BoxModel m;
        m.encType = type;
        const QList<Suggestion> list = alignments::suggest(m);
        // With an empty list the inner loop would pass without checking anything.
        QVERIFY(!list.isEmpty());
        for (const Suggestion& s : list) {
            QVERIFY(!s.ok);
            QCOMPARE(s.problem, QString("Choose a driver first"));
            // QCOMPARE compares doubles relatively, so against 0.0 it accepts nothing but zero
            // itself.
            QCOMPARE(s.volume_L, 0.0);
            QCOMPARE(s.fb_Hz, 0.0);
        }
    }
}

void TestAlignments::qtsProblemText_data() {
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("text");
    QTest::newRow("no driver") << 0.0 << 0.7071 << "Choose a driver first";
    QTest::newRow("negative") << -0.3 << 0.6 << "Choose a driver first";
    // NaN fails every ordered comparison, so a plain test for qts <= 0 would let it through.
    QTest::newRow("NaN") << qQNaN() << 0.6 << "Choose a driver first";
    QTest::newRow("butterworth") << 0.75 << 0.7071 << "Needs Qts below 0.71; this driver has 0.75";
    QTest::newRow("bessel") << 0.75 << 0.5774 << "Needs Qts below 0.58; this driver has 0.75";
    // Both numbers are printed with two decimals, so a driver just over the limit reads the same
    // as the limit.
    QTest::newRow("rounded") << 0.6049 << 0.6 << "Needs Qts below 0.60; this driver has 0.60";
}

void TestAlignments::qtsProblemText() {
    QFETCH(double, qts);
    QFETCH(double, limit);
    QFETCH(QString, text);
    QCOMPARE(alignments::qtsProblem(qts, limit), text);
}

void TestAlignments::sealedVolume_data() {
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("qtc");
    // Solving for the volume: α = (0.7071/0.35)² − 1 = 3.08, so Vb = 60/3.08 = 19.5 L.
    QTest::newRow("butterworth") << 0.35 << 60.0 << 1 << 0.7071;
    QTest::newRow("bessel") << 0.35 << 60.0 << 1 << 0.5774;
    // The drivers' Vas add up: α = (0.7071/0.42)² − 1 = 1.83 and Vb = 2·25/1.83 = 27.3 L.
    QTest::newRow("two drivers") << 0.42 << 25.0 << 2 << 0.7071;
    QTest::newRow("zero drivers count as one") << 0.3 << 40.0 << 0 << 0.5774;
}

void TestAlignments::sealedVolume() {
    QFETCH(double, qts);
    QFETCH(double, vas);
    QFETCH(int, drivers);
    QFETCH(double, qtc);
    BoxModel m = driver(28, qts, vas);
    m.numDrivers = drivers;
    const Suggestion s = alignments::sealedFor(m, qtc);
    QVERIFY(s.ok);
    QVERIFY(s.problem.isEmpty());
    // The closed box: compliance ratio α = n·Vas/Vb, Qtc = Qts·√(1+α), fc = fs·√(1+α).
    const double alpha = std::max(1, drivers) * vas / s.volume_L;
    QVERIFY(std::abs(qts * std::sqrt(1 + alpha) - qtc) < 1e-12);
    // The same ratio scaled by fs/Qts, hence the wider tolerance: at Qts 0.3 an error of 1e-12 in
    // Qtc grows 93 times, to just under 1e-10.
    QVERIFY(std::abs(28 * std::sqrt(1 + alpha) - 28 * qtc / qts) < 1e-10);
    QCOMPARE(s.fb_Hz, 0.0);
    QCOMPARE(s.volumeFront_L, 0.0);
}

void TestAlignments::limits_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("qts");
    QTest::addColumn<QList<bool>>("ok");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("sealed 0.75") << 0 << 0.75 << QList<bool>{false, false}
                                 << QStringList{"Needs Qts below 0.71; this driver has 0.75",
                                                "Needs Qts below 0.58; this driver has 0.75"};
    // The sealed limit excludes equality: with Qts equal to Qtc, α is 0 and the box would have to
    // be infinite. Here Bessel is refused while Butterworth still works.
    QTest::newRow("sealed at the Bessel Qtc")
        << 0 << 0.5774 << QList<bool>{true, false}
        << QStringList{"", "Needs Qts below 0.58; this driver has 0.58"};
    QTest::newRow("sealed at the Butterworth Qtc")
        << 0 << 0.7071 << QList<bool>{false, false}
        << QStringList{"Needs Qts below 0.71; this driver has 0.71",
                       "Needs Qts below 0.58; this driver has 0.71"};
    // Unlike the sealed and bandpass limits, the vented one includes its own value: 0.6 passes and
    // 0.6001 is refused.
    QTest::newRow("vented at 0.6") << 1 << 0.6 << QList<bool>{true} << QStringList{""};
    QTest::newRow("vented above 0.6") << 1 << 0.6001 << QList<bool>{false}
                                      << QStringList{"Needs Qts below 0.60; this driver has 0.60"};
    // At this Qts the ratio g = 0.70710678/Qts is 1, and the chamber volume Vas/(g² − 1) has no
    // finite value.
    QTest::newRow("bandpass4 at 0.70710678")
        << 3 << 0.70710678 << QList<bool>{false}
        << QStringList{"Needs Qts below 0.71; this driver has 0.71"};
    QTest::newRow("bandpass6 at 0.70710678")
        << 4 << 0.70710678 << QList<bool>{false}
        << QStringList{"Needs Qts below 0.71; this driver has 0.71"};
}

void TestAlignments::limits() {
    QFETCH(int, type);
    QFETCH(double, qts);
    QFETCH(QList<bool>, ok);
    QFETCH(QStringList, problems);
    // Qms and Qes stay those of a 0.4 driver (Qes 0.435), so code that worked Qts out from them
    // would accept the rows that must be refused.
    BoxModel m = driver(30, 0.4, 50);
    m.Qts = qts; // the alignments read Qts itself
    m.encType = type;
    const QList<Suggestion> list = alignments::suggest(m);
    QCOMPARE(list.size(), ok.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].ok, ok[i]);
        QCOMPARE(list[i].problem, problems[i]);
        // A refused suggestion carries no volume, and an accepted one must have a positive volume.
        QCOMPARE(list[i].volume_L > 0, ok[i]);
    }
}

void TestAlignments::addedMass() {
    BoxModel m;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.5;
    m.Qts = 5 * 0.5 / 5.5;
    m.mms_g = 50;
    m.addedMass_g = 22; // r = √(72/50) = 1.2
    const BoxModel e = alignments::effectiveDriver(m);
    // Suspension stiffness and losses stay as they are, so fs falls by r (30/1.2 = 25) and each Q
    // rises by r.
    QVERIFY(std::abs(e.fs - 25) < 1e-12);
    QVERIFY(std::abs(e.Qms - 6) < 1e-12);
    QVERIFY(std::abs(e.Qes - 0.6) < 1e-12);
    QVERIFY(std::abs(e.Qts - 6 * 0.6 / 6.6) < 1e-12);
    QVERIFY(std::abs(e.Qts - 1.2 * m.Qts) < 1e-12);
    QCOMPARE(e.mms_g, 72.0);
    // Cleared once it is part of Mms, so a later step can't count the mass twice.
    QCOMPARE(e.addedMass_g, 0.0);
    QCOMPARE(m.addedMass_g, 22.0); // a copy is changed

    // Enough mass pushes a 0.65 driver past the Butterworth limit.
    BoxModel d = driver(30, 0.65, 50);
    // 0.65 is under 0.7071, so the bare driver gets its Butterworth box; the refusal below comes
    // from the mass alone.
    d.encType = 0;
    QVERIFY(alignments::suggest(d).first().ok);
    d.addedMass_g = d.mms_g * 0.44; // r = 1.2: Qts 0.78
    const Suggestion s = alignments::suggest(d).first();
    QVERIFY(!s.ok);
    QCOMPARE(s.problem, QString("Needs Qts below 0.71; this driver has 0.78"));

    // Without a moving mass there is nothing to fold; the added mass is dropped all the same.
    BoxModel none;
    none.fs = 30;
    none.addedMass_g = 10;
    const BoxModel n = alignments::effectiveDriver(none);
    QCOMPARE(n.fs, 30.0);
    QCOMPARE(n.addedMass_g, 0.0);
}

void TestAlignments::addedMassWithQtsOnly() {
    // Typed by hand without Qms and Qes: the total Q still rises with the mass.
    BoxModel m;
    // Qms and Qes stay 0, so combining them would give 0/0; Qts has to be scaled directly, by
    // √(36/25) = 1.2.
    m.fs = 40;
    m.Qts = 0.4;
    m.mms_g = 25;
    m.addedMass_g = 11; // r = 1.2
    const BoxModel e = alignments::effectiveDriver(m);
    QVERIFY(std::abs(e.Qts - 0.48) < 1e-12);
    QVERIFY(std::abs(e.fs - 40 / 1.2) < 1e-12);
}

void TestAlignments::isobaric_data() {
    QTest::addColumn<int>("wiring");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dualLine");
    QTest::addColumn<double>("mms");
    QTest::addColumn<double>("vas");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("bl");
    // Two coupled cones double Mms and halve Vas. Series voice coils double both Re and BL;
    // parallel coils halve Re and keep BL. Either way Mms·Re/BL² stays 2.4 (80·12/400 or 80·3/100,
    // as 40·6/100 for one driver), so Qes doesn't change.
    QTest::newRow("series") << 0 << 0 << 0 << 80.0 << 25.0 << 12.0 << 20.0;
    QTest::newRow("parallel") << 1 << 0 << 0 << 80.0 << 25.0 << 3.0 << 10.0;
    QTest::newRow("separate amplifiers") << 2 << 1 << 0 << 80.0 << 25.0 << 12.0 << 20.0;
    QTest::newRow("line") << 0 << 5 << 0 << 80.0 << 25.0 << 12.0 << 20.0;
    // With lineDualDriver set, a line keeps the mass, Vas, Re and BL of one driver; the power and
    // mounting checks are still the same as in the other rows.
    QTest::newRow("dual-driver line") << 0 << 5 << 1 << 40.0 << 50.0 << 6.0 << 10.0;
}

void TestAlignments::isobaric() {
    QFETCH(int, wiring);
    QFETCH(int, type);
    QFETCH(int, dualLine);
    QFETCH(double, mms);
    QFETCH(double, vas);
    QFETCH(double, re);
    QFETCH(double, bl);
    BoxModel m;
    m.fs = 30;
    m.Qts = 0.4;
    m.mms_g = 40;
    m.Vas_L = 50;
    m.Re = 6;
    m.BL = 10;
    m.pe_W = 100;
    m.mounting = 1;
    m.wiringMode = wiring;
    m.encType = type;
    m.lineDualDriver = dualLine;
    const BoxModel e = alignments::effectiveDriver(m);
    QCOMPARE(e.mms_g, mms);
    QCOMPARE(e.Vas_L, vas);
    QCOMPARE(e.Re, re);
    QCOMPARE(e.BL, bl);
    // Power handling doubles in every row, and mounting goes back to 0 because the result already
    // stands for the pair.
    QCOMPARE(e.pe_W, 200.0);
    QCOMPARE(e.mounting, 0);
    // Twice the mass on half the compliance leaves the resonance where it was.
    QCOMPARE(e.fs, 30.0);
    QCOMPARE(e.Qts, 0.4);
}

void TestAlignments::ventedIsFlat_data() {
    QTest::addColumn<double>("qts");
    QTest::newRow("0.3") << 0.3;
    QTest::newRow("0.4") << 0.4;
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("0.6") << 0.6;
}

void TestAlignments::ventedIsFlat() {
    // "Flat, extended bass": the suggested box, simulated small-signal with QL 7, has no peak
    // more than 1 dB above its level at 10·fs and is down 3 dB only below 1.5·fs.
    QFETCH(double, qts);
    const double fs = 30;
    BoxModel m = driver(fs, qts, 60);
    m.encType = 1;
    const Suggestion s = alignments::suggest(m).first();
    QVERIFY(s.ok);
    // The volume rule gives Vas itself at Qts 0.4, 26.3 L at 0.3 and 192 L at 0.6.
    QVERIFY(std::abs(s.volume_L - 60 * std::pow(qts / 0.4, 2.87)) < 1e-9);
    m.volumeL = s.volume_L;
    m.fb = s.fb_Hz;
    m.QL = 7;

    const double ref = ventedDb(m, 10 * fs);
    double peak = -1e9;
    double peakAt = 0;
    double f3 = 0; // lowest frequency from which the response stays within 3 dB of ref
    const int points = 600;
    for (int i = points - 1; i >= 0; --i) {
        // Even steps in log f from 3 to 300 Hz, about 0.8 % apart; the top point is the reference
        // frequency.
        const double f = fs / 10 * std::pow(100.0, double(i) / (points - 1));
        const double db = ventedDb(m, f);
        if (db > peak) {
            peak = db;
            peakAt = f;
        }
        // Going down in frequency, f3 takes the first point more than 3 dB down; the test for 0
        // keeps lower points from replacing it.
        if (f3 == 0 && db < ref - 3) f3 = f;
    }
    QVERIFY2(
        peak <= ref + 1,
        qPrintable(
            QString("peak %1 dB at %2 Hz, fb %3 Hz").arg(peak - ref).arg(peakAt).arg(s.fb_Hz)));
    // f3 stays 0 if no point falls 3 dB, which must fail as well.
    QVERIFY2(f3 > 0 && f3 < 1.5 * fs, qPrintable(QString("f3 %1 Hz").arg(f3)));
}

void TestAlignments::bandpass4Search() {
    BoxModel m = driver(35, 0.35, 60);
    m.encType = 3;
    m.QLFront = 0; // the trial takes 7
    const Suggestion s = alignments::suggest(m).first();
    QVERIFY(s.ok);
    // g = 2.02 gives two chambers of 60/3.08 = 19.5 L and fc = 70.7 Hz, so the front tuning is
    // searched from 38.9 to 91.9 Hz.
    const double g = 0.70710678 / 0.35;
    const double chamber = 60 / (g * g - 1);
    const double fc = 35 * g;
    QVERIFY(std::abs(s.volume_L - chamber) < 1e-9);
    QCOMPARE(s.volumeFront_L, s.volume_L);
    QCOMPARE(s.fb_Hz, 0.0);
    QVERIFY(s.fbFront_Hz >= 0.55 * fc && s.fbFront_Hz <= 1.3 * fc);

    BoxModel t = m;
    t.volumeL = t.volumeFront_L = chamber;
    // Must equal the loss Q the search falls back on, or the ripples compared below belong to
    // another box.
    t.QLFront = 7;
    auto ripple = [&t](double fbFront) {
        t.fbFront = fbFront;
        // The 0.12 trims the band edges; untrimmed, the ripple would be about 3 dB whatever the
        // tuning. A response that is not ok counts as 1e9, so it can't beat a usable tuning.
        const pp::BandpassResponse r = pp::bandpassResponse(t, 0.12);
        return r.ok ? r.rippleDb : 1e9;
    };
    const double found = ripple(s.fbFront_Hz);
    // No worse than where the search starts, nor than anywhere on a coarse scan.
    QVERIFY(found <= ripple(1.3 * fc - 0.6180339887498949 * 0.75 * fc) + 1e-9);
    // The golden-section start points on a range 0.75·fc wide: 0.836·fc (59.1 Hz) above and
    // 1.014·fc (71.7 Hz) here.
    QVERIFY(found <= ripple(0.55 * fc + 0.6180339887498949 * 0.75 * fc) + 1e-9);
    // 21 tunings 0.0375·fc apart catch a search that settled in a poor local minimum; 0.05 dB is
    // the slack allowed.
    for (int i = 0; i <= 20; ++i)
        QVERIFY(found <= ripple(fc * (0.55 + 0.75 * i / 20)) + 0.05);
}

void TestAlignments::bandpass6Search() {
    BoxModel m = driver(30, 0.3, 80);
    m.encType = 4;
    const Suggestion s = alignments::suggest(m).first();
    QVERIFY(s.ok);
    // g = 2.36 gives chambers of 80/4.56 = 17.6 L and fc = 70.7 Hz.
    const double g = 0.70710678 / 0.3;
    const double chamber = 80 / (g * g - 1);
    const double fc = 30 * g;
    QVERIFY(std::abs(s.volume_L - chamber) < 1e-9);
    QCOMPARE(s.volumeFront_L, s.volume_L);
    QVERIFY(s.fb_Hz >= 0.4 * fc && s.fb_Hz <= 1.05 * fc);
    // The front port may not be tuned below the rear one, so the lower bound moves up with fb.
    QVERIFY(s.fbFront_Hz >= std::max(0.85 * fc, s.fb_Hz) && s.fbFront_Hz <= 1.7 * fc);

    BoxModel t = m;
    t.volumeL = t.volumeFront_L = chamber;
    auto ripple = [&t](double fb, double fbFront) {
        t.fb = fb;
        t.fbFront = fbFront;
        const pp::BandpassResponse r = pp::bandpassResponse(t, 0.12);
        return r.ok ? r.rippleDb : 1e9;
    };
    const double found = ripple(s.fb_Hz, s.fbFront_Hz);
    // The search starts with the front chamber at 1.05·fc and the rear at its first probes.
    const double span = 0.65 * fc;
    // The first rear probes are 0.648·fc (45.8 Hz) and 0.802·fc (56.7 Hz), with the front at 74.2
    // Hz.
    QVERIFY(found <= ripple(1.05 * fc - 0.6180339887498949 * span, 1.05 * fc) + 1e-9);
    QVERIFY(found <= ripple(0.4 * fc + 0.6180339887498949 * span, 1.05 * fc) + 1e-9);
    // A point between the two probes, so the result is also held against a tuning that is not a
    // starting one.
    QVERIFY(found <= ripple(0.7 * fc, 1.05 * fc) + 1e-9);
}

// Runs without a GUI application. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAlignments)
#include "tst_alignments.moc"
