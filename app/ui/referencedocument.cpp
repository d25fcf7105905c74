/*
 * Finds the document, copies it to a download folder and passes URLs to a replaceable opener. A
 * failed copy falls back to the source path, so the caller still has a document to open.
 */
#include "referencedocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace referencedoc {

namespace {
// A local static is built at first use, so the opener can be set even during static
// initialisation.
UrlOpener& opener() {
    static UrlOpener current;
    return current;
}
} // namespace

QString relativePath() {
    return QStringLiteral("Resources/Thiele-Small Report (interactive).html");
}

QString locate(const QString& appDir) {
    for (const QString& candidate : {appDir + QLatin1Char('/') + relativePath(),
                                     appDir + QStringLiteral("/../") + relativePath()}) {
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

QString copyTo(const QString& source, const QString& downloadDir) {
    if (downloadDir.isEmpty() || !QDir().mkpath(downloadDir)) return source;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return source;
    const QByteArray bytes = in.readAll();
    // readAll() returns whatever it got before an error, so without this check a truncated
    // document could be saved as the copy.
    if (in.error() != QFileDevice::NoError) return source;

    const QString target = QDir(downloadDir).filePath(QFileInfo(source).fileName());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return source;
    // commit() alone has been seen to succeed after a failed flush, so both are checked.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return source;
    }
    if (!out.commit()) return source;
    return target;
}

void setUrlOpener(UrlOpener o) {
    opener() = std::move(o);
}

bool openUrl(const QUrl& url) {
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

} // namespace referencedoc
