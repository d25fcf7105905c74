/*
 * Drives the dual voice coil part of the datasheet entry form: one coil's resistance gives Rₑ, a
 * change of wiring converts the values that depend on it, and a note judges whether BL and Qes fit
 * the wiring chosen. The order of typing and clicking is part of each case, because a wiring click
 * converts what is already in the fields, while a value typed afterwards stays and is only judged.
 * The expected numbers rest on one relation: two coils in series have four times the resistance
 * and twice the BL of the same coils in parallel. Colours tell typed values from computed ones.
 */
#include "datasheetentrywidget.h"
#include "driverdb.h"
#include "entryform.h"
#include "theme.h"
#include "tst_datasheet_kit.h"

#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The origin colours as the form shows them in the current theme (readable on the field).
QString originSheet(const QColor& fixed) {
    // The tests compare the whole style sheet as a string, so this text has to equal the form's
    // own to the character. inField is asked on each call because its answer depends on the
    // current theme.
    return QStringLiteral("QDoubleSpinBox { color:%1; }").arg(entryform::inField(fixed).name());
}
// The sheet of a value the form has worked out itself.
QString blueSheet() {
    return originSheet(entryform::kCalculatedBlue);
}
// The sheet of a value that comes from the user.
QString greenSheet() {
    return originSheet(entryform::kUserGreen);
}

const QString kRe = QStringLiteral("Rₑ – DC resistance:");
const QString kLe = QStringLiteral("Lₑ – voice-coil inductance:");
const QString kFs = QStringLiteral("fₛ  – free-air resonance:");
const QString kQes = QStringLiteral("Qes – electrical Q-factor:");
const QString kMms = QStringLiteral("mms – moving mass (incl. air):");
const QString kBL = QStringLiteral("BL – force factor:");
const QString kVas = QStringLiteral("Vas – equivalent air volume:");
const QString kZnom = QStringLiteral("Znom – nominal impedance:");
const QString kKLe = QStringLiteral("KLe  – semi-inductance coeff.:");

// With fₛ 50 Hz, mms 10 g and Qes 0.5 the resistance BL and Qes imply is
// r = BL²·0.5/(2π·50·0.010) = BL²/(2π): BL 6.726 gives 7.200 Ω, BL 3.363 gives 1.800 Ω.
const QString kBLFor72 = QStringLiteral("6.726");
// Half of the BL above and so a quarter of its resistance: the same motor with its coils in
// parallel instead of in series.
const QString kBLFor18 = QStringLiteral("3.363");

} // namespace

// The small helpers find the coil panel's widgets by object name, so those names are part of what
// the form has to keep.
class TestDatasheetCoil : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneCoilGivesRe();
    void seriesToParallelAndBack();
    void forceFactorAlreadyForNewWiring();
    void handEditEndsExactValue();
    void verdicts_data();
    void verdicts();
    void fixTakesReAsOneCoil();
    void fixConvertsForceFactor();
    void coilHintsMoveNoField_data();
    void coilHintsMoveNoField();

