#pragma once

// A label and a push button that keep their whole text (text() and the tooltip-free look of
// a short one) but draw it cut with an ellipsis when a tight row gives them less width than
// it needs, instead of being drawn over by their neighbours.

#include <QLabel>
#include <QPushButton>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    // `shortest`: the text the button may be cut down to, ellipsis included.
    ElidedButton(const QString& text, const QString& shortest, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_shortest;
};
