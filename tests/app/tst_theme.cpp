/*
 * Checks the theme singleton: its colours per mode, the stored mode, the style sheets built from
 * it and the re-colouring of widgets that are already styled. The singleton, the settings and the
 * application sheet are shared by the tests, so init() puts the mode and its stored key back
 * before a test, and tests that apply the sheet clear it at the end. Switching the mode stores it,
 * emits themeChanged and swaps old colours for new ones in existing sheets. A PrintScope replaces
 * the mode's colours for as long as it lives. Several tests draw real widgets and read single
 * pixels.
 */
#include "theme.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleOptionSpinBox>
#include <QtTest>

#include <memory>

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void firstStartIsDark();
    void modeFromSettings_data();
    void modeFromSettings();
    void setModeToSameModeDoesNothing();
    void setModeSwitchesAndStores();
    void setModeRebuildsApplicationSheet();
    void recolourDarkToLight();
    void recolourLightToDark();
    void recolourLeavesEmptySheetsAlone();
    void restyleOnThemeChangedKeepsNewColours();
    void recolourOwnedWindowOnce();
    void printScopesNest();
    void curvePaletteFollowsModeAndPrint();
    void printCurveColor_data();
    void printCurveColor();

    void themedPlaceholders_data();
    void themedPlaceholders();
    void globalSheetFillsEveryPlaceholder();
    void globalSheetInPrintScope();
    void monoFont();
    void inputsLookAsStyled();
    void spinBoxesHaveNoArrows();
    void focusedInputShowsAccentUnderline();
    void resourceImagesExist();

private:
    static void setStoredMode(const QVariant& value);
};

// The names come before the first QSettings object, which derives its storage place from them.
// clear() therefore empties this test's own settings and not those of the program.
void TestTheme::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_theme"));
    QSettings().clear();
}

void TestTheme::init() {
    // Every case starts in dark mode with no stored mode.
    Theme::instance().setMode(Theme::Dark);
    // Must follow setMode(), which writes the key itself when the mode changes from light to dark.
    QSettings().remove(QStringLiteral("ui/themeMode"));
}

// An invalid QVariant stands for "nothing stored" and removes the key, which is different from
// storing an empty value.
void TestTheme::setStoredMode(const QVariant& value) {
    QSettings settings;
    if (value.isValid())
        settings.setValue(QStringLiteral("ui/themeMode"), value);
    else
        settings.remove(QStringLiteral("ui/themeMode"));
}

void TestTheme::firstStartIsDark() {
    Theme& t = Theme::instance();
    t.loadFromSettings();
    QCOMPARE(t.mode(), Theme::Dark);
    // Colours are compared as QColor, so the letter case of the hex digits is irrelevant here. In
    // the sheet below they are plain text, and there they are expected in lower case.
    QCOMPARE(t.pageBg(), QColor("#0E1116"));
    QCOMPARE(t.plotAxis(), QColor("#E8E1D3"));
    QCOMPARE(t.plotTickLabel(), QColor("#918C81"));
    QCOMPARE(t.plotCursorBorder(), QColor("#D97706"));
    const QString css = t.globalStylesheet();
    QVERIFY(css.contains(QStringLiteral("background: #0e1116")));
    // This is the page background of the light mode; its absence shows that the two sets are not
    // mixed.
    QVERIFY(!css.contains(QStringLiteral("#f4efe3")));
}

// The first column is a QVariant so that a row can also hold no value or a number.
void TestTheme::modeFromSettings_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent") << QVariant() << int(Theme::Dark);
    QTest::newRow("light") << QVariant(QStringLiteral("light")) << int(Theme::Light);
    QTest::newRow("LIGHT") << QVariant(QStringLiteral("LIGHT")) << int(Theme::Light);
    QTest::newRow("Light") << QVariant(QStringLiteral("Light")) << int(Theme::Light);
    QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << int(Theme::Dark);
    QTest::newRow("other word") << QVariant(QStringLiteral("blue")) << int(Theme::Dark);
    // The stored word is not trimmed: one blank too many and it is no longer "light", so the mode
    // falls back to dark, as it does for unknown words.
    QTest::newRow("light with blank") << QVariant(QStringLiteral("light ")) << int(Theme::Dark);
    QTest::newRow("number") << QVariant(1) << int(Theme::Dark);
}

