/*
 * Keeps each colour role in a dark, a light and a paper version and answers the accessors from the
 * column that column() picks: paper while a PrintScope is alive, otherwise the current mode.
 * setMode() takes a snapshot of the palette on both sides of the change, rebuilds the application
 * sheet, swaps old hex colours for new in the widgets' own sheets and only then emits
 * themeChanged(). The rest is colour arithmetic: contrast from luminance, the search for a legible
 * alpha or lightness, and curve colours for paper.
 */
#include "theme.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One colour role in its three columns: dark screen, light screen, paper. Every text role but
// the disabled one reads at 4.5 : 1 or more on every background of its column.
struct Role {
    const char* dark;
    const char* light;
    const char* print;
};

constexpr Role kPageBg{"#0E1116", "#F4EFE3", "#FFFFFF"};
constexpr Role kPanelBg{"#161A21", "#FBF8EE", "#FFFFFF"};
constexpr Role kSunkenBg{"#14181F", "#ECE5D2", "#F3F3F3"};
constexpr Role kInputBg{"#1A1F28", "#FFFDF6", "#FFFFFF"};
constexpr Role kInputBgFocus{"#1E2530", "#FFFFFF", "#FFFFFF"};
constexpr Role kStatusBarBg{"#0A0C10", "#E8E0CB", "#E8E0CB"};
constexpr Role kPlotBg{"#14181F", "#FFFDF6", "#FFFFFF"};
constexpr Role kSidebarBg{"#0A0C10", "#E8E0CB", "#E8E0CB"};
constexpr Role kBorder{"#262C36", "#CFC6AE", "#C4C4C4"};
constexpr Role kBorderStrong{"#3A4150", "#A89E83", "#8C8C8C"};
constexpr Role kGridLine{"#262C36", "#E1D9C2", "#D6D6D6"};
constexpr Role kTextPrimary{"#E8E1D3", "#1F1B14", "#111111"};
constexpr Role kTextSecondary{"#BAB3A4", "#5C5448", "#333333"};
constexpr Role kTextMuted{"#918C81", "#696251", "#3F3F3F"};
constexpr Role kTextDisabled{"#5A5A5A", "#B5AC95", "#9A9A9A"};
constexpr Role kTextUnit{"#928C82", "#696154", "#555555"};
constexpr Role kAccent{"#D97706", "#9F4908", "#B45309"};
constexpr Role kAccentHover{"#F59E0B", "#AA5D05", "#AA5D05"};
constexpr Role kAccentLight{"#F5C887", "#8C3F06", "#8C3F06"};
constexpr Role kAccentPressed{"#CB5E0A", "#7C3D08", "#7C3D08"};
constexpr Role kStatusError{"#FCA5A5", "#B91C1C", "#B91C1C"};
constexpr Role kStatusWarn{"#FDBA74", "#9F4908", "#B45309"};
constexpr Role kStatusOk{"#A3E635", "#446D0D", "#4C7A0F"};
constexpr Role kTextOnAccent{"#0E1116", "#FBF8EE", "#FBF8EE"};
constexpr Role kPlotDimLine{"#868D99", "#6A624A", "#6D6D6D"};
constexpr Role kPlotCursorBg{"#1A1F28", "#FBF8EE", "#FBF8EE"};

// Index i of one list is the counterpart of index i of the other.
const QList<QColor>& darkCurves() {
    static const QList<QColor> list{QColor("#F59E0B"), QColor("#5EEAD4"), QColor("#F472B6"),
                                    QColor("#A3E635"), QColor("#7DD3FC"), QColor("#FCA5A5"),
                                    QColor("#C4B5FD"), QColor("#FDBA74")};
    return list;
}

const QList<QColor>& lightCurves() {
    static const QList<QColor> list{QColor("#B45309"), QColor("#0F766E"), QColor("#BE185D"),
                                    QColor("#4D7C0F"), QColor("#0369A1"), QColor("#B91C1C"),
                                    QColor("#6D28D9"), QColor("#C2410C")};
    return list;
}

const char* const kThemeModeKey = "ui/themeMode";

// The colours that style sheets bake in, in the order the re-colouring swaps them. The order
// matters: where two roles share an old colour, the earlier one takes every occurrence.
QList<QColor> paletteSnapshot(const Theme& t) {
    // recolourStyleSheets() pairs two of these lists by index. Dark border and gridLine are both
    // #262C36, so going to light turns each occurrence into border's #CFC6AE. A new colour must
    // not equal an old one further down the list, or a later pass would swap it again.
    return {t.pageBg(),       t.panelBg(),       t.sunkenBg(),     t.inputBgFocus(),
            t.inputBg(),      t.statusBarBg(),   t.borderStrong(), t.border(),
            t.gridLine(),     t.textSecondary(), t.textPrimary(),  t.textMuted(),
            t.textDisabled(), t.textUnit(),      t.textOnAccent(), t.accentHover(),
            t.accentLight(),  t.accentPressed(), t.accent(),       t.statusError(),
            t.statusWarn(),   t.statusOk()};
}

