#include "startup.h"
#include "theme.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void prepareApplicationSetsEverything();
};

void TestStartup::prepareApplicationSetsEverything() {
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Kalvex"), QStringLiteral("Kalvex"))
        .setValue(QStringLiteral("ui/themeMode"), QStringLiteral("Light"));
    prepareApplication(*qApp);

    QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
    QCOMPARE(QLocale(), QLocale::c());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kalvex"));
    QCOMPARE(QGuiApplication::applicationDisplayName(),
             QStringLiteral("Kalvex – T/S Parameter Manager"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Kalvex"));
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.5.1"));
    // The window icon comes from the compiled-in resources.
    QVERIFY(!QIcon(QStringLiteral(":/Kalvex.ico")).pixmap(32, 32).isNull());
    QVERIFY(!QApplication::windowIcon().isNull());
    // The theme read its mode from the program's own settings, in any letter case.
    QCOMPARE(Theme::instance().mode(), Theme::Light);
    QCOMPARE(qApp->styleSheet(), Theme::instance().globalStylesheet());

    const QFont font = QApplication::font();
    QCOMPARE(font.families(), QStringList({"IBM Plex Sans", "Segoe UI", "Helvetica Neue",
                                           "Noto Sans", "Liberation Sans"}));
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(font.styleHint(), QFont::SansSerif);

    // Under the application sheet the style is a proxy; the base style shows without it.
    qApp->setStyleSheet(QString());
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
