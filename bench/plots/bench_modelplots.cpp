// Paint time of the six model plots with ten vented models at 100 W, 1000 x 400 px, rendered
// offscreen into an image, beside the time of the bare solver calls for the same points.
//   full:  every model edited (its volume moved by a millilitre), so every curve is sampled
//          and stroked again;
//   edit:  one model edited, the active one: its curves are sampled again, every curve stroked;
//   hover: the pointer moves over the plot (a repaint with the read-out); hover150 the same at
//          a pixel ratio of 1.5 with the plot starting inside a device pixel;
//   solver: only the solver calls one full paint needs, without any drawing.

#include "drivelimits.h"
#include "modelplots.h"
#include "ported.h"
#include "theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1000;
constexpr int kH = 400;
constexpr double kWatts = 100;

QList<BoxModel> tenVented() {
    QList<BoxModel> list;
    const QList<QColor> palette = Theme::instance().curvePalette();
    for (int i = 0; i < 10; ++i) {
        BoxModel m;
        m.name = QStringLiteral("Vented %1").arg(i + 1);
        m.encType = 1;
        m.fs = 28 + i;
        m.Qms = 5;
        m.Qes = 0.4;
        m.Re = 6;
        m.mms_g = 50;
        m.BL = 10;
        m.Sd_cm2 = 500;
        m.volumeL = 40 + 4 * i;
        m.fb = 26 + 2 * i;
        m.QL = 7;
        m.fc = m.fb;
        m.f3 = m.fb * 1.1;
        m.sensitivity_dB = 88;
        m.portPipeResonance = 400;
        m.xmax_mm = 10;
        m.xlim_mm = 15;
        m.pe_W = 300;
        m.color = palette[i % palette.size()];
        list.append(m);
    }
    return list;
}

std::unique_ptr<PlotBase> makePlot(int kind) {
    switch (kind) {
    case 0:
        return std::make_unique<ResponsePlot>();
    case 1:
        return std::make_unique<GroupDelayPlot>();
    case 2:
        return std::make_unique<VoltagePlot>();
    case 3:
        return std::make_unique<ExcursionPlot>();
    case 4:
        return std::make_unique<PortVelocityPlot>();
    default:
        return std::make_unique<MaxSplPlot>();
    }
}

const char* const kNames[] = {"response",  "groupDelay", "ampLoad",
                              "excursion", "portSpeed",  "maxSpl"};

// ratio: the image's pixel ratio; at 1.5 the plot is drawn 13 px in, so that it starts inside a
// device pixel, as a widget at an odd position does on a screen scaled to 150 %.
enum class Change { All, One, Hover };

