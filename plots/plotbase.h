#pragma once

#include "axisscale.h"
#include "boxmodel.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

// The axes of a plot: up to three level axes and the logarithmic frequency axis below.
enum class AxisId : int {
    Left = 0,       // primary level axis, left of the plot area
    InnerRight = 1, // second level axis, right of the area
    OuterRight = 2, // third level axis, further right
    Frequency = 3   // logarithmic frequency axis below the area
};

// The widget under every model plot: the models and the active one, power, print mode, the
// axis locks, the plot area of the last paint and the mouse gestures on the axis strips.
// Subclasses paint everything themselves, through one path for screen and report alike, and
// call beginArea/setShown while painting.
class PlotBase : public QWidget {
    Q_OBJECT

public:
    // One level axis as drawn in the current paint.
    struct Shown {
        AxisId axis = AxisId::Left;
        double lo = 0;
        double hi = 0;
        axisscale::Kind kind = axisscale::Kind::Decibel;
    };

    PlotBase(int minHeight, double power, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    void setModels(const QList<BoxModel>& models, int activeIndex);
    void clear();
    void setPower(double watts);
    void setPerDriverMode(bool on);
    void setPrintMode(bool on);

    // The applied power for one model: times its driver count in per-driver mode.
    double modelPower(const BoxModel& m) const;

    // Locks the primary level axis (the report uses it); a range that is not lo < hi with
    // finite ends is ignored.
    void setYRange(double lo, double hi);
    void resetYRange();

    std::optional<axisscale::Range> axisRange(AxisId a) const;
    // Sets or clears a lock. Ignored for a range that is not lo < hi with finite ends, and for
    // a frequency range not above 0 Hz, so a corrupt stored value cannot break every mapping.
    void setAxisRange(AxisId a, std::optional<axisscale::Range> r);

    bool levelsLocked() const;
    // On: locks every level axis drawn in the last paint at what it showed. Off: unlocks them.
    void setLevelsLocked(bool on);
    void setFreqLocked(bool on);

    // Tick label: "20", "31.5", "1k", "1.5k", "12.3k".
    static QString freqLabel(double hz);

signals:
    // After each gesture step; done is false while a drag goes on.
    void scaleEdited(bool done);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

public:
    // The unit of the level axes.
    virtual QString levelUnit() const;

protected:
    // For the subclasses' paintEvent: beginArea first, setShown for every level axis drawn.
    void beginArea(QPainter& p, const QRectF& area);
    void setShown(AxisId a, double lo, double hi, axisscale::Kind k);
    std::optional<Shown> shown(AxisId a) const;
    // Locked axes get their numbers in the accent colour on screen.
    QColor axisInk(AxisId a, const QColor& normal) const;
    // The frequency range to draw: the lock, or 10 Hz to 1 kHz.
    axisscale::Range drawnFreqRange() const;

    QList<BoxModel> models;
    int activeIndex = -1; // into models; -1 for none
    double power = 1;     // W
    bool perDriver = false;
    bool printMode = false;
    double hoverFreq = -1;                    // Hz under the mouse in the plot area; -1 for none
    std::optional<double> levelMin, levelMax; // the lock of the primary axis, both or none
    std::optional<axisscale::Range> innerRange, outerRange;
    std::optional<axisscale::Range> freqRange; // Hz
    QRectF plotArea;
    QList<Shown> shownAxes;
    std::optional<AxisId> hoverAxis;

    // Drag state; dragStart is in log10 Hz for the frequency axis.
    AxisId dragAxis = AxisId::Left;
    axisscale::Range dragStart;
    axisscale::Kind dragKind = axisscale::Kind::Decibel;
    axisscale::DragMode dragMode = axisscale::DragMode::Pan;
    double pressFraction = 0;
    QPointF pressPos;
    bool dragMoved = false;
    bool dragging = false;

private:
    QRectF axisStrip(AxisId a) const;
    std::optional<AxisId> axisAt(const QPointF& p) const;
    double axisFraction(AxisId a, const QPointF& p) const;
    void applyGesture(AxisId a, axisscale::Range r, axisscale::Kind k, bool done);
    void updateHover(const QPointF& p);
};
