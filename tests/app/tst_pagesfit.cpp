// The main window and its pages on laptop screens: two offscreen screens side by side, a
// 1366 × 768 desktop and a 1440 × 900 one, each less a 40 px panel. The window fits the screen
// it opens on, first started or put back from a stored geometry; on the enclosure page every
// parameter tab of every enclosure type is shown without a horizontal scroll bar above a plot
// of at least 250 px, every splitter handle moves when dragged and keeps its place; the driver
// list's toolbar never draws one control over another.
#include "../journeys/journeykit.h"
#include "driverdb.h"
#include "enclosurewidget.h"
#include "mainwindow.h"
#include "offscreenscreens.h"
#include "startup.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

const char* const kTypes[] = {
    "sealed",          "vented",           "4th-order bandpass", "6th-order bandpass",
    "infinite baffle", "transmission line"};

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
             QString::number(r.height()));
}

// The geometry a window would have stored after being closed at `geometry`.
QByteArray storedGeometry(const QRect& geometry) {
    QWidget probe;
    probe.setGeometry(geometry);
    return probe.saveGeometry();
}

QRect globalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

class TestPagesFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowFits_data();
    void mainWindowFits();
    void parameterTabsFit_data();
    void parameterTabsFit();
    void splitterHandlesMove_data();
    void splitterHandlesMove();
    void driverToolbarDoesNotOverlap_data();
    void driverToolbarDoesNotOverlap();
    void modelListKeepsTheEndOfLongNames_data();
    void modelListKeepsTheEndOfLongNames();

private:
    // A main window shown on the screen as a user starts it there.
    void openOn(int screen);
    EnclosureWidget* enclosure() const { return window->findChild<EnclosureWidget*>(); }

    int driverId = -1;
    RecordingPrompt prompt;
    std::unique_ptr<MainWindow> window;
};

void TestPagesFit::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_pagesfit"));
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                  QStringLiteral("/kalvex_drivers.db"));
    DriverDatabase db;
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    DriverRecord r;
    r.make = QStringLiteral("Borealis Acoustics");
    r.model = QStringLiteral("SB12 Pro Reference");
    r.fs = 28;
    r.Qts = 0.38;
    r.Qes = 0.42;
    r.Qms = 4.1;
    r.Vas = 0.110;
    r.Re = 5.6;
    r.BL = 14.2;
    r.mms = 0.085;
    r.Sd = 0.049;
    r.Xmax = 9;
    r.Pe = 150;
    QVERIFY(db.saveDriver(r));
    driverId = r.id;
}

void TestPagesFit::init() {
    QSettings().clear(); // a first start unless a test stores something
}

void TestPagesFit::cleanup() {
    window.reset();
    prompt = RecordingPrompt();
}

void TestPagesFit::openOn(int screen) {
    QScreen* target = QGuiApplication::screens().value(screen);
    QVERIFY(target);
    window = std::make_unique<MainWindow>(&prompt);
    // Where the window manager puts a window that has no place of its own yet.
    if (!QSettings().contains(QStringLiteral("ui/mainGeometry"))) {
        window->setScreen(target);
        window->move(target->availableGeometry().topLeft());
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(20); // laid out
}

void TestPagesFit::mainWindowFits_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QRect>("stored"); // relative to the screen; empty: nothing stored
    for (int s = 0; s < 2; ++s) {
        const char* name = kScreens[s].name;
        QTest::addRow("first start, %s", name) << s << QRect();
        QTest::addRow("stored larger than the screen, %s", name) << s << QRect(0, 0, 1800, 1100);
        QTest::addRow("stored hanging off the right, %s", name) << s << QRect(1100, 300, 1300, 780);
        QTest::addRow("stored above the screen, %s", name) << s << QRect(20, -300, 1280, 800);
    }
}

