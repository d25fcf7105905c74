// The PORT tab: the readouts of what to build against hand-worked ports, the insert depth and
// its slider, the tuning shared with the ENCLOSURE tab, the rows per port shape and type.
//
// Worked numbers, c = 344 m/s, ω = 2π·fb:
//   Leff = n·A·c²/(ω²·V); round end correction Δ = 0.732·d + q·(0.8216 − 0.732)·d with the
//   inside share q = depth/(Leff − 0.732·d) (at most 1); slot Δ = 2·√(A/π)·k(walls);
//   length L = Leff − Δ; pipe resonance, the first mode of a tube open at both ends, c/(2·Leff).
//   75 mm round, 40 L, 35 Hz: A = π·0.0375² = 44.179 cm², ω²V = 1934.44, A·c² = 522.79,
//   Leff = 0.27026 m, L = 0.27026 − 0.0549 = 0.21536 m, c/(2·Leff) = 636.4 Hz.
#include "formfixture.h"

#include <QSignalSpy>

#include <cmath>

Q_DECLARE_METATYPE(BoxModel)

namespace {

BoxModel vented(double volume_L = 40, double fb = 35, double diameter_mm = 75) {
    BoxModel m;
    m.encType = 1;
    m.volumeL = volume_L;
    m.fb = fb;
    m.portWidth_mm = diameter_mm;
    return m;
}

BoxModel slot(int walls) {
    BoxModel m = vented();
    m.portShape = 1;
    m.portWidth_mm = 100;
    m.portHeight_mm = 50;
    m.portWalls = walls;
    return m;
}

} // namespace

class TestPortTab : public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_porttab"); }
    void init() {
        setUpDatabase();
        makePage();
    }
    void cleanup() { tearDownPage(); }

    void readouts_data();
    void readouts();
    void slotWallsLengthenThePort_data();
    void slotWallsLengthenThePort();
    void tooNarrowAPort();
    void insertDepthBeyondTheLengthIsCapped();
    void typedDiameterGivesTheDepthBack();
    void tuningThereAndBackKeepsTheDepth();
    void sliderSetsTheInsertDepth();
    void tuningTypedOnThePortTab_data();
    void tuningTypedOnThePortTab();
    void rowsPerShapeAndType();
    void sealedBoxDisablesTheTab();
    void noActiveModelShowsDashes();

private:
    const PortTab::PortColumn& col(int c) const { return portTab()->column(c); }
};

void TestPortTab::readouts_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("texts"); // length, area, air, taken, surface, pipe
    QTest::addColumn<int>("slider");
    QTest::addColumn<double>("limit"); // ⌊1000·L⌋ mm
    // Air 1000·A·L = 0.951 L; surface 10⁴·π·d·L = 507.4 cm².
    QTest::newRow("worked case") << vented() << QStringList{"215 mm", "44.2 cm²", "0.95 L",
                                                            "0.00 L", "507 cm²",  "636 Hz"}
                                 << 0 << 215.0;
    // Two ports: Leff 0.54051, L 0.48561; air of both 2·1000·A·L = 4.291 L; surface of one
    // 1144.2 cm²; c/(2·Leff) = 318.2 Hz.
    BoxModel two = vented();
    two.numPorts = 2;
    QTest::newRow("two ports") << two << QStringList{"486 mm each", "44.2 cm²", "4.29 L",
                                                     "0.00 L",      "1144 cm²", "318 Hz"}
                               << 0 << 485.0;
    // 100 mm inside: q = 0.1/0.21536 = 0.4644, Δ = 0.0549 + 0.4644·0.00672 = 0.05802,
    // L = 0.21224; taken 1000·π·(0.003 + 0.0375)²·0.1 = 0.515 L; slider 100/212 = 47 %;
    // surface 10⁴·π·0.075·0.21224 + 25 = 525.1 cm².
    BoxModel inside = vented();
    inside.portInsertDepth_mm = 100;
    inside.portExtraSurfArea_cm2 = 25;
    QTest::newRow("half inside, with bracing")
        << inside << QStringList{"212 mm", "44.2 cm²", "0.94 L", "0.52 L", "525 cm²", "636 Hz"}
        << 47 << 212.0;
}

