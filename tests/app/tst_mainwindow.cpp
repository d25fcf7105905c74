/*
 * Drives a real main window through page signals, clicks and key presses, and checks the page
 * stack, the sidebar and the colours that result. Each test builds its own window on a
 * RecordingPrompt, declared first so that it outlives the window, and finds the widgets by type or
 * object name; renaming such an object breaks the tests. The database is reset before each data
 * row and its folder removed afterwards. The theme, pp::g_C and the application's display name
 * belong to the process and outlive a window, so a change to them can reach later tests.
 */
#include "datasheetentrywidget.h"
#include "driverdetailwidget.h"
#include "driverlistwidget.h"
#include "enclosurewidget.h"
#include "mainwindowfixture.h"
#include "ppcore.h"
#include "prompt.h"
#include "quickentrywidget.h"
#include "screenfit.h"
#include "testsupport.h"
#include "theme.h"
#include "tswizard.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Gives the entries in the order they were added to the sidebar, and the tests index them by it: 0
// Enclosure Model, 1 Driver Database, 2 New Entry, then the three without a page. The logo and
// version buttons have other object names and are not included. The sidebar must exist, as the
// pointer is used at once.
QList<QPushButton*> navButtons(MainWindow& w) {
    return w.findChild<QWidget*>(QStringLiteral("sidebar"))
        ->findChildren<QPushButton*>(QStringLiteral("sidebarNav"), Qt::FindDirectChildrenOnly);
}

// Looks for animation objects, not for their state: the answer turns false only when the
// animations have been deleted. An animation kept after its end would make the waits below time
// out.
bool animationsRunning(MainWindow& w) {
    return !w.findChildren<QVariantAnimation*>().isEmpty();
}

// True when some pixel of the icon has exactly this colour.
bool iconHasColour(const QIcon& icon, QIcon::State state, const QColor& colour,
                   QIcon::Mode mode = QIcon::Normal) {
    // 18 × 18 at a ratio of 2 gives up to 36 × 36 pixels, so that thin strokes have pixels they
    // cover completely.
    const QImage img = icon.pixmap(QSize(18, 18), 2.0, mode, state).toImage();
    // Half-transparent edge pixels are skipped; one opaque pixel of the exact colour is enough.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255 && QColor(img.pixel(x, y)).rgb() == colour.rgb())
                return true;
    // A null icon has no pixels and ends here as well. A check that a colour is absent therefore
    // proves something only beside one that finds another colour in the same icon.
    return false;
}

} // namespace

// Qt Test runs the slots in the order declared here. That matters for the theme:
// themeSwitchRestylesSidebar expects to start in dark mode and leaves light mode behind, so a test
// that relies on dark colours has to come before it or set the mode itself.
class TestMainWindow : public MainWindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesInStackOrder();
    void windowTitleIsOneTitle();
    void routing_data();
    void routing();
    void wizardRecordReachesDatasheet();
    void speedOfSoundOnlyFinitePositive_data();
    void speedOfSoundOnlyFinitePositive();

    void sidebarEntries();
    void keyboardStartsInTheSidebar();
    void navClicksShowPages_data();
    void navClicksShowPages();
    void activeNavFollowsStack_data();
    void activeNavFollowsStack();
    void newEntryMenuDismissed_data();
    void newEntryMenuDismissed();
    void newEntryMenuActions();
    void foldAndUnfold();
    void unfoldCutShortByFold();
    void themeSwitchRestylesSidebar();
    void activeNavMarkInThemeAccent_data();
    void activeNavMarkInThemeAccent();
};

void TestMainWindow::initTestCase() {
    setUpApplication("tst_mainwindow");
}

// Runs before each data row, so each one starts from the same two stored drivers, whatever the row
// before it did.
void TestMainWindow::init() {
    resetDatabase();
}

// Qt Test calls this after a failed row too, so the folder does not stay behind.
void TestMainWindow::cleanup() {
    removeDatabaseFolder();
}

