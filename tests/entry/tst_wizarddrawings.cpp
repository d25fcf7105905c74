/*
 * Checks three diagram widgets for size, geometry, colours and labels without showing a window. A
 * test names a kind, make() builds a fresh widget for it, and the widget is drawn either into an
 * image, whose pixels are probed, or into a recorder, whose text runs are searched by wording.
 * Expected positions come from fractions of the widget's size repeated here as numbers, so a
 * layout change has to be made in both places. Sizes in the _data tables have to stay within the
 * limits that sizes() checks, because resize() clamps to them.
 */
#include "../plots/imageprobe.h"
#include "../plots/textrecorder.h"
#include "theme.h"
#include "wizarddrawings.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QColor kBackground(0xfa, 0xfa, 0xfa);
const QColor kInk(0x33, 0x33, 0x33);
const QColor kCaption(0x55, 0x55, 0x55);
const QColor kDriver(0x8b, 0x3a, 0x50);
const QColor kRed(0xc0, 0x39, 0x2b);
const QColor kOrange(0xe6, 0x7e, 0x22);
const QColor kGreen(0x27, 0xae, 0x60);
const QColor kTeal(0x16, 0xa0, 0x85);

// Unscoped, so a value converts to the int that make() takes. The data tables still cast, because
// a cell has to have exactly the type its column was declared with.
enum Kind { Impedance, Setup, Piston };

std::unique_ptr<QWidget> make(int kind) {
    switch (kind) {
    case Impedance:
        return std::make_unique<ImpedanceDiagram>();
    case Setup:
        return std::make_unique<SetupDiagram>();
    // Any value without a case of its own ends here, so a kind added to the enum needs a case or
    // its rows will test the piston drawing.
    default:
        return std::make_unique<PistonDiagram>();
    }
}

QImage render(int kind, QSize size) {
    auto w = make(kind);
    w->resize(size);
    // resize() clamps to the widget's minimum and maximum size while the image keeps the size
    // asked for. The warning names the size really used, which explains the pixel failures that
    // may follow.
    if (w->size() != size) qWarning("drawing kept %dx%d", w->width(), w->height());
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Black differs from the background colour and from
    // white, so an area the widget leaves unpainted cannot pass for either.
    img.fill(Qt::black);
    w->render(&img);
    return img;
}

QList<probe::TextRun> texts(int kind, QSize size) {
    auto w = make(kind);
    w->resize(size);
    probe::TextRecorder rec(size);
    w->render(&rec);
    return rec.runs();
}

// Compares channel by channel, limits included, and ignores alpha. With tol 0 the match is exact,
// which is what separates white (255) from the background (250).
bool near(QRgb p, const QColor& c, int tol) {
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol &&
           std::abs(qBlue(p) - c.blue()) <= tol;
}

