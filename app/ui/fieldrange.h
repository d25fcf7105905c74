#pragma once

#include <QVariant>

#include <algorithm>
#include <cmath>

// The range of a number field and the value it starts with. A number read from outside (the
// settings store, a file) is held to it where it is read, so the program goes on only with
// values the field could have taken.
struct FieldRange {
    double low;
    double high;
    double fallback; // the field's default, for a value that is not a number

    double hold(double v) const { return std::isfinite(v) ? std::clamp(v, low, high) : fallback; }
    // A stored value; one that does not convert to a number takes the fallback.
    double hold(const QVariant& v) const {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? hold(d) : fallback;
    }
};
