#pragma once

#include "cabingain.h"
#include "levelranges.h"
#include "modelneeds.h"
#include "plotbase.h"
#include "plotframe.h"
#include "plotoverlays.h"
#include "samplekey.h"

#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The six model plots. Each paint draws what the solvers give at the plot's points for the
// current models, power, frequency range and speed of sound. Two things outlive a paint, each
// only under a key of everything it was made from: the sampled values of each model (SampleKey
// and the model's own inputs) and the drawn frame without the read-out (plotframe::FrameKey). A
// hover move or a repaint with nothing changed therefore neither solves nor strokes again, an
// edit of one model samples that model alone, and any change of an input is sampled and drawn
// afresh at the next paint.

// What the six model plots share. Its paint runs the same steps for each of them: the plot's
// layout (sampling and the ranges of its axes), then into the kept frame the grid and labels,
// the plot's further axis marks, titles and axis lines, the marks under the curves, the curves
// in paint order, the marks over them and the legend; last, over the frame, the read-out at the
// hover frequency. A plot fills in its own parts through the hooks below; each works on items,
// which are its models unless it says otherwise (a curve of one model, for instance).
class ModelPlot : public PlotBase {
    Q_OBJECT

public:
    // levelKind and tickText: how the left axis steps and labels its ticks.
    ModelPlot(int minHeight, double power, axisscale::Kind levelKind, plotframe::TickText tickText,
              QWidget* parent = nullptr);

    // Curve points of every plot sampled on the grid, from the left to the right end.
    static constexpr int kCurvePoints = 501;

    // Where the last paint put the legend (inside the plot or in the strip beside it) and the
    // read-out; empty for none.
    QRectF legendBox() const { return legendBacking; }
    QRect readoutBox() const { return hoverFreq > 0 ? lastReadout : QRect(); }
    QRectF plotRect() const { return plotArea; }
    // The curves and labels of the last frame drawn.
    const OverlaySpace& drawnSpace() const { return overlays; }

    // How many times a model was sampled afresh since the plot was made.
    std::uint64_t modelsSampled() const { return freshCount; }

    // "M2: needs Qes and BL" for each listed model this plot cannot draw, in list order.
    QStringList missingNotes() const;

protected:
    // What a plot's layout decides for one paint.
    struct Layout {
        Layout(const levelrange::Axis& left, bool hasData)
            : lo(left.lo), hi(left.hi), step(left.step), hasData(hasData) {}
        double rightMargin = 16;
        // The primary level axis on the left.
        double lo;
        double hi;
        double step;
        // Linear level axes right of the area, inner and outer, when the plot has them.
        std::optional<axisscale::Range> inner, outer;
        // Whether anything takes part; without, the frame shows the empty message.
        bool hasData;
    };

    // The maps and ticks of a frame with one level axis on the left.
    struct LeftAxis {
        plotframe::FreqMap fx;
        plotframe::LevelMap ly;
        double step;
        QList<double> ticks;
        QList<double> freqTicks;
    };

    // The legend rows of one item, in its model's colour, or a key in the label colour.
    class LegendRows {
    public:
        // The item's own row.
        void row(const QString& label, Qt::PenStyle style = Qt::SolidLine);
        // An indented row under it.
        void sub(const QString& label, Qt::PenStyle style);

    private:
        friend class ModelPlot;
        LegendRows(QList<LegendEntry>& rows, const QColor& colour, bool highlighted)
            : rows(rows), colour(colour), highlighted(highlighted) {}
        QList<LegendEntry>& rows;
        QColor colour;
        bool highlighted;
    };

    // The read-out rows of one item at levels on the left axis.
    class ReadoutRows {
    public:
        // A row in its model's colour, highlighted for the active model.
        void row(const QString& label, double level, const QString& value);
        // A fainter row of a component, never highlighted.
        void sub(const QString& label, double level, const QString& value);

