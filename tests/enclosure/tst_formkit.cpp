// The form kit: the caption/field grid, the label and control factories, silent setters, the
// lock switch, the wheel rule of the scrolled forms and the splitters' hairline handles.
#include "formkit.h"
#include "theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Grid column of a widget in its FormGrid, -1 when it is not in the grid.
int columnOf(const ui::FormGrid& grid, QWidget* w) {
    // indexOf() gives -1 for a widget the layout does not hold. The early return keeps that case
    // apart from column 0, which is the captions' column and also the value that `column` starts
    // with.
    const int i = grid.layoutGrid()->indexOf(w);
    if (i < 0) return -1;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid.layoutGrid()->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    return column;
}

// Sends one wheel event straight to the widget, whether or not it has the focus. sendEvent()
// delivers before it returns, so a caller can compare the value on the next line, and the event
// can live on the stack.
void wheel(QWidget* w, int delta) {
    // The empty point is the pixel delta, the next one the angle delta. Qt counts angles in
    // eighths of a degree: 120 is 15°, one notch of a common mouse wheel, and a positive y turns
    // away from the user.
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and factories_data() supplies the
// rows of factories(). There is no shared fixture: every test builds the widgets it needs. The
// splitter test, which changes the theme and style sheet of the whole application, comes last.
class TestFormKit : public QObject {
    Q_OBJECT

private slots:
    void placeSizesFieldsAndKeepsEarlierTips();
    void swappingMovesOnlyRecordedCells();
    void oneColumnGridsRecordNoCells();
    void captionsFollowTheirFields();
    void factories_data();
    void factories();
    void putIsSilent();
    void setLockedSwitchesReadOnlyAndLook();
    void wheelStepsOnlyWhileFocused();
    void clickSelectsTheWholeNumber();
    void splitHandlesTakeTheBorderColourOfEachMode();
};

void TestFormKit::placeSizesFieldsAndKeepsEarlierTips() {
    ui::FormGrid grid(2, 106);
    auto* a = new QComboBox;
    auto* b = new QComboBox;
    // Set before the row is made, because the row hands its own tip to fields that have none: `a`
    // ends with "row tip", `b` keeps "own tip".
    b->setToolTip(QStringLiteral("own tip"));
    QLabel* hint = ui::text(QStringLiteral("a hint that keeps its width"), "hint");
    QLabel* caption = grid.row(QStringLiteral("Row"), {a, hint}, QStringLiteral("row tip"));
    // A null field leaves its cell empty instead of closing the gap, so `b` lands in column 2 and
    // not in column 1.
    grid.row(QStringLiteral("Second"), {nullptr, b}, QStringLiteral("row tip"));
    auto* wideField = new QComboBox;
    grid.wide(QStringLiteral("Wide"), wideField);

    QCOMPARE(caption->property("role").toString(), QStringLiteral("field"));
    QCOMPARE(caption->toolTip(), QStringLiteral("row tip"));
    QCOMPARE(a->toolTip(), QStringLiteral("row tip"));
    QCOMPARE(b->toolTip(), QStringLiteral("own tip"));
    QCOMPARE(a->minimumWidth(), 106);
    QCOMPARE(a->maximumWidth(), 106);
    QCOMPARE(wideField->maximumWidth(), 220); // 2·(106 + 8) − 8
    // The default maximum width of a QWidget is 16777215, so a value above 1000 shows that the
    // label was not fixed to the 106 pixels of a field.
    QVERIFY(hint->maximumWidth() > 1000);     // a label keeps its natural width
    QCOMPARE(columnOf(grid, a), 1);
    QCOMPARE(columnOf(grid, hint), 2);
    QCOMPARE(columnOf(grid, b), 2);
    QCOMPARE(columnOf(grid, caption), 0);
    // Column 0 holds the caption and columns 1 and 2 the fields. The stretch in column 3 takes up
    // the spare width, so the fixed fields stay next to their caption.
    QCOMPARE(grid.layoutGrid()->columnStretch(3), 1);
}

void TestFormKit::swappingMovesOnlyRecordedCells() {
    ui::FormGrid grid(2, 106);
    auto* rear = new QComboBox;
    auto* front = new QComboBox;
    auto* wideField = new QComboBox;
    QLabel* caption = grid.row(QStringLiteral("Volume"), {rear, front});
    grid.wide(QStringLiteral("Wide"), wideField);

    // The two fields of the row trade columns 1 and 2. The wide field stays in column 1 and the
    // caption in column 0.
    grid.setSwapped(true);
    QCOMPARE(columnOf(grid, rear), 2);
    QCOMPARE(columnOf(grid, front), 1);
    QCOMPARE(columnOf(grid, wideField), 1);
    QCOMPARE(columnOf(grid, caption), 0);
    grid.setSwapped(true); // unchanged: nothing moves
    QCOMPARE(columnOf(grid, rear), 2);
    grid.setSwapped(false);
    QCOMPARE(columnOf(grid, rear), 1);
    QCOMPARE(columnOf(grid, front), 2);
}

void TestFormKit::oneColumnGridsRecordNoCells() {
    ui::FormGrid grid(1, 96);
    auto* field = new QComboBox;
    grid.row(QStringLiteral("fs"), {field});
    // With a single field column there is no partner to trade places with. The switch is still
    // remembered, so isSwapped() turns true while the field stays in column 1.
    grid.setSwapped(true);
    QVERIFY(grid.isSwapped());
    QCOMPARE(columnOf(grid, field), 1);
    QCOMPARE(field->maximumWidth(), 96);
}

void TestFormKit::captionsFollowTheirFields() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new ui::FormGrid(2, 106);
    layout->addWidget(grid);
    auto* a = new QComboBox;
    auto* b = new QComboBox;
    QLabel* caption = grid->row(QStringLiteral("Tuning"), {a, b});
    window.show();
    // isVisible() is false for a child of a window that is not shown, so the checks below mean
    // something only after the window is up.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    grid->setFieldVisible(a, false);
    QVERIFY(caption->isVisible()); // b still shows
    grid->setFieldVisible(b, false);
    QVERIFY(!caption->isVisible());
    // One visible field is enough to bring the caption back; `a` was hidden on its own and has to
    // stay hidden.
    grid->setFieldVisible(b, true);
    QVERIFY(caption->isVisible());
    QVERIFY(!a->isVisible());
}