// True when the pixel is the colour laid over white at some coverage (an antialiased line).
bool tinted(QRgb p, const QColor& c) {
    const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
    const int full[3] = {c.red(), c.green(), c.blue()};
    double lo = 1, hi = 0;
    for (int i = 0; i < 3; ++i) {
        // A channel close to white changes too little to measure coverage by. For kOrange, red is
        // skipped (255 − 230 = 25), while green (129) and blue (221) count. At least one channel
        // of c has to reach 60, or nothing is compared.
        if (255 - full[i] < 60) continue;
        // Coverage is 0 on white and 1 at the full colour. Half-covered orange reads about 190 in
        // green and 144 in blue, giving 65/129 and 111/221, both about 0.50.
        const double a = double(255 - got[i]) / (255 - full[i]);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    // The channels have to agree on one coverage, which rejects other hues. kInk tested against
    // kOrange gives 204/129 = 1.58 and 204/221 = 0.92, a spread of 0.66.
    return lo > 0.3 && hi - lo < 0.12;
}

// First and last x of a row whose pixel is close to the colour, within [x0, x1]; -1 if none.
std::pair<int, int> spanOf(const QImage& img, int y, const QColor& c, int x0, int x1,
                           int tol = 40) {
    int first = -1, last = -1;
    // The range is clipped to the image, so callers may pass a window that reaches past the edges.
    // The row y is not clipped and has to be valid.
    for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
        if (near(img.pixel(x, y), c, tol)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// The column (or row) in a range that holds the most pixels of the colour.
int strongestColumn(const QImage& img, const QColor& c, int x0, int x1) {
    int best = -1, bestCount = 0;
    for (int x = x0; x <= x1; ++x) {
        const int n = probe::countNear(img, c, 30, QRect(x, 0, 1, img.height()));
        // The strict comparison keeps the leftmost column on a tie, and best stays −1 when no
        // pixel in the range matches.
        if (n > bestCount) {
            best = x;
            bestCount = n;
        }
    }
    return best;
}

int strongestRow(const QImage& img, const QColor& c, int y0, int y1) {
    int best = -1, bestCount = 0;
    for (int y = y0; y <= y1; ++y) {
        const int n = probe::countNear(img, c, 30, QRect(0, y, img.width(), 1));
        if (n > bestCount) {
            best = y;
            bestCount = n;
        }
    }
    return best;
}

// The whole text has to match. The result points into the caller's list, so that list has to
// outlive it, and it is null when nothing matches, which the tests check before reading from it.
const probe::TextRun* find(const QList<probe::TextRun>& runs, const QString& text) {
    for (const probe::TextRun& r : runs)
        if (r.text == text) return &r;
    return nullptr;
}

} // namespace

class TestWizardDrawings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void sizes_data();
    void sizes();
    void impedanceMarginsStayFixed_data();
    void impedanceMarginsStayFixed();
    void impedanceMarkersAndLevels();
    void impedanceTexts();
    void setupSymbolsStayCappedWhenWidened_data();
    void setupSymbolsStayCappedWhenWidened();
    void setupTexts();
    void pistonMeasuredBetweenSurroundMiddles_data();
    void pistonMeasuredBetweenSurroundMiddles();
    void pistonTexts();
    void sameInBothThemes_data();
    void sameInBothThemes();
};

void TestWizardDrawings::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_wizarddrawings"));
    // A default-constructed QSettings takes its location from the organisation and application
    // names, so both have to be set before this line, or another store would be cleared.
    QSettings().clear();
    Theme::instance().applyToApplication(qApp);
}

void TestWizardDrawings::sizes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<QSize>("hint");
    QTest::newRow("impedance") << int(Impedance) << QSize(250, 155) << 180 << QSize(460, 210);
    QTest::newRow("circuit") << int(Setup) << QSize(320, 120) << 150 << QSize(460, 150);
    QTest::newRow("piston") << int(Piston) << QSize(320, 150) << 190 << QSize(460, 190);
}

void TestWizardDrawings::sizes() {
    QFETCH(int, kind);
    QFETCH(QSize, minimum);
    QFETCH(int, maxHeight);
    QFETCH(QSize, hint);
    auto w = make(kind);
    QCOMPARE(w->minimumSize(), minimum);
    QCOMPARE(w->maximumHeight(), maxHeight);
    QCOMPARE(w->sizeHint(), hint);
}

void TestWizardDrawings::impedanceMarginsStayFixed_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("smallest") << QSize(250, 155);
    QTest::newRow("page") << QSize(460, 180);
    QTest::newRow("wide") << QSize(900, 170);
}

// Plot area (44, 8, W − 54, H − 36): 44 px left, 8 top, 10 right, 28 below at any size.
void TestWizardDrawings::impedanceMarginsStayFixed() {
    QFETCH(QSize, size);
    const QImage img = render(Impedance, size);
    const int W = size.width(), H = size.height();
    // For 460 × 180 this gives 406 × 144, the plot area that impedanceMarkersAndLevels() and
    // impedanceTexts() write out as constants.
    const double aw = W - 54, ah = H - 36;

    QVERIFY(near(img.pixel(1, 1), kBackground, 0));
    // The white area: from row 8 down, up to column W − 11.
    const int x = qRound(44 + 0.6 * aw);
    QVERIFY(!near(img.pixel(x, 7), Qt::white, 0));
    QVERIFY(near(img.pixel(x, 8), Qt::white, 0));
    const int midRow = qRound(8 + 0.5 * ah);
    // Halfway down, the right edge is clear of the level line at 0.4 and of the curve's end at
    // 0.62. The area ends at 44 + aw = W − 10, so W − 11 is its last column.
    QVERIFY(near(img.pixel(W - 11, midRow), Qt::white, 0));
    QVERIFY(near(img.pixel(W - 10, midRow), kBackground, 0));
    // The axes (1.8 px wide, centred on the area's left and bottom edges).
    const int axisX = strongestColumn(img, kInk, 30, 60);
    // A 1.8 px line centred on x = 44 covers 43.1 to 44.9, which is 0.9 of both column 43 and
    // column 44, so either may win the count.
    QVERIFY2(axisX == 43 || axisX == 44, qPrintable(QString::number(axisX)));
    const int axisY = strongestRow(img, kInk, H - 40, H - 15);
    QVERIFY2(axisY == H - 29 || axisY == H - 28, qPrintable(QString::number(axisY)));
}