    private:
        friend class ModelPlot;
        ReadoutRows(QList<CursorEntry>& rows, const plotframe::LevelMap& ly, const QColor& colour,
                    bool highlighted)
            : rows(rows), ly(ly), colour(colour), highlighted(highlighted) {}
        QList<CursorEntry>& rows;
        const plotframe::LevelMap& ly;
        QColor colour;
        bool highlighted;
    };

    struct Titles {
        QString left;
        QString right; // none without right axes
    };

    void paintEvent(QPaintEvent* event) final;

    // Samples for the frequency range fr (see resample) and sizes the axes.
    virtual Layout layout(const axisscale::Range& fr) = 0;
    virtual Titles titles() const = 0;
    virtual QString emptyMessage() const = 0;
    // What model m lacks for this plot ("Needs …"), or empty when it lacks nothing the plot
    // can name.
    virtual QString needsMessage(const BoxModel& m) const {
        return pp::needsText(pp::missingInputs(m, pp::Need::Drive));
    }
    // "M2: needs …" from the model's name and its needs text; empty for an empty text.
    static QString modelNote(const BoxModel& m, const QString& needs);
    // The items in paint order, legend and read-out, and the model each belongs to.
    virtual int itemCount() const { return int(models.size()); }
    virtual int itemModel(int k) const { return k; }
    // Further axis labels and lines, drawn under the titles and axis lines.
    virtual void drawAxisMarks(QPainter&) const {}
    // Marks under the curves, and over them.
    virtual void drawMarksUnder(QPainter&) const {}
    virtual void drawMarksOver(QPainter&) const {}
    // Item k's curves with the pens of a highlighted or a dimmed model, clipped to the area.
    virtual void drawCurves(QPainter& p, int k, bool highlighted) = 0;
    // Item k's legend rows, none to leave it out; then the key below all items' rows.
    virtual void legendRows(int k, LegendRows& rows) const = 0;
    virtual void legendKey(LegendRows&) const {}
    virtual bool legendOnRight() const { return true; }
    // Item k's read-out rows at the hover frequency fh.
    virtual void readout(int k, double fh, ReadoutRows& rows) = 0;

    // Whether anything must be sampled afresh for key; when so, keeps it as the new key and
    // decides which models keep their samples: those whose own inputs match a model sampled
    // under the last key, when the shared inputs are the same.
    bool resample(SampleKey key);
    // After resample returned true: gives samples one entry per model, each kept model's entry
    // moved to the model's place; the other entries are to be filled (a discarded entry is
    // handed on, so its buffers are reused).
    template <class S> void placeSamples(std::vector<S>& samples) const;
    // After resample returned true: whether model i must be sampled afresh.
    bool freshModel(qsizetype i) const { return keptFrom[size_t(i)] < 0; }
    // The lock of the primary level axis, when set.
    std::optional<levelrange::Bounds> levelLock() const;

    // The pen of a model's main curve, and of one of its fainter component curves.
    QPen curvePen(const QColor& colour, bool highlighted, Qt::PenStyle style = Qt::SolidLine) const;
    QPen componentPen(const QColor& colour, bool highlighted, int highlightedAlpha,
                      Qt::PenStyle style) const;
    // Strokes kCurvePoints values on the grid against the level map ly.
    template <class Decide>
    void stroke(QPainter& p, const plotframe::LevelMap& ly, const double* values, Decide decide) {
        stroker.draw(p, axes.fx, ly, values, kCurvePoints, decide);
    }

    // The frequency range and left axis of the paint under way.
    axisscale::Range drawnFreq{10, 1000};
    LeftAxis axes;
    // Where the frame's curves and labels lie, so the marks over the curves and the legend
    // are placed where they hide none of them.
    mutable OverlaySpace overlays;
    // Model i's colour as this paint draws its curves: the colour itself where it reads at
    // 3 : 1 on the plot, else the same hue made just dark or light enough (a model coloured in
    // the dark mode, shown in the light one). The model keeps its own colour.
    const QColor& ink(qsizetype i) const { return inks[size_t(i)]; }

private:
    LeftAxis leftAxis(const QRectF& area, const axisscale::Range& fr, double lo, double hi,
                      double step) const;
    // Starts the frame under the key of view.
    QPainter& beginFrame(QPainter& wp, const std::array<double, 16>& view);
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

