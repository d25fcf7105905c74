#pragma once

// The PORT tab of the enclosure page: the main port (column 0, "Rear port") and the front port
// of a 6th-order bandpass (column 1, "Front port"), with what to build: the length that gives
// the tuning, the area, the air inside, the space taken from the box, the inner surface and the
// pipe resonance.

#include "boxmodel.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
namespace ui {
class FormGrid;
}

class PortTab : public QWidget {
    Q_OBJECT

public:
    struct PortColumn {
        QLabel* heading = nullptr;
        QDoubleSpinBox* tuning = nullptr;
        QSpinBox* count = nullptr;
        QComboBox* shape = nullptr;
        QComboBox* flare = nullptr;
        QComboBox* walls = nullptr;
        QDoubleSpinBox* diameter = nullptr;
        QWidget* sizeRow = nullptr;
        QDoubleSpinBox* width = nullptr;
        QDoubleSpinBox* height = nullptr;
        QDoubleSpinBox* wallThickness = nullptr;
        QDoubleSpinBox* insertDepth = nullptr;
        QSlider* insertSlider = nullptr;
        QDoubleSpinBox* bracing = nullptr;
        QLabel* buildHeading = nullptr;
        QLabel* length = nullptr;
        QLabel* area = nullptr;
        QLabel* airInside = nullptr;
        QLabel* takenFromBox = nullptr;
        QLabel* innerSurface = nullptr;
        QLabel* pipeResonance = nullptr;
    };

    explicit PortTab(QWidget* parent = nullptr);

    const PortColumn& column(int col) const { return portColumns[col]; }

    // Both columns, without change signals; the insert-depth limit is lifted first so that a
    // stored depth shows unchanged until the readouts set the real limit.
    void load(const BoxModel& m);
    // Column 0 always, column 1 only for a 6th-order bandpass.
    void store(BoxModel& m) const;
    // Headings, swapped columns and the rows for the type and each port's shape.
    void showFor(const BoxModel& m);
    // The tuning fields from the model's chamber tunings, without change signals.
    void syncPortTuning(const BoxModel& m);
    // The readouts of both columns for `m` (null: no active model). Each insert-depth field
    // shows the model's depth capped at the port's length; the model keeps its own.
    void updateReadouts(const BoxModel* m);

signals:
    // A port field was changed by the user (the insert slider included).
    void edited();
    // The tuning field of a column was changed by the user.
    void tuningEdited(int col, double value);

private:
    void buildPortColumn(int col);
    void updateColumn(int col, const BoxModel* m);
    void onInsertSliderMoved(int col, int position);

    PortColumn portColumns[2];
    ui::FormGrid* portGrid = nullptr;
    ui::FormGrid* buildGrid = nullptr;
};