void TestTheme::modeFromSettings() {
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    setStoredMode(stored);
    Theme& t = Theme::instance();
    // Created before loading, so it would catch a signal sent by it. Loading sets the mode
    // silently; setMode() is what announces a change.
    QSignalSpy spy(&t, &Theme::themeChanged);
    t.loadFromSettings();
    QCOMPARE(int(t.mode()), expected);
    QCOMPARE(spy.count(), 0);
    t.loadFromSettings(); // leave the singleton as init() expects on the next row
    setStoredMode(QVariant());
}

void TestTheme::setModeToSameModeDoesNothing() {
    Theme& t = Theme::instance();
    t.setMode(Theme::Light);
    // The first setMode() has just stored "light". With the key removed, its absence at the end
    // proves that the second call wrote nothing.
    QSettings().remove(QStringLiteral("ui/themeMode"));
    QSignalSpy spy(&t, &Theme::themeChanged);
    t.setMode(Theme::Light);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("ui/themeMode")));
}

void TestTheme::setModeSwitchesAndStores() {
    Theme& t = Theme::instance();
    setStoredMode(QStringLiteral("LIGHT"));
    t.loadFromSettings();
    QCOMPARE(t.mode(), Theme::Light);
    QCOMPARE(t.pageBg(), QColor("#F4EFE3"));

    // Counts from here, after the mode was loaded, so the two signals belong to the two calls of
    // setMode() below.
    QSignalSpy spy(&t, &Theme::themeChanged);
    t.setMode(Theme::Dark);
    QCOMPARE(spy.count(), 1);
    // The stored word is in lower case, although loading accepts other spellings such as the
    // "LIGHT" used above.
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("dark"));
    t.setMode(Theme::Light);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("light"));
}

void TestTheme::setModeRebuildsApplicationSheet() {
    Theme& t = Theme::instance();
    t.applyToApplication(qApp);
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#0e1116")));
    t.setMode(Theme::Light);
    // There is no second applyToApplication() between the switch and this check: setMode() has to
    // renew the application's sheet itself.
    QCOMPARE(qApp->styleSheet(), t.globalStylesheet());
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#f4efe3")));
    t.applyToApplication(nullptr); // no application given: nothing happens
    // The sheet belongs to the whole application and would otherwise restyle the widgets of later
    // tests.
    qApp->setStyleSheet(QString());
}

// Three levels of widgets show that the swap goes down the whole tree and not just to direct
// children.
void TestTheme::recolourDarkToLight() {
    auto top = std::make_unique<QWidget>();
    auto* child = new QLabel(top.get());
    auto* grandChild = new QLabel(child);
    // #0e1116 is both the dark page background and the dark text on accent: the page
    // background comes first in the swap order and takes every occurrence.
    top->setStyleSheet(QStringLiteral("background:#0e1116; color:#0E1116;"));
    child->setStyleSheet(QStringLiteral("color:#e8e1d3; border:1px solid #262C36;"));
    // themed() fills in the colours of the current mode at once, so the sheet holds plain dark
    // colours and no placeholders when the switch comes.
    grandChild->setStyleSheet(themed(QStringLiteral("color:%muted%; background:%accent%;")));

    Theme::instance().setMode(Theme::Light);
    // Both spellings of the colour were found, #0e1116 and #0E1116, and both are replaced by the
    // lower-case form.
    QCOMPARE(top->styleSheet(), QStringLiteral("background:#f4efe3; color:#f4efe3;"));
    // Border and grid line share #262c36 in dark: the border comes first.
    QCOMPARE(child->styleSheet(), QStringLiteral("color:#1f1b14; border:1px solid #cfc6ae;"));
    // Muted text goes from #918c81 to #696251, the accent from #d97706 to #9f4908.
    QCOMPARE(grandChild->styleSheet(), QStringLiteral("color:#696251; background:#9f4908;"));
}

