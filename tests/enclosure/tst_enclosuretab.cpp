// The ENCLOSURE tab: the type combo and what each type stores and shows, the line's rows by
// shape, the far-end choices by mounting, the driver-position hints and the fields' special
// texts, driven through the page's widgets.
#include "formfixture.h"

#include <QGridLayout>
#include <QSignalSpy>

#include <cmath>

namespace {

// The widget in the other field column of w's row (the hint beside a field).
QWidget* besides(QWidget* w) {
    // Works only for a direct child of a form grid. Anything else gives null, which callers have
    // to check.
    auto* grid = qobject_cast<ui::FormGrid*>(w->parentWidget());
    if (!grid) return nullptr;
    QGridLayout* layout = grid->layoutGrid();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(w), &row, &column, &rowSpan, &columnSpan);
    // Fields sit in columns 1 and 2, so a field in column 1 looks to 2, and one in column 2 looks
    // to 1. An empty cell gives null, as does a cell that holds no widget.
    QLayoutItem* item = layout->itemAtPosition(row, column == 1 ? 2 : 1);
    return item ? item->widget() : nullptr;
}

// The group whose upper-case title is `title`.
QWidget* group(QWidget* in, const QString& title) {
    // The title is compared whole, so the caller passes it exactly as shown, already in upper
    // case. The label's parent is returned because that is what gets hidden or shown with the
    // group.
    for (QLabel* l : in->findChildren<QLabel*>())
        if (l->property("role").toString() == QLatin1String("section") && l->text() == title)
            return l->parentWidget();
    return nullptr;
}

// All other fields keep BoxModel's defaults, and several tests rely on them: a round line, 1.2 m
// long, with one driver. The automatic name is on so that lineLengthIsTypedInMetres() can see the
// name follow the length.
BoxModel modelOfType(int encType) {
    BoxModel m;
    m.encType = encType;
    m.autoName = true;
    return m;
}

} // namespace

class TestEnclosureTab : public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosuretab"); }
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the models or widget states left by another.
    void init() {
        setUpDatabase();
        makePage();
    }
    void cleanup() { tearDownPage(); }

    // Qt Test finds these slots by name through the meta-object: a slot ending in _data fills the
    // table for the slot without that ending and is not run as a test itself. Renaming one of a
    // pair means renaming both.
    void typeRowsStoreTheirType_data();
    void typeRowsStoreTheirType();
    void rowsPerType_data();
    void rowsPerType();
    void lineShapeSwapsBoreAndMouthRows();
    void farEndChoicesFollowMounting();
    void singleDriverLineNeverShowsTheSecondDriver();
    void driverPositionHint_data();
    void driverPositionHint();
    void emptyValuesShowTheirWords();
    void lineLengthIsTypedInMetres();
};

void TestEnclosureTab::typeRowsStoreTheirType_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("portTab");
    // The row's name is also the text expected in the combo, so it must match the item exactly.
    // Combo order and stored type differ from row 2 on: combo rows 2, 3 and 4 store types 3, 4 and
    // 2.
    QTest::newRow("Sealed") << 0 << 0 << false;
    QTest::newRow("Vented (ported)") << 1 << 1 << true;
    QTest::newRow("Bandpass, 4th order") << 2 << 3 << true;
    QTest::newRow("Bandpass, 6th order") << 3 << 4 << true;
    QTest::newRow("Infinite baffle") << 4 << 2 << false;
    QTest::newRow("Transmission line") << 5 << 5 << false;
}

