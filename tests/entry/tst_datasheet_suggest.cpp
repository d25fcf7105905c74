#include "datasheetentrywidget.h"
#include "driverdb.h"
#include "entryform.h"
#include "theme.h"
#include "tst_datasheet_kit.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The origin colours as the form shows them in the current theme (readable on the field).
QString originSheet(const QColor& fixed) {
    return QStringLiteral("QDoubleSpinBox { color:%1; }").arg(entryform::inField(fixed).name());
}
QString blueSheet() {
    return originSheet(entryform::kCalculatedBlue);
}
QString greenSheet() {
    return originSheet(entryform::kUserGreen);
}

const QString kQms = QStringLiteral("Qms – mechanical Q-factor:");
const QString kQes = QStringLiteral("Qes – electrical Q-factor:");
const QString kQts = QStringLiteral("Qts – total Q-factor:");
const QString kFs = QStringLiteral("fₛ  – free-air resonance:");
const QString kRe = QStringLiteral("Rₑ – DC resistance:");
const QString kMms = QStringLiteral("mms – moving mass (incl. air):");
const QString kCms = QStringLiteral("Cms – suspension compliance:");
const QString kRms = QStringLiteral("Rms – mechanical resistance:");
const QString kBL = QStringLiteral("BL – force factor:");
const QString kDd = QStringLiteral("Dᵈ – effective piston diameter:");
const QString kSd = QStringLiteral("Sᵈ – effective piston area:");
const QString kVas = QStringLiteral("Vas – equivalent air volume:");
const QString kSpl = QStringLiteral("SPL – reference sensitivity:");
const QString kXmax = QStringLiteral("Xmax – peak linear excursion:");

using Inputs = QList<QPair<QString, QString>>;

// The form's own air: ρ = 1.2 kg/m³, c = 344 m/s; the reference level of the sensitivity is
// 10·log10(ρ·c / (2π·(2·10⁻⁵)²)).
constexpr double kRho = 1.2;
constexpr double kC = 344.0;
const double kL0 = 10.0 * std::log10(kRho * kC / (2 * std::numbers::pi * 4e-10));

// A measured driver whose parameters agree exactly, each figure with more decimals than its
// box shows (5.5994 Ω in a three-decimal box): Cms from fₛ and mms, Qts from Qms and Qes, Rms,
// BL from Qes, Dᵈ from Sᵈ, Vas from Cms and Sᵈ, and the SPL those give.
DriverRecord consistentDriver() {
    const double w = 2 * std::numbers::pi * 38.7123;
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W10");
    r.Re = 5.5994;
    r.fs = 38.7123;
    r.mms = 0.0249166;
    r.Cms = 1.0 / (w * w * r.mms);
    r.Qms = 4.04441;
    r.Qes = 0.4567891;
    r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);
    r.Rms = w * r.mms / r.Qms;
    r.BL = std::sqrt(w * r.mms * r.Re / r.Qes);
    r.Sd = 0.02145678;
    r.Dd = 2.0 * std::sqrt(r.Sd / std::numbers::pi);
    r.Vas = r.Cms * kRho * kC * kC * r.Sd * r.Sd;
    const double eta0 = 4 * std::numbers::pi * std::numbers::pi * std::pow(r.fs, 3) * r.Vas /
                        (r.Qes * std::pow(kC, 3));
    r.spl = 10.0 * std::log10(eta0) + kL0;
    r.field_origins = 0;
    r.user_entered_fields = 0;
    return r;
}

} // namespace

class TestDatasheetSuggest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void qtsFromQmsAndQes();
    void noQSuggestionWhenQtsTooLarge_data();
    void noQSuggestionWhenQtsTooLarge();
    void suggestedValues_data();
    void suggestedValues();
    void areaFromDiameterFeedsOnlyTheVolumeRows();
    void originColoursFollowTheLastEdit();
    void vdReadout();
    void sensitivityNoteNamesTheFormsAir();
    void storedConsistentDriverShowsNoSuggestion();
    void appliedSuggestionKeepsItsPrecision();
    void typingOverTheDash_data();
    void typingOverTheDash();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};

void TestDatasheetSuggest::initTestCase() {
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_datasheet_suggest"));
    Theme::instance().applyToApplication(qApp);
}

void TestDatasheetSuggest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
}