void TestWizardDrawings::impedanceMarkersAndLevels() {
    const QSize size(460, 180);
    const QImage img = render(Impedance, size);
    const double left = 44, top = 8, aw = 406, ah = 144;
    struct Marker {
        double fx, fy;
        QColor colour;
    };
    // The dots sit on the marker points, in their marker's colour.
    for (const Marker& m : {Marker{0.295, 0.4, kOrange}, Marker{0.36, 0.02, kRed},
                            Marker{0.425, 0.4, kOrange}, Marker{0.8, 0.88, kTeal}}) {
        // The first marker lands at 44 + 0.295·406 = 163.77 and 8 + 0.4·144 = 65.6, so pixel (164,
        // 66) is read.
        const int x = qRound(left + m.fx * aw), y = qRound(top + m.fy * ah);
        QVERIFY2(near(img.pixel(x, y), m.colour, 30),
                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    // The reference levels run across the whole plot area.
    for (const Marker& level : {Marker{0, 0.4, kOrange}, Marker{0, 0.93, kGreen}}) {
        const double yc = top + level.fy * ah;
        int first = -1, last = -1;
        // Starts one column left of the area, so a line that begins too early gives first = 43 and
        // fails.
        for (int x = 43; x < size.width(); ++x)
            for (int y = int(yc) - 1; y <= int(yc) + 1; ++y)
                if (tinted(img.pixel(x, y), level.colour)) {
                    if (first < 0) first = x;
                    last = x;
                }
        QVERIFY2(first >= 44 && first <= 48, qPrintable(QString::number(first)));
        QVERIFY2(last >= size.width() - 14 && last <= size.width() - 9,
                 qPrintable(QString::number(last)));
    }
    // The curve peaks at fₛ (where axis and level lines blend, colours mix: keep off them).
    QVERIFY(probe::countNear(img, kDriver, 30) > 300);
    // The row-wise scan stops at the first row that shows the curve, with x = −1 meaning not found
    // yet. The expected peak is x = 190.16, y = 10.88. The red dot covers that very point, so the
    // pixel found may lie beside it, hence the 10 px allowed.
    QPoint highest(-1, size.height());
    for (int y = 0; y < size.height() && highest.x() < 0; ++y)
        for (int x = 50; x < size.width() - 12; ++x)
            if (near(img.pixel(x, y), kDriver, 30)) {
                highest = QPoint(x, y);
                break;
            }
    QVERIFY2(qAbs(highest.x() - (left + 0.36 * aw)) <= 10 && highest.y() <= top + 0.02 * ah + 6,
             qPrintable(QStringLiteral("%1,%2").arg(highest.x()).arg(highest.y())));
    // It ends at the right edge of the area at 0.62 of its height.
    QVERIFY(probe::countNear(img, kDriver, 40,
                             QRect(qRound(left + aw) - 4, qRound(top + 0.62 * ah) - 3, 4, 6)) > 0);
}

void TestWizardDrawings::impedanceTexts() {
    const QSize size(460, 180);
    const QList<probe::TextRun> runs = texts(Impedance, size);
    const double left = 44, top = 8, aw = 406, ah = 144, bottom = top + ah;

    // Rotated, so a fallback glyph (Ω) is recorded as a text run of its own.
    const probe::TextRun* yTitle = find(runs, QStringLiteral("Impedance ("));
    QVERIFY(yTitle);
    QCOMPARE(yTitle->start.x(), 12.0);
    QCOMPARE(yTitle->start.y(), top + 0.5 * ah + 45);
    QCOMPARE(yTitle->colour, kCaption);
    QCOMPARE(yTitle->font.pointSizeF(), 8.0);
    const probe::TextRun* xTitle = find(runs, QStringLiteral("Frequency (Hz)"));
    QVERIFY(xTitle);
    QVERIFY(qAbs(xTitle->box().center().x() - (left + aw / 2)) < 1.0);
    QVERIFY(xTitle->box().top() >= bottom + 12 - 0.5);

    struct Label {
        const char* text;
        // A fraction of the width for the frequency labels; the level labels below put their
        // fraction of the height in the same member.
        double fx;
        QColor colour;
    };
    // Frequency labels centred under their markers.
    for (const Label& l : {Label{"f₁", 0.295, kOrange}, Label{"fₛ", 0.36, kRed},
                           Label{"f₂", 0.425, kOrange}, Label{"f₃", 0.8, kTeal}}) {
        const probe::TextRun* r = find(runs, QString::fromUtf8(l.text));
        QVERIFY2(r, l.text);
        QCOMPARE(r->colour, l.colour);
        // Centred in (x − 10, ·, 22, ·), i.e. around x + 1.
        QVERIFY2(qAbs(r->box().center().x() - (left + l.fx * aw + 1)) < 1.0, l.text);
        QVERIFY(r->box().top() >= bottom + 2 - 0.5);
    }
    // Level labels right-aligned against the plot area.
    for (const Label& l :
         {Label{"Zmax", 0.02, kRed}, Label{"Z₁=Z₂", 0.4, kOrange}, Label{"Zmin", 0.93, kGreen}}) {
        const probe::TextRun* r = find(runs, QString::fromUtf8(l.text));
        QVERIFY2(r, l.text);
        QCOMPARE(r->colour, l.colour);
        QVERIFY2(qAbs(r->box().right() - 42) < 1.0, l.text);
        QVERIFY2(qAbs(r->box().center().y() - (top + l.fx * ah)) < 1.5, l.text);
    }
    const probe::TextRun* db = find(runs, QStringLiteral("+3 dB"));
    QVERIFY(db);
    QCOMPARE(db->font.pointSizeF(), 7.0);
    QCOMPARE(db->colour, kTeal);
    QVERIFY(qAbs(db->start.x() - (left + 0.81 * aw)) < 0.1);
}

void TestWizardDrawings::setupSymbolsStayCappedWhenWidened_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("narrow") << QSize(400, 150);
    QTest::newRow("wide") << QSize(900, 150);
    // Even at 120 px the fractions exceed the caps, 0.2·120 = 24 against 20 and 0.15·120 = 18
    // against 15, so all three rows expect the same radii.
    QTest::newRow("short") << QSize(600, 120);
}

// Source radius min(0.2·H, 20), meter radius min(0.15·H, 15), both at their caps here;
// the positions scale with the width.
void TestWizardDrawings::setupSymbolsStayCappedWhenWidened() {
    QFETCH(QSize, size);
    const QImage img = render(Setup, size);
    const double W = size.width(), H = size.height();
    // The row midway between 0.3·H and 0.74·H, 78 for a height of 150, where both rings show their
    // full width. Higher or lower, a ring would measure too narrow.
    const int ym = qRound((0.3 * H + 0.74 * H) / 2);
    const double xs = 0.1 * W, xm = 0.88 * W;

    // Source: a 1.8 px ring of radius 20, so about 41.8 px across.
    const auto [s0, s1] = spanOf(img, ym, kInk, int(xs - 40), int(xs + 40));
    QVERIFY2(qAbs((s0 + s1) / 2.0 - xs) <= 1.0, qPrintable(QString::number(s0)));
    // Both end pixels belong to the ring, hence the + 1. The width is 2·20 + 1.8 = 41.8.
    QVERIFY2(qAbs(s1 - s0 + 1 - 41.8) <= 2.0, qPrintable(QString::number(s1 - s0)));
    // Meter: a 2 px ring of radius 15.
    const auto [m0, m1] = spanOf(img, ym, kDriver, int(xm - 30), int(xm + 30));
    // The letter V inside the meter has the ring's colour, but spanOf() reports the outermost
    // matches and so is not affected by it.
    QVERIFY2(qAbs((m0 + m1) / 2.0 - xm) <= 1.0, qPrintable(QString::number(m0)));
    QVERIFY2(qAbs(m1 - m0 + 1 - 32.0) <= 2.0, qPrintable(QString::number(m1 - m0)));
    // The resistor body, white inside its outline, between 0.26·W and 0.42·W.
    QVERIFY(near(img.pixel(qRound(0.34 * W), qRound(0.3 * H)), Qt::white, 0));
}

void TestWizardDrawings::setupTexts() {
    const QSize size(460, 150);
    const QList<probe::TextRun> runs = texts(Setup, size);
    struct Label {
        const char* text;
        double centreX;
    };
    const double W = 460;
    for (const Label& l : {Label{"sine source", 0.1 * W}, Label{"Rₛ  50–100 Ω", 0.34 * W},
                           Label{"driver", 0.66 * W}, Label{"true-RMS meter", 0.88 * W}}) {
        const probe::TextRun* r = find(runs, QString::fromUtf8(l.text));
        QVERIFY2(r, l.text);
        QCOMPARE(r->colour, kCaption);
        QCOMPARE(r->font.pointSizeF(), 8.0);
        QVERIFY2(qAbs(r->box().center().x() - l.centreX) < 1.0, l.text);
    }
    const probe::TextRun* v = find(runs, QStringLiteral("V"));
    QVERIFY(v);
    QVERIFY(v->bold());
    QCOMPARE(v->font.pointSizeF(), 9.0);
    QCOMPARE(v->colour, kDriver);
    QVERIFY(qAbs(v->box().center().x() - 0.88 * W) < 1.0);
}

void TestWizardDrawings::pistonMeasuredBetweenSurroundMiddles_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("page") << QSize(460, 190);
    QTest::newRow("wide") << QSize(800, 150);
}

