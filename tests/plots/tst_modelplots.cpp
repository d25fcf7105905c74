#include "modelplots.h"
#include "ppcore.h"
#include "theme.h"

#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <complex>
#include <memory>

using cd = std::complex<double>;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 1000;
constexpr int kH = 400;
const QColor kRed(255, 40, 40);
const QColor kBlue(40, 40, 255);

// A 12-inch driver in 50 L sealed: alpha = Vas/Vb = 2, so fc = fs·√3 and Qtc = Qts·√3. The
// derived block is filled here the way the enclosure page fills it.
BoxModel sealed() {
    BoxModel m;
    m.name = QStringLiteral("Sealed");
    m.encType = 0;
    m.fs = 30;
    m.Vas_L = 100;
    m.Qts = 0.4;
    m.Qms = 5;
    m.Qes = 0.4 * 5 / (5 - 0.4);
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.alpha = 2;
    m.fc = 30 * std::sqrt(3.0);
    m.Qtc = 0.4 * std::sqrt(3.0);
    m.sensitivity_dB = 88;
    m.color = kRed;
    return m;
}

BoxModel vented() {
    BoxModel m;
    m.name = QStringLiteral("Vented");
    m.encType = 1;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.fb = 30;
    m.QL = 7;
    m.fc = 30;
    m.sensitivity_dB = 88;
    m.color = kRed;
    return m;
}

// Closed-form sealed response: a second-order high-pass at fc with Q Qtc on the sensitivity.
double sealedSpl(const BoxModel& m, double f, double watts) {
    const double w = f / m.fc;
    const double d = std::pow(1 - w * w, 2) + std::pow(w / m.Qtc, 2);
    return m.sensitivity_dB + 10 * std::log10(watts) + 10 * std::log10(std::pow(w, 4) / d);
}

// The driver on its closed-box suspension: Zm = Rmc + j(ωM − 1/(ωCmc)), Zin = Re + BL²/Zm.
struct SealedDrive {
    cd zm;
    cd zin;
};
SealedDrive sealedDrive(const BoxModel& m, double f) {
    const double mass = m.mms_g / 1000;
    const double wc = 2 * kPi * m.fc;
    const double cmc = 1 / (wc * wc * mass);
    const double rmc = wc * mass / (m.Qms * std::sqrt(1 + m.alpha));
    const double w = 2 * kPi * f;
    const cd zm(rmc, w * mass - 1 / (w * cmc));
    return {zm, m.Re + m.BL * m.BL / zm};
}

// Peak cone travel in mm: velocity BL·I/|Zm| over ω, the current of P watts into |Zin|.
double sealedExcursion(const BoxModel& m, double f, double watts) {
    const SealedDrive d = sealedDrive(m, f);
    const double amps = std::sqrt(watts / std::abs(d.zin));
    return m.BL * amps / std::abs(d.zm) / (2 * kPi * f) * 1000;
}

// The vented box's linear lumped circuit (valid where the port air speed is so low that its
// loss is negligible): the driver drives the box compliance in parallel with the port's mass
// and loss. Volume velocities per volt of the cone and through the port, and the input
// impedance.
struct VentedDrive {
    cd cone;
    cd port;
    double zin;
};
VentedDrive ventedDrive(const BoxModel& m, double f) {
    const double c = pp::g_C;
    const double w = 2 * kPi * f;
    const double mms = m.mms_g / 1000;
    const double sd = m.Sd_cm2 * 1e-4;
    const double cms = 1 / std::pow(2 * kPi * m.fs, 2) / mms;
    const cd zm(2 * kPi * m.fs * mms / m.Qms, w * mms - 1 / (w * cms));
    const double cab = m.volumeL / 1000 / (1.2 * c * c);
    const double wb = 2 * kPi * m.fb;
    const double map = 1 / (cab * wb * wb);
    const cd zp(wb * map / m.QL, w * map);
    const cd zc(0, -1 / (w * cab));
    const cd zbox = zp * zc / (zp + zc);
    const cd den = m.Re * (zm + sd * sd * zbox) + m.BL * m.BL;
    const cd cone = m.BL * sd / den;
    return {cone, cone * zbox / zp, std::abs(m.Re + m.BL * m.BL / (zm + sd * sd * zbox))};
}

// Port air speed of the vented box at low power.
double ventedPortSpeed(const BoxModel& m, double f, double watts) {
    const VentedDrive d = ventedDrive(m, f);
    const double area = kPi * std::pow(m.portWidth_mm / 2000, 2);
    return std::abs(d.port) * std::sqrt(watts * d.zin) / area;
}

// Level of the vented box: the sensitivity belongs to the output ω·|cone − port| at 1 kHz.
double ventedSpl(const BoxModel& m, double f, double watts) {
    const VentedDrive d = ventedDrive(m, f);
    const VentedDrive r = ventedDrive(m, 1000);
    return m.sensitivity_dB + 10 * std::log10(watts) +
           20 * std::log10(f * std::abs(d.cone - d.port) / (1000 * std::abs(r.cone - r.port)));
}

