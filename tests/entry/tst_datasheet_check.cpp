/*
 * Types values into the datasheet entry form as a user would, clicks its check button and compares
 * the resulting HTML with rows and summaries built here. A form lives for one test only, on a
 * database in a temporary folder that init opens and cleanup closes again. The expected rows read
 * their colours from the theme singleton at the moment they are built, so they match the form's
 * HTML only when both were made in the same theme mode. The tolerance test alone goes past the
 * form and calls the arithmetic directly.
 */
#include "datasheetentrywidget.h"
#include "driverdb.h"
#include "integritycheck.h"
#include "theme.h"
#include "tst_datasheet_kit.h"

#include <QGroupBox>
#include <QLocale>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// numberBox finds a field by these label texts, so a label reworded in the form has to be reworded
// here too.
const QString kRe = QStringLiteral("Rₑ – DC resistance:");
const QString kFs = QStringLiteral("fₛ  – free-air resonance:");
const QString kQms = QStringLiteral("Qms – mechanical Q-factor:");
const QString kQes = QStringLiteral("Qes – electrical Q-factor:");
const QString kQts = QStringLiteral("Qts – total Q-factor:");
const QString kMms = QStringLiteral("mms – moving mass (incl. air):");
const QString kCms = QStringLiteral("Cms – suspension compliance:");
const QString kBL = QStringLiteral("BL – force factor:");
const QString kDd = QStringLiteral("Dᵈ – effective piston diameter:");
const QString kVas = QStringLiteral("Vas – equivalent air volume:");

using Inputs = QList<QPair<QString, QString>>;

// Asked from the theme on each call and not kept in a constant, because the colour depends on the
// mode and the tests change the mode.
QString okColour() {
    return Theme::instance().statusOk().name();
}
QString errorColour() {
    return Theme::instance().statusError().name();
}

// The entered and computed texts come with their unit. A Q-factor has none, but the space before
// the unit remains, hence "0.3800 " with a trailing blank in the data. The colour marker %4 occurs
// twice and is filled in both places by the one argument.
QString passRow(const QString& name, const QString& entered, const QString& computed,
                const QString& deviation, bool pass) {
    const QString colour = pass ? okColour() : errorColour();
    return QStringLiteral("<tr><td>%1</td><td align='right'>%2</td><td align='right'>%3</td><td "
                          "align='right' style='color:%4;'>%5 %</td><td "
                          "style='color:%4;font-weight:bold;'>  %6</td></tr>")
        .arg(name, entered, computed, colour, deviation,
             pass ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL"));
}

// One cell spans the four columns that passRow fills, since a check without its inputs has no
// value, deviation or verdict to show.
QString skippedRow(const QString& name) {
    return QStringLiteral("<tr><td>%1</td><td colspan='4' align='center' style='color:%2;'>– "
                          "insufficient data –</td></tr>")
        .arg(name, Theme::instance().textMuted().name());
}

} // namespace

// Qt Test fills the table of a test from the slot of the same name ending in _data, then runs init
// and cleanup around every row of it.
class TestDatasheetCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tolerance_data();
    void tolerance();
    void rows_data();
    void rows();
    void emptyForm();
    void coilNoteOnlyForDualCoil_data();
    void coilNoteOnlyForDualCoil();
    void rebuiltOnThemeChange();

private:
    QString runCheck(DatasheetEntryWidget& w);
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};

// The C locale makes the decimal point a point on any machine; under a comma locale the typed
// "0.38" and the expected "5.00" would not hold. Test mode moves the standard paths away from the
// user's own data.
void TestDatasheetCheck::initTestCase() {
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_datasheet_check"));
    Theme::instance().applyToApplication(qApp);
}

void TestDatasheetCheck::init() {
    // Set before each test and not only once: a check that fails in rebuiltOnThemeChange returns
    // at once, before that test can put the dark mode back.
    Theme::instance().setMode(Theme::Dark);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
}

