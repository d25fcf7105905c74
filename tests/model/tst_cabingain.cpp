#include "cabingain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace cabingain;

namespace {

// The curves the fixtures were written from (data/make_cabin_sweeps.py): a woofer at 95 dB
// with a 2nd-order high-pass at 38 Hz, Q 0.75; at the listening position 12 dB lower and
// lifted by a cabin of f0 40 Hz, Q 1.1, gain 14 dB.
constexpr double kCabF0 = 40, kCabQ = 1.1, kCabGain = 14;

double nearfieldLevel(double f) {
    const double x = f / 38.0;
    return 95 + 20 * std::log10(x * x / std::sqrt(std::pow(1 - x * x, 2) + std::pow(x / 0.75, 2)));
}

double listeningLevel(double f, double gain = kCabGain) {
    const double x = f / kCabF0;
    const double m = -10 * std::log10(std::pow(1 - x * x, 2) + std::pow(x / kCabQ, 2));
    const double y = gain + m;
    return nearfieldLevel(f) - 12 + (y + std::sqrt(y * y + 4)) / 2;
}

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(KV_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
    return file.readAll();
}

void verifyDefaults(const CabinFit& fit) {
    QVERIFY(!fit.ok);
    QCOMPARE(fit.f0, 30.0);
    QCOMPARE(fit.Q, 3.0);
    QCOMPARE(fit.gain, 6.0);
    QCOMPARE(fit.rms, 0.0);
    QCOMPARE(fit.offset, 0.0);
}

// A listening-position export like the fixtures (space style, 1/48 octave from 5 Hz to 1 kHz)
// with a cabin of the given gain.
QByteArray listeningExport(double gain) {
    QByteArray out = "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (int k = 0; k <= 366; ++k) {
        const double f = 5 * std::pow(2.0, k / 48.0);
        out += QByteArray::number(f, 'f', 3) + ' ' +
               QByteArray::number(listeningLevel(f, gain), 'f', 3) + " 0.0\n";
    }
    return out;
}

// The data lines of a parsed export, written back out in the space style.
QByteArray linesOf(const QList<double>& f, const QList<double>& l) {
    QByteArray out;
    for (qsizetype i = 0; i < f.size(); ++i)
        out += QByteArray::number(f[i], 'f', 3) + ' ' + QByteArray::number(l[i], 'f', 3) + '\n';
    return out;
}

// An export with the data lines whose frequency passes `drop` left out; comment lines stay.
template <typename Drop> QByteArray without(const QByteArray& text, Drop drop) {
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty()) continue;
        if (!line.startsWith('*') && drop(line.left(line.indexOf(' ')).toDouble())) continue;
        out += line + '\n';
    }
    return out;
}

QByteArray keepOnly(const QByteArray& text, double from, double to) {
    return without(text, [=](double f) { return f < from || f > to; });
}

// A hole in the sweep: the points strictly between from and to are left out.
QByteArray withHole(const QByteArray& text, double from, double to) {
    return without(text, [=](double f) { return f > from && f < to; });
}

} // namespace

class TestCabinGain : public QObject {
    Q_OBJECT
private slots:
    void resonanceModel();
    void parseLine_data();
    void parseLine();
    void exportStyles_data();
    void exportStyles();
    void decimalCommaFileReadsNothing();
    void mixedStylesReadEveryLine();
    void resampleGridAndSmoothing();
    void fitRecoversExactModel_data();
    void fitRecoversExactModel();
    void fitNeedsTwelvePointsInBand();
    void fitOutsideGridOrPoorFails_data();
    void fitOutsideGridOrPoorFails();
    void uncoveredBandFails_data();
    void uncoveredBandFails();
    void repeatedFrequenciesFail();
    void gainOutsideTheFieldFails_data();
    void gainOutsideTheFieldFails();
    void identicalSweepsFindNoCabin();
    void refusedPairsSayWhy_data();
    void refusedPairsSayWhy();
    void fitsAtTheEdgeNameIt();
    void unorderedFrequenciesFitLikeOrdered();
    void badInput_data();
    void badInput();
    void hugeInput();
};

void TestCabinGain::resonanceModel() {
    // At f0: x = 1, M = -10·log10(1/Q²) = 20·log10(Q).
    QVERIFY(qAbs(resonance_dB(40, 40, 2.0) - 20 * std::log10(2.0)) < 1e-12);
    // One octave above with Q = 1/√2: -10·log10((1 - 4)² + 2²·2) = -10·log10(17).
    QVERIFY(qAbs(resonance_dB(80, 40, M_SQRT1_2) + 10 * std::log10(17.0)) < 1e-12);
    // Far below: 0 dB.
    QVERIFY(qAbs(resonance_dB(0.01, 40, 1.0)) < 1e-6);
    // The floor of 1e-12 caps the peak of a huge Q at 120 dB.
    QCOMPARE(resonance_dB(40, 40, 1e9), 120.0);
}

