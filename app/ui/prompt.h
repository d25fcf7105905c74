#pragma once

#include <QString>

class QWidget;

// The one way pages and the main window ask the user something or tell them of a failure.
// The program uses the standard message boxes; tests install an answering implementation.
class Prompt {
public:
    virtual ~Prompt() = default;

    // A critical box with one OK button.
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // A warning box with one OK button.
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with Yes and No and no default button; true only for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;

    // The message-box implementation, shared by everything that is given no other.
    static Prompt& standard();
};
