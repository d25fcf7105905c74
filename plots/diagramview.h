#pragma once

#include "diagrampainter.h"

#include <QImage>
#include <QWidget>

#include <functional>

// Shows one drawing: calls its callback with a DiagramPainter on every repaint, on the sunken
// background, 10 px inside the widget. An empty callback shows the background alone.
class DiagramView : public QWidget {
    Q_OBJECT

public:
    using DrawFn = std::function<void(DiagramPainter&)>;

    explicit DiagramView(QWidget* parent = nullptr);

    void setDraw(DrawFn draw);
    void paintInto(QPainter& painter, const QRect& rect) const;
    QImage renderToImage(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawFn m_draw;
};
