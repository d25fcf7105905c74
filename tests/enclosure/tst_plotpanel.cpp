// The plot panel: one frequency range for all six plots, written with the other eight stored
// pairs once a scale change ends; the level and frequency locks; the stored ranges handed to
// the page; power and per-driver mode; the rows per tab; the drawing of the active model.
#include "diagramview.h"
#include "formfixture.h"
#include "modelplots.h"
#include "plotrangesettings.h"

#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>

#include <limits>
#include <optional>

// These declarations let the types serve as columns for QTest::addColumn() and QFETCH(). They
// stand at global scope, ahead of the tests that use them.
Q_DECLARE_METATYPE(BoxModel)
Q_DECLARE_METATYPE(PlotRangeSettings)
Q_DECLARE_METATYPE(std::optional<axisscale::Range>)

namespace {

using Range = axisscale::Range;

// A box of type 1 with a full set of driver values; volume and tuning stay at the defaults of
// BoxModel. The Q values agree with each other: 0.45·3.6/(0.45 + 3.6) = 0.4.
BoxModel vented(int drivers = 1) {
    BoxModel m;
    m.encType = 1;
    m.numDrivers = drivers;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 3.6;
    m.Vas_L = 50;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.xmax_mm = 8;
    m.pe_W = 200;
    return m;
}

// The keys really present in the store, which PlotRangeSettings::load() cannot show: a pair that
// is absent and one that is written but ignored could load alike.
QStringList plotKeys() {
    QStringList keys = QSettings().allKeys();
    keys.removeIf([](const QString& k) { return !k.startsWith(QLatin1String("plot/")); });
    return keys;
}

} // namespace

// Every test gets a new page and an empty store. The helpers work through mouse clicks on the
// page's own widgets, so the tests cover the wiring from the controls through the plots to
// QSettings.
class TestPlotPanel : public FormFixture {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), so the application is set up before a default
    // QSettings is opened.
    void initTestCase() { setUpApplication("tst_plotpanel"); }
    void init() {
        // Ranges written by an earlier test would otherwise still be in the store. It is cleared
        // before the page is built, so the new page cannot start from them.
        QSettings().clear();
        setUpDatabase();
        makePage();
    }
    void cleanup() { tearDownPage(); }

    void dragOnOneFrequencyAxisMovesAllAndWritesOnce();
    void doubleClickReturnsAllToAutomatic();
    void frequencyLock();
    void levelLockFixesOnlyTheShownPlot();
    void storedRanges_data();
    void storedRanges();
    void rowsPerTab_data();
    void rowsPerTab();
    void powerAndPerDriverModeReachTheirFourPlots();
    void drawingPerType_data();
    void drawingPerType();
    void drawingFollowsTheActiveModel();

private:
    QTabBar* tabs() const { return find<QTabBar>(QStringLiteral("encPlotTabs")); }
    QCheckBox* levelLock() const { return find<QCheckBox>(QStringLiteral("encLockLevel")); }
    QCheckBox* freqLock() const { return find<QCheckBox>(QStringLiteral("encLockFreq")); }
    void showPage() {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void showTab(int tab) {
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(tab).center());
        QCOMPARE(tabs()->currentIndex(), tab);
        page->plot(tab)->repaint(); // the axes a user sees are those of a paint
    }
    // An empty result means that the axis is automatic, a range that it is locked to these values.
    std::optional<Range> freq(int tab) const {
        return page->plot(tab)->axisRange(AxisId::Frequency);
    }
    // The fixed size makes two drawings comparable pixel by pixel. The view is rendered into an
    // image, so the page need not be shown.
    QImage drawing() const {
        return page->findChild<DiagramView*>(QStringLiteral("encChambersDiagram"))
            ->renderToImage(QSize(480, 320));
    }
};

