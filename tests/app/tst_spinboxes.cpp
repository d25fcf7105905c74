/*
 * Tests the spin boxes with simulated mouse, keyboard and wheel input, mostly in windows that are
 * really shown. They cover selecting the text on a click, typing over a special text such as
 * "any", taking either a comma or a point as the decimal separator, and leaving the wheel to the
 * page. Selection after a click is queued, so a test either waits for it or runs the event loop
 * before it checks that nothing was selected. Focus tests first wait for the window to become
 * active, because a widget in an inactive window does not have the focus.
 */
#include "spinboxes.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Exposes the protected line edit so the tests can read the selection.
template <class Box> class Open : public Box {
public:
    using Box::Box;
    // lineEdit() is protected in Qt. The "this->" is needed because the base class depends on the
    // template parameter and its members are not looked up otherwise.
    QLineEdit* edit() const { return this->lineEdit(); }
};

} // namespace

class TestSpinBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void clickSelectsAll_data();
    void clickSelectsAll();
    void otherFocusDoesNotSelect();
    void destroyedBeforeTheQueuedSelection();
    void typingReplacesTheSpecialText_data();
    void typingReplacesTheSpecialText();
    void separators_data();
    void separators();
    void commaLocaleTakesThePoint();
    void wheelScrollsThePageNotTheValue();
};

// Runs once before the tests. A widget takes the default locale when it is created, so this must
// come before any box is built.
void TestSpinBoxes::initTestCase() {
    // The program runs in the C locale: the point is its decimal separator.
    QLocale::setDefault(QLocale::c());
}

void TestSpinBoxes::clickSelectsAll_data() {
    QTest::addColumn<bool>("integer");
    QTest::newRow("FlexibleDoubleSpinBox") << false;
    QTest::newRow("SelectOnClickSpinBox<QSpinBox>") << true;
}

void TestSpinBoxes::clickSelectsAll() {
    QFETCH(bool, integer);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    // The two kinds of box share no type with a value() method, so the common base is kept for
    // input and focus, and the line edit is fetched while the exact type is still known.
    QAbstractSpinBox* box = nullptr;
    QLineEdit* edit = nullptr;
    if (integer) {
        auto* b = new Open<SelectOnClickSpinBox<QSpinBox>>(&window);
        b->setRange(0, 1000);
        b->setValue(50);
        box = b;
        edit = b->edit();
    } else {
        auto* b = new Open<FlexibleDoubleSpinBox>(&window);
        b->setRange(0, 1000);
        b->setDecimals(2);
        b->setValue(50);
        box = b;
        edit = b->edit();
    }
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so that the click below is what brings it into the box.
    other->setFocus();

    // Clicks near the left edge, where a plain line edit would just place the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QVERIFY(box->hasFocus());
    // Retries while events are processed, since the selection comes after the click has been
    // handled.
    QTRY_COMPARE(edit->selectedText(), integer ? QStringLiteral("50") : QStringLiteral("50.00"));

    // The typed digits replace the selected text. Without the selection they would go into "50" or
    // "50.00" at the caret and the value would not be 47.
    QTest::keyClicks(box, QStringLiteral("47"));
    QTest::keyClick(box, Qt::Key_Return);
    if (integer)
        QCOMPARE(static_cast<QSpinBox*>(box)->value(), 47);
    else
        QCOMPARE(static_cast<QDoubleSpinBox*>(box)->value(), 47.0);
}

void TestSpinBoxes::otherFocusDoesNotSelect() {
    QWidget window;
    auto* box = new Open<FlexibleDoubleSpinBox>(&window);
    box->setValue(50);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Showing the window may already have focused its one input, and setting the focus again would
    // then send no focus event.
    box->clearFocus();
    box->setFocus(Qt::OtherFocusReason);
    // Gives a wrongly queued selection the chance to run, so the check below means something.
    QCoreApplication::processEvents();
    QVERIFY(box->hasFocus());
    QVERIFY(box->edit()->selectedText().isEmpty());
}

void TestSpinBoxes::destroyedBeforeTheQueuedSelection() {
    // Held by a smart pointer so that the window, and the box as its child, can be destroyed in
    // the middle of the test.
    auto window = std::make_unique<QWidget>();
    auto* box = new FlexibleDoubleSpinBox(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    // sendEvent delivers at once, so the focus handler has run and queued its selection before the
    // window goes.
    QCoreApplication::sendEvent(box, &focus);
    window.reset(); // the queued selection must be dropped with the box
    // There is no comparison after this: the test passes if processing the events does not touch
    // the destroyed box.
    QCoreApplication::processEvents();
}

void TestSpinBoxes::typingReplacesTheSpecialText_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Tab in (the text selected), then the caret is put after the special text by a click at
    // its end, or by End; the digits typed then make the new value.
    for (const bool click : {true, false}) {
        // Goes into the row names. Two ways of placing the caret and three kinds of box make six
        // rows.
        const char* how = click ? "click after it" : "End key";
        QTest::addRow("datasheet box \"—\" with a unit, %s", how)
            << "double" << click << "12.5" << 12.5 << "12.5 L";
        QTest::addRow("filter box \"any\", %s", how) << "int" << click << "40" << 40.0 << "40";
        QTest::addRow("size box \"W auto\" with a prefix, %s", how)
            << "prefixed" << click << "300" << 300.0 << "W 300";
    }
}

