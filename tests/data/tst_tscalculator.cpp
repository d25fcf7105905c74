/*
 * Checks TSCalculator by filling a DriverRecord with impedance readings, running validateInputs,
 * calculate or driverVoltage on it, and comparing the outcome with formulas worked out here on
 * their own. Two builders supply complete sets of readings, and the tests spoil or preset single
 * fields to see which results are written, which held values survive and which message is
 * reported. Calculation is tested without validation before it, so missing and negative readings
 * have to be handled there too. The table-driven tests name fields as text and turn the names into
 * pointers into the record.
 */
#include "tscalculator.h"

#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRelTol = 1e-6;

// The margin scales with the expected value: for BL near 7.81 it is about 7.8e-6. An expected
// value of 0 leaves no margin, so just an exact 0 passes, and a NaN on either side makes the
// comparison false.
bool near(double actual, double expected, double rel = kRelTol) {
    return std::fabs(actual - expected) <= rel * std::fabs(expected);
}

// A macro, so that a failed check returns from the test function that uses it and the message can
// quote the expression. The arguments appear more than once in the expansion, so pass expressions
// without side effects.
#define QCOMPARE_REL(actual, expected)                                                             \
    QVERIFY2(near((actual), (expected)), qPrintable(QString("%1 = %2, expected %3")                \
                                                        .arg(#actual)                              \
                                                        .arg((actual), 0, 'g', 17)                 \
                                                        .arg((expected), 0, 'g', 17)))

// Readings of the worked example, with the impedance minimum it lacks to pass validation.
DriverRecord workedExampleReadings() {
    // The numbers are picked to give round intermediate results: Zmax/Re = 60/6 = 10, fs/fo =
    // 30/25 = 1.2, and √(f1·f2) = √900 = 30, which equals fs. Units are SI, so the added mass is
    // in kg and the piston diameter in m. A change here shifts the expected values in most of the
    // tests below.
    DriverRecord r;
    r.Re = 6;
    r.fs = 30;
    r.Zmax = 60;
    r.f1 = 20;
    r.f2 = 45;
    r.delta_m = 0.01;
    r.fo = 25;
    r.Dd = 0.2;
    r.Zmin = 7;
    r.f3 = 300;
    return r;
}

// A realistic 6.5" woofer measured with 10 g added.
DriverRecord woofer() {
    // Unlike the worked example these readings are not exactly consistent: √(31.0·47.6) is about
    // 38.41 against fs 38.2.
    DriverRecord r;
    r.Re = 5.6;
    r.fs = 38.2;
    r.Zmax = 41.5;
    r.f1 = 31.0;
    r.f2 = 47.6;
    r.delta_m = 0.010;
    r.fo = 31.4;
    r.Dd = 0.132;
    r.Zmin = 6.3;
    r.f3 = 1450;
    return r;
}

// The raw-reading and parameter fields by name, for the table-driven cases.
double* field(DriverRecord& r, const QString& name) {
    // Pointers to members, built once, let a test row name a field as text and apply it to
    // whichever record is passed in. The result points into that record, so it must not outlive
    // it.
    static const QHash<QString, double DriverRecord::*> members = {
        {"Re", &DriverRecord::Re},     {"fs", &DriverRecord::fs},
        {"Zmax", &DriverRecord::Zmax}, {"f1", &DriverRecord::f1},
        {"f2", &DriverRecord::f2},     {"delta_m", &DriverRecord::delta_m},
        {"fo", &DriverRecord::fo},     {"Qms", &DriverRecord::Qms},
        {"Qes", &DriverRecord::Qes},   {"Qts", &DriverRecord::Qts},
        {"mms", &DriverRecord::mms},   {"Rms", &DriverRecord::Rms},
        {"BL", &DriverRecord::BL},     {"Cms", &DriverRecord::Cms},
        {"Le", &DriverRecord::Le}};
    // An unknown name gives nullptr. A name used in a data table below has to be listed above,
    // since the "kept" names are dereferenced without a check.
    const auto it = members.constFind(name);
    return it == members.constEnd() ? nullptr : &(r.*it.value());
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class TestTSCalculator : public QObject {
    Q_OBJECT
private slots:
    void workedExamplePassesValidation();
    void validationRules_data();
    void validationRules();
    void workedExample();
    void textbookRelationsHold();
    void calculateLeavesInputsAlone();
    void datasheetValuesKept();
    void nominalImpedance_data();
    void nominalImpedance();
    void missingReInputs();
    void zmaxNotAboveReKeepsBL();
    void missingReadingKeepsHeldValues_data();
    void missingReadingKeepsHeldValues();
    void negativeReadingsGiveNoNaN();
    void emptyRecord();
    void driverVoltage_data();
    void driverVoltage();
};

void TestTSCalculator::workedExamplePassesValidation() {
    // The preset text shows that a successful validation leaves the message as it was.
    QString message = "untouched";
    QVERIFY(TSCalculator::validateInputs(workedExampleReadings(), message));
    QCOMPARE(message, QString("untouched"));
    QVERIFY(TSCalculator::validateInputs(woofer(), message));
}

// Each row replaces one reading of the worked example, and the number in its name is the rule's
// place in the checking order. The expected text must match to the character.
void TestTSCalculator::validationRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    // Where one reading cannot break a rule alone (fs 0 also leaves f1..f2), the first
    // rule in order is the one reported.
    QTest::newRow("1 Re zero") << "Re" << 0.0 << QString("Re must be > 0 Ω");
    QTest::newRow("1 Re negative") << "Re" << -1.0 << QString("Re must be > 0 Ω");
    QTest::newRow("2 fs zero") << "fs" << 0.0 << QString("fs must be > 0 Hz");
    // Equal to Re 6, so this row pins the limit itself: the comparison is strict. The "equal" rows
    // further down do the same for their rules.
    QTest::newRow("3 Zmax equal Re") << "Zmax" << 6.0 << QString("Zmax must be > Re");
    QTest::newRow("3 Zmax below Re") << "Zmax" << 5.0 << QString("Zmax must be > Re");
    QTest::newRow("4 f1 zero") << "f1" << 0.0 << QString("f1 must be > 0 Hz");
    // A zero f2 also breaks f1 < f2 and leaves fs outside the range, so the row relies on the > 0
    // check coming before both.
    QTest::newRow("5 f2 zero") << "f2" << 0.0 << QString("f2 must be > 0 Hz");
    // With f1 at 45, fs 30 lies below f1 as well. Rule 6 must be tested before rule 7 for this
    // message to appear.
    QTest::newRow("6 f1 equal f2") << "f1" << 45.0 << QString("f1 must be < f2");
    QTest::newRow("6 f1 above f2") << "f1" << 50.0 << QString("f1 must be < f2");
    QTest::newRow("7 fs equal f1") << "f1" << 30.0 << QString("fs must be between f1 and f2");
    QTest::newRow("7 fs equal f2") << "f2" << 30.0 << QString("fs must be between f1 and f2");
    QTest::newRow("7 fs below f1") << "f1" << 35.0 << QString("fs must be between f1 and f2");
    QTest::newRow("8 added mass zero")
        << "delta_m" << 0.0 << QString("Added mass (Δm) must be > 0 g");
    QTest::newRow("9 fo zero") << "fo" << 0.0 << QString("fo must be > 0 Hz");
    // With fo equal to fs the divisor (fs/fo)² − 1 of the moving mass would be 0.
    QTest::newRow("10 fo equal fs")
        << "fo" << 30.0 << QString("fo must be < fs (mass shifts resonance down)");
    QTest::newRow("10 fo above fs")
        << "fo" << 31.0 << QString("fo must be < fs (mass shifts resonance down)");
    QTest::newRow("11 Dd zero") << "Dd" << 0.0 << QString("Piston diameter Dd must be > 0 mm");
    QTest::newRow("12 Zmin zero") << "Zmin" << 0.0 << QString("Zmin must be > 0 Ω");
    QTest::newRow("13 f3 zero") << "f3" << 0.0 << QString("f3 must be > 0 Hz");
    QTest::newRow("14 f3 equal fs")
        << "f3" << 30.0 << QString("f3 must be > fs (it is above resonance)");
    QTest::newRow("14 f3 below fs")
        << "f3" << 29.0 << QString("f3 must be > fs (it is above resonance)");
}

void TestTSCalculator::validationRules() {
    // This local variable hides the helper function of the same name, so the lookup below is
    // spelled out. It also covers Dd, Zmin and f3, which the helper does not list.
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, message);
    DriverRecord r = workedExampleReadings();
    double* const target = field == "Re"        ? &r.Re
                           : field == "fs"      ? &r.fs
                           : field == "Zmax"    ? &r.Zmax
                           : field == "f1"      ? &r.f1
                           : field == "f2"      ? &r.f2
                           : field == "delta_m" ? &r.delta_m
                           : field == "fo"      ? &r.fo
                           : field == "Dd"      ? &r.Dd
                           : field == "Zmin"    ? &r.Zmin
                           : field == "f3"      ? &r.f3
                                                : nullptr;
    // A misspelled name in the table fails its row here instead of writing through a null pointer.
    QVERIFY(target);
    *target = value;
    const DriverRecord before = r;

    // Starts with other text to show that a failure replaces the message rather than adding to it.
    QString got = "previous";
    QVERIFY(!TSCalculator::validateInputs(r, got));
    QCOMPARE(got, message);
    // Validation only reads.
    QCOMPARE(r.Re, before.Re);
    QCOMPARE(*target, value);
    // Z12 and Qts still at 0 show that validation has not calculated anything on the side.
    QCOMPARE(r.Z12, 0.0);
    QCOMPARE(r.Qts, 0.0);
}