// The database goes first because its file lies in the folder, which is deleted with m_dir. An
// open file can keep the folder from being removed on some platforms.
void TestDatasheetCheck::cleanup() {
    m_db.reset();
    m_dir.reset();
}

// Gives the label's text as HTML source, which is what the row builders produce. Without the label
// the result is an empty string, so the caller's search for a row fails instead of the test
// crashing.
QString TestDatasheetCheck::runCheck(DatasheetEntryWidget& w) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("  Integrity Check  "))
            QTest::mouseClick(b, Qt::LeftButton);
    auto* label = w.findChild<QLabel*>(QStringLiteral("entryCheckResult"));
    return label ? label->text() : QString();
}

void TestDatasheetCheck::tolerance_data() {
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("computed");
    QTest::addColumn<bool>("pass");
    // |0.38 − 0.4|·100/0.4 computes as 5.0000000000000044.
    QTest::newRow("exactly 5 %") << 0.38 << 0.4 << true;
    QTest::newRow("5.01 %") << 0.3796 << 0.4 << false;
    // A relative deviation from a computed 0 would be 0/0; two zeros have to count as agreement.
    QTest::newRow("both zero") << 0.0 << 0.0 << true;
}

void TestDatasheetCheck::tolerance() {
    QFETCH(double, entered);
    QFETCH(double, computed);
    QFETCH(bool, pass);
    QCOMPARE(integritycheck::passes(integritycheck::deviationPercent(entered, computed)), pass);
}

// Each row names one line of the table in full and the three counts of the summary. The counts add
// up to 7, the number of checks, so a new check changes them in every row.
void TestDatasheetCheck::rows_data() {
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("skipped");
    const QString qts = QStringLiteral("Qts  (from Qms+Qes)");
    // 2·0.5/2.5 = 0.4; |0.38 − 0.4|/0.4 = 5 %: passes.
    QTest::newRow("Qts at 5 %") << Inputs{{kQms, "2"}, {kQes, "0.5"}, {kQts, "0.38"}}
                                << passRow(qts, "0.3800 ", "0.4000 ", "5.00", true) << 0 << 1 << 6;
    // 4·0.5/4.5 = 4/9; |0.42 − 4/9|/(4/9) = 5.50 %.
    QTest::newRow("Qts at 5.50 %")
        << Inputs{{kQms, "4"}, {kQes, "0.5"}, {kQts, "0.42"}}
        << passRow(qts, "0.4200 ", "0.4444 ", "5.50", false) << 1 << 0 << 6;
    // The computed value is 4/9 as in the row before: |0.43 − 4/9|/(4/9) = 3.25 %. A hundredth
    // more in the typed Qts turns the verdict.
    QTest::newRow("Qts at 3.25 %")
        << Inputs{{kQms, "4"}, {kQes, "0.5"}, {kQts, "0.43"}}
        << passRow(qts, "0.4300 ", "0.4444 ", "3.25", true) << 0 << 1 << 6;
    // Cms = 1000/((2π·50)²·0.010) = 1.0132 mm/N.
    QTest::newRow("Cms") << Inputs{{kMms, "10"}, {kFs, "50"}, {kCms, "1"}}
                         << passRow(QStringLiteral("Cms  (from mms+fₛ)"), "1.0000 mm/N",
                                    "1.0132 mm/N", "1.30", true)
                         << 0 << 1 << 6;
    // BL = √(2π·50·0.010·6/0.5) = 6.140; Qes = 2π·50·0.010·6/6² = 0.5236, entered 0.5.
    QTest::newRow("BL and Qes")
        << Inputs{{kMms, "10"}, {kFs, "50"}, {kRe, "6"}, {kQes, "0.5"}, {kBL, "6"}}
        << passRow(QStringLiteral("BL   (from Rₑ+fₛ+mms+Qes)"), "6.000 Tm", "6.140 Tm", "2.28",
                   true)
        << 0 << 2 << 5;
    // Dᵈ alone: no Sᵈ row, but S = π·0.05² feeds Vas = 0.001·ρc²·S² = 8.759 L.
    QTest::newRow("Vas through Dᵈ")
        << Inputs{{kDd, "100"}, {kCms, "1"}, {kVas, "9"}}
        << passRow(QStringLiteral("Vas  (from Cms+Sᵈ)"), "9.000 L", "8.759 L", "2.67", true) << 0
        << 1 << 6;
    // A tweeter: S = π·0.0125² = 4.909e-4 m², Vas = 1e-4·ρc²·S²·1000 = 0.003422 L against 0.003
    // typed, 12.32 % apart; at the row's three decimals both would read "0.003".
    QTest::newRow("tweeter Vas told apart")
        << Inputs{{kDd, "25"}, {kCms, "0.1"}, {kVas, "0.003"}}
        << passRow(QStringLiteral("Vas  (from Cms+Sᵈ)"), "0.0030 L", "0.0034 L", "12.32", false)
        << 1 << 0 << 6;
}