void paint(benchmark::State& state, int kind, Change change, double ratio = 1) {
    const bool hover = change == Change::Hover;
    const QList<BoxModel> models = tenVented();
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setPower(kWatts);
    plot->setModels(models, 0);
    plot->resize(kW, kH);
    const QPoint offset = ratio == 1 ? QPoint(0, 0) : QPoint(13, 7);
    QImage img(int((kW + offset.x()) * ratio), int((kH + offset.y()) * ratio),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    plot->render(&img, offset);
    int step = 0;
    for (auto _ : state) {
        if (hover) {
            // Two positions over the plot area, so that every iteration moves the read-out.
            const QPointF pos(300 + 200 * (step++ & 1), 150);
            QMouseEvent move(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(plot.get(), &move);
        } else {
            // Edited models in a new list, as the page hands them over after an edit.
            QList<BoxModel> copy = models;
            const double dv = (++step & 1) ? 0.001 : 0;
            for (qsizetype i = 0; i < (change == Change::All ? copy.size() : 1); ++i)
                copy[i].volumeL += dv;
            plot->setModels(copy, 0);
        }
        plot->render(&img, offset);
        benchmark::DoNotOptimize(img.constBits());
    }
}

double logPoint(double l0, double l1, int i, int n) {
    return std::pow(10.0, l0 + (l1 - l0) * (double(i) / (n - 1)));
}

// The distinct frequencies a full paint solves at: n curve points, plus the scan points of an
// m-point scan that fall between curve points.
template <class Solve> double sweep(int n, int scan, Solve solve) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += solve(logPoint(1, 3, i, n));
    for (int i = 0; i < scan; ++i) {
        if ((i * (n - 1)) % (scan - 1) != 0) sum += solve(logPoint(1, 3, i, scan));
    }
    return sum;
}

void solvers(benchmark::State& state, int kind) {
    const QList<BoxModel> models = tenVented();
    for (auto _ : state) {
        double sum = 0;
        for (const BoxModel& m : models) {
            switch (kind) {
            case 0:
                sum += pp::portedSplRaw(m, 1000, kWatts);
                sum += sweep(501, 301, [&](double f) {
                    const pp::PortedResult r = pp::portedSolve(m, f, kWatts);
                    return std::abs(r.cone - r.port);
                });
                break;
            case 1:
                sum += sweep(501, 201, [&](double f) {
                    const double df = std::max(0.02, 0.002 * f);
                    const pp::PortedResult a = pp::portedSolve(m, f + df, 0);
                    const pp::PortedResult b = pp::portedSolve(m, f - df, 0);
                    return std::arg((a.cone - a.port) * std::conj(b.cone - b.port));
                });
                break;
            case 2:
                sum += sweep(501, 61, [&](double f) { return pp::portedSolve(m, f, kWatts).zMag; });
                break;
            case 3:
                sum += sweep(501, 81, [&](double f) { return coneDisplacement_mm(m, f, kWatts); });
                break;
            case 4:
                sum += sweep(501, 81,
                             [&](double f) { return pp::portedSolve(m, f, kWatts).portSpeed; });
                break;
            default: {
                const SplContext ctx = makeSplContext(m);
                for (int i = 0; i < 201; ++i) {
                    const double f = logPoint(1, 3, i, 201);
                    sum += splSmallSignalDb(m, ctx, f) + maxPowerAt(m, f).watts;
                }
                break;
            }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// What the toolkit alone takes to stroke one curve of 501 points across the plot, antialiased, in
// the two pens most curves use: the cost every full paint pays per curve.
void strokeOne(benchmark::State& state, QPen pen) {
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    std::vector<QPointF> pts;
    for (int i = 0; i < 501; ++i)
        pts.emplace_back(58 + 926.0 * i / 500, 200 + 120 * std::sin(i / 40.0));
    for (auto _ : state) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(QRectF(58, 16, 926, 342));
        p.setPen(pen);
        p.drawPolyline(pts.data(), int(pts.size()));
    }
}

void registerAll() {
    benchmark::RegisterBenchmark("stroke/solid3", [](benchmark::State& s) {
        strokeOne(s, QPen(QColor(245, 158, 11), 3));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("stroke/dotted1.2alpha70", [](benchmark::State& s) {
        strokeOne(s, QPen(QColor(245, 158, 11, 70), 1.2, Qt::DotLine));
    })->Unit(benchmark::kMillisecond);
    for (int kind = 0; kind < 6; ++kind) {
        const std::string name = kNames[kind];
        benchmark::RegisterBenchmark(("paint/full/" + name).c_str(), [kind](benchmark::State& s) {
            paint(s, kind, Change::All);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("paint/edit/" + name).c_str(), [kind](benchmark::State& s) {
            paint(s, kind, Change::One);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("paint/hover/" + name).c_str(), [kind](benchmark::State& s) {
            paint(s, kind, Change::Hover);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("paint/hover150/" + name).c_str(), [kind](
                                                                             benchmark::State& s) {
            paint(s, kind, Change::Hover, 1.5);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("solver/" + name).c_str(), [kind](benchmark::State& s) {
            solvers(s, kind);
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_modelplots"));
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
