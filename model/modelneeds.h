#pragma once

#include "boxmodel.h"

#include <QString>
#include <QStringList>

// What a model lacks for a curve or a result, named as the user enters it.
namespace pp {

enum class Need {
    Response,    // the level: the circuit of the type, or the closed-box results, and a sensitivity
    Delay,       // the group delay: the circuit of the type, or the closed-box results
    Sensitivity, // the sensitivity and efficiency
    Drive,       // impedance, cone travel and port speed at a power
    MaxSpl,      // the drive, and Xmax
};

// The inputs of `m` that are missing (not above 0) for `need`, driver values first in a fixed
// order ("fs", "Qts", "Qms or Qes" when both are missing with Qts on record, "Qes", "Qms",
// "Vas", "Re", "Mms", "BL", "Sd", "Xmax"), then the box's
// ("box volume", "tuning", "QL", "front volume", "front tuning", "front QL", "line length",
// "line size"); empty when nothing is missing.
QStringList missingInputs(const BoxModel& m, Need need);

// "Needs a, b and c" for a non-empty list, else an empty text.
QString needsText(const QStringList& missing);

} // namespace pp
