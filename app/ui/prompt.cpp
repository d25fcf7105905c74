#include "prompt.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

namespace {

QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    Qt::TextFormat format = Qt::PlainText) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(format);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class StandardPrompt final : public Prompt {
public:
    void critical(QWidget* parent, const QString& title, const QString& text) override {
        showBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        showBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    bool question(QWidget* parent, const QString& title, const QString& text) override {
        return showBox(parent, QMessageBox::Question, title, text,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }
};

} // namespace

void Prompt::information(QWidget* parent, const QString& title, const QString& text,
                         Qt::TextFormat format) {
    showBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok,
            format);
}

QMessageBox::StandardButton Prompt::ask(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    return showBox(parent, icon, title, text, buttons, defaultButton);
}

int Prompt::choose(QWidget* parent, const PromptChoice& choice) {
    QMessageBox box(parent);
    box.setIcon(choice.icon);
    box.setWindowTitle(choice.title);
    box.setTextFormat(choice.format);
    box.setText(choice.text);
    if (!choice.informativeText.isEmpty()) box.setInformativeText(choice.informativeText);
    QList<QAbstractButton*> buttons;
    for (const PromptChoice::Button& b : choice.buttons) {
        if (b.standard != QMessageBox::NoButton)
            buttons.append(box.addButton(b.standard));
        else
            buttons.append(box.addButton(b.text, b.role));
    }
    if (choice.defaultButton >= 0 && choice.defaultButton < buttons.size())
        if (auto* push = qobject_cast<QPushButton*>(buttons[choice.defaultButton]))
            box.setDefaultButton(push);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString Prompt::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Prompt::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

std::optional<QString> Prompt::text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial) {
    bool ok = false;
    const QString t = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return t;
}

QColor Prompt::color(QWidget* parent, const QColor& initial, const QString& title) {
    return QColorDialog::getColor(initial, parent, title);
}

Prompt& Prompt::standard() {
    static StandardPrompt prompt;
    return prompt;
}
