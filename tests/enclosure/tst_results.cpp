// The results panel: which rows each enclosure type shows, their values against hand-worked
// boxes, the Qtc verdicts, the efficiency in per cent, bandpass dashes and the line's geometry.
#include "derivedresults.h"
#include "formfixture.h"
#include "incompletedriver.h"

#include <QGridLayout>
#include <QScrollArea>

#include <cmath>

Q_DECLARE_METATYPE(BoxModel)

namespace {

// The stored test woofer's values on a model of its own: fs 30 Hz, Qts 0.4, Qes 0.45,
// Qms 3.6, Vas 50 L, Re 6 Ω, mms 50 g, BL 10, Sd 500 cm².
BoxModel withDriver(int encType) {
    BoxModel m;
    m.encType = encType;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 3.6;
    m.Vas_L = 50;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    return m;
}

const QString kSub0 = QStringLiteral("Efficiency η<sub>0</sub>");
const QString kDash = QStringLiteral("–");

} // namespace

class TestResults : public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_results"); }
    void init() {
        setUpDatabase();
        makePage();
    }
    void cleanup() { tearDownPage(); }

    void rowsPerType_data();
    void rowsPerType();
    void sealedBoxValues();
    void qtcVerdicts_data();
    void qtcVerdicts();
    void efficiencyInPerCent();
    void bandpassWithoutPassband();
    void lineGeometry_data();
    void lineGeometry();
    void dampedLine();
    void noActiveModelHidesEveryRow();
    void longFiguresShowWhole_data();
    void longFiguresShowWhole();
    void pipeResonance();
    void incompleteDriverShowsDashes_data();
    void incompleteDriverShowsDashes();

private:
    QLabel* label(int row, int column) const {
        QLabel* value = find<QLabel>(QStringLiteral("encResult%1").arg(row));
        if (column == 1 || !value) return value;
        auto* grid =
            qobject_cast<QGridLayout*>(value->parentWidget()->layout()->itemAt(1)->layout());
        return grid ? qobject_cast<QLabel*>(grid->itemAtPosition(row, column)->widget()) : nullptr;
    }
    QStringList shownCaptions() const {
        QStringList out;
        for (int r = 0; r < 7; ++r)
            if (!label(r, 0)->isHidden()) out << label(r, 0)->text();
        return out;
    }
    // Caption, value and unit of a row.
    QStringList row(int r) const {
        return {label(r, 0)->text(), label(r, 1)->text(), label(r, 2)->text()};
    }
};

void TestResults::rowsPerType_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<QStringList>("captions");
    const QString a = QStringLiteral("Plays down to");
    const QString b = QStringLiteral("Sensitivity");
    const QString d = QStringLiteral("Compliance ratio α");
    const QString f = QStringLiteral("Resonance F<sub>c</sub>");
    const QString g = QStringLiteral("System Q<sub>tc</sub>");
    QTest::newRow("sealed") << 0 << QStringList{a, f, g, b, kSub0, d};
    const QString pipe = QStringLiteral("Pipe resonance");
    QTest::newRow("vented") << 1
                            << QStringList{a,   QStringLiteral("Tuning f<sub>b</sub>"), b, kSub0, d,
                                           pipe};
    QTest::newRow("infinite baffle") << 2 << QStringList{a, f, g, b, kSub0};
    const QStringList bandpass = {QStringLiteral("Passband"), QStringLiteral("Ripple"),
                                  QStringLiteral("Peak level"), pipe};
    QTest::newRow("4th-order bandpass") << 3 << bandpass;
    QTest::newRow("6th-order bandpass") << 4 << bandpass;
    QTest::newRow("transmission line") << 5
                                       << QStringList{a,
                                                      QStringLiteral("Quarter-wave f¼"),
                                                      b,
                                                      kSub0,
                                                      QStringLiteral("Line area"),
                                                      QStringLiteral("Equivalent bore"),
                                                      QStringLiteral("Wall surface")};
}

void TestResults::rowsPerType() {
    QFETCH(int, encType);
    QFETCH(QStringList, captions);
    open(withDriver(encType == 5 ? 3 : 5)); // start from more rows or from fewer
    open(withDriver(encType));
    QCOMPARE(shownCaptions(), captions);
    for (int r = captions.size(); r < 7; ++r) {
        QVERIFY(label(r, 1)->isHidden());
        QVERIFY(label(r, 2)->isHidden());
    }
}