void TestCabinGain::parseLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("freq");
    QTest::addColumn<double>("level");

    QTest::newRow("spaces") << QByteArray("20.000 68.42 -12.3") << true << 20.0 << 68.42;
    QTest::newRow("comma and space") << QByteArray("20.000, 0.000, -45.2") << true << 20.0 << 0.0;
    QTest::newRow("tabs") << QByteArray("20.000\t-6.910\t0.0") << true << 20.0 << -6.91;
    QTest::newRow("two columns") << QByteArray("31.5 70") << true << 31.5 << 70.0;
    QTest::newRow("blanks around, CRLF") << QByteArray(" \t 25 71.5  \r") << true << 25.0 << 71.5;
    QTest::newRow("runs of separators") << QByteArray("25,  \t 71.5 ,\t9") << true << 25.0 << 71.5;
    QTest::newRow("exponent") << QByteArray("1.25e2 -3e-1") << true << 125.0 << -0.3;
    QTest::newRow("comment") << QByteArray("* 20.000 68.42 -12.3") << false << 0.0 << 0.0;
    QTest::newRow("one field") << QByteArray("20.000") << false << 0.0 << 0.0;
    QTest::newRow("words") << QByteArray("Freq SPL Phase") << false << 0.0 << 0.0;
    QTest::newRow("decimal commas") << QByteArray("20,5 65,3") << false << 0.0 << 0.0;
    QTest::newRow("comma without blank") << QByteArray("20.5,65.3") << false << 0.0 << 0.0;
    QTest::newRow("zero frequency") << QByteArray("0 70") << false << 0.0 << 0.0;
    QTest::newRow("negative frequency") << QByteArray("-20 70") << false << 0.0 << 0.0;
    QTest::newRow("nan frequency") << QByteArray("nan 70") << false << 0.0 << 0.0;
    QTest::newRow("inf frequency") << QByteArray("inf 70") << false << 0.0 << 0.0;
    QTest::newRow("nan level") << QByteArray("20 nan") << false << 0.0 << 0.0;
    QTest::newRow("inf level") << QByteArray("20 -inf") << false << 0.0 << 0.0;
    QTest::newRow("overflowing level") << QByteArray("20 1e400") << false << 0.0 << 0.0;
    QTest::newRow("trailing junk") << QByteArray("20Hz 70dB") << false << 0.0 << 0.0;
    QTest::newRow("NUL inside") << QByteArray("20\0 70", 6) << false << 0.0 << 0.0;
}

void TestCabinGain::parseLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, read);
    QFETCH(double, freq);
    QFETCH(double, level);
    QList<double> f{1, 2, 3}, l{4, 5, 6}; // cleared first
    QVERIFY(!parseRewExport(line, f, l)); // one point is never enough
    QCOMPARE(f.size(), read ? 1 : 0);
    QCOMPARE(l.size(), f.size());
    if (read) {
        QCOMPARE(f[0], freq);
        QCOMPARE(l[0], level);
    }
    // Followed by a second good line the pair is read.
    QCOMPARE(parseRewExport(line + "\n40 80\n", f, l), read);
}

void TestCabinGain::exportStyles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("spaces") << QByteArray("cabin_listening_spaces.txt");
    QTest::newRow("comma and space") << QByteArray("cabin_listening_comma.txt");
    QTest::newRow("tabs") << QByteArray("cabin_listening_tabs.txt");
}

void TestCabinGain::exportStyles() {
    QFETCH(QByteArray, file);
    QList<double> f, l;
    QVERIFY(parseRewExport(fixture(file.constData()), f, l));
    // 1/48 octave from 5 Hz up to 1 kHz: 5·2^(k/48) <= 1000 for k = 0 .. 366.
    QCOMPARE(f.size(), 367);
    for (qsizetype k = 0; k < f.size(); k += 61) {
        const double fk = 5 * std::pow(2.0, k / 48.0);
        QVERIFY2(qAbs(f[k] - fk) <= 0.0005, qPrintable(QString::number(k)));
        QVERIFY2(qAbs(l[k] - listeningLevel(fk)) <= 0.0006, qPrintable(QString::number(k)));
    }

    // Every style gives the same points as the space style, and so the same fit.
    QList<double> fs, ls;
    QVERIFY(parseRewExport(fixture("cabin_listening_spaces.txt"), fs, ls));
    QCOMPARE(f, fs);
    QCOMPARE(l, ls);

    // The fit finds the cabin the files were written from. The 1/6-octave smoothing and the
    // rounded maximum of the cabin boost (0.2 dB off gain + M at 80 Hz) pull it slightly.
    const CabinFit fit =
        fitFromSweepPair(fixture("cabin_nearfield.txt"), fixture(file.constData()));
    QVERIFY(fit.ok);
    QVERIFY2(qAbs(fit.f0 - kCabF0) < 1.0, qPrintable(QString::number(fit.f0)));
    QVERIFY2(qAbs(fit.Q - kCabQ) < 0.1, qPrintable(QString::number(fit.Q)));
    QVERIFY2(qAbs(fit.gain - kCabGain) < 0.3, qPrintable(QString::number(fit.gain)));
    QVERIFY2(fit.rms < 0.3, qPrintable(QString::number(fit.rms)));
    // Midband difference is the 12 dB distance loss; the offset is that plus the gain.
    QVERIFY2(qAbs(fit.offset - (kCabGain - 12)) < 0.5, qPrintable(QString::number(fit.offset)));
}

