// The DRIVER tab's "Details…" view: the stored driver's sheet in a dialog of its own, from which
// the user can ask to edit the driver.
#include "pagefixture.h"

#include <QDialog>
#include <QSignalSpy>

// Drives the page's "Details…" dialog from outside: a model is put on the page, the dialog is
// opened, and one of its buttons is pressed while it is up. A spy on editDriverRequested tells the
// two ways out apart, since "Edit" must emit it once with the stored id and "Close" not at all. A
// model with no stored driver must open no dialog.
class TestDriverView : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_driverview"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void manualModelShowsNothing();
    void sheetOpensAndEditClosesIt();
    void closeChangesNothing();
};

void TestDriverView::manualModelShowsNothing() {
    makePage();
    click(QStringLiteral("Add"));
    // Fires once, inside a dialog's event loop if one opened, else in the wait below.
    bool dialogShown = false;
    QTimer::singleShot(0, [&dialogShown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            dialogShown = true;
            w->close();
        }
    });
    QMetaObject::invokeMethod(page.get(), "onViewDriverParams");
    QTest::qWait(20);
    QVERIFY(!dialogShown);
}

void TestDriverView::sheetOpensAndEditClosesIt() {
    // The "%2" in the make catches a title built with chained arg() calls: the second call would
    // fill it too, giving "Acme W10 W10".
    const int id = store(storedWoofer(QStringLiteral("Acme %2"), QStringLiteral("W10")));
    makePage();
    page->addDriverModel(id);
    QSignalSpy edit(page.get(), &EnclosureWidget::editDriverRequested);
    bool ran = false;
    QString title;
    // Armed before the click, because a modal dialog holds the click until it is closed.
    whenModal(
        [&title](QWidget* w) {
            title = w->windowTitle();
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Edit")) b->click();
        },
        &ran);
    click(QStringLiteral("Details…"));
    QVERIFY(ran);
    QCOMPARE(title, QStringLiteral("Acme %2 W10 — Driver Parameters"));
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.first().first().toInt(), id);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestDriverView::closeChangesNothing() {
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    // A copy taken before the dialog opens, so the models can be compared afterwards.
    const QList<BoxModel> before = models();
    QSignalSpy edit(page.get(), &EnclosureWidget::editDriverRequested);
    bool ran = false;
    whenModal(
        [](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Close")) b->click();
        },
        &ran);
    click(QStringLiteral("Details…"));
    QVERIFY(ran);
    QCOMPARE(edit.size(), 0);
    QCOMPARE(models().size(), before.size());
    QCOMPARE(models().first().name, before.first().name);
}

QTEST_MAIN(TestDriverView)
#include "tst_driverview.moc"