void TestDatasheetSuggest::cleanup() {
    m_db.reset();
    m_dir.reset();
}

void TestDatasheetSuggest::qtsFromQmsAndQes() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    typeInto(numberBox(&w, kQms), QStringLiteral("4"));
    typeInto(numberBox(&w, kQes), QStringLiteral("0.5"));
    QPushButton* button = suggestButtons(&w, kQts).value(0);
    QVERIFY(button);
    // 4·0.5/4.5 = 4/9.
    QCOMPARE(button->text(), QStringLiteral("0.4444"));
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QDoubleSpinBox* qts = numberBox(&w, kQts);
    QCOMPARE(qts->text(), QStringLiteral("0.444"));
    QCOMPARE(qts->styleSheet(), blueSheet());
    // 4/9 and 0.444 differ by less than half of the box's last decimal.
    QVERIFY(!button->isEnabled());
    QCOMPARE(numberBox(&w, kQms)->styleSheet(), greenSheet());
}

void TestDatasheetSuggest::noQSuggestionWhenQtsTooLarge_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("target");
    QTest::newRow("Qts above Qes: no Qms") << kQes << kQms;
    QTest::newRow("Qts above Qms: no Qes") << kQms << kQes;
}

void TestDatasheetSuggest::noQSuggestionWhenQtsTooLarge() {
    QFETCH(QString, other);
    QFETCH(QString, target);
    DatasheetEntryWidget w(m_db.get());
    w.show();
    typeInto(numberBox(&w, kQts), QStringLiteral("0.5"));
    typeInto(numberBox(&w, other), QStringLiteral("0.5"));
    QCOMPARE(suggestButtons(&w, target).value(0)->text(), QStringLiteral("—"));
    QVERIFY(!suggestButtons(&w, target).value(0)->isEnabled());
    typeInto(numberBox(&w, other), QStringLiteral("0.4"));
    QVERIFY(!suggestButtons(&w, target).value(0)->isEnabled());
}

void TestDatasheetSuggest::suggestedValues_data() {
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("applied");
    // Hand values; ρ = 1.2 kg/m³, c = 344 m/s, L0 = 10·log10(ρc/(2π·(2e-5)²)) = 112.155 dB.
    // Cms = 1000/((2π·30)²·0.020) mm/N
    QTest::newRow("Cms from mms and fs")
        << Inputs{{kMms, "20"}, {kFs, "30"}} << kCms << 0 << QStringLiteral("1.4072 mm/N") << 1.407;
    // mms = 1000/((2π·50)²·0.001) g
    QTest::newRow("mms from Cms and fs")
        << Inputs{{kCms, "1"}, {kFs, "50"}} << kMms << 0 << QStringLiteral("10.132 g") << 10.132;
    // Rms = 2π·50·0.010/4
    QTest::newRow("Rms") << Inputs{{kQms, "4"}, {kFs, "50"}, {kMms, "10"}} << kRms << 0
                         << QStringLiteral("0.78540 kg/s") << 0.7854;
    // BL = √(2π·50·0.010·6/0.5)
    QTest::newRow("BL") << Inputs{{kRe, "6"}, {kFs, "50"}, {kMms, "10"}, {kQes, "0.5"}} << kBL << 0
                        << QStringLiteral("6.140 Tm") << 6.140;
    // Rₑ = 6²·0.5/(2π·50·0.010)
    QTest::newRow("Re") << Inputs{{kBL, "6"}, {kFs, "50"}, {kMms, "10"}, {kQes, "0.5"}} << kRe << 0
                        << QStringLiteral("5.730 Ω") << 5.730;
    // Sd = π·0.05²
    QTest::newRow("Sd from Dd") << Inputs{{kDd, "100"}} << kSd << 0 << QStringLiteral("78.54 cm²")
                                << 78.54;
    // Dd = 2·√(0.02/π)
    QTest::newRow("Dd from Sd") << Inputs{{kSd, "200"}} << kDd << 0 << QStringLiteral("159.6 mm")
                                << 159.6;
    // Vas = 0.001·1.2·344²·0.02²
    QTest::newRow("Vas from Cms and Sd")
        << Inputs{{kCms, "1"}, {kSd, "200"}} << kVas << 0 << QStringLiteral("56.801 L") << 56.801;
    // η0 = 4π²·50³·0.05/(0.5·344³), SPL = 10·log10(η0) + L0
    QTest::newRow("SPL from fs, Vas, Qes") << Inputs{{kFs, "50"}, {kVas, "50"}, {kQes, "0.5"}}
                                           << kSpl << 0 << QStringLiteral("93.0 dB") << 93.0;
    // η0 = ρ·6²·0.02²/(2π·344·0.010²·6)
    QTest::newRow("SPL from BL, Re, mms, Sd")
        << Inputs{{kBL, "6"}, {kRe, "6"}, {kMms, "10"}, {kSd, "200"}} << kSpl << 0
        << QStringLiteral("93.4 dB") << 93.4;
    // η = 10^((90 − L0)/10); Qes = 4π²·50³·0.05/(η·344³)
    QTest::newRow("Qes from SPL") << Inputs{{kSpl, "90"}, {kFs, "50"}, {kVas, "50"}} << kQes << 1
                                  << QStringLiteral("0.996") << 0.996;
    // Vas = η·344³·0.5/(4π²·50³)
    QTest::newRow("Vas from SPL") << Inputs{{kSpl, "90"}, {kFs, "50"}, {kQes, "0.5"}} << kVas << 1
                                  << QStringLiteral("25.112 L") << 25.112;
    // BL = √(η·2π·344·0.010²·6/(1.2·0.02²))
    QTest::newRow("BL from SPL") << Inputs{{kSpl, "90"}, {kRe, "6"}, {kMms, "10"}, {kSd, "200"}}
                                 << kBL << 1 << QStringLiteral("4.056 Tm") << 4.056;
}