void TestResults::sealedBoxValues() {
    // 25 L: α = 50/25 = 2, fc = 30·√3 = 51.96 Hz, Qtc = 0.4·√3 = 0.6928;
    // f3: h = 1/Qtc² − 2 = 0.0833, k = (h + √(h² + 4))/2 = 1.0425, f3 = fc·√k = 53.05 Hz;
    // η0 = 4π²·30³·0.05/(344³·0.45) = 0.002909, 10·log10(η0) + 112.155 = 86.79 dB (112.155 =
    // 10·log10(ρc/(2π·(20 µPa)²)), 1 W into half space at 1 m).
    BoxModel m = withDriver(0);
    m.volumeL = 25;
    open(m);
    QCOMPARE(row(0), (QStringList{"Plays down to", "53.1", "Hz"}));
    QCOMPARE(row(1), (QStringList{"Resonance F<sub>c</sub>", "52.0", "Hz"}));
    QCOMPARE(row(2), (QStringList{"System Q<sub>tc</sub>", "0.693", ""}));
    QCOMPARE(row(3), (QStringList{"Sensitivity", "86.8", "dB"}));
    QCOMPARE(row(4), (QStringList{kSub0, "0.291", "%"}));
    QCOMPARE(row(5), (QStringList{"Compliance ratio α", "2.00", ""}));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(label(2, c)->toolTip(),
                 QStringLiteral("0.707 is flattest. Below 0.5 the bass is overdamped (tight, but\n"
                                "falling early); above 1.1 it peaks."));

    // Typing the volume on the ENCLOSURE tab refreshes the rows: 50 L gives α = 1,
    // fc = 30·√2 = 42.43 Hz, Qtc = 0.5657.
    retype(field("encVolume"), QStringLiteral("50"));
    QCOMPARE(row(1)[1], QStringLiteral("42.4"));
    QCOMPARE(row(2)[1], QStringLiteral("0.566"));
    QCOMPARE(row(5)[1], QStringLiteral("1.00"));
}

void TestResults::qtcVerdicts_data() {
    QTest::addColumn<double>("qts");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("verdict");
    // An infinite baffle's Qtc is the driver's Qts.
    QTest::newRow("flattest") << 0.707 << "0.707"
                              << "";
    QTest::newRow("peaky") << 1.2 << "1.200"
                           << "peaky";
    QTest::newRow("tight") << 0.45 << "0.450"
                           << "tight";
    QTest::newRow("0.5 is not tight") << 0.5 << "0.500"
                                      << "";
    QTest::newRow("1.1 is not peaky") << 1.1 << "1.100"
                                      << "";
}

void TestResults::qtcVerdicts() {
    QFETCH(double, qts);
    QFETCH(QString, value);
    QFETCH(QString, verdict);
    BoxModel m = withDriver(2);
    m.Qts = qts;
    open(m);
    QCOMPARE(row(2), (QStringList{"System Q<sub>tc</sub>", value, verdict}));
}

void TestResults::efficiencyInPerCent() {
    // η0 = 4π²·fs³·Vas/(c³·Qes): 30 Hz, Qes 0.5 and 80.198 L give
    // 39.4784·27000·0.080198/(40707584·0.5) = 0.0042000.
    BoxModel m = withDriver(2);
    m.Qes = 0.5;
    m.Vas_L = 80.198;
    open(m);
    QCOMPARE(row(4), (QStringList{kSub0, "0.420", "%"}));
}

void TestResults::bandpassWithoutPassband() {
    BoxModel m;
    m.encType = 3; // no driver: nothing to find
    open(m);
    QCOMPARE(row(0), (QStringList{"Passband", "–", "Hz"}));
    QCOMPARE(row(1), (QStringList{"Ripple", "–", "dB"}));
    QCOMPARE(row(2), (QStringList{"Peak level", "–", "dB"}));

    // With a driver the edges are found and the ripple reads as a number.
    open(withDriver(3));
    const BoxModel& found = activeModel();
    QVERIFY(found.passbandLow > 0 && found.passbandHigh > found.passbandLow);
    QCOMPARE(row(0)[1], QStringLiteral("%1 – %2").arg(QString::number(found.passbandLow, 'f', 0),
                                                      QString::number(found.passbandHigh, 'f', 0)));
    QCOMPARE(row(1)[1], QString::number(found.ripple_dB, 'f', 1));
}

