#pragma once

// Helpers shared by the widget tests: a prompt that records instead of showing dialogs, and a
// way to act on a modal dialog from inside its own event loop.

#include "prompt.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers every question from its answer fields and remembers what was asked or told.
class RecordingPrompt final : public Prompt {
public:
    struct Call {
        QString kind; // "critical", "warning", "question", "information", "ask", "choose",
                      // "open", "save", "text", "color"
        QWidget* parent;
        QString title;
        QString text;
        QString informativeText = {};
        QStringList buttons = {};
        Qt::TextFormat format = Qt::PlainText;
        // ask(): the buttons offered and the default one.
        QMessageBox::StandardButtons standardButtons = {};
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    QList<Call> calls;
    // question(): true for Yes.
    bool answer = false;
    // ask(): the button pressed; NoButton answers with the box's default button. The answers
    // in askAnswers are taken first, one per question, in order.
    QMessageBox::StandardButton askAnswer = QMessageBox::NoButton;
    QList<QMessageBox::StandardButton> askAnswers;
    // choose(): the index of the button pressed (-1: closed without one).
    int chooseAnswer = -1;
    // openFileName()/saveFileName() take the next path; none left answers as cancelled.
    QStringList fileAnswers;
    // text(): the text typed; nullopt answers as cancelled.
    std::optional<QString> textAnswer;
    // color(): the colour chosen; invalid answers as cancelled.
    QColor colorAnswer;

    void critical(QWidget* parent, const QString& title, const QString& text) override {
        calls.append({QStringLiteral("critical"), parent, title, text});
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        calls.append({QStringLiteral("warning"), parent, title, text});
    }
    bool question(QWidget* parent, const QString& title, const QString& text) override {
        calls.append({QStringLiteral("question"), parent, title, text});
        return answer;
    }
    void information(QWidget* parent, const QString& title, const QString& text,
                     Qt::TextFormat format) override {
        calls.append({QStringLiteral("information"), parent, title, text, {}, {}, format});
    }
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        calls.append({QStringLiteral("ask"),
                      parent,
                      title,
                      text,
                      {},
                      {},
                      Qt::PlainText,
                      buttons,
                      defaultButton});
        const QMessageBox::StandardButton pressed =
            askAnswers.isEmpty() ? askAnswer : askAnswers.takeFirst();
        return pressed == QMessageBox::NoButton ? defaultButton : pressed;
    }
    int choose(QWidget* parent, const PromptChoice& choice) override {
        QStringList labels;
        for (const PromptChoice::Button& b : choice.buttons)
            labels << (b.standard == QMessageBox::Cancel ? QStringLiteral("Cancel") : b.text);
        calls.append({QStringLiteral("choose"), parent, choice.title, choice.text,
                      choice.informativeText, labels, choice.format});
        return chooseAnswer;
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        calls.append({QStringLiteral("open"), parent, caption, dir, filter});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        calls.append({QStringLiteral("save"), parent, caption, dir, filter});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    std::optional<QString> text(QWidget* parent, const QString& title, const QString& label,
                                const QString& initial) override {
        calls.append({QStringLiteral("text"), parent, title, label, initial});
        return textAnswer;
    }
    QColor color(QWidget* parent, const QColor& initial, const QString& title) override {
        calls.append({QStringLiteral("color"), parent, title, initial.name()});
        return colorAnswer;
    }

    // The calls of one kind, in order.
    QList<Call> callsOf(const QString& kind) const {
        QList<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind) out.append(c);
        return out;
    }
};

// Runs `act` on the modal widget as soon as one is up and sets *ran. Gives up after five
// seconds, so a dialog that never appears fails the test through the flag instead of hanging.
inline void whenModal(const std::function<void(QWidget*)>& act, bool* ran) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ran] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            *ran = true;
            act(modal);
        }
    });
    timer->start();
    QTimer::singleShot(5000, timer, [timer] { timer->deleteLater(); });
}
