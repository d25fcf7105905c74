// Model and project files on arbitrary bytes: no crash, no half-filled success, what loads
// saves and loads again to the same models, and every number loaded lies within the range of
// the page's field for it. Each loaded model then goes on the way the page takes it: the
// derived results, the port readouts, the limits summary of the report and the to-scale
// drawing painted into an image.
#include "boxmodelio.h"
#include "boxmodelranges.h"
#include "derivedresults.h"
#include "diagrampainter.h"
#include "enclosurediagram.h"
#include "modelsummary.h"
#include "portreadouts.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A project of many models runs the whole way for its first few only.
constexpr qsizetype kModelsFollowed = 3;

void require(bool condition) {
    if (!condition) std::abort();
}

void requireFinite(double v) {
    require(std::isfinite(v));
}

void requireWithinFields(const BoxModel& m) {
    for (const boxranges::NumberRange& r : boxranges::numbers()) {
        const double v = m.*r.field;
        const bool notGiven = r.outside == boxranges::Outside::NotGiven && v == 0;
        require(notGiven || (v >= r.low && v <= r.high));
    }
    for (const boxranges::CountRange& r : boxranges::counts())
        require(m.*r.field >= r.low && m.*r.field <= r.high);
    require(m.hpfOrder == 0 || m.hpfOrder == 2 || m.hpfOrder == 4);
}

// The numbers the PORT tab shows for one port, from the code the tab shows them with.
void portReadouts(const BoxModel& m, bool front) {
    const portgeo::PortReadouts r = portgeo::portReadouts(m, front);
    for (double v :
         {r.tuning_Hz, r.area_cm2, r.length_mm, r.insertLimit_mm, r.insertSet_mm, r.insertDepth_mm,
          r.airInside_L, r.takenFromBox_L, r.innerSurface_cm2, r.pipeResonance_Hz}) {
        requireFinite(v);
        require(v >= 0);
    }
    require(r.count >= 1);
    require(r.insertDepth_mm <= r.insertLimit_mm);
    require(r.computed || (r.area_cm2 == 0 && r.length_mm == 0 && r.airInside_L == 0));
    require(r.buildable || (r.airInside_L == 0 && r.takenFromBox_L == 0));
}

void followModel(BoxModel m) {
    requireWithinFields(m);
    pp::computeDerivedResults(m);
    for (double v : {m.alpha, m.fc, m.Qtc, m.f3, m.eta0, m.sensitivity_dB, m.portPipeResonance,
                     m.passbandLow, m.passbandHigh, m.ripple_dB, m.peakLevel_dB})
        requireFinite(v);
    portReadouts(m, false);
    portReadouts(m, true);

    const report::ModelSummary s = report::summarise(m, 100, false);
    for (double v :
         {s.power, s.powerPerAmp, s.peakTravel, s.peakTravelHz, s.minZ, s.minZHz, s.ratedPower})
        requireFinite(v);
    for (const report::PortCheck& port : s.ports)
        requireFinite(port.peakSpeed);
    (void)report::findings(s);

    QImage image(360, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const DiagramPainter diagram(painter, QRectF(0, 0, image.width(), image.height()));
    for (int mode : {1, 2})
        drawEnclosure(diagram, m, {QColor(Qt::red), mode, 0});
}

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
    for (qsizetype i = 0; i < std::min(r.models.size(), kModelsFollowed); ++i)
        followModel(r.models[i]);
}

} // namespace

// Fontconfig keeps what it looks up for the life of the process; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The drawing paints text, which needs an application object; one for the whole run. Each
// kind of drawing is painted once here, so the font caches are filled before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_data_modelfiles";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    for (int type = 0; type <= 5; ++type) {
        BoxModel m;
        m.encType = type;
        m.Sd_cm2 = 500;
        followModel(m);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(boxmodelio::loadKvbox(bytes), false);
    check(boxmodelio::loadKvproj(bytes), true);
    return 0;
}