// Expected values are derived from the readings step by step, then compared with every computed
// field, and last with rounded figures that do not depend on the formulas used here.
void TestTSCalculator::workedExample() {
    DriverRecord r = workedExampleReadings();
    TSCalculator::calculate(r);

    // 1.2 · 3.162 gives about 3.795.
    const double Qms = 30.0 / 25.0 * std::sqrt(10.0); // fs/(f2−f1)·√R0
    // About 0.02273 kg. The mass follows from how far the added 10 g pulls the resonance down.
    const double mms = 0.01 / (1.2 * 1.2 - 1);        // Δm/((fs/fo)² − 1) = 0.01/0.44
    const double Rms = 2 * kPi * 30 * mms / Qms;
    const double Cms = 1.0 / ((2 * kPi * 30) * (2 * kPi * 30) * mms);
    const double Sd = kPi * 0.1 * 0.1;
    const double Vas = Cms * 1.2 * 344 * 344 * Sd * Sd;
    // The 9 is R0 − 1, with R0 = 10.
    const double Qes = Qms / 9;
    const double eta0 = 4 * kPi * kPi * 30 * 30 * 30 * Vas / (Qes * 344.0 * 344.0 * 344.0);

    // √(Re·Zmax) = √(6·60), about 18.97 Ω.
    QCOMPARE_REL(r.Z12, std::sqrt(360.0));
    QCOMPARE_REL(r.fs_verify, 30.0);
    QCOMPARE_REL(r.R0, 10.0);
    QCOMPARE_REL(r.Qms, Qms);
    QCOMPARE_REL(r.Qes, Qes);
    // Qms in parallel with Qms/9 is Qms/(1 + 9), hence the 10.
    QCOMPARE_REL(r.Qts, Qms / 10);
    QCOMPARE_REL(r.mms, mms);
    QCOMPARE_REL(r.Rms, Rms);
    // The 54 is Zmax − Re = 60 − 6, and Rms is about 1.129, so BL comes to about 7.81.
    QCOMPARE_REL(r.BL, std::sqrt(54 * Rms));
    QCOMPARE_REL(r.Cms, Cms);
    QCOMPARE_REL(r.Sd, 0.01 * kPi);
    QCOMPARE_REL(r.Vas, Vas);
    // 6/(2π·300) is about 3.183 mH; with the 0.025 mH term it becomes 3.208 mH.
    QCOMPARE_REL(r.Le, 6 / (2 * kPi * 300) + 25e-6);
    QCOMPARE(r.fLe, 300.0);
    // 1 W into half space at 1 m: 10·log10(ρc/(2π·(20 µPa)²)) = 112.155 dB.
    QCOMPARE_REL(r.spl, 10 * std::log10(1.2 * 344 / (2 * kPi * 4e-10)) + 10 * std::log10(eta0));
    // 6/0.75 is exactly 8, so no rounding to a neighbour is involved.
    QCOMPARE(r.Znom, 8.0);

    // The rounded figures quoted for this driver.
    QVERIFY(std::fabs(r.Qms - 3.79) < 0.005);
    // Results are scaled from SI to the quoted units, here kg to g. Each tolerance is half a unit
    // of the last quoted digit: 22.7 allows 0.05 and 173.56 allows 0.005.
    QVERIFY(std::fabs(r.mms * 1000 - 22.7) < 0.05);
    QVERIFY(std::fabs(r.BL - 7.81) < 0.005);
    QVERIFY(std::fabs(r.Vas * 1000 - 173.56) < 0.005);
    QVERIFY(std::fabs(r.Le * 1000 - 3.21) < 0.005);
    QVERIFY(std::fabs(r.spl - 92.48) < 0.005);
}

