#include "cabingain.h"

#include <QByteArrayView>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace cabingain {

namespace {

constexpr int kGridPoints = 240;
// Gaussian width in octaves for 1/6 octave at half maximum: (1/6) / (2·√(2·ln 2)).
constexpr double kSmoothSigma_oct = 0.07077140835102619;
constexpr double kFitLo_Hz = 10;
constexpr double kFitHi_Hz = 80;
constexpr int kMinFitPoints = 12;
// The fine search may walk after a better fit, but never far beyond the coarse grid: on a
// curve that keeps improving towards ever higher f0 or Q (a flat difference does) it would
// otherwise walk on for millions of steps.
constexpr double kFineF0Max = 70 + 1;
constexpr double kFineQMax = 6.0 + 0.2;
constexpr double kStepTolerance = 1e-9;
// The coarse grid: a best pair outside it is the search running off after a curve the model
// does not describe.
constexpr double kGridF0Lo = 15, kGridF0Hi = 70;
constexpr double kGridQLo = 0.4, kGridQHi = 6.0;
// What each measurement must cover itself: the whole resampling grid, its ends within one
// smoothing width (1/6 octave), with no hole wider than half an octave.
constexpr double kCoverLo_Hz = 10, kCoverHi_Hz = 400;
constexpr double kEndSlack_oct = 1.0 / 6;
constexpr double kMaxGap_oct = 0.5;
// A difference that stays within this over the whole grid is one measurement read twice.
constexpr double kSameMeasurement_dB = 0.1;
// Below this the bass of the difference is compared with its midband, and a bass this far
// under the midband hints at a swapped pair.
constexpr double kSwapBassTop_Hz = 40;
constexpr double kSwapDrop_dB = 3;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool toFinite(QByteArrayView field, double& out) {
    bool ok = false;
    out = field.toDouble(&ok);
    return ok && std::isfinite(out);
}

double gridFreq(int i) {
    return std::pow(10.0, 1.0 + i * std::log10(40.0) / (kGridPoints - 1));
}

// RMS of the residuals about their mean (the offset is free), and that mean.
struct Residual {
    double rms;
    double mean;
};

Residual residualOf(const std::vector<double>& f, const std::vector<double>& level, double f0,
                    double Q, std::vector<double>& r) {
    const size_t n = f.size();
    double sum = 0;
    for (size_t k = 0; k < n; ++k) {
        r[k] = level[k] - resonance_dB(f[k], f0, Q);
        sum += r[k];
    }
    const double mean = sum / n;
    double sq = 0;
    for (size_t k = 0; k < n; ++k) {
        const double d = r[k] - mean;
        sq += d * d;
    }
    return {std::sqrt(sq / n), mean};
}

QString hzText(double f_Hz) {
    if (f_Hz >= 1e6) return QString::number(f_Hz, 'g', 3);
    return QString::number(f_Hz, 'f', f_Hz < 20 ? 1 : 0);
}

// Empty when the frequencies cover 10 to 400 Hz, otherwise the sentence naming what `file`
// lacks.
QString coverageProblem(const QList<double>& freqs, const QString& file) {
    std::vector<double> f(freqs.cbegin(), freqs.cend());
    std::sort(f.begin(), f.end());
    const QString head = QStringLiteral("Fit failed — the %1 has no data ").arg(file);
    const QString tail = QStringLiteral("; the fit needs 10–400 Hz.");
    if (f.empty() || std::log2(f.front() / kCoverLo_Hz) > kEndSlack_oct + kStepTolerance)
        return head + QStringLiteral("below %1 Hz").arg(hzText(f.empty() ? 0 : f.front())) + tail;
    for (size_t k = 1; k < f.size(); ++k) {
        if (f[k] <= kCoverLo_Hz || f[k - 1] >= kCoverHi_Hz) continue;
        if (std::log2(f[k] / f[k - 1]) > kMaxGap_oct)
            return head +
                   QStringLiteral("between %1 and %2 Hz").arg(hzText(f[k - 1]), hzText(f[k])) +
                   tail;
    }
    if (std::log2(kCoverHi_Hz / f.back()) > kEndSlack_oct + kStepTolerance)
        return head + QStringLiteral("above %1 Hz").arg(hzText(f.back())) + tail;
    return {};
}

// Empty unless some frequency of the file comes with two different levels (two measurements
// in one file, or a level and a phase column read as two); then the sentence saying so.
QString repeatProblem(const QList<double>& freqs, const QList<double>& levels,
                      const QString& file) {
    std::vector<std::pair<double, double>> points;
    points.reserve(freqs.size());
    for (qsizetype k = 0; k < freqs.size() && k < levels.size(); ++k)
        points.emplace_back(freqs[k], levels[k]);
    std::sort(points.begin(), points.end());
    for (size_t k = 1; k < points.size(); ++k) {
        if (points[k].first == points[k - 1].first && points[k].second != points[k - 1].second)
            return QStringLiteral("Fit failed — the %1 gives %2 Hz more than once, with "
                                  "different levels; it should hold one measurement.")
                .arg(file, hzText(points[k].first));
    }
    return {};
}

// Why a text gave fewer than two frequency/level pairs, as far as its bytes tell.
QString unreadReason(const QByteArray& text) {
    if (text.startsWith("\xff\xfe") || text.startsWith("\xfe\xff") || text.contains('\0'))
        return QStringLiteral("it is UTF-16 (or other two-byte) text; save it as plain text");
    if (text.contains('\r') && !text.contains('\n'))
        return QStringLiteral("its lines end in a carriage return alone");
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('*')) continue;
        const char c = line.front();
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'))
            continue;
        // "20,5 65,3": a comma inside a number.
        bool commaInNumber = false;
        for (qsizetype i = 1; i + 1 < line.size(); ++i)
            commaInNumber =
                commaInNumber ||
                (line[i] == ',' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                 std::isdigit(static_cast<unsigned char>(line[i + 1])));
        if (line.contains(';'))
            return commaInNumber ? QStringLiteral("it separates its columns with \";\" and writes "
                                                  "decimal commas; Kalvex reads blanks, tabs or "
                                                  "\", \" between columns and the point in numbers")
                                 : QStringLiteral("it separates its columns with \";\"; Kalvex "
                                                  "reads blanks, tabs or \", \"");
        if (commaInNumber)
            return line.contains('.')
                       ? QStringLiteral("it separates its columns with \",\" alone; Kalvex reads "
                                        "blanks, tabs or \", \"")
                       : QStringLiteral("it writes decimal commas; Kalvex reads the point");
        for (qsizetype i = 1; i < line.size(); ++i) {
            if (std::isalpha(static_cast<unsigned char>(line[i])) && line[i] != 'e' &&
                line[i] != 'E')
                return QStringLiteral("its cells carry units or words (\"%1\"); Kalvex reads "
                                      "bare numbers")
                    .arg(QString::fromUtf8(line.left(40)).simplified());
        }
    }
    return {};
}