void TestPagesFit::mainWindowFits() {
    QFETCH(int, screen);
    QFETCH(QRect, stored);
    QScreen* target = QGuiApplication::screens().value(screen);
    if (!stored.isEmpty())
        QSettings().setValue(QStringLiteral("ui/mainGeometry"),
                             storedGeometry(stored.translated(target->geometry().topLeft())));
    openOn(screen);
    MainWindow& w = *window;
    if (stored.isEmpty()) QCOMPARE(w.screen(), target);
    const QRect available = w.screen()->availableGeometry();
    QVERIFY2(
        available.contains(w.frameGeometry()),
        qPrintable(rectText(w.frameGeometry()) + QStringLiteral(" on ") + rectText(available)));
    QVERIFY(w.minimumWidth() <= available.width());
    QVERIFY(w.minimumHeight() <= available.height());
    // The status bar, where "Database open…" shows, is on the screen.
    QVERIFY(w.statusBar()->isVisible());
    QVERIFY(available.contains(globalRect(w.statusBar())));
    // No page is squeezed below what its layout needs (its controls would overlap).
    auto* stack = w.findChild<QStackedWidget*>();
    QVERIFY(stack);
    for (int i = 0; i < stack->count(); ++i) {
        const QSize needed = stack->widget(i)->minimumSizeHint();
        QVERIFY2(
            needed.width() <= stack->width() && needed.height() <= stack->height(),
            qPrintable(QStringLiteral("page %1 needs %2×%3 in %4×%5")
                           .arg(QString::number(i), QString::number(needed.width()),
                                QString::number(needed.height()), QString::number(stack->width()),
                                QString::number(stack->height()))));
    }
}

void TestPagesFit::parameterTabsFit_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("typeRow"); // row of the Type box
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 6; ++t)
            QTest::addRow("%s, %s", kTypes[t], kScreens[s].name) << s << t;
}

void TestPagesFit::parameterTabsFit() {
    QFETCH(int, screen);
    QFETCH(int, typeRow);
    openOn(screen);
    window->onUseDriverRequested(driverId);
    EnclosureWidget* page = enclosure();
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
    auto* type = page->findChild<QComboBox*>(QStringLiteral("encType"));
    QVERIFY(tabs && type);
    QVERIFY(tabs->isEnabled());

    // The type chosen with the keyboard on the ENCLOSURE tab.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    type->setFocus(Qt::TabFocusReason);
    QTest::keyClick(type, Qt::Key_Home);
    for (int i = 0; i < typeRow; ++i)
        QTest::keyClick(type, Qt::Key_Down);
    QCOMPARE(type->currentIndex(), typeRow);

    int shown = 0;
    for (int t = 0; t < tabs->count(); ++t) {
        if (!tabs->isTabEnabled(t)) continue;
        ++shown;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(t).center());
        QCOMPARE(tabs->currentIndex(), t);
        QTest::qWait(10);
        auto* area = qobject_cast<QScrollArea*>(tabs->currentWidget());
        QVERIFY(area && area->widget());
        const QString where = tabs->tabText(t);
        QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(where));
        QVERIFY2(area->widget()->width() <= area->viewport()->width(),
                 qPrintable(QStringLiteral("%1: content %2 px in a viewport of %3 px")
                                .arg(where, QString::number(area->widget()->width()),
                                     QString::number(area->viewport()->width()))));
    }
    // DRIVER and ENCLOSURE always; PORT for the ported types.
    QVERIFY(shown >= 2);

    // The plot above keeps its height.
    auto* plotStack = page->findChild<QTabBar*>(QStringLiteral("encPlotTabs"))
                          ->parentWidget()
                          ->findChild<QStackedWidget*>();
    QVERIFY(plotStack && plotStack->currentWidget());
    QVERIFY2(plotStack->currentWidget()->height() >= 250,
             qPrintable(QString::number(plotStack->currentWidget()->height())));

    // Every result row whole and in view, and the drawing beside them.
    const QRect pageRect(page->mapToGlobal(QPoint(0, 0)), page->size());
    int rows = 0;
    for (int r = 0; r < 7; ++r) {
        auto* value = page->findChild<QLabel*>(QStringLiteral("encResult%1").arg(r));
        QVERIFY(value);
        if (!value->isVisible()) continue;
        ++rows;
        QVERIFY2(value->width() >= value->sizeHint().width(), qPrintable(value->text()));
        const auto* viewport =
            qobject_cast<QScrollArea*>(value->parentWidget()->parentWidget()->parentWidget())
                ->viewport();
        const QRect inView(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        QVERIFY2(inView.contains(globalRect(value)),
                 qPrintable(
                     QStringLiteral("row %1 at %2, view %3")
                         .arg(QString::number(r), rectText(globalRect(value)), rectText(inView))));
    }
    QVERIFY(rows >= 3); // a bandpass shows three
    QWidget* drawing = page->findChild<QWidget*>(QStringLiteral("encChambersDiagram"));
    QVERIFY(drawing && drawing->isVisible());
    QVERIFY2(drawing->width() >= 150 && drawing->height() >= 120,
             qPrintable(rectText(drawing->geometry())));
    QVERIFY(pageRect.contains(globalRect(drawing)));
}