    // Both return the width of the strip the legend asks for beside the plot, 0 when it has
    // its place (inside the plot, or in the strip it has).
    double drawFrame(QPainter& p, const Layout& l);
    double drawLegendBox(QPainter& p);
    void drawReadout(QPainter& p);

    axisscale::Kind levelKind;
    plotframe::TickText tickText;
    plotframe::FrameCache frame;
    plotframe::CurveStroker stroker;
    // The legend's backing in the kept frame, which the read-out keeps clear of.
    QRectF legendBacking;
    // Width kept at the right edge for the legend when it hides something anywhere inside
    // the plot; 0 while it is inside. Decided with each fresh frame.
    double legendStrip = 0;
    static constexpr double kStripColumnWidth = 170;
    static constexpr double kStripShare = 0.35; // of the widget's width at most
    QRect lastReadout;
    std::vector<QColor> inks; // one per model, refilled at every paint

    SampleKey sampledFor;
    bool haveSamples = false;
    std::uint64_t sampleGeneration = 0;
    // For each model of the last key, the index of the model under the key before whose samples
    // it keeps; -1 for none.
    std::vector<qsizetype> keptFrom;
    std::vector<char> taken;
    std::uint64_t freshCount = 0;
};

template <class S> void ModelPlot::placeSamples(std::vector<S>& samples) const {
    std::vector<S> old = std::move(samples);
    samples.clear();
    samples.resize(keptFrom.size());
    std::vector<char> used(old.size(), 0);
    for (size_t i = 0; i < keptFrom.size(); ++i) {
        const qsizetype j = keptFrom[i];
        if (j < 0 || size_t(j) >= old.size()) continue;
        samples[i] = std::move(old[size_t(j)]);
        used[size_t(j)] = 1;
    }
    size_t spare = 0;
    for (size_t i = 0; i < keptFrom.size(); ++i) {
        if (keptFrom[i] >= 0 && size_t(keptFrom[i]) < old.size()) continue;
        while (spare < old.size() && used[spare])
            ++spare;
        if (spare == old.size()) break;
        samples[i] = std::move(old[spare++]);
    }
}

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
    Layout layout(const axisscale::Range& fr) override;
    Titles titles() const override;
    QString emptyMessage() const override;
    QString needsMessage(const BoxModel& m) const override;
    void drawMarksOver(QPainter& p) const override;
    void drawCurves(QPainter& p, int k, bool highlighted) override;
    void legendRows(int k, LegendRows& rows) const override;
    void legendKey(LegendRows& rows) const override;
    void readout(int k, double fh, ReadoutRows& rows) override;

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
    Layout layout(const axisscale::Range& fr) override;
    Titles titles() const override;
    QString emptyMessage() const override;
    QString needsMessage(const BoxModel& m) const override;
    void drawCurves(QPainter& p, int k, bool highlighted) override;
    void legendRows(int k, LegendRows& rows) const override;
    void readout(int k, double fh, ReadoutRows& rows) override;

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
    Layout layout(const axisscale::Range& fr) override;
    Titles titles() const override;
    QString emptyMessage() const override;
    void drawAxisMarks(QPainter& p) const override;
    void drawMarksUnder(QPainter& p) const override;
    void drawCurves(QPainter& p, int k, bool highlighted) override;
    void legendRows(int k, LegendRows& rows) const override;
    void legendKey(LegendRows& rows) const override;
    bool legendOnRight() const override { return false; }
    void readout(int k, double fh, ReadoutRows& rows) override;