QString unreadProblem(const QByteArray& text, qsizetype points, const QString& file) {
    if (points == 1)
        return QStringLiteral("Fit failed — only one frequency/level pair could be read from the "
                              "%1.")
            .arg(file);
    const QString why = unreadReason(text);
    return QStringLiteral("Fit failed — no frequency/level pairs could be read from the %1%2.")
        .arg(file, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

// A failed fit that says why.
CabinFit failure(const QString& problem) {
    CabinFit failed;
    failed.problem = problem;
    return failed;
}

} // namespace

double resonance_dB(double f_Hz, double f0, double Q) {
    const double x = f_Hz / f0;
    const double a = 1 - x * x;
    const double b = x / Q;
    return -10.0 * std::log10(std::max(1e-12, a * a + b * b));
}

bool parseRewExport(const QByteArray& text, QList<double>& freqs, QList<double>& levels) {
    freqs.clear();
    levels.clear();
    const char* p = text.constData();
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0) end = n;
        qsizetype b = pos;
        qsizetype e = end;
        pos = end + 1;
        while (b < e && isBlank(p[b]))
            ++b;
        while (e > b && isBlank(p[e - 1]))
            --e;
        if (b == e || p[b] == '*') continue;

        // A separator is a run of blanks or a comma directly followed by a blank.
        auto isSeparatorAt = [&](qsizetype i) {
            return isBlank(p[i]) || (p[i] == ',' && i + 1 < e && isBlank(p[i + 1]));
        };
        QByteArrayView fields[2];
        int count = 0;
        qsizetype i = b;
        while (i < e && count < 2) {
            while (i < e && isSeparatorAt(i))
                ++i;
            const qsizetype start = i;
            while (i < e && !isSeparatorAt(i))
                ++i;
            if (i > start) fields[count++] = QByteArrayView(p + start, i - start);
        }
        if (count < 2) continue;
        double f = 0;
        double level = 0;
        if (toFinite(fields[0], f) && toFinite(fields[1], level) && f > 0) {
            freqs.append(f);
            levels.append(level);
        }
    }
    return freqs.size() >= 2;
}

