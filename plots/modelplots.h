#pragma once

#include "cabingain.h"
#include "levelranges.h"
#include "plotbase.h"
#include "plotframe.h"
#include "samplekey.h"

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The six model plots. Each paint draws what the solvers give at the plot's points for the
// current models, power, frequency range and speed of sound. Two things outlive a paint, each
// only under a key of everything it was made from: the sampled values (SampleKey) and the drawn
// frame without the read-out (plotframe::FrameKey). A hover move or a repaint with nothing
// changed therefore neither solves nor strokes again, and any change of an input is sampled and
// drawn afresh at the next paint.

// What the six model plots share: the sample and frame keys, the kept frame, and the frame
// with one level axis on the left, its grid, labels, titles and axis lines.
class ModelPlot : public PlotBase {
    Q_OBJECT

public:
    ModelPlot(int minHeight, double power, QWidget* parent = nullptr);

protected:
    // The maps and ticks of a frame with one level axis on the left.
    struct LeftAxis {
        plotframe::FreqMap fx;
        plotframe::LevelMap ly;
        double step;
        QList<double> ticks;
        QList<double> freqTicks;
    };

    // Whether the values must be sampled afresh for key; when so, keeps it as the new key.
    bool resample(SampleKey key);
    // The lock of the primary level axis, when set.
    std::optional<levelrange::Bounds> levelLock() const;
    LeftAxis leftAxis(const QRectF& area, const axisscale::Range& fr, double lo, double hi,
                      double step) const;
    // Starts the frame under the key of view: the page filled and the plot area set.
    QPainter& beginFrame(QPainter& wp, const QRectF& area, const std::array<double, 16>& view);
    // Whether the frame must be drawn with fp; when so, fills the plot area.
    bool frameDrawing(QPainter& fp, const QRectF& area);
    // Shows the frame through wp and sets it up for the read-out.
    void finishFrame(QPainter& wp);
    // Grid, frequency labels and the left labels, at 8 pt.
    void drawLeftAxis(QPainter& p, const QRectF& area, const LeftAxis& a,
                      plotframe::TickText text) const;
    // The left title, the right one when given (with the right edge), the frequency title and
    // the axis lines.
    void drawTitles(QPainter& p, const QRectF& area, const QString& left,
                    const QString& right = {}) const;
    // Calls draw(k, highlighted) for count curves, curve k belonging to model modelOf(k): in
    // print all highlighted, on screen the others dimmed first, then the active model's.
    template <class ModelOf, class Draw>
    void inPaintOrder(int count, ModelOf modelOf, Draw draw) const;

    int shadedStrip() const { return dragging ? int(dragAxis) : hoverAxis ? int(*hoverAxis) : -1; }
    double locked(AxisId a) const { return axisRange(a) ? 1 : 0; }

    std::uint64_t sampleGeneration = 0;
    plotframe::FrameCache frame;
    plotframe::CurveStroker stroker;

private:
    SampleKey sampledFor;
    bool haveSamples = false;
};

template <class ModelOf, class Draw>
void ModelPlot::inPaintOrder(int count, ModelOf modelOf, Draw draw) const {
    if (printMode) {
        for (int k = 0; k < count; ++k)
            draw(k, true);
        return;
    }
    for (int k = 0; k < count; ++k) {
        if (modelOf(k) != activeIndex) draw(k, false);
    }
    for (int k = 0; k < count; ++k) {
        if (modelOf(k) == activeIndex) draw(k, true);
    }
}

// Level at 1 m against frequency at the applied power, with the subsonic filter and the cabin
// gain; markers and reference lines for the active model.
class ResponsePlot : public ModelPlot {
    Q_OBJECT

public:
    explicit ResponsePlot(QWidget* parent = nullptr);

