#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Cabin gain: how a car cabin (or a small room) lifts the bass, fitted from two measurement
// text exports taken one after the other at the same level: a nearfield sweep of the
// loudspeaker and a sweep at the listening position. Pure functions of the two texts.
namespace cabingain {

// A cabin environment as the response plot adds it to every model's curve.
struct CabinEnv {
    double f0 = 0;   // Hz, cabin resonance
    double Q = 0;    // damping of the resonance
    double gain = 0; // dB relative to the midband
};

// Result of a fit; with ok false the defaults stand.
struct CabinFit {
    bool ok = false;
    double f0 = 30; // Hz
    double Q = 3;
    double gain = 6;   // dB
    double rms = 0;    // dB, residual of the fit over 10 to 80 Hz
    double offset = 0; // dB, mean residual at the best pair
    // With ok false, what went wrong as a sentence for the user: a file from which no pairs
    // could be read (and why, where its bytes tell), one that lacks a stretch of 10 to 400 Hz
    // or gives two levels for one frequency, two files of the same measurement, a best fit at
    // the edge of the search, an RMS error or a gain beyond what a cabin may have.
    QString problem;
};

// A fit counts only inside the coarse grid it searches and below this RMS error; anything
// else is a curve the resonance model does not describe.
inline constexpr double kMaxFitRms_dB = 6;
// The gains a cabin environment may have (the range of the manager's gain field); a fit whose
// gain falls outside is no cabin either.
inline constexpr double kMinGain_dB = -10;
inline constexpr double kMaxGain_dB = 30;

// Second-order resonance model in dB: 0 dB far below f0, a peak near f0 and 12 dB per
// octave down above it.
double resonance_dB(double f_Hz, double f0, double Q);

// Reads the frequency and level columns of a measurement text export. Lines starting with
// "*" are comments; fields are separated by whitespace (spaces or tabs) or by a comma
// followed by whitespace; only the point is a decimal separator. Pairs whose frequency is
// not above 0 or whose values are not finite are skipped. Clears both lists first; true when
// at least 2 points were read. Safe on any bytes.
bool parseRewExport(const QByteArray& text, QList<double>& freqs, QList<double>& levels);

// The curve on the fixed 240-point logarithmic grid from 10 Hz to 400 Hz, interpolated
// linearly in frequency and smoothed by a 1/6-octave Gaussian. Empty input gives empty
// output.
void logResample(const QList<double>& freqs, const QList<double>& levels, QList<double>& outFreqs,
                 QList<double>& outLevels);

// Fits f0 and Q of the resonance model to a curve over 10 to 80 Hz (the offset is free).
// Fails, naming the value, when the best pair lies outside 15 to 70 Hz and Q 0.4 to 6, or its
// RMS error is above kMaxFitRms_dB.
CabinFit fitCabin(const QList<double>& freqs, const QList<double>& levels);

// Fits the difference listening minus nearfield and sets the gain against the midband
// (150 to 400 Hz). Both measurements must cover 10 to 400 Hz themselves: the ends may fall
// short by 1/6 octave and no two neighbouring points may lie more than half an octave apart
// there; otherwise the fit fails with `problem` saying which file lacks which range. A file
// that lists one frequency with two different levels, a difference that stays flat (one
// measurement twice) and a gain that is not finite or lies outside kMinGain_dB to
// kMaxGain_dB fail the fit, each with its own `problem`.
CabinFit fitFromSweepPair(const QByteArray& nearfieldText, const QByteArray& listeningText);

} // namespace cabingain