QImage render(QWidget& w) {
    w.resize(kW, kH);
    QImage img(kW, kH, QImage::Format_ARGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// The plot rectangle of every plot but the amplifier load plot in its three-axis mode.
const QRectF kArea(58, 16, kW - 74, kH - 58);

int columnOf(double f, double fmin = 10, double fmax = 1000) {
    return int(kArea.left() + kArea.width() * std::log10(f / fmin) / std::log10(fmax / fmin));
}

// The frequency at the centre of a pixel column.
double freqAtColumn(int x, double fmin = 10, double fmax = 1000) {
    const double t = (x + 0.5 - kArea.left()) / kArea.width();
    return fmin * std::pow(fmax / fmin, t);
}

double yOf(double v, double lo, double hi) {
    return kArea.top() + kArea.height() * (hi - v) / (hi - lo);
}

// How much of colour c a pixel shows over the plot background, 0..1, in c's strongest channel.
double coverage(QRgb px, const QColor& c, const QColor& bg) {
    const bool red = c.red() >= c.blue();
    const double v = red ? qRed(px) : qBlue(px);
    const double b = red ? bg.red() : bg.blue();
    const double full = red ? c.red() : c.blue();
    const double other = red ? qBlue(px) : qRed(px);
    const double otherBg = red ? bg.blue() : bg.red();
    // A pixel of another hue (grid, text) is not this curve.
    if (std::abs(other - otherBg) > 0.5 * std::abs(v - b) + 12) return 0;
    return std::clamp((v - b) / (full - b), 0.0, 1.0);
}

struct Cut {
    double centre = -1; // pixel y of the curve's centre in the column
    double width = 0;   // summed coverage: the line's thickness in pixels
};

// Where a curve of colour c crosses column x between rows y0 and y1.
Cut cutAt(const QImage& img, int x, int y0, int y1, const QColor& c) {
    const QColor bg = Theme::instance().plotBg();
    double sum = 0, moment = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, img.height() - 1); ++y) {
        const double k = coverage(img.pixel(x, y), c, bg);
        if (k < 0.1) continue;
        sum += k;
        moment += k * (y + 0.5);
    }
    return sum > 0 ? Cut{moment / sum, sum} : Cut{};
}

// The strongest crossing of a curve of colour c in column x: the cut around its most covered
// pixel, so that faint grid lines elsewhere in the column do not count.
Cut peakCut(const QImage& img, int x, const QRectF& area, const QColor& c) {
    const QColor bg = Theme::instance().plotBg();
    int best = -1;
    double most = 0.5;
    for (int y = int(area.top()); y <= int(area.bottom()); ++y) {
        const double k = coverage(img.pixel(x, y), c, bg);
        if (k > most) {
            most = k;
            best = y;
        }
    }
    return best < 0 ? Cut{} : cutAt(img, x, best - 6, best + 6, c);
}

// The curve of colour c passes within 1 px of (x, y).
void verifyPasses(const QImage& img, int x, double y, const QColor& c) {
    const Cut cut = cutAt(img, x, int(y) - 6, int(y) + 6, c);
    QVERIFY2(cut.width > 0.5, qPrintable(QStringLiteral("no curve near x %1 y %2").arg(x).arg(y)));
    QVERIFY2(std::abs(cut.centre - y) < 1.0,
             qPrintable(QStringLiteral("curve at y %1, expected %2").arg(cut.centre).arg(y)));
}

// The level range a plot drew, read back through the public lock.
axisscale::Range drawnRange(PlotBase& plot, AxisId a) {
    plot.setLevelsLocked(true);
    const std::optional<axisscale::Range> r = plot.axisRange(a);
    plot.setLevelsLocked(false);
    return r.value_or(axisscale::Range{-1, -1});
}

// Pixels in a rectangle that show at least 30 % of colour c over the plot background, and no
// other hue.
int countTinted(const QImage& img, const QRect& r, const QColor& c) {
    const QColor bg = Theme::instance().plotBg();
    const double dr = c.red() - bg.red(), dg = c.green() - bg.green(), db = c.blue() - bg.blue();
    const double len2 = dr * dr + dg * dg + db * db;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor px = img.pixelColor(x, y);
            const double pr = px.red() - bg.red(), pg = px.green() - bg.green(),
                         pb = px.blue() - bg.blue();
            const double k = (pr * dr + pg * dg + pb * db) / len2;
            const double off = std::hypot(pr - k * dr, pg - k * dg, pb - k * db);
            if (k > 0.3 && off < 0.25 * std::sqrt(len2) + 6) ++n;
        }
    }
    return n;
}

// Pixels of colour c in a rectangle.
int countColour(const QImage& img, const QRect& r, const QColor& c, int tolerance = 40) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor px = img.pixelColor(x, y);
            if (std::abs(px.red() - c.red()) + std::abs(px.green() - c.green()) +
                    std::abs(px.blue() - c.blue()) <
                tolerance)
                ++n;
        }
    }
    return n;
}