// The order is a contract: several tests below, and their data rows, address the pages by the bare
// numbers 0 to 4.
void TestMainWindow::pagesInStackOrder() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // Building the window must not ask or report anything.
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalvex – T/S Parameter Manager"));
    // 1280 × 800, or less where the screen has no room for it (with a title bar above).
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() -
                       QSize(0, ui::kFrameAllowance);
    // boundedTo() takes the smaller value for width and height separately: room of 1366 × 728
    // gives a minimum of 1280 × 728.
    QCOMPARE(w.minimumSize(), QSize(1280, 800).boundedTo(room));
    QCOMPARE(w.size(), QSize(1440, 900));
    QStackedWidget* stack = stackOf(w);
    QVERIFY(stack);
    QCOMPARE(stack->count(), 5);
    // qobject_cast gives null for another type, so a swapped pair of pages fails here.
    QVERIFY(qobject_cast<EnclosureWidget*>(stack->widget(0)));
    QVERIFY(qobject_cast<DriverListWidget*>(stack->widget(1)));
    QVERIFY(qobject_cast<DriverDetailWidget*>(stack->widget(2)));
    QVERIFY(qobject_cast<QuickEntryWidget*>(stack->widget(3)));
    QVERIFY(qobject_cast<DatasheetEntryWidget*>(stack->widget(4)));
    QCOMPARE(stack->currentIndex(), 0);
}

void TestMainWindow::windowTitleIsOneTitle() {
    // The platform shows a title that does not end with the display name with it appended.
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kalvex – T/S Parameter Manager"));
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // Read after the window is built, so that a display name set by its constructor would count as
    // well.
    const QString display = QGuiApplication::applicationDisplayName();
    const QString title = w.windowTitle();
    // A title equal to the display name is shown once. A plain "Kalvex" would become "Kalvex —
    // Kalvex – T/S Parameter Manager" and fail the comparison.
    const QString shown = title.endsWith(display) ? title : title + QStringLiteral(" — ") + display;
    // Put back before the comparison, because QCOMPARE returns on failure and would leave the name
    // set for the tests that follow.
    QGuiApplication::setApplicationDisplayName(before);
    QCOMPARE(shown, QStringLiteral("Kalvex – T/S Parameter Manager"));
}

// Each routed signal, emitted by its page, and the page that is current afterwards.
void TestMainWindow::routing_data() {
    // Rows whose expected page equals the start page check that the request is refused, or that it
    // only reloads.
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("driver"); // 0 usable, 1 without fs, 2 not in the table
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("expectedPage");
    // Copied into ints because a value streamed into a row must have its column's exact type; the
    // enum values themselves would not match the int columns.
    const int enc = MainWindow::EnclosurePage, list = MainWindow::DriverListPage,
              sheet = MainWindow::DriverDetailPage, quick = MainWindow::QuickEntryPage,
              datasheet = MainWindow::DatasheetPage;
    QTest::newRow("enclosure edit") << "enclosure.edit" << 0 << enc << datasheet;
    QTest::newRow("enclosure edit, no fs") << "enclosure.edit" << 1 << enc << enc;
    QTest::newRow("list selected") << "list.selected" << 0 << list << sheet;
    QTest::newRow("list selected, no fs") << "list.selected" << 1 << list << list;
    QTest::newRow("list selected, unknown id") << "list.selected" << 2 << list << list;
    QTest::newRow("list edit") << "list.edit" << 0 << list << datasheet;
    QTest::newRow("list edit, unknown id") << "list.edit" << 2 << list << list;
    QTest::newRow("list deleted: reload only") << "list.delete" << 0 << list << list;
    QTest::newRow("list import: reload only") << "list.import" << 0 << list << list;
    QTest::newRow("list use") << "list.use" << 0 << list << enc;
    QTest::newRow("sheet edit") << "sheet.edit" << 0 << sheet << datasheet;
    QTest::newRow("sheet edit, no fs") << "sheet.edit" << 1 << sheet << sheet;
    QTest::newRow("sheet use") << "sheet.use" << 0 << sheet << enc;
    QTest::newRow("sheet reopen") << "sheet.reopen" << 0 << sheet << quick;
    QTest::newRow("sheet reopen, no fs") << "sheet.reopen" << 1 << sheet << sheet;
    QTest::newRow("sheet reopen, unknown id") << "sheet.reopen" << 2 << sheet << sheet;
    // This route ignores the driver column: the signal carries a new record and not an id.
    QTest::newRow("quick calculated") << "quick.calculated" << 0 << quick << datasheet;
    QTest::newRow("datasheet saved") << "datasheet.saved" << 0 << datasheet << sheet;
    // Here driver 2 is sent as -1, the id of a record that has none, and not as 9999.
    QTest::newRow("datasheet saved, no id") << "datasheet.saved" << 2 << datasheet << datasheet;
}