void TestFormKit::factories_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("no unit") << QString() << QString();
    // A unit is shown with a space in front of it, while an empty unit must give an empty suffix
    // and not a lone space.
    QTest::newRow("Hz") << "Hz"
                        << " Hz";
}

void TestFormKit::factories() {
    QFETCH(QString, unit);
    QFETCH(QString, suffix);
    // The start value 5000 lies above the top of the range, so the box has to end at 1000. The
    // widget has no parent here, hence the unique_ptr.
    std::unique_ptr<NoScrollSpinBox> s(ui::mkSpin<NoScrollSpinBox>(1, 1000, 1, 0.5, unit, 5000));
    QCOMPARE(s->suffix(), suffix);
    QCOMPARE(s->value(), 1000.0); // clamped into the range
    QCOMPARE(s->decimals(), 1);
    QCOMPARE(s->singleStep(), 0.5);
    QCOMPARE(s->height(), ui::kControlHeight);
    QVERIFY(s->keyboardTracking());

    QCOMPARE(ui::sym(QStringLiteral("f"), QStringLiteral("s")), QStringLiteral("f<sub>s</sub>"));
    std::unique_ptr<QComboBox> c(ui::mkCombo({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(c->count(), 2);
    QCOMPARE(c->height(), 26);
    std::unique_ptr<QPushButton> q(ui::mkQuiet(QStringLiteral("Go"), QStringLiteral("tip")));
    QCOMPARE(q->property("role").toString(), QStringLiteral("quiet"));
    QCOMPARE(q->toolTip(), QStringLiteral("tip"));
    QLabel* title = nullptr;
    // The heading label comes back through the last argument. Its text is put in capitals by the
    // factory: "Driver values" becomes "DRIVER VALUES".
    std::unique_ptr<QWidget> g(ui::group(QStringLiteral("Driver values"), {}, &title));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("DRIVER VALUES"));
    QCOMPARE(title->property("role").toString(), QStringLiteral("section"));
}

void TestFormKit::putIsSilent() {
    QDoubleSpinBox spin;
    spin.setRange(0, 100);
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // The spies are made after the range and the items are set: filling an empty combo box moves
    // its index from -1 to 0, and that signal must not be counted.
    QSignalSpy spinSpy(&spin, &QDoubleSpinBox::valueChanged);
    QSignalSpy comboSpy(&combo, &QComboBox::currentIndexChanged);
    ui::put(&spin, 42);
    ui::put(&combo, 1);
    QCOMPARE(spin.value(), 42.0);
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(spinSpy.count(), 0);
    QCOMPARE(comboSpy.count(), 0);
    QVERIFY(!spin.signalsBlocked());
    // put() has to restore the blocking it found, not simply switch it off. A caller that had
    // already blocked the signals still finds them blocked afterwards.
    spin.blockSignals(true);
    ui::put(&spin, 7);
    QVERIFY(spin.signalsBlocked());
}

void TestFormKit::setLockedSwitchesReadOnlyAndLook() {
    QDoubleSpinBox a, b;
    ui::setLocked({&a, &b}, true);
    QVERIFY(a.isReadOnly() && b.isReadOnly());
    QCOMPARE(a.property("locked").toBool(), true);
    // Unlocking names `a` alone, so `b` has to stay read-only. The "locked" property follows the
    // read-only state in both directions.
    ui::setLocked({&a}, false);
    QVERIFY(!a.isReadOnly());
    QCOMPARE(a.property("locked").toBool(), false);
    QVERIFY(b.isReadOnly());
}

void TestFormKit::wheelStepsOnlyWhileFocused() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* dbl = new WheelWhenFocusedSpinBox;
    dbl->setRange(0, 100);
    dbl->setValue(50);
    auto* integer = new WheelWhenFocusedIntSpinBox;
    integer->setRange(0, 100);
    integer->setValue(50);
    layout->addWidget(other);
    layout->addWidget(dbl);
    layout->addWidget(integer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The line edit takes the focus so that both spin boxes start without it.
    other->setFocus();
    QVERIFY(other->hasFocus());

    // One notch on a box without focus must leave the 50 alone, in the floating-point and in the
    // integer class.
    wheel(dbl, 120);
    wheel(integer, 120);
    QCOMPARE(dbl->value(), 50.0);
    QCOMPARE(integer->value(), 50);

    dbl->setFocus();
    // The same notch now counts: one step up gives 51, and -120 on the integer box below gives 49.
    wheel(dbl, 120);
    QCOMPARE(dbl->value(), 51.0);
    integer->setFocus();
    wheel(integer, -120);
    QCOMPARE(integer->value(), 49);
}

void TestFormKit::clickSelectsTheWholeNumber() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* spin = new WheelWhenFocusedIntSpinBox;
    spin->setRange(0, 1000);
    spin->setValue(123);
    layout->addWidget(other);
    layout->addWidget(spin);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    // The click goes to the line edit inside the spin box, near its left edge. A plain click there
    // would just place the cursor and select nothing.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
    // QTRY_COMPARE keeps the event loop running until the text is selected or the time is up, so
    // the selection may also be made after the click has been handled.
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("123"));
    // The digits replace the selection and give 45. Without it they would be inserted next to the
    // 123.
    QTest::keyClicks(edit, QStringLiteral("45"));
    QCOMPARE(spin->value(), 45);
}

