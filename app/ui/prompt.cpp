/*
 * Shows message boxes, input dialogs and choosers, each holding its caller until the user has
 * answered. Messages and simple questions go through one helper that builds the box; a box with
 * labelled buttons is put together separately so that its buttons can be told apart. The base
 * class opens real dialogs for everything but critical, warning and question, so an implementation
 * that overrides just those three still shows the others.
 */
#include "prompt.h"

#include "screenfit.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Built by hand because Qt's static message functions offer no way to set the text format and
// would guess it from the text.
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
    // Closing the box gives its escape button, No, and so false.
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
    // exec() gives no usable index for buttons with their own text, so the buttons are kept here
    // in the order of choice.buttons and the clicked one is looked up at the end: the second of
    // three gives 1.
    QList<QAbstractButton*> buttons;
    for (const PromptChoice::Button& b : choice.buttons) {
        if (b.standard != QMessageBox::NoButton)
            buttons.append(box.addButton(b.standard));
        else
            buttons.append(box.addButton(b.text, b.role));
    }
    // An index outside the list, such as the initial -1, leaves the default button to Qt.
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
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(initial);
    // Wide enough to show the whole text it starts with, as far as the screen has room.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->ensurePolished(); // the application's sheet may set its font and padding
        QStyleOptionFrame option;
        option.initFrom(edit);
        // initFrom() fills in only what widgets have in common, so the frame width is set
        // separately before the style works out the size.
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // The text, the edit's own 2 px margin each side, the cursor and a little air.
        const QSize text(edit->fontMetrics().horizontalAdvance(initial) + 16,
                         edit->fontMetrics().height());
        const int wanted =
            edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width();
        const int room = ui::availableWidth(parent) - 120;
        // The minimum follows the text up to the room on the screen, which counts as at least 200.
        // With 1280 px available, room is 1160: a wanted width of 500 stays 500, and 2000 becomes
        // 1160. Without a screen, room is -120 and the limit is 200.
        edit->setMinimumWidth(std::min(wanted, std::max(room, 200)));
    }
    // An accepted empty line returns an empty text, which callers can tell from the nullopt of a
    // cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QColor Prompt::color(QWidget* parent, const QColor& initial, const QString& title) {
    return QColorDialog::getColor(initial, parent, title);
}

Prompt& Prompt::standard() {
    // Built at the first call and kept until the program ends; callers must not delete it.
    static StandardPrompt prompt;
    return prompt;
}
