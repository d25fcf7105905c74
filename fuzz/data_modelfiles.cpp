// Model and project files on arbitrary bytes: no crash, no half-filled success, and what
// loads saves and loads again to the same models.
#include "boxmodelio.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const boxmodelio::LoadResult& r, bool project) {
    if (!r.ok && r.error.isEmpty()) std::abort(); // a failure always says why
    if (!r.ok && !r.models.isEmpty()) std::abort();
    if (r.ok && !project && r.models.size() != 1) std::abort();
    if (!r.ok) return;
    const QJsonObject doc = project ? boxmodelio::kvprojDocument(r.models)
                                    : boxmodelio::kvboxDocument(r.models.front());
    const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    const boxmodelio::LoadResult again =
        project ? boxmodelio::loadKvproj(bytes) : boxmodelio::loadKvbox(bytes);
    if (!again.ok || again.models.size() != r.models.size()) std::abort();
    for (qsizetype i = 0; i < r.models.size(); ++i) {
        const QJsonObject a = boxmodelio::modelToJson(r.models[i]);
        const QJsonObject b = boxmodelio::modelToJson(again.models[i]);
        if (a != b) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(boxmodelio::loadKvbox(bytes), false);
    check(boxmodelio::loadKvproj(bytes), true);
    return 0;
}
