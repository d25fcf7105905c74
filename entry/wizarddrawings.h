#pragma once

#include <QWidget>

// The explanatory drawings of the measurement wizard. Each paints itself in fixed colours
// (the same in both themes), scaled to its current size; none has state or takes input.

// A stylised impedance curve with the points the free-air step asks for.
class ImpedanceDiagram : public QWidget {
    Q_OBJECT
public:
    explicit ImpedanceDiagram(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The test circuit: sine source, series resistor, driver and true-RMS meter.
class SetupDiagram : public QWidget {
    Q_OBJECT
public:
    explicit SetupDiagram(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The driver in section, with the piston diameter measured between the surround middles.
class PistonDiagram : public QWidget {
    Q_OBJECT
public:
    explicit PistonDiagram(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
