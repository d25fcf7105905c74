#pragma once

// Shared by the main window tests: the window's own database file in the test HOME, seeded
// with one usable driver and one without fs before each test function.

#include "driverdb.h"
#include "mainwindow.h"
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

inline QString databasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/kalvex_drivers.db");
}

inline DriverRecord makeDriver(const QString& make, const QString& model, double fs) {
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    r.Re = 5.6;
    r.Qts = 0.38;
    r.Vas = 0.03;
    return r;
}

// Reads the file through a connection of its own, as another program would.
inline int storedRows() {
    int n = -1;
    {
        QSqlDatabase check =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_check"));
        check.setDatabaseName(databasePath());
        if (check.open()) {
            QSqlQuery q(check);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) && q.next())
                n = q.value(0).toInt();
        }
        check.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_check"));
    return n;
}

inline QStackedWidget* stackOf(MainWindow& w) {
    return w.findChild<QStackedWidget*>();
}

class MainWindowFixture : public QObject {
protected:
    // Settings and the database file live under a test organisation, in the test HOME.
    static void setUpApplication(const char* name) {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
        QCoreApplication::setApplicationName(QLatin1String(name));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1"));
        QSettings().clear();
        Theme::instance().applyToApplication(qApp);
    }

    void resetDatabase() {
        Theme::instance().setMode(Theme::Dark);
        const QString path = databasePath();
        QDir(path).removeRecursively();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        seed();
    }

    static void removeDatabaseFolder() { QDir(databasePath()).removeRecursively(); }

    int usableId = -1;
    int noFsId = -1;

private:
    // Stores one usable driver and one without fs; their ids.
    void seed() {
        DriverDatabase db;
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        DriverRecord usable = makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 32.5);
        DriverRecord noFs = makeDriver(QStringLiteral("Acme"), QStringLiteral("NoFs"), 0.0);
        QVERIFY(db.saveDriver(usable));
        QVERIFY(db.saveDriver(noFs));
        usableId = usable.id;
        noFsId = noFs.id;
    }
};