void TestPlotPanel::dragOnOneFrequencyAxisMovesAllAndWritesOnce() {
    QSettings().setValue(QStringLiteral("plot/gdMin"), 1.0); // stale: the plot is automatic
    QSettings().setValue(QStringLiteral("plot/gdMax"), 5.0);
    open(vented());
    showPage();
    showTab(4);
    PlotBase* gd = page->plot(4);
    const QPoint start(gd->width() / 2, gd->height() - 6); // on the frequencies under the plot
    QTest::mousePress(gd, Qt::LeftButton, {}, start);
    // Two moves within one press: the range has to follow the drag while the store stays as it was
    // until the release.
    QTest::mouseMove(gd, start + QPoint(40, 0));
    QTest::mouseMove(gd, start + QPoint(90, 0));
    QVERIFY(freq(4));
    // Dragging right pans to lower frequencies.
    QVERIFY2(freq(4)->lo < 10 && freq(4)->hi < 1000,
             qPrintable(QStringLiteral("%1 %2").arg(freq(4)->lo).arg(freq(4)->hi)));
    // All six plots follow during the drag, before the button is released, and not just the one
    // under the mouse.
    for (int tab = 0; tab < 6; ++tab)
        QCOMPARE(freq(tab), freq(4));
    // Nothing is written while the gesture goes on.
    QCOMPARE(QSettings().value(QStringLiteral("plot/gdMin")).toDouble(), 1.0);
    QVERIFY(!QSettings().contains(QStringLiteral("plot/freqMin")));
    // A range set by dragging counts as a lock, so the check box turns on although nobody clicked
    // it.
    QVERIFY(freqLock()->isChecked());

    QTest::mouseRelease(gd, Qt::LeftButton, {}, start + QPoint(90, 0));
    // Loaded anew from the store, so this compares what was written with what the axes show.
    const PlotRangeSettings stored = PlotRangeSettings::load();
    QVERIFY(stored.freqMin && stored.freqMax);
    QCOMPARE(*stored.freqMin, freq(4)->lo);
    QCOMPARE(*stored.freqMax, freq(4)->hi);
    PlotRangeSettings onlyFreq;
    onlyFreq.freqMin = stored.freqMin;
    onlyFreq.freqMax = stored.freqMax;
    QCOMPARE(stored, onlyFreq); // the stale pair is gone, the other pairs unset
    QCOMPARE(page->plotRanges(), onlyFreq);
    // Exactly freqMin and freqMax remain. An unset pair must remove its keys, not leave empty
    // values behind.
    QCOMPARE(plotKeys().size(), 2);

    // A press and release without a move is no scale change.
    QSettings().remove(QStringLiteral("plot"));
    // The store was just emptied, so any key found after the release would have been written by
    // this click.
    QTest::mousePress(gd, Qt::LeftButton, {}, start);
    QTest::mouseRelease(gd, Qt::LeftButton, {}, start);
    QVERIFY(plotKeys().isEmpty());
}

void TestPlotPanel::doubleClickReturnsAllToAutomatic() {
    showPage();
    PlotRangeSettings given;
    given.freqMin = 20;
    given.freqMax = 500;
    // Locks the frequency axis of all six plots to 20 to 500 Hz without a gesture. The double
    // click on one of them then has to free them all.
    page->setPlotRanges(given);
    showTab(1);
    PlotBase* exc = page->plot(1);
    QTest::mouseDClick(exc, Qt::LeftButton, {}, QPoint(exc->width() / 2, exc->height() - 6));
    for (int tab = 0; tab < 6; ++tab)
        QVERIFY(!freq(tab));
    // The check box follows the axes back to automatic, and the store and the page's own copy end
    // with all pairs unset.
    QVERIFY(!freqLock()->isChecked());
    QCOMPARE(PlotRangeSettings::load(), PlotRangeSettings());
    QCOMPARE(page->plotRanges(), PlotRangeSettings());
}