// Checks the results against each other instead of repeating the calculation from the readings, so
// a wrong factor in one field shows up as a disagreement with its neighbours.
void TestTSCalculator::textbookRelationsHold() {
    DriverRecord r = woofer();
    TSCalculator::calculate(r);
    const double w = 2 * kPi * r.fs;
    // These must equal the speed of sound and air density that the calculator uses, or Vas and spl
    // will not agree.
    const double c = 344, rho = 1.2;

    // Electrical Q from the motor and moving mass; total Q of the two in parallel.
    QCOMPARE_REL(r.Qes, w * r.mms * r.Re / (r.BL * r.BL));
    QCOMPARE_REL(r.Qts, r.Qms * r.Qes / (r.Qms + r.Qes));
    QCOMPARE_REL(r.Qms, w * r.mms / r.Rms);
    // Resonance of moving mass on compliance; with the added mass it falls to fo.
    QCOMPARE_REL(r.fs, 1 / (2 * kPi * std::sqrt(r.mms * r.Cms)));
    // Holds because (fs/fo)² = (mms + Δm)/mms. Here (38.2/31.4)² is about 1.48, so mms is about
    // 0.01/0.48 = 20.8 g.
    QCOMPARE_REL(r.fo, 1 / (2 * kPi * std::sqrt((r.mms + r.delta_m) * r.Cms)));
    // Air volume of the same compliance, and the reference efficiency.
    QCOMPARE_REL(r.Vas, rho * c * c * r.Sd * r.Sd * r.Cms);
    const double eta0 = 4 * kPi * kPi / (c * c * c) * r.fs * r.fs * r.fs * r.Vas / r.Qes;
    QCOMPARE_REL(r.spl, 10 * std::log10(rho * c / (2 * kPi * 4e-10)) + 10 * std::log10(eta0));
    // Motional impedance at resonance.
    QCOMPARE_REL(r.Re + r.BL * r.BL / r.Rms, r.Zmax);
    QCOMPARE(r.Znom, 8.0); // 5.6/0.75 ≈ 7.47
}

