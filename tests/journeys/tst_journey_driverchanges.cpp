// A driver in use on the enclosure page is edited on the datasheet form and then deleted from
// its sheet: the DRIVER tab's state line and Reset follow the stored record, and the deleted
// driver's model goes on as a manual model with its own values and name.
#include "journeykit.h"

#include <QAbstractItemView>

using namespace journey;

namespace {

QPoint rowCentre(QAbstractItemView* table, int row) {
    return table->visualRect(table->model()->index(row, 0)).center();
}

} // namespace

class TestJourneyDriverChanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    void init() { freshStart(); }

    void editedThenDeletedWhileInUse();
};

void TestJourneyDriverChanges::editedThenDeletedWhileInUse() {
    QCOMPARE(storeDrivers({woofer()}).size(), 1);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* stack = w.findChild<QStackedWidget*>();
    auto* page = w.findChild<EnclosureWidget*>();
    QWidget* listPage = stack->widget(MainWindow::DriverListPage);
    auto* table = named<QAbstractItemView>(listPage, QStringLiteral("driverTable"));

    // "Use for Enclosure" from the driver list.
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    QVERIFY(click(named<QPushButton>(listPage, QStringLiteral("driverUse"))));
    QCOMPARE(stack->currentWidget(), page);
    QCOMPARE(page->boxModels().size(), 1);
    QPushButton* reset = button(page, QStringLiteral("Reset"));
    QVERIFY(label(page, QStringLiteral("As in the database")));
    QVERIFY(!reset->isEnabled());

    // Edited on the datasheet form and saved: the page, not even shown, already knows.
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    QVERIFY(click(named<QPushButton>(listPage, QStringLiteral("driverEdit"))));
    QWidget* form = stack->widget(MainWindow::DatasheetPage);
    QCOMPARE(stack->currentWidget(), form);
    type(named<QDoubleSpinBox>(form, QStringLiteral("entryFs")), QStringLiteral("32.5"));
    QVERIFY(click(named<QPushButton>(form, QStringLiteral("entrySave"))));
    QCOMPARE(storedDrivers(), QStringList{QStringLiteral("Acme|W10|32.5")});
    QCOMPARE(stack->currentIndex(), int(MainWindow::DriverDetailPage));
    QVERIFY(label(page, QStringLiteral("Changed for this model")));
    QVERIFY(reset->isEnabled());
    QCOMPARE(page->boxModels().first().fs, 30.0);

    // Reset takes the record as it is now.
    QVERIFY(sidebar(w, QStringLiteral("Enclosure Model")));
    QVERIFY(click(reset));
    auto* fs = byTip(page, QStringLiteral("Free-air resonance"));
    QCOMPARE(fs->text(), QStringLiteral("32.50 Hz"));
    QCOMPARE(page->boxModels().first().fs, 32.5);
    QVERIFY(label(page, QStringLiteral("As in the database")));
    QVERIFY(!reset->isEnabled());

    // Deleted from its sheet: the model lets go of it and keeps its values and name.
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    // A double click is a press and release, then the double-click press and its release.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    QCOMPARE(stack->currentIndex(), int(MainWindow::DriverDetailPage));
    prompt.answer = true;
    QVERIFY(click(named<QPushButton>(stack->currentWidget(), QStringLiteral("detailDelete"))));
    QCOMPARE(prompt.callsOf(QStringLiteral("question")).size(), 1);
    QVERIFY(storedDrivers().isEmpty());
    const BoxModel& m = page->boxModels().first();
    QCOMPARE(m.driverId, -1);
    QCOMPARE(m.fs, 32.5);
    QCOMPARE(m.Vas_L, 50.0);
    QVERIFY(label(page, QStringLiteral("Not from the database")));
    QCOMPARE(named<QComboBox>(page, QStringLiteral("encDriverCombo"))->currentText(),
             QStringLiteral("(manual entry)"));
    auto* list = named<QListWidget>(page, QStringLiteral("encModelList"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Acme W10 / 40 L / sealed"));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

KV_JOURNEY_MAIN(TestJourneyDriverChanges)
#include "tst_journey_driverchanges.moc"