void TestPlotPanel::frequencyLock() {
    showPage();
    // No model is open, so the automatic axis spans 10 to 1000 Hz, and locking fixes just that
    // span on all six plots.
    QTest::mouseClick(freqLock(), Qt::LeftButton);
    for (int tab = 0; tab < 6; ++tab)
        QCOMPARE(freq(tab), (Range{10, 1000}));
    PlotRangeSettings expected;
    expected.freqMin = 10;
    expected.freqMax = 1000;
    QCOMPARE(PlotRangeSettings::load(), expected);

    // A second click undoes the first: the axes are automatic again and the stored pair is
    // removed.
    QTest::mouseClick(freqLock(), Qt::LeftButton);
    for (int tab = 0; tab < 6; ++tab)
        QVERIFY(!freq(tab));
    QCOMPARE(PlotRangeSettings::load(), PlotRangeSettings());
}

void TestPlotPanel::levelLockFixesOnlyTheShownPlot() {
    open(vented());
    showPage();
    showTab(0);
    QCOMPARE(levelLock()->text(), QStringLiteral("dB"));
    // Locks the levels at the span the plot shows at this moment. That span comes from the curves,
    // so the test reads it back from the axis below instead of expecting fixed numbers.
    QTest::mouseClick(levelLock(), Qt::LeftButton);
    QVERIFY(page->plot(0)->levelsLocked());
    for (int tab = 1; tab < 6; ++tab)
        QVERIFY(!page->plot(tab)->levelsLocked());
    const std::optional<Range> spl = page->plot(0)->axisRange(AxisId::Left);
    QVERIFY(spl);
    const PlotRangeSettings stored = PlotRangeSettings::load();
    QCOMPARE(stored.splMin, std::optional<double>(spl->lo));
    QCOMPARE(stored.splMax, std::optional<double>(spl->hi));
    // The two locks are independent: fixing the levels must not store a frequency range.
    QVERIFY(!stored.freqMin);

    // Switching tabs shows each plot's own lock and unit, and counts as no click.
    QSettings().remove(QStringLiteral("plot"));
    const QStringList units = {"dB", "mm", "m/s", "V, A, Ω", "ms", "dB"};
    // The round ends on tab 0, where the box has to show the SPL lock again and where the next
    // click has to clear it.
    for (int tab : {1, 3, 4, 5, 0}) {
        showTab(tab);
        QCOMPARE(levelLock()->text(), units[tab]);
        QCOMPARE(levelLock()->isChecked(), tab == 0);
    }
    QVERIFY(page->plot(0)->levelsLocked());
    QVERIFY(!page->plot(1)->levelsLocked());
    // Setting the check box for the newly shown plot must not act like a click, which would lock
    // or unlock that plot and write to the store.
    QVERIFY(plotKeys().isEmpty());

    // Clearing it gives the SPL axis back to the curves.
    QTest::mouseClick(levelLock(), Qt::LeftButton);
    QVERIFY(!page->plot(0)->levelsLocked());
    QCOMPARE(PlotRangeSettings::load(), PlotRangeSettings());
}

