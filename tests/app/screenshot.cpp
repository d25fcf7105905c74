// Renders the main window off screen in the dark and the light theme, so the look can be
// reviewed without a display: kalvex_screenshot <folder> writes kalvex-dark.png,
// kalvex-light.png and kalvex-folded.png there. `make screenshot` runs it with HOME inside
// the build folder, so it never touches a real user's settings or database.

#include "mainwindow.h"
#include "prompt.h"
#include "startup.h"
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

// Tells on the console what a message box would have said.
class ConsolePrompt final : public Prompt {
public:
    void critical(QWidget*, const QString& title, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        critical(parent, title, text);
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
};

bool grab(MainWindow& window, const QString& path) {
    QApplication::processEvents();
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    ConsolePrompt prompt;
    Theme::instance().setMode(Theme::Dark);
    MainWindow window(&prompt);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    bool ok = grab(window, folder + QStringLiteral("/kalvex-dark.png"));

    // The same window switched live, as the Advanced Settings dialog does it.
    Theme::instance().setMode(Theme::Light);
    ok = grab(window, folder + QStringLiteral("/kalvex-light.png")) && ok;

    Theme::instance().setMode(Theme::Dark);
    if (auto* logo = window.findChild<QPushButton*>(QStringLiteral("appTitle"))) logo->click();
    QTest::qWait(400); // the fold animation runs 180 ms
    ok = grab(window, folder + QStringLiteral("/kalvex-folded.png")) && ok;
    return ok ? 0 : 1;
}