void TestCabinGain::decimalCommaFileReadsNothing() {
    QList<double> f, l;
    QVERIFY(!parseRewExport(fixture("cabin_listening_decimal_comma.txt"), f, l));
    QVERIFY(f.isEmpty());
    QVERIFY(l.isEmpty());
    verifyDefaults(fitFromSweepPair(fixture("cabin_nearfield.txt"),
                                    fixture("cabin_listening_decimal_comma.txt")));
}

void TestCabinGain::mixedStylesReadEveryLine() {
    QList<double> f, l, fRef, lRef;
    QVERIFY(parseRewExport(fixture("cabin_nearfield_mixed.txt"), f, l));
    QVERIFY(parseRewExport(fixture("cabin_nearfield.txt"), fRef, lRef));
    QCOMPARE(f.size(), 367);
    QCOMPARE(f, fRef);
    QCOMPARE(l, lRef);
    QVERIFY(qAbs(l[100] - nearfieldLevel(5 * std::pow(2.0, 100 / 48.0))) <= 0.0006);
}

void TestCabinGain::resampleGridAndSmoothing() {
    QList<double> gf, gl;
    // Outside the input the end levels hold; a constant stays constant through the smoothing.
    logResample({100, 200}, {7, 7}, gf, gl);
    QCOMPARE(gf.size(), 240);
    QCOMPARE(gl.size(), 240);
    QCOMPARE(gf.first(), 10.0);
    QVERIFY(qAbs(gf.last() - 400) < 1e-9);
    int inFitBand = 0;
    for (qsizetype i = 0; i < gf.size(); ++i) {
        QVERIFY(qAbs(gl[i] - 7) < 1e-12);
        // Even steps in log f: f_i = 10·40^(i/239).
        QVERIFY(qAbs(gf[i] - 10 * std::pow(40.0, i / 239.0)) < 1e-9 * gf[i]);
        inFitBand += gf[i] >= 10 && gf[i] <= 80;
    }
    QCOMPARE(inFitBand, 135);

    // A 10 dB step at 100 Hz: the symmetric Gaussian gives the midpoint at the step, and the
    // step is fully there half an octave away (0.5 / 0.0708 = 7 widths).
    logResample({10, 99.999, 100.001, 400}, {0, 0, 10, 10}, gf, gl);
    qsizetype atStep = 0;
    for (qsizetype i = 0; i < gf.size(); ++i)
        if (qAbs(std::log2(gf[i] / 100)) < qAbs(std::log2(gf[atStep] / 100))) atStep = i;
    // That grid point lies at most half a step (log2(40)/239/2 = 0.0112 octave = 0.158 σ)
    // from the step, so it reads 5 dB ± 10·(Φ(0.158) − 0.5) = ± 0.63 dB.
    QVERIFY(qAbs(gl[atStep] - 5) < 0.7);
    for (qsizetype i = 0; i < gf.size(); ++i) {
        const double oct = std::log2(gf[i] / 100);
        if (oct < -0.5) QVERIFY(gl[i] < 1e-6);
        if (oct > 0.5) QVERIFY(gl[i] > 10 - 1e-6);
    }

    logResample({}, {}, gf, gl);
    QVERIFY(gf.isEmpty() && gl.isEmpty());
}

void TestCabinGain::fitRecoversExactModel_data() {
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("Q");
    QTest::addColumn<double>("offset");
    QTest::newRow("35 Hz, Q 2") << 35.0 << 2.0 << 5.0;
    QTest::newRow("22.35 Hz, Q 0.93") << 22.35 << 0.93 << -3.0;
    QTest::newRow("61.2 Hz, Q 4.46") << 61.2 << 4.46 << 0.0;
    QTest::newRow("low and damped") << 16.3 << 0.62 << 10.0;
}

