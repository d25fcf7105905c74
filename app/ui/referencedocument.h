#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The interactive Thiele/Small report that ships beside the program, and the one way the
// program hands a URL to the desktop. Tests replace the opener, so no test starts a browser.
namespace referencedoc {

// Where the document lives, relative to the application folder (or one level above it).
QString relativePath(); // "Resources/Thiele-Small Report (interactive).html"

// The first of appDir/R and appDir/../R that exists, or an empty text.
QString locate(const QString& appDir);

// Copies the document into downloadDir through an atomic save. Returns the copy's path, or
// `source` unchanged when the folder cannot be made, the source cannot be read or the write
// fails.
QString copyTo(const QString& source, const QString& downloadDir);

// An opener says whether the desktop took the URL.
using UrlOpener = std::function<bool(const QUrl&)>;
// Replaces the opener; an empty function restores the desktop's own.
void setUrlOpener(UrlOpener opener);
bool openUrl(const QUrl& url);

} // namespace referencedoc
