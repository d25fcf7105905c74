#include "modelneeds.h"

#include "alignments.h"

#include <array>

namespace pp {

namespace {

enum Input {
    Fs,
    Qts,
    EitherQ,
    Qes,
    Qms,
    Vas,
    Re,
    Mms,
    BL,
    Sd,
    Xmax,
    Volume,
    Tuning,
    QL,
    FrontVolume,
    FrontTuning,
    FrontQL,
    LineLength,
    LineSize,
    InputCount
};

const std::array<const char*, InputCount> kNames = {
    "fs",           "Qts",          "Qms or Qes", "Qes",         "Qms",        "Vas",    "Re",
    "Mms",          "BL",           "Sd",         "Xmax",        "box volume", "tuning", "QL",
    "front volume", "front tuning", "front QL",   "line length", "line size"};

using Missing = std::array<bool, InputCount>;

void require(Missing& missing, Input input, double value) {
    if (!(value > 0)) missing[input] = true;
}

// m is the effective driver, whose Qs any two of Qts, Qes and Qms fill in; with Qts on record
// a partial Q still missing is "Qms or Qes": either would give it.
void requireQes(const BoxModel& m, Missing& missing) {
    if (!(m.Qes > 0)) missing[m.Qts > 0 ? EitherQ : Qes] = true;
}

void requireQms(const BoxModel& m, Missing& missing) {
    if (!(m.Qms > 0)) missing[m.Qts > 0 ? EitherQ : Qms] = true;
}

// The closed-box results (fc, Qtc, alpha): the driver's fs, Qts and Vas, and a box volume
// unless it is an infinite baffle.
void closedResults(const BoxModel& m, Missing& missing) {
    require(missing, Fs, m.fs);
    require(missing, Qts, m.Qts);
    require(missing, Vas, m.Vas_L);
    if (m.encType != 2) require(missing, Volume, m.volumeL);
}

// The sensitivity the level is anchored to.
void sensitivityOf(const BoxModel& m, Missing& missing) {
    require(missing, Fs, m.fs);
    requireQes(m, missing);
    require(missing, Vas, m.Vas_L);
}

// The circuit solvers: the driver's motor and moving parts, and the box of the type.
void circuit(const BoxModel& m, Missing& missing) {
    require(missing, Fs, m.fs);
    requireQms(m, missing);
    require(missing, Re, m.Re);
    require(missing, Mms, m.mms_g);
    require(missing, BL, m.BL);
    require(missing, Sd, m.Sd_cm2);
    switch (m.encType) {
    case 1:
        require(missing, Volume, m.volumeL);
        require(missing, Tuning, m.fb);
        require(missing, QL, m.QL);
        break;
    case 3:
    case 4:
        require(missing, Volume, m.volumeL);
        require(missing, FrontVolume, m.volumeFront_L);
        require(missing, FrontTuning, m.fbFront);
        require(missing, FrontQL, m.QLFront);
        if (m.encType == 4) {
            require(missing, Tuning, m.fb);
            require(missing, QL, m.QL);
        }
        break;
    case 5:
        require(missing, LineLength, m.lineLength_cm);
        if (m.lineShape == 1) {
            require(missing, LineSize, m.lineWidth_mm);
            require(missing, LineSize, m.lineHeight_mm);
        } else {
            require(missing, LineSize, m.lineDiameter_mm);
        }
        break;
    default:
        break;
    }
}

bool closed(const BoxModel& m) {
    return m.encType != 1 && m.encType != 3 && m.encType != 4 && m.encType != 5;
}

} // namespace

QStringList missingInputs(const BoxModel& record, Need need) {
    // Folding leaves every input above 0 that was, and fills in a Q the other two give.
    const BoxModel m = alignments::effectiveDriver(record);
    Missing missing{};
    const bool bandpass = m.encType == 3 || m.encType == 4;
    switch (need) {
    case Need::Sensitivity:
        sensitivityOf(m, missing);
        break;
    case Need::Response:
    case Need::Delay:
        if (closed(m)) {
            closedResults(m, missing);
            if (need == Need::Response) sensitivityOf(m, missing);
        } else {
            circuit(m, missing);
            if (need == Need::Response && !bandpass) sensitivityOf(m, missing);
        }
        break;
    case Need::MaxSpl:
        require(missing, Xmax, m.xmax_mm);
        if (!bandpass) sensitivityOf(m, missing);
        [[fallthrough]];
    case Need::Drive:
        if (closed(m)) {
            closedResults(m, missing);
            requireQms(m, missing);
            require(missing, Re, m.Re);
            require(missing, Mms, m.mms_g);
            require(missing, BL, m.BL);
        } else {
            circuit(m, missing);
        }
        break;
    }
    QStringList names;
    for (int i = 0; i < InputCount; ++i)
        if (missing[size_t(i)]) names << QString::fromLatin1(kNames[size_t(i)]);
    return names;
}

QString needsText(const QStringList& missing) {
    if (missing.isEmpty()) return {};
    if (missing.size() == 1) return QStringLiteral("Needs %1").arg(missing.first());
    QStringList head = missing;
    const QString last = head.takeLast();
    return QStringLiteral("Needs %1 and %2").arg(head.join(QStringLiteral(", ")), last);
}

} // namespace pp
