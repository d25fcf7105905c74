#pragma once

// The driver page benchmarks' surroundings: settings, theme and database in a folder of the
// benchmark's own, on the offscreen platform. Called before the application object exists.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void useOwnHome(const QTemporaryDir& home) {
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* sub : {"config", "data", "cache", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
        const QByteArray var = QByteArray("XDG_") + QByteArray(sub).toUpper() +
                               (qstrcmp(sub, "runtime") == 0 ? "_DIR" : "_HOME");
        qputenv(var.constData(), QFile::encodeName(home.filePath(QString::fromLatin1(sub))));
    }
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