    void setCabinEnv(const std::optional<cabingain::CabinEnv>& env);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One model: what it takes part in, its level terms and its curves in dB at the curve
    // points (NaN where the flow vanishes).
    struct Sampled {
        bool curves = false;
        bool scanned = false;
        bool legend = false;
        bool readout = false;
        double power = 0;
        double lp = 0;   // 10·log10 of the power
        double ref = 0;  // the flow·ω the quoted level belongs to
        double base = 0; // the quoted level
        std::vector<double> total, first, second;
        std::optional<levelrange::Bounds> counted;
    };
    void sample(double fmin, double fmax);
    void sampleModel(const BoxModel& m, Sampled& s, double l0, double l1) const;
    double correctionDb(const BoxModel& m, double f) const;

    std::optional<cabingain::CabinEnv> cabinEnv;
    std::optional<double> lastAutoLo;
    std::optional<double> lastAutoHi;

    std::vector<Sampled> sampled;
};

// Group delay of each model's output plus its subsonic filter.
class GroupDelayPlot : public ModelPlot {
    Q_OBJECT

public:
    explicit GroupDelayPlot(QWidget* parent = nullptr);
    QString levelUnit() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Sampled {
        bool takesPart = false;
        std::vector<double> delay; // ms at the curve points; NaN where there is no value
        double largest = 0;        // largest counted delay of the range scan
    };
    void sample(double fmin, double fmax);

    std::vector<Sampled> sampled;
};

// Voltage, current and impedance the amplifier sees; impedance alone in mode 1.
class VoltagePlot : public ModelPlot {
    Q_OBJECT

public:
    explicit VoltagePlot(QWidget* parent = nullptr);
    QString levelUnit() const override;

    // 0 voltage, current and impedance; 1 impedance alone on the left axis.
    int mode = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Sampled {
        bool hasData = false;
        std::vector<double> volts, amps, ohms; // NaN where |Z| ≤ 0
        double maxV = 0, maxI = 0, maxZ = 0;   // of the range scan
    };
    void sample(double fmin, double fmax);

    std::vector<Sampled> sampled;
};

// Peak cone travel at the applied power against Xmax and Xlim.
class ExcursionPlot : public ModelPlot {
    Q_OBJECT

public:
    explicit ExcursionPlot(QWidget* parent = nullptr);
    QString levelUnit() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Sampled {
        bool hasData = false;
        std::vector<double> mm; // at the curve points
        double largest = 0;     // of the range scan
    };
    void sample(double fmin, double fmax);

    std::vector<Sampled> sampled;
};

// Peak air speed in each port at the applied power, against its noise limit.
class PortVelocityPlot : public ModelPlot {
    Q_OBJECT

public:
    explicit PortVelocityPlot(QWidget* parent = nullptr);
    QString levelUnit() const override;

    // One curve: a port of one model.
    struct PVCurve {
        int modelIndex = 0;
        int port = 0; // 0 vented port, 1 bandpass front (output) port, 2 6th-order rear port
        QString suffix;
        int penStyle = Qt::SolidLine;
    };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Sampled {
        std::vector<double> speed; // m/s at the curve points
        double largest = 0;        // of the range scan
    };
    void buildCurves();
    void sample(double fmin, double fmax);

    QList<PVCurve> curves;        // rebuilt in every paint
    std::vector<Sampled> sampled; // one per curve
};

// The loudest each model can play before Xmax or port noise, and at its rated power.
class MaxSplPlot : public ModelPlot {
    Q_OBJECT

public:
    explicit MaxSplPlot(QWidget* parent = nullptr);

    // One qualifying model's two ceilings as (frequency in Hz, level in dB) points.
    struct Curve {
        int modelIndex = 0;
        QList<QPointF> ceiling;
        QList<QPointF> thermal; // empty without a rated power
    };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sample(double fmin, double fmax);

    QList<Curve> curves;
    std::vector<double> refOutputs;         // each curve's model's small-signal reference
    std::optional<levelrange::Bounds> kept; // extremes of every kept point
    std::vector<QPointF> pts;
};
