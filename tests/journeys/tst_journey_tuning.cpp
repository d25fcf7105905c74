// A stored driver on the enclosure page: a suggested box size taken over by the port and the
// response curve, and the driver's locked values edited for one model and reset again.
#include "journeykit.h"

#include "modelplots.h"
#include "suggestionbutton.h"

#include <QCheckBox>

#include <numbers>

using namespace journey;

namespace {

constexpr double kPi = std::numbers::pi;
// The default air, 20 °C, 50 % and 1013.25 hPa, as the Advanced Settings dialog shows it.
constexpr double kDefaultC = 343.28;

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

} // namespace

class TestJourneyTuning : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    void init() { freshStart(); }

    void suggestedVentedSizeReachesPortAndPlot();
    void lockedValuesEditedAndReset();

private:
    // The window on a database with the woofer, shown on the enclosure page with one model for
    // it.
    EnclosureWidget* openWithWooferModel(MainWindow& w);
    static QString result(EnclosureWidget* page, int row) {
        return named<QLabel>(page, QStringLiteral("encResult%1").arg(row))->text();
    }
};

EnclosureWidget* TestJourneyTuning::openWithWooferModel(MainWindow& w) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return nullptr;
    auto* page = qobject_cast<EnclosureWidget*>(w.findChild<QStackedWidget*>()->currentWidget());
    if (!page) return nullptr;
    // A new model, bound to the driver in the DRIVER tab's combo.
    if (!click(button(page, QStringLiteral("Add")))) return nullptr;
    auto* combo = named<QComboBox>(page, QStringLiteral("encDriverCombo"));
    if (!choose(combo, QStringLiteral("Acme W10  (fs 30.0 Hz, Qts 0.350)"))) return nullptr;
    return page;
}

