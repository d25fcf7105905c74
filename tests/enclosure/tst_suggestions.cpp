// The "Size it for…" buttons of the ENCLOSURE tab: which alignments are offered for each
// enclosure type, what the buttons say, the in-use mark, and applying one with a click.
#include "pagefixture.h"
#include "suggestionbutton.h"

#include <QLabel>
#include <QTabWidget>

namespace {

// Combo rows of the enclosure type: sealed, vented, 4th- and 6th-order bandpass, infinite
// baffle, transmission line.
enum TypeRow { Sealed = 0, Vented = 1, InfiniteBaffle = 4, Line = 5 };

} // namespace

// Each test builds its own page with makePage() and then adds its models with modelOfType(), so
// modelOfType() must come second because it uses the page. The assertions read the buttons' texts,
// enabled state and dynamic properties.
class TestSuggestions : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_suggestions"); }
    // Runs before each test function and before each data row, so every case starts from its own
    // database setup. No page exists yet at this point.
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void sealedOffersButterworthAndBessel();
    void ventedB4();
    void ventedRefusesAHighQtsDriver();
    void noSuggestionsForBaffleAndLine_data();
    void noSuggestionsForBaffleAndLine();
    void applyingMarksInUseUntilTheVolumeMoves();
    void switchingModelsFollowsEachModel();

private:
    ui::SuggestionButton* suggestion(int i) const {
        return find<ui::SuggestionButton>(QStringLiteral("encSuggest%1").arg(i));
    }
    // isHidden() reports the button's own hidden flag, so the answer doesn't depend on the page or
    // tab being on screen as isVisible() would. The button must exist even when nothing is
    // offered, since the pointer is used unchecked.
    bool shown(int i) const { return !suggestion(i)->isHidden(); }
    QDoubleSpinBox* volume() const { return find<QDoubleSpinBox>(QStringLiteral("encVolume")); }
    // Takes a row of the combo, not a BoxModel encType: the infinite baffle is row 4 here but
    // encType 2 in the model.
    void setType(int row) {
        find<QTabWidget>(QStringLiteral("encParamTabs"))->setCurrentIndex(1);
        find<QComboBox>(QStringLiteral("encType"))->setCurrentIndex(row);
    }
    // A model of the stored woofer (fs 30 Hz, Qts 0.4, Vas 50 L) of the given type.
    void modelOfType(int row, DriverRecord driver = storedWoofer()) {
        // Each call stores a driver and adds one more model. The type change that follows is meant
        // for that new model, so the page has to make it the active one.
        const int id = store(driver);
        page->addDriverModel(id);
        setType(row);
    }
};

void TestSuggestions::sealedOffersButterworthAndBessel() {
    makePage();
    modelOfType(Sealed);
    QVERIFY(shown(0));
    QVERIFY(shown(1));
    // Vb = Vas / ((Qtc/Qts)² − 1): (0.7071/0.4)² − 1 = 2.1249 gives 23.53 L;
    // (0.5774/0.4)² − 1 = 1.0837 gives 46.14 L.
    QCOMPARE(suggestion(0)->titleLabel->text(), QStringLiteral("Flattest response"));
    QCOMPARE(suggestion(0)->valueLabel->text(), QStringLiteral("23.5 L"));
    QCOMPARE(suggestion(0)->hintLabel->text(), QStringLiteral("Butterworth, Qtc 0.707"));
    QCOMPARE(suggestion(1)->titleLabel->text(), QStringLiteral("Tightest transients"));
    QCOMPARE(suggestion(1)->valueLabel->text(), QStringLiteral("46.1 L"));
    QCOMPARE(suggestion(1)->hintLabel->text(), QStringLiteral("Bessel, Qtc 0.577"));
    QCOMPARE(suggestion(0)->accessibleName(), QStringLiteral("Flattest response: 23.5 L"));
    QCOMPARE(suggestion(0)->property("suggestion").toString(), QStringLiteral("butterworth"));
    QCOMPARE(suggestion(0)->toolTip(), QStringLiteral("Butterworth, Qtc 0.707"));
    QVERIFY(suggestion(0)->isEnabled());
}