void TestDatasheetSuggest::suggestedValues() {
    QFETCH(Inputs, inputs);
    QFETCH(QString, row);
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(double, applied);
    DatasheetEntryWidget w(m_db.get());
    w.show();
    for (const auto& [label, value] : inputs)
        typeInto(numberBox(&w, label), value);
    QPushButton* b = suggestButtons(&w, row).value(button);
    QVERIFY(b);
    QCOMPARE(b->text(), text);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QDoubleSpinBox* box = numberBox(&w, row);
    QVERIFY(std::fabs(box->value() - applied) < 1e-9);
    QCOMPARE(box->styleSheet(), blueSheet());
    QVERIFY(!b->isEnabled());
}

void TestDatasheetSuggest::areaFromDiameterFeedsOnlyTheVolumeRows() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    typeInto(numberBox(&w, kVas), QStringLiteral("50"));
    typeInto(numberBox(&w, kDd), QStringLiteral("100"));
    QPushButton* mms = suggestButtons(&w, kMms).value(0);
    QVERIFY(!mms->isEnabled()); // needs fₛ too
    typeInto(numberBox(&w, kFs), QStringLiteral("50"));
    // C_Vas = 0.05/(ρc²·(π·0.05²)²); mms = 1000/((2π·50)²·C_Vas) = 1.775 g.
    QCOMPARE(mms->text(), QStringLiteral("1.775 g"));
    QVERIFY(mms->isEnabled());

    // The sensitivity path through BL and the BL-from-SPL button want Sᵈ itself.
    typeInto(numberBox(&w, kBL), QStringLiteral("6"));
    typeInto(numberBox(&w, kRe), QStringLiteral("6"));
    typeInto(numberBox(&w, kMms), QStringLiteral("10"));
    typeInto(numberBox(&w, kSpl), QStringLiteral("90"));
    // SPL comes from fₛ, Vas and Qes only, and Qes is empty.
    QCOMPARE(suggestButtons(&w, kSpl).value(0)->text(), QStringLiteral("—"));
    QVERIFY(!suggestButtons(&w, kBL).value(1)->isEnabled());
    typeInto(numberBox(&w, kSd), QStringLiteral("200"));
    QCOMPARE(suggestButtons(&w, kSpl).value(0)->text(), QStringLiteral("93.4 dB"));
    QCOMPARE(suggestButtons(&w, kBL).value(1)->text(), QStringLiteral("4.056 Tm"));
}