// The fields that calculate does not set get non-zero values first, so that clearing one of them
// would be noticed as well as changing it.
void TestTSCalculator::calculateLeavesInputsAlone() {
    DriverRecord r = workedExampleReadings();
    r.id = 12;
    r.make = "SEAS";
    r.date_measured = QDate(2024, 1, 2);
    r.v_meas = 2;
    r.r_series = 100;
    r.voltage_mode = 1;
    r.KLe = 0.004;
    r.Xmax = 5.5;
    r.Xlim = 11;
    r.Pe = 60;
    r.Hg = 6;
    r.Vd = 120;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    r.field_origins = 7;
    r.user_entered_fields = 9;
    const DriverRecord in = r;
    TSCalculator::calculate(r);
    QCOMPARE(r.id, in.id);
    QCOMPARE(r.make, in.make);
    QCOMPARE(r.date_measured, in.date_measured);
    // Goes through the double inputs by pointer to member; a new input reading has to be added to
    // this list to be covered.
    for (auto m : {&DriverRecord::v_meas, &DriverRecord::r_series, &DriverRecord::Re,
                   &DriverRecord::fs, &DriverRecord::Zmax, &DriverRecord::f1, &DriverRecord::f2,
                   &DriverRecord::delta_m, &DriverRecord::fo, &DriverRecord::Dd,
                   &DriverRecord::Zmin, &DriverRecord::f3, &DriverRecord::KLe, &DriverRecord::Xmax,
                   &DriverRecord::Xlim, &DriverRecord::Pe, &DriverRecord::Hg, &DriverRecord::Vd})
        QCOMPARE(r.*m, in.*m);
    QCOMPARE(r.voltage_mode, 1);
    QVERIFY(r.is_dvc);
    QCOMPARE(r.dvc_wiring, 1);
    QCOMPARE(r.field_origins, quint64(7));
    QCOMPARE(r.user_entered_fields, quint64(9));
}