// Blocks of 2 × 2 device pixels that are not one colour: none when an image was drawn at half
// the resolution and doubled.
int mixedBlocks(const QImage& img) {
    int n = 0;
    for (int y = 0; y + 1 < img.height(); y += 2) {
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p ||
                img.pixel(x + 1, y + 1) != p)
                ++n;
        }
    }
    return n;
}

std::unique_ptr<PlotBase> makePlot(const QString& kind) {
    if (kind == "response") return std::make_unique<ResponsePlot>();
    if (kind == "delay") return std::make_unique<GroupDelayPlot>();
    if (kind == "load") return std::make_unique<VoltagePlot>();
    if (kind == "excursion") return std::make_unique<ExcursionPlot>();
    if (kind == "port") return std::make_unique<PortVelocityPlot>();
    return std::make_unique<MaxSplPlot>();
}

} // namespace

class TestModelPlots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyRanges_data();
    void emptyRanges();
    void responseCurve_data();
    void responseCurve();
    void responseVented();
    void responseAllPointsCut();
    void groupDelayCurve();
    void impedanceCurve();
    void excursionCurve();
    void portSpeedCurve();
    void maxSplCurve();
    void filterPerPlot_data();
    void filterPerPlot();
    void printMode();
    void printModeOtherPlots_data();
    void printModeOtherPlots();
    void portSpeedLimits_data();
    void portSpeedLimits();
    void changesShowAtNextPaint_data();
    void changesShowAtNextPaint();
    void framesAtDeviceResolution_data();
    void framesAtDeviceResolution();
    void fractionalDeviceOffset();
    void pdfKeepsVectors_data();
    void pdfKeepsVectors();
    void frameWordsInWidgetFont_data();
    void frameWordsInWidgetFont();
};

void TestModelPlots::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_modelplots"));
    Theme::instance().setMode(Theme::Dark);
}

void TestModelPlots::init() {
    pp::g_C = 344;
}

void TestModelPlots::emptyRanges_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::newRow("response") << "response" << 60.0 << 110.0;
    QTest::newRow("group delay") << "delay" << 0.0 << 12.0;
    QTest::newRow("amplifier load") << "load" << 0.0 << 10.0;
    QTest::newRow("excursion") << "excursion" << 0.0 << 2.0;
    QTest::newRow("port speed") << "port" << 0.0 << 1.2;
    QTest::newRow("maximum SPL") << "max" << 75.0 << 125.0;
}

void TestModelPlots::emptyRanges() {
    QFETCH(QString, kind);
    QFETCH(double, lo);
    QFETCH(double, hi);
    // An empty list, and a model without the data the plot needs, which counts as none.
    BoxModel empty;
    empty.encType = kind == "port" ? 1 : 0;
    for (const QList<BoxModel>& models : {QList<BoxModel>{}, QList<BoxModel>{empty}}) {
        const std::unique_ptr<PlotBase> plot = makePlot(kind);
        plot->setModels(models, models.isEmpty() ? -1 : 0);
        const QImage img = render(*plot);
        const axisscale::Range r = drawnRange(*plot, AxisId::Left);
        QCOMPARE(r.lo, lo);
        QVERIFY(std::abs(r.hi - hi) < 1e-9);
        if (kind == "load") {
            QCOMPARE(drawnRange(*plot, AxisId::InnerRight).hi, 0.75);
            QCOMPARE(drawnRange(*plot, AxisId::OuterRight).hi, 15.0);
        }
        // The message in the middle of the plot, in the dim-line colour.
        const QPoint c = kArea.center().toPoint();
        QVERIFY(countTinted(img, QRect(c.x() - 200, c.y() - 10, 400, 20),
                            Theme::instance().plotDimLine()) > 50);
    }
}

void TestModelPlots::responseCurve_data() {
    QTest::addColumn<double>("watts");
    QTest::addColumn<int>("hpfOrder");
    QTest::addColumn<double>("cabinGain");
    QTest::addColumn<double>("f");
    QTest::newRow("1 W at 30 Hz") << 1.0 << 0 << 0.0 << 30.0;
    QTest::newRow("100 W at 40 Hz") << 100.0 << 0 << 0.0 << 40.0;
    QTest::newRow("filter 2 at 25 Hz") << 1.0 << 2 << 0.0 << 25.0;
    QTest::newRow("filter 4 at 35 Hz") << 1.0 << 4 << 0.0 << 35.0;
    QTest::newRow("cabin +10 dB at 28 Hz") << 1.0 << 0 << 10.0 << 28.0;
}

