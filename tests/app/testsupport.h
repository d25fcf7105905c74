#pragma once

// Helpers shared by the window tests: a prompt that records instead of showing boxes, and a
// way to act on a modal dialog from inside its own event loop.

#include "prompt.h"

#include <QApplication>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers every question with `answer` and remembers what was asked or told.
class RecordingPrompt final : public Prompt {
public:
    struct Call {
        QString kind;
        QWidget* parent;
        QString title;
        QString text;
    };
    QList<Call> calls;
    bool answer = false;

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