// `axis` holds the number of an AxisId, which storedRanges() casts back; plot 3 has its current on
// 1 and its impedance on 2. An empty `expected` means that the pair must not lock its axis.
void TestPlotPanel::storedRanges_data() {
    QTest::addColumn<PlotRangeSettings>("ranges");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("axis");
    QTest::addColumn<std::optional<Range>>("expected");
    PlotRangeSettings spl;
    spl.splMin = 50;
    spl.splMax = 110;
    QTest::newRow("SPL") << spl << 0 << 0 << std::optional<Range>(Range{50, 110});
    PlotRangeSettings flat;
    flat.splMin = 60;
    // 60 to 60 has no span to draw, so the axis stays automatic.
    flat.splMax = 60;
    QTest::newRow("min equal to max") << flat << 0 << 0 << std::optional<Range>();
    PlotRangeSettings reversed;
    reversed.excMin = 9;
    reversed.excMax = 3;
    QTest::newRow("min above max") << reversed << 1 << 0 << std::optional<Range>();
    PlotRangeSettings endless;
    endless.splMin = 50;
    // 50 is below infinity, so a test of the order alone would accept this pair; both ends have to
    // be finite as well.
    endless.splMax = std::numeric_limits<double>::infinity();
    QTest::newRow("infinite top") << endless << 0 << 0 << std::optional<Range>();
    PlotRangeSettings half;
    // freqMax stays unset. Half a pair locks nothing.
    half.freqMin = 20;
    QTest::newRow("one value") << half << 4 << 3 << std::optional<Range>();
    PlotRangeSettings amps;
    amps.ampMin = 0.5;
    amps.ampMax = 5;
    QTest::newRow("current") << amps << 3 << 1 << std::optional<Range>(Range{0.5, 5});
    PlotRangeSettings ohms;
    ohms.ohmMin = 2;
    ohms.ohmMax = 40;
    QTest::newRow("impedance") << ohms << 3 << 2 << std::optional<Range>(Range{2, 40});
    PlotRangeSettings pv;
    // Zero is a proper bottom value: what counts is that the value is set, not that it differs
    // from 0.
    pv.pvMin = 0;
    pv.pvMax = 30;
    QTest::newRow("port speed") << pv << 2 << 0 << std::optional<Range>(Range{0, 30});
    PlotRangeSettings gd;
    gd.gdMin = 0;
    gd.gdMax = 40;
    QTest::newRow("group delay") << gd << 4 << 0 << std::optional<Range>(Range{0, 40});
    PlotRangeSettings max;
    max.maxMin = 80;
    max.maxMax = 130;
    QTest::newRow("maximum SPL") << max << 5 << 0 << std::optional<Range>(Range{80, 130});
}

void TestPlotPanel::storedRanges() {
    QFETCH(PlotRangeSettings, ranges);
    QFETCH(int, tab);
    QFETCH(int, axis);
    QFETCH(std::optional<Range>, expected);
    // Start from every axis locked, so that a pair that does not count has to unlock its axis.
    PlotRangeSettings all;
    // Each entry names a pair by two pointers to members, so the loop fills every pair without
    // listing the fields. 1 to 200 is in order and finite, which makes it count on any axis.
    for (const PlotRangeSettings::Entry& e : PlotRangeSettings::entries()) {
        all.*e.min = 1;
        all.*e.max = 200;
    }
    page->setPlotRanges(all);
    // Proves that the axis was locked at first. Otherwise the rows that expect an automatic axis
    // could pass without anything having been unlocked.
    QCOMPARE(page->plot(tab)->axisRange(static_cast<AxisId>(axis)),
             (std::optional<Range>(Range{1, 200})));

    page->setPlotRanges(ranges);
    // The page returns even a pair it does not apply, such as 9 to 3, unchanged. Validity is
    // decided for the axis, not for the settings.
    QCOMPARE(page->plotRanges(), ranges); // kept as given
    QCOMPARE(page->plot(tab)->axisRange(static_cast<AxisId>(axis)), expected);
    // Every other axis lost its lock, the frequency axis on all six plots.
    for (int t = 0; t < 6; ++t) {
        QCOMPARE(page->plot(t)->axisRange(AxisId::Frequency), std::optional<Range>());
        // Covers the three level axes of all six plots except the one under test, so a range that
        // reached the wrong plot or axis shows up here.
        for (int a = 0; a < 3; ++a)
            if (t != tab || a != axis)
                QCOMPARE(page->plot(t)->axisRange(static_cast<AxisId>(a)), std::optional<Range>());
    }
    QVERIFY(plotKeys().isEmpty()); // handing ranges over writes nothing
}

