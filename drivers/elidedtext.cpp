/*
 * Draws label and button text cut with an ellipsis when it does not fit, while the widget's own
 * text stays whole. The minimum size hints report a smaller width, which lets a layout squeeze the
 * widget to where the paint events start cutting.
 */
#include "elidedtext.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {
const QString kEllipsis = QStringLiteral("…");
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for the ellipsis and a letter or two; the row gives more when it has it.
    QSize hint = QLabel::minimumSizeHint();
    const int shortest = fontMetrics().horizontalAdvance(text().left(3) + kEllipsis) +
                         contentsMargins().left() + contentsMargins().right();
    // A text of up to three letters is narrower without the ellipsis, so here the label's own hint
    // can win.
    hint.setWidth(std::min(hint.width(), shortest));
    return hint;
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    const QRect area = contentsRect();
    if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

ElidedButton::ElidedButton(const QString& text, const QString& shortest, QWidget* parent)
    : QPushButton(text, parent), m_shortest(shortest) {}

QSize ElidedButton::minimumSizeHint() const {
    QSize hint = sizeHint();
    const int cut =
        fontMetrics().horizontalAdvance(text()) - fontMetrics().horizontalAdvance(m_shortest);
    // Frame and padding stay in the hint: a text of 120 and a shortest of 50 take off 70. A
    // shortest text that is no narrower leaves the full size.
    if (cut > 0) hint.rwidth() -= cut;
    return hint;
}

void ElidedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int room = contents.width();
    if (fontMetrics().horizontalAdvance(option.text) > room)
        option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, room);
    painter.drawControl(QStyle::CE_PushButton, option);
}
