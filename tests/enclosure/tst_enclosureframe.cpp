// The page frame: the three parameter tabs in scroll areas, the splitters and who takes the
// extra space, and the state of a page without models.
#include "pagefixture.h"

#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

// Builds the page without models and checks its frame from outside, finding the widgets by object
// name or by type. Qt Test runs init() before each test and cleanup() after it, and each test
// makes its own page with makePage() once the database is set up. One test reads fixed properties,
// one shows the page and compares sizes before and after a resize, and one walks through the
// splitters.
class TestEnclosureFrame : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosureframe"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void parameterTabs();
    void extraSpaceGoesToPlotsAndResults();
    void splittersNeverCollapseAChild();
};

void TestEnclosureFrame::parameterTabs() {
    makePage();
    auto* tabs = find<QTabWidget>(QStringLiteral("encParamTabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    const QStringList titles = {QStringLiteral("DRIVER"), QStringLiteral("ENCLOSURE"),
                                QStringLiteral("PORT")};
    const QStringList tips = {
        QStringLiteral("The driver, how many, how they are wired and mounted"),
        QStringLiteral("Type and size of the box, its tuning, and suggested sizes"),
        QStringLiteral("Size and shape of the port, and how long to make it")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tabs->tabText(i), titles[i]);
        QCOMPARE(tabs->tabToolTip(i), tips[i]);
        auto* area = qobject_cast<QScrollArea*>(tabs->widget(i));
        QVERIFY(area);
        QVERIFY(area->widgetResizable());
        QCOMPARE(area->frameShape(), QFrame::NoFrame);
        // The tabs ask for the width of each form, so that none needs scrolling across.
        QVERIFY(tabs->minimumSizeHint().width() >= area->widget()->minimumSizeHint().width());
    }
    // A fixed floor in pixels, below which a splitter cannot squeeze the tabs.
    QCOMPARE(tabs->minimumHeight(), 160);
    // Without models: tabs disabled, the first plot shown, PORT not available for a sealed box.
    QVERIFY(!tabs->isEnabled());
    // Index 0 is the first plot, the state a page starts in before a model is added.
    QCOMPARE(find<QTabBar>(QStringLiteral("encPlotTabs"))->currentIndex(), 0);
    QVERIFY(!tabs->isTabEnabled(2));
}

void TestEnclosureFrame::extraSpaceGoesToPlotsAndResults() {
    makePage();
    page->resize(1400, 900);
    page->show();
    // Widths and heights are final only once the window is laid out, so the sizes below are read
    // after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget* left = find(QStringLiteral("encLeftPanel"));
    QWidget* tabs = find(QStringLiteral("encParamTabs"));
    QWidget* results = find(QStringLiteral("encParamPanel"));
    QWidget* plots = find(QStringLiteral("encPlotTabs"))->parentWidget();
    const int leftWidth = left->width();
    const int tabsWidth = tabs->width();
    const int tabsHeight = tabs->height();
    const int resultsWidth = results->width();
    const int plotsHeight = plots->height();

    page->resize(1800, 1100);
    // The new layout may arrive with later events. QTRY_VERIFY keeps processing them until the
    // results have grown, and the plain comparisons after it then see settled sizes.
    QTRY_VERIFY(results->width() > resultsWidth);
    QCOMPARE(left->width(), leftWidth);
    QCOMPARE(tabs->width(), tabsWidth);
    QCOMPARE(tabs->height(), tabsHeight);
    // The window grows from 900 to 1100 px, and the plots must take the whole 200 px, since the
    // tabs keep their height.
    QCOMPARE(plots->height(), plotsHeight + 200);
}

void TestEnclosureFrame::splittersNeverCollapseAChild() {
    makePage();
    const QList<QSplitter*> splitters = page->findChildren<QSplitter*>();
    QCOMPARE(splitters.size(), 3);
    for (QSplitter* s : splitters) {
        QCOMPARE(s->count(), 2);
        QVERIFY(!s->childrenCollapsible());
        // A splitter can hold a collapse setting for a single child that overrides the general
        // one, so both children are asked as well.
        QVERIFY(!s->isCollapsible(0));
        QVERIFY(!s->isCollapsible(1));
        QCOMPARE(s->handleWidth(), 1);
    }
}

QTEST_MAIN(TestEnclosureFrame)
#include "tst_enclosureframe.moc"
