#pragma once

// Offscreen screens of a chosen size, set up before the application object exists. By default
// two side by side for the screen-fit tests: a 1366 × 768 laptop's desktop and a 1440 × 900
// one, each less a 40 px panel (the offscreen platform has no panels, so the screens are made
// that much lower).

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <initializer_list>

struct ScreenSpec {
    const char* name;
    int x, width, height; // height: the available height, panel taken off
};
inline constexpr ScreenSpec kScreens[] = {{"1366 x 768", 0, 1366, 728},
                                          {"1440 x 900", 1366, 1440, 860}};

// Writes the screens to `configPath` and points the offscreen platform at it.
inline bool useOffscreenScreens(const QString& configPath,
                                std::initializer_list<ScreenSpec> specs = {kScreens[0],
                                                                           kScreens[1]}) {
    QFile file(configPath);
    QByteArray screens = R"({"screens":[)";
    for (const ScreenSpec& s : specs) {
        if (s.x > 0) screens += ',';
        screens += QStringLiteral(R"({"name":"%1","x":%2,"y":0,"width":%3,"height":%4,)"
                                  R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1})")
                       .arg(QLatin1String(s.name), QString::number(s.x), QString::number(s.width),
                            QString::number(s.height))
                       .toLatin1();
    }
    screens += "]}";
    if (!file.open(QIODevice::WriteOnly) || file.write(screens) != screens.size()) return false;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configPath.toLocal8Bit());
    return true;
}

// Whether the application came up with both screens, the laptop's first.
inline bool offscreenScreensReady() {
    return QGuiApplication::screens().size() == 2 &&
           QGuiApplication::primaryScreen()->availableGeometry().height() == kScreens[0].height;
}

// A test's main on the two screens; `prepare`, when given, sets the application up before the
// test object is made.
template <class Test>
int execOnOffscreenScreens(int argc, char** argv, void (*prepare)(QApplication&) = nullptr) {
    QTemporaryDir dir;
    if (!useOffscreenScreens(dir.filePath(QStringLiteral("screens.json")))) return 1;
    QApplication app(argc, argv);
    if (!offscreenScreensReady()) {
        std::fprintf(stderr, "the offscreen screens were not set up\n");
        return 1;
    }
    if (prepare) prepare(app);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