void TestCabinGain::fitRecoversExactModel() {
    QFETCH(double, f0);
    QFETCH(double, Q);
    QFETCH(double, offset);
    // An exact model curve plus an offset on 71 points of 10 to 80 Hz (and some outside the
    // band, which the fit must leave out): the fine search lands within one step of it.
    QList<double> f, l;
    for (int i = 0; i <= 80; ++i) {
        const double fi = 5 + i * 1.25;
        f.append(fi);
        l.append(fi > 80 || fi < 10 ? 1000.0 : offset + resonance_dB(fi, f0, Q));
    }
    const CabinFit fit = fitCabin(f, l);
    QVERIFY(fit.ok);
    QVERIFY2(qAbs(fit.f0 - f0) <= 0.05 + 1e-9, qPrintable(QString::number(fit.f0)));
    QVERIFY2(qAbs(fit.Q - Q) <= 0.02 + 1e-9, qPrintable(QString::number(fit.Q)));
    QVERIFY(fit.rms < 0.2);
    QVERIFY(qAbs(fit.offset - offset) < 0.2);
    QCOMPARE(fit.gain, 6.0); // only the pair fit sets the gain
}

void TestCabinGain::fitNeedsTwelvePointsInBand() {
    QList<double> f, l;
    for (int i = 0; i < 11; ++i) {
        f.append(10 + i * 7); // 10 … 80 Hz
        l.append(resonance_dB(f.last(), 40, 1.5));
    }
    f += {5, 9.99, 80.01, 200}; // outside the band
    l += {0, 0, 0, 0};
    verifyDefaults(fitCabin(f, l));
    f.append(45);
    l.append(resonance_dB(45, 40, 1.5));
    QVERIFY(fitCabin(f, l).ok);
    // A non-finite level does not count as a point.
    l.last() = qQNaN();
    verifyDefaults(fitCabin(f, l));
}

void TestCabinGain::fitOutsideGridOrPoorFails_data() {
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("Q");
    QTest::addColumn<double>("ripple"); // dB, alternating + and − on every other point
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("named"); // how the failure's note begins
    // The coarse grid holds f0 15 to 70 Hz and Q 0.4 to 6; the fine search may walk up to one
    // step beyond it, which is no fit.
    const QString edge =
        QStringLiteral("Fit failed — the best fit lies at the edge of what the fit searches: ");
    QTest::newRow("on the grid, clean") << 40.0 << 1.1 << 0.0 << true << QString();
    QTest::newRow("on the grid, 4 dB ripple") << 40.0 << 1.1 << 4.0 << true << QString();
    QTest::newRow("on the grid, 9 dB ripple")
        << 40.0 << 1.1 << 9.0 << false << QStringLiteral("Fit failed — the best fit (f0 ");
    QTest::newRow("resonance below the grid") << 12.0 << 1.1 << 0.0 << false << edge + "f0 ";
    QTest::newRow("resonance above the grid") << 90.0 << 1.1 << 0.0 << false << edge + "f0 ";
    QTest::newRow("Q below the grid") << 40.0 << 0.25 << 0.0 << false << edge + "Q ";
    QTest::newRow("Q above the grid") << 40.0 << 9.0 << 0.0 << false << edge + "Q ";
}

void TestCabinGain::fitOutsideGridOrPoorFails() {
    QFETCH(double, f0);
    QFETCH(double, Q);
    QFETCH(double, ripple);
    QFETCH(bool, ok);
    QFETCH(QString, named);
    QList<double> f, l;
    for (int i = 0; i < 72; ++i) { // an even count: the ripple has a mean of 0
        f.append(10 + i * 70.0 / 71);
        l.append(resonance_dB(f.last(), f0, Q) + (i % 2 ? ripple : -ripple));
    }
    const CabinFit fit = fitCabin(f, l);
    if (!ok) {
        verifyDefaults(fit);
        QVERIFY2(fit.problem.startsWith(named), qPrintable(fit.problem));
        if (ripple > 0) {
            // A ripple of ±9 dB leaves 9 dB at the true pair; the best fit is no worse, and
            // above the 6 dB a fit may leave.
            const QRegularExpression rms(QStringLiteral("RMS error of ([0-9.]+) dB; a cabin fit "
                                                        "may leave up to 6 dB\\.$"));
            const QRegularExpressionMatch m = rms.match(fit.problem);
            QVERIFY2(m.hasMatch(), qPrintable(fit.problem));
            QVERIFY(m.captured(1).toDouble() > 6 && m.captured(1).toDouble() <= 9);
        }
        return;
    }
    QVERIFY(fit.ok);
    // A ripple of ±a about the true curve leaves an RMS of at most a at the true pair.
    QVERIFY2(fit.rms <= ripple + 1e-6 && fit.rms >= ripple - 0.5,
             qPrintable(QString::number(fit.rms)));
    QVERIFY(fit.rms <= kMaxFitRms_dB);
    QVERIFY2(qAbs(fit.f0 - f0) < 1.0, qPrintable(QString::number(fit.f0)));
}

