// A driver measured by hand, from the readings to a painted response curve, and the guided
// wizard against the quick form for the same readings.
#include "journeykit.h"

#include "datasheetentrywidget.h"
#include "driverdetailwidget.h"
#include "modelplots.h"
#include "quickentrywidget.h"
#include "tswizard.h"

#include <QRadioButton>
#include <QStatusBar>

#include <numbers>

using namespace journey;

namespace {

constexpr double kPi = std::numbers::pi;

// One measurement as read off the meter, with V = 1 V through Rs = 50 Ω.
struct Readings {
    double re = 6.0;    // Ω
    double fs = 48.0;   // Hz
    double vpeak = 0.5; // V across the driver at fs
    double f1 = 40.0;   // Hz
    double f2 = 60.0;   // Hz
    double dm_g = 10.0; // added mass
    double fo = 36.0;   // Hz with the mass
    double dd_mm = 165; // piston diameter
    double vmin = 0.1;  // V at the impedance minimum
    double f3 = 400;    // Hz
    double vmeas = 1.0; // V applied
    double rs = 50.0;   // Ω
};

// The parameters worked out by hand from the readings (series resistor, delta mass; air 1.2
// kg/m³ and 344 m/s). With the defaults: Zmax 50 Ω, R0 8.333, Qms 6.928, Qes 0.9448,
// Qts 0.8314, mms 12.857 g, Cms 0.8551 mm/N, Sd 213.8 cm², Vas 55.5 L.
struct Expected {
    double zmax, r0, qms, qes, qts, mms_kg, cms, sd_m2, vas_m3, bl, rms;
};

Expected workedOut(const Readings& r) {
    Expected e{};
    e.zmax = r.rs * r.vpeak / (r.vmeas - r.vpeak);
    e.r0 = e.zmax / r.re;
    e.qms = r.fs / (r.f2 - r.f1) * std::sqrt(e.r0);
    e.qes = e.qms / (e.r0 - 1);
    e.qts = 1 / (1 / e.qms + 1 / e.qes);
    e.mms_kg = r.dm_g / 1000 / ((r.fs / r.fo) * (r.fs / r.fo) - 1);
    const double w = 2 * kPi * r.fs;
    e.cms = 1 / (w * w * e.mms_kg);
    e.sd_m2 = kPi * std::pow(r.dd_mm / 2000, 2);
    e.vas_m3 = 1.2 * 344.0 * 344.0 * e.sd_m2 * e.sd_m2 * e.cms;
    e.rms = w * e.mms_kg / e.qms;
    e.bl = std::sqrt((e.zmax - r.re) * e.rms);
    return e;
}

// The datasheet form's boxes, in display units.
struct Review {
    double re, fs, qms, qes, qts, mms_g, cms_mmN, rms, bl, sd_cm2, vas_L, le_mH, spl, znom;
};

Review reviewOf(QWidget* form) {
    const auto v = [form](const char* label) {
        QDoubleSpinBox* box = field<QDoubleSpinBox>(form, QString::fromUtf8(label));
        return box ? box->value() : -1.0;
    };
    return {v("Rₑ – DC resistance:"),          v("fₛ  – free-air resonance:"),
            v("Qms – mechanical Q-factor:"),   v("Qes – electrical Q-factor:"),
            v("Qts – total Q-factor:"),        v("mms – moving mass (incl. air):"),
            v("Cms – suspension compliance:"), v("Rms – mechanical resistance:"),
            v("BL – force factor:"),           v("Sᵈ – effective piston area:"),
            v("Vas – equivalent air volume:"), v("Lₑ – voice-coil inductance:"),
            v("SPL – reference sensitivity:"), v("Znom – nominal impedance:")};
}

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// The suggestions the datasheet form offers: its enabled suggest buttons, by their text and the
// formula beside them.
QStringList offeredSuggestions(QWidget* form) {
    QStringList out;
    for (auto* b : form->findChildren<QPushButton*>()) {
        const QString look = b->property("look").toString();
        if ((look == QLatin1String("formula") || look == QLatin1String("spl")) && b->isEnabled())
            out << QStringLiteral("%1 (%2)").arg(b->text(), b->property("cv").toString());
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Readings)

class TestJourneyMeasure : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    void init() { freshStart(); }

    void quickFormToPaintedVentedCurve();
    void wizardAgreesWithQuickForm();
    void measuredRecordNeedsNoSuggestion_data();
    void measuredRecordNeedsNoSuggestion();

private:
    // Types the readings into the quick form, with make and model.
    static void fillQuickForm(QWidget* form, const Readings& r, const QString& make,
                              const QString& model);
    // Walks the open wizard through every page with the readings and presses its finish button.
    static void walkWizard(QWizard* wizard, const Readings& r, bool* finished);
    static void compareReview(const Review& shown, const Expected& e, const Readings& r);
};

void TestJourneyMeasure::fillQuickForm(QWidget* form, const Readings& r, const QString& make,
                                       const QString& model) {
    type(field<QLineEdit>(form, QStringLiteral("Manufacturer / Make:")), make);
    type(field<QLineEdit>(form, QStringLiteral("Model:")), model);
    const QList<QPair<const char*, QString>> rows = {
        {"Series resistor Rₛ:", fixed(r.rs, 1)},
        {"Applied voltage V:", fixed(r.vmeas, 3)},
        {"Rₑ – voice coil DC resistance:", fixed(r.re, 3)},
        {"fₛ  – free-air resonance:", fixed(r.fs, 2)},
        {"V at peak (voltage across driver at fₛ):", fixed(r.vpeak, 4)},
        {"f₁  – lower side frequency (Z = Z₁):", fixed(r.f1, 2)},
        {"f₂  – upper side frequency (Z = Z₂):", fixed(r.f2, 2)},
        {"Δm  – added mass (plasticine):", fixed(r.dm_g, 2)},
        {"f₀  – resonance with mass:", fixed(r.fo, 2)},
        {"Dᵈ  – piston diameter (mid-surround):", fixed(r.dd_mm, 1)},
        {"V at Zmin – voltage at impedance minimum:", fixed(r.vmin, 4)},
        {"f₃  – frequency at Zmin + 3 dB:", fixed(r.f3, 1)},
    };
    for (const auto& [label, text] : rows) {
        auto* box = field<QDoubleSpinBox>(form, QString::fromUtf8(label));
        QVERIFY2(box, label);
        type(box, text);
    }
}

void TestJourneyMeasure::compareReview(const Review& shown, const Expected& e, const Readings& r) {
    // Each box holds the value to its own decimals: half a unit of the last digit, plus a hair.
    QVERIFY2(std::abs(shown.re - r.re) < 6e-4, qPrintable(fixed(shown.re, 4)));
    QVERIFY2(std::abs(shown.fs - r.fs) < 6e-3, qPrintable(fixed(shown.fs, 3)));
    QVERIFY2(std::abs(shown.qms - e.qms) < 6e-4, qPrintable(fixed(shown.qms, 4)));
    QVERIFY2(std::abs(shown.qes - e.qes) < 6e-4, qPrintable(fixed(shown.qes, 4)));
    QVERIFY2(std::abs(shown.qts - e.qts) < 6e-4, qPrintable(fixed(shown.qts, 4)));
    QVERIFY2(std::abs(shown.mms_g - 1000 * e.mms_kg) < 6e-4, qPrintable(fixed(shown.mms_g, 4)));
    QVERIFY2(std::abs(shown.cms_mmN - 1000 * e.cms) < 6e-4, qPrintable(fixed(shown.cms_mmN, 4)));
    QVERIFY2(std::abs(shown.rms - e.rms) < 6e-5, qPrintable(fixed(shown.rms, 5)));
    QVERIFY2(std::abs(shown.bl - e.bl) < 6e-4, qPrintable(fixed(shown.bl, 4)));
    QVERIFY2(std::abs(shown.sd_cm2 - 1e4 * e.sd_m2) < 6e-3, qPrintable(fixed(shown.sd_cm2, 3)));
    QVERIFY2(std::abs(shown.vas_L - 1000 * e.vas_m3) < 6e-4, qPrintable(fixed(shown.vas_L, 4)));
    // Sensitivity from the efficiency η0 = 4π²·fs³·Vas / (c³·Qes) at 344 m/s.
    const double eta0 = 4 * kPi * kPi * std::pow(r.fs, 3) * e.vas_m3 / (std::pow(344.0, 3) * e.qes);
    // 1 W into half space at 1 m: 10·log10(ρc/(2π·(20 µPa)²)) = 112.155 dB.
    const double level = 10 * std::log10(1.2 * 344 / (2 * kPi * 4e-10));
    QVERIFY2(std::abs(shown.spl - (level + 10 * std::log10(eta0))) < 0.051,
             qPrintable(fixed(shown.spl, 2)));
    // The nominal rating nearest to Re / 0.75: 8 Ω for 6 Ω (exactly 8), 4 Ω for 3.4 Ω (4.53).
    QCOMPARE(shown.znom, r.re == 6.0 ? 8.0 : 4.0);
}

void TestJourneyMeasure::quickFormToPaintedVentedCurve() {
    const Readings r;
    const Expected e = workedOut(r);
    QVERIFY(std::abs(e.qts - 0.8314) < 1e-3); // the comment's numbers are these readings'

    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* stack = w.findChild<QStackedWidget*>();

    // The quick form, from the sidebar's New Entry menu.
    QVERIFY(newEntry(w, QStringLiteral("Quick Measurement")));
    auto* quick = qobject_cast<QuickEntryWidget*>(stack->currentWidget());
    QVERIFY(quick);
    fillQuickForm(quick, r, QStringLiteral("Acme"), QStringLiteral("W6 Journey"));
    QVERIFY(click(button(quick, QStringLiteral("Calculate && Continue to Entry"))));

    // The record is up for review in the datasheet form, not stored yet.
    auto* form = qobject_cast<DatasheetEntryWidget*>(stack->currentWidget());
    QVERIFY2(form, "the datasheet form is not shown after Calculate");
    QCOMPARE(storedDrivers().size(), 0);
    QCOMPARE(field<QLineEdit>(form, QStringLiteral("Manufacturer / Make:"))->text(),
             QStringLiteral("Acme"));
    QCOMPARE(field<QLineEdit>(form, QStringLiteral("Model:"))->text(),
             QStringLiteral("W6 Journey"));
    compareReview(reviewOf(form), e, r);
    // One set of relations behind both forms: the measured record is consistent as it stands.
    QVERIFY2(offeredSuggestions(form).isEmpty(),
             qPrintable(offeredSuggestions(form).join(QStringLiteral(", "))));

    // Saved, the driver sheet shows it.
    QVERIFY(click(button(form, QStringLiteral("Save to Database"))));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    QCOMPARE(storedDrivers().size(), 1);
    // Stored at full precision, not as the boxes round them.
    const auto same = [](const QList<double>& stored, double expected) {
        return stored.size() == 1 && std::abs(stored[0] - expected) <= 1e-9 * std::abs(expected);
    };
    QVERIFY(same(storedColumn(QStringLiteral("Qts")), e.qts));
    QVERIFY(same(storedColumn(QStringLiteral("Qes")), e.qes));
    QVERIFY(same(storedColumn(QStringLiteral("mms")), e.mms_kg));
    QVERIFY(same(storedColumn(QStringLiteral("Cms")), e.cms));
    QVERIFY(same(storedColumn(QStringLiteral("Vas")), e.vas_m3));
    QVERIFY(same(storedColumn(QStringLiteral("BL")), e.bl));
    QVERIFY(same(storedColumn(QStringLiteral("Zmax")), e.zmax));
    auto* sheet = qobject_cast<DriverDetailWidget*>(stack->currentWidget());
    QVERIFY2(sheet, "the driver sheet is not shown after saving");
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("detailMake"))->text(), QStringLiteral("Acme"));
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("detailModel"))->text(),
             QStringLiteral("W6 Journey"));
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("value_Zmax"))->text(), fixed(e.zmax, 2));
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("value_Qts"))->text(), fixed(e.qts, 3));
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("value_Qes"))->text(), fixed(e.qes, 3));
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("value_mms"))->text(), fixed(1000 * e.mms_kg, 3));
    QCOMPARE(named<QLabel>(sheet, QStringLiteral("value_Vas"))->text(), fixed(1000 * e.vas_m3, 3));
    QVERIFY2(w.statusBar()->currentMessage().endsWith(QStringLiteral("(1 driver)")),
             qPrintable(w.statusBar()->currentMessage()));

    // "Use for Enclosure": a model for it on the enclosure page.
    QVERIFY(click(named<QPushButton>(sheet, QStringLiteral("detailUse"))));
    auto* page = qobject_cast<EnclosureWidget*>(stack->currentWidget());
    QVERIFY2(page, "the enclosure page is not shown after Use for Enclosure");
    auto* list = named<QListWidget>(page, QStringLiteral("encModelList"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Acme W6 Journey / 40 L / sealed"));
    QVERIFY(named<QComboBox>(page, QStringLiteral("encDriverCombo"))
                ->currentText()
                .startsWith(QStringLiteral("Acme W6 Journey  (fs 48.0 Hz, Qts ")));

    // Made vented on the ENCLOSURE tab.
    QVERIFY(clickTab(named<QTabWidget>(page, QStringLiteral("encParamTabs")),
                     QStringLiteral("ENCLOSURE")));
    QVERIFY(choose(named<QComboBox>(page, QStringLiteral("encType")),
                   QStringLiteral("Vented (ported)")));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Acme W6 Journey / 40 L / vented"));

    // Results: the default 40 L tuned to 35 Hz. Sensitivity 112.155 dB + 10·log10 η0 with
    // η0 = 4π²·fs³·Vas / (c³·Qes), in the driver's air (344 m/s, that of its Vas), as the
    // measurement gave it.
    const double c = 344;
    const double eta0 = 4 * kPi * kPi * std::pow(r.fs, 3) * e.vas_m3 / (std::pow(c, 3) * e.qes);
    const auto result = [page](int row) {
        return named<QLabel>(page, QStringLiteral("encResult%1").arg(row))->text();
    };
    QCOMPARE(result(1), QStringLiteral("35.0"));
    QVERIFY2(std::abs(result(2).toDouble() - (10 * std::log10(1.2 * c / (2 * kPi * 4e-10)) +
                                              10 * std::log10(eta0))) < 0.06,
             qPrintable(result(2)));
    QVERIFY2(std::abs(result(4).toDouble() - 1000 * e.vas_m3 / 40) < 0.006, qPrintable(result(4)));

    // The response curve is painted in the model's colour across the plot.
    QVERIFY(clickTab(named<QTabBar>(page, QStringLiteral("encPlotTabs")), QStringLiteral("SPL")));
    auto* plot = page->findChild<ResponsePlot*>();
    QVERIFY(plot && plot->isVisible());
    const QColor colour = page->boxModels().first().color;
    const QImage img = picture(plot);
    const int columns = columnsWith(img, colour);
    QVERIFY2(columns > img.width() / 2,
             qPrintable(QStringLiteral("%1 of %2 columns").arg(columns).arg(img.width())));
}

void TestJourneyMeasure::walkWizard(QWizard* wizard, const Readings& r, bool* finished) {
    const auto typeInto = [wizard](const char* name, double value, int decimals) {
        type(wizard->findChild<QDoubleSpinBox*>(QLatin1String(name)), fixed(value, decimals),
             false);
    };
    const auto next = [wizard] {
        const int at = wizard->currentId();
        click(wizard->button(QWizard::NextButton));
        if (wizard->currentId() == at) qWarning() << "wizard stays on page" << at;
        return wizard->currentId() != at;
    };
    // Intro, then one reading per page.
    if (!next()) return;
    typeInto("Dd_mm", r.dd_mm, 1);
    if (!next()) return;
    typeInto("Re", r.re, 3);
    if (!next()) return;
    typeInto("vmeas", r.vmeas, 3);
    typeInto("rs", r.rs, 1);
    click(wizard->findChild<QRadioButton*>(QStringLiteral("voltageRms")));
    if (!next()) return;
    typeInto("fs", r.fs, 2);
    typeInto("Vpeak", r.vpeak, 4);
    typeInto("f1", r.f1, 2);
    typeInto("f2", r.f2, 2);
    if (!next()) return;
    typeInto("Zmin", r.vmin, 4);
    typeInto("f3", r.f3, 1);
    if (!next()) return;
    typeInto("deltaM_g", r.dm_g, 2);
    typeInto("fo", r.fo, 2);
    if (!next()) return;
    type(wizard->findChild<QLineEdit*>(QStringLiteral("make")), QStringLiteral("Acme"));
    type(wizard->findChild<QLineEdit*>(QStringLiteral("model")), QStringLiteral("W6 Wizard"));
    if (!next()) return;
    if (wizard->currentId() != TSWizard::Results) return;
    *finished = click(wizard->button(QWizard::FinishButton));
}

void TestJourneyMeasure::wizardAgreesWithQuickForm() {
    // Other readings than the first journey's: a stiffer, lighter cone measured at 2 V.
    Readings r;
    r.vmeas = 2.0;
    r.rs = 47.0;
    r.re = 3.4;
    r.fs = 62.5;
    r.vpeak = 0.95;
    r.f1 = 52.0;
    r.f2 = 75.0;
    r.dm_g = 8.0;
    r.fo = 49.0;
    r.dd_mm = 132;
    r.vmin = 0.18;
    r.f3 = 650;
    const Expected e = workedOut(r);

    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* stack = w.findChild<QStackedWidget*>();

    // The wizard, from the New Entry menu; it hands its record to the datasheet form.
    bool wizardShown = false, finished = false;
    whenModal(
        [&](QWidget* modal) {
            if (auto* wizard = qobject_cast<TSWizard*>(modal)) walkWizard(wizard, r, &finished);
            if (!finished) modal->close();
        },
        &wizardShown);
    QVERIFY(newEntry(w, QStringLiteral("Guided Wizard")));
    QVERIFY(wizardShown);
    QVERIFY2(finished, "the wizard did not reach its results page");
    QTRY_VERIFY(w.findChildren<TSWizard*>().isEmpty());
    auto* form = qobject_cast<DatasheetEntryWidget*>(stack->currentWidget());
    QVERIFY2(form, "the datasheet form is not shown after the wizard");
    QCOMPARE(field<QLineEdit>(form, QStringLiteral("Model:"))->text(), QStringLiteral("W6 Wizard"));
    const Review fromWizard = reviewOf(form);
    compareReview(fromWizard, e, r);
    QVERIFY2(offeredSuggestions(form).isEmpty(),
             qPrintable(offeredSuggestions(form).join(QStringLiteral(", "))));

    // The quick form, same readings.
    QVERIFY(newEntry(w, QStringLiteral("Quick Measurement")));
    auto* quick = qobject_cast<QuickEntryWidget*>(stack->currentWidget());
    QVERIFY(quick);
    fillQuickForm(quick, r, QStringLiteral("Acme"), QStringLiteral("W6 Quick"));
    QVERIFY(click(button(quick, QStringLiteral("Calculate && Continue to Entry"))));
    QCOMPARE(stack->currentWidget(), form);
    QCOMPARE(field<QLineEdit>(form, QStringLiteral("Model:"))->text(), QStringLiteral("W6 Quick"));
    const Review fromQuick = reviewOf(form);
    compareReview(fromQuick, e, r);

    // Box for box the same.
    QCOMPARE(fromQuick.qms, fromWizard.qms);
    QCOMPARE(fromQuick.qes, fromWizard.qes);
    QCOMPARE(fromQuick.qts, fromWizard.qts);
    QCOMPARE(fromQuick.mms_g, fromWizard.mms_g);
    QCOMPARE(fromQuick.cms_mmN, fromWizard.cms_mmN);
    QCOMPARE(fromQuick.rms, fromWizard.rms);
    QCOMPARE(fromQuick.bl, fromWizard.bl);
    QCOMPARE(fromQuick.sd_cm2, fromWizard.sd_cm2);
    QCOMPARE(fromQuick.vas_L, fromWizard.vas_L);
    QCOMPARE(fromQuick.le_mH, fromWizard.le_mH);
    QCOMPARE(fromQuick.spl, fromWizard.spl);
    QCOMPARE(fromQuick.znom, fromWizard.znom);
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

void TestJourneyMeasure::measuredRecordNeedsNoSuggestion_data() {
    QTest::addColumn<Readings>("readings");
    QTest::newRow("6.5-inch, Qes 0.94") << Readings{};
    // A 12-inch woofer with a weak motor: Zmax = 50·0.75/0.25 = 150 Ω, R0 = 26.32,
    // Qms = 24/(27 − 21.3)·√26.32 = 21.6, Qes = 21.6/25.32 = 0.853; mms = 40/((24/20)² − 1)
    // = 90.9 g; Sd = π·0.13² = 530.9 cm²; Vas = ρc²·Sd²/((2π·fs)²·mms) = 193.6 L.
    Readings weak;
    weak.re = 5.7;
    weak.fs = 24;
    weak.vpeak = 0.75;
    weak.f1 = 21.3;
    weak.f2 = 27;
    weak.dm_g = 40;
    weak.fo = 20;
    weak.dd_mm = 260;
    weak.vmin = 0.11;
    weak.f3 = 300;
    QTest::newRow("12-inch, Qes 0.85") << weak;
    // A small full-range driver measured at 2 V: Zmax = 50·1.2/0.8 = 75 Ω, R0 = 10.42,
    // Qms = 85/33·√10.42 = 8.31, Qes = 0.883; mms = 4.22 g, Sd = 34.2 cm², Vas = 1.38 L.
    Readings small;
    small.vmeas = 2;
    small.re = 7.2;
    small.fs = 85;
    small.vpeak = 1.2;
    small.f1 = 70;
    small.f2 = 103;
    small.dm_g = 2;
    small.fo = 70;
    small.dd_mm = 66;
    small.vmin = 0.3;
    small.f3 = 1200;
    QTest::newRow("3-inch at 2 V") << small;
}

void TestJourneyMeasure::measuredRecordNeedsNoSuggestion() {
    // The calculator and the datasheet form share one sensitivity relation and one air, so a
    // record fresh from the readings is consistent with every relation the form checks: no
    // suggest button is offered (each one would change its box as shown).
    QFETCH(Readings, readings);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* stack = w.findChild<QStackedWidget*>();
    QVERIFY(newEntry(w, QStringLiteral("Quick Measurement")));
    auto* quick = qobject_cast<QuickEntryWidget*>(stack->currentWidget());
    QVERIFY(quick);
    fillQuickForm(quick, readings, QStringLiteral("Acme"), QStringLiteral("Consistent"));
    QVERIFY(click(button(quick, QStringLiteral("Calculate && Continue to Entry"))));
    auto* form = qobject_cast<DatasheetEntryWidget*>(stack->currentWidget());
    QVERIFY2(form, "the datasheet form is not shown after Calculate");
    const Review shown = reviewOf(form);
    const Expected e = workedOut(readings);
    QVERIFY2(std::abs(shown.qes - e.qes) < 6e-4, qPrintable(fixed(shown.qes, 4)));
    QVERIFY2(std::abs(shown.vas_L - 1000 * e.vas_m3) < 6e-4, qPrintable(fixed(shown.vas_L, 4)));
    QVERIFY(shown.spl > 0 && shown.bl > 0);
    QVERIFY2(offeredSuggestions(form).isEmpty(),
             qPrintable(offeredSuggestions(form).join(QStringLiteral(", "))));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

KV_JOURNEY_MAIN(TestJourneyMeasure)
#include "tst_journey_measure.moc"