void logResample(const QList<double>& freqs, const QList<double>& levels, QList<double>& outFreqs,
                 QList<double>& outLevels) {
    outFreqs.clear();
    outLevels.clear();
    const qsizetype count = std::min(freqs.size(), levels.size());

    // Interpolation needs ascending frequencies. A parsed export already has them; anything
    // else (a reversed export, shuffled rows, a NaN) is put in order on a copy.
    const double* f = freqs.constData();
    const double* l = levels.constData();
    std::vector<double> fSorted;
    std::vector<double> lSorted;
    bool ordered = true;
    for (qsizetype k = 0; k < count && ordered; ++k)
        ordered = std::isfinite(f[k]) && (k == 0 || f[k - 1] <= f[k]);
    if (!ordered) {
        std::vector<qsizetype> idx;
        idx.reserve(count);
        for (qsizetype k = 0; k < count; ++k)
            if (std::isfinite(f[k])) idx.push_back(k);
        std::stable_sort(idx.begin(), idx.end(),
                         [&](qsizetype a, qsizetype b) { return f[a] < f[b]; });
        fSorted.reserve(idx.size());
        lSorted.reserve(idx.size());
        for (qsizetype k : idx) {
            fSorted.push_back(f[k]);
            lSorted.push_back(l[k]);
        }
        f = fSorted.data();
        l = lSorted.data();
    }
    const qsizetype n = ordered ? count : qsizetype(fSorted.size());
    if (n == 0) return;

    double grid[kGridPoints];
    double raw[kGridPoints];
    for (int i = 0; i < kGridPoints; ++i) {
        const double g = gridFreq(i);
        grid[i] = g;
        if (g <= f[0]) {
            raw[i] = l[0];
        } else if (g >= f[n - 1]) {
            raw[i] = l[n - 1];
        } else {
            // f[k] <= g < f[k + 1], so the segment never has zero width.
            const qsizetype k = std::upper_bound(f, f + n, g) - f - 1;
            const double t = (g - f[k]) / (f[k + 1] - f[k]);
            raw[i] = l[k] + t * (l[k + 1] - l[k]);
        }
    }

    // The grid is even in log2 f, so the weights depend only on the index distance.
    double weight[kGridPoints];
    const double step_oct = std::log2(40.0) / (kGridPoints - 1);
    for (int d = 0; d < kGridPoints; ++d) {
        const double z = d * step_oct / kSmoothSigma_oct;
        weight[d] = std::exp(-0.5 * z * z);
    }
    outFreqs.resize(kGridPoints);
    outLevels.resize(kGridPoints);
    for (int j = 0; j < kGridPoints; ++j) {
        double sw = 0;
        double swl = 0;
        for (int k = 0; k < kGridPoints; ++k) {
            const double w = weight[std::abs(k - j)];
            sw += w;
            swl += w * raw[k];
        }
        outFreqs[j] = grid[j];
        outLevels[j] = swl / sw;
    }
}