void TestCabinGain::uncoveredBandFails_data() {
    QTest::addColumn<QByteArray>("nearfield");
    QTest::addColumn<QByteArray>("listening");
    QTest::addColumn<QString>("problem"); // empty: the fit succeeds
    const QByteArray near = fixture("cabin_nearfield.txt");
    const QByteArray listen = fixture("cabin_listening_spaces.txt");
    // The fixtures hold 5·2^(k/48) Hz, k = 0 … 366, written to three decimals.
    const QString needs = QStringLiteral("; the fit needs 10–400 Hz.");

    // The first point from 100 Hz up is k = 208 (48·log2 20 = 207.5): 100.79 Hz.
    QTest::newRow("nearfield from 100 Hz")
        << keepOnly(near, 100, 1e9) << listen
        << QStringLiteral("Fit failed — the nearfield file has no data below 101 Hz") + needs;
    // The last point up to 200 Hz is k = 255 (48·log2 40 = 255.5): 198.7 Hz.
    QTest::newRow("listening up to 200 Hz")
        << near << keepOnly(listen, 0, 200)
        << QStringLiteral("Fit failed — the listening-position file has no data above 199 Hz") +
               needs;
    // Without 30 to 60 Hz: k = 124 (29.96 Hz) is followed by k = 173 (60.8 Hz), an octave on.
    QTest::newRow("listening with a hole")
        << near << withHole(listen, 30, 60)
        << QStringLiteral("Fit failed — the listening-position file has no data between 30 and "
                          "61 Hz") +
               needs;
    // The ends may fall short by 1/6 octave, 11.22 Hz at the bottom and 356.4 Hz at the top:
    // k = 58 is 11.56 Hz, k = 57 is 11.39 Hz.
    QTest::newRow("nearfield from 11.5 Hz")
        << keepOnly(near, 11.5, 1e9) << listen
        << QStringLiteral("Fit failed — the nearfield file has no data below 11.6 Hz") + needs;
    QTest::newRow("nearfield from 11 Hz, 10–360 Hz")
        << keepOnly(near, 11, 360) << listen << QString();
    QTest::newRow("listening from 11 Hz, 10–360 Hz")
        << near << keepOnly(listen, 11, 360) << QString();
    // A hole of just under half an octave: without 30 to 41.5 Hz, k = 124 (29.96 Hz) is
    // followed by k = 147 (41.79 Hz), 23/48 octave on.
    QTest::newRow("listening with a hole under half an octave")
        << near << withHole(listen, 30, 41.5) << QString();
}

void TestCabinGain::uncoveredBandFails() {
    QFETCH(QByteArray, nearfield);
    QFETCH(QByteArray, listening);
    QFETCH(QString, problem);
    const CabinFit fit = fitFromSweepPair(nearfield, listening);
    QCOMPARE(fit.problem, problem);
    if (!problem.isEmpty()) {
        verifyDefaults(fit);
        return;
    }
    // Covered within the slack: the fit still finds the cabin the sweeps were written with.
    QVERIFY(fit.ok);
    QVERIFY2(qAbs(fit.f0 - kCabF0) < 1.5, qPrintable(QString::number(fit.f0)));
    QVERIFY2(qAbs(fit.gain - kCabGain) < 1.0, qPrintable(QString::number(fit.gain)));
}

void TestCabinGain::repeatedFrequenciesFail() {
    // Two columns of one export read as two measurements: every frequency comes twice, once
    // with its level and once with its phase, and the sorted curve jumps between the two.
    QList<double> lf, ll;
    QVERIFY(parseRewExport(fixture("cabin_listening_spaces.txt"), lf, ll));
    QByteArray twice = fixture("cabin_listening_spaces.txt");
    for (const QByteArray& line : fixture("cabin_listening_spaces.txt").split('\n')) {
        const QList<QByteArray> cols = line.split(' ');
        if (cols.size() == 3 && !line.startsWith('*')) twice += cols[0] + ' ' + cols[2] + '\n';
    }
    QList<double> tf, tl;
    QVERIFY(parseRewExport(twice, tf, tl));
    QCOMPARE(tf.size(), 2 * lf.size());
    // Both files cover the band, but the curve is no cabin; the note says what is wrong with
    // the file, naming its first repeated frequency.
    const QString repeated = QStringLiteral(
        "Fit failed — the %1 file gives 5.0 Hz more than once, with different levels; it should "
        "hold one measurement.");
    const CabinFit fit = fitFromSweepPair(fixture("cabin_nearfield.txt"), twice);
    verifyDefaults(fit);
    QCOMPARE(fit.problem, repeated.arg("listening-position"));
    const CabinFit nearTwice = fitFromSweepPair(twice, fixture("cabin_listening_spaces.txt"));
    verifyDefaults(nearTwice);
    QCOMPARE(nearTwice.problem, repeated.arg("nearfield"));

    // Every frequency the same: a file of one point many times covers nothing.
    QByteArray one = "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (int i = 0; i < 400; ++i)
        one += "50.000 " + QByteArray::number(80 + i % 7) + " 0.0\n";
    const CabinFit single = fitFromSweepPair(fixture("cabin_nearfield.txt"), one);
    verifyDefaults(single);
    QCOMPARE(single.problem, QStringLiteral("Fit failed — the listening-position file has no data "
                                            "below 50 Hz; the fit needs 10–400 Hz."));
}