void TestMainWindow::routing() {
    QFETCH(QString, route);
    QFETCH(int, driver);
    QFETCH(int, startPage);
    QFETCH(int, expectedPage);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    QStackedWidget* stack = stackOf(w);
    // Set directly on the stack, so the row does not depend on the sidebar, and a refused request
    // shows as an unchanged index.
    stack->setCurrentIndex(startPage);
    const int id = driver == 0 ? usableId : driver == 1 ? noFsId : 9999;

    // Signals are public functions in Qt, so the test can emit them in the page's place, without
    // working its buttons. Nothing waits for the event loop before the checks, so a route must
    // have acted by the time its emit returns.
    auto* enclosure = w.findChild<EnclosureWidget*>();
    auto* list = w.findChild<DriverListWidget*>();
    auto* sheet = w.findChild<DriverDetailWidget*>();
    auto* quick = w.findChild<QuickEntryWidget*>();
    auto* datasheet = w.findChild<DatasheetEntryWidget*>();
    if (route == QLatin1String("enclosure.edit"))
        emit enclosure->editDriverRequested(id);
    else if (route == QLatin1String("list.selected"))
        emit list->driverSelected(id);
    else if (route == QLatin1String("list.edit"))
        emit list->editRequested(id);
    else if (route == QLatin1String("list.delete"))
        emit list->deleteRequested(id);
    else if (route == QLatin1String("list.import"))
        emit list->deleteRequested(-1);
    else if (route == QLatin1String("list.use"))
        emit list->useRequested(id);
    else if (route == QLatin1String("sheet.edit"))
        emit sheet->editRequested(id);
    else if (route == QLatin1String("sheet.use"))
        emit sheet->useRequested(id);
    else if (route == QLatin1String("sheet.reopen"))
        emit sheet->reopenQuickRequested(id);
    else if (route == QLatin1String("quick.calculated"))
        emit quick->recordCalculated(makeDriver(QStringLiteral("New"), QStringLiteral("X"), 40));
    else if (route == QLatin1String("datasheet.saved"))
        emit datasheet->driverSaved(driver == 2 ? -1 : id);
    else
        QFAIL("unknown route");

    QCOMPARE(stack->currentIndex(), expectedPage);
    // Only the sheet's deletion asks anything, and nothing here deletes a row.
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(storedRows(), 2);
}

void TestMainWindow::wizardRecordReachesDatasheet() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    // The wizard is gone when launchWizard() returns, so what is to be checked is copied out here
    // first. The comparisons stay outside the lambda: there a failed QCOMPARE would return from
    // the lambda alone, skip reject() and leave the wizard open.
    QString title;
    QSize minimumSize;
    int room = 0;
    bool ownedByWindow = false;
    bool finishText = false;
    // launchWizard() blocks while the modal wizard is open. The timer is queued beforehand and
    // fires in the wizard's own event loop.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TSWizard*>(QApplication::activeModalWidget());
        // Without a wizard the title stays empty and the first comparison fails.
        if (!wizard) return;
        title = wizard->windowTitle();
        minimumSize = wizard->minimumSize();
        room = wizard->screen()->availableGeometry().height() - 40;
        ownedByWindow = wizard->parentWidget() == &w;
        finishText =
            wizard->buttonText(QWizard::FinishButton) == QLatin1String("Continue to Entry");
        // The record travels by this signal and not by the dialog's result, so it must arrive
        // although the wizard is then rejected. The rejection ends the modal loop and lets
        // launchWizard() return.
        emit wizard->recordReady(makeDriver(QStringLiteral("Wiz"), QStringLiteral("A"), 50));
        wizard->reject();
    });
    w.launchWizard();
    QCOMPARE(title, QStringLiteral("Kalvex – T/S Parameter Wizard"));
    // 760 × 800, the height lowered to what the screen has room for (its available height less
    // 40 px for the title bar): the wizard fits small screens and its pages scroll there.
    QCOMPARE(minimumSize, QSize(760, std::min(800, room)));
    QVERIFY(ownedByWindow);
    QVERIFY(finishText);
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DatasheetPage));
    // The wizard is released once it has closed.
    QTRY_VERIFY(w.findChildren<TSWizard*>().isEmpty());
}

