#include "pagefixture.h"

class TestEnclosureState : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurestate"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void addAppendsAnActiveSealedModel();
};

void TestEnclosureState::addAppendsAnActiveSealedModel() {
    makePage();
    QCOMPARE(models().size(), 0);
    click(QStringLiteral("Add"));
    QCOMPARE(models().size(), 1);
    QCOMPARE(page->activeModelIndex(), 0);
    QCOMPARE(models()[0].name, QStringLiteral("Driver / 40 L / sealed"));
    QCOMPARE(list()->count(), 1);
}

QTEST_MAIN(TestEnclosureState)
#include "tst_enclosurestate.moc"