void TestSpinBoxes::typingReplacesTheSpecialText() {
    QFETCH(QString, kind);
    QFETCH(bool, click);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    QAbstractSpinBox* box = nullptr;
    QLineEdit* edit = nullptr;
    // Hides whether the value is an int or a double, so the rest of the test is the same for the
    // three kinds.
    std::function<double()> read;
    if (kind == QLatin1String("int")) {
        auto* b = new Open<SelectOnClickSpinBox<QSpinBox>>(&window);
        b->setRange(0, 1000);
        b->setSpecialValueText(QStringLiteral("any"));
        read = [b] { return double(b->value()); };
        box = b;
        edit = b->edit();
    } else {
        auto* b = new Open<NoScrollSpinBox>(&window);
        b->setRange(0, 99999);
        if (kind == QLatin1String("prefixed")) {
            b->setDecimals(0);
            // The special text is shown as it stands, without the prefix added, so it has to
            // contain the "W" itself. After 300 is typed the prefix is back and the field reads "W
            // 300".
            b->setPrefix(QStringLiteral("W "));
            b->setSpecialValueText(QStringLiteral("W auto"));
        } else {
            b->setDecimals(3);
            b->setSuffix(QStringLiteral(" L"));
            b->setSpecialValueText(QStringLiteral("—"));
        }
        read = [b] { return b->value(); };
        box = b;
        edit = b->edit();
    }
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString special = box->specialValueText();
    // A spin box shows its special text at its minimum. The range starts at 0 and no value was
    // set, so the text is there from the start.
    QCOMPARE(edit->text(), special);

    before->setFocus();
    // The line edit was created before the box and so comes before it in the tab order.
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QCOMPARE(edit->selectedText(), special);
    if (click) {
        // Close to the right edge, which is past the end of these short texts, so the caret lands
        // after the last character: position 3 for "any".
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
        QCOMPARE(edit->cursorPosition(), special.size());
        // The click into the special text selects it.
        QTRY_COMPARE(edit->selectedText(), special);
    } else {
        // End drops the selection that Tab made, so the digits that follow do not simply overwrite
        // selected text.
        QTest::keyClick(box, Qt::Key_End);
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), special.size());
    }

    QTest::keyClicks(box, typed);
    // With "any" and the caret at its end, typing 40 must give "40" and not "any40".
    QCOMPARE(edit->text(), shown);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(read(), value);

    // A value of its own keeps the caret where a click puts it.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
    // The box has the focus and a normal value by now; running the events shows that this click
    // queues no selection.
    QCoreApplication::processEvents();
    QVERIFY(!edit->hasSelectedText());
}

void TestSpinBoxes::separators_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "0,25"
                           << "0.25" << 0.25;
    QTest::newRow("point") << "0.25"
                           << "0.25" << 0.25;
    QTest::newRow("whole number") << "12"
                                  << "12" << 12.0;
    // The comma becomes a point; the later point and the third decimal are refused.
    QTest::newRow("thousands separator refused") << "1,000.5"
                                                 << "1.00" << 1.0;
}

void TestSpinBoxes::separators() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, value);
    Open<FlexibleDoubleSpinBox> box;
    box.setRange(0, 10000);
    box.setDecimals(2);
    box.show();
    // Removes the initial value, so that the typed keys make up the whole text.
    box.edit()->clear();
    // Keys arrive one at a time and are validated one at a time. For "1,000.5" the text grows to
    // "1.00"; the next 0, the point and the 5 are then refused.
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.edit()->text(), shown);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), value);

    // The validator itself, on the whole text at once.
    QString text = QStringLiteral("1,000.5");
    int pos = 0;
    // validate() changes the text in place even when it rejects it: the comma has become a point,
    // and two points make no number.
    QCOMPARE(box.validate(text, pos), QValidator::Invalid);
    QCOMPARE(text, QStringLiteral("1.000.5"));
    // The conversion accepts the comma on its own, without validate() having replaced it first.
    QCOMPARE(box.valueFromText(QStringLiteral("0,25")), 0.25);
}

// The reverse direction: in a German box the comma is the separator, so a typed point is turned
// into a comma. The locale is set on this box alone and the default stays as it was.
void TestSpinBoxes::commaLocaleTakesThePoint() {
    FlexibleDoubleSpinBox box;
    box.setLocale(QLocale(QLocale::German, QLocale::Germany));
    box.setDecimals(2);
    QString text = QStringLiteral("0.25");
    int pos = 4;
    QCOMPARE(box.validate(text, pos), QValidator::Acceptable);
    QCOMPARE(text, QStringLiteral("0,25"));
    QCOMPARE(box.valueFromText(QStringLiteral("0.25")), 0.25);
}

void TestSpinBoxes::wheelScrollsThePageNotTheValue() {
    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* box = new NoScrollSpinBox;
    box->setRange(0, 100);
    // Away from both ends of the range, so a step in either direction would show. At 0 a step down
    // would be cut off and look like no change.
    box->setValue(10);
    layout->addWidget(box);
    // Makes the page far taller than the 200 pixel area, so that there is something to scroll.
    layout->addSpacing(3000);
    area.setWidget(page);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // Gives the box the focus, the case in which a spin box is most expected to take the wheel.
    box->setFocus();
    QVERIFY(box->hasFocus());

    const QPoint at(box->width() / 2, box->height() / 2);
    // An angle of -120 is one notch towards the user. A box that took it would go from 10 to 9.
    QWheelEvent down(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Spontaneous, as from a real mouse, so an ignored event travels on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&down);
    // Calls notify() directly because this is where QApplication passes an ignored wheel event on
    // from child to parent.
    qApp->notify(box, &down);
    QCOMPARE(box->value(), 10.0);
    QVERIFY(area.verticalScrollBar()->value() > 0);
}

QTEST_MAIN(TestSpinBoxes)
#include "tst_spinboxes.moc"
