/*
 * Hosts a drawing callback in a widget and can render the same drawing to an image, both through
 * paintInto, so screen and image share background, margins and antialiasing.
 */
#include "diagramview.h"

#include "theme.h"

#include <QPainter>

#include <utility>

DiagramView::DiagramView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt then skips erasing the widget before a paint, which relies on paintInto filling the whole
    // rectangle even when no callback is set.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&Theme::instance(), &Theme::themeChanged, this, [this] { update(); });
}

void DiagramView::setDraw(DrawFn draw) {
    m_draw = std::move(draw);
    update();
}

void DiagramView::paintInto(QPainter& painter, const QRect& rect) const {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect, Theme::instance().sunkenBg());
    if (!m_draw) return;
    DiagramPainter dp(painter,
                      QRectF(rect.x() + 10, rect.y() + 10, rect.width() - 20, rect.height() - 20));
    m_draw(dp);
}

void DiagramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintInto(painter, rect());
}

QImage DiagramView::renderToImage(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintInto(painter, QRect(QPoint(0, 0), size));
    return image;
}