void recolourStyleSheets(const QList<QColor>& before, const QList<QColor>& after) {
    // An owned window (an open dialog) is a top-level widget and its owner's descendant too;
    // a second pass would take the new colours for old ones.
    QSet<QWidget*> done;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        QList<QWidget*> widgets{top};
        widgets += top->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (done.contains(w)) continue;
            done.insert(w);
            QString css = w->styleSheet();
            if (css.isEmpty()) continue;
            bool changed = false;
            for (qsizetype i = 0; i < before.size(); ++i) {
                // name() gives lower case, while a sheet may spell its colours in either, hence
                // the case-insensitive search.
                const QString o = before[i].name();
                const QString n = after[i].name();
                if (o == n || !css.contains(o, Qt::CaseInsensitive)) continue;
                css.replace(o, n, Qt::CaseInsensitive);
                changed = true;
            }
            // Set once, after all the swaps, because setStyleSheet() makes Qt parse the sheet and
            // restyle the widget and its children.
            if (changed) w->setStyleSheet(css);
        }
    }
}

} // namespace

Theme::PrintScope::PrintScope() {
    // A counter lets scopes nest: the end of an inner one takes it from 2 to 1, and the paper
    // column stays in force until the outer one ends.
    ++Theme::instance().m_printDepth;
}

Theme::PrintScope::~PrintScope() {
    --Theme::instance().m_printDepth;
}

Theme::Theme() {
    // The style sheet names images of this library's resources; a static library must register
    // them itself, and every user of the sheet comes through here first.
    Q_INIT_RESOURCE(ui);
    // QSettings finds its store by the organisation and application names, so these must be set
    // before the first call of instance().
    loadFromSettings();
}

Theme& Theme::instance() {
    static Theme theme;
    return theme;
}

Theme::Column Theme::column() const {
    if (m_printDepth > 0) return PrintColumn;
    return m_mode == Light ? LightColumn : DarkColumn;
}

void Theme::setMode(Mode m) {
    if (m == m_mode) return;
    // Has to come before m_mode changes, since the accessors read it. With a PrintScope alive both
    // snapshots would hold paper colours and the swap would find nothing to do, so setMode()
    // belongs outside one.
    const QList<QColor> before = paletteSnapshot(*this);
    m_mode = m;
    saveToSettings();
    const QList<QColor> after = paletteSnapshot(*this);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(globalStylesheet());
        recolourStyleSheets(before, after);
    }
    // After the swap: a receiver that restyles itself writes the new colours, which the swap
    // would otherwise take for old ones (dark accentPressed is light accent).
    emit themeChanged();
}

void Theme::applyToApplication(QApplication* app) {
    if (app) app->setStyleSheet(globalStylesheet());
}

void Theme::loadFromSettings() {
    QSettings settings;
    const QString text = settings.value(kThemeModeKey, QStringLiteral("dark")).toString();
    // A missing or unknown value means dark; "light" is accepted in any mix of upper and lower
    // case.
    m_mode = text.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0 ? Light : Dark;
}

void Theme::saveToSettings() {
    QSettings settings;
    settings.setValue(kThemeModeKey,
                      m_mode == Light ? QStringLiteral("light") : QStringLiteral("dark"));
}

// Generates one accessor per role. The switch has no default, so a compiler can warn when a column
// is added without a case. A new role needs a Role constant and a line below and, if sheets use
// it, an entry in both paletteSnapshot() and fillPlaceholders().
#define KV_THEME_ROLE(accessor, role)                                                              \
    QColor Theme::accessor() const {                                                               \
        switch (column()) {                                                                        \
        case PrintColumn:                                                                          \
            return QColor(role.print);                                                             \
        case LightColumn:                                                                          \
            return QColor(role.light);                                                             \
        case DarkColumn:                                                                           \
            break;                                                                                 \
        }                                                                                          \
        return QColor(role.dark);                                                                  \
    }

KV_THEME_ROLE(pageBg, kPageBg)
KV_THEME_ROLE(panelBg, kPanelBg)
KV_THEME_ROLE(sunkenBg, kSunkenBg)
KV_THEME_ROLE(inputBg, kInputBg)
KV_THEME_ROLE(inputBgFocus, kInputBgFocus)
KV_THEME_ROLE(statusBarBg, kStatusBarBg)
KV_THEME_ROLE(plotBg, kPlotBg)
KV_THEME_ROLE(sidebarBg, kSidebarBg)
KV_THEME_ROLE(border, kBorder)
KV_THEME_ROLE(borderStrong, kBorderStrong)
KV_THEME_ROLE(gridLine, kGridLine)
KV_THEME_ROLE(textPrimary, kTextPrimary)
KV_THEME_ROLE(textSecondary, kTextSecondary)
KV_THEME_ROLE(textMuted, kTextMuted)
KV_THEME_ROLE(textDisabled, kTextDisabled)
KV_THEME_ROLE(textUnit, kTextUnit)
KV_THEME_ROLE(accent, kAccent)
KV_THEME_ROLE(accentHover, kAccentHover)
KV_THEME_ROLE(accentLight, kAccentLight)
KV_THEME_ROLE(accentPressed, kAccentPressed)
KV_THEME_ROLE(statusError, kStatusError)
KV_THEME_ROLE(statusWarn, kStatusWarn)
KV_THEME_ROLE(statusOk, kStatusOk)
KV_THEME_ROLE(textOnAccent, kTextOnAccent)
KV_THEME_ROLE(plotDimLine, kPlotDimLine)
KV_THEME_ROLE(plotCursorBg, kPlotCursorBg)