void TestCabinGain::gainOutsideTheFieldFails_data() {
    QTest::addColumn<double>("cabin");   // dB, the gain the listening export is written with
    QTest::addColumn<double>("gain");    // dB, the gain against the midband; 0: no fit
    QTest::addColumn<QString>("beyond"); // the refused gain as the note gives it
    // A strong cabin still lifts the midband: the gain is the cabin's less the mean boost over
    // the grid points from 150 to 400 Hz, worked by hand from the fixtures' curves. The
    // manager takes gains up to 30 dB.
    QTest::newRow("14 dB") << 14.0 << 13.94 << QString();
    QTest::newRow("33 dB, 29.59 against the midband") << 33.0 << 29.59 << QString();
    QTest::newRow("35 dB, 30.28 against the midband") << 35.0 << 0.0 << "30.3";
    QTest::newRow("40 dB, 31.08 against the midband") << 40.0 << 0.0 << "31.1";
}

void TestCabinGain::gainOutsideTheFieldFails() {
    QFETCH(double, cabin);
    QFETCH(double, gain);
    QFETCH(QString, beyond);
    const CabinFit fit = fitFromSweepPair(fixture("cabin_nearfield.txt"), listeningExport(cabin));
    if (gain == 0) {
        // The shape fits; only the gain is beyond what a cabin environment may hold, and the
        // note gives it.
        verifyDefaults(fit);
        QCOMPARE(fit.problem, QStringLiteral("Fit failed — the fitted gain of %1 dB lies outside "
                                             "the -10 to 30 dB a cabin environment may hold.")
                                  .arg(beyond));
        return;
    }
    QVERIFY(fit.ok);
    // Smoothing pulls the fit slightly, as in exportStyles.
    QVERIFY2(qAbs(fit.gain - gain) < 0.3, qPrintable(QString::number(fit.gain)));
    QVERIFY2(qAbs(fit.f0 - kCabF0) < 1.0, qPrintable(QString::number(fit.f0)));
}

void TestCabinGain::identicalSweepsFindNoCabin() {
    // A flat difference (0 dB, or the same sweep 5 dB lower): no cabin, and the note says the
    // two files hold one measurement rather than asking for data below 80 Hz they have.
    const QString same = QStringLiteral("Fit failed — the two files hold the same measurement; "
                                        "the second should be taken at the listening position.");
    const QByteArray near = fixture("cabin_nearfield.txt");
    const CabinFit fit = fitFromSweepPair(near, near);
    verifyDefaults(fit);
    QCOMPARE(fit.problem, same);

    QList<double> f, l;
    QVERIFY(parseRewExport(near, f, l));
    for (double& level : l)
        level -= 5;
    const CabinFit lower = fitFromSweepPair(near, linesOf(f, l));
    verifyDefaults(lower);
    QCOMPARE(lower.problem, same);
}