CabinFit fitCabin(const QList<double>& freqs, const QList<double>& levels) {
    std::vector<double> f;
    std::vector<double> level;
    const qsizetype count = std::min(freqs.size(), levels.size());
    for (qsizetype k = 0; k < count; ++k) {
        if (freqs[k] >= kFitLo_Hz && freqs[k] <= kFitHi_Hz && std::isfinite(levels[k])) {
            f.push_back(freqs[k]);
            level.push_back(levels[k]);
        }
    }
    if (f.size() < size_t(kMinFitPoints)) {
        return failure(QStringLiteral("Fit failed — fewer than %1 points lie between 10 and "
                                      "80 Hz.")
                           .arg(kMinFitPoints));
    }

    std::vector<double> r(f.size());
    double best = 1e30;
    double bestF = 0;
    double bestQ = 0;
    double bestMean = 0;
    bool found = false;
    auto consider = [&](double f0, double Q) {
        const Residual res = residualOf(f, level, f0, Q, r);
        if (res.rms < best) {
            best = res.rms;
            bestF = f0;
            bestQ = Q;
            bestMean = res.mean;
            found = true;
            return true;
        }
        return false;
    };

    for (int i = 0; i < 111; ++i) {
        const double f0 = 15 + 0.5 * i;
        double Q = 0.4;
        for (int j = 0; j < 57; ++j) {
            consider(f0, Q);
            Q += 0.1;
        }
    }
    if (!found) { // every candidate overflowed: levels far outside anything measurable
        return failure(QStringLiteral("Fit failed — the levels are far outside anything "
                                      "measured."));
    }

    double rowBestF = bestF;
    for (double f0 = std::max(kFitLo_Hz, bestF - 1);
         f0 <= rowBestF + 1 + kStepTolerance && f0 <= kFineF0Max + kStepTolerance; f0 += 0.05) {
        for (double Q = std::max(0.2, bestQ - 0.2);
             Q <= bestQ + 0.2 + kStepTolerance && Q <= kFineQMax + kStepTolerance; Q += 0.02)
            consider(f0, Q);
        rowBestF = bestF;
    }

    const bool f0OnGrid =
        bestF >= kGridF0Lo - kStepTolerance && bestF <= kGridF0Hi + kStepTolerance;
    const bool qOnGrid = bestQ >= kGridQLo - kStepTolerance && bestQ <= kGridQHi + kStepTolerance;
    if (!f0OnGrid || !qOnGrid) {
        return failure(
            !f0OnGrid ? QStringLiteral("Fit failed — the best fit lies at the edge of what the fit "
                                       "searches: f0 %1 Hz, where it searches 15–70 Hz.")
                            .arg(QString::number(bestF, 'f', 1))
                      : QStringLiteral("Fit failed — the best fit lies at the edge of what the fit "
                                       "searches: Q %1, where it searches 0.4–6.")
                            .arg(QString::number(bestQ, 'f', 2)));
    }
    if (!(best <= kMaxFitRms_dB)) {
        return failure(QStringLiteral("Fit failed — the best fit (f0 %1 Hz, Q %2) leaves an RMS "
                                      "error of %3 dB; a cabin fit may leave up to %4 dB.")
                           .arg(QString::number(bestF, 'f', 1), QString::number(bestQ, 'f', 2),
                                QString::number(best, 'f', 2),
                                QString::number(kMaxFitRms_dB, 'f', 0)));
    }

    CabinFit fit;
    fit.ok = true;
    fit.f0 = bestF;
    fit.Q = bestQ;
    fit.rms = best;
    fit.offset = bestMean;
    return fit;
}

