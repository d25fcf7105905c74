#include "atomicwrite.h"

#include <QSaveFile>

namespace atomicwrite {

bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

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