void TestCabinGain::refusedPairsSayWhy_data() {
    QTest::addColumn<QByteArray>("nearfield");
    QTest::addColumn<QByteArray>("listening");
    QTest::addColumn<QString>("problem");
    const QByteArray near = fixture("cabin_nearfield.txt");
    const QString unread = QStringLiteral(
        "Fit failed — no frequency/level pairs could be read from the listening-position file: ");

    QTest::newRow("semicolons and decimal commas")
        << near << fixture("cabin_listening_semicolon.txt")
        << unread + "it separates its columns with \";\" and writes decimal commas; Kalvex "
                    "reads blanks, tabs or \", \" between columns and the point in numbers.";
    QByteArray semicolons = fixture("cabin_listening_spaces.txt");
    semicolons.replace(' ', ';');
    QTest::newRow("semicolons") << near << semicolons
                                << unread + "it separates its columns with \";\"; Kalvex reads "
                                            "blanks, tabs or \", \".";
    QTest::newRow("decimal commas") << near << fixture("cabin_listening_decimal_comma.txt")
                                    << unread + "it writes decimal commas; Kalvex reads the point.";
    QByteArray commasAlone = fixture("cabin_listening_spaces.txt");
    commasAlone.replace(' ', ',');
    QTest::newRow("commas without a blank")
        << near << commasAlone
        << unread + "it separates its columns with \",\" alone; Kalvex reads blanks, tabs or "
                    "\", \".";
    // The first data line, its tabs shown as blanks.
    QTest::newRow("units in the cells")
        << near << fixture("cabin_listening_units.txt")
        << unread + "its cells carry units or words (\"5.000 Hz 61.933 dB 169.9\"); Kalvex "
                    "reads bare numbers.";
    QTest::newRow("CR line ends") << near << fixture("cabin_listening_cr.txt")
                                  << unread + "its lines end in a carriage return alone.";
    QTest::newRow("UTF-16, as the nearfield")
        << fixture("cabin_listening_utf16.txt") << near
        << QStringLiteral("Fit failed — no frequency/level pairs could be read from the "
                          "nearfield file: it is UTF-16 (or other two-byte) text; save it as "
                          "plain text.");
    QTest::newRow("only comments")
        << near << QByteArray("* Measurement: listening position\n* Freq(Hz) SPL(dB)\n")
        << QStringLiteral("Fit failed — no frequency/level pairs could be read from the "
                          "listening-position file.");
    QTest::newRow("one point") << near << QByteArray("* header\n20.0 70.0 0.0\n")
                               << QStringLiteral("Fit failed — only one frequency/level pair "
                                                 "could be read from the listening-position "
                                                 "file.");
    // Every 1/6 octave from 5 Hz, each level once as measured and once 6 dB lower.
    QTest::newRow("two sweeps in one file")
        << near << fixture("cabin_listening_two_sweeps.txt")
        << QStringLiteral("Fit failed — the listening-position file gives 5.0 Hz more than once, "
                          "with different levels; it should hold one measurement.");
}

void TestCabinGain::refusedPairsSayWhy() {
    QFETCH(QByteArray, nearfield);
    QFETCH(QByteArray, listening);
    QFETCH(QString, problem);
    const CabinFit fit = fitFromSweepPair(nearfield, listening);
    verifyDefaults(fit);
    QCOMPARE(fit.problem, problem);
}

void TestCabinGain::fitsAtTheEdgeNameIt() {
    const QByteArray near = fixture("cabin_nearfield.txt");
    const QByteArray listen = fixture("cabin_listening_spaces.txt");
    const QRegularExpression edge(QStringLiteral(
        "^Fit failed — the best fit lies at the edge of what the fit searches: f0 ([0-9.]+) Hz, "
        "where it searches 15–70 Hz\\.(.*)$"));

    // Swapped: the difference is the cabin boost upside down. The boost is 14 dB + M(f) in the
    // bass (M of f0 40 Hz, Q 1.1 is 0.3 dB at 10 Hz, 1.1 at 20, 1.8 at 30, 0.8 at 40) and
    // 0.1 dB from 150 Hz up (y = 14 − 22.6 at 150 Hz, (y + √(y² + 4))/2 = 0.1), so the
    // listening file reads 14.2 to 15.7 dB under the nearfield in the bass against the
    // midband. No resonance falls towards the bass: the best f0 runs off the top.
    const CabinFit swapped = fitFromSweepPair(listen, near);
    verifyDefaults(swapped);
    QRegularExpressionMatch m = edge.match(swapped.problem);
    QVERIFY2(m.hasMatch(), qPrintable(swapped.problem));
    QVERIFY(m.captured(1).toDouble() > 70);
    const QRegularExpression swapHint(QStringLiteral(
        "^ The listening-position file reads ([0-9.]+) dB below the nearfield in the bass, "
        "against the midband: are the two files swapped\\?$"));
    const QRegularExpressionMatch hint = swapHint.match(m.captured(2));
    QVERIFY2(hint.hasMatch(), qPrintable(m.captured(2)));
    QVERIFY2(hint.captured(1).toDouble() >= 14.2 && hint.captured(1).toDouble() <= 15.7,
             qPrintable(hint.captured(1)));

    // A difference rising 12 dB per octave below 150 Hz with no peak: the best f0 runs off the
    // bottom of the search, and the bass is above the midband, so no hint of a swap.
    QList<double> f, l;
    QVERIFY(parseRewExport(near, f, l));
    for (qsizetype i = 0; i < f.size(); ++i)
        l[i] += -12 + (f[i] < 150 ? 12 * std::log2(150 / f[i]) : 0);
    const CabinFit rising = fitFromSweepPair(near, linesOf(f, l));
    verifyDefaults(rising);
    m = edge.match(rising.problem);
    QVERIFY2(m.hasMatch(), qPrintable(rising.problem));
    QVERIFY(m.captured(1).toDouble() < 15);
    QVERIFY(m.captured(2).isEmpty());
}

