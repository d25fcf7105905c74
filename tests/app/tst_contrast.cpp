// Every text colour of the theme reads at 4.5 : 1 on every background it is shown on, and every
// curve at 3 : 1 on the plot, in the dark and the light mode and on paper.

#include "theme.h"

#include <QApplication>
#include <QListWidget>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

using Accessor = std::function<QColor(const Theme&)>;

struct Named {
    const char* name;
    Accessor colour;
};

// Disabled text is left out: it marks a control that cannot be used.
const QList<Named> kTexts{
    {"textPrimary", &Theme::textPrimary},
    {"textSecondary", &Theme::textSecondary},
    {"textMuted", &Theme::textMuted},
    {"textUnit", &Theme::textUnit},
    {"accent", &Theme::accent},
    {"accentLight", &Theme::accentLight},
    {"statusError", &Theme::statusError},
    {"statusWarn", &Theme::statusWarn},
    {"statusOk", &Theme::statusOk},
    {"plotDimLine", &Theme::plotDimLine},
    {"plotTickLabel", &Theme::plotTickLabel},
    {"plotAxis", &Theme::plotAxis},
};

const QList<Named> kScreenBackgrounds{
    {"pageBg", &Theme::pageBg},
    {"panelBg", &Theme::panelBg},
    {"sunkenBg", &Theme::sunkenBg},
    {"inputBg", &Theme::inputBg},
    {"inputBgFocus", &Theme::inputBgFocus},
    {"statusBarBg", &Theme::statusBarBg},
    {"plotBg", &Theme::plotBg},
    {"sidebarBg", &Theme::sidebarBg},
    {"plotCursorBg", &Theme::plotCursorBg},
};

// On paper there is no status bar, sidebar or hover read-out.
const QList<Named> kPaperBackgrounds{
    {"pageBg", &Theme::pageBg},   {"panelBg", &Theme::panelBg}, {"sunkenBg", &Theme::sunkenBg},
    {"inputBg", &Theme::inputBg}, {"plotBg", &Theme::plotBg},
};

enum class Look { Dark, Light, Paper };

// Sets the mode; the print scope is opened by the caller for paper.
void use(Look look) {
    Theme::instance().setMode(look == Look::Light ? Theme::Light : Theme::Dark);
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ratioOfKnownPairs_data();
    void ratioOfKnownPairs();
    void legibleAlpha();
    void textOnEveryBackground_data();
    void textOnEveryBackground();
    void curvesOnThePlot_data();
    void curvesOnThePlot();
    void fixedColoursMadeReadable_data();
    void fixedColoursMadeReadable();
    void clearIconReads();
    void listCheckBoxesRead_data();
    void listCheckBoxesRead();
};

void TestContrast::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_contrast"));
}

void TestContrast::ratioOfKnownPairs_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // (L1 + 0.05) / (L2 + 0.05) with the sRGB luminance.
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor("#777777") << QColor("#777777") << 1.0;
    // #777777: channel 0.4667 → linear 0.1845; (1.05) / (0.2345) = 4.478.
    QTest::newRow("#777777 on white") << QColor("#777777") << QColor(Qt::white) << 4.478;
    // Order does not matter.
    QTest::newRow("white on #777777") << QColor(Qt::white) << QColor("#777777") << 4.478;
    // Pure red: L = 0.2126; (0.2626) / 0.05 = 5.252.
    QTest::newRow("red on black") << QColor(Qt::red) << QColor(Qt::black) << 5.252;
}

void TestContrast::ratioOfKnownPairs() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(Theme::contrastRatio(a, b) - ratio) < 0.005,
             qPrintable(QString::number(Theme::contrastRatio(a, b), 'f', 4)));
}

void TestContrast::legibleAlpha() {
    // White over black reaches 3 : 1 at luminance 0.1, channel 0.3492 = 89.04 / 255: the
    // blend needs 90 (89 falls just short).
    QCOMPARE(Theme::legibleAlpha(Qt::white, Qt::black, 0), 90);
    // Never fainter than asked.
    QCOMPARE(Theme::legibleAlpha(Qt::white, Qt::black, 200), 200);
    // A colour that cannot reach it is drawn whole.
    QCOMPARE(Theme::legibleAlpha(QColor("#101010"), Qt::black, 100), 255);
}

void TestContrast::textOnEveryBackground_data() {
    QTest::addColumn<int>("look");
    QTest::newRow("dark") << int(Look::Dark);
    QTest::newRow("light") << int(Look::Light);
    QTest::newRow("paper") << int(Look::Paper);
}

void TestContrast::textOnEveryBackground() {
    QFETCH(int, look);
    use(Look(look));
    std::optional<Theme::PrintScope> paper;
    if (Look(look) == Look::Paper) paper.emplace();
    const Theme& t = Theme::instance();
    const QList<Named>& backgrounds =
        Look(look) == Look::Paper ? kPaperBackgrounds : kScreenBackgrounds;
    QStringList failing;
    for (const Named& text : kTexts) {
        for (const Named& bg : backgrounds) {
            const double r = Theme::contrastRatio(text.colour(t), bg.colour(t));
            if (r < 4.5)
                failing << QStringLiteral("%1 on %2: %3")
                               .arg(QLatin1String(text.name), QLatin1String(bg.name),
                                    QString::number(r, 'f', 2));
        }
    }
    // Text on the accent fills of the default button.
    for (const Named& fill : QList<Named>{{"accent", &Theme::accent},
                                          {"accentHover", &Theme::accentHover},
                                          {"accentPressed", &Theme::accentPressed}}) {
        const double r = Theme::contrastRatio(t.textOnAccent(), fill.colour(t));
        if (r < 4.5)
            failing << QStringLiteral("textOnAccent on %1: %2")
                           .arg(QLatin1String(fill.name), QString::number(r, 'f', 2));
    }
    use(Look::Dark);
    QVERIFY2(failing.isEmpty(), qPrintable(failing.join(QStringLiteral("; "))));
}

