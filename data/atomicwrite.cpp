#include "atomicwrite.h"

#include <QSaveFile>

namespace atomicwrite {

Result writeFile(const QString& path, const QByteArray& bytes) {
    Result r;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = file.errorString();
        return r;
    }
    r.opened = true;
    // commit() alone has been seen to succeed after a failed flush, so both are checked here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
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
