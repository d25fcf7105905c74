/*
 * Wraps the prompt's file dialogs so that each kind of file reopens in the folder it last used and
 * saved names carry the filter's extension. Opening and saving both start from folderFor and end
 * with rememberFolder. An empty path means that the user cancelled, and it is passed through as
 * such.
 */
#include "filechooser.h"

#include "prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace filechooser {

namespace {

QString settingsKey(const char* kind) {
    return QStringLiteral("ui/lastFolder/") + QLatin1String(kind);
}

// "ext" of the first "*.ext" in a filter such as "Kalvex Model (*.kvbox)"; empty for none.
QString filterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9_]+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString folderFor(const char* kind) {
    const QString stored = QSettings().value(settingsKey(kind)).toString();
    // A folder deleted or unmounted since then falls back to the home folder.
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
    return QDir::homePath();
}

void rememberFolder(const char* kind, const QString& path) {
    // A cancelled dialog must not overwrite the stored folder.
    if (path.isEmpty()) return;
    QSettings().setValue(settingsKey(kind), QFileInfo(path).absolutePath());
}

QString withFilterExtension(const QString& path, const QString& filter) {
    const QString ext = filterExtension(filter);
    if (path.isEmpty() || ext.isEmpty()) return path;
    const QString suffix = QLatin1Char('.') + ext;
    // Case is ignored, so "a.KVBOX" stays as it is, while "box.v2" becomes "box.v2.kvbox": a dot
    // in the name does not count as an extension.
    if (QFileInfo(path).fileName().endsWith(suffix, Qt::CaseInsensitive)) return path;
    // "name." takes the extension without a second dot.
    return path.endsWith(QLatin1Char('.')) ? path + ext : path + suffix;
}

QString openFile(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                 const QString& filter) {
    const QString path = prompt.openFileName(parent, caption, folderFor(kind), filter);
    rememberFolder(kind, path);
    return path;
}

QString saveFile(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                 const QString& fileName, const QString& filter) {
    return saveFileAt(prompt, parent, caption, kind, folderFor(kind) + QLatin1Char('/') + fileName,
                      filter);
}

QString saveFileAt(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                   const QString& proposedPath, const QString& filter) {
    const QString chosen = prompt.saveFileName(parent, caption, proposedPath, filter);
    if (chosen.isEmpty()) return {};
    const QString path = withFilterExtension(chosen, filter);
    // Asked when the added extension made a different name: choosing "a" says nothing about an
    // existing "a.kvbox". Declining returns an empty path, like a cancel, and leaves the
    // remembered folder unchanged.
    if (path != chosen && QFileInfo::exists(path) &&
        !prompt.question(parent, caption,
                         QStringLiteral("%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName())))
        return {};
    rememberFolder(kind, path);
    return path;
}

} // namespace filechooser