void TestPagesFit::splitterHandlesMove_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("splitter");
    for (int s = 0; s < 2; ++s)
        for (const char* name : {"encPageSplit", "encRightSplit", "encLowerSplit"})
            QTest::addRow("%s, %s", name, kScreens[s].name) << s << QString::fromLatin1(name);
}

void TestPagesFit::splitterHandlesMove() {
    QFETCH(int, screen);
    QFETCH(QString, splitter);
    openOn(screen);
    window->onUseDriverRequested(driverId);
    auto* split = enclosure()->findChild<QSplitter*>(splitter);
    QVERIFY(split);
    QCOMPARE(split->count(), 2);
    const QList<int> before = split->sizes();

    // Dragged 30 px towards the child that has more room to give.
    const bool horizontal = split->orientation() == Qt::Horizontal;
    const auto length = [horizontal](const QSize& s) {
        return horizontal ? s.width() : s.height();
    };
    // As the splitter holds them: a minimum set on a side wins over its layout's.
    const auto minimum = [&](const QWidget* w) {
        const int set = horizontal ? w->minimumWidth() : w->minimumHeight();
        return set > 0 ? set : length(w->minimumSizeHint());
    };
    const int firstRoom = before[0] - minimum(split->widget(0));
    const int secondRoom = before[1] - minimum(split->widget(1));
    const int delta = secondRoom >= firstRoom ? 30 : -30;
    QSplitterHandle* handle = split->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + (horizontal ? QPoint(delta, 0) : QPoint(0, delta));
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, to);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    const QList<int> after = split->sizes();
    QVERIFY2(qAbs(after[0] - before[0] - delta) <= 2,
             qPrintable(QStringLiteral("%1, %2 → %3, %4")
                            .arg(QString::number(before[0]), QString::number(before[1]),
                                 QString::number(after[0]), QString::number(after[1]))));

    // Kept: the next start on the same screen puts the handle back there.
    window->close();
    window.reset();
    openOn(screen);
    window->onUseDriverRequested(driverId);
    auto* again = enclosure()->findChild<QSplitter*>(splitter);
    QVERIFY(again);
    QTRY_VERIFY2(qAbs(again->sizes()[0] - after[0]) <= 2,
                 qPrintable(QStringLiteral("%1 → %2, then %3 (stored %4)")
                                .arg(QString::number(before[0]), QString::number(after[0]),
                                     QString::number(again->sizes()[0]),
                                     QSettings()
                                         .value(QStringLiteral("ui/") + splitter)
                                         .toStringList()
                                         .join(QLatin1Char(',')))));
}

void TestPagesFit::driverToolbarDoesNotOverlap_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("bounds"); // range boxes set, each to 1
    for (int s = 0; s < 2; ++s)
        for (int bounds : {0, 2, 8})
            QTest::addRow("%d bounds, %s", bounds, kScreens[s].name) << s << bounds;
}