void TestModelPlots::responseCurve() {
    QFETCH(double, watts);
    QFETCH(int, hpfOrder);
    QFETCH(double, cabinGain);
    QFETCH(double, f);
    BoxModel m = sealed();
    m.hpfOrder = hpfOrder;
    m.hpfFreq = 30;
    ResponsePlot plot;
    plot.setPower(watts);
    if (cabinGain != 0) plot.setCabinEnv(cabingain::CabinEnv{40, 0.7, cabinGain});
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{40, 130});
    const QImage img = render(plot);

    const int x = columnOf(f);
    const double fc = freqAtColumn(x);
    double level = sealedSpl(m, fc, watts);
    // Butterworth high-pass of order n: |H|² = x^(2n)/(1 + x^(2n)).
    if (hpfOrder > 0) {
        const double x2n = std::pow(fc / 30, 2 * hpfOrder);
        level += 10 * std::log10(x2n / (1 + x2n));
    }
    // Cabin: the resonance added to the gain, rounded into 0 dB from above.
    if (cabinGain != 0) {
        const double r = fc / 40;
        const double s = cabinGain - 10 * std::log10(std::pow(1 - r * r, 2) + std::pow(r / 0.7, 2));
        level += (s + std::sqrt(s * s + 4)) / 2;
    }
    verifyPasses(img, x, yOf(level, 40, 130), kRed);
}

void TestModelPlots::responseVented() {
    // The total curve of a vented box, ω·|cone − port| referred to its value at 1 kHz, where
    // the level is the sensitivity at the applied power.
    const BoxModel m = vented();
    const double watts = 0.01;
    ResponsePlot plot;
    plot.setPower(watts);
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{20, 90});
    const QImage img = render(plot);
    // Where the dashed cone and dotted port curves run clear of the total.
    for (double f : {35.0, 50.0, 70.0, 200.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(ventedSpl(m, freqAtColumn(x), watts), 20, 90), kRed);
    }
}

void TestModelPlots::responseAllPointsCut() {
    // A 4th-order bandpass whose every point lies 150 dB down (a subsonic filter with its
    // corner far above the range): it has data, no point counts, and the plot takes the range
    // of an empty list instead of rounding unset extremes.
    BoxModel m = vented();
    m.encType = 3;
    m.peakLevel_dB = 90;
    m.hpfOrder = 4;
    m.hpfFreq = 1e6;
    ResponsePlot plot;
    plot.setModels({m}, 0);
    render(plot);
    const axisscale::Range r = drawnRange(plot, AxisId::Left);
    QCOMPARE(r.lo, 60.0);
    QCOMPARE(r.hi, 110.0);
}

void TestModelPlots::groupDelayCurve() {
    BoxModel m = sealed();
    GroupDelayPlot plot;
    plot.setModels({m}, 0);
    const QImage img = render(plot);
    QCOMPARE(drawnRange(plot, AxisId::Left).hi, 12.0); // 1000/(2π·52·0.69) = 4.4 ms < 10
    // Group delay of s²/(s² + s/Q + 1) at W = f/fc: (1/(ωc·Q))·(1 + W²)/((1 − W²)² + (W/Q)²).
    for (double f : {20.0, 45.0, 120.0}) {
        const int x = columnOf(f);
        const double w = freqAtColumn(x) / m.fc;
        const double d = std::pow(1 - w * w, 2) + std::pow(w / m.Qtc, 2);
        const double ms = 1000 / (2 * kPi * m.fc * m.Qtc) * (1 + w * w) / d;
        verifyPasses(img, x, yOf(ms, 0, 12), kRed);
    }
}

void TestModelPlots::impedanceCurve() {
    BoxModel m = sealed();
    VoltagePlot plot;
    plot.mode = 1;
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::OuterRight, axisscale::Range{0, 40});
    const QImage img = render(plot);
    for (double f : {25.0, 40.0, 150.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(std::abs(sealedDrive(m, freqAtColumn(x)).zin), 0, 40), kRed);
    }
    // Re of the one driver: the dotted marker at 6 Ω.
    const int y6 = int(yOf(6, 0, 40));
    QVERIFY(countTinted(img, QRect(280, y6 - 1, 60, 3), Theme::instance().plotDimLine()) > 10);
}

void TestModelPlots::excursionCurve() {
    BoxModel m = sealed();
    ExcursionPlot plot;
    plot.setPower(10);
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, 6});
    const QImage img = render(plot);
    for (double f : {25.0, 40.0, 80.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(sealedExcursion(m, freqAtColumn(x), 10), 0, 6), kRed);
    }
}

void TestModelPlots::portSpeedCurve() {
    const BoxModel m = vented();
    const double watts = 0.01;
    PortVelocityPlot plot;
    plot.setPower(watts);
    plot.setModels({m}, 0);
    const double top = 2 * ventedPortSpeed(m, 30, watts);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, top});
    const QImage img = render(plot);
    for (double f : {24.0, 40.0, 60.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(ventedPortSpeed(m, freqAtColumn(x), watts), 0, top), kRed);
    }
}

void TestModelPlots::maxSplCurve() {
    BoxModel m = sealed();
    m.xmax_mm = 5;
    m.hpfOrder = 4; // the filter plays no part here
    m.hpfFreq = 40;
    MaxSplPlot plot;
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{70, 120});
    const QImage img = render(plot);
    // Excursion grows as √P: the ceiling is where it reaches Xmax, P = (Xmax/x at 1 W)².
    // The curve is drawn through 201 points, so check at three of them.
    for (int i : {20, 50, 80}) {
        const double f = 10 * std::pow(100.0, i / 200.0);
        const double watts = std::pow(5 / sealedExcursion(m, f, 1), 2);
        QVERIFY(watts < 20000);
        const double x = kArea.left() + kArea.width() * i / 200.0;
        verifyPasses(img, int(x), yOf(sealedSpl(m, f, watts), 70, 120), kRed);
    }
}

