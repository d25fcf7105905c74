#include "startup.h"

#include "kalvexversion.h"
#include "theme.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QStyleFactory>

void prepareApplication(QApplication& app) {
    // The point is the decimal separator everywhere; the spin boxes take the comma as well.
    QLocale::setDefault(QLocale::c());

    QApplication::setApplicationName(QStringLiteral("Kalvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvex – T/S Parameter Manager"));
    QApplication::setOrganizationName(QStringLiteral("Kalvex"));
    QApplication::setOrganizationDomain(QStringLiteral("kalvex.app"));
    QApplication::setApplicationVersion(QStringLiteral(KALVEX_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Kalvex.ico")));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The theme reads its mode from the settings, so it comes after the names.
    Theme::instance().applyToApplication(&app);

    QFont font;
    font.setFamilies(Theme::sansFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    QApplication::setFont(font);
}