void TestPortTab::readouts() {
    QFETCH(BoxModel, model);
    QFETCH(QStringList, texts);
    QFETCH(int, slider);
    QFETCH(double, limit);
    open(model);
    const PortTab::PortColumn& c = col(0);
    const QStringList shown = {c.length->text(),       c.area->text(),
                               c.airInside->text(),    c.takenFromBox->text(),
                               c.innerSurface->text(), c.pipeResonance->text()};
    QCOMPARE(shown, texts);
    QCOMPARE(c.length->property("role").toString(), QStringLiteral("key"));
    QCOMPARE(c.length->toolTip(), QStringLiteral("Cut the port to this length"));
    QCOMPARE(c.insertSlider->value(), slider);
    QCOMPARE(c.insertSlider->toolTip(),
             QStringLiteral("%1 % of the port is inside the box").arg(slider));
    QVERIFY(c.insertDepth->isEnabled());
    QVERIFY(c.insertSlider->isEnabled());
    QCOMPARE(c.insertDepth->maximum(), limit);
}

void TestPortTab::slotWallsLengthenThePort_data() {
    QTest::addColumn<int>("walls");
    QTest::addColumn<QString>("length");
    // 100 × 50 mm: A = 0.005 m², Leff = 0.005·118336/1934.44 = 0.30587 m,
    // Δ = 2·√(0.005/π)·k = 0.079789·k.
    QTest::newRow("none") << 0 << "247 mm"; // k 0.732: 0.30587 − 0.05841
    QTest::newRow("1") << 1 << "240 mm";    // k 0.8216: − 0.06555
    QTest::newRow("2") << 2 << "236 mm";    // k 0.873: − 0.06966
    QTest::newRow("3") << 3 << "235 mm";    // k 0.886: − 0.07069
}

void TestPortTab::slotWallsLengthenThePort() {
    QFETCH(int, walls);
    QFETCH(QString, length);
    open(slot(0));
    choose(col(0).walls, walls);
    QCOMPARE(activeModel().portWalls, walls);
    QCOMPARE(col(0).length->text(), length);
    QCOMPARE(col(0).area->text(), QStringLiteral("50.0 cm²"));
    // Inner surface 10⁴·2·(0.1 + 0.05)·L.
    const double l = length.section(' ', 0, 0).toDouble() / 1000;
    QVERIFY(std::abs(col(0).innerSurface->text().section(' ', 0, 0).toDouble() - 3000 * l) <= 4);
}

void TestPortTab::tooNarrowAPort() {
    // 10 mm tube for 200 Hz in 40 L: A = 0.7854 cm², Leff = 7.854e-5·118336/((2π·200)²·0.04)
    // = 0.147 mm, far below the end correction 7.3 mm.
    open(vented(40, 200, 10));
    const PortTab::PortColumn& c = col(0);
    QCOMPARE(c.length->text(), QStringLiteral("too small"));
    QCOMPARE(c.length->property("role").toString(), QStringLiteral("error"));
    QVERIFY(c.length->toolTip().startsWith(
        QStringLiteral("A port this narrow cannot tune the box as high as 200.0 Hz, however\n")));
    QVERIFY(!c.insertDepth->isEnabled());
    QVERIFY(!c.insertSlider->isEnabled());
    QCOMPARE(c.airInside->text(), QStringLiteral("–"));
    QCOMPARE(c.takenFromBox->text(), QStringLiteral("–"));
    QCOMPARE(c.innerSurface->text(), QStringLiteral("–"));
    QCOMPARE(c.area->text(), QStringLiteral("0.8 cm²"));
    // No tube to ring: c/(2·Leff) would read 1.2 MHz.
    QCOMPARE(c.pipeResonance->text(), QStringLiteral("–"));

    // Wider and tuned lower: buildable, and the length takes the key style back.
    retype(c.diameter, QStringLiteral("75"));
    QCOMPARE(c.length->text(), QStringLiteral("too small"));
    retype(field("encTuning"), QStringLiteral("35"));
    QCOMPARE(c.length->text(), QStringLiteral("215 mm"));
    QCOMPARE(c.length->property("role").toString(), QStringLiteral("key"));
    QVERIFY(c.insertDepth->isEnabled());
    QCOMPARE(c.pipeResonance->text(), QStringLiteral("636 Hz"));
}

