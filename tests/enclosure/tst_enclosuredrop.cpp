// Re-ordering the model list by drag and drop: the list moves its rows, then the page takes
// the models into the new order and keeps the same model active.
#include "pagefixture.h"

#include <QDropEvent>
#include <QMimeData>

class TestEnclosureDrop : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosuredrop"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void thirdModelDraggedToTheTop();
    void aDropThatMovesNothingChangesNothing();

private:
    void addNamed(const QStringList& names) {
        for (const QString& n : names) {
            click(QStringLiteral("Add"));
            prompt.textAnswer = n;
            click(QStringLiteral("Rename…"));
        }
    }
    QStringList names() const {
        QStringList out;
        for (const BoxModel& m : models())
            out << m.name;
        return out;
    }
    // A drop as the list sees it: the page's filter on the viewport gets the drop event first
    // (called directly: outside a real drag Qt delivers no drop event), then the list moves
    // the row in its model, the current row moving with it without a change signal. `to` is
    // the row the dragged one lands before, as in a model move.
    void dropRow(int from, int to) {
        QMimeData nothing;
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QObject* filter = page.get();
        QVERIFY(!filter->eventFilter(list()->viewport(), &drop)); // the list still drops
        QVERIFY(list()->model()->moveRow(QModelIndex(), from, QModelIndex(), to) || from == to);
        QCoreApplication::processEvents(); // the page re-orders in a queued call
    }
};

void TestEnclosureDrop::thirdModelDraggedToTheTop() {
    makePage();
    addNamed({"A", "B", "C"});
    list()->setCurrentRow(1); // B active
    QCOMPARE(models()[page->activeModelIndex()].name, QStringLiteral("B"));
    const QColor colourOfC = models()[2].color;

    dropRow(2, 0);
    QCOMPARE(names(), (QStringList{"C", "A", "B"}));
    QCOMPARE(page->activeModelIndex(), 2);
    QCOMPARE(models()[2].name, QStringLiteral("B"));
    QCOMPARE(models()[0].color, colourOfC);
    // The list is rebuilt from the new order.
    QCOMPARE(list()->count(), 3);
    QCOMPARE(list()->item(0)->data(Qt::UserRole).toInt(), 0);

    // The active model itself dragged down.
    list()->setCurrentRow(0); // C
    dropRow(0, 3);
    QCOMPARE(names(), (QStringList{"A", "B", "C"}));
    QCOMPARE(page->activeModelIndex(), 2);
}

void TestEnclosureDrop::aDropThatMovesNothingChangesNothing() {
    makePage();
    addNamed({"A", "B"});
    dropRow(0, 0);
    QCOMPARE(names(), (QStringList{"A", "B"}));
    QCOMPARE(page->activeModelIndex(), 1);
}

QTEST_MAIN(TestEnclosureDrop)
#include "tst_enclosuredrop.moc"