// Held values of spl, Znom and fLe win over computed ones. With Re 7 the computed Znom would be 8
// (7/0.75 ≈ 9.33), so the 4 can only be the held value. Le is still worked out from f3 = 300, not
// from the held fLe of 1000.
void TestTSCalculator::datasheetValuesKept() {
    DriverRecord r = workedExampleReadings();
    r.Re = 7;
    r.spl = 88;
    r.Znom = 4;
    r.fLe = 1000;
    TSCalculator::calculate(r);
    QCOMPARE(r.spl, 88.0);
    QCOMPARE(r.Znom, 4.0);
    QCOMPARE(r.fLe, 1000.0);
    QCOMPARE_REL(r.Le, 7 / (2 * kPi * 300) + 25e-6); // Le itself is always recomputed
}

void TestTSCalculator::nominalImpedance_data() {
    QTest::addColumn<double>("Re");
    QTest::addColumn<double>("Znom");
    // Nearest of 1, 2, 4, 6, 8, 16, 32 to Re/0.75 by |ln(ratio)|.
    QTest::newRow("3.2 -> 4.27") << 3.2 << 4.0;
    // ln(6/5.33) 0.12 < ln(5.33/4) 0.29.
    QTest::newRow("4.0 -> 5.33") << 4.0 << 6.0;
    // Below the smallest standard value the result stays at 1, and above the largest, as in the
    // last row, at 32.
    QTest::newRow("0.5 -> 0.67") << 0.5 << 1.0;
    QTest::newRow("1.2 -> 1.6") << 1.2 << 2.0;  // ln(2/1.6) 0.22 < ln(1.6) 0.47
    QTest::newRow("7.0 -> 9.33") << 7.0 << 8.0; // ln(9.33/8) 0.15 < ln(16/9.33) 0.54
    // 12 is equally far from 8 and 16 by plain difference, so this row tells the ratio rule from a
    // simple distance.
    QTest::newRow("9.0 -> 12") << 9.0 << 16.0;  // ln(16/12) 0.29 < ln(12/8) 0.41
    QTest::newRow("40 -> 53.3") << 40.0 << 32.0;
}

// Re is the only reading set, which shows that Znom depends on nothing else.
void TestTSCalculator::nominalImpedance() {
    QFETCH(double, Re);
    QFETCH(double, Znom);
    DriverRecord r;
    r.Re = Re;
    TSCalculator::calculate(r);
    QCOMPARE(r.Znom, Znom);
}