// The dimension runs from the middle of one surround roll to the middle of the other:
// cx ∓ (hw + s/2) = 0.5·W ∓ (0.3 + 0.0275)·W.
void TestWizardDrawings::pistonMeasuredBetweenSurroundMiddles() {
    QFETCH(QSize, size);
    const QImage img = render(Piston, size);
    const double W = size.width(), H = size.height();
    const int yd = qRound(0.16 * H);
    const auto [first, last] = spanOf(img, yd, kRed, 0, size.width(), 50);
    QVERIFY2(qAbs(first - 0.1725 * W) <= 1.5, qPrintable(QString::number(first)));
    QVERIFY2(qAbs(last - 0.8275 * W) <= 1.5, qPrintable(QString::number(last)));
    // The surround rolls in the driver colour at the surround level, left and right.
    const int ys = qRound(0.42 * H - 0.55 * 0.055 * W);
    QVERIFY(near(img.pixel(qRound(0.1725 * W), ys), kDriver, 60));
    QVERIFY(near(img.pixel(qRound(0.8275 * W), ys), kDriver, 60));
}

void TestWizardDrawings::pistonTexts() {
    const QSize size(460, 190);
    const QList<probe::TextRun> runs = texts(Piston, size);
    const probe::TextRun* dd = find(runs, QStringLiteral("Dᵈ"));
    QVERIFY(dd);
    QVERIFY(dd->bold());
    QCOMPARE(dd->colour, kRed);
    QVERIFY(qAbs(dd->box().center().x() - 230) < 1.0);
    const probe::TextRun* caption = find(
        runs, QStringLiteral(
                  "middle of the surround on one side  →  middle of the surround on the other"));
    QVERIFY(caption);
    QCOMPARE(caption->colour, kCaption);
    QCOMPARE(caption->font.pointSizeF(), 8.0);
    QVERIFY(caption->box().top() >= 0.9 * 190 - 0.5);
}

void TestWizardDrawings::sameInBothThemes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("impedance") << int(Impedance) << QSize(460, 180);
    QTest::newRow("circuit") << int(Setup) << QSize(460, 150);
    QTest::newRow("piston") << int(Piston) << QSize(460, 190);
}

void TestWizardDrawings::sameInBothThemes() {
    QFETCH(int, kind);
    QFETCH(QSize, size);
    // The mode has to be set before render(), which builds a new widget on each call, so that the
    // drawing is made under that theme.
    Theme::instance().setMode(Theme::Dark);
    const QImage dark = render(kind, size);
    Theme::instance().setMode(Theme::Light);
    const QImage light = render(kind, size);
    // Restored before the checks, because a failing QVERIFY returns at once and would leave Light
    // set for the next row.
    Theme::instance().setMode(Theme::Dark);
    QVERIFY(dark == light);
    // Equality alone would also hold for two images left black, so two corners are checked for the
    // painted background.
    QVERIFY(near(dark.pixel(2, 2), kBackground, 0));
    QVERIFY(near(dark.pixel(size.width() - 2, size.height() - 2), kBackground, 0));
}

QTEST_MAIN(TestWizardDrawings)
#include "tst_wizarddrawings.moc"