void TestEnclosureTab::typeRowsStoreTheirType() {
    QFETCH(int, row);
    QFETCH(int, encType);
    QFETCH(bool, portTab);
    click(QStringLiteral("Add"));
    choose(typeCombo(), 1); // start from a type the rows below all differ from but one
    choose(typeCombo(), row);
    QCOMPARE(typeCombo()->currentText(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(activeModel().encType, encType);
    QCOMPARE(paramTabs()->isTabEnabled(2), portTab);
}

void TestEnclosureTab::rowsPerType_data() {
    QTest::addColumn<int>("encType");
    // volume, front volume, tuning, front tuning, line rows, IB hint
    QTest::addColumn<QList<bool>>("fields");
    // Kept apart from the field flags because the caption is expected when either tuning field is
    // shown. The 4th-order bandpass has no rear tuning, only front tuning, and still needs the
    // caption.
    QTest::addColumn<bool>("tuningCaption");
    QTest::addColumn<bool>("swapped");
    // Compared only when the columns are swapped, so the other types leave it empty.
    QTest::addColumn<QString>("rearHeader");
    QTest::addColumn<bool>("sizeItFor");
    QTest::addColumn<bool>("lineGroup");
    QTest::newRow("sealed") << 0 << QList<bool>{true, false, false, false, false, false} << false
                            << false << QString() << true << false;
    QTest::newRow("vented") << 1 << QList<bool>{true, false, true, false, false, false} << true
                            << false << QString() << true << false;
    QTest::newRow("infinite baffle") << 2 << QList<bool>{false, false, false, false, false, true}
                                     << false << false << QString() << false << false;
    QTest::newRow("4th-order bandpass")
        << 3 << QList<bool>{true, true, false, true, false, false} << true << true
        << QStringLiteral("Rear (sealed)") << true << false;
    QTest::newRow("6th-order bandpass")
        << 4 << QList<bool>{true, true, true, true, false, false} << true << true
        << QStringLiteral("Rear (ported)") << true << false;
    QTest::newRow("transmission line") << 5 << QList<bool>{false, false, false, false, true, false}
                                       << false << false << QString() << false << true;
}

void TestEnclosureTab::rowsPerType() {
    QFETCH(int, encType);
    QFETCH(QList<bool>, fields);
    QFETCH(bool, tuningCaption);
    QFETCH(bool, swapped);
    QFETCH(QString, rearHeader);
    QFETCH(bool, sizeItFor);
    QFETCH(bool, lineGroup);
    // Come from a type with the opposite rows, so every row has to change.
    open(modelOfType(encType == 5 ? 4 : 5));
    open(modelOfType(encType));

    EnclosureTab* tab = encTab();
    // The hint is found by how its text begins. If no label matches, it stays null and the loop
    // below fails on it.
    QLabel* ib = nullptr;
    for (QLabel* l : tab->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("No box to size"))) ib = l;
    QDoubleSpinBox* lineLength = byTip(tab, QStringLiteral("Length of the air path"));
    // Same order as the flags in the data table. A field added here needs a flag at the same place
    // in every row there.
    const QList<QWidget*> widgets = {field("encVolume"), field("encVolumeFront"),
                                     field("encTuning"), field("encTuningFront"),
                                     lineLength,         ib};
    for (int i = 0; i < widgets.size(); ++i) {
        QVERIFY(widgets[i]);
        // isHidden() asks about the widget's own state, where isVisible() would also depend on its
        // parents. A failure prints the index: 3, for example, is the front tuning.
        QVERIFY2(widgets[i]->isHidden() == !fields[i], qPrintable(QString::number(i)));
    }
    // Captions go with their fields.
    QCOMPARE(!caption(tab, QStringLiteral("Tuning "))->isHidden(), tuningCaption);
    QCOMPARE(!caption(tab, QStringLiteral("Volume"))->isHidden(), fields[0]);
    QCOMPARE(!caption(tab, QStringLiteral("Inside size, mm"))->isHidden(), fields[0]);
    QCOMPARE(!caption(tab, QStringLiteral("Line length"))->isHidden(), fields[4]);
    // A bandpass shows its front chamber on the left.
    auto* grid = qobject_cast<ui::FormGrid*>(field("encVolume")->parentWidget());
    QVERIFY(grid);
    QCOMPARE(grid->isSwapped(), swapped);
    if (swapped) {
        QGridLayout* layout = grid->layoutGrid();
        int row = 0, column = 0, rs = 0, cs = 0;
        // The swap flag alone would not prove that anything moved, so the front volume's real
        // place in the layout is read too.
        layout->getItemPosition(layout->indexOf(field("encVolumeFront")), &row, &column, &rs, &cs);
        QCOMPARE(column, 1);
        // The header over the rear column is told from other labels by its role, then by its first
        // word. The rest of its text depends on the type, sealed for the 4th order and ported for
        // the 6th.
        QLabel* rear = nullptr;
        for (QLabel* l : tab->findChildren<QLabel*>())
            if (l->property("role").toString() == QLatin1String("column") &&
                l->text().startsWith(QStringLiteral("Rear")))
                rear = l;
        QVERIFY(rear);
        QCOMPARE(rear->text(), rearHeader);
        QVERIFY(!rear->isHidden());
    }
    QCOMPARE(!group(tab, QStringLiteral("SIZE IT FOR…"))->isHidden(), sizeItFor);
    QCOMPARE(!group(tab, QStringLiteral("DRIVER AND FILLING"))->isHidden(), lineGroup);
}

void TestEnclosureTab::lineShapeSwapsBoreAndMouthRows() {
    open(modelOfType(5));
    EnclosureTab* tab = encTab();
    const QStringList round = {QStringLiteral("Bore Ø"), QStringLiteral("Mouth Ø")};
    const QStringList rectangular = {QStringLiteral("Bore W × H"), QStringLiteral("Mouth W × H")};
    for (const QString& c : round)
        QVERIFY2(!caption(tab, c)->isHidden(), qPrintable(c));
    for (const QString& c : rectangular)
        QVERIFY2(caption(tab, c)->isHidden(), qPrintable(c));

    // The combo is found by one of its items. Index 1 is the rectangular shape and is stored as 1.
    choose(comboWith(tab, QStringLiteral("Rectangular")), 1);
    QCOMPARE(activeModel().lineShape, 1);
    for (const QString& c : round)
        QVERIFY2(caption(tab, c)->isHidden(), qPrintable(c));
    for (const QString& c : rectangular)
        QVERIFY2(!caption(tab, c)->isHidden(), qPrintable(c));
    // The captions are checked above; these are the bore fields themselves, told apart by their
    // tips.
    QVERIFY(!byTip(tab, QStringLiteral("Inside width and height at the driver end"))->isHidden());
    QVERIFY(byTip(tab, QStringLiteral("Inside diameter at the driver end"))->isHidden());
}

void TestEnclosureTab::farEndChoicesFollowMounting() {
    BoxModel m = modelOfType(5);
    // Mounting 1 is what makes the third far-end choice available.
    m.mounting = 1;
    open(m);
    QComboBox* farEnd = encTab()->farEnd();
    QCOMPARE(farEnd->count(), 3);
    QCOMPARE(farEnd->itemText(2), QStringLiteral("Drivers at each end"));
    choose(farEnd, 2);
    // One combo index is stored in two fields: index 0 gives open and one driver, 1 gives closed
    // and one driver, 2 gives closed and two drivers.
    QCOMPARE(activeModel().lineClosedEnd, 1);
    QCOMPARE(activeModel().lineDualDriver, 1);
    QVERIFY(!caption(encTab(), QStringLiteral("Driver 2 position"))->isHidden());
    // The check box is looked up by type alone, so a second one in the tab could change which is
    // found.
    QVERIFY(!encTab()->findChild<QCheckBox*>()->isHidden());

    // Normal mounting has no third choice; the line stays closed, with one driver.
    QSignalSpy farEndChanges(farEnd, &QComboBox::currentIndexChanged);
    choose(comboWith(page.get(), QStringLiteral("Isobaric (pairs)")), 0);
    QCOMPARE(activeModel().mounting, 0);
    QCOMPARE(farEnd->count(), 2);
    QCOMPARE(farEnd->currentIndex(), 1);
    // The index went from 2 to 1 without a change signal, so the model's fields checked next were
    // not updated through that signal.
    QCOMPARE(farEndChanges.count(), 0);
    QCOMPARE(activeModel().lineClosedEnd, 1);
    QCOMPARE(activeModel().lineDualDriver, 0);
    QVERIFY(caption(encTab(), QStringLiteral("Driver 2 position"))->isHidden());
    QVERIFY(encTab()->findChild<QCheckBox*>()->isHidden());

    choose(farEnd, 0);
    QCOMPARE(activeModel().lineClosedEnd, 0);
    QCOMPARE(activeModel().lineDualDriver, 0);
}

void TestEnclosureTab::singleDriverLineNeverShowsTheSecondDriver() {
    BoxModel m = modelOfType(5);
    // Values left for a second driver must not bring its rows back while the line has only one.
    m.lineDriver2Offset_pct = 20;
    m.lineDualFlip = 1;
    open(m);
    QVERIFY(caption(encTab(), QStringLiteral("Driver 2 position"))->isHidden());
    QVERIFY(encTab()->findChild<QCheckBox*>()->isHidden());
    // A closed end alone is not enough either.
    choose(encTab()->farEnd(), 1);
    QVERIFY(caption(encTab(), QStringLiteral("Driver 2 position"))->isHidden());
    QVERIFY(encTab()->findChild<QCheckBox*>()->isHidden());
}

void TestEnclosureTab::driverPositionHint_data() {
    QTest::addColumn<double>("length_cm");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("fieldText");
    // 1.20 m × 33 % = 0.396 m; 2.50 m × 10 % = 0.25 m.
    QTest::newRow("a third along") << 120.0 << "33"
                                   << "0.40 m along"
                                   << "33.00 %";
    QTest::newRow("a tenth of a long line") << 250.0 << "10"
                                            << "0.25 m along"
                                            << "10.00 %";
    // At zero the hint is empty and the field shows words in place of a percentage.
    QTest::newRow("at the end") << 120.0 << "0"
                                << ""
                                << "at end";
}

void TestEnclosureTab::driverPositionHint() {
    QFETCH(double, length_cm);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(QString, fieldText);
    BoxModel m = modelOfType(5);
    m.lineLength_cm = length_cm;
    // Differs from every typed value in the table, so typing is a real change even in the row that
    // types 0.
    m.lineDriverOffset_pct = 5;
    open(m);
    QDoubleSpinBox* position = byTip(encTab(), QStringLiteral("Distance from the closed end"));
    QVERIFY(position);
    // The hint has no name to look up, so it is reached as the neighbour of its field.
    auto* hintLabel = qobject_cast<QLabel*>(besides(position));
    QVERIFY(hintLabel);
    retype(position, typed);
    QCOMPARE(hintLabel->text(), hint);
    QCOMPARE(position->text(), fieldText);
    QCOMPARE(activeModel().lineDriverOffset_pct, typed.toDouble());
}

void TestEnclosureTab::emptyValuesShowTheirWords() {
    open(modelOfType(5));
    EnclosureTab* tab = encTab();
    QStringList sizes;
    // The three size fields share one tip and are expected in the order width, height, depth. They
    // are found although a line hides them, since findChildren() also returns hidden widgets.
    for (QDoubleSpinBox* s : tab->findChildren<QDoubleSpinBox*>())
        if (s->toolTip().startsWith(QStringLiteral("Inside width, height and depth")))
            sizes << s->text();
    QCOMPARE(sizes, (QStringList{QStringLiteral("W auto"), QStringLiteral("H auto"),
                                 QStringLiteral("D auto")}));
    QCOMPARE(byTip(tab, QStringLiteral("Size of the open end"))->text(), QStringLiteral("same"));
    QCOMPARE(field("encLineStuffing")->text(), QStringLiteral("none"));
    QCOMPARE(byTip(tab, QStringLiteral("Distance from the closed end"))->text(),
             QStringLiteral("at end"));

    QDoubleSpinBox* width = nullptr;
    for (QDoubleSpinBox* s : tab->findChildren<QDoubleSpinBox*>())
        if (s->prefix() == QLatin1String("W ")) width = s;
    // A line hides the inside size row, so a sealed box is chosen before typing into it.
    choose(typeCombo(), 0);
    retype(width, QStringLiteral("300"));
    // With a real value the prefix stands before the number, and only the number reaches the
    // model.
    QCOMPARE(width->text(), QStringLiteral("W 300"));
    QCOMPARE(activeModel().boxWidth_mm, 300.0);
}

void TestEnclosureTab::lineLengthIsTypedInMetres() {
    open(modelOfType(5));
    QDoubleSpinBox* length = byTip(encTab(), QStringLiteral("Length of the air path"));
    // The default length as the field shows it, in metres; the model holds centimetres.
    QCOMPARE(length->value(), 1.2);
    retype(length, QStringLiteral("1.85"));
    // 1.85 m is stored as 185 cm. The tolerance allows for rounding in the conversion.
    QVERIFY(std::abs(activeModel().lineLength_cm - 185.0) < 1e-9);
    // The name's size part reads the new length.
    QVERIFY2(activeModel().name.contains(QStringLiteral("1.85m")), qPrintable(activeModel().name));
}

// Supplies main() with the application object that widgets need. The moc include must stay below
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEnclosureTab)
#include "tst_enclosuretab.moc"