void TestResults::lineGeometry_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("values"); // line area, equivalent bore, wall surface
    // Round 100 mm, 1.2 m: π·0.05² = 78.54 cm²; 1.2·π·0.1 = 0.377 m².
    QTest::newRow("round") << withDriver(5) << QStringList{"78.5", "100", "0.38"};
    // 200 × 100 mm tapering to 150 × 80 mm: 200 cm², d = √(4·0.02/π) = 159.6 mm,
    // 1.2·(2·0.3 + 2·0.23)/2 = 0.636 m².
    BoxModel slot = withDriver(5);
    slot.lineShape = 1;
    slot.lineMouthWidth_mm = 150;
    slot.lineMouthHeight_mm = 80;
    QTest::newRow("rectangular, tapered") << slot << QStringList{"200.0", "160", "0.64"};
    // Round 100 mm to a 60 mm mouth over 2 m: 2·π·(0.1 + 0.06)/2 = 0.503 m².
    BoxModel cone = withDriver(5);
    cone.lineLength_cm = 200;
    cone.lineMouthDiameter_mm = 60;
    QTest::newRow("round, tapered") << cone << QStringList{"78.5", "100", "0.50"};
    // A file's length of 0 reads as the shortest line the field takes, 0.1 m: 0.1·π·0.1 = 0.031 m².
    BoxModel none = withDriver(5);
    none.lineLength_cm = 0;
    QTest::newRow("no length") << none << QStringList{"78.5", "100", "0.03"};
}

void TestResults::lineGeometry() {
    QFETCH(BoxModel, model);
    QFETCH(QStringList, values);
    open(model);
    QCOMPARE(row(4), (QStringList{"Line area", values[0], "cm²"}));
    QCOMPARE(row(5), (QStringList{"Equivalent bore", values[1], "mm"}));
    QCOMPARE(row(6), (QStringList{"Wall surface", values[2], "m²"}));
}

void TestResults::dampedLine() {
    BoxModel m = withDriver(5);
    m.lineStuffing_kgm3 = 30;
    open(m);
    const BoxModel& shown = activeModel();
    QVERIFY2(!(shown.fc > 0) && pp::lineIsDamped(shown), "a line damped to no tuning");
    QCOMPARE(row(1), (QStringList{"Quarter-wave f¼", "damped", ""}));
    const QString tip = label(1, 1)->toolTip();
    QVERIFY(tip.startsWith(QStringLiteral(
        "The stuffing absorbs this resonance, so the line has no tuning\nleft to show. Without "
        "stuffing it would be ")));
    // The empty line's quarter wave: about c/(4·L) = 344/4.8 = 71.7 Hz, a little lower with the
    // end corrections.
    const double hz = tip.section(QStringLiteral("would be "), 1).section(' ', 0, 0).toDouble();
    QVERIFY2(hz > 55 && hz <= 71.7, qPrintable(tip));

    // Unstuffed, the same line shows its tuning.
    retype(field("encLineStuffing"), QStringLiteral("0"));
    QCOMPARE(row(1)[0], QStringLiteral("Quarter-wave f¼"));
    QCOMPARE(row(1)[2], QStringLiteral("Hz"));
    QVERIFY(row(1)[1].toDouble() > 55);
}

void TestResults::noActiveModelHidesEveryRow() {
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(label(r, c)->isHidden());
    open(withDriver(1));
    QCOMPARE(shownCaptions().size(), 6);
    choose(typeCombo(), 2); // 4th-order bandpass: four rows
    QCOMPARE(shownCaptions().size(), 4);
    for (int r = 4; r < 7; ++r)
        QVERIFY(label(r, 0)->isHidden());
    click(QStringLiteral("Remove"));
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(label(r, c)->isHidden());
}

void TestResults::longFiguresShowWhole_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("pageWidth");
    // A tweeter in a small sealed box: it plays down to over 1000 Hz, at a high level.
    BoxModel tweeter = withDriver(0);
    tweeter.fs = 1200;
    tweeter.Vas_L = 0.05;
    tweeter.Qes = 0.3;
    tweeter.Qts = 0.28;
    tweeter.mms_g = 0.3;
    tweeter.Sd_cm2 = 8;
    tweeter.volumeL = 0.05;
    // A wide rectangular line: 300 × 700 mm is 2100.0 cm² and a 517 mm bore.
    BoxModel wide = withDriver(5);
    wide.lineShape = 1;
    wide.lineWidth_mm = 300;
    wide.lineHeight_mm = 700;
    wide.lineLength_cm = 400;
    for (int width : {1100, 1400}) {
        QTest::newRow(qPrintable(QStringLiteral("tweeter, %1 px").arg(width))) << tweeter << width;
        QTest::newRow(qPrintable(QStringLiteral("wide line, %1 px").arg(width))) << wide << width;
    }
}

