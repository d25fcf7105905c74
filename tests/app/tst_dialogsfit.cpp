// Every dialog the program opens fits the screen's available height with its buttons in view;
// content taller than the screen scrolls. Two offscreen screens side by side: a 1366 × 768
// laptop's desktop and a 1440 × 900 one, each less a 40 px panel. Each dialog is opened on
// each screen the way a user opens it; the wizard is checked on every page.
#include "../entry/wizardwalk.h"
#include "driverdb.h"
#include "enclosurewidget.h"
#include "mainwindow.h"
#include "offscreenscreens.h"
#include "testsupport.h"
#include "theme.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QtTest>

#include <functional>

namespace {

// Returns the first button whose text matches exactly, or null. Hidden buttons match too, so
// callers that go on to click also check that the button is visible or enabled.
QPushButton* buttonWithText(QWidget* in, const QString& text) {
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The climb starts at the parent and stops at top, so a widget that is itself a scroll area does
// not count as inside one, nor does a scroll area around top.
bool insideScrollArea(const QWidget* w, const QWidget* top) {
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// What does not fit: the window taller than the screen's room, one of its buttons (those
// outside any scrolling part) not wholly on the screen, or a part outside any scrolling part
// squeezed below the height its layout needs. Empty when everything fits.
QStringList misfits(QWidget* dialog, const QString& where) {
    QStringList found;
    const QRect available = dialog->screen()->availableGeometry();
    // The frame includes the title bar, which takes up screen height as well.
    const QRect frame = dialog->frameGeometry();
    if (frame.height() > available.height())
        found << QStringLiteral("%1: %2 px high on a screen of %3 px")
                     .arg(where, QString::number(frame.height()),
                          QString::number(available.height()));
    int buttons = 0;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        // A button in a scrolling part may lie out of view, since the user can scroll to it.
        if (!b->isVisible() || insideScrollArea(b, dialog)) continue;
        ++buttons;
        // Both rectangles must be in desktop coordinates: the screens lie side by side, so the
        // second one does not start at x = 0.
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!available.contains(r))
            found << QStringLiteral("%1: \"%2\" at y %3 to %4")
                         .arg(where, b->text(), QString::number(r.top()),
                              QString::number(r.bottom()));
    }
    // Without this a dialog with no visible buttons would pass, as the loop above would have
    // nothing to measure.
    if (buttons == 0) found << QStringLiteral("%1: no buttons in view").arg(where);
    // Content that does not fit must scroll, not be squeezed below what its layout needs.
    for (QWidget* c : dialog->findChildren<QWidget*>()) {
        // Only a widget with a layout can say what height its content needs; hidden ones may never
        // have been laid out.
        if (!c->isVisible() || !c->layout() || insideScrollArea(c, dialog)) continue;
        const int needed = c->layout()->minimumSize().height();
        if (c->height() < needed)
            found << QStringLiteral("%1: a %2 is %3 px high, its layout needs %4")
                         .arg(where, QLatin1String(c->metaObject()->className()),
                              QString::number(c->height()), QString::number(needed));
    }
    return found;
}

// Answers the three message boxes without showing them and leaves every other question to
// the program's own dialogs, which the tests look at.
class DialogPrompt final : public Prompt {
public:
    // Titles of the boxes asked for, in order. A test that expects no message checks that this is
    // empty.
    QStringList told;
    void critical(QWidget*, const QString& title, const QString&) override { told << title; }
    void warning(QWidget*, const QString& title, const QString&) override { told << title; }
    bool question(QWidget*, const QString& title, const QString&) override {
        told << title;
        return false;
    }
};

// The width a line edit has for its text: its contents less the edit's own 2 px each side.
int textRoom(QLineEdit* edit) {
    // The style is asked for the contents rectangle, so the frame and whatever else the style
    // takes off are already gone before the 4 px are subtracted.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
}

} // namespace

class TestDialogsFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void dialogsShowTheirContent_data();
    void dialogsShowTheirContent();