void TestCabinGain::unorderedFrequenciesFitLikeOrdered() {
    QList<double> nf, nl, lf, ll;
    QVERIFY(parseRewExport(fixture("cabin_nearfield.txt"), nf, nl));
    QVERIFY(parseRewExport(fixture("cabin_listening_spaces.txt"), lf, ll));
    const CabinFit ref = fitFromSweepPair(linesOf(nf, nl), linesOf(lf, ll));
    QVERIFY(ref.ok);

    // Written high to low, as some exports are.
    QList<double> rf(lf.rbegin(), lf.rend()), rl(ll.rbegin(), ll.rend());
    const CabinFit reversed = fitFromSweepPair(linesOf(nf, nl), linesOf(rf, rl));
    QVERIFY(reversed.ok);
    QCOMPARE(reversed.f0, ref.f0);
    QCOMPARE(reversed.Q, ref.Q);
    QVERIFY(qAbs(reversed.gain - ref.gain) < 1e-9);

    // Every point twice: a zero-width segment must not divide by zero.
    QList<double> df, dl;
    for (qsizetype i = 0; i < lf.size(); ++i) {
        df += {lf[i], lf[i]};
        dl += {ll[i], ll[i]};
    }
    const CabinFit doubled = fitFromSweepPair(linesOf(nf, nl), linesOf(df, dl));
    QVERIFY(doubled.ok);
    QCOMPARE(doubled.f0, ref.f0);
    QCOMPARE(doubled.Q, ref.Q);
    QVERIFY(qAbs(doubled.gain - ref.gain) < 1e-9);
}

void TestCabinGain::badInput_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("points");

    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator rng(20240611);
    for (char& c : noise)
        c = char(rng.bounded(256));

    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("binary noise") << noise << 0;
    QTest::newRow("only blanks and line feeds") << QByteArray(" \n\t\n\r\n\n") << 0;
    QTest::newRow("header without data")
        << QByteArray("* Measurement: nearfield\n* Freq(Hz) SPL(dB) Phase(degrees)\n") << 0;
    QTest::newRow("non-numeric rows") << QByteArray("Freq SPL\nlow loud\n20Hz 70dB\n") << 0;
    QTest::newRow("a single point") << QByteArray("* header\n20.0 70.0 0.0\n") << 1;
    QTest::newRow("NaN and inf in a column")
        << QByteArray("20 nan\nnan 70\ninf 70\n30 inf\n40 -inf\n50 72\n") << 1;
    QTest::newRow("no final line feed, one point") << QByteArray("20 70") << 1;
}

void TestCabinGain::badInput() {
    QFETCH(QByteArray, text);
    QFETCH(int, points);
    QList<double> f, l;
    QVERIFY(!parseRewExport(text, f, l));
    QCOMPARE(f.size(), qsizetype(points));
    QCOMPARE(l.size(), qsizetype(points));
    // Either side of the pair failing gives the defaults.
    const QByteArray good = fixture("cabin_nearfield.txt");
    verifyDefaults(fitFromSweepPair(text, good));
    verifyDefaults(fitFromSweepPair(good, text));
}

void TestCabinGain::hugeInput() {
    // 50 MB of listening-position data at fine steps: read in one pass and fitted as usual.
    QByteArray big;
    big.reserve(52 * 1000 * 1000);
    big += "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    qsizetype rows = 0;
    for (double f = 5; big.size() < 50 * 1000 * 1000; f *= 1.0000025, ++rows)
        big += QByteArray::number(f, 'f', 6) + ' ' + QByteArray::number(listeningLevel(f), 'f', 3) +
               " 0.0\n";
    QList<double> f, l;
    QVERIFY(parseRewExport(big, f, l));
    QCOMPARE(f.size(), rows);
    const CabinFit fit = fitFromSweepPair(fixture("cabin_nearfield.txt"), big);
    QVERIFY(fit.ok);
    QVERIFY(qAbs(fit.f0 - kCabF0) < 1.5);
    QVERIFY(qAbs(fit.gain - kCabGain) < 0.5);

    // 50 MB on one line, two giant numbers that overflow: nothing to read.
    QByteArray oneLine(50 * 1000 * 1000, '7');
    oneLine[25 * 1000 * 1000] = ' ';
    QVERIFY(!parseRewExport(oneLine, f, l));
    QVERIFY(f.isEmpty());
}

QTEST_GUILESS_MAIN(TestCabinGain)
#include "tst_cabingain.moc"