void TestPortTab::insertDepthBeyondTheLengthIsCapped() {
    BoxModel m = vented();
    m.portInsertDepth_mm = 200;
    open(m);
    // 35 Hz: q = 0.2/0.21536 = 0.9287, L = 0.20911 m; the 200 mm fit.
    QCOMPARE(col(0).insertDepth->value(), 200.0);
    QCOMPARE(col(0).insertDepth->maximum(), 209.0);
    const QString plainTip = col(0).insertDepth->toolTip();
    QVERIFY(!plainTip.contains(QStringLiteral("Capped")));

    // Tuned to 50 Hz the port shrinks: Leff = 0.27026·(35/50)² = 0.13242 m; the 200 mm inside
    // make q = 1, Δ = 0.8216·0.075 = 0.06162, L = 0.07081 m. The field shows the depth capped
    // at 70 mm and the readouts use that (taken from the box 1000·π·0.0405²·0.070 = 0.36 L);
    // the model keeps the 200 mm set.
    retype(field("encTuning"), QStringLiteral("50"), false);
    QCOMPARE(col(0).insertDepth->maximum(), 70.0);
    QCOMPARE(col(0).insertDepth->value(), 70.0);
    QCOMPARE(activeModel().portInsertDepth_mm, 200.0);
    QCOMPARE(col(0).insertSlider->value(), 100);
    QCOMPARE(col(0).length->text(), QStringLiteral("71 mm"));
    QCOMPARE(col(0).takenFromBox->text(), QStringLiteral("0.36 L"));
    const QString cap = QStringLiteral(
        "Capped at the port's 70 mm: the 200 mm set come back when the port is long enough again.");
    QCOMPARE(col(0).insertDepth->toolTip(), cap);
    QCOMPARE(col(0).insertSlider->toolTip(),
             QStringLiteral("100 % of the port is inside the box\n") + cap);
    // Return reads the whole form again; the capped field still gives the model its 200 mm.
    QTest::keyClick(field("encTuning"), Qt::Key_Return);
    QCOMPARE(activeModel().portInsertDepth_mm, 200.0);
    QCOMPARE(col(0).insertDepth->maximum(), 70.0);

    // Back at 35 Hz the depth set is shown again, and the tips lose the cap.
    retype(field("encTuning"), QStringLiteral("35"));
    QCOMPARE(col(0).insertDepth->value(), 200.0);
    QCOMPARE(activeModel().portInsertDepth_mm, 200.0);
    QCOMPARE(col(0).insertSlider->value(), 96); // 200/209
    QCOMPARE(col(0).insertDepth->toolTip(), plainTip);
    QCOMPARE(col(0).insertSlider->toolTip(), QStringLiteral("96 % of the port is inside the box"));
}