void TestTheme::recolourLightToDark() {
    Theme& t = Theme::instance();
    // init() leaves the dark mode, so the light one must be set before there is a change back to
    // dark.
    t.setMode(Theme::Light);
    QWidget top;
    auto* child = new QLabel(&top);
    // Light accent and light statusWarn are both #9f4908: the accent step comes first and
    // takes every occurrence.
    top.setStyleSheet(QStringLiteral("background:#7C3D08;"));
    // Holds two ambiguous colours. #9f4908 has to become the dark accent #d97706 and not the dark
    // warning colour #fdba74.
    child->setStyleSheet(QStringLiteral("color:#9f4908; background:#fbf8ee;"));
    t.setMode(Theme::Dark);
    QCOMPARE(top.styleSheet(), QStringLiteral("background:#cb5e0a;"));
    // #fbf8ee is light panel and light text on accent: the panel comes first.
    QCOMPARE(child->styleSheet(), QStringLiteral("color:#d97706; background:#161a21;"));
}

// A widget without a sheet must not get one, and a colour that belongs to neither palette is left
// as it is.
void TestTheme::recolourLeavesEmptySheetsAlone() {
    QWidget top;
    auto* plain = new QLineEdit(&top);
    auto* foreign = new QLabel(&top);
    foreign->setStyleSheet(QStringLiteral("color:#123456;"));
    Theme::instance().setMode(Theme::Light);
    QVERIFY(plain->styleSheet().isEmpty());
    QCOMPARE(foreign->styleSheet(), QStringLiteral("color:#123456;"));
}

void TestTheme::restyleOnThemeChangedKeepsNewColours() {
    // A widget that restyles itself on the signal already holds the new colours; the swap
    // must not take them for old ones.
    Theme& t = Theme::instance();
    QWidget top;
    auto* label = new QLabel(&top);
    // Captures the label by pointer and asks themed() anew at each call, so it writes the colours
    // of the mode that is current at that moment.
    const auto restyle = [label] {
        label->setStyleSheet(themed(QStringLiteral("color:%accent%;")));
    };
    restyle();
    // The label is the context of the connection, which ends when the label is destroyed. Without
    // it the singleton, which outlives this test, would still call the lambda with a dead pointer.
    connect(&t, &Theme::themeChanged, label, restyle);
    t.setMode(Theme::Light);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#9f4908;"));
    t.setMode(Theme::Dark);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#d97706;"));
}

void TestTheme::recolourOwnedWindowOnce() {
    // An owned window (a dialog open over the main window while the theme is switched) is both a
    // top-level widget and a descendant of its owner; it is re-coloured once, not twice.
    QWidget top;
    // The Dialog flag makes this a window of its own even though it has a parent.
    auto* dialog = new QWidget(&top, Qt::Dialog);
    auto* label = new QLabel(dialog);
    label->setStyleSheet(themed(QStringLiteral("color:%accent%;")));
    // Confirms the situation under test. If the dialog were not listed as a top-level widget, it
    // could be reached in one way alone and the test would prove nothing.
    QVERIFY(QApplication::topLevelWidgets().contains(dialog));
    Theme& t = Theme::instance();
    t.setMode(Theme::Light);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#9f4908;"));
    // The way back is tested as well; the accent must return to exactly the colour it started
    // with.
    t.setMode(Theme::Dark);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#d97706;"));
}