private:
    QRadioButton* dvc(QWidget* w) { return w->findChild<QRadioButton*>("entryDVC"); }
    QRadioButton* series(QWidget* w) { return w->findChild<QRadioButton*>("entrySeries"); }
    QRadioButton* parallel(QWidget* w) { return w->findChild<QRadioButton*>("entryParallel"); }
    QDoubleSpinBox* oneCoil(QWidget* w) { return w->findChild<QDoubleSpinBox*>("entryOneCoil"); }
    QLabel* note(QWidget* w) { return w->findChild<QLabel*>("entryCoilNote"); }
    QLabel* change(QWidget* w) { return w->findChild<QLabel*>("entryCoilChange"); }
    QPushButton* fix(QWidget* w) { return w->findChild<QPushButton*>("entryCoilFix"); }
    // Fills the three values that, together with BL, imply a resistance. BL is left out on
    // purpose: until it is typed the form has nothing to judge, and each test picks its value and
    // its moment.
    void typeMotor(QWidget* w) {
        typeInto(numberBox(w, kFs), QStringLiteral("50"));
        typeInto(numberBox(w, kMms), QStringLiteral("10"));
        typeInto(numberBox(w, kQes), QStringLiteral("0.5"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it, the same order as in cleanup.
    std::unique_ptr<DriverDatabase> m_db;
};

// Typed and expected numbers are written with a decimal point, which the C locale ensures whatever
// the machine's settings.
void TestDatasheetCoil::initTestCase() {
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_datasheet_coil"));
    Theme::instance().applyToApplication(qApp);
}

// No theme mode is set here, since the expected style sheets are built in whatever mode is current
// when they are compared.
void TestDatasheetCoil::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
}

// Closes the database before the folder holding its file is deleted.
void TestDatasheetCoil::cleanup() {
    m_db.reset();
    m_dir.reset();
}

// One coil of 3.6 Ω gives 2·3.6 = 7.2 Ω in series and 3.6/2 = 1.8 Ω in parallel. The field for one
// coil appears only once the dual coil is chosen.
void TestDatasheetCoil::oneCoilGivesRe() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QVERIFY(!oneCoil(&w)->isVisible());
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    QVERIFY(oneCoil(&w)->isVisible());
    typeInto(oneCoil(&w), QStringLiteral("3.6"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    QDoubleSpinBox* re = numberBox(&w, kRe);
    QCOMPARE(re->value(), 7.2);
    // Rₑ is derived and turns blue, while the coil's own value was typed and stays green.
    QCOMPARE(re->styleSheet(), blueSheet());
    QCOMPARE(oneCoil(&w)->styleSheet(), greenSheet());
    // Both buttons name their total, not just the chosen one, so the user can compare them before
    // clicking.
    QVERIFY(series(&w)->text().endsWith(QStringLiteral("7.200 Ω")));
    QVERIFY(parallel(&w)->text().endsWith(QStringLiteral("1.800 Ω")));
    QCOMPARE(series(&w)->text(), QStringLiteral("Series – 7.200 Ω"));
    QCOMPARE(parallel(&w)->text(), QStringLiteral("Parallel – 1.800 Ω"));
}

// Converts all the values that depend on the wiring and back again; the way back must restore
// every typed digit.
void TestDatasheetCoil::seriesToParallelAndBack() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    typeInto(oneCoil(&w), QStringLiteral("3.6"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    typeMotor(&w);
    typeInto(numberBox(&w, kVas), QStringLiteral("40"));
    // r = 10.002²/(2π) = 15.9 Ω: BL fits neither 7.2 nor 1.8 Ω and is converted.
    typeInto(numberBox(&w, kBL), QStringLiteral("10.002"));
    // Chosen so that a quarter of it does not fit the box: 1.001/4 = 0.25025 shows as 0.250, and
    // four times that would come back as 1.000. KLe and Znom below are chosen the same way; 8.5 Ω
    // would return as 8.4.
    typeInto(numberBox(&w, kLe), QStringLiteral("1.001"));
    typeInto(numberBox(&w, kKLe), QStringLiteral("0.01001"));
    typeInto(numberBox(&w, kZnom), QStringLiteral("8.5"));

    QTest::mouseClick(parallel(&w), Qt::LeftButton);
    // Rₑ × 0.25, BL × 0.5, Lₑ, KLe and Znom × 0.25, each shown to its box's decimals.
    QCOMPARE(numberBox(&w, kRe)->value(), 1.8);
    QCOMPARE(numberBox(&w, kBL)->value(), 5.001);
    QCOMPARE(numberBox(&w, kLe)->value(), 0.25);    // 0.25025
    QCOMPARE(numberBox(&w, kKLe)->value(), 0.0025); // 0.0025025
    QCOMPARE(numberBox(&w, kZnom)->value(), 2.1);   // 2.125
    // The wiring leaves these alone. Qes = 2π·fₛ·mms·Rₑ/BL² keeps its value because Rₑ and BL²
    // both fall to a quarter; the other three are mechanical or acoustic.
    QCOMPARE(numberBox(&w, kFs)->value(), 50.0);
    QCOMPARE(numberBox(&w, kQes)->value(), 0.5);
    QCOMPARE(numberBox(&w, kMms)->value(), 10.0);
    QCOMPARE(numberBox(&w, kVas)->value(), 40.0);
    // The report gives each converted value before and after, rounded to its box's decimals, and
    // says nothing of the fields that stayed.
    QCOMPARE(change(&w)->text(),
             QStringLiteral("Converted to parallel:  Rₑ 7.200 Ω → 1.800 Ω,  BL 10.002 Tm → "
                            "5.001 Tm,  Lₑ 1.001 mH → 0.250 mH,  KLe 0.01001 H·s^(1-n) → 0.00250 "
                            "H·s^(1-n),  Znom 8.5 Ω → 2.1 Ω."));
    QVERIFY(change(&w)->isVisible());
    // BL was typed, but the number now shown is the form's own result.
    QCOMPARE(numberBox(&w, kBL)->styleSheet(), blueSheet());

    // Back from the full-precision values, not from the rounded ones.
    QTest::mouseClick(series(&w), Qt::LeftButton);
    QCOMPARE(numberBox(&w, kRe)->value(), 7.2);
    QCOMPARE(numberBox(&w, kBL)->value(), 10.002);
    QCOMPARE(numberBox(&w, kLe)->value(), 1.001);
    QCOMPARE(numberBox(&w, kKLe)->value(), 0.01001);
    QCOMPARE(numberBox(&w, kZnom)->value(), 8.5);
}

// BL 3.363 implies 1.8 Ω, which is the parallel total, although series is chosen while it is
// typed. Switching to parallel must therefore not halve it again.
void TestDatasheetCoil::forceFactorAlreadyForNewWiring() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    typeInto(oneCoil(&w), QStringLiteral("3.6"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    typeMotor(&w);
    typeInto(numberBox(&w, kBL), kBLFor18);
    typeInto(numberBox(&w, kLe), QStringLiteral("1"));
    typeInto(numberBox(&w, kZnom), QStringLiteral("8"));
    QTest::mouseClick(parallel(&w), Qt::LeftButton);
    QCOMPARE(numberBox(&w, kBL)->value(), 3.363);
    // Lₑ goes along with BL: where BL is taken as already belonging to the new wiring, so is Lₑ.
    // Rₑ and Znom are converted all the same, 8 Ω to 2 Ω.
    QCOMPARE(numberBox(&w, kLe)->value(), 1.0);
    QCOMPARE(numberBox(&w, kZnom)->value(), 2.0);
    QCOMPARE(change(&w)->text(), QStringLiteral("Converted to parallel:  Rₑ 7.200 Ω → 1.800 Ω,  "
                                                "Znom 8.0 Ω → 2.0 Ω.  BL was already for "
                                                "parallel and stays."));
}

// After a conversion the form remembers more digits than the box shows. An edit by hand has to
// drop them, or the next switch would bring the old value back.
void TestDatasheetCoil::handEditEndsExactValue() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    typeInto(oneCoil(&w), QStringLiteral("3.6"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    typeMotor(&w);
    typeInto(numberBox(&w, kLe), QStringLiteral("1.001"));
    QTest::mouseClick(parallel(&w), Qt::LeftButton);
    QCOMPARE(numberBox(&w, kLe)->value(), 0.25);
    // Once the user changes the box, its own value is what converts.
    typeInto(numberBox(&w, kLe), QStringLiteral("0.3"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    // 0.3·4 = 1.2; the remembered 0.25025 would have given 1.001.
    QCOMPARE(numberBox(&w, kLe)->value(), 1.2);
    QCOMPARE(numberBox(&w, kLe)->styleSheet(), greenSheet()); // no origin bit: green by value
}

// An empty input means that the field or the wiring is left alone, and an empty fix means that no
// button is offered. The role is "hint" while something is still missing, "ok" when BL fits and
// "warn" when it contradicts the rest.
void TestDatasheetCoil::verdicts_data() {
    QTest::addColumn<QString>("re");
    QTest::addColumn<QString>("typedOneCoil");
    QTest::addColumn<QString>("wiring");
    QTest::addColumn<QString>("bl");
    QTest::addColumn<QString>("le");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("fix");
    QTest::newRow("no wiring")
        << "7.2"
        << ""
        << ""
        << ""
        << ""
        << QStringLiteral("Choose how the Rₑ of 7.200 Ω below is wired, or type the resistance "
                          "of one coil.")
        << "hint"
        << "";
    // Without a wiring there is no total yet, but BL implies 7.2 Ω = 2·3.6 Ω, so the note can
    // already name series.
    QTest::newRow("no wiring, one coil typed")
        << ""
        << "3.6"
        << "" << kBLFor72 << ""
        << QStringLiteral("Choose the wiring. BL and Qes are for the coils in series.") << "hint"
        << "";
    // The test has filled in fₛ, Qes and mms by then, so BL is the one value missing for a
    // verdict.
    QTest::newRow("no BL yet") << "7.2"
                               << ""
                               << "series"
                               << ""
                               << ""
                               << QStringLiteral("Type BL and Lₑ as the datasheet prints them. "
                                                 "Once fₛ, Qes and mms are filled in too, Kalvex "
                                                 "sees which wiring they are for.")
                               << "hint"
                               << "";
    QTest::newRow("fits") << "7.2"
                          << ""
                          << "series" << kBLFor72 << ""
                          << QStringLiteral("BL and Qes fit the coils in series. Switch the "
                                            "wiring and Rₑ, BL and Lₑ are converted.")
                          << "ok"
                          << "";
    // The implied 1.8 Ω is a quarter of the 7.2 Ω in series, just what the same coils give in
    // parallel, so converting BL is offered.
    QTest::newRow("other wiring")
        << "7.2"
        << ""
        << "series" << kBLFor18 << ""
        << QStringLiteral("BL 3.363 Tm is for the coils in parallel, but series is chosen: BL "
                          "and Qes belong to about 1.800 Ω, not 7.200 Ω.")
        << "warn" << QStringLiteral("Convert BL to series");
    // Differs from the row above only in the typed Lₑ, which the button then names too.
    QTest::newRow("other wiring, with Lₑ")
        << "7.2"
        << ""
        << "series" << kBLFor18 << "1"
        << QStringLiteral("BL 3.363 Tm is for the coils in parallel, but series is chosen: BL "
                          "and Qes belong to about 1.800 Ω, not 7.200 Ω.")
        << "warn" << QStringLiteral("Convert BL and Lₑ to series");
    // As a series total 3.6 Ω means coils of 1.8 Ω, whose wirings give 3.6 and 0.9 Ω, and BL
    // implies neither. Read as one coil it gives 7.2 Ω in series, which fits, so the note asks.
    QTest::newRow("Rₑ looks like one coil")
        << "3.6"
        << ""
        << "series" << kBLFor72 << ""
        << QStringLiteral("BL and Qes belong to about 7.200 Ω, not 3.600 Ω. Is 3.600 Ω the "
                          "resistance of one coil?")
        << "warn" << QStringLiteral("Yes, 3.600 Ω is one coil");
    // Total and implied resistance are the same as in the row above, but here the user has typed
    // what one coil has. There is nothing left to ask, so the warning comes without a fix.
    QTest::newRow("neither, one coil typed")
        << ""
        << "1.8"
        << "series" << kBLFor72 << ""
        << QStringLiteral("BL and Qes belong to about 7.200 Ω, which is neither wiring of two "
                          "1.800 Ω coils. Check BL, Qes, fₛ and mms.")
        << "warn"
        << "";
}

// Sets up the form from one row and checks the note's text, its role and the fix button together.
void TestDatasheetCoil::verdicts() {
    QFETCH(QString, re);
    QFETCH(QString, typedOneCoil);
    QFETCH(QString, wiring);
    QFETCH(QString, bl);
    QFETCH(QString, le);
    QFETCH(QString, note);
    QFETCH(QString, role);
    QFETCH(QString, fix);
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    typeMotor(&w);
    if (!re.isEmpty()) typeInto(numberBox(&w, kRe), re);
    if (!typedOneCoil.isEmpty()) typeInto(oneCoil(&w), typedOneCoil);
    // The resistance is in place before the wiring is chosen, and Lₑ and BL follow after it. Typed
    // before, they could be converted by this click instead of being judged as they stand.
    if (wiring == QLatin1String("series")) QTest::mouseClick(series(&w), Qt::LeftButton);
    if (!le.isEmpty()) typeInto(numberBox(&w, kLe), le);
    if (!bl.isEmpty()) typeInto(numberBox(&w, kBL), bl);

    // The fetched note and fix are local strings that hide the member functions of the same name,
    // hence this->.
    QCOMPARE(this->note(&w)->text(), note);
    QCOMPARE(this->note(&w)->property("role").toString(), role);
    QCOMPARE(this->fix(&w)->isHidden(), fix.isEmpty());
    if (!fix.isEmpty()) {
        QCOMPARE(this->fix(&w)->text(), fix);
        // BL and Qes describe another arrangement: no Rₑ and no BL suggestion then.
        QVERIFY(!suggestButtons(&w, kRe).value(0)->isEnabled());
        QVERIFY(!suggestButtons(&w, kBL).value(0)->isEnabled());
    }
}

// The user typed the resistance of one coil into the field for the total. The fix moves the number
// to where it belongs and works out Rₑ anew.
void TestDatasheetCoil::fixTakesReAsOneCoil() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    typeMotor(&w);
    typeInto(numberBox(&w, kRe), QStringLiteral("3.6"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    // Rₑ was typed first, so the series click divides it: 3.6/2 = 1.8 Ω for each coil.
    QCOMPARE(oneCoil(&w)->value(), 1.8);
    typeInto(numberBox(&w, kBL), kBLFor72);
    QTest::mouseClick(fix(&w), Qt::LeftButton);
    QCOMPARE(oneCoil(&w)->value(), 3.6);
    // The 3.6 is still the user's own number, only in another field, so it stays green; Rₑ is now
    // 2·3.6 and turns blue.
    QCOMPARE(oneCoil(&w)->styleSheet(), greenSheet());
    QCOMPARE(numberBox(&w, kRe)->value(), 7.2);
    QCOMPARE(numberBox(&w, kRe)->styleSheet(), blueSheet());
    // BL is not in the report: it already fitted 7.2 Ω and was left as typed.
    QCOMPARE(change(&w)->text(), QStringLiteral("Converted to series:  Rₑ 3.600 Ω → 7.200 Ω."));
    QVERIFY(change(&w)->isVisible());
    QCOMPARE(note(&w)->property("role").toString(), QStringLiteral("ok"));
    QVERIFY(fix(&w)->isHidden());
}

// Here Rₑ is right and BL belongs to the other wiring, so the fix changes BL and what goes along
// with it, and leaves Rₑ alone.
void TestDatasheetCoil::fixConvertsForceFactor() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    typeMotor(&w);
    typeInto(numberBox(&w, kRe), QStringLiteral("7.2"));
    QTest::mouseClick(series(&w), Qt::LeftButton);
    typeInto(numberBox(&w, kLe), QStringLiteral("1"));
    typeInto(numberBox(&w, kBL), kBLFor18);
    QTest::mouseClick(fix(&w), Qt::LeftButton);
    // From parallel to series BL doubles, 2·3.363 = 6.726, and Lₑ grows fourfold, from 1 to 4 mH.
    QCOMPARE(numberBox(&w, kBL)->value(), 6.726);
    QCOMPARE(numberBox(&w, kLe)->value(), 4.0);
    QCOMPARE(numberBox(&w, kRe)->value(), 7.2);
    // KLe is empty and stays so.
    QCOMPARE(numberBox(&w, kKLe)->value(), 0.0);
    QCOMPARE(change(&w)->text(), QStringLiteral("Converted to series:  BL 3.363 Tm → 6.726 Tm,  "
                                                "Lₑ 1.000 mH → 4.000 mH."));
    // The new BL implies 6.726²/(2π) = 7.2 Ω, equal to Rₑ, so the warning ends.
    QCOMPARE(note(&w)->property("role").toString(), QStringLiteral("ok"));
}

// The narrow window leaves the note less room, so its longer texts are more likely to wrap and
// push fields down.
void TestDatasheetCoil::coilHintsMoveNoField_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("laptop width") << 1100;
    QTest::newRow("narrow window") << 760;
}

// While Rₑ and BL are typed the coil note changes its text, the fix button and the conversion
// report come and go, and the wiring buttons' texts change: no field of the form moves, so
// the next click lands on the field the user aimed at.
void TestDatasheetCoil::coilHintsMoveNoField() {
    QFETCH(int, width);
    DatasheetEntryWidget w(m_db.get());
    // The form as it sits in the main window on a 1366 × 768 screen.
    w.resize(width, 620);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(dvc(&w), Qt::LeftButton);
    QDoubleSpinBox* re = numberBox(&w, kRe);
    QDoubleSpinBox* bl = numberBox(&w, kBL);
    // Scrolled as a user typing them would be: the coil panel, Rₑ and BL in view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The layout requests posted when the coil panel opened had to be delivered first; otherwise
    // this would scroll by positions that are about to change.
    w.findChild<QScrollArea*>()->ensureWidgetVisible(bl, 0, 0);
    // Taken after the panel has opened and the view has scrolled, since both may move fields.
    // Every later step is compared with this one list and not with the step before it, so small
    // shifts cannot add up unnoticed.
    const QStringList before = fieldPlaces(&w);

    typeMotor(&w);
    QCOMPARE(note(&w)->text(),
             QStringLiteral("Type the resistance of one coil, then choose the wiring."));
    QCOMPARE(fieldPlaces(&w), before);
    typeInto(re, QStringLiteral("3.6"));
    QVERIFY(note(&w)->text().startsWith(QStringLiteral("Choose how the Rₑ of 3.600 Ω")));
    QCOMPARE(fieldPlaces(&w), before);
    // The wiring buttons now name the totals.
    QTest::mouseClick(series(&w), Qt::LeftButton);
    // Rₑ was typed as the total, so the series button repeats it.
    QCOMPARE(series(&w)->text(), QStringLiteral("Series – 3.600 Ω"));
    QCOMPARE(fieldPlaces(&w), before);
    // A warning with its fix, ...
    typeInto(bl, kBLFor72);
    // BL implies 7.2 Ω against the 3.6 Ω in the field, which brings up the offer to take 3.6 Ω as
    // one coil.
    QVERIFY(fix(&w)->isVisible());
    QCOMPARE(fieldPlaces(&w), before);
    // ... the fix done and reported, ...
    QTest::mouseClick(fix(&w), Qt::LeftButton);
    QVERIFY(!fix(&w)->isVisible());
    QVERIFY(change(&w)->isVisible());
    QCOMPARE(fieldPlaces(&w), before);
    // ... the report gone with the next BL typed, and another fix offered, ...
    typeInto(bl, kBLFor18);
    QVERIFY(!change(&w)->isVisible());
    // Since the fix Rₑ is 7.2 Ω, and the new BL implies a quarter of it. Lₑ was never typed, so
    // the button names BL alone.
    QCOMPARE(fix(&w)->text(), QStringLiteral("Convert BL to series"));
    QCOMPARE(fieldPlaces(&w), before);
    // ... and gone with an Rₑ that fits neither wiring, the wiring texts longer.
    typeInto(re, QStringLiteral("12.5"));
    // A total of 12.5 Ω would be 3.125 Ω in parallel, and as one coil it would give 25 or 6.25 Ω.
    // The implied 1.8 Ω is none of these, so the warning stays without a fix.
    QVERIFY(!fix(&w)->isVisible());
    QCOMPARE(series(&w)->text(), QStringLiteral("Series – 12.500 Ω"));
    QCOMPARE(note(&w)->property("role").toString(), QStringLiteral("warn"));
    QCOMPARE(fieldPlaces(&w), before);
}

QTEST_MAIN(TestDatasheetCoil)
#include "tst_datasheet_coil.moc"