#undef KV_THEME_ROLE

QList<QColor> Theme::curvePalette() const {
    return (m_printDepth > 0 || m_mode == Light) ? lightCurves() : darkCurves();
}

namespace {

// The sRGB curve, from a channel in 0 to 1 to linear light; the weights in weighted() hold for
// linear values only.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Of linear channel values.
double weighted(double r, double g, double b) {
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

double luminance(double r, double g, double b) {
    return weighted(linear(r), linear(g), linear(b));
}

// The linear value of each 8-bit channel, worked out once.
double linear8(int channel) {
    // Spares legibleAlpha() a power function for three channels at each alpha it tries. The index
    // is not checked, so channel must lie in 0 to 255.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = linear(i / 255.0);
        return t;
    }();
    return table[size_t(channel)];
}

double ratioOf(double la, double lb) {
    // With the larger value on top, the order of the arguments does not matter. The result runs
    // from 1 for equal luminance to 21 for black and white, 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

double Theme::contrastRatio(const QColor& a, const QColor& b) {
    return ratioOf(luminance(a.redF(), a.greenF(), a.blueF()),
                   luminance(b.redF(), b.greenF(), b.blueF()));
}

int Theme::legibleAlpha(const QColor& c, const QColor& background, int least, double ratio) {
    const double lb = luminance(background.redF(), background.greenF(), background.blueF());
    // Going up from least finds the smallest alpha in that range that passes. The alpha of c
    // itself plays no part, and a least of 255 or more skips the loop.
    for (int alpha = std::clamp(least, 0, 255); alpha < 255; ++alpha) {
        // The colour as the painter blends it, in whole 8-bit steps.
        auto mix = [&](int fg, int bg) {
            return linear8(qRound((fg * alpha + bg * (255 - alpha)) / 255.0));
        };
        const double l =
            weighted(mix(c.red(), background.red()), mix(c.green(), background.green()),
                     mix(c.blue(), background.blue()));
        if (ratioOf(l, lb) >= ratio) return alpha;
    }
    // Also the answer when no lower alpha passes, so the ratio may still be missed if the opaque
    // colour falls short of it.
    return 255;
}

QColor Theme::readableOn(const QColor& c, const QColor& background, double ratio) {
    if (contrastRatio(c, background) >= ratio) return c;
    float hue = 0, saturation = 0, lightness = 0;
    // For a grey, getHslF() reports a hue of -1, which fromHslF() does not accept; hence the max
    // with 0 below. With saturation 0 the hue has no effect.
    c.getHslF(&hue, &saturation, &lightness);
    // Near 0.18 white and black contrast about equally: white gives 1.05 / 0.23, about 4.57, and
    // black 0.23 / 0.05 = 4.6. Below it there is more room towards white, above it towards black.
    const bool lighter =
        luminance(background.redF(), background.greenF(), background.blueF()) < 0.18;
    for (int step = 1; step <= 100; ++step) {
        const float l =
            std::clamp(lightness + (lighter ? 0.01f : -0.01f) * float(step), 0.0f, 1.0f);
        // In whole 8-bit steps, as the colour is written into a style sheet.
        QColor candidate(QColor::fromHslF(std::max(0.0f, hue), saturation, l).rgb());
        candidate.setAlpha(c.alpha());
        if (contrastRatio(candidate, background) >= ratio) return candidate;
    }
    // Opaque whatever the alpha of c, and possibly still under the ratio: on a background of
    // luminance 0.18 black gives 4.6, even if 7 was asked for.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

// The colour is painted into the pixmaps, so an icon made before a change of mode keeps the old
// one and has to be made again.
QIcon Theme::clearIcon() const {
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(textSecondary(), size / 8.0, Qt::SolidLine, Qt::RoundCap));
        const double a = size * 0.28;
        const double b = size - a;
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QColor Theme::printCurveColor(const QColor& c) {
    // Alpha is masked off on both sides, so a translucent curve colour still finds its
    // counterpart, which comes back opaque.
    const QRgb rgb = c.rgb() & RGB_MASK;
    const QList<QColor>& dark = darkCurves();
    for (qsizetype i = 0; i < dark.size(); ++i) {
        if ((dark[i].rgb() & RGB_MASK) == rgb) return lightCurves()[i];
    }
    float hue = 0, saturation = 0, lightness = 0;
    c.getHslF(&hue, &saturation, &lightness);
    // Dark enough for paper. Every entry of lightCurves() passes, #6D28D9 being the highest at
    // about 0.50, so light-mode curves print unchanged.
    if (lightness <= 0.52f) return c;
    // Keeps hue and saturation and lowers the lightness to 0.4: white, with no saturation, becomes
    // the grey #666666.
    return QColor::fromHslF(std::max(0.0f, hue), saturation, 0.4f, 1.0f);
}