// The row names double as the expected tab captions, so they have to match the page letter for
// letter. An empty hint means that the hint label is hidden.
void TestPlotPanel::rowsPerTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("power");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("cabin");
    QTest::newRow("SPL") << 0 << true << QString() << true;
    QTest::newRow("EXCURSION") << 1 << true << QString() << false;
    QTest::newRow("PORT SPEED") << 2 << true << QString() << false;
    QTest::newRow("AMP LOAD") << 3 << true << QString() << false;
    QTest::newRow("GROUP DELAY") << 4 << false
                                 << QStringLiteral("Applied power plays no part in this plot.")
                                 << false;
    QTest::newRow("MAX SPL") << 5 << false
                             << QStringLiteral("The highest level the system can reach at each "
                                               "frequency. Applied power plays no part.")
                             << false;
}

void TestPlotPanel::rowsPerTab() {
    QFETCH(int, tab);
    QFETCH(bool, power);
    QFETCH(QString, hint);
    QFETCH(bool, cabin);
    open(vented()); // a port, so that "PORT SPEED" can be chosen
    showPage();
    QCOMPARE(tabs()->tabText(tab), QString::fromLatin1(QTest::currentDataTag()));
    // 5 - tab differs from tab for every whole number: tab 0 is reached from 5, tab 2 from 3. So
    // the rows are checked after a real change of tab, also for tab 0.
    showTab(5 - tab); // from another tab
    showTab(tab);
    QWidget* powerRow = find<QDoubleSpinBox>(QStringLiteral("encPower"))->parentWidget();
    QCOMPARE(powerRow->isVisible(), power);
    QLabel* powerHint = nullptr;
    // The hint has no object name to search for, so it is found by its "hint" role among the
    // labels beside the power row.
    for (QLabel* l : powerRow->parentWidget()->findChildren<QLabel*>())
        if (l->property("role").toString() == QLatin1String("hint")) powerHint = l;
    QVERIFY(powerHint);
    QCOMPARE(powerHint->isVisible(), !hint.isEmpty());
    if (!hint.isEmpty()) QCOMPARE(powerHint->text(), hint);
    QComboBox* cabinCombo = byTip<QComboBox>(page.get(), QStringLiteral("Add a vehicle's"));
    QVERIFY(cabinCombo);
    // Confirms that the search by tool tip found the intended combo box before its visibility is
    // checked.
    QCOMPARE(cabinCombo->itemText(0), QStringLiteral("Off"));
    QCOMPARE(cabinCombo->isVisible(), cabin);
    QCOMPARE(page->plot(tab)->isVisible(), true);
}

void TestPlotPanel::powerAndPerDriverModeReachTheirFourPlots() {
    open(vented(2));
    // A copy, so the same two-driver model is put to the plots after every change of the controls.
    const BoxModel two = activeModel();
    // 100 W per driver at the start: twice that for a pair; group delay and maximum SPL
    // keep the power they were built with.
    for (int tab = 0; tab < 4; ++tab)
        QCOMPARE(page->plot(tab)->modelPower(two), 200.0);
    // Taken before any control is touched and compared again at the end, after both the mode and
    // the power have changed.
    const double gdPower = page->plot(4)->modelPower(two);
    const double maxPower = page->plot(5)->modelPower(two);

    QRadioButton* inTotal = nullptr;
    for (QRadioButton* r : page->findChildren<QRadioButton*>())
        if (r->text() == QLatin1String("in total")) inTotal = r;
    QVERIFY(inTotal);
    // The 100 W in the field now stand for the pair as a whole, so they are no longer doubled.
    QTest::mouseClick(inTotal, Qt::LeftButton);
    for (int tab = 0; tab < 4; ++tab)
        QCOMPARE(page->plot(tab)->modelPower(two), 100.0);

    // The SPL tab is shown; the three hidden power plots follow the typed power too.
    QCOMPARE(tabs()->currentIndex(), 0);
    retype(find<QDoubleSpinBox>(QStringLiteral("encPower")), QStringLiteral("50"));
    for (int tab = 0; tab < 4; ++tab)
        QCOMPARE(page->plot(tab)->modelPower(two), 50.0);

    QRadioButton* perDriver = nullptr;
    for (QRadioButton* r : page->findChildren<QRadioButton*>())
        if (r->text() == QLatin1String("per driver")) perDriver = r;
    // The field still holds the 50 W typed in total mode. Read per driver they give 2·50 = 100 W.
    QTest::mouseClick(perDriver, Qt::LeftButton);
    for (int tab = 0; tab < 4; ++tab)
        QCOMPARE(page->plot(tab)->modelPower(two), 100.0);
    QCOMPARE(page->plot(4)->modelPower(two), gdPower);
    QCOMPARE(page->plot(5)->modelPower(two), maxPower);
}

