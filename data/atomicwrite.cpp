#include "atomicwrite.h"

#include <QSaveFile>

namespace atomicwrite {

namespace {

// A write that comes up short (a disk filling up, a file size limit) returns the bytes it
// managed and leaves no reason; writing the rest again fails at once, with the system's own
// reason in errorString(). The file is unbuffered, so every write reaches the system.
bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

Result writeFile(const QString& path, const QByteArray& bytes) {
    Result r;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.error = file.errorString();
        return r;
    }
    r.opened = true;
    // commit() alone has been seen to succeed after a failed flush, so both are checked here.
    if (!writeAll(file, bytes) || !file.flush()) {
        r.error = file.errorString();
        file.cancelWriting();
        return r;
    }
    if (!file.commit()) {
        r.error = file.errorString();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace atomicwrite
