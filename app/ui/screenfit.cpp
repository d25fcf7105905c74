#include "screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace ui {

ScreenFitScrollArea::ScreenFitScrollArea(QWidget* content, int reservedHeight, QWidget* parent)
    : QScrollArea(parent), m_reserved(reservedHeight) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
}

QSize ScreenFitScrollArea::sizeHint() const {
    if (!widget()) return QScrollArea::sizeHint();
    QSize hint = widget()->sizeHint();
    const int room = availableHeight(this) - m_reserved;
    if (room > 0 && hint.height() > room) {
        hint.setHeight(room);
        hint.rwidth() += verticalScrollBar()->sizeHint().width();
    }
    return hint;
}

namespace {

// Resizes its window once, at the first show, then removes itself.
class FitOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            const int room = availableHeight(window) - kFrameAllowance;
            // A minimum set for large screens gives way to a small one.
            if (room > 0 && window->minimumHeight() > room) window->setMinimumHeight(room);
            QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
            size.setHeight(std::min(size.height(), room));
            size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
            window->resize(size.width(), std::max(size.height(), window->minimumHeight()));
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void fitToScreenOnShow(QWidget* window) {
    window->installEventFilter(new FitOnShow(window));
}

int availableHeight(const QWidget* widget) {
    const QScreen* screen = nullptr;
    if (widget) {
        // A dialog opens over the window that owns it, on that window's screen; it is sized
        // before it is placed, while it still reports the primary screen as its own.
        const QWidget* window = widget->window();
        if (window->parentWidget()) window = window->parentWidget()->window();
        screen = window->screen();
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

} // namespace ui
