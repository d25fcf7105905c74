#pragma once

#include "boxmodel.h"

#include <QList>
#include <QString>

// Suggested box sizes for a model's enclosure type, from its driver values.
namespace alignments {

struct Suggestion {
    QString id;     // "butterworth", "bessel", "b4", "bp4", "bp6"
    QString title;  // button headline
    QString detail; // alignment name (tooltip)
    bool ok = false;
    QString problem;          // why the driver does not suit the alignment; empty when ok
    double volume_L = 0;      // box, or the rear chamber of a bandpass
    double volumeFront_L = 0; // bandpass front chamber
    double fb_Hz = 0;         // vented box, or the rear chamber of a 6th-order bandpass
    double fbFront_Hz = 0;    // bandpass front chamber
};

// The suggestions for the model's type, in button order; empty for other types.
QList<Suggestion> suggest(const BoxModel& m);

// The model with added mass and isobaric mounting folded into its driver values, the rule the
// enclosure page applies before simulating; a missing one of Qts, Qes and Qms is filled in
// from the other two.
BoxModel effectiveDriver(const BoxModel& m);

// Sealed volume that gives the target Qtc.
Suggestion sealedFor(const BoxModel& m, double qtc);

QString qtsProblem(double qts, double limit);

} // namespace alignments

namespace pp {

// Flattest-passband tunings of a bandpass trial model whose chambers are already sized; fc is
// the driver's resonance in one chamber alone. Only asked for when a suggestion is requested.
alignments::Suggestion bp4MaxFlat(const BoxModel& trial, double fc);
alignments::Suggestion bp6MaxFlat(const BoxModel& trial, double fc);

} // namespace pp
