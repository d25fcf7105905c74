// Advanced Settings: warmer, dry air gives a faster speed of sound and a longer port; fixed plot
// ranges are drawn by the page's plots; both come back when the window is opened again.
#include "journeykit.h"

#include "modelplots.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QStatusBar>

#include <numbers>

using namespace journey;

namespace {

// Drives the real main window twice inside one test function and checks what it shows on screen
// rather than its internal state. The first window gets a vented model, changes the settings
// dialog and is destroyed; the second is built on the same stored settings and must show the same
// results. Expected port lengths come from a formula kept here, and axis ranges are read back from
// the text the plots paint. The speed label captured in the first window is the one value carried
// over to the second.
constexpr double kPi = std::numbers::pi;

// Port length of the default 75 mm tube in 40 L at 35 Hz: c²·S / ((2π·fb)²·Vb) − 0.732·d.
double portLength_mm(double c) {
    // SI units throughout: 0.040 is 40 L in m³, and the factor 1000 turns metres into millimetres
    // only at the end. At c = 343.28 the effective length is 269 mm, less 55 mm of end correction,
    // so about 214 mm; at 351.89 it is about 228 mm.
    const double d = 0.075;
    const double w = 2 * kPi * 35;
    return 1000 * (c * c * kPi * d * d / 4 / (w * w * 0.040) - 0.732 * d);
}

// The numbers a plot writes beside its left axis and under its area.
struct Ticks {
    QList<double> level;
    QList<double> frequency;
};

// Sorts painted numbers by position alone, since the runs don't say which axis they belong to.
// Text that isn't a plain number, such as a title, is skipped. Both lists come back ascending, so
// first() and last() are the lowest and highest label; either list may be empty.
Ticks ticksOf(QWidget* plot) {
    const QList<TextRecorder::Run> runs = paintedTexts(plot);
    // Needs its own pass over every run, words included: the lowest text on the plot must be known
    // before a number can be judged to lie within 30 px of it.
    double bottom = 0;
    for (const TextRecorder::Run& r : runs)
        bottom = std::max(bottom, r.at.y());
    Ticks t;
    for (const TextRecorder::Run& r : runs) {
        QString text = r.text;
        const bool kilo = text.endsWith(QLatin1Char('k'));
        if (kilo) text.chop(1);
        bool number = false;
        const double v = text.toDouble(&number);
        if (!number) continue;
        // Tested first, so a number ending left of x = 70 counts as a level even when it sits near
        // the bottom.
        if (r.end < 70)
            t.level << v; // right-aligned in the strip left of the area
        else if (r.at.y() > bottom - 30)
            t.frequency << (kilo ? 1000 * v : v);
    }
    std::sort(t.level.begin(), t.level.end());
    std::sort(t.frequency.begin(), t.frequency.end());
    return t;
}

} // namespace

class TestJourneySettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    // Runs before each test function, which is why both window sessions have to share a single
    // one.
    void init() { freshStart(); }

    void airAndRangesSurviveARestart();

private:
    static EnclosureWidget* ventedModel(MainWindow& w);
    static QString portLengthText(EnclosureWidget* page) {
        clickTab(named<QTabWidget>(page, QStringLiteral("encParamTabs")), QStringLiteral("PORT"));
        return named<QLabel>(page, QStringLiteral("encPortLength"))->text();
    }
};

// Returns null when adding the model or choosing the driver or type fails, so callers must check
// the result. It reports by return value because QVERIFY can't be used in a function that returns
// a pointer.
EnclosureWidget* TestJourneySettings::ventedModel(MainWindow& w) {
    auto* page = w.findChild<EnclosureWidget*>();
    if (!click(button(page, QStringLiteral("Add")))) return nullptr;
    if (!choose(named<QComboBox>(page, QStringLiteral("encDriverCombo")),
                QStringLiteral("Acme W10  (fs 30.0 Hz, Qts 0.350)")))
        return nullptr;
    clickTab(named<QTabWidget>(page, QStringLiteral("encParamTabs")), QStringLiteral("ENCLOSURE"));
    if (!choose(named<QComboBox>(page, QStringLiteral("encType")),
                QStringLiteral("Vented (ported)")))
        return nullptr;
    return page;
}

