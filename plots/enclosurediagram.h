#pragma once

#include "boxmodel.h"
#include "diagrampainter.h"

#include <QColor>

// How one model is drawn to scale.
struct EnclosureDrawOptions {
    QColor accent;    // the model's colour for the driver cone; may be invalid
    int mode = 0;     // annotation: 0 bare, 1 report, 2 enclosure page (dimensions and notes)
    double scale = 0; // px per metre; 0 or less fits the area. Used only when smaller than the fit.
};

// Draws the model to scale into the painter's rect: a side section of a box, the unfolded
// transmission line or the driver in a wall. Without usable geometry a hint is written
// (modes 1 and 2) instead.
void drawEnclosure(const DiagramPainter& painter, const BoxModel& model,
                   const EnclosureDrawOptions& options);

// The scale (px per metre) drawEnclosure would use in the painter's rect, 0 when it would draw
// no enclosure. Draws nothing; lets a caller draw several models at one common scale.
double enclosureScale(const DiagramPainter& painter, const BoxModel& model,
                      const EnclosureDrawOptions& options);
