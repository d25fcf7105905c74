#include "screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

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

// The screen a window is on (or the primary one); for a dialog, that of the window it
// belongs to.
const QScreen* screenOf(const QWidget* widget) {
    const QScreen* screen = nullptr;
    if (widget) {
        // A dialog opens over the window that owns it, on that window's screen; it is sized
        // before it is placed, while it still reports the primary screen as its own.
        const QWidget* window = widget->window();
        if (window->parentWidget()) window = window->parentWidget()->window();
        screen = window->screen();
    }
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The room a window's own geometry may take on the screen: the available area less its frame,
// with at least the usual title bar allowed for before the window manager has framed it.
QRect roomFor(const QWidget* window, const QScreen* screen) {
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int left = std::max(0, inner.left() - frame.left());
    const int right = std::max(0, frame.right() - inner.right());
    const int top = std::max(0, inner.top() - frame.top());
    const int bottom = std::max(0, frame.bottom() - inner.bottom());
    const int extraHeight = std::max(top + bottom, kFrameAllowance);
    // Not framed yet: the title bar will come above.
    const int above = top + bottom > 0 ? top : kFrameAllowance;
    return QRect(available.left() + left, available.top() + above,
                 std::max(1, available.width() - left - right),
                 std::max(1, available.height() - extraHeight));
}

// The minimum asked for, or more when the window's contents need more (once they are laid
// out), as far as the screen has room for it.
void boundMinimum(QWidget* window, QSize wanted, bool contents) {
    if (contents && window->layout())
        wanted = wanted.expandedTo(window->layout()->totalMinimumSize());
    if (const QScreen* screen = screenOf(window)) {
        const QSize minimum = wanted.boundedTo(roomFor(window, screen).size());
        if (minimum != window->minimumSize()) window->setMinimumSize(minimum);
    }
}

class KeepInsideScreen : public QObject {
public:
    KeepInsideScreen(QWidget* window, QSize minimum)
        : QObject(window), m_window(window), m_minimum(minimum) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show || m_shown) return false;
        m_shown = true;
        boundMinimum(m_window, m_minimum, false);
        place();
        if (QWindow* handle = m_window->windowHandle())
            connect(handle, &QWindow::screenChanged, this,
                    [this] { boundMinimum(m_window, m_minimum, true); });
        // Forms that measure themselves once the event loop runs have their say after that.
        QMetaObject::invokeMethod(
            this,
            [this] {
                boundMinimum(m_window, m_minimum, true);
                place();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    void place() {
        const QScreen* screen = screenOf(m_window);
        if (!screen || m_window->isMaximized() || m_window->isFullScreen()) return;
        const QRect room = roomFor(m_window, screen);
        QRect placed(m_window->geometry().topLeft(), m_window->size().boundedTo(room.size()));
        if (!m_window->testAttribute(Qt::WA_Moved)) placed.moveCenter(room.center());
        placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
        placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
        if (placed != m_window->geometry()) m_window->setGeometry(placed);
    }

    QWidget* m_window;
    QSize m_minimum;
    bool m_shown = false;
};

} // namespace

void keepInsideScreen(QWidget* window, QSize minimum) {
    boundMinimum(window, minimum, false);
    window->installEventFilter(new KeepInsideScreen(window, minimum));
}

void fitToScreenOnShow(QWidget* window) {
    window->installEventFilter(new FitOnShow(window));
}

int availableHeight(const QWidget* widget) {
    const QScreen* screen = screenOf(widget);
    return screen ? screen->availableGeometry().height() : 0;
}

int availableWidth(const QWidget* widget) {
    const QScreen* screen = screenOf(widget);
    return screen ? screen->availableGeometry().width() : 0;
}

} // namespace ui