void TestPagesFit::driverToolbarDoesNotOverlap() {
    QFETCH(int, screen);
    QFETCH(int, bounds);
    openOn(screen);
    window->showDatabase();
    auto* filters = window->findChild<QPushButton*>(QStringLiteral("driverFilters"));
    QVERIFY(filters && filters->isVisible());
    QTest::mouseClick(filters, Qt::LeftButton);
    const char* boxes[] = {"filterFsFrom",  "filterFsTo",  "filterQtsFrom", "filterQtsTo",
                           "filterVasFrom", "filterVasTo", "filterReFrom",  "filterReTo"};
    for (int i = 0; i < bounds; ++i) {
        auto* box = window->findChild<QDoubleSpinBox*>(QLatin1String(boxes[i]));
        QVERIFY(box && box->isVisible());
        QTest::mouseClick(box->findChild<QLineEdit*>(), Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1"));
        QTest::keyClick(box, Qt::Key_Return);
    }
    if (bounds > 0) QVERIFY(filters->text().contains(QString::number(bounds)));
    QTest::qWait(10);

    auto* search = window->findChild<QLineEdit*>(QStringLiteral("driverSearch"));
    auto* count = window->findChild<QLabel*>(QStringLiteral("driverCount"));
    QVERIFY(search && count);
    QList<QWidget*> toolbar = {search};
    for (const char* name : {"driverRefresh", "driverFilters", "driverUse", "driverEdit",
                             "driverDelete", "driverCompare", "driverImport", "driverExport"})
        toolbar << window->findChild<QPushButton*>(QLatin1String(name));
    toolbar << count;
    QWidget* page = search->parentWidget();
    for (int i = 0; i < toolbar.size(); ++i) {
        QVERIFY(toolbar[i] && toolbar[i]->isVisible());
        QVERIFY2(page->rect().contains(toolbar[i]->geometry()),
                 qPrintable(toolbar[i]->objectName() + QLatin1Char(' ') +
                            rectText(toolbar[i]->geometry())));
        for (int j = i + 1; j < toolbar.size(); ++j)
            QVERIFY2(!toolbar[i]->geometry().intersects(toolbar[j]->geometry()),
                     qPrintable(toolbar[i]->objectName() + QStringLiteral(" over ") +
                                toolbar[j]->objectName()));
    }
    // The search box gives way, down to room for a few words.
    QVERIFY2(search->width() >= 160, qPrintable(QString::number(search->width())));
}

void TestPagesFit::modelListKeepsTheEndOfLongNames_data() {
    QTest::addColumn<int>("screen");
    for (int s = 0; s < 2; ++s)
        QTest::addRow("%s", kScreens[s].name) << s;
}

void TestPagesFit::modelListKeepsTheEndOfLongNames() {
    QFETCH(int, screen);
    openOn(screen);
    window->onUseDriverRequested(driverId);
    window->onUseDriverRequested(driverId);
    EnclosureWidget* page = enclosure();
    auto* list = page->findChild<QListWidget*>(QStringLiteral("encModelList"));
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    const QString name = list->item(0)->text();
    QVERIFY(name.endsWith(QStringLiteral(" / 40 L / sealed")));
    // The two rows: each name too long for the list, its start and its end both painted.
    int cut = 0;
    for (const journey::TextRecorder::Run& run : journey::paintedTexts(list->viewport())) {
        if (!run.text.contains(QStringLiteral("…"))) continue;
        ++cut;
        QVERIFY2(run.text.startsWith(QStringLiteral("Borealis")), qPrintable(run.text));
        QVERIFY2(run.text.endsWith(QStringLiteral("40 L / sealed")), qPrintable(run.text));
    }
    QCOMPARE(cut, 2);
}

int main(int argc, char** argv) {
    // The program's own style and fonts: the widths under test depend on them.
    return execOnOffscreenScreens<TestPagesFit>(argc, argv, prepareApplication);
}
#include "tst_pagesfit.moc"