void TestPortTab::typedDiameterGivesTheDepthBack() {
    BoxModel m = vented();
    m.portInsertDepth_mm = 100;
    open(m);
    QDoubleSpinBox* diameter = col(0).diameter;
    diameter->setFocus(Qt::MouseFocusReason);
    diameter->selectAll();
    // On the way to 100 mm the box holds a 10 mm tube: Leff = 7.854e-5·118336/1934.44 =
    // 4.80 mm, less than its end correction of 7.3 mm. No port, nothing inside it, but the
    // model keeps its 100 mm.
    QTest::keyClicks(diameter, QStringLiteral("10"));
    QCOMPARE(activeModel().portWidth_mm, 10.0);
    QCOMPARE(col(0).length->text(), QStringLiteral("too small"));
    QCOMPARE(col(0).insertDepth->value(), 0.0);
    QVERIFY(!col(0).insertDepth->isEnabled());
    QCOMPARE(activeModel().portInsertDepth_mm, 100.0);
    // 100 mm: A = 78.54 cm², Leff = 0.48045 m; q = 0.1/(0.48045 − 0.0732) = 0.2455,
    // Δ = 0.0732 + 0.2455·0.00896 = 0.07540, L = 0.40505 m.
    QTest::keyClick(diameter, Qt::Key_0);
    QCOMPARE(activeModel().portWidth_mm, 100.0);
    QCOMPARE(activeModel().portInsertDepth_mm, 100.0);
    QCOMPARE(col(0).insertDepth->value(), 100.0);
    QVERIFY(col(0).insertDepth->isEnabled());
    QCOMPARE(col(0).length->text(), QStringLiteral("405 mm"));
}

void TestPortTab::tuningThereAndBackKeepsTheDepth() {
    BoxModel m = vented();
    m.portInsertDepth_mm = 150;
    open(m);
    // 45 Hz: Leff = 0.27026·(35/45)² = 0.16349 m, q = 1, L = 0.16349 − 0.06162 = 0.10187 m.
    retype(field("encTuning"), QStringLiteral("45"));
    QCOMPARE(col(0).insertDepth->value(), 101.0);
    QCOMPARE(col(0).length->text(), QStringLiteral("102 mm"));
    QCOMPARE(activeModel().portInsertDepth_mm, 150.0);
    // 35 Hz: q = 0.15/0.21536 = 0.6965, L = 0.21067 m.
    retype(field("encTuning"), QStringLiteral("35"));
    QCOMPARE(col(0).insertDepth->value(), 150.0);
    QCOMPARE(col(0).insertDepth->maximum(), 210.0);
    QCOMPARE(col(0).length->text(), QStringLiteral("211 mm"));
    QCOMPARE(activeModel().portInsertDepth_mm, 150.0);
}

void TestPortTab::sliderSetsTheInsertDepth() {
    // 36 Hz: Leff = 0.27026·(35/36)² = 0.25545 m, L = 0.20055 m: a 200 mm limit.
    open(vented(40, 36));
    QCOMPARE(col(0).insertDepth->maximum(), 200.0);
    col(0).insertSlider->setValue(50); // as a drag to the middle
    QCOMPARE(col(0).insertDepth->value(), 100.0);
    QCOMPARE(activeModel().portInsertDepth_mm, 100.0);
    // Recomputed with 100 mm inside: q = 0.1/0.20055 = 0.4986, Δ = 0.05825, L = 0.19720 m.
    QCOMPARE(col(0).length->text(), QStringLiteral("197 mm"));
    QCOMPARE(col(0).insertDepth->maximum(), 197.0);
    QCOMPARE(col(0).insertSlider->value(), 51); // 100/197
}

void TestPortTab::tuningTypedOnThePortTab_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("enclosureField");
    QTest::newRow("vented") << 1 << 0 << "encTuning";
    QTest::newRow("4th-order bandpass: the front chamber") << 3 << 0 << "encTuningFront";
    QTest::newRow("6th-order bandpass, rear") << 4 << 0 << "encTuning";
    QTest::newRow("6th-order bandpass, front") << 4 << 1 << "encTuningFront";
}

void TestPortTab::tuningTypedOnThePortTab() {
    QFETCH(int, encType);
    QFETCH(int, column);
    QFETCH(QString, enclosureField);
    BoxModel m = vented();
    m.encType = encType;
    open(m);
    retype(col(column).tuning, QStringLiteral("42.5"));
    QCOMPARE(field(enclosureField.toLatin1().constData())->value(), 42.5);
    const BoxModel& now = activeModel();
    QCOMPARE(enclosureField == QLatin1String("encTuning") ? now.fb : now.fbFront, 42.5);
    QCOMPARE(col(column).tuning->value(), 42.5);
    // The other chamber's tuning is untouched.
    QCOMPARE(enclosureField == QLatin1String("encTuning") ? now.fbFront : now.fb,
             enclosureField == QLatin1String("encTuning") ? 60.0 : 35.0);
}

