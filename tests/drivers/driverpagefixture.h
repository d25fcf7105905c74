#pragma once

// Shared by the driver page tests: a real database file in a temporary folder per test
// function, drivers to store in it, and the page's widgets by name.

#include "driverdb.h"
#include "theme.h"

#include <QApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

inline DriverRecord driver(const QString& make, const QString& model, double fs, double qts = 0.4,
                           double vas_L = 30.0, double re = 6.0) {
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    r.Qts = qts;
    r.Vas = vas_L / 1000.0;
    r.Re = re;
    return r;
}

class DriverPageFixture : public QObject {
protected:
    // Settings and the theme live under a test organisation, in the test HOME.
    static void setUpApplication(const char* name) {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
        QCoreApplication::setApplicationName(QLatin1String(name));
        QSettings().clear();
        Theme::instance().applyToApplication(qApp);
    }

    void openDatabase() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
        QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    }
    void closeDatabase() {
        m_db.reset();
        m_dir.reset();
    }

    // Stores the records in order and returns their ids (empty when a save failed).
    QList<int> store(QList<DriverRecord> records) {
        QList<int> ids;
        for (DriverRecord& r : records) {
            if (!m_db->saveDriver(r)) return {};
            ids << r.id;
        }
        return ids;
    }

    // A statement on the database's own connection, as the page uses it.
    static bool execOnConnection(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("kalvex_conn")));
        if (q.exec(sql)) return true;
        qWarning() << q.lastError().text();
        return false;
    }

    // Writes `value` into one column of row `id` as another tool would, past the fields'
    // ranges if it likes, through the named connection.
    static bool storeRaw(const QString& connection, int id, const char* column, double value) {
        QSqlQuery q(QSqlDatabase::database(connection));
        if (q.prepare(
                QStringLiteral("UPDATE drivers SET %1=? WHERE id=?").arg(QLatin1String(column)))) {
            q.addBindValue(value);
            q.addBindValue(id);
            if (q.exec() && q.numRowsAffected() == 1) return true;
        }
        qWarning() << q.lastError().text();
        return false;
    }

    template <class T> static T* child(QWidget* page, const char* name) {
        return page->findChild<T*>(QLatin1String(name));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};