void TestDatasheetSuggest::originColoursFollowTheLastEdit() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    typeInto(numberBox(&w, kQms), QStringLiteral("4"));
    typeInto(numberBox(&w, kQes), QStringLiteral("0.5"));
    QDoubleSpinBox* qts = numberBox(&w, kQts);
    QCOMPARE(qts->styleSheet(), QString());
    QTest::mouseClick(suggestButtons(&w, kQts).value(0), Qt::LeftButton);
    QCOMPARE(qts->styleSheet(), blueSheet());
    typeInto(qts, QStringLiteral("0.45"));
    QCOMPARE(qts->styleSheet(), greenSheet());
    // Applying over a typed value makes it blue again.
    QTest::mouseClick(suggestButtons(&w, kQts).value(0), Qt::LeftButton);
    QCOMPARE(qts->styleSheet(), blueSheet());
    typeInto(qts, QStringLiteral("0"));
    QCOMPARE(qts->styleSheet(), QString());

    // Boxes without an origin bit are green while they hold a value.
    QDoubleSpinBox* xmax = numberBox(&w, kXmax);
    typeInto(xmax, QStringLiteral("5"));
    QCOMPARE(xmax->styleSheet(), greenSheet());
    typeInto(xmax, QStringLiteral("0"));
    QCOMPARE(xmax->styleSheet(), QString());

    w.clear();
    for (const QString& label : {kQms, kQes, kQts})
        QCOMPARE(numberBox(&w, label)->styleSheet(), QString());
}

void TestDatasheetSuggest::sensitivityNoteNamesTheFormsAir() {
    // The formula and the note beside the SPL box show the constant and the air the
    // suggestions are worked with: 10·log10(1.2·344/(2π·4e-10)) = 112.155 dB, c = 344 m/s.
    DatasheetEntryWidget w(m_db.get());
    QStringList texts;
    for (QLabel* l : w.findChildren<QLabel*>())
        texts << l->text();
    const QString level = QString::number(kL0, 'f', 3);
    QCOMPARE(level, QStringLiteral("112.155"));
    QVERIFY(texts.contains(QStringLiteral("= %1 + 10·log₁₀(4π²·fₛ³·Vas / (c³·Qes))").arg(level)));
    const QString note = QStringLiteral("1W / 1m  (half-space, ρ=1.2 kg/m³, c=344 m/s).");
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                         [&note](const QString& t) { return t.startsWith(note); }),
             qPrintable(texts.filter(QStringLiteral("half-space")).join(QLatin1Char('|'))));

    // Its SPL suggestion uses that level: Qes 0.4, fs 30 Hz, Vas 50 L give
    // η0 = 4π²·30³·0.05/(344³·0.4) = 0.0032731 and 10·log10(η0) + 112.155 = 87.3 dB.
    w.show();
    typeInto(numberBox(&w, kFs), QStringLiteral("30"));
    typeInto(numberBox(&w, kQes), QStringLiteral("0.4"));
    typeInto(numberBox(&w, kVas), QStringLiteral("50"));
    QStringList spl;
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text().endsWith(QStringLiteral(" dB"))) spl << b->text();
    QCOMPARE(spl, QStringList{QStringLiteral("87.3 dB")});
}

void TestDatasheetSuggest::vdReadout() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    auto* vd = qobject_cast<QLabel*>(
        fieldWidget(&w, QStringLiteral("Vd  – peak volume displacement (auto):")));
    typeInto(numberBox(&w, kDd), QStringLiteral("100"));
    typeInto(numberBox(&w, kXmax), QStringLiteral("5"));
    // π·0.05² m² · 0.005 m = 39.27 cm³
    QCOMPARE(vd->text(), QStringLiteral("Sᵈ × Xmax = <b>39.27 cm³</b>"));
    typeInto(numberBox(&w, kXmax), QStringLiteral("0"));
    QCOMPARE(vd->text(),
             QStringLiteral("<i style='color:%1;'>Enter Sᵈ (or Dᵈ) and Xmax to compute Vd</i>")
                 .arg(Theme::instance().textMuted().name()));
}

