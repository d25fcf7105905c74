#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Writes a whole file through QSaveFile: the file at path is replaced only when every byte
// was written, flushed and committed; on any failure an older file stays as it was.
namespace atomicwrite {

struct Result {
    bool ok = false;
    bool opened = false; // false: the file could not be opened for writing at all
    QString error;       // the system's reason ("No space left on device", ...), empty on success
};

Result writeFile(const QString& path, const QByteArray& bytes);

// Writes all of bytes to a file opened unbuffered. A write that comes up short (a disk filling
// up, a file size limit) returns the bytes it managed and leaves no reason; writing the rest
// again fails at once, with the system's own reason in the file's errorString().
bool writeAll(QFileDevice& file, const QByteArray& bytes);

} // namespace atomicwrite