private:
    // Ids of the three drivers stored by initTestCase; both tests load their boxes from them.
    QList<int> driverIds;
};

void TestDialogsFit::initTestCase() {
    walk::setUpApplication("tst_dialogsfit");
    // A database left by an earlier run would add rows, and the comparison case counts on exactly
    // three drivers. It has to go before the database is opened below.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                  QStringLiteral("/kalvex_drivers.db"));
    DriverDatabase db;
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    for (int i = 0; i < 3; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        // Gives W8, W10 and W12 with fs 30, 35 and 40, so the three differ in name and in value.
        r.model = QStringLiteral("W%1").arg(8 + 2 * i);
        r.fs = 30 + 5 * i;
        // Agrees with the two values below: 0.4·3 / (0.4 + 3) = 0.353.
        r.Qts = 0.35;
        r.Qes = 0.4;
        r.Qms = 3;
        r.Vas = 0.05;
        r.Re = 6;
        r.Sd = 0.022;
        r.mms = 0.03;
        r.BL = 10;
        QVERIFY(db.saveDriver(r));
        // The id is read after saveDriver, which fills it in for a new record.
        driverIds.append(r.id);
    }
}

void TestDialogsFit::fitsTheScreen_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("dialog");
    // These strings are compared word for word in fitsTheScreen. One without a branch there opens
    // nothing, and the test then fails waiting for ran. Eight names on two screens give 16 rows.
    const char* dialogs[] = {"Advanced Settings", "About",          "What's new",
                             "Guided wizard",     "Cabin manager",  "Driver parameters",
                             "Report models",     "Compare drivers"};
    for (int s = 0; s < 2; ++s)
        for (const char* d : dialogs)
            QTest::addRow("%s, %s", d, kScreens[s].name) << s << QString::fromLatin1(d);
}