// Scopes are counted in effect: the end of the inner one must not end printing while the outer one
// is alive. With a simple on/off switch, the check after the inner block would already see the
// dark colours.
void TestTheme::printScopesNest() {
    Theme& t = Theme::instance();
    QCOMPARE(t.pageBg(), QColor("#0E1116"));
    {
        Theme::PrintScope outer;
        QCOMPARE(t.pageBg(), QColor("#FFFFFF"));
        QCOMPARE(t.textPrimary(), QColor("#111111"));
        {
            Theme::PrintScope inner;
            QCOMPARE(t.sunkenBg(), QColor("#F3F3F3"));
        }
        QCOMPARE(t.sunkenBg(), QColor("#F3F3F3"));
        t.setMode(Theme::Light); // print colours do not depend on the mode
        QCOMPARE(t.border(), QColor("#C4C4C4"));
    }
    // The mode set during printing was kept and shows once the outer scope has ended: the light
    // page, not the dark one from the start.
    QCOMPARE(t.pageBg(), QColor("#F4EFE3"));
}

void TestTheme::curvePaletteFollowsModeAndPrint() {
    Theme& t = Theme::instance();
    // A copy, so it still holds the dark colours after the mode has changed.
    const QList<QColor> dark = t.curvePalette();
    QCOMPARE(dark.size(), 8);
    QCOMPARE(dark.first(), QColor("#F59E0B"));
    QCOMPARE(dark.last(), QColor("#FDBA74"));
    {
        Theme::PrintScope scope;
        QCOMPARE(t.curvePalette().first(), QColor("#B45309"));
    }
    t.setMode(Theme::Light);
    // The loop below pairs the two lists by position, so both must have the same length and the
    // same order of curves. It runs in light mode, which shows that printCurveColor() recognises
    // dark colours whatever the current mode is.
    const QList<QColor> light = t.curvePalette();
    QCOMPARE(light.size(), 8);
    QCOMPARE(light[4], QColor("#0369A1"));
    // Each dark colour goes on paper as its light counterpart.
    for (qsizetype i = 0; i < dark.size(); ++i)
        QCOMPARE(Theme::printCurveColor(dark[i]), light[i]);
}

void TestTheme::printCurveColor_data() {
    QTest::addColumn<QColor>("in");
    QTest::addColumn<QColor>("out");
    QTest::newRow("dark curve 2") << QColor("#F472B6") << QColor("#BE185D");
    // Transparency neither prevents the palette match nor survives it: the result is the same as
    // for the opaque colour.
    QTest::newRow("dark curve 2, half transparent")
        << QColor(0xF4, 0x72, 0xB6, 128) << QColor("#BE185D");
    // White has lightness 1.0 and would vanish on paper; at 0.4 it becomes the grey #666666.
    QTest::newRow("white: grey at lightness 0.4")
        << QColor("#FFFFFF") << QColor::fromHslF(0.0f, 0.0f, 0.4f);
    // Its lightness is 51/255 = 0.2, dark enough to print, so the colour is not raised to 0.4.
    QTest::newRow("dark grey unchanged") << QColor("#333333") << QColor("#333333");
    QTest::newRow("light curve unchanged") << QColor("#0F766E") << QColor("#0F766E");
    // A pale blue outside the palette: hue and saturation kept, lightness 0.4.
    QTest::newRow("pale blue") << QColor::fromHslF(0.6f, 0.8f, 0.8f)
                               << QColor::fromHslF(0.6f, 0.8f, 0.4f);
}

void TestTheme::printCurveColor() {
    QFETCH(QColor, in);
    QFETCH(QColor, out);
    const QColor got = Theme::printCurveColor(in);
    // Compares names because QColor's own comparison also looks at the colour model, and the
    // expected value may be stored as HSL. name() leaves out the alpha, hence the separate check.
    QCOMPARE(got.name(), out.name());
    QCOMPARE(got.alpha(), 255);
}