// A stored driver whose figures agree at full precision offers nothing to change, and the
// integrity check finds no deviation: the boxes' rounding enters neither.
void TestDatasheetSuggest::storedConsistentDriverShowsNoSuggestion() {
    DriverRecord stored = consistentDriver();
    QVERIFY(m_db->saveDriver(stored));
    DatasheetEntryWidget w(m_db.get());
    w.show();
    w.loadRecord(m_db->loadDriver(stored.id));
    // The boxes show the figures rounded.
    QCOMPARE(numberBox(&w, kRe)->text(), QStringLiteral("5.599 Ω"));
    QCOMPARE(numberBox(&w, kMms)->text(), QStringLiteral("24.917 g"));
    QCOMPARE(numberBox(&w, kQms)->text(), QStringLiteral("4.044"));

    const QStringList rows = {kRe, kQms, kQes, kQts, kMms, kCms, kRms, kBL, kDd, kSd, kVas, kSpl};
    int buttons = 0;
    for (const QString& row : rows) {
        for (QPushButton* b : suggestButtons(&w, row)) {
            ++buttons;
            QVERIFY2(!b->isEnabled(), qPrintable(row + QStringLiteral(" offers ") + b->text()));
        }
    }
    QCOMPARE(buttons, 15);

    QPushButton* check = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("  Integrity Check  ")) check = b;
    QVERIFY(check);
    QTest::mouseClick(check, Qt::LeftButton);
    const QString html = w.findChild<QLabel*>(QStringLiteral("entryCheckResult"))->text();
    // All seven checks have their inputs, and each deviates by 0.00 %.
    QCOMPARE(html.count(QStringLiteral("&#10003; PASS")), 7);
    QCOMPARE(html.count(QStringLiteral(">0.00 %</td>")), 7);
}

// An applied suggestion goes on at full precision: into the suggestions that follow from it
// and into the saved record, though its box shows it rounded.
void TestDatasheetSuggest::appliedSuggestionKeepsItsPrecision() {
    DatasheetEntryWidget w(m_db.get());
    w.show();
    typeInto(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Manufacturer / Make:"))),
             QStringLiteral("Acme"));
    typeInto(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Model:"))),
             QStringLiteral("W8"));
    typeInto(numberBox(&w, kFs), QStringLiteral("40"));
    typeInto(numberBox(&w, kMms), QStringLiteral("20"));
    // Cms = 1 / ((2π·40)²·0.020 kg) = 7.9158e-4 m/N, shown as 0.792 mm/N.
    const double w0 = 2 * std::numbers::pi * 40;
    const double cms = 1.0 / (w0 * w0 * 0.020);
    QPushButton* cmsButton = suggestButtons(&w, kCms).value(0);
    QVERIFY(cmsButton->isEnabled());
    QTest::mouseClick(cmsButton, Qt::LeftButton);
    QCOMPARE(numberBox(&w, kCms)->text(), QStringLiteral("0.792 mm/N"));
    // The mass suggested back from that compliance is the 20 g typed, not 19.989 g from the
    // rounded 0.792 mm/N.
    QPushButton* mmsButton = suggestButtons(&w, kMms).value(0);
    QCOMPARE(mmsButton->text(), QStringLiteral("20.000 g"));
    QVERIFY(!mmsButton->isEnabled());

    QPushButton* save = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("  Save to Database  ")) save = b;
    QTest::mouseClick(save, Qt::LeftButton);
    const QList<DriverRecord> all = m_db->allDrivers();
    QCOMPARE(all.size(), 1);
    const DriverRecord s = m_db->loadDriver(all.first().id);
    QVERIFY2(std::fabs(s.Cms - cms) <= 1e-12 * cms, qPrintable(QString::number(s.Cms, 'g', 17)));
    QCOMPARE(s.mms, 0.020);
}

void TestDatasheetSuggest::typingOverTheDash_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("Vas") << kVas << "45.5" << 45.5;
    QTest::newRow("SPL") << kSpl << "88.4" << 88.4;
}

// Tabbing into an empty box selects its "—"; a click then puts the caret after the dash, and
// the digits typed there are the new value, marked as typed.
void TestDatasheetSuggest::typingOverTheDash() {
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(double, value);
    DatasheetEntryWidget w(m_db.get());
    w.resize(1100, 650);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QDoubleSpinBox* box = numberBox(&w, row);
    w.findChild<QScrollArea*>()->ensureWidgetVisible(box);
    QCOMPARE(box->text(), QStringLiteral("—"));
    box->setFocus(Qt::TabFocusReason);
    auto* edit = box->findChild<QLineEdit*>();
    QCOMPARE(edit->selectedText(), QStringLiteral("—"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->styleSheet(), greenSheet());
}

QTEST_MAIN(TestDatasheetSuggest)
#include "tst_datasheet_suggest.moc"