// The expected 344.0 is the value the test puts in beforehand: a refused speed must leave the old
// one in place.
void TestMainWindow::speedOfSoundOnlyFinitePositive_data() {
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("expected");
    QTest::newRow("343.28") << 343.28 << 343.28;
    QTest::newRow("zero") << 0.0 << 344.0;
    QTest::newRow("negative") << -340.0 << 344.0;
    // NaN fails every ordered comparison, so a test for c <= 0 would let it through; infinity
    // passes c > 0 and needs the check for finite values.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 344.0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 344.0;
}

void TestMainWindow::speedOfSoundOnlyFinitePositive() {
    QFETCH(double, c);
    QFETCH(double, expected);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // Must follow the window's construction, which would overwrite it.
    pp::g_C = 344.0; // the window has applied the stored air conditions
    w.findChild<EnclosureWidget*>()->setSpeedOfSound(c);
    QCOMPARE(pp::g_C, expected);
    // The value is global to the process, so the tests after this one get 344 back.
    pp::g_C = 344.0;
}

void TestMainWindow::sidebarEntries() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    const QList<QPushButton*> nav = navButtons(w);
    QCOMPARE(nav.size(), 6);
    // Same order as navButtons(): entry i is checked against texts[i] and tips[i].
    const QStringList texts{"Enclosure Model",   "Driver Database", "New Entry  ▾",
                            "Advanced Settings", "Educate",         "About"};
    const QStringList tips{"Enclosure Model  (Ctrl+1)",
                           "Driver Database  (Ctrl+2)",
                           "",
                           "Advanced Settings  (Ctrl+,)",
                           "Open the interactive Thiele/Small report in your browser",
                           "About  (F1)"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(nav[i]->text(), texts[i]);
        QCOMPARE(nav[i]->toolTip(), tips[i]);
        // Only the first three entries stand for pages and can carry the mark of the current one.
        QCOMPARE(nav[i]->isCheckable(), i < 3);
        QCOMPARE(nav[i]->iconSize(), QSize(18, 18));
    }
    auto* version = w.findChild<QPushButton*>(QStringLiteral("sidebarVersion"));
    // This literal has to change together with the version the application shows.
    QCOMPARE(version->text(), QStringLiteral("Version 1.5.1"));
    auto* logo = w.findChild<QLabel*>(QStringLiteral("appTitleInner"));
    // The logo is markup with "Ka" and "lvex" in separate elements. The angle brackets make the
    // match cover an element's whole text, and folding relies on the split to keep only "Ka".
    QVERIFY(logo->text().contains(QStringLiteral(">Ka<")));
    QVERIFY(logo->text().contains(QStringLiteral(">lvex<")));
    QVERIFY(logo->text().contains(Theme::instance().accent().name()));
    QCOMPARE(w.findChild<QWidget*>(QStringLiteral("sidebar"))->width(), 210);
    QCOMPARE(w.findChildren<QFrame*>(QStringLiteral("sidebarSep")).size(), 2);
}

void TestMainWindow::keyboardStartsInTheSidebar() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    // focusWidget() is null while no window of the application is active, so the keyboard checks
    // cannot start earlier.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The focus opens on the logo; Tab walks the sidebar, then goes into the page shown.
    QTRY_COMPARE(QApplication::focusWidget(),
                 w.findChild<QPushButton*>(QStringLiteral("appTitle")));
    const QList<QPushButton*> nav = navButtons(w);
    // Each Tab goes to whichever widget has the focus at that moment, so a widget slipped in
    // between two entries fails at its place in the chain.
    for (QPushButton* b : nav) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(),
             w.findChild<QPushButton*>(QStringLiteral("sidebarVersion")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget*>(QStringLiteral("encModelList")));
}