// Types the inputs in the order given, runs the check once, then looks for the row and for the
// summary that goes with the counts.
void TestDatasheetCheck::rows() {
    QFETCH(Inputs, inputs);
    QFETCH(QString, row);
    QFETCH(int, failed);
    QFETCH(int, passed);
    QFETCH(int, skipped);
    DatasheetEntryWidget w(m_db.get());
    w.show();
    for (const auto& [label, value] : inputs)
        typeInto(numberBox(&w, label), value);
    const QString html = runCheck(w);
    QVERIFY2(html.contains(row), qPrintable(html));
    // A single failed check replaces the whole summary: the text changes to the error wording and
    // its colour to the error colour, with the passed checks only counted.
    if (failed > 0) {
        QVERIFY(
            html.contains(QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>")
                              .arg(errorColour())));
        QVERIFY(html.contains(
            QStringLiteral("%1 check(s) FAILED, %2 passed, %3 skipped.  Review "
                           "the values above — check for unit mismatches or "
                           "transcription errors.")
                .arg(QString::number(failed), QString::number(passed), QString::number(skipped))));
    } else {
        QVERIFY(html.contains(QStringLiteral("All %1 checks passed (tolerance ±5 %). %2 check(s) "
                                             "skipped (missing inputs).")
                                  .arg(QString::number(passed), QString::number(skipped))));
    }
    // Goes by the first input, so a data row that types Dᵈ has to list it first to get this check.
    // Sᵈ itself is not typed in those rows, so there is nothing to compare the area from Dᵈ with,
    // though Vas uses that area.
    if (inputs.first().first == kDd)
        QVERIFY(html.contains(skippedRow(QStringLiteral("Sᵈ   (from Dᵈ)"))));
}

// With nothing typed all seven checks are skipped, and the result group appears only once the
// check has run.
void TestDatasheetCheck::emptyForm() {
    DatasheetEntryWidget w(m_db.get());
    auto* group = [&w] {
        for (QGroupBox* g : w.findChildren<QGroupBox*>())
            if (g->title() == QStringLiteral("Integrity Check Results")) return g;
        // The cast gives both returns the same type; with a bare nullptr the lambda's return type
        // could not be deduced.
        return static_cast<QGroupBox*>(nullptr);
    }();
    // isHidden, not isVisible: this form is never shown, so isVisible would be false whether or
    // not the group had been hidden.
    QVERIFY(group->isHidden());
    const QString html = runCheck(w);
    QVERIFY(!group->isHidden());
    // The count catches an eighth skipped row, which the search by name below would not notice.
    QCOMPARE(html.count(QStringLiteral("– insufficient data –")), 7);
    for (const char* name : {"Qts  (from Qms+Qes)", "Cms  (from mms+fₛ)", "Rms  (from mms+fₛ+Qms)",
                             "BL   (from Rₑ+fₛ+mms+Qes)", "Sᵈ   (from Dᵈ)", "Vas  (from Cms+Sᵈ)",
                             "Qes  (from Rₑ+fₛ+mms+BL)"})
        QVERIFY(html.contains(skippedRow(QString::fromUtf8(name))));
    // Skipped checks are no failures, so an empty form gets the ok colour and "All 0 checks
    // passed".
    QVERIFY(html.contains(
        QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>All 0 checks passed "
                       "(tolerance ±5 %). 7 check(s) skipped (missing inputs).</p>")
            .arg(okColour())));
    w.clear();
    QVERIFY(group->isHidden());
}

