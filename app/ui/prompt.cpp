#include "prompt.h"

#include <QMessageBox>

namespace {

class MessageBoxPrompt final : public Prompt {
public:
    void critical(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::warning(parent, title, text);
    }
    bool question(QWidget* parent, const QString& title, const QString& text) override {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::NoButton) == QMessageBox::Yes;
    }
};

} // namespace

Prompt& Prompt::standard() {
    static MessageBoxPrompt prompt;
    return prompt;
}