void TestMainWindow::navClicksShowPages_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("expectedPage");
    QTest::newRow("Enclosure Model from the quick form") << 0 << 3 << 0;
    // The click unchecks the button of the page already shown; the marking is put back.
    QTest::newRow("Enclosure Model while shown") << 0 << 0 << 0;
    QTest::newRow("Driver Database from the enclosure page") << 1 << 0 << 1;
    // The driver sheet already marks Driver Database, so here too the click unchecks the button,
    // and the mark has to come back with the page change.
    QTest::newRow("Driver Database from the driver sheet") << 1 << 2 << 1;
}

void TestMainWindow::navClicksShowPages() {
    QFETCH(int, button);
    QFETCH(int, startPage);
    QFETCH(int, expectedPage);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The focus check at the end needs an active window; an exposed one is not enough.
    w.activateWindow();
    stackOf(w)->setCurrentIndex(startPage);
    const QList<QPushButton*> nav = navButtons(w);
    nav[button]->click();
    QCOMPARE(stackOf(w)->currentIndex(), expectedPage);
    // Exactly one of the three page entries may be marked, whatever the click did to the button
    // itself.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(nav[i]->isChecked(), i == button);
    // The page shown takes the keyboard focus.
    QTRY_COMPARE(QApplication::focusWidget(), stackOf(w)->widget(expectedPage));
}

// Five pages share three entries: the list and the sheet mark Driver Database, both forms mark New
// Entry.
void TestMainWindow::activeNavFollowsStack_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("checkedEntry");
    QTest::newRow("enclosure") << 0 << 0;
    QTest::newRow("driver list") << 1 << 1;
    QTest::newRow("driver sheet") << 2 << 1;
    QTest::newRow("quick form") << 3 << 2;
    QTest::newRow("datasheet form") << 4 << 2;
}

void TestMainWindow::activeNavFollowsStack() {
    QFETCH(int, page);
    QFETCH(int, checkedEntry);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    const QList<QPushButton*> nav = navButtons(w);
    // The window opens on page 0, and setting the index it already has emits nothing. The first
    // row therefore goes 0, 4, 0 and the last one 0, 3, 4.
    QVERIFY(nav[0]->isChecked());
    // Pass through another page first, so currentChanged fires for every row.
    stackOf(w)->setCurrentIndex(page == 4 ? 3 : 4);
    stackOf(w)->setCurrentIndex(page);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(nav[i]->isChecked(), i == checkedEntry);
}

// Dismissing the menu changes no page, so New Entry must end up as the page demands: unmarked on
// the list, still marked on a form.
void TestMainWindow::newEntryMenuDismissed_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("newEntryChecked");
    QTest::newRow("from the list") << 1 << false;
    QTest::newRow("from the datasheet form") << 4 << true;
}

void TestMainWindow::newEntryMenuDismissed() {
    QFETCH(int, page);
    QFETCH(bool, newEntryChecked);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    stackOf(w)->setCurrentIndex(page);
    QPushButton* newEntry = navButtons(w)[2];
    bool menuShown = false;
    // Queued before the click, since the click returns only after the menu has closed. The timer
    // fires in the menu's own event loop, and close() ends that loop.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuShown = menu->objectName() == QLatin1String("sidebarMenu");
            menu->close();
        }
    });
    newEntry->click();
    // Still false if no popup was open or if it was another menu.
    QVERIFY(menuShown);
    QCOMPARE(newEntry->isChecked(), newEntryChecked);
    QCOMPARE(stackOf(w)->currentIndex(), page);
}

