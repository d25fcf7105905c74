#pragma once

#include <QString>

class Prompt;
class QWidget;

// The program's file choosers: each kind of file starts in the folder last used for it (kept
// in the settings under "ui/lastFolder/<kind>"), and a saved file always carries the
// extension of its chooser's filter, so that the open chooser of the same kind lists it.
namespace filechooser {

// Kinds of file, one remembered folder each.
inline constexpr const char* kModel = "model";     // *.kvbox
inline constexpr const char* kProject = "project"; // *.kvproj
inline constexpr const char* kReport = "report";   // *.pdf
inline constexpr const char* kCsv = "csv";         // *.csv
inline constexpr const char* kSweep = "sweep";     // REW text exports, *.txt

// The folder last used for `kind` while it still exists, the home folder otherwise.
QString folderFor(const char* kind);
// Remembers the folder of `path` for `kind`.
void rememberFolder(const char* kind, const QString& path);

// `path` with the first "*.ext" of `filter` appended when its file name does not already end
// in ".ext" (letter case ignored). A name such as "SB 6.5" gets it too: its ".5" is no
// extension the chooser's kind can open.
QString withFilterExtension(const QString& path, const QString& filter);

// An existing file to open, empty when cancelled.
QString openFile(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                 const QString& filter);
// A file to write, proposed as `fileName` in the kind's folder; empty when cancelled. When the
// extension had to be added and a file of the completed name exists, the user is asked whether
// to replace it (the chooser confirmed another name); No counts as cancelled.
QString saveFile(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                 const QString& fileName, const QString& filter);
// The same, proposing the whole path `proposedPath` (the file a document came from).
QString saveFileAt(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                   const QString& proposedPath, const QString& filter);

} // namespace filechooser