void TestResults::longFiguresShowWhole() {
    QFETCH(BoxModel, model);
    QFETCH(int, pageWidth);
    page->resize(pageWidth, 700);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    open(model);
    QCoreApplication::processEvents();
    auto* scroll =
        qobject_cast<QScrollArea*>(label(0, 1)->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(scroll);
    const QWidget* viewport = scroll->viewport();
    bool longOne = false;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QLabel* l = label(r, c);
            if (l->isHidden() || l->text().isEmpty()) continue;
            longOne = longOne || (c == 1 && l->text().size() >= 6);
            // As wide as its text needs, and wholly inside the visible column.
            const QRect inViewport(l->mapTo(viewport, QPoint(0, 0)), l->size());
            QVERIFY2(l->width() >= l->minimumSizeHint().width() &&
                         viewport->rect().contains(inViewport),
                     qPrintable(QStringLiteral("row %1 \"%2\": %3 px of %4 at %5, column %6 px")
                                    .arg(r)
                                    .arg(l->text())
                                    .arg(l->width())
                                    .arg(l->sizeHint().width())
                                    .arg(inViewport.left())
                                    .arg(viewport->width())));
        }
    }
    QVERIFY2(longOne, "a figure of six characters or more");
}

void TestResults::pipeResonance() {
    // The default port, one Ø75 mm tube in 40 L tuned to 35 Hz, c = 344 m/s. Helmholtz:
    // fb = c/(2π)·√(A/(V·Leff)), so Leff = A·c²/(V·(2π·fb)²) = 4.4179e-3·118336/(0.04·48361.2)
    // = 0.27026 m (the 215 mm tube plus its end correction 0.732·75 mm). Open at both ends, the
    // tube first rings at c/(2·Leff) = 344/0.54052 = 636.4 Hz.
    open(withDriver(1));
    QCOMPARE(row(5), (QStringList{"Pipe resonance", "636", "Hz"}));
    QVERIFY(label(5, 0)->toolTip().contains(QStringLiteral("c / (2·Leff)")));
    // A Ø10 mm port: Leff = 4.8 mm, shorter than its own end correction of 7.3 mm; it cannot
    // be cut, and has no pipe resonance.
    BoxModel narrow = withDriver(1);
    narrow.portWidth_mm = 10;
    open(narrow);
    QCOMPARE(row(5), (QStringList{"Pipe resonance", kDash, "Hz"}));
}

void TestResults::incompleteDriverShowsDashes_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("needs");
    // Sealed 40 L: alpha = 20/40 = 0.5, fc = 45·sqrt(1.5) = 55.1 Hz, Qtc = 0.35·sqrt(1.5) =
    // 0.429, f3 = fc·sqrt(k), h = 1/Qtc² - 2 = 3.4422, k = (h + sqrt(h² + 4))/2 = 3.7117:
    // 106.2 Hz. The sensitivity and efficiency take Qes (or Qms with Qts).
    QTest::newRow("sealed") << 0 << QStringList{"106.2", "55.1", "0.429", kDash, kDash, "0.50"}
                            << QStringList{{}, {}, {}, "Needs Qms or Qes", "Needs Qms or Qes", {}};
    // The tuning is the model's own input, and the pipe resonance the port's; the -3 dB point
    // takes the circuit.
    QTest::newRow("vented")
        << 1 << QStringList{kDash, "35.0", kDash, kDash, "0.50", "636"}
        << QStringList{
               "Needs Qms or Qes, Mms and BL", {}, "Needs Qms or Qes", "Needs Qms or Qes", {}, {}};
}

void TestResults::incompleteDriverShowsDashes() {
    // fs 45 Hz, Qts 0.35, Vas 20 L, Re 6 Ω, Sd 132 cm²; no Qes, Qms, Mms or BL: what these
    // give is shown, and each dash's tool tip names what it lacks.
    QFETCH(int, encType);
    QFETCH(QStringList, values);
    QFETCH(QStringList, needs);
    BoxModel m = incompleteDriverModel(encType);
    open(m);
    QStringList shown;
    for (int r = 0; r < values.size(); ++r)
        shown << label(r, 1)->text();
    QCOMPARE(shown, values);
    for (int r = 0; r < needs.size(); ++r) {
        const QString tip = label(r, 1)->toolTip();
        if (needs[r].isEmpty())
            QVERIFY2(!tip.contains(QStringLiteral("Needs")), qPrintable(tip));
        else
            QVERIFY2(tip.endsWith(QLatin1Char('\n') + needs[r]), qPrintable(tip));
    }
}

QTEST_MAIN(TestResults)
#include "tst_results.moc"
