#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QApplication;

// The one process-wide holder of the program's colours: a dark and a light screen mode, and a
// print set that wins while any PrintScope is alive. Widgets ask it for roles, never literals.
class Theme : public QObject {
    Q_OBJECT

public:
    enum Mode : qint32 { Dark = 0, Light = 1 };

    // While one of these lives, every role returns its print colour. Scopes nest.
    class PrintScope {
    public:
        PrintScope();
        ~PrintScope();
        PrintScope(const PrintScope&) = delete;
        PrintScope& operator=(const PrintScope&) = delete;
    };

    // Created on first use; the application's organisation and name must be set by then.
    static Theme& instance();

    Mode mode() const { return m_mode; }
    void setMode(Mode m);
    void applyToApplication(QApplication* app);

    void loadFromSettings();
    void saveToSettings();

    QColor pageBg() const;
    QColor panelBg() const;
    QColor sunkenBg() const;
    QColor inputBg() const;
    QColor inputBgFocus() const;
    QColor statusBarBg() const;
    QColor plotBg() const;
    QColor sidebarBg() const;
    QColor border() const;
    QColor borderStrong() const;
    QColor gridLine() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
    QColor textDisabled() const;
    QColor textUnit() const;
    QColor accent() const;
    QColor accentHover() const;
    QColor accentLight() const;
    QColor accentPressed() const;
    QColor statusError() const;
    QColor statusWarn() const;
    QColor statusOk() const;
    QColor textOnAccent() const;
    QColor plotDimLine() const;
    QColor plotCursorBg() const;

    QColor plotAxis() const { return textPrimary(); }
    QColor plotTickLabel() const { return textMuted(); }
    QColor plotCursorBorder() const { return accent(); }

    // The light list on paper and in light mode, the dark list otherwise.
    QList<QColor> curvePalette() const;
    // The colour a screen curve gets on white paper.
    static QColor printCurveColor(const QColor& c);
    // The contrast ratio of two colours as the web accessibility guidelines define it, from 1
    // to 21; alpha is ignored.
    static double contrastRatio(const QColor& a, const QColor& b);
    // The faintest alpha from `least` up at which c laid over `background` still reads at
    // `ratio` against it; 255 when even c itself does not.
    static int legibleAlpha(const QColor& c, const QColor& background, int least,
                            double ratio = 3.0);
    // c itself where it reads at `ratio` on `background`; otherwise the same hue and saturation
    // made lighter on a dark background, darker on a light one, just far enough. For the fixed
    // colours of the entry forms, which would otherwise be too dim in one of the modes.
    static QColor readableOn(const QColor& c, const QColor& background, double ratio = 4.5);
    // The cross of a search box's clear button, in the secondary text colour.
    QIcon clearIcon() const;

    // The application style sheet with this theme's current colours.
    QString globalStylesheet() const;

    static QFont monoFont(double pointSize);
    // The font families in order of preference; the stacks are the same lists as CSS.
    static QStringList sansFamilies();
    static QStringList monoFamilies();
    static QStringList serifFamilies();
    static QString sansStack();
    static QString monoStack();
    static QString serifStack();

signals:
    void themeChanged();

private:
    Theme();

    enum Column { DarkColumn = 0, LightColumn = 1, PrintColumn = 2 };
    Column column() const;

    Mode m_mode = Dark;
    int m_printDepth = 0;
};

// Fills the short placeholders ("%page%", "%text2%", "%accent%", "%mono%", ...) of a local style
// sheet with the current theme colours and font stacks.
QString themed(const QString& css);