void TestFormKit::splitHandlesTakeTheBorderColourOfEachMode() {
    // Test mode and the application's names come before the first use of the Theme singleton here,
    // because they decide where QStandardPaths and a default QSettings point.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_formkit"));
    Theme& theme = Theme::instance();
    theme.setMode(Theme::Dark);
    theme.applyToApplication(qApp);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QSplitter* split = ui::mkSplit(Qt::Horizontal);
    layout->addWidget(split);
    split->addWidget(new QWidget);
    split->addWidget(new QWidget);
    ui::setUpSplit(split, {100, 100}, 1);
    // 201 = 100 + 1 + 100: with the layout margins at 0, the two pane sizes leave one pixel for
    // the handle.
    window.resize(201, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Reads the colour from a rendered image, so the check covers what is painted. Handle 1 is the
    // one between the panes; QSplitter keeps handle 0, before the first pane, hidden.
    const auto handleColour = [split] {
        const QRect r = split->handle(1)->geometry();
        return QColor(split->grab().toImage().pixel(r.center()));
    };
    // Kept as a copy, since border() answers for the current mode and changes with the switch
    // below.
    const QColor darkBorder = theme.border();
    QCOMPARE(handleColour(), darkBorder);

    // A switch of mode recolours the handle with the rest of the window.
    theme.setMode(Theme::Light);
    QCOMPARE(handleColour(), theme.border());
    // If both modes had the same border colour, the comparison above would pass without any
    // recolouring.
    QVERIFY(theme.border() != darkBorder);
    theme.setMode(Theme::Dark);
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestFormKit)
#include "tst_formkit.moc"