void TestPortTab::rowsPerShapeAndType() {
    BoxModel m = vented();
    m.encType = 4;
    open(m);
    // 6th order: both columns with their headings, the front port on the left.
    for (int c = 0; c < 2; ++c) {
        QVERIFY(!col(c).heading->isHidden());
        QVERIFY(!col(c).length->isHidden());
        QVERIFY(!col(c).diameter->isHidden());
        QVERIFY(col(c).sizeRow->isHidden());
    }
    QCOMPARE(col(0).heading->text(), QStringLiteral("Rear port"));
    QCOMPARE(col(1).heading->text(), QStringLiteral("Front port"));
    auto* grid = qobject_cast<ui::FormGrid*>(col(0).tuning->parentWidget());
    QVERIFY(grid && grid->isSwapped());

    // Vented: the main port alone, no headings.
    choose(typeCombo(), 1);
    QVERIFY(col(0).heading->isHidden());
    QVERIFY(col(1).tuning->isHidden());
    QVERIFY(col(1).length->isHidden());
    QVERIFY(!grid->isSwapped());

    // A slot: width and height and the shared walls instead of the tube's rows; the hidden
    // width field was loaded with 100 mm, which the model takes at once.
    choose(col(0).shape, 1);
    for (QWidget* w : {static_cast<QWidget*>(col(0).sizeRow), static_cast<QWidget*>(col(0).walls)})
        QVERIFY(!w->isHidden());
    for (QWidget* w :
         {static_cast<QWidget*>(col(0).diameter), static_cast<QWidget*>(col(0).wallThickness),
          static_cast<QWidget*>(col(0).insertDepth), static_cast<QWidget*>(col(0).insertSlider),
          static_cast<QWidget*>(col(0).takenFromBox)})
        QVERIFY(w->isHidden());
    QCOMPARE(activeModel().portShape, 1);
    QCOMPARE(activeModel().portWidth_mm, 100.0);
    QCOMPARE(col(0).area->text(), QStringLiteral("50.0 cm²"));
    // Round again: the diameter field still holds 75 mm.
    choose(col(0).shape, 0);
    QCOMPARE(activeModel().portShape, 0);
    QCOMPARE(activeModel().portWidth_mm, 75.0);
    QVERIFY(!col(0).diameter->isHidden());
    QVERIFY(col(0).sizeRow->isHidden());
}

void TestPortTab::sealedBoxDisablesTheTab() {
    open(vented());
    paramTabs()->setCurrentIndex(2);
    QVERIFY(paramTabs()->isTabEnabled(2));
    choose(typeCombo(), 0);
    QVERIFY(!paramTabs()->isTabEnabled(2));
    QCOMPARE(paramTabs()->currentIndex(), 1);
    QCOMPARE(col(0).length->text(), QStringLiteral("–"));
    QVERIFY(!col(0).insertDepth->isEnabled());
}

void TestPortTab::noActiveModelShowsDashes() {
    open(vented());
    click(QStringLiteral("Remove"));
    QCOMPARE(page->activeModelIndex(), -1);
    for (int c = 0; c < 2; ++c) {
        for (QLabel* l : {col(c).length, col(c).area, col(c).airInside, col(c).takenFromBox,
                          col(c).innerSurface, col(c).pipeResonance})
            QCOMPARE(l->text(), QStringLiteral("–"));
        QVERIFY(!col(c).insertDepth->isEnabled());
        QVERIFY(!col(c).insertSlider->isEnabled());
    }
}

QTEST_MAIN(TestPortTab)
#include "tst_porttab.moc"