void TestDialogsFit::fitsTheScreen() {
    QFETCH(int, screen);
    QFETCH(QString, dialog);
    // value() yields null for an index past the end, so a missing screen fails the next check
    // instead of crashing.
    QScreen* target = QGuiApplication::screens().value(screen);
    QVERIFY(target);
    // Confirms that the screens come in the order of kScreens, whose heights already have the
    // panel taken off.
    QCOMPARE(target->availableGeometry().height(), kScreens[screen].height);

    RecordingPrompt prompt;
    MainWindow w(&prompt);
    // Screen and position are set before show, so the window appears on the target and its dialogs
    // can be expected there too.
    w.setScreen(target);
    w.move(target->availableGeometry().topLeft());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.screen(), target);
    auto* page = w.findChild<EnclosureWidget*>();

    bool ran = false;
    QStringList problems;
    // Findings are collected here and checked at the end. A QVERIFY inside the callback would
    // return from the callback alone, before it closed the dialog.
    bool onTarget = true;
    // Set up before anything is opened: a dialog with its own event loop holds up the opening call
    // until this callback closes it.
    whenModal(
        [&](QWidget* modal) {
            QTest::qWait(50); // laid out and placed
            onTarget = modal->screen() == target;
            if (auto* wizard = qobject_cast<QWizard*>(modal)) {
                // Every page, each filled in so that Next goes on.
                while (true) {
                    problems += misfits(modal, wizard->currentPage()->title());
                    // Tested after the measurement and before moving on, so the last page is
                    // measured too.
                    if (wizard->currentId() == TSWizard::Results) break;
                    const int at = wizard->currentId();
                    walk::fill(*wizard, walk::Readings());
                    walk::next(*wizard);
                    QTest::qWait(20);
                    // An unchanged id means the page refused to let go; without the break the loop
                    // would never end.
                    if (wizard->currentId() == at) {
                        problems << QStringLiteral("the wizard stopped on page %1").arg(at);
                        break;
                    }
                }
                prompt.answer = true; // the readings typed may go when it closes
            } else {
                problems += misfits(modal, dialog);
            }
            modal->close();
        },
        &ran);

    if (dialog == QLatin1String("Advanced Settings")) {
        w.showAdvancedSettings();
    } else if (dialog == QLatin1String("About")) {
        w.showAbout();
    } else if (dialog == QLatin1String("What's new")) {
        w.showWhatsNew();
    } else if (dialog == QLatin1String("Guided wizard")) {
        w.launchWizard();
    } else if (dialog == QLatin1String("Cabin manager")) {
        QComboBox* cabin = nullptr;
        // The cabin list is recognised by its last entry, as the page holds other combo boxes.
        for (QComboBox* c : page->findChildren<QComboBox*>())
            if (c->count() > 0 && c->itemText(c->count() - 1) == QStringLiteral("Manage…"))
                cabin = c;
        QVERIFY(cabin);
        // Choosing the last entry is what opens the manager; there is no button to click.
        cabin->setCurrentIndex(cabin->count() - 1);
    } else if (dialog == QLatin1String("Driver parameters")) {
        // The page needs a box with a driver before its details can be shown.
        w.onUseDriverRequested(driverIds.first());
        QPushButton* details = buttonWithText(page, QStringLiteral("Details…"));
        QVERIFY(details && details->isVisible());
        QTest::mouseClick(details, Qt::LeftButton);
    } else if (dialog == QLatin1String("Report models")) {
        // One box for each driver, so the report has several models to offer.
        for (int id : driverIds)
            w.onUseDriverRequested(id);
        QPushButton* report = buttonWithText(page, QStringLiteral("Export PDF report…"));
        QVERIFY(report && report->isVisible());
        QTest::mouseClick(report, Qt::LeftButton);
    } else if (dialog == QLatin1String("Compare drivers")) {
        w.showDatabase();
        auto* table = w.findChild<QTableView*>(QStringLiteral("driverTable"));
        // Three rows prove that the table is filled and that no other test left a driver behind.
        QVERIFY(table && table->model()->rowCount() == 3);
        // Compare works on the selection, so the rows are selected before the button is expected
        // to be enabled.
        table->selectAll();
        QPushButton* compare = buttonWithText(&w, QStringLiteral("Compare"));
        QVERIFY(compare && compare->isEnabled());
        QTest::mouseClick(compare, Qt::LeftButton);
    }
    // Waits for a dialog that opens only after the call has returned. The callback uses this
    // function's local variables, so it must have run before they go.
    QTRY_VERIFY(ran);
    QVERIFY(onTarget);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

void TestDialogsFit::dialogsShowTheirContent_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("model"); // the driver's model name, which names the box
    const QString longer = QStringLiteral("SB12 Pro Reference HO Dual Voice Coil");
    // 300 characters: to fit in 1440 px each could take no more than 4.8 px.
    const QString endless = QStringLiteral("Reference ").repeated(30);
    for (int s = 0; s < 2; ++s) {
        const char* name = kScreens[s].name;
        QTest::addRow("Rename, %s", name) << s << QStringLiteral("Rename") << longer;
        QTest::addRow("Rename, a name wider than the screen, %s", name)
            << s << QStringLiteral("Rename") << endless;
        QTest::addRow("Report models, %s", name) << s << QStringLiteral("Report models") << longer;
        QTest::addRow("Report models, a name wider than the screen, %s", name)
            << s << QStringLiteral("Report models") << endless;
    }
}

