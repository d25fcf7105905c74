// The model list: one row per model with its colour marker, name and summary line, the
// tooltip, hidden models, the hint and the PORT SPEED tab.
#include "modelnames.h"
#include "pagefixture.h"

#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include <cmath>

// Checks the model list at two levels: modelSummaryLine() is called directly with hand-built
// models, and the rows are read from a real page after clicks on its buttons, markers and fields.
// The page's models, the list items' data roles and the painted pixels must tell the same story
// after each step. BoxModel is declared as a metatype so that the summary test can carry whole
// models in a data column. Tests that ask for visibility show the page first.
Q_DECLARE_METATYPE(BoxModel)

namespace {

// A line driver with every value the line solver needs (fs 30 Hz, Qms 5, Qes 0.4, Re 6 Ω,
// mms 50 g, BL² = 2π·30·0.05·6/0.4 = 141.4, Sd 500 cm²) in the default 1.2 m line of 100 mm.
BoxModel lineModel(double stuffing) {
    BoxModel m;
    m.encType = 5;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.4;
    m.Re = 6;
    m.mms_g = 50;
    // With BL² = 141.37 the electrical data agree with each other: 2π·fs·mms·Re/BL² gives back the
    // Qes of 0.4 set above.
    m.BL = std::sqrt(141.37);
    m.Sd_cm2 = 500;
    m.lineStuffing_kgm3 = stuffing;
    return m;
}

// Renders the tooltip's HTML as the user reads it. Markup in a model name that was not escaped
// would vanish here and fail the comparison.
QString plainText(const QString& tip) {
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

} // namespace

class TestEnclosureList : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurelist"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void summaryLines_data();
    void summaryLines();
    void rowsCarryNameSummaryColourAndIndex();
    void tooltipShowsTheNameAsTyped();
    void hiddenModelsShowARing();
    void emptyListShowsTheHint();
    void portSpeedTabNeedsAPortedModel();

private:
    // Finds the label by how its text starts, whether it is visible or not, so a test can ask for
    // it before and after it is hidden. Returns null if there is no such label.
    QLabel* hint() const {
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Add a model to start."))) return l;
        return nullptr;
    }
};

// Each row stores a copy of the model as it is at that moment, so the same object can be changed
// afterwards for the next row.
void TestEnclosureList::summaryLines_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("summary");

    BoxModel sealed;
    // F3 and Qtc are left as constructed, and a value that is not known reads as a dash.
    QTest::newRow("sealed without driver data") << sealed << "down to –, Qtc –";
    sealed.f3 = 54.41;
    sealed.Qtc = 0.6;
    QTest::newRow("sealed") << sealed << "down to 54.4 Hz, Qtc 0.60";
    BoxModel baffle;
    baffle.encType = 2;
    baffle.f3 = 46.5;
    baffle.Qtc = 0.5;
    QTest::newRow("infinite baffle") << baffle << "down to 46.5 Hz, Qtc 0.50";
    BoxModel vented;
    vented.encType = 1;
    // The tuning of 35.0 Hz is the model's default, shown although F3 is still missing.
    QTest::newRow("vented, no F3") << vented << "down to –, tuned 35.0 Hz";
    vented.f3 = 31.04;
    vented.fb = 32.24;
    QTest::newRow("vented") << vented << "down to 31.0 Hz, tuned 32.2 Hz";
    BoxModel bandpass;
    bandpass.encType = 3;
    bandpass.passbandLow = 38.4;
    bandpass.passbandHigh = 95.2;
    // A bandpass is described by its two edges, rounded to whole hertz: 38.4 gives 38 and 95.2
    // gives 95.
    QTest::newRow("4th-order bandpass") << bandpass << "38 – 95 Hz";
    bandpass.encType = 4;
    bandpass.passbandLow = 0;
    bandpass.passbandHigh = 0;
    QTest::newRow("6th-order bandpass, no passband") << bandpass << "–";
    BoxModel open = lineModel(0);
    open.fc = 69.88;
    open.f3 = 41.2;
    QTest::newRow("open line") << open << "down to 41.2 Hz, f¼ 69.9 Hz";
    // The driver data are complete but fc is not set: the summary then says that the stuffing
    // damped the peak, where missing data would give a dash.
    QTest::newRow("stuffed line, peak damped") << lineModel(20) << "down to –, f¼ damped";
    BoxModel noData = lineModel(20);
    // Without a cone area the solver lacks an input, so the text must not claim a damped peak.
    noData.Sd_cm2 = 0;
    QTest::newRow("stuffed line, missing data") << noData << "down to –, f¼ –";
    BoxModel closed = lineModel(20);
    // With a closed end the missing fc reads as a dash, even though the driver data are complete.
    closed.lineClosedEnd = 1;
    QTest::newRow("stuffed closed line") << closed << "down to –, f¼ –";
}

