#pragma once

#include <QPushButton>

class QGridLayout;
class QLabel;

namespace ui {

// A suggestion on the ENCLOSURE tab: a title and a value on one line, a wrapping hint below.
// The button grows in height with its hint; its labels let the mouse through to it.
class SuggestionButton : public QPushButton {
    Q_OBJECT
public:
    explicit SuggestionButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;
    bool hasHeightForWidth() const override;

    QLabel* titleLabel = nullptr;
    QLabel* valueLabel = nullptr;
    QLabel* hintLabel = nullptr;

private:
    QGridLayout* m_grid = nullptr;
};

} // namespace ui