private:
    struct Sampled {
        bool hasData = false;
        std::vector<double> volts, amps, ohms; // NaN where |Z| ≤ 0
        double maxV = 0, maxI = 0, maxZ = 0;   // of the range scan
    };
    void sample(double fmin, double fmax);
    plotframe::LevelMap levelMap(const axisscale::Range& r) const;

    std::vector<Sampled> sampled;
    // The ranges of the paint under way: voltage, current and impedance.
    axisscale::Range voltRange, currentRange, impedanceRange;
};

// Peak cone travel at the applied power against Xmax and Xlim.
class ExcursionPlot : public ModelPlot {
    Q_OBJECT

public:
    explicit ExcursionPlot(QWidget* parent = nullptr);
    QString levelUnit() const override;

protected:
    Layout layout(const axisscale::Range& fr) override;
    Titles titles() const override;
    QString emptyMessage() const override;
    void drawMarksUnder(QPainter& p) const override;
    void drawCurves(QPainter& p, int k, bool highlighted) override;
    void legendRows(int k, LegendRows& rows) const override;
    void readout(int k, double fh, ReadoutRows& rows) override;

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

    // Air speed in the vented port, or in the front and rear ports of a bandpass, from one solve.
    struct Speeds {
        double first = 0;  // vented port, or the bandpass front port
        double second = 0; // 6th-order rear port
    };

protected:
    Layout layout(const axisscale::Range& fr) override;
    Titles titles() const override;
    QString emptyMessage() const override;
    QString needsMessage(const BoxModel& m) const override;
    int itemCount() const override { return int(curves.size()); }
    int itemModel(int k) const override { return curves[k].modelIndex; }
    void drawAxisMarks(QPainter& p) const override;
    void drawCurves(QPainter& p, int k, bool highlighted) override;
    void drawMarksOver(QPainter& p) const override;
    void legendRows(int k, LegendRows& rows) const override;
    void readout(int k, double fh, ReadoutRows& rows) override;

private:
    // The noise limits shown: those of the highlighted curves' ports (every curve in print).
    QList<double> shownLimits() const;
    struct Sampled {
        std::vector<double> speed; // m/s at the curve points
        double largest = 0;        // of the range scan
    };
    // A model's ports: the vented port or the bandpass front port, then the 6th-order rear port.
    using ModelSpeeds = std::array<Sampled, 2>;
    void buildCurves();
    void sample(double fmin, double fmax);
    Sampled& samplesOf(const PVCurve& c) { return sampled[size_t(c.modelIndex)][c.port == 2]; }
    const Sampled& samplesOf(const PVCurve& c) const {
        return sampled[size_t(c.modelIndex)][c.port == 2];
    }

    QList<PVCurve> curves;            // rebuilt in every paint
    std::vector<ModelSpeeds> sampled; // one per model
    Speeds hoverSpeeds;               // of the read-out's current model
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
    Layout layout(const axisscale::Range& fr) override;
    Titles titles() const override;
    QString emptyMessage() const override;
    QString needsMessage(const BoxModel& m) const override;
    int itemCount() const override { return int(curves.size()); }
    int itemModel(int k) const override { return curves[k].modelIndex; }
    void drawCurves(QPainter& p, int k, bool highlighted) override;
    void legendRows(int k, LegendRows& rows) const override;
    void readout(int k, double fh, ReadoutRows& rows) override;

private:
    // One model's ceilings, when it qualifies, and the extremes of its kept points.
    struct Sampled {
        bool qualifies = false;
        Curve curve;
        double refOutput = 0;
        double lo = 1e9;
        double hi = -1e9;
    };
    void sample(double fmin, double fmax);
    void strokePoints(QPainter& p, const QList<QPointF>& points);

    std::vector<Sampled> sampled;           // one per model
    QList<Curve> curves;                    // of the qualifying models, in model order
    std::vector<double> refOutputs;         // each curve's model's small-signal reference
    std::optional<levelrange::Bounds> kept; // extremes of every kept point
    std::vector<QPointF> pts;
};
