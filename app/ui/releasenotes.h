#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The built-in release notes behind the About dialog's "What's new" tab.
namespace releasenotes {

struct Release {
    QString version; // "1.5.0"
    QString date;    // "16 December 2026"
    QStringList items;
};

// Every release, newest first; built once and kept for the life of the process.
const QList<Release>& all();

// The "What's new" HTML, with the release whose version equals `current` marked.
QString html(const QString& current);

} // namespace releasenotes
