#pragma once

#include <QScrollArea>

class QWidget;

namespace ui {

// A frameless scroll area that asks for its content's full size, but never for more height
// than the screen has, less what the window needs around it (title bar, buttons, margins).
// A dialog built around one therefore opens at its natural size on a large screen and scrolls
// its content on a small one, with its buttons in view.
class ScreenFitScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ScreenFitScrollArea(QWidget* content, int reservedHeight, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    int m_reserved;
};

// What a window manager adds above and around a window's own height (title bar, borders).
inline constexpr int kFrameAllowance = 40;

// The height a window may take on the screen it is on (or the primary one); for a dialog, on
// the screen of the window it belongs to, where it opens.
int availableHeight(const QWidget* widget);
// The same for the width.
int availableWidth(const QWidget* widget);

// Gives a window, when it is first shown, its whole size hint as far as the screen's available
// height allows (Qt's own first sizing stops at two thirds of the screen), and lowers a
// minimum height the screen has no room for.
void fitToScreenOnShow(QWidget* window);

// For a main window: the minimum size it asks for as far as its screen has room (less the
// frame), taken again when the window moves to another screen; and at its first show, its
// place inside the screen's available area: a first start opens in the middle of it, a stored
// geometry from a larger or a missing screen is shrunk and moved inside the screen it is on.
void keepInsideScreen(QWidget* window, QSize minimum);

} // namespace ui