void TestJourneyTuning::suggestedVentedSizeReachesPortAndPlot() {
    QCOMPARE(storeDrivers({wooferWithLimits()}).size(), 1);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    EnclosureWidget* page = openWithWooferModel(w);
    QVERIFY(page);
    auto* list = named<QListWidget>(page, QStringLiteral("encModelList"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Acme W10 / 40 L / sealed"));

    auto* tabs = named<QTabWidget>(page, QStringLiteral("encParamTabs"));
    QVERIFY(clickTab(tabs, QStringLiteral("ENCLOSURE")));
    QVERIFY(choose(named<QComboBox>(page, QStringLiteral("encType")),
                   QStringLiteral("Vented (ported)")));

    // The vented suggestion: Vb = Vas·(Qts/0.4)^2.87 = 34.08 L, fb = 0.42·fs·Qts^-0.9
    // = 32.41 Hz.
    const double vb = 50 * std::pow(0.35 / 0.4, 2.87);
    const double fb = 0.42 * 30 * std::pow(0.35, -0.9);
    auto* suggestion = named<ui::SuggestionButton>(page, QStringLiteral("encSuggest0"));
    QVERIFY(suggestion && suggestion->isVisible() && suggestion->isEnabled());
    QVERIFY(!named<QWidget>(page, QStringLiteral("encSuggest1"))->isVisible());
    QCOMPARE(suggestion->titleLabel->text(), QStringLiteral("Flat, extended bass"));
    QCOMPARE(suggestion->valueLabel->text(), fixed(vb, 1) + QStringLiteral(" L"));
    QCOMPARE(suggestion->hintLabel->text(),
             QStringLiteral("Butterworth (B4), port %1 Hz").arg(fixed(fb, 1)));

    // The SPL plot before: its level scale locked, so that both pictures share one scale.
    QVERIFY(clickTab(named<QTabBar>(page, QStringLiteral("encPlotTabs")), QStringLiteral("SPL")));
    auto* lock = named<QCheckBox>(page, QStringLiteral("encLockLevel"));
    QVERIFY(click(lock));
    QVERIFY(lock->isChecked());
    auto* plot = page->findChild<ResponsePlot*>();
    const QColor colour = page->boxModels().first().color;
    const QList<double> before = curveRows(picture(plot), colour);

    QVERIFY(click(suggestion));

    // The box takes the suggested size; the button says it is in use.
    auto* volume = named<QDoubleSpinBox>(page, QStringLiteral("encVolume"));
    auto* tuning = named<QDoubleSpinBox>(page, QStringLiteral("encTuning"));
    QVERIFY2(std::abs(volume->value() - vb) < 0.006, qPrintable(volume->text()));
    QVERIFY2(std::abs(tuning->value() - fb) < 0.051, qPrintable(tuning->text())); // 1 decimal
    QVERIFY2(suggestion->hintLabel->text().endsWith(QStringLiteral("  ·  in use")),
             qPrintable(suggestion->hintLabel->text()));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Acme W10 / 34 L / vented"));
    // Results: the tuning and the compliance ratio Vas/Vb.
    QCOMPARE(result(page, 1), fixed(tuning->value(), 1));
    QCOMPARE(result(page, 4), fixed(50 / volume->value(), 2));

    // The PORT tab cuts the default 75 mm tube for the new box: L = c²·S / ((2π·fb)²·Vb)
    // minus the flanged end correction 0.732·d, about 313 mm.
    QVERIFY(clickTab(tabs, QStringLiteral("PORT")));
    auto* portTuning = named<QDoubleSpinBox>(page, QStringLiteral("encPortTuning"));
    QCOMPARE(portTuning->value(), tuning->value());
    const double d = 0.075;
    const double area = kPi * d * d / 4;
    const double w0 = 2 * kPi * tuning->value();
    const double leff = kDefaultC * kDefaultC * area / (w0 * w0 * volume->value() / 1000);
    const QString length = named<QLabel>(page, QStringLiteral("encPortLength"))->text();
    QVERIFY2(length.endsWith(QStringLiteral(" mm")), qPrintable(length));
    QVERIFY2(
        std::abs(length.chopped(3).toDouble() - 1000 * (leff - 0.732 * d)) <= 1.0,
        qPrintable(length + QStringLiteral(" against ") + fixed(1000 * (leff - 0.732 * d), 1)));
    QVERIFY(label(page, QStringLiteral("44.2 cm²")));
    // The tube's own first mode, open at both ends: c / (2·Leff), about 466 Hz.
    QVERIFY2(label(page, fixed(kDefaultC / (2 * leff), 0) + QStringLiteral(" Hz")),
             qPrintable(fixed(kDefaultC / (2 * leff), 0)));

    // The response curve moved below the tuning and stayed put high up, where every vented box
    // of this driver plays alike.
    const QList<double> after = curveRows(picture(plot), colour);
    QList<int> both;
    for (int x = 0; x < before.size() && x < after.size(); ++x)
        if (before[x] >= 0 && after[x] >= 0) both << x;
    QVERIFY2(both.size() > before.size() / 2, qPrintable(QString::number(both.size())));
    const qsizetype quarter = both.size() / 4;
    double low = 0, high = 0;
    for (qsizetype i = 0; i < quarter; ++i) {
        low = std::max(low, std::abs(after[both[i]] - before[both[i]]));
        high = std::max(
            high, std::abs(after[both[both.size() - 1 - i]] - before[both[both.size() - 1 - i]]));
    }
    QVERIFY2(low >= 3, qPrintable(QStringLiteral("bass moved %1 px").arg(low)));
    QVERIFY2(high <= 1.5, qPrintable(QStringLiteral("top moved %1 px").arg(high)));
    QVERIFY(prompt.calls.isEmpty());
}

void TestJourneyTuning::lockedValuesEditedAndReset() {
    QCOMPARE(storeDrivers({wooferWithLimits()}).size(), 1);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    EnclosureWidget* page = openWithWooferModel(w);
    QVERIFY(page);
    auto* tabs = named<QTabWidget>(page, QStringLiteral("encParamTabs"));
    QVERIFY(clickTab(tabs, QStringLiteral("DRIVER")));

    // Sealed 40 L: α = 50/40 = 1.25, so fc = fs·√2.25 = 1.5·fs and Qtc = 1.5·Qts.
    auto* fs = byTip(page, QStringLiteral("Free-air resonance"));
    QVERIFY(fs && fs->isVisible());
    QCOMPARE(fs->text(), QStringLiteral("30.00 Hz"));
    QVERIFY(label(page, QStringLiteral("As in the database")));
    QCOMPARE(result(page, 1), QStringLiteral("45.0"));
    QCOMPARE(result(page, 2), QStringLiteral("0.525"));
    auto* reset = button(page, QStringLiteral("Reset"));
    QVERIFY(reset && !reset->isEnabled());

    // Locked: typing changes nothing.
    type(fs, QStringLiteral("27"));
    QCOMPARE(fs->text(), QStringLiteral("30.00 Hz"));

    // A double-click asks first; Cancel keeps the lock.
    auto* edit = fs->findChild<QLineEdit*>();
    prompt.askAnswer = QMessageBox::Cancel;
    QTest::mouseDClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QCOMPARE(prompt.callsOf(QStringLiteral("ask")).size(), 1);
    const RecordingPrompt::Call asked = prompt.callsOf(QStringLiteral("ask")).first();
    QCOMPARE(asked.title, QStringLiteral("Edit T/S Parameters"));
    QVERIFY(asked.text.contains(QStringLiteral("This will not update the driver database")));
    QVERIFY(fs->isReadOnly());
    QVERIFY(button(page, QStringLiteral("Edit values")));

    // OK unlocks.
    prompt.askAnswer = QMessageBox::Ok;
    QTest::mouseDClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QCOMPARE(prompt.callsOf(QStringLiteral("ask")).size(), 2);
    QVERIFY(!fs->isReadOnly());
    QVERIFY(button(page, QStringLiteral("Done")));

    // Edited for this model only.
    type(fs, QStringLiteral("27"));
    QCOMPARE(fs->text(), QStringLiteral("27.00 Hz"));
    QVERIFY(label(page, QStringLiteral("Changed for this model")));
    QVERIFY(reset->isEnabled());
    QCOMPARE(result(page, 1), QStringLiteral("40.5"));
    // f3 of a closed box: fc·√k with k = (h + √(h² + 4))/2, h = 1/Qtc² − 2.
    const double h = 1 / (0.525 * 0.525) - 2;
    const double f3 = 40.5 * std::sqrt((h + std::sqrt(h * h + 4)) / 2);
    QVERIFY2(std::abs(result(page, 0).toDouble() - f3) < 0.06,
             qPrintable(result(page, 0) + QStringLiteral(" against ") + fixed(f3, 2)));
    QCOMPARE(page->boxModels().first().fs, 27.0);
    QCOMPARE(storedDrivers(), QStringList{QStringLiteral("Acme|W10|30")});

    // Reset takes the database values again.
    QVERIFY(click(reset));
    QCOMPARE(fs->text(), QStringLiteral("30.00 Hz"));
    QVERIFY(label(page, QStringLiteral("As in the database")));
    QVERIFY(!reset->isEnabled());
    QCOMPARE(result(page, 1), QStringLiteral("45.0"));
    QCOMPARE(storedDrivers(), QStringList{QStringLiteral("Acme|W10|30")});
    QCOMPARE(prompt.calls.size(), 2);
}

KV_JOURNEY_MAIN(TestJourneyTuning)
#include "tst_journey_tuning.moc"