void TestContrast::curvesOnThePlot_data() {
    textOnEveryBackground_data();
}

void TestContrast::curvesOnThePlot() {
    QFETCH(int, look);
    use(Look(look));
    std::optional<Theme::PrintScope> paper;
    if (Look(look) == Look::Paper) paper.emplace();
    const Theme& t = Theme::instance();
    QStringList failing;
    for (const QColor& c : t.curvePalette()) {
        const double r = Theme::contrastRatio(c, t.plotBg());
        if (r < 3) failing << QStringLiteral("%1: %2").arg(c.name(), QString::number(r, 'f', 2));
        // A dimmed curve, at the alpha the plots give it, blended as the painter does.
        const int alpha = Theme::legibleAlpha(c, t.plotBg(), 100);
        const QColor bg = t.plotBg();
        auto mix = [alpha](int fg, int b) {
            return qRound((fg * alpha + b * (255 - alpha)) / 255.0);
        };
        const QColor dim(mix(c.red(), bg.red()), mix(c.green(), bg.green()),
                         mix(c.blue(), bg.blue()));
        const double rd = Theme::contrastRatio(dim, bg);
        if (rd < 3)
            failing << QStringLiteral("%1 dimmed: %2").arg(c.name(), QString::number(rd, 'f', 2));
    }
    use(Look::Dark);
    QVERIFY2(failing.isEmpty(), qPrintable(failing.join(QStringLiteral("; "))));
}

void TestContrast::fixedColoursMadeReadable_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("look");
    QTest::addColumn<bool>("kept");
    // The user-entered green: 3.2 : 1 on the dark input, 5.1 : 1 on the light one.
    QTest::newRow("green, dark") << QColor("#2e7d32") << int(Look::Dark) << false;
    QTest::newRow("green, light") << QColor("#2e7d32") << int(Look::Light) << true;
    QTest::newRow("blue, dark") << QColor("#1a7db5") << int(Look::Dark) << false;
    QTest::newRow("light green, light") << QColor("#27ae60") << int(Look::Light) << false;
    QTest::newRow("amber, dark") << QColor("#F59E0B") << int(Look::Dark) << true;
}

void TestContrast::fixedColoursMadeReadable() {
    QFETCH(QColor, colour);
    QFETCH(int, look);
    QFETCH(bool, kept);
    use(Look(look));
    const QColor bg = Theme::instance().inputBg();
    use(Look::Dark);
    const QColor got = Theme::readableOn(colour, bg);
    QVERIFY2(Theme::contrastRatio(got, bg) >= 4.5, qPrintable(got.name()));
    if (kept) {
        QCOMPARE(got, colour);
        return;
    }
    // Same hue, and only as far as needed: one step less does not read.
    QVERIFY(got != colour);
    QVERIFY2(qAbs(got.hslHueF() - colour.hslHueF()) < 0.01, qPrintable(got.name()));
    const double step = Look(look) == Look::Dark ? -0.01 : 0.01;
    const QColor less =
        QColor::fromHslF(got.hslHueF(), got.hslSaturationF(), got.lightnessF() + step);
    QVERIFY(Theme::contrastRatio(less, bg) < 4.5);
}

void TestContrast::clearIconReads() {
    for (const Look look : {Look::Dark, Look::Light}) {
        use(look);
        const Theme& t = Theme::instance();
        const QImage img = t.clearIcon().pixmap(32, 32).toImage();
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QColor(img.pixel(x, y)).rgb() == t.textSecondary().rgb() &&
                    qAlpha(img.pixel(x, y)) == 255)
                    ++ink;
        QVERIFY2(ink > 30, qPrintable(QString::number(ink)));
        QVERIFY(Theme::contrastRatio(t.textSecondary(), t.inputBg()) >= 3);
    }
    use(Look::Dark);
}

void TestContrast::listCheckBoxesRead_data() {
    QTest::addColumn<int>("look");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("dark") << int(Look::Dark) << true;
    QTest::newRow("dark, list off") << int(Look::Dark) << false;
    QTest::newRow("light") << int(Look::Light) << true;
    QTest::newRow("light, list off") << int(Look::Light) << false;
}

void TestContrast::listCheckBoxesRead() {
    // A list of check boxes, as the report's model choice shows: an unchecked box's edge
    // stands out from the list at 3 : 1, a checked one's fill too.
    QFETCH(int, look);
    QFETCH(bool, enabled);
    use(Look(look));
    Theme::instance().applyToApplication(qApp);
    const Theme& t = Theme::instance();
    QListWidget list;
    for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
        auto* item = new QListWidgetItem(QStringLiteral("Sealed 40 L"), &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(state);
    }
    list.setEnabled(enabled);
    list.resize(240, 120);
    const QImage img = list.grab().toImage();
    QStringList failing;
    for (int row = 0; row < 2; ++row) {
        // The box lies left of the text in the row's first 30 px.
        const QRect r = list.visualItemRect(list.item(row)).translated(list.viewport()->pos());
        double best = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.left() + 30; ++x)
                best = std::max(best, Theme::contrastRatio(img.pixelColor(x, y), t.sunkenBg()));
        if (best < 3) failing << QStringLiteral("row %1: %2").arg(row).arg(best, 0, 'f', 2);
    }
    qApp->setStyleSheet(QString());
    use(Look::Dark);
    QVERIFY2(failing.isEmpty(), qPrintable(failing.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