void TestEnclosureList::summaryLines() {
    QFETCH(BoxModel, model);
    QFETCH(QString, summary);
    QCOMPARE(modelSummaryLine(model), summary);
}

void TestEnclosureList::rowsCarryNameSummaryColourAndIndex() {
    const int id = store(storedWoofer());
    makePage();
    click(QStringLiteral("Add"));
    page->addDriverModel(id);
    QCOMPARE(list()->count(), 2);
    const QList<QColor> palette = Theme::instance().curvePalette();
    const QListWidgetItem* manual = list()->item(0);
    QCOMPARE(manual->text(), QStringLiteral("Driver / 40 L / sealed"));
    // The item's roles: UserRole holds the model's index, + 1 the summary line, + 2 the colour and
    // + 3 whether the model is visible.
    QCOMPARE(manual->data(Qt::UserRole).toInt(), 0);
    QCOMPARE(manual->data(Qt::UserRole + 1).toString(), QStringLiteral("down to –, Qtc –"));
    QCOMPARE(manual->data(Qt::UserRole + 2).value<QColor>(), palette[0]);
    QCOMPARE(manual->data(Qt::UserRole + 3).toBool(), true);
    // Vas 50 L in 40 L: alpha 1.25, fc = 30·1.5 = 45 Hz, Qtc = 0.4·1.5 = 0.6;
    // h = 1/0.36 − 2 = 0.7778, k = (h + √(h² + 4))/2 = 1.46185, F3 = 45·1.20907 = 54.41 Hz.
    const QListWidgetItem* bound = list()->item(1);
    QCOMPARE(bound->text(), QStringLiteral("Acme W10 / 40 L / sealed"));
    QCOMPARE(bound->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(bound->data(Qt::UserRole + 1).toString(), QStringLiteral("down to 54.4 Hz, Qtc 0.60"));
    QCOMPARE(bound->data(Qt::UserRole + 2).value<QColor>(), palette[1]);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(list()->sizeHintForRow(0), 44);
}

void TestEnclosureList::tooltipShowsTheNameAsTyped() {
    makePage();
    click(QStringLiteral("Add"));
    // The answer has to be in place before the click, which asks for it. The text holds both a
    // "%3", which a later arg() would replace, and tags, which a rich-text tooltip would swallow.
    prompt.textAnswer = QStringLiteral("Box %3 <b>W8</b>");
    click(QStringLiteral("Rename…"));
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Box %3 <b>W8</b>"));
    QCOMPARE(plainText(list()->item(0)->toolTip()),
             QStringLiteral("Box %3 <b>W8</b>\ndown to –, Qtc –\n\nClick the dot to hide it in the "
                            "plots.\nRight-click to change its colour, drag to reorder."));
}

void TestEnclosureList::hiddenModelsShowARing() {
    makePage();
    click(QStringLiteral("Add"));
    click(QStringLiteral("Add"));
    const QColor colour = models()[0].color;
    // visualItemRect() is in viewport coordinates, the same ones the grab and the mouse clicks
    // below use.
    const QRect row0 = list()->visualItemRect(list()->item(0));
    // The middle of 11 pixels is 5 past the first, hence 10 + 5 = 15 and 9 + 5 = 14.
    const QPoint centre(row0.left() + 15, row0.top() + 14); // marker: left + 10, top + 9, 11 px
    // Paints the list anew on each call, so every use sees the present state.
    const auto pixel = [&] { return list()->viewport()->grab().toImage().pixelColor(centre); };
    QCOMPARE(pixel().rgb(), colour.rgb());

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre);
    QVERIFY(!models()[0].visible);
    QCOMPARE(list()->item(0)->data(Qt::UserRole + 3).toBool(), false);
    QVERIFY(plainText(list()->item(0)->toolTip())
                .contains(QStringLiteral("\n\nHidden. Click the ring to show it in the plots.\n")));
    // A ring: the centre shows the list's background, not the model's colour.
    QVERIFY(pixel().rgb() != colour.rgb());
    QCOMPARE(list()->item(1)->data(Qt::UserRole + 3).toBool(), true);

    // In the light mode a dark-mode colour keeps its hue and reads at 3 : 1 on the list.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre);
    Theme::instance().setMode(Theme::Light);
    const QColor light = pixel();
    // Has to be read while the light mode is on, as the background belongs to the mode.
    const QColor listBg = Theme::instance().sunkenBg();
    // Back to dark before the checks: a failing QVERIFY leaves the function at once and would hand
    // the light mode to the tests that follow.
    Theme::instance().setMode(Theme::Dark);
    QVERIFY2(Theme::contrastRatio(light, listBg) >= 3, qPrintable(light.name()));
    // The hue runs from 0 to 1, so 0.02 allows about 7 degrees.
    QVERIFY(qAbs(light.hslHueF() - colour.hslHueF()) < 0.02);
}