// The expected values are those of the dark mode, which init() sets before a row runs.
void TestTheme::themedPlaceholders_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text2 is not text") << "color:%text2%;"
                                       << "color:#bab3a4;";
    // Both names stand in one text, so replacing the shorter one must leave the longer one intact
    // and the other way round.
    QTest::newRow("border2 is not border")
        << "border:1px solid %border2%; border-top:1px solid %border%;"
        << "border:1px solid #3a4150; border-top:1px solid #262c36;";
    QTest::newRow("inputFocus and input") << "%inputFocus% %input%"
                                          << "#1e2530 #1a1f28";
    QTest::newRow("accent family") << "%accentHov% %accentLt% %accentPr% %accent% %onAccent%"
                                   << "#f59e0b #f5c887 #cb5e0a #d97706 #0e1116";
    // The grid colour equals the border colour in dark mode, #262c36, though it has a placeholder
    // of its own.
    QTest::newRow("backgrounds") << "%page% %panel% %sunken% %statusbar% %grid%"
                                 << "#0e1116 #161a21 #14181f #0a0c10 #262c36";
    QTest::newRow("texts") << "%text% %muted% %disabled% %unit%"
                           << "#e8e1d3 #918c81 #5a5a5a #928c82";
    QTest::newRow("status") << "%error% %warn% %ok%"
                            << "#fca5a5 #fdba74 #a3e635";
    QTest::newRow("font placeholders") << "font-family:%mono%;"
                                       << "font-family:" + Theme::monoStack() + ";";
    // Here no placeholder is involved: the short font list itself, written exactly like this, is
    // replaced by the full one.
    QTest::newRow("short sans list") << "font-family:'IBM Plex Sans',sans-serif;"
                                     << "font-family:" + Theme::sansStack() + ";";
    QTest::newRow("short serif list") << "font-family:'IBM Plex Serif',serif;"
                                      << "font-family:" + Theme::serifStack() + ";";
    QTest::newRow("no placeholders") << "color:red; padding:2px;"
                                     << "color:red; padding:2px;";
    // Names that are not known stay in the text unchanged, percent signs included, and raise no
    // error.
    QTest::newRow("unknown placeholder") << "color:%nope%; %PAGE_BG%"
                                         << "color:%nope%; %PAGE_BG%";
}

void TestTheme::themedPlaceholders() {
    QFETCH(QString, css);
    QFETCH(QString, expected);
    QCOMPARE(themed(css), expected);
}

void TestTheme::globalSheetFillsEveryPlaceholder() {
    const QString css = Theme::instance().globalStylesheet();
    // Looks for a name left between two percent signs, which would mean a misspelt or unknown
    // placeholder in the sheet.
    QVERIFY(!css.contains(QRegularExpression(QStringLiteral("%[A-Za-z0-9]+%"))));
    QVERIFY(css.contains(Theme::sansStack()));
    QVERIFY(css.contains(Theme::monoStack()));
    // The longer placeholders are never cut by their prefixes.
    QVERIFY(css.contains(QStringLiteral("background: #1e2530"))); // %inputFocus%
    QVERIFY(css.contains(QStringLiteral("1px solid #3a4150")));   // %border2%
    QVERIFY(css.contains(QStringLiteral("image: url(:/ui/chevron-down.png)")));
    QCOMPARE(Theme::sansStack(), QStringLiteral("\"IBM Plex Sans\", \"Segoe UI\", \"Helvetica "
                                                "Neue\", \"Noto Sans\", \"Liberation Sans\", "
                                                "sans-serif"));
}

// The sheet is built while the scope is alive, so it gets dark text for paper and none of the dark
// page background.
void TestTheme::globalSheetInPrintScope() {
    Theme::PrintScope scope;
    const QString css = Theme::instance().globalStylesheet();
    QVERIFY(css.contains(QStringLiteral("color: #111111")));
    QVERIFY(!css.contains(QStringLiteral("#0e1116")));
}