void TestModelPlots::filterPerPlot_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("order");
    for (const char* kind : {"delay", "load", "excursion", "port"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, 12 dB/oct").arg(kind))) << QString(kind) << 2;
        QTest::newRow(qPrintable(QStringLiteral("%1, 24 dB/oct").arg(kind))) << QString(kind) << 4;
    }
}

void TestModelPlots::filterPerPlot() {
    // A subsonic filter at 40 Hz: the group-delay plot adds the filter's delay, the amplifier
    // load, excursion and port air speed plots drive the model with the power the filter
    // passes, P·|H|², |H|² = x^(2n)/(1 + x^(2n)) for a Butterworth high-pass of order n.
    QFETCH(QString, kind);
    QFETCH(int, order);
    const double corner = 40;
    const double watts = kind == "port" ? 0.01 : 10;
    BoxModel m = kind == "port" ? vented() : sealed();
    m.hpfOrder = order;
    m.hpfFreq = corner;
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setPower(watts);
    plot->setModels({m}, 0);
    double top = 0;
    if (kind == "delay") top = 60;
    if (kind == "load") {
        top = 25;
        // Current and impedance pressed to the bottom, away from the voltage.
        plot->setAxisRange(AxisId::InnerRight, axisscale::Range{0, 100});
        plot->setAxisRange(AxisId::OuterRight, axisscale::Range{0, 1000});
    }
    if (kind == "excursion") top = 10;
    if (kind == "port") top = 2 * ventedPortSpeed(m, 30, watts);
    plot->setAxisRange(AxisId::Left, axisscale::Range{0, top});
    const QImage img = render(*plot);

    // Group delay of one section s²/(s² + s/Q + 1) with its corner at fc, in ms.
    auto sectionDelay = [](double f, double fc, double q) {
        const double w = f / fc;
        const double d = std::pow(1 - w * w, 2) + std::pow(w / q, 2);
        return 1000 / (2 * kPi * fc * q) * (1 + w * w) / d;
    };
    // The amplifier load plot keeps 88 px right of its area for the current and impedance axes.
    const QRectF area(kArea.left(), kArea.top(), kind == "load" ? kW - 146 : kArea.width(),
                      kArea.height());
    for (double f : {32.0, 40.0, 50.0}) {
        const int x = int(area.left() + area.width() * std::log10(f / 10) / 2);
        const double fx = 10 * std::pow(100.0, (x + 0.5 - area.left()) / area.width());
        const double x2n = std::pow(fx / corner, 2 * order);
        const double passed = watts * x2n / (1 + x2n);
        double expected = 0;
        if (kind == "delay") {
            expected = sectionDelay(fx, m.fc, m.Qtc);
            expected += order == 2 ? sectionDelay(fx, corner, 1 / std::sqrt(2.0))
                                   : sectionDelay(fx, corner, 1.3065629648763764) +
                                         sectionDelay(fx, corner, 0.541196100146197);
        }
        if (kind == "load") expected = std::sqrt(std::abs(sealedDrive(m, fx).zin) * passed);
        if (kind == "excursion") expected = sealedExcursion(m, fx, passed);
        if (kind == "port") expected = ventedPortSpeed(m, fx, passed);
        QVERIFY(expected > 0.03 * top && expected < 0.95 * top);
        verifyPasses(img, x, area.top() + area.height() * (top - expected) / top, kRed);
    }
}

void TestModelPlots::printMode() {
    // Model 1 is not the active one: on screen thin and faint, in print drawn as active.
    BoxModel quiet = sealed();
    quiet.name = QStringLiteral("Quiet");
    quiet.sensitivity_dB = 80;
    quiet.color = kBlue;
    ResponsePlot plot;
    plot.setModels({sealed(), quiet}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{40, 140});
    const int x = columnOf(600);
    const double y = yOf(sealedSpl(quiet, freqAtColumn(x), 1), 40, 140);
    const QRect legendCorner(int(kArea.right()) - 300, int(kArea.top()), 300, 60);

    const QImage screen = render(plot);
    const Cut thin = cutAt(screen, x, int(y) - 6, int(y) + 6, kBlue);
    QVERIFY(std::abs(thin.width - 1.8 * 100 / 255) < 0.25);
    QVERIFY(countColour(screen, legendCorner, kRed) > 0);

    plot.setPrintMode(true);
    const QImage print = render(plot);
    const Cut full = cutAt(print, x, int(y) - 6, int(y) + 6, kBlue);
    QVERIFY(std::abs(full.centre - y) < 1.0);
    QVERIFY2(std::abs(full.width - 0.7 * 3) < 0.25, qPrintable(QString::number(full.width)));
    QCOMPARE(countColour(print, legendCorner, kRed), 0);
    QCOMPARE(countColour(print, legendCorner, kBlue), 0);
}