void TestMainWindow::newEntryMenuActions() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    auto* menu = w.findChild<QMenu*>(QStringLiteral("sidebarMenu"));
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    // Four with the separator, which sits at index 2 and is left out of the icon checks.
    QCOMPARE(actions.size(), 4);
    // Qt draws the part after the tab in the menu's shortcut column. It is only text: as checked
    // below, the actions bind no keys themselves.
    QCOMPARE(actions[0]->text(), QStringLiteral("Quick Measurement\tCtrl+3"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Guided Wizard\tCtrl+5"));
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[3]->text(), QStringLiteral("Manual / Datasheet\tCtrl+4"));
    for (QAction* a : actions)
        QVERIFY(a->shortcut().isEmpty());
    // The pictures are drawn like the sidebar's, so no emoji font is needed: in the menu's
    // text colour, and in the accent on the row under the mouse; a theme switch repaints them.
    Theme& t = Theme::instance();
    for (int i : {0, 1, 3}) {
        QVERIFY(iconHasColour(actions[i]->icon(), QIcon::Off, t.textPrimary()));
        QVERIFY(iconHasColour(actions[i]->icon(), QIcon::Off, t.accent(), QIcon::Active));
        // Without this, an icon drawn in the accent in both modes would pass the check for the
        // active row.
        QVERIFY(!iconHasColour(actions[i]->icon(), QIcon::Off, t.accent()));
    }
    // The actions are the same objects as before; textPrimary() now gives the new mode's colour,
    // so icons left in the old one fail.
    t.setMode(t.mode() == Theme::Dark ? Theme::Light : Theme::Dark);
    for (int i : {0, 1, 3})
        QVERIFY(iconHasColour(actions[i]->icon(), QIcon::Off, t.textPrimary()));
    // Switched back, so the tests that follow find the mode they would have had.
    t.setMode(t.mode() == Theme::Dark ? Theme::Light : Theme::Dark);
    actions[0]->trigger();
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::QuickEntryPage));
    actions[3]->trigger();
    QCOMPARE(stackOf(w)->currentIndex(), int(MainWindow::DatasheetPage));
    QVERIFY(navButtons(w)[2]->isChecked());
}

void TestMainWindow::foldAndUnfold() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // A child of a window that was never shown is never visible, so the isVisible() checks below
    // would prove nothing without this.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* sidebar = w.findChild<QWidget*>(QStringLiteral("sidebar"));
    auto* logo = w.findChild<QLabel*>(QStringLiteral("appTitleInner"));
    auto* title = w.findChild<QPushButton*>(QStringLiteral("appTitle"));
    const QList<QLabel*> subs = sidebar->findChildren<QLabel*>(QStringLiteral("appSub"));
    QCOMPARE(subs.size(), 2); // the subtitle and the database summary
    auto* version = w.findChild<QPushButton*>(QStringLiteral("sidebarVersion"));

    title->click();
    // Folding hides the texts at once, before the movement.
    QCOMPARE(sidebar->minimumWidth(), 48);
    QCOMPARE(sidebar->maximumWidth(), 48);
    for (QPushButton* b : navButtons(w)) {
        QVERIFY(b->text().isEmpty());
        QVERIFY(!b->icon().isNull());
    }
    // With the text gone, the tooltip still names the entry.
    QCOMPARE(navButtons(w)[0]->toolTip(), QStringLiteral("Enclosure Model  (Ctrl+1)"));
    for (QLabel* l : subs)
        QVERIFY(!l->isVisible());
    QVERIFY(!version->isVisible());
    QVERIFY(logo->text().contains(QStringLiteral(">Ka<")));
    QVERIFY(!logo->text().contains(QStringLiteral("lvex")));
    QTRY_VERIFY(!animationsRunning(w));
    QCOMPARE(sidebar->width(), 48);

    title->click();
    // Unfolding shows the texts only after the movement.
    QCOMPARE(sidebar->maximumWidth(), 210);
    QVERIFY(navButtons(w)[0]->text().isEmpty());
    QTRY_VERIFY(!animationsRunning(w));
    QCOMPARE(navButtons(w)[0]->text(), QStringLiteral("Enclosure Model"));
    QCOMPARE(navButtons(w)[2]->text(), QStringLiteral("New Entry  ▾"));
    QVERIFY(version->isVisible());
    QVERIFY(logo->text().contains(QStringLiteral(">lvex<")));
    QCOMPARE(sidebar->width(), 210);
}