void TestPlotPanel::drawingPerType_data() {
    QTest::addColumn<BoxModel>("model");
    // The types differ in encType alone; driver, volume and tuning are the same in all six rows.
    for (int type = 0; type < 6; ++type) {
        BoxModel m = vented();
        m.encType = type;
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << m;
    }
    BoxModel empty = vented();
    empty.encType = 0;
    empty.volumeL = 0; // no size: the page's drawing writes its hint instead
    QTest::newRow("sealed without a volume") << empty;
}

void TestPlotPanel::drawingPerType() {
    QFETCH(BoxModel, model);
    // Taken while no model is open. The pixel at (1, 1) lies within the margin, so it gives the
    // background colour for the comparisons below.
    const QImage blank = drawing();
    const QRgb background = blank.pixel(1, 1);
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7)
            QCOMPARE(blank.pixel(x, y), background); // no model: only the background

    open(model);
    const QImage drawn = drawing();
    // Counts the pixels that differ from the background. In the 480-pixel width the margins cover
    // x 0 to 9 and 470 to 479; the bounds accept 9 and 470, which lets the drawing reach one pixel
    // into them.
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == background) continue;
            ++inked;
            // Everything is drawn inside the view's 10-pixel margin.
            QVERIFY2(x >= 9 && y >= 9 && x <= drawn.width() - 10 && y <= drawn.height() - 10,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    // 200 of the 153600 pixels is a low bar on purpose: it tells a drawing from an empty view, and
    // the row without a volume has to pass it with its hint text alone.
    QVERIFY2(inked > 200, qPrintable(QString::number(inked)));
}

void TestPlotPanel::drawingFollowsTheActiveModel() {
    // Two models that differ only in their colour: the drawing shows the active one's.
    open(vented());
    open(vented());
    // Both models come from the same values, so a difference in colour is what makes the two
    // drawings distinguishable.
    QVERIFY(models()[0].color != models()[1].color);
    const QImage second = drawing();
    // Clicking the first entry of the list makes that model the active one; until then it was the
    // one opened last.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(0)).center());
    QCOMPARE(page->activeModelIndex(), 0);
    const QImage first = drawing();
    QVERIFY(first != second);
    // The background does not depend on the model, so the difference above comes from the drawing
    // itself.
    QCOMPARE(first.pixel(1, 1), second.pixel(1, 1));

    // An edit hands the drawing the edited model.
    retype(field("encVolume"), QStringLiteral("120"));
    QVERIFY(drawing() != first);

    // One click per model: the second has to find the remaining model active, or the drawing would
    // not end up empty.
    click(QStringLiteral("Remove"));
    click(QStringLiteral("Remove"));
    const QImage none = drawing();
    const QRgb background = none.pixel(1, 1);
    // Every fifth pixel in both directions is enough to catch a leftover outline without comparing
    // the whole image.
    for (int y = 0; y < none.height(); y += 5)
        for (int x = 0; x < none.width(); x += 5)
            QCOMPARE(none.pixel(x, y), background);
}

QTEST_MAIN(TestPlotPanel)
#include "tst_plotpanel.moc"