void TestDatasheetCheck::coilNoteOnlyForDualCoil_data() {
    QTest::addColumn<bool>("dualCoil");
    QTest::newRow("dual coil") << true;
    QTest::newRow("single coil") << false;
}

// Both cases type the same numbers with the dual coil chosen. The single coil case switches over
// only at the end, so the coil choice alone decides whether the note appears.
void TestDatasheetCheck::coilNoteOnlyForDualCoil() {
    QFETCH(bool, dualCoil);
    DatasheetEntryWidget w(m_db.get());
    w.show();
    QTest::mouseClick(w.findChild<QRadioButton*>("entryDVC"), Qt::LeftButton);
    typeInto(numberBox(&w, kFs), QStringLiteral("50"));
    typeInto(numberBox(&w, kMms), QStringLiteral("10"));
    typeInto(numberBox(&w, kQes), QStringLiteral("0.5"));
    typeInto(numberBox(&w, kRe), QStringLiteral("3.6"));
    // Rₑ was typed as the total before the wiring is chosen, so it stays 3.6 Ω and does not become
    // a sum of two such coils.
    QTest::mouseClick(w.findChild<QRadioButton*>("entrySeries"), Qt::LeftButton);
    // BL and Qes imply 6.726²/(2π) = 7.200 Ω: Rₑ looks like one coil.
    typeInto(numberBox(&w, kBL), QStringLiteral("6.726"));
    if (!dualCoil) {
        for (QRadioButton* r : w.findChildren<QRadioButton*>())
            if (r->text() == QStringLiteral("SVC – Single Voice Coil"))
                QTest::mouseClick(r, Qt::LeftButton);
    }
    const QString html = runCheck(w);
    const QString note = QStringLiteral("<p>Dual voice coil: BL and Qes belong to about 7.200 Ω, "
                                        "not 3.600 Ω. Is 3.600 Ω the resistance of one coil?</p>");
    QCOMPARE(html.contains(note), dualCoil);
    // The shorter search also finds a note with other numbers, which the full text above would
    // miss in the single coil case.
    QCOMPARE(html.contains(QStringLiteral("Dual voice coil")), dualCoil);
}

// The colours are written into the HTML, so a theme change has to build the result again. The
// check is not clicked a second time: the light colours must arrive by themselves, with the rows
// still there.
void TestDatasheetCheck::rebuiltOnThemeChange() {
    DatasheetEntryWidget w(m_db.get());
    runCheck(w);
    Theme::instance().setMode(Theme::Light);
    const QString html = w.findChild<QLabel*>(QStringLiteral("entryCheckResult"))->text();
    QVERIFY(html.contains(
        QStringLiteral("<tr style='background:%1;color:%2;'>")
            .arg(Theme::instance().border().name(), Theme::instance().textPrimary().name())));
    QVERIFY(html.contains(skippedRow(QStringLiteral("Qts  (from Qms+Qes)"))));
    Theme::instance().setMode(Theme::Dark);
}

// The class with Q_OBJECT stands in a .cpp file, so the moc output is included at the end, after
// its definition.
QTEST_MAIN(TestDatasheetCheck)
#include "tst_datasheet_check.moc"