void TestTheme::monoFont() {
    const QFont eight = Theme::monoFont(8);
    QCOMPARE(eight.pointSizeF(), 8.0);
    QCOMPARE(eight.families().first(), QStringLiteral("IBM Plex Mono"));
    QCOMPARE(eight.families().size(), 5);
    QCOMPARE(eight.styleHint(), QFont::Monospace);
    // Half points must survive, so the size is read with pointSizeF(); pointSize() returns a whole
    // number.
    QCOMPARE(Theme::monoFont(9.5).pointSizeF(), 9.5);
}

void TestTheme::inputsLookAsStyled() {
    // Rendered through the real application sheet: the field's inside is the input background,
    // a disabled field the sunken background.
    Theme& t = Theme::instance();
    t.applyToApplication(qApp);
    QLineEdit edit;
    edit.resize(160, 30);
    // The field is never shown, so the style sheet has to be applied to it explicitly before it is
    // measured against the theme.
    edit.ensurePolished();
    QImage img = edit.grab().toImage();
    // The pixel is in the middle of the 160 by 30 field. The field is empty, so neither text nor
    // border can be hit.
    QCOMPARE(QColor(img.pixel(80, 15)), t.inputBg());
    edit.setEnabled(false);
    // The image is a snapshot; the disabled look needs a new one.
    img = edit.grab().toImage();
    QCOMPARE(QColor(img.pixel(80, 15)), t.sunkenBg());
    // Clears the sheet again, since it applies to the whole application.
    qApp->setStyleSheet(QString());
}

void TestTheme::spinBoxesHaveNoArrows() {
    Theme::instance().applyToApplication(qApp);
    QDoubleSpinBox spin;
    spin.resize(160, 30);
    spin.ensurePolished();
    // Filled by hand, because the spin box's own method for this is protected. The style then
    // computes the button areas just as it would for drawing.
    QStyleOptionSpinBox opt;
    opt.initFrom(&spin);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = spin.buttonSymbols();
    opt.frame = true;
    const QRect up =
        spin.style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, &spin);
    const QRect down =
        spin.style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, &spin);
    // An arrow without width takes no room and cannot be clicked. The message shows the actual
    // width if the style still reserves some.
    QVERIFY2(up.width() <= 0, qPrintable(QString::number(up.width())));
    QVERIFY2(down.width() <= 0, qPrintable(QString::number(down.width())));
    qApp->setStyleSheet(QString());
}

void TestTheme::focusedInputShowsAccentUnderline() {
    Theme& t = Theme::instance();
    t.applyToApplication(qApp);
    QWidget top;
    auto* edit = new QLineEdit(&top);
    edit->setGeometry(10, 10, 160, 30);
    top.resize(200, 60);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    top.activateWindow();
    edit->setFocus();
    // The focus may arrive after some events, so this waits for it. The focused look is not drawn
    // without it.
    QTRY_VERIFY(edit->hasFocus());
    const QImage img = edit->grab().toImage();
    // For a height of 30 the last row is 29. Rows 29 and 28 must have the accent colour and row 27
    // the focused background, so the underline is exactly two pixels thick.
    const int bottom = img.height() - 1;
    QCOMPARE(QColor(img.pixel(80, bottom)), t.accent());
    QCOMPARE(QColor(img.pixel(80, bottom - 1)), t.accent());
    QCOMPARE(QColor(img.pixel(80, bottom - 2)), t.inputBgFocus());
    qApp->setStyleSheet(QString());
}

void TestTheme::resourceImagesExist() {
    Theme::instance();
    // The global sheet refers to this path by text alone, so a wrong name would not stop the
    // build. QImage is null when the file is missing or cannot be decoded.
    QVERIFY(!QImage(QStringLiteral(":/ui/chevron-down.png")).isNull());
    QVERIFY(!QImage(QStringLiteral(":/ui/check.png")).isNull());
}

// Style sheets, fonts and rendering need a full QApplication, which this macro creates.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