CabinFit fitFromSweepPair(const QByteArray& nearfieldText, const QByteArray& listeningText) {
    QList<double> nf, nl, lf, ll;
    const bool nearRead = parseRewExport(nearfieldText, nf, nl);
    const bool listenRead = parseRewExport(listeningText, lf, ll);
    if (!nearRead || !listenRead) {
        return failure(
            !nearRead ? unreadProblem(nearfieldText, nf.size(), QStringLiteral("nearfield file"))
                      : unreadProblem(listeningText, lf.size(),
                                      QStringLiteral("listening-position file")));
    }
    // Outside its data logResample holds the end levels: a file that does not reach into the
    // band would have the fit run on invented points.
    for (const auto& [freqs, file] : {std::pair{&nf, QStringLiteral("nearfield file")},
                                      std::pair{&lf, QStringLiteral("listening-position file")}}) {
        const QString problem = coverageProblem(*freqs, file);
        if (!problem.isEmpty()) return failure(problem);
    }
    // Two levels for one frequency: two sweeps in one file, or two columns read as one.
    for (const auto& [freqs, levels, file] :
         {std::tuple{&nf, &nl, QStringLiteral("nearfield file")},
          std::tuple{&lf, &ll, QStringLiteral("listening-position file")}}) {
        const QString problem = repeatProblem(*freqs, *levels, file);
        if (!problem.isEmpty()) return failure(problem);
    }
    QList<double> grid, nearLevels, grid2, listenLevels;
    logResample(nf, nl, grid, nearLevels);
    logResample(lf, ll, grid2, listenLevels);
    QList<double> diff(grid.size());
    for (qsizetype i = 0; i < grid.size(); ++i)
        diff[i] = listenLevels[i] - nearLevels[i];

    // The same measurement twice (perhaps at another level) leaves a flat difference.
    const auto [lowest, highest] = std::minmax_element(diff.cbegin(), diff.cend());
    if (!diff.isEmpty() && *highest - *lowest < kSameMeasurement_dB) {
        return failure(QStringLiteral("Fit failed — the two files hold the same measurement; "
                                      "the second should be taken at the listening position."));
    }

    CabinFit fit = fitCabin(grid, diff);
    double sum = 0;
    int n = 0;
    double bassSum = 0;
    int bassCount = 0;
    for (qsizetype i = 0; i < grid.size(); ++i) {
        if (grid[i] >= 150 && grid[i] <= 400) {
            sum += diff[i];
            ++n;
        }
        if (grid[i] <= kSwapBassTop_Hz) {
            bassSum += diff[i];
            ++bassCount;
        }
    }
    if (fit.ok) {
        if (n > 0) fit.gain = fit.offset - sum / n;
        if (!(fit.gain >= kMinGain_dB && fit.gain <= kMaxGain_dB)) {
            const double gain = fit.gain;
            fit = {};
            fit.problem = QStringLiteral("Fit failed — the fitted gain of %1 dB lies outside the "
                                         "%2 to %3 dB a cabin environment may hold.")
                              .arg(QString::number(gain, 'f', 1), QString::number(kMinGain_dB),
                                   QString::number(kMaxGain_dB));
        }
    }
    // A cabin lifts the bass; a pair whose listening position reads well below the nearfield
    // there, against the midband, was most likely chosen the wrong way round.
    if (!fit.ok && n > 0 && bassCount > 0 && bassSum / bassCount - sum / n < -kSwapDrop_dB)
        fit.problem += QStringLiteral(" The listening-position file reads %1 dB below the "
                                      "nearfield in the bass, against the midband: are the two "
                                      "files swapped?")
                           .arg(QString::number(sum / n - bassSum / bassCount, 'f', 1));
    return fit;
}

} // namespace cabingain
