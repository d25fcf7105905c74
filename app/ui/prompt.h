#pragma once

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QString>

#include <optional>

class QWidget;

// A message box with buttons of its own: the labelled buttons in order, the one pressed by
// Enter, and the text format (plain unless the text is rich on purpose, with user text escaped).
struct PromptChoice {
    struct Button {
        QString text;
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        // A standard button (Cancel, say) in place of the text and role when set.
        QMessageBox::StandardButton standard = QMessageBox::NoButton;
    };
    QMessageBox::Icon icon = QMessageBox::Question;
    QString title;
    QString text;
    QString informativeText;
    Qt::TextFormat format = Qt::PlainText;
    QList<Button> buttons;
    int defaultButton = -1;
};

// The one way pages and the main window ask the user something or tell them of a failure.
// The program uses the standard dialogs; tests install an answering implementation.
// Texts are shown as plain text unless a format says otherwise, so a make such as "W8<br>"
// is never read as markup.
class Prompt {
public:
    virtual ~Prompt() = default;

    // A critical box with one OK button.
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // A warning box with one OK button.
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with Yes and No, No being the default button (the questions before a
    // delete cannot be undone: Enter must not say Yes); true only for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;

    // An information box with one OK button.
    virtual void information(QWidget* parent, const QString& title, const QString& text,
                             Qt::TextFormat format = Qt::PlainText);
    // A box with standard buttons and a default one; returns the button pressed, or the
    // escape button (Cancel, No) when the box is closed.
    virtual QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);
    // A box with the choice's buttons; returns the index of the button pressed, -1 when the
    // box was closed without one.
    virtual int choose(QWidget* parent, const PromptChoice& choice);

    // File choosers; an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    // A line of text; empty when cancelled.
    virtual std::optional<QString> text(QWidget* parent, const QString& title, const QString& label,
                                        const QString& initial);
    // A colour; invalid when cancelled.
    virtual QColor color(QWidget* parent, const QColor& initial, const QString& title);

    // The standard-dialog implementation, shared by everything that is given no other.
    static Prompt& standard();
};