// The unfold shows the texts as its last step. If that step still ran after the second fold, they
// would reappear on a sidebar 48 px wide.
void TestMainWindow::unfoldCutShortByFold() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* title = w.findChild<QPushButton*>(QStringLiteral("appTitle"));
    auto* sidebar = w.findChild<QWidget*>(QStringLiteral("sidebar"));
    title->click();
    // Starts from a completed fold, so that the next click is an unfold with nothing else in
    // progress.
    QTRY_VERIFY(!animationsRunning(w));
    title->click(); // unfold ...
    title->click(); // ... and fold again before it has finished
    // No events are handled between the two clicks above, so the unfold is cut off at its very
    // start; this waits until no animation is left.
    QTRY_VERIFY(!animationsRunning(w));
    QCOMPARE(sidebar->width(), 48);
    QVERIFY(navButtons(w)[0]->text().isEmpty());
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("sidebarVersion"))->isVisible());
}

void TestMainWindow::themeSwitchRestylesSidebar() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    Theme& t = Theme::instance();
    auto* sidebar = w.findChild<QWidget*>(QStringLiteral("sidebar"));
    QPushButton* db = navButtons(w)[1];
    QVERIFY(sidebar->styleSheet().contains(t.sidebarBg().name()));
    // Off is the icon of an unmarked entry, On that of a marked one. The literals are the dark
    // mode's text and accent colours, so the theme must be dark when this test begins.
    QVERIFY(iconHasColour(db->icon(), QIcon::Off, QColor("#E8E1D3")));
    QVERIFY(iconHasColour(db->icon(), QIcon::On, QColor("#D97706")));

    // Switched with the window already built: the checks below concern restyling existing widgets
    // and not creating them.
    t.setMode(Theme::Light);
    // Lower case because QColor::name() writes hex digits that way, and the style sheet is
    // compared as text.
    QCOMPARE(sidebar->styleSheet(), QStringLiteral("#sidebar { background-color: #e8e0cb; }"));
    QVERIFY(db->styleSheet().contains(QStringLiteral("color:#1f1b14;")));
    // Light mode hovers on the sunken background.
    QVERIFY(db->styleSheet().contains(QStringLiteral("background:#ece5d2;")));
    QVERIFY(iconHasColour(db->icon(), QIcon::Off, QColor("#1F1B14")));
    // The old text colour must be gone, not just joined by the new one.
    QVERIFY(!iconHasColour(db->icon(), QIcon::Off, QColor("#E8E1D3")));
    QVERIFY(iconHasColour(db->icon(), QIcon::On, QColor("#9F4908")));
    auto* logo = w.findChild<QLabel*>(QStringLiteral("appTitleInner"));
    QVERIFY(logo->text().contains(QStringLiteral("#9f4908")));
}

void TestMainWindow::activeNavMarkInThemeAccent_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("accent");
    QTest::newRow("light") << int(Theme::Light) << QColor("#9F4908");
    QTest::newRow("back to dark") << int(Theme::Dark) << QColor("#D97706");
}

void TestMainWindow::activeNavMarkInThemeAccent() {
    QFETCH(int, mode);
    QFETCH(QColor, accent);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Theme& t = Theme::instance();
    // The dark row passes through light first, so that setting dark is a real change even if the
    // theme was dark already.
    if (mode == Theme::Dark) t.setMode(Theme::Light);
    t.setMode(Theme::Mode(mode));
    // The checked Enclosure Model button: its 3 px left mark is the accent of the new theme.
    QPushButton* enclosureNav = navButtons(w)[0];
    // The window opens on page 0, so this entry carries the mark without a click.
    QVERIFY(enclosureNav->isChecked());
    const QImage img = w.grab().toImage();
    // x = 1 is the middle of the mark's three pixels, 0 to 2, and half the height keeps clear of
    // the button's corners. mapTo() turns the point into the coordinates of the grabbed window.
    const QPoint mark = enclosureNav->mapTo(&w, QPoint(1, enclosureNav->height() / 2));
    QCOMPARE(QColor(img.pixel(mark)), accent);
    auto* version = w.findChild<QPushButton*>(QStringLiteral("sidebarVersion"));
    // The hover rule is expected at the very end of the sheet, so a rule added after it breaks
    // this check.
    QVERIFY(version->styleSheet().endsWith(
        QStringLiteral("QPushButton:hover { color:%1; }").arg(accent.name())));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
