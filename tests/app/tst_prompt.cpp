/*
 * Drives the standard prompt through real modal boxes and checks what they show and what the calls
 * return. A test first hands whenModal a callback and a flag, then makes the prompt call, which
 * blocks until its box is answered. The callback receives the open box, copies what has to be
 * compared into locals of the test and answers by key or click, so that the call can return.
 * Checking the flag afterwards proves that the callback ran, and so that a box really appeared.
 */
#include "prompt.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// The standard prompt shows real boxes; each test answers the box from inside its event loop.
class TstPrompt : public QObject {
    Q_OBJECT

    static QPushButton* buttonWithText(QWidget* box, const QString& text) {
        // text() returns a copy, so removing the mnemonic mark leaves the button's label alone:
        // "&Yes" on screen matches "Yes" here. The search covers nested children, because the
        // buttons sit inside the box's own button container.
        for (auto* b : box->findChildren<QPushButton*>())
            if (b->text().remove('&') == text) return b;
        return nullptr;
    }

private slots:
    // The message holds a tag on purpose. Under Qt::AutoText such a string can be taken for rich
    // text, and the "<br>" would turn into a line break instead of being shown.
    void userTextIsShownAsPlainText() {
        bool ran = false;
        QString shown;
        // Starts at a value other than the expected PlainText, so a format that was never read
        // from the box cannot pass the comparison.
        Qt::TextFormat format = Qt::AutoText;
        whenModal(
            [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                shown = box->text();
                format = box->textFormat();
                // Closes the box and thereby ends its event loop; critical() below returns after
                // this.
                box->accept();
            },
            &ran);
        Prompt::standard().critical(nullptr, "Database error", "Cannot save W8<br> driver");
        QVERIFY(ran);
        QCOMPARE(shown, QString("Cannot save W8<br> driver"));
        QCOMPARE(format, Qt::PlainText);
    }

    void askReturnsThePressedButtonAndEnterTakesTheDefault_data() {
        QTest::addColumn<QString>("press"); // empty: Enter
        QTest::addColumn<int>("expected");
        // Buttons are stored as int, and the answer is cast the same way, because QCOMPARE needs
        // the same type on both sides.
        QTest::newRow("enter takes Cancel") << QString() << int(QMessageBox::Cancel);
        QTest::newRow("Yes") << QString("Yes") << int(QMessageBox::Yes);
    }
    void askReturnsThePressedButtonAndEnterTakesTheDefault() {
        QFETCH(QString, press);
        QFETCH(int, expected);
        bool ran = false;
        whenModal(
            [&](QWidget* w) {
                if (press.isEmpty())
                    QTest::keyClick(w, Qt::Key_Return);
                else
                    buttonWithText(w, press)->click();
            },
            &ran);
        // Cancel is passed twice: once in the set of buttons and once as the default. The Enter
        // row depends on the second, the "Yes" row shows that the default does not override a
        // click.
        const auto answer =
            Prompt::standard().ask(nullptr, QMessageBox::Warning, "Confirm overwrite", "Proceed?",
                                   QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
        QVERIFY(ran);
        QCOMPARE(int(answer), expected);
    }

    void questionDefaultsToNo_data() {
        QTest::addColumn<QString>("press"); // empty: Enter
        QTest::addColumn<bool>("expected");
        // The questions before a delete: Enter must not say Yes.
        QTest::newRow("enter takes No") << QString() << false;
        QTest::newRow("Yes") << QString("Yes") << true;
        QTest::newRow("No") << QString("No") << false;
    }
    void questionDefaultsToNo() {
        QFETCH(QString, press);
        QFETCH(bool, expected);
        bool ran = false;
        // Filled while the box is open. It stays empty if the box has no default button, and the
        // comparison with "No" then fails. That check runs for the clicking rows too, not just for
        // Enter.
        QString defaultButton;
        whenModal(
            [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                if (box->defaultButton()) defaultButton = box->defaultButton()->text().remove('&');
                if (press.isEmpty())
                    QTest::keyClick(w, Qt::Key_Return);
                else
                    buttonWithText(w, press)->click();
            },
            &ran);
        const bool answer = Prompt::standard().question(nullptr, "Delete driver", "Delete W8?");
        QVERIFY(ran);
        QCOMPARE(defaultButton, QString("No"));
        QCOMPARE(answer, expected);
    }

    void chooseReturnsTheIndexOfTheButton_data() {
        QTest::addColumn<QString>("press"); // empty: Enter; "esc": Escape
        QTest::addColumn<int>("expected");
        // The expected number is the position in choice.buttons below: 0 is "Add to database", 1
        // is "Overwrite database", 2 is Cancel. It does not depend on the order on screen, which
        // Qt arranges by role and platform.
        QTest::newRow("enter takes the default") << QString() << 0;
        QTest::newRow("second") << QString("Overwrite database") << 1;
        QTest::newRow("escape is Cancel") << QString("esc") << 2;
    }
    void chooseReturnsTheIndexOfTheButton() {
        QFETCH(QString, press);
        QFETCH(int, expected);
        PromptChoice choice;
        choice.title = "Import CSV";
        choice.text = "Found <b>3 drivers</b> in the file.";
        choice.format = Qt::RichText;
        // The third entry names a standard button and gives no text of its own. It also has the
        // reject role, and Escape is expected to end on it with index 2.
        choice.buttons = {{"Add to database", QMessageBox::AcceptRole},
                          {"Overwrite database", QMessageBox::DestructiveRole},
                          {QString(), QMessageBox::RejectRole, QMessageBox::Cancel}};
        choice.defaultButton = 0;
        bool ran = false;
        Qt::TextFormat format = Qt::AutoText;
        whenModal(
            [&](QWidget* w) {
                format = static_cast<QMessageBox*>(w)->textFormat();
                if (press.isEmpty())
                    QTest::keyClick(w, Qt::Key_Return);
                else if (press == "esc")
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    buttonWithText(w, press)->click();
            },
            &ran);
        const int answer = Prompt::standard().choose(nullptr, choice);
        QVERIFY(ran);
        QCOMPARE(answer, expected);
        QCOMPARE(format, Qt::RichText);
    }

    // Tells a cancelled dialog from an accepted one by the optional: accepting gives the typed
    // text, Escape gives no value at all, not the old name.
    void textIsEmptyOnlyWhenCancelled() {
        bool ran = false;
        whenModal(
            [&](QWidget* w) {
                auto* edit = w->findChild<QLineEdit*>();
                QVERIFY(edit);
                // The initial text must already be in the field before it is replaced.
                QCOMPARE(edit->text(), QString("Old name"));
                edit->setText("New name");
                QTest::keyClick(w, Qt::Key_Return);
            },
            &ran);
        auto typed = Prompt::standard().text(nullptr, "Rename Model", "Name:", "Old name");
        QVERIFY(ran);
        QCOMPARE(typed, std::optional<QString>("New name"));

        // Reset, or the true left by the first dialog would satisfy the second check even if no
        // second box had appeared.
        ran = false;
        whenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, &ran);
        typed = Prompt::standard().text(nullptr, "Rename Model", "Name:", "Old name");
        QVERIFY(ran);
        QVERIFY(!typed.has_value());
    }
};

// The boxes are widgets, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