// Without Re the steps that need it are skipped and their held values stay, but later steps still
// run on those held values.
void TestTSCalculator::missingReInputs() {
    DriverRecord r = workedExampleReadings();
    r.Re = 0;
    r.R0 = 3;
    r.Qms = 5;
    r.Qes = 0.5;
    r.Le = 0.0007;
    r.Znom = 4;
    TSCalculator::calculate(r);
    // R0 is not kept like the others: the held 3 is replaced by 0, as there is no Re to divide by.
    QCOMPARE(r.R0, 0.0);
    QCOMPARE(r.Qms, 5.0);
    QCOMPARE(r.Qes, 0.5);
    QCOMPARE(r.Le, 0.0007);
    QCOMPARE(r.Znom, 4.0);
    // 2.5/5.5 ≈ 0.4545, made from the held Qms and Qes.
    QCOMPARE_REL(r.Qts, 5 * 0.5 / 5.5);
}

void TestTSCalculator::zmaxNotAboveReKeepsBL() {
    DriverRecord r = workedExampleReadings();
    // Equal to Re, so Zmax − Re is 0 and the formula would turn BL into 0.
    r.Zmax = 6;
    r.BL = 4.2;
    TSCalculator::calculate(r);
    QCOMPARE(r.BL, 4.2);
}

// "set" holds name=value assignments made before the calculation, and "kept" names the fields that
// must come out unchanged. Both use names known to field().
void TestTSCalculator::missingReadingKeepsHeldValues_data() {
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QStringList>("kept");
    // A step whose reading is missing (0 or below) keeps what the record held; it neither
    // writes 0 over a datasheet value nor computes from the missing reading as if it were 0.
    QTest::newRow("f1 missing: Qms not from f2 alone") << QStringList{"f1=0"} << QStringList{"Qms"};
    // Used as a number, fs 0 would give mms = 0.01/(0 − 1), a negative mass.
    QTest::newRow("fs missing") << QStringList{"fs=0"} << QStringList{"Qms", "mms", "Rms", "Cms"};
    // Squaring hides the sign: (−30/25)² is 1.44 just as for +30, so mms would look plausible
    // unless fs itself is checked.
    QTest::newRow("fs negative") << QStringList{"fs=-30"} << QStringList{"Qms", "mms", "Rms"};
    // With Re missing too, Qms stays at the held 4, and 2π·0·mms/4 would overwrite Rms with 0.
    QTest::newRow("fs and Re missing: Rms") << QStringList{"fs=0", "Re=0"} << QStringList{"Rms"};
    QTest::newRow("added mass missing") << QStringList{"delta_m=0"} << QStringList{"mms"};
    QTest::newRow("added mass negative") << QStringList{"delta_m=-0.01"} << QStringList{"mms"};
    // Zmax 6 equals Re, so R0 − 1 is 0 and no Qes can be derived. The Qes set here is then what
    // the Qts step finds.
    QTest::newRow("Qes missing: Qts") << QStringList{"Zmax=6", "Qes=0"} << QStringList{"Qts"};
    QTest::newRow("Qes negative: Qts") << QStringList{"Zmax=6", "Qes=-0.2"} << QStringList{"Qts"};
    QTest::newRow("Re missing: BL") << QStringList{"Re=0"} << QStringList{"BL", "Qms", "Qes"};
    // Zmax − Re would be 66, a positive number that gives a believable BL, so the sign of Re has
    // to be tested separately.
    QTest::newRow("Re negative: BL") << QStringList{"Re=-6"} << QStringList{"BL", "Qms", "Le"};
}

