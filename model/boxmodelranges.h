#pragma once

#include "boxmodel.h"

#include <span>

// The range of every number of a model, as the enclosure page's fields let a user type it,
// written once. Model and project files are held to it when they are read, so the solvers,
// readouts, drawings and the report only ever see values a user could have entered.
namespace boxranges {

// How a value outside its range reads.
enum class Outside : int {
    Clamp,   // limited to low..high; a value that is not a number takes the model's default
    NotGiven // a driver value: low or below, or not finite, is 0 ("not given", the field's
             // dash); above high gives high
};

struct NumberRange {
    const char* name; // the field, also its key in the model file
    double BoxModel::*field;
    double low, high;
    Outside outside;
};

struct CountRange {
    const char* name;
    qint32 BoxModel::*field;
    qint32 low, high;
    bool flag; // any value but 0 reads as 1
};

// A round port's diameter has the narrower range of its own field.
inline constexpr double kRoundPortDiameterMax_mm = 400;

std::span<const NumberRange> numbers();
std::span<const CountRange> counts();

// The model with every number held to its range, a round port's diameter to the round field,
// the filter order to off, 12 or 24 dB/oct, and drivers at each end of a line to isobaric
// mounting (a closed line), as the far-end choice offers them.
BoxModel heldToFields(BoxModel m);

} // namespace boxranges