void TestModelPlots::printModeOtherPlots_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("legendLeft");
    QTest::newRow("group delay") << "delay" << false;
    QTest::newRow("impedance only") << "load" << true;
    QTest::newRow("excursion") << "excursion" << false;
    QTest::newRow("port speed") << "port" << false;
    QTest::newRow("maximum SPL") << "max" << false;
}

void TestModelPlots::printModeOtherPlots() {
    // The second model is not the active one: on screen it is drawn at width 1.8 with alpha
    // 100, in print as active at 0.7 × 3 = 2.1 px; the legend goes away in print.
    QFETCH(QString, kind);
    QFETCH(bool, legendLeft);
    BoxModel first = kind == "port" ? vented() : sealed();
    BoxModel second = first;
    second.color = kBlue;
    first.xmax_mm = 5;
    second.xmax_mm = 10;
    if (kind != "port") {
        second.fc = 25;
        second.Qtc = 1.2;
    }
    if (kind == "port") second.fb = 45;
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    if (kind == "load") static_cast<VoltagePlot*>(plot.get())->mode = 1;
    plot->setModels({first, second}, 0);
    const QImage screen = render(*plot);
    plot->setPrintMode(true);
    const QImage print = render(*plot);

    // A column where the second curve runs clear of the first and of the edges. A cut across a
    // line of slope s is √(1 + s²) times as thick as the line.
    int x = -1;
    double slope = 0;
    for (int c = int(kArea.left()) + 20; c < int(kArea.right()) - 20 && x < 0; c += 7) {
        const Cut here = peakCut(print, c, kArea, kBlue);
        const Cut left = peakCut(print, c - 4, kArea, kBlue);
        const Cut right = peakCut(print, c + 4, kArea, kBlue);
        const Cut red = peakCut(print, c, kArea, kRed);
        slope = (right.centre - left.centre) / 8;
        if (here.width > 0.5 && left.width > 0.5 && right.width > 0.5 && std::abs(slope) < 1 &&
            here.centre > kArea.top() + 10 && here.centre < kArea.bottom() - 10 &&
            (red.width == 0 || std::abs(red.centre - here.centre) > 15))
            x = c;
    }
    QVERIFY2(x > 0, "no column where the second curve runs alone");
    const double stretch = std::sqrt(1 + slope * slope);
    const Cut full = peakCut(print, x, kArea, kBlue);
    const Cut thin = cutAt(screen, x, int(full.centre) - 6, int(full.centre) + 6, kBlue);
    QVERIFY2(std::abs(full.width - 0.7 * 3 * stretch) < 0.3,
             qPrintable(QStringLiteral("%1 at x %2").arg(full.width).arg(x)));
    QVERIFY2(std::abs(thin.width - 1.8 * 100 / 255 * stretch) < 0.25,
             qPrintable(QStringLiteral("%1 at x %2").arg(thin.width).arg(x)));
    QVERIFY(std::abs(thin.centre - full.centre) < 1);

    // Legend row names are set in the axis colour, which nothing else inside the area uses.
    const int top = int(kArea.top());
    const QRect corner = legendLeft ? QRect(int(kArea.left()), top, 300, 60)
                                    : QRect(int(kArea.right()) - 300, top, 300, 60);
    const QColor ink = Theme::instance().plotAxis();
    QVERIFY(countColour(screen, corner, ink) > 20);
    QCOMPARE(countColour(print, corner, ink), 0);
}

void TestModelPlots::portSpeedLimits_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("portFlare");
    QTest::addColumn<int>("frontFlare");
    QTest::addColumn<QList<int>>("limits");
    QTest::newRow("vented straight") << 1 << 0 << 2 << QList<int>{17};
    QTest::newRow("vented both ends") << 1 << 2 << 0 << QList<int>{28};
    // A 4th-order box's output port is its main port.
    QTest::newRow("4th order") << 3 << 1 << 2 << QList<int>{22};
    // A 6th-order box: the front port by its own flare, the rear port by the main one.
    QTest::newRow("6th order") << 4 << 0 << 2 << QList<int>{28, 17};
}

void TestModelPlots::portSpeedLimits() {
    QFETCH(int, encType);
    QFETCH(int, portFlare);
    QFETCH(int, frontFlare);
    QFETCH(QList<int>, limits);
    BoxModel m = vented();
    m.encType = encType;
    m.portFlare = portFlare;
    m.portFrontFlare = frontFlare;
    BoxModel other = vented();
    other.portFlare = 1; // 22 m/s, shown only in print
    other.color = kBlue;
    PortVelocityPlot plot;
    plot.setPower(0.01); // curves near the bottom, away from the limit lines
    plot.setModels({m, other}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, 40});
    const QColor error = Theme::instance().statusError();
    auto lineAt = [&](const QImage& img, int limit) {
        const int y = int(yOf(limit, 0, 40));
        return countTinted(img, QRect(200, y - 1, 700, 3), error) > 100;
    };
    const QImage screen = render(plot);
    for (int limit : {17, 22, 28})
        QCOMPARE(lineAt(screen, limit), limits.contains(limit));
    plot.setPrintMode(true);
    const QImage print = render(plot);
    for (int limit : {17, 22, 28})
        QCOMPARE(lineAt(print, limit), limits.contains(limit) || limit == 22);
}

