/*
 * Lays a title, a value and a hint out in a grid inside a push button and lets that grid, not the
 * button's own text, decide the size. The width is fixed, so only the height follows the wrapped
 * hint.
 */
#include "suggestionbutton.h"

#include "formkit.h"

#include <QGridLayout>
#include <QLabel>

namespace ui {

SuggestionButton::SuggestionButton(QWidget* parent) : QPushButton(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(10, 6, 10, 7);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(1);
    m_grid->setColumnStretch(0, 1);

    titleLabel = ui::text(QString(), "column");
    valueLabel = ui::text(QString(), "value");
    hintLabel = ui::text(QString(), "hint");
    hintLabel->setWordWrap(true);
    for (QLabel* l : {titleLabel, valueLabel, hintLabel}) {
        // Plain text keeps a title or hint containing characters such as < from being read as rich
        // text.
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_grid->addWidget(titleLabel, 0, 0);
    m_grid->addWidget(valueLabel, 0, 1, Qt::AlignRight);
    m_grid->addWidget(hintLabel, 1, 0, 1, 2);

    setProperty("role", QStringLiteral("suggestion"));
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(236);
}

QSize SuggestionButton::sizeHint() const {
    return m_grid->sizeHint();
}

int SuggestionButton::heightForWidth(int w) const {
    return m_grid->heightForWidth(w);
}

bool SuggestionButton::hasHeightForWidth() const {
    return true;
}

} // namespace ui