// The woofer's Qts of 0.4 makes the volume factor exactly 1, so 50.0 L equals Vas. A changed
// exponent would go unnoticed here; the port frequency does depend on Qts.
void TestSuggestions::ventedB4() {
    makePage();
    modelOfType(Vented);
    QVERIFY(shown(0));
    QVERIFY(!shown(1));
    // Vb = Vas·(Qts/0.4)^2.87 = 50 L; fb = 0.42·fs·Qts^−0.9 = 12.6·e^(0.9·0.91629) = 28.74 Hz.
    QCOMPARE(suggestion(0)->valueLabel->text(), QStringLiteral("50.0 L"));
    QCOMPARE(suggestion(0)->hintLabel->text(), QStringLiteral("Butterworth (B4), port 28.7 Hz"));
}

// A driver outside the alignment's range keeps its button, disabled and without a volume, so that
// the hint can give the reason.
void TestSuggestions::ventedRefusesAHighQtsDriver() {
    DriverRecord loose = storedWoofer(QStringLiteral("Acme"), QStringLiteral("Loose"));
    loose.Qts = 0.65;
    makePage();
    modelOfType(Vented, loose);
    QVERIFY(shown(0));
    QVERIFY(!shown(1));
    ui::SuggestionButton* b = suggestion(0);
    QVERIFY(!b->isEnabled());
    QVERIFY(b->valueLabel->text().isEmpty());
    QCOMPARE(b->hintLabel->text(), QStringLiteral("Needs Qts below 0.60; this driver has 0.65"));
    QCOMPARE(b->toolTip(), b->hintLabel->text());
    // Clicking the disabled button must leave the volume exactly as it was.
    const double before = volume()->value();
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(volume()->value(), before);
}

void TestSuggestions::noSuggestionsForBaffleAndLine_data() {
    QTest::addColumn<int>("row");
    // The column is declared as int and QTest checks the type of each value streamed into a row,
    // hence the cast from the enum.
    QTest::newRow("infinite baffle") << int(InfiniteBaffle);
    QTest::newRow("transmission line") << int(Line);
}

void TestSuggestions::noSuggestionsForBaffleAndLine() {
    QFETCH(int, row);
    makePage();
    modelOfType(row);
    QVERIFY(!shown(0));
    QVERIFY(!shown(1));
}

void TestSuggestions::applyingMarksInUseUntilTheVolumeMoves() {
    makePage();
    modelOfType(Sealed);
    ui::SuggestionButton* b = suggestion(0);
    QVERIFY(!b->property("applied").toBool());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(qAbs(volume()->value() - 23.53) < 0.01);
    // The click has to reach the model as well as the spin box.
    QVERIFY(qAbs(models()[page->activeModelIndex()].volumeL - 23.53) < 0.01);
    QCOMPARE(b->hintLabel->text(), QStringLiteral("Butterworth, Qtc 0.707  ·  in use"));
    QVERIFY(b->property("applied").toBool());
    QVERIFY(!suggestion(1)->property("applied").toBool());

    // 1 % of 23.53 L is 0.235 L: 23.7 L is still in use, 24.0 L no longer.
    type(volume(), QStringLiteral("23.7"));
    // 23.7 is 0.17 L away, inside the 0.235 L tolerance; 24 is 0.47 L away.
    QVERIFY(b->property("applied").toBool());
    type(volume(), QStringLiteral("24"));
    QVERIFY(!b->property("applied").toBool());
    QCOMPARE(b->hintLabel->text(), QStringLiteral("Butterworth, Qtc 0.707"));
}

void TestSuggestions::switchingModelsFollowsEachModel() {
    DriverRecord big = storedWoofer(QStringLiteral("Acme"), QStringLiteral("Big"));
    // Vas is in cubic metres in the record: 0.1 is 100 L, and 100 / 2.1249 = 47.06 L.
    big.Vas = 0.1; // twice the volumes: 47.06 and 92.28 L
    makePage();
    modelOfType(Sealed);
    QTest::mouseClick(suggestion(0), Qt::LeftButton);
    modelOfType(Sealed, big);
    QCOMPARE(suggestion(0)->valueLabel->text(), QStringLiteral("47.1 L"));
    QVERIFY(!suggestion(0)->property("applied").toBool());

    // Back on the first model, the mark must return without another click, because that model
    // still holds the volume applied earlier.
    list()->setCurrentRow(0);
    QCOMPARE(suggestion(0)->valueLabel->text(), QStringLiteral("23.5 L"));
    QVERIFY(suggestion(0)->property("applied").toBool());
}

QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