void TestModelPlots::changesShowAtNextPaint_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("response") << "response";
    QTest::newRow("group delay") << "delay";
    QTest::newRow("amplifier load") << "load";
    QTest::newRow("excursion") << "excursion";
    QTest::newRow("port speed") << "port";
    QTest::newRow("maximum SPL") << "max";
}

void TestModelPlots::changesShowAtNextPaint() {
    // A plot that has painted before must show exactly what a new plot shows after any change of
    // its inputs: what it keeps between paints never outlives what it was drawn from. The
    // response plot's range remembers the range it showed last, so the new plot is taken through
    // the same states in the same order.
    QFETCH(QString, kind);
    struct State {
        QList<BoxModel> models; // the same list object keeps its identity between states
        double watts = 20;
        double c = 344;
        int active = 0;
        bool print = false;
        bool light = false;
        std::optional<axisscale::Range> lock;
        bool italicAppFont = false;
        bool perDriver = false;
        std::optional<axisscale::Range> freq;
        bool special = false; // response: a cabin curve; amplifier load: impedance only
    };
    // The plot's own font is set, so that a change of the application's font reaches only the
    // legend and marker labels, which take its family and style at their own sizes and weights.
    const QFont appFont = QApplication::font();
    QFont widgetFont = appFont;
    widgetFont.setFamily(appFont.family());
    widgetFont.setPointSizeF(appFont.pointSizeF());
    widgetFont.setItalic(false);
    QFont italicFont = appFont;
    italicFont.setItalic(true);
    auto set = [&](PlotBase& plot, const State& s) {
        QApplication::setFont(s.italicAppFont ? italicFont : appFont);
        plot.setFont(widgetFont);
        pp::g_C = s.c;
        Theme::instance().setMode(s.light ? Theme::Light : Theme::Dark);
        plot.setPower(s.watts);
        plot.setModels(s.models, s.active);
        plot.setPrintMode(s.print);
        plot.setAxisRange(AxisId::Left, s.lock);
        plot.setPerDriverMode(s.perDriver);
        plot.setAxisRange(AxisId::Frequency, s.freq);
        if (auto* response = qobject_cast<ResponsePlot*>(&plot)) {
            response->setCabinEnv(s.special ? std::optional(cabingain::CabinEnv{40, 0.7, 10})
                                            : std::nullopt);
        }
        if (auto* load = qobject_cast<VoltagePlot*>(&plot)) load->mode = s.special ? 1 : 0;
    };
    auto apply = [&](PlotBase& plot, const State& s) {
        set(plot, s);
        return render(plot);
    };
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    QList<State> history;
    auto show = [&](const State& s) {
        history.append(s);
        return apply(*plot, s);
    };
    // The expected picture: a new plot through the same states, whose last paint can reuse
    // nothing it kept (its models arrive as a new list, its frame was last drawn at another
    // size), so that an input missing from what decides the reuse shows as a difference.
    auto replayed = [&] {
        const std::unique_ptr<PlotBase> fresh = makePlot(kind);
        for (qsizetype i = 0; i + 1 < history.size(); ++i)
            apply(*fresh, history[i]);
        State last = history.back();
        last.models.detach();
        set(*fresh, last);
        fresh->resize(kW / 2, kH);
        QImage other(kW / 2, kH, QImage::Format_ARGB32);
        fresh->render(&other);
        return render(*fresh);
    };
    BoxModel m = vented();
    m.xmax_mm = 6;
    m.pe_W = 150;
    m.numDrivers = 2;
    BoxModel other = vented();
    other.fb = 40;
    other.color = kBlue;
    State state;
    state.models = {m, other};
    const QImage before = show(state);

    // A hover move repaints from what was kept: the same curves, plus the read-out.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), QPointF(300, 150), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot.get(), &move);
    QVERIFY(render(*plot) != before);
    QMouseEvent away(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(plot.get(), &away);
    QCOMPARE(render(*plot), before);

    // Each change alone, the model list staying the same object where the models do not change.
    auto change = [&](auto edit) {
        edit(state);
        const QImage shown = show(state);
        QVERIFY(shown != before);
        const QImage expected = replayed();
        QCOMPARE(shown, expected);
    };
    change([](State& s) { s.c = 300; }); // the speed of sound, read by every solver
    change([](State& s) {
        s.c = 344;
        s.active = 1;
    });
    change([](State& s) { s.print = true; });
    change([](State& s) {
        s.print = false;
        s.light = true;
    });
    change([](State& s) {
        s.light = false;
        s.lock = axisscale::Range{0, 300};
    });
    change([&](State& s) {
        BoxModel tuned = m;
        tuned.fb = 45;
        s.models = {tuned, other}; // an edited model arrives as a new list
        s.lock.reset();
    });
    change([](State& s) { s.watts = 200; });
    change([](State& s) { s.italicAppFont = true; });
    change([](State& s) { s.perDriver = true; });
    change([](State& s) { s.freq = axisscale::Range{20, 500}; });
    change([](State& s) {
        // Edited in place: the list the plot holds keeps the models it was handed.
        s.models[0].hpfOrder = 4;
        s.models[0].hpfFreq = 45;
    });
    change([](State& s) { s.special = true; });
    QApplication::setFont(appFont);
    pp::g_C = 344;
    Theme::instance().setMode(Theme::Dark);
}

void TestModelPlots::framesAtDeviceResolution_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("scaledPainter");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, pixel ratio 2").arg(kind)))
            << QString(kind) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, painter scaled 2").arg(kind)))
            << QString(kind) << true;
    }
}