void TestTSCalculator::missingReadingKeepsHeldValues() {
    QFETCH(QStringList, set);
    QFETCH(QStringList, kept);
    DriverRecord r = workedExampleReadings();
    // Values held from a datasheet, none of them what the readings would give.
    r.Qms = 4;
    r.Qes = 0.5;
    r.Qts = 0.35;
    r.mms = 0.02;
    r.Rms = 1.5;
    r.BL = 7;
    r.Cms = 1e-3;
    r.Le = 5e-4;
    for (const QString& assignment : set) {
        // "Re=-6" splits into "Re" and "-6".
        const QStringList parts = assignment.split('=');
        double* const target = field(r, parts.at(0));
        QVERIFY(target);
        *target = parts.at(1).toDouble();
    }
    // Copied after the assignments, so "held" means the state calculate receives. It is not const
    // because field() takes a modifiable reference.
    DriverRecord before = r;
    TSCalculator::calculate(r);
    // Compared with == and no tolerance: a value that was left alone is identical to the last bit.
    for (const QString& name : kept)
        QVERIFY2(*field(r, name) == *field(before, name),
                 qPrintable(QString("%1 = %2, held %3")
                                .arg(name)
                                .arg(*field(r, name), 0, 'g', 17)
                                .arg(*field(before, name), 0, 'g', 17)));
}

void TestTSCalculator::negativeReadingsGiveNoNaN() {
    // Without validation first, a negative reading must still leave numbers in the record.
    for (auto [re, zmax] : {std::pair{-6.0, 60.0}, std::pair{6.0, -60.0}}) {
        DriverRecord r = workedExampleReadings();
        r.Re = re;
        r.Zmax = zmax;
        TSCalculator::calculate(r);
        // Re·Zmax is −360 in both cases, whose square root would be NaN; Z12 is set to 0 instead.
        QCOMPARE(r.Z12, 0.0);
        for (double v : {r.fs_verify, r.R0, r.Qms, r.Qes, r.Qts, r.mms, r.Rms, r.BL, r.Cms, r.Sd,
                         r.Vas, r.Le, r.fLe, r.spl, r.Znom})
            QVERIFY(std::isfinite(v));
    }
}

void TestTSCalculator::emptyRecord() {
    // Nothing measured: only the two always-written fields change, both to 0, and no
    // square root or logarithm of a missing value produces a NaN.
    DriverRecord r;
    // Held values with no readings behind them, to show that they are not wiped by zeros.
    r.Qts = 0.35;
    r.Vas = 0.05;
    r.BL = 6;
    TSCalculator::calculate(r);
    QCOMPARE(r.Z12, 0.0);
    QCOMPARE(r.Sd, 0.0);
    QCOMPARE(r.Qts, 0.35);
    QCOMPARE(r.Vas, 0.05);
    QCOMPARE(r.BL, 6.0);
    QCOMPARE(r.spl, 0.0);
    QCOMPARE(r.Znom, 0.0);
    QCOMPARE(r.mms, 0.0);
    QCOMPARE(r.Cms, 0.0);
}

// The expected voltage is v·z/(rs + z), the share of the source voltage across z.
void TestTSCalculator::driverVoltage_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("rs");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");
    QTest::newRow("divider") << 1.0 << 50.0 << 8.0 << 8.0 / 58.0;
    QTest::newRow("Z12 target") << 2.0 << 47.0 << std::sqrt(360.0)
                                << 2.0 * std::sqrt(360.0) / (47.0 + std::sqrt(360.0));
    // Without a series resistor z cancels out and the full voltage remains.
    QTest::newRow("no resistor") << 1.5 << 0.0 << 8.0 << 1.5;
    QTest::newRow("nothing") << 1.0 << 0.0 << 0.0 << 0.0;
    // The sum is −1, and the plain formula would return a believable 3 V.
    QTest::newRow("negative sum") << 1.0 << 2.0 << -3.0 << 0.0;
}

void TestTSCalculator::driverVoltage() {
    QFETCH(double, v);
    QFETCH(double, rs);
    QFETCH(double, z);
    QFETCH(double, expected);
    const double got = TSCalculator::driverVoltage(v, rs, z);
    // A relative tolerance around 0 is 0 wide, so the zero cases get their own comparison.
    if (expected == 0.0)
        QCOMPARE(got, 0.0);
    else
        QCOMPARE_REL(got, expected);
}

QTEST_GUILESS_MAIN(TestTSCalculator)
#include "tst_tscalculator.moc"
