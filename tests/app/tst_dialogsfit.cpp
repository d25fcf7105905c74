// Every dialog of the main window fits the screen's available height with its buttons in
// view; content taller than the screen scrolls. The offscreen screen is made the size of a
// 1366 × 768 laptop's desktop less a 40 px panel; what fits there fits on a 1440 × 900 one.
#include "mainwindow.h"
#include "testsupport.h"
#include "theme.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

class TestDialogsFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

void TestDialogsFit::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_dialogsfit"));
    QSettings().clear();
    Theme::instance().applyToApplication(qApp);
}

void TestDialogsFit::fitsTheScreen_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Advanced Settings") << "settings";
    QTest::newRow("About") << "about";
}

void TestDialogsFit::fitsTheScreen() {
    QFETCH(QString, dialog);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect available = w.screen()->availableGeometry();

    bool ran = false;
    QRect frame;
    QList<QRect> buttons;
    whenModal(
        [&](QWidget* modal) {
            QTest::qWait(50); // laid out and placed
            frame = modal->frameGeometry();
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->isVisible() && qobject_cast<QDialogButtonBox*>(b->parentWidget()))
                    buttons.append(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
            modal->close();
        },
        &ran);
    if (dialog == QLatin1String("settings"))
        w.showAdvancedSettings();
    else
        w.showAbout();
    QVERIFY(ran);
    QVERIFY2(frame.height() <= available.height(),
             qPrintable(QStringLiteral("%1 px high on a screen of %2 px")
                            .arg(frame.height())
                            .arg(available.height())));
    QVERIFY(!buttons.isEmpty());
    for (const QRect& b : buttons)
        QVERIFY2(available.contains(b), qPrintable(QStringLiteral("a button at y %1").arg(b.y())));
}

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":728,)"
                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})") <= 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    if (QGuiApplication::primaryScreen()->availableGeometry().height() != 728) {
        std::fprintf(stderr, "the offscreen screen was not resized\n");
        return 1;
    }
    TestDialogsFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialogsfit.moc"