void TestDialogsFit::dialogsShowTheirContent() {
    QFETCH(int, screen);
    QFETCH(QString, dialog);
    QFETCH(QString, model);
    QScreen* target = QGuiApplication::screens().value(screen);
    QVERIFY(target);
    int longId = -1;
    {
        DriverDatabase db;
        QVERIFY(db.open());
        DriverRecord r = db.loadDriver(driverIds.first());
        // With the id reset, the copy is saved as a new driver and the first one stays as it was;
        // the new id is read back below.
        r.id = -1;
        r.make = QStringLiteral("Borealis Acoustics");
        r.model = model;
        QVERIFY(db.saveDriver(r));
        longId = r.id;
    }
    DialogPrompt prompt;
    {
        // The inner scope destroys the window before the driver it shows is deleted at the end.
        MainWindow w(&prompt);
        w.setScreen(target);
        w.move(target->availableGeometry().topLeft());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.onUseDriverRequested(driverIds.first());
        // Added second, so its box is the last in boxModels() and the one whose name is looked for
        // in the dialog.
        w.onUseDriverRequested(longId);
        auto* page = w.findChild<EnclosureWidget*>();
        const QString name = page->boxModels().last().name;
        // The checks below measure this name, so it must really carry the long model name.
        QVERIFY(name.contains(model));

        bool ran = false;
        QStringList problems;
        whenModal(
            [&](QWidget* modal) {
                QTest::qWait(50); // laid out and placed
                const QRect available = modal->screen()->availableGeometry();
                if (modal->frameGeometry().width() > available.width())
                    problems << QStringLiteral("%1 px wide on a screen of %2")
                                    .arg(QString::number(modal->frameGeometry().width()),
                                         QString::number(available.width()));
                // The 200 px leave room for margins and whatever stands beside the name. With 1366
                // px available, a name under 1166 px must be shown whole; a wider one may be cut,
                // but the window must still fit.
                const bool fits =
                    modal->fontMetrics().horizontalAdvance(name) < available.width() - 200;
                // A line edit means the rename dialog, a list the report's model choice. The edit
                // is looked for first.
                if (auto* edit = modal->findChild<QLineEdit*>()) {
                    // Holds for the endless name as well: the edit may show part of it but must
                    // contain all of it.
                    if (edit->text() != name) problems << QStringLiteral("not the model's name");
                    if (fits && textRoom(edit) < edit->fontMetrics().horizontalAdvance(name))
                        problems << QStringLiteral("the name needs %1 px, the box has %2")
                                        .arg(QString::number(
                                                 edit->fontMetrics().horizontalAdvance(name)),
                                             QString::number(textRoom(edit)));
                } else if (auto* list = modal->findChild<QListWidget*>()) {
                    // Not tied to fits: even a name wider than the screen must not bring up this
                    // bar.
                    if (list->horizontalScrollBar()->isVisible())
                        problems << QStringLiteral("a scroll bar across");
                    if (list->verticalScrollBar()->isVisible())
                        problems << QStringLiteral("a scroll bar up and down for two names");
                    // The column hint is the width the widest row asks for; the viewport is what
                    // the list has left inside its frame.
                    if (fits && list->sizeHintForColumn(0) > list->viewport()->width())
                        problems << QStringLiteral("the names need %1 px, the list has %2")
                                        .arg(QString::number(list->sizeHintForColumn(0)),
                                             QString::number(list->viewport()->width()));
                } else {
                    // Neither widget was found, so there is no name to measure; this keeps the
                    // case from passing unmeasured.
                    problems << QStringLiteral("no name box");
                }
                modal->close();
            },
            &ran);
        const QString button = dialog == QLatin1String("Rename")
                                   ? QStringLiteral("Rename…")
                                   : QStringLiteral("Export PDF report…");
        QPushButton* open = buttonWithText(page, button);
        QVERIFY(open && open->isVisible());
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_VERIFY(ran);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        // Opening and closing the dialog must not have raised a message box.
        QVERIFY(prompt.told.isEmpty());
    }
    DriverDatabase db;
    QVERIFY(db.open());
    // Removes the long-named driver so that the next row starts again from the three of
    // initTestCase.
    QVERIFY(db.deleteDriver(longId));
}

int main(int argc, char** argv) {
    // Stands in for QTEST_MAIN, because the screens are settled when the application object is
    // made, before a test slot can run.
    return execOnOffscreenScreens<TestDialogsFit>(argc, argv);
}
#include "tst_dialogsfit.moc"