void TestEnclosureList::emptyListShowsTheHint() {
    makePage();
    page->show();
    // isVisible() is true only for a widget whose window is shown, so the hint cannot be checked
    // before this.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(hint());
    QVERIFY(hint()->isVisible());
    QVERIFY(!find<QTabWidget>(QStringLiteral("encParamTabs"))->isEnabled());
    QTabBar* plots = find<QTabBar>(QStringLiteral("encPlotTabs"));
    QCOMPARE(plots->currentIndex(), 0);
    QVERIFY(!plots->isTabEnabled(2));
    click(QStringLiteral("Add"));
    QVERIFY(!hint()->isVisible());
    QVERIFY(find<QTabWidget>(QStringLiteral("encParamTabs"))->isEnabled());
    // A sealed box has no port.
    QVERIFY(!plots->isTabEnabled(2));
    click(QStringLiteral("Remove"));
    QVERIFY(hint()->isVisible());
}

void TestEnclosureList::portSpeedTabNeedsAPortedModel() {
    makePage();
    auto* type = find<QComboBox>(QStringLiteral("encType"));
    QVERIFY(type);
    QTabBar* plots = find<QTabBar>(QStringLiteral("encPlotTabs"));
    click(QStringLiteral("Add"));
    click(QStringLiteral("Add"));
    // The key goes to the second model, which became active when it was added.
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down); // "Vented (ported)"
    QCOMPARE(models()[1].encType, 1);
    QVERIFY(plots->isTabEnabled(2));
    // Stands on the very tab that is about to be disabled, so that the page has to move away from
    // it.
    plots->setCurrentIndex(2);
    click(QStringLiteral("Remove")); // the vented one is active
    QVERIFY(!plots->isTabEnabled(2));
    // With just the sealed model left the page returns to the first plot and does not stay on a
    // disabled tab.
    QCOMPARE(plots->currentIndex(), 0);
}

QTEST_MAIN(TestEnclosureList)
#include "tst_enclosurelist.moc"