void TestModelPlots::framesAtDeviceResolution() {
    // Drawn into an image of twice the widget's resolution, by its pixel ratio or by the
    // caller's painter, a plot is drawn at that resolution: its curves and words have
    // antialiased edges inside every pair of device pixels, not a frame of half the resolution
    // with every pixel doubled.
    QFETCH(QString, kind);
    QFETCH(bool, scaledPainter);
    BoxModel m = vented();
    m.xmax_mm = 6;
    m.pe_W = 150;
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setModels({m}, 0);
    plot->resize(kW, kH);
    QImage img(2 * kW, 2 * kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    if (scaledPainter) {
        QPainter p(&img);
        p.scale(2, 2);
        plot->render(&p);
    } else {
        img.setDevicePixelRatio(2);
        plot->render(&img);
    }
    QVERIFY2(mixedBlocks(img) > 1000, qPrintable(QString::number(mixedBlocks(img))));
}

void TestModelPlots::fractionalDeviceOffset() {
    // At a pixel ratio of 1.5 a widget 13 px from the device's edge starts in the middle of a
    // device pixel. The plot is drawn there as anywhere: the sealed curve passes where its
    // closed form puts it, in device pixels, when the frame is drawn and when it is shown again.
    const BoxModel m = sealed();
    ResponsePlot plot;
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{40, 110});
    plot.resize(kW, kH);
    const double ratio = 1.5;
    const QPoint offset(13, 7);
    auto draw = [&] {
        QImage img(int((kW + 20) * ratio), int((kH + 20) * ratio), QImage::Format_ARGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::black);
        plot.render(&img, offset);
        img.setDevicePixelRatio(1);
        return img;
    };
    const QImage first = draw();
    // Below the reference lines at 85, 88 and 91 dB.
    for (double f : {25.0, 30.0, 40.0}) {
        const double xl = kArea.left() + kArea.width() * std::log10(f / 10) / 2;
        const int x = int((offset.x() + xl) * ratio);
        const double fx =
            10 * std::pow(100.0, ((x + 0.5) / ratio - offset.x() - kArea.left()) / kArea.width());
        const double y = (offset.y() + yOf(sealedSpl(m, fx, 1), 40, 110)) * ratio;
        const Cut cut = cutAt(first, x, int(y) - 8, int(y) + 8, kRed);
        QVERIFY2(std::abs(cut.centre - y) < 0.5,
                 qPrintable(QStringLiteral("curve at y %1, expected %2").arg(cut.centre).arg(y)));
    }
    QCOMPARE(draw(), first);
}

void TestModelPlots::pdfKeepsVectors_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"})
        QTest::newRow(kind) << QString(kind);
}

void TestModelPlots::pdfKeepsVectors() {
    // On a PDF the plot is drawn as lines and text, never as a picture of itself.
    QFETCH(QString, kind);
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setPrintMode(true);
    plot->setModels({vented()}, -1);
    plot->resize(kW, kH);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        QPainter p(&writer);
        plot->render(&p);
    }
    QVERIFY(pdf.data().startsWith("%PDF"));
    QVERIFY(!pdf.data().contains("/Subtype /Image"));
}

void TestModelPlots::frameWordsInWidgetFont_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"})
        QTest::newRow(kind) << QString(kind);
}

void TestModelPlots::frameWordsInWidgetFont() {
    // Tick labels, titles and the message are set in the widget's font family and weight (the
    // application style sheet gives every widget its family), at the plot's point sizes.
    QFETCH(QString, kind);
    const std::unique_ptr<PlotBase> plain = makePlot(kind);
    const std::unique_ptr<PlotBase> bold = makePlot(kind);
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
    const QImage a = render(*plain);
    const QImage b = render(*bold);
    // The level labels left of the plot area and the frequency labels and title below it.
    for (const QRect& r : {QRect(0, 16, 54, kH - 58), QRect(58, kH - 40, kW - 74, 40)})
        QVERIFY(a.copy(r) != b.copy(r));
}

QTEST_MAIN(TestModelPlots)
#include "tst_modelplots.moc"