void TestJourneySettings::airAndRangesSurviveARestart() {
    QCOMPARE(storeDrivers({woofer()}).size(), 1);
    // 35 °C with no water vapour: c = 331.3·√(308.15/273.15) = 351.88 m/s.
    const double c35 = 331.3 * std::sqrt(308.15 / 273.15);
    // Declared outside the block so that it outlives the first window and can be compared with the
    // second dialog.
    QString shownSpeed;
    {
        // Declared before the window that holds its address, so it is destroyed after it.
        RecordingPrompt prompt;
        MainWindow w(&prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        EnclosureWidget* page = ventedModel(w);
        QVERIFY(page);
        // At the default air (343.28 m/s) the tube is about 284 mm long.
        QCOMPARE(portLengthText(page),
                 QStringLiteral("%1 mm").arg(QString::number(portLength_mm(343.28), 'f', 0)));

        bool shown = false;
        // Registered before the sidebar click, because a modal dialog keeps that click from
        // returning until it is closed.
        whenModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (!dialog || dialog->objectName() != QLatin1String("advancedSettingsDialog")) {
                    // Closes an unexpected dialog so the test can go on; shownSpeed then stays
                    // empty, parses as 0 and fails the speed check.
                    modal->close();
                    return;
                }
                type(named<QDoubleSpinBox>(dialog, QStringLiteral("temperatureBox")),
                     QStringLiteral("35"), false);
                type(named<QDoubleSpinBox>(dialog, QStringLiteral("humidityBox")),
                     QStringLiteral("0"), false);
                // Read before OK is clicked, so the label has to follow the boxes while they are
                // being edited.
                shownSpeed = named<QLabel>(dialog, QStringLiteral("speedOfSoundLabel"))->text();
                // A click toggles the box, so this relies on the range starting out unfixed.
                click(named<QCheckBox>(dialog, QStringLiteral("splFixed")));
                type(named<QDoubleSpinBox>(dialog, QStringLiteral("splMin")), QStringLiteral("60"),
                     false);
                type(named<QDoubleSpinBox>(dialog, QStringLiteral("splMax")), QStringLiteral("110"),
                     false);
                click(named<QCheckBox>(dialog, QStringLiteral("freqFixed")));
                type(named<QDoubleSpinBox>(dialog, QStringLiteral("freqMin")), QStringLiteral("20"),
                     false);
                type(named<QDoubleSpinBox>(dialog, QStringLiteral("freqMax")),
                     QStringLiteral("500"), false);
                click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            },
            &shown);
        QVERIFY(sidebar(w, QStringLiteral("Advanced Settings")));
        QVERIFY(shown);
        // Drops the four-character unit before parsing. The 0.006 margin covers a label rounded to
        // two decimals, which can be off by 0.005.
        QVERIFY2(std::abs(shownSpeed.chopped(4).toDouble() - c35) < 0.006, qPrintable(shownSpeed));
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Speed of sound updated to %1  (T=35.0°C, RH=0%, P=1013.3 hPa)")
                     .arg(shownSpeed));

        // The port is longer in faster air.
        QCOMPARE(portLengthText(page),
                 QStringLiteral("%1 mm").arg(QString::number(portLength_mm(c35), 'f', 0)));

        // The SPL plot draws the fixed ranges, and its locks say so.
        QVERIFY(
            clickTab(named<QTabBar>(page, QStringLiteral("encPlotTabs")), QStringLiteral("SPL")));
        QVERIFY(named<QCheckBox>(page, QStringLiteral("encLockLevel"))->isChecked());
        QVERIFY(named<QCheckBox>(page, QStringLiteral("encLockFreq"))->isChecked());
        const Ticks ticks = ticksOf(page->findChild<ResponsePlot*>());
        // The level axis must label both limits exactly. The emptiness test comes first because
        // first() and last() need a non-empty list.
        QVERIFY2(!ticks.level.isEmpty() && ticks.level.first() == 60 && ticks.level.last() == 110,
                 qPrintable(QString::number(ticks.level.size())));
        // Frequency labels only have to lie inside 20 to 500 Hz, with 100 among them; the limits
        // themselves need no label.
        QVERIFY2(!ticks.frequency.isEmpty() && ticks.frequency.first() >= 20 &&
                     ticks.frequency.last() <= 500 && ticks.frequency.contains(100),
                 qPrintable(QString::number(ticks.frequency.size())));
        // The other plots share the frequency range.
        QVERIFY(clickTab(named<QTabBar>(page, QStringLiteral("encPlotTabs")),
                         QStringLiteral("EXCURSION")));
        QVERIFY(named<QCheckBox>(page, QStringLiteral("encLockFreq"))->isChecked());
        // The fixed level range belongs to the SPL plot, so it must not lock the excursion axis.
        QVERIFY(!named<QCheckBox>(page, QStringLiteral("encLockLevel"))->isChecked());
        const Ticks excursion = ticksOf(page->findChild<ExcursionPlot*>());
        QVERIFY(!excursion.frequency.isEmpty() && excursion.frequency.first() >= 20 &&
                excursion.frequency.last() <= 500);
        QVERIFY(prompt.calls.isEmpty());
        w.close();
    }

    // A second start on the same settings.
    RecordingPrompt prompt;
    MainWindow again(&prompt);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    EnclosureWidget* page = ventedModel(again);
    QVERIFY(page);
    // Checked before the dialog is opened here, so the stored air must already be in use from
    // startup.
    QCOMPARE(portLengthText(page),
             QStringLiteral("%1 mm").arg(QString::number(portLength_mm(c35), 'f', 0)));
    QVERIFY(clickTab(named<QTabBar>(page, QStringLiteral("encPlotTabs")), QStringLiteral("SPL")));
    QVERIFY(named<QCheckBox>(page, QStringLiteral("encLockLevel"))->isChecked());
    QVERIFY(named<QCheckBox>(page, QStringLiteral("encLockFreq"))->isChecked());
    const Ticks ticks = ticksOf(page->findChild<ResponsePlot*>());
    QVERIFY(!ticks.level.isEmpty() && ticks.level.first() == 60 && ticks.level.last() == 110);
    QVERIFY(!ticks.frequency.isEmpty() && ticks.frequency.first() >= 20 &&
            ticks.frequency.last() <= 500);

    // The dialog opens on what was stored.
    bool shown = false;
    QString temperature, speed;
    bool splFixed = false, freqFixed = false;
    double splMin = 0, splMax = 0;
    whenModal(
        [&](QWidget* modal) {
            temperature = named<QDoubleSpinBox>(modal, QStringLiteral("temperatureBox"))->text();
            speed = named<QLabel>(modal, QStringLiteral("speedOfSoundLabel"))->text();
            splFixed = named<QCheckBox>(modal, QStringLiteral("splFixed"))->isChecked();
            freqFixed = named<QCheckBox>(modal, QStringLiteral("freqFixed"))->isChecked();
            splMin = named<QDoubleSpinBox>(modal, QStringLiteral("splMin"))->value();
            splMax = named<QDoubleSpinBox>(modal, QStringLiteral("splMax"))->value();
            // Cancel leaves the dialog without applying anything; this visit only reads.
            click(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
        },
        &shown);
    QVERIFY(sidebar(again, QStringLiteral("Advanced Settings")));
    QVERIFY(shown);
    QCOMPARE(temperature, QStringLiteral("35.0 °C"));
    // Compares the whole label text, so the stored air must reproduce the same rounded speed and
    // unit.
    QCOMPARE(speed, shownSpeed);
    QVERIFY(splFixed && freqFixed);
    QCOMPARE(splMin, 60.0);
    QCOMPARE(splMax, 110.0);
}

KV_JOURNEY_MAIN(TestJourneySettings)
#include "tst_journey_settings.moc"
