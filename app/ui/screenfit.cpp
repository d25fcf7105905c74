#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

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

int availableHeight(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

} // namespace ui
