/*
 * Turns box models into the JSON of .kvbox and .kvproj documents and reads them back, listing the
 * values that had to change on the way in. Loading runs from openEnvelope, which checks size,
 * JSON, type tag and payload key, to readModel, which gives every field a usable value or a
 * default. modelFromJson then writes the model out again with modelToJson and compares that with
 * the file, so the writer also decides what can be reported. Driver names travel beside the model,
 * in a list parallel to the models. No state is kept between calls, and failures come back in
 * LoadResult.
 */
#include "boxmodelio.h"

#include "boxmodelranges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace boxmodelio {

namespace {

// A real project is a few kilobytes per model; these bounds keep a stray or hostile file
// from taking the program's memory.
constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;
// The count can only be checked once the JSON is parsed, but it is checked before any model is
// built. A list of exactly 1000 still loads.
constexpr qsizetype kMaxModels = 1000;

// The position of a name is its encType, so the order must not change. The upper bound 5 is
// written out in both functions below, and a further name needs both raised.
const char* const kEncTypeNames[] = {"sealed", "vented", "ib", "bandpass4", "bandpass6", "line"};

// A type outside 0 to 5 is written as "sealed", which also keeps the index inside the table.
QString encTypeName(qint32 type) {
    if (type < 0 || type > 5) type = 0;
    return QString::fromLatin1(kEncTypeNames[type]);
}

// The search starts at 1 because 0 is the answer for everything else: "sealed", an unknown name
// and a value that is no string all give 0. An unknown name still shows up in the list of changes,
// since "sealed" is then written back and differs from the file.
qint32 encTypeFromName(const QJsonValue& v) {
    if (!v.isString()) return 0;
    const QString s = v.toString();
    for (qint32 t = 1; t <= 5; ++t)
        if (s == QLatin1String(kEncTypeNames[t])) return t;
    return 0;
}

// The default stands in for a missing key and for any other JSON type. Text is not parsed: "35" in
// quotes reads as def, not as 35.
double number(const QJsonObject& o, const char* key, double def) {
    return o.value(QLatin1String(key)).toDouble(def);
}

// Whole numbers only: a fraction, a value out of range or another JSON type reads as def.
qint32 integer(const QJsonObject& o, const char* key, qint32 def) {
    return o.value(QLatin1String(key)).toInt(def);
}

// The fallback comes before the clamp. With def 0 and a range of 0 to 2, 7 reads as 2 and -1 as 0,
// while 1.5 is no whole number and reads as def.
qint32 clamped(const QJsonObject& o, const char* key, qint32 def, qint32 lo, qint32 hi) {
    return std::clamp(integer(o, key, def), lo, hi);
}

// A missing count reads as 1, and zero or a negative count is raised to 1.
qint32 atLeastOne(const QJsonObject& o, const char* key) {
    return std::max(1, integer(o, key, 1));
}

// Only JSON true and false count; a 1 or "true" in quotes reads as def.
bool flag(const QJsonObject& o, const char* key, bool def) {
    return o.value(QLatin1String(key)).toBool(def);
}

// Zero means no size here: a missing, negative or non-numeric entry all end up as 0.
double size(const QJsonObject& o, const char* key) {
    const double v = number(o, key, 0);
    return v > 0 ? v : 0.0;
}

// The filter order the page offers: off, 12 or 24 dB/oct.
qint32 hpfOrderFrom(qint32 order) {
    // Orders between the offered ones go down to the nearest: 3 reads as 2 and 1 as 0. Anything
    // above 4 reads as 4, and negative orders as off.
    if (order > 3) return 4;
    if (order >= 2) return 2;
    return 0;
}

// A value that is no string gives empty text and so an invalid colour, as does text that names no
// colour. modelToJson writes such a colour as black.
QColor colorFrom(const QJsonValue& v) {
    const QString text = v.toString();
    if (text.isEmpty()) return {};
    return QColor::fromString(text);
}

// Whole numbers are printed as integers because the 'g' format may choose an exponent for them.
// The limit of 1e15 lies below 2^53 and far inside qint64, so the cast is exact; infinity and NaN
// fail the test and go to the second line.
QString numberText(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A JSON value as the file writes it, short enough for a sentence.
QString valueText(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: {
        // Text of up to 40 characters stays whole. A longer one keeps its first 39 and gets an
        // ellipsis, so it too takes 40 between the quotes.
        const QString s = v.toString();
        return QLatin1Char('"') + (s.size() > 40 ? s.left(39) + QChar(0x2026) : s) +
               QLatin1Char('"');
    }
    case QJsonValue::Double:
        return numberText(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

// Parses the envelope of a model or project file and checks its type and payload.
bool openEnvelope(const QByteArray& bytes, const QString& tag, const QString& payloadKey,
                  LoadResult& result, QJsonObject& top) {
    // The size is tested before parsing, since the parsed document is what would take the memory.
    // Exactly 16 MB still passes.
    if (bytes.size() > kMaxFileBytes) {
        result.error = QStringLiteral("Not a valid .%1 file: it is larger than %2 MB.")
                           .arg(tag)
                           .arg(kMaxFileBytes / (1024 * 1024));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("Not valid JSON: ") + parseError.errorString();
        return false;
    }
    top = doc.object(); // an array or a bare value at the top counts as an empty object
    const QJsonValue type = top.value(QLatin1String("type"));
    // Only the presence of the payload key is checked, so a null payload gets through. The callers
    // judge its kind, and differently: loadKvbox falls back to defaults, loadKvproj refuses the
    // file.
    if (!type.isString() || type.toString() != tag || !top.contains(payloadKey)) {
        result.error = QStringLiteral("Not a valid .%1 file.").arg(tag);
        return false;
    }
    const QJsonValue version = top.value(QLatin1String("version"));
    // The test below asks toInt twice with different fallbacks: a whole number gives the same
    // answer both times, while 2.5 or "2" gives 0 and then 1 and is listed as a change. No reading
    // step in this file depends on the version; other layouts are told apart by the keys present.
    result.version = version.toInt(1);
    // A version that is no whole number reads as 1, the format without one.
    if (!version.isUndefined() && version.toInt(0) != version.toInt(1))
        result.changes.append(
            {-1, QStringLiteral("version"), valueText(version), QString::number(result.version)});
    return true;
}

} // namespace

// The keys must match those in readModel. modelFromJson walks this object to find changed values,
// so a field left out here is neither saved nor ever reported as changed.
QJsonObject modelToJson(const BoxModel& m) {
    QJsonObject o;
    o.insert("name", m.name);
    o.insert("autoName", m.autoName);
    o.insert("driverId", m.driverId);
    o.insert("fs", m.fs);
    o.insert("Vas_L", m.Vas_L);
    o.insert("Qts", m.Qts);
    o.insert("Qes", m.Qes);
    o.insert("Qms", m.Qms);
    o.insert("Re", m.Re);
    o.insert("mms_g", m.mms_g);
    o.insert("BL", m.BL);
    o.insert("Sd_cm2", m.Sd_cm2);
    o.insert("encType", encTypeName(m.encType));
    // Older versions know the enclosure only by these two flags.
    o.insert("isVented", m.encType == 1 || m.encType == 3 || m.encType == 4);
    // A line (5) sets neither flag, so a reader that goes by the flags alone, as readModel does
    // without encType, takes it for a sealed box. Both bandpass types come out as vented the same
    // way.
    o.insert("isInfiniteBaffle", m.encType == 2);
    o.insert("volumeL", m.volumeL);
    o.insert("fb", m.fb);
    o.insert("QL", m.QL);
    o.insert("boxWidth_mm", m.boxWidth_mm);
    o.insert("boxHeight_mm", m.boxHeight_mm);
    o.insert("boxDepth_mm", m.boxDepth_mm);
    o.insert("lineLength_cm", m.lineLength_cm);
    o.insert("lineShape", m.lineShape);
    o.insert("lineDiameter_mm", m.lineDiameter_mm);
    o.insert("lineWidth_mm", m.lineWidth_mm);
    o.insert("lineHeight_mm", m.lineHeight_mm);
    o.insert("lineMouthDiameter_mm", m.lineMouthDiameter_mm);
    o.insert("lineMouthWidth_mm", m.lineMouthWidth_mm);
    o.insert("lineMouthHeight_mm", m.lineMouthHeight_mm);
    o.insert("lineStuffing_kgm3", m.lineStuffing_kgm3);
    o.insert("lineDriverOffset_pct", m.lineDriverOffset_pct);
    o.insert("lineDriver2Offset_pct", m.lineDriver2Offset_pct);
    o.insert("lineDualDriver", m.lineDualDriver);
    o.insert("lineDualFlip", m.lineDualFlip);
    o.insert("lineClosedEnd", m.lineClosedEnd);
    o.insert("volumeFront_L", m.volumeFront_L);
    o.insert("fbFront", m.fbFront);
    o.insert("QLFront", m.QLFront);
    o.insert("portFrontShape", m.portFrontShape);
    o.insert("portFrontWidth_mm", m.portFrontWidth_mm);
    o.insert("portFrontHeight_mm", m.portFrontHeight_mm);
    o.insert("portFrontWalls", m.portFrontWalls);
    o.insert("numPortsFront", m.numPortsFront);
    o.insert("portFrontWallThick_mm", m.portFrontWallThick_mm);
    o.insert("portFrontInsertDepth_mm", m.portFrontInsertDepth_mm);
    o.insert("portFrontExtraSurfArea_cm2", m.portFrontExtraSurfArea_cm2);
    o.insert("portFrontFlare", m.portFrontFlare);
    o.insert("portShape", m.portShape);
    o.insert("portWidth_mm", m.portWidth_mm);
    o.insert("portHeight_mm", m.portHeight_mm);
    o.insert("portWalls", m.portWalls);
    o.insert("numPorts", m.numPorts);
    o.insert("numDrivers", m.numDrivers);
    o.insert("wiringMode", m.wiringMode);
    o.insert("mounting", m.mounting);
    o.insert("portWallThick_mm", m.portWallThick_mm);
    o.insert("portInsertDepth_mm", m.portInsertDepth_mm);
    o.insert("portExtraSurfArea_cm2", m.portExtraSurfArea_cm2);
    o.insert("portFlare", m.portFlare);
    o.insert("isDVC", m.isDVC);
    o.insert("dvcWiring", m.dvcWiring);
    o.insert("xmax_mm", m.xmax_mm);
    o.insert("xlim_mm", m.xlim_mm);
    o.insert("pe_W", m.pe_W);
    o.insert("addedMass_g", m.addedMass_g);
    o.insert("hpfOrder", m.hpfOrder);
    o.insert("hpfFreq", m.hpfFreq);
    // An invalid colour names black; the page assigns a palette colour to new models anyway.
    o.insert("color", m.color.isValid() ? m.color.name() : QStringLiteral("#000000"));
    o.insert("visible", m.visible);
    return o;
}

// For callers that don't need the list of changes; -1 stands for a model without a position in a
// list.
BoxModel modelFromJson(const QJsonObject& o) {
    QList<ValueChange> ignored;
    return modelFromJson(o, -1, ignored);
}

namespace {

// The defaults given here apply to keys the file lacks, and using them is not reported as a
// change.
BoxModel readModel(const QJsonObject& o) {
    BoxModel m;
    m.name = o.value(QLatin1String("name")).toString();
    m.autoName = flag(o, "autoName", false);
    m.driverId = integer(o, "driverId", -1);
    m.fs = number(o, "fs", 0);
    m.Vas_L = number(o, "Vas_L", 0);
    m.Qts = number(o, "Qts", 0);
    m.Qes = number(o, "Qes", 0);
    m.Qms = number(o, "Qms", 0);
    m.Re = number(o, "Re", 0);
    m.mms_g = number(o, "mms_g", 0);
    m.BL = number(o, "BL", 0);
    m.Sd_cm2 = number(o, "Sd_cm2", 0);

    // Once encType is present it decides alone, even if its name is unknown; the flags are read
    // only without it. If both flags are set, the infinite baffle wins.
    if (o.contains(QLatin1String("encType")))
        m.encType = encTypeFromName(o.value(QLatin1String("encType")));
    else if (flag(o, "isInfiniteBaffle", false))
        m.encType = 2;
    else if (flag(o, "isVented", false))
        m.encType = 1;
    else
        m.encType = 0;

    m.volumeL = number(o, "volumeL", 40);
    m.fb = number(o, "fb", 35);
    m.QL = number(o, "QL", 7);
    m.boxWidth_mm = size(o, "boxWidth_mm");
    m.boxHeight_mm = size(o, "boxHeight_mm");
    m.boxDepth_mm = size(o, "boxDepth_mm");

    m.lineLength_cm = number(o, "lineLength_cm", 120);
    m.lineShape = clamped(o, "lineShape", 0, 0, 1);
    m.lineDiameter_mm = number(o, "lineDiameter_mm", 100);
    m.lineWidth_mm = number(o, "lineWidth_mm", 200);
    m.lineHeight_mm = number(o, "lineHeight_mm", 100);
    m.lineMouthDiameter_mm = number(o, "lineMouthDiameter_mm", 0);
    m.lineMouthWidth_mm = number(o, "lineMouthWidth_mm", 0);
    m.lineMouthHeight_mm = number(o, "lineMouthHeight_mm", 0);
    m.lineStuffing_kgm3 = number(o, "lineStuffing_kgm3", 0);
    m.lineDriverOffset_pct = number(o, "lineDriverOffset_pct", 0);
    m.lineDriver2Offset_pct = number(o, "lineDriver2Offset_pct", 0);
    m.lineDualDriver = integer(o, "lineDualDriver", 0);
    m.lineDualFlip = integer(o, "lineDualFlip", 0);
    m.lineClosedEnd = integer(o, "lineClosedEnd", 0);

    m.volumeFront_L = number(o, "volumeFront_L", 40);
    m.fbFront = number(o, "fbFront", 60);
    m.QLFront = number(o, "QLFront", 7);
    m.portFrontShape = clamped(o, "portFrontShape", 0, 0, 1);
    m.portFrontWidth_mm = number(o, "portFrontWidth_mm", 75);
    m.portFrontHeight_mm = number(o, "portFrontHeight_mm", 50);
    m.portFrontWalls = clamped(o, "portFrontWalls", 0, 0, 3);
    m.numPortsFront = atLeastOne(o, "numPortsFront");
    m.portFrontWallThick_mm = number(o, "portFrontWallThick_mm", 3);
    m.portFrontInsertDepth_mm = number(o, "portFrontInsertDepth_mm", 0);
    m.portFrontExtraSurfArea_cm2 = number(o, "portFrontExtraSurfArea_cm2", 0);
    m.portFrontFlare = clamped(o, "portFrontFlare", 0, 0, 2);

    m.portShape = integer(o, "portShape", 0);
    m.portWidth_mm = number(o, "portWidth_mm", 75);
    m.portHeight_mm = number(o, "portHeight_mm", 50);
    // Without portWalls, the flag portSharedWall stands in: true becomes 1, false or missing 0.
    // modelToJson writes only portWalls, so saving the model again drops the flag.
    if (o.contains(QLatin1String("portWalls")))
        m.portWalls = clamped(o, "portWalls", 0, 0, 3);
    else
        m.portWalls = flag(o, "portSharedWall", false) ? 1 : 0;
    m.numPorts = atLeastOne(o, "numPorts");
    m.numDrivers = atLeastOne(o, "numDrivers");
    m.wiringMode = clamped(o, "wiringMode", 0, 0, 2);
    m.mounting = clamped(o, "mounting", 0, 0, 1);
    m.portWallThick_mm = number(o, "portWallThick_mm", 3);
    m.portInsertDepth_mm = number(o, "portInsertDepth_mm", 0);
    m.portExtraSurfArea_cm2 = number(o, "portExtraSurfArea_cm2", 0);
    m.portFlare = clamped(o, "portFlare", 0, 0, 2);

    m.isDVC = flag(o, "isDVC", false);
    m.dvcWiring = integer(o, "dvcWiring", 0);
    m.xmax_mm = number(o, "xmax_mm", 0);
    m.xlim_mm = number(o, "xlim_mm", 0);
    m.pe_W = number(o, "pe_W", 0);
    m.addedMass_g = number(o, "addedMass_g", 0);
    m.hpfOrder = hpfOrderFrom(integer(o, "hpfOrder", 0));
    m.hpfFreq = number(o, "hpfFreq", 20);
    m.color = colorFrom(o.value(QLatin1String("color")));
    m.visible = flag(o, "visible", true);
    // What the page's fields could not hold is held to their ranges here, once.
    return boxranges::heldToFields(std::move(m));
}

// Numbers are compared by value, so 35 and 35.0 are the same however they are held. Different
// types never match: "35" in quotes against 35 is a change.
bool sameValue(const QJsonValue& a, const QJsonValue& b) {
    if (a.isDouble() && b.isDouble()) return a.toDouble() == b.toDouble();
    return a == b;
}

// A driver value of 0 is "not given"; the page shows it as a dash.
bool shownAsDash(const QString& key, const QJsonValue& used) {
    if (!used.isDouble() || used.toDouble() != 0) return false;
    for (const boxranges::NumberRange& r : boxranges::numbers())
        if (r.outside == boxranges::Outside::NotGiven && key == QLatin1String(r.name)) return true;
    return false;
}

} // namespace

// Comparing the file with the model as written back catches every kind of correction in one place:
// wrong types, clamped values and those held to field ranges. No reading helper has to report
// anything itself.
BoxModel modelFromJson(const QJsonObject& o, int model, QList<ValueChange>& changes) {
    const BoxModel m = readModel(o);
    const QJsonObject written = modelToJson(m);
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        const QString& key = it.key();
        // The legacy flags follow encType; a colour is written in one spelling of many, and a
        // page gives an opened model a colour of its own.
        if (key == QLatin1String("isVented") || key == QLatin1String("isInfiniteBaffle") ||
            key == QLatin1String("color"))
            continue;
        // A key the file lacks is passed over, as its default replaced nothing. Keys in the file
        // that modelToJson doesn't write are never visited. The changes come in the sorted key
        // order of QJsonObject, not in the order of the file.
        const QJsonValue inFile = o.value(key);
        if (inFile.isUndefined() || sameValue(inFile, it.value())) continue;
        // The enclosure name is one of the fixed names and goes in without quotes, while the
        // file's own text keeps them: "horn" becomes sealed.
        QString used;
        if (shownAsDash(key, it.value()))
            used = QStringLiteral("–");
        else if (key == QLatin1String("encType"))
            used = it.value().toString();
        else
            used = valueText(it.value());
        changes.append({model, key, valueText(inFile), used});
    }
    return m;
}

// At most named changes are spelled out and the rest are only counted. One change of encType in
// the first model gives: 1 value of the file was changed on opening: model 1 encType "horn" as
// sealed.
QString changesNote(const QList<ValueChange>& changes, int named) {
    if (changes.isEmpty()) return {};
    QStringList shown;
    for (qsizetype i = 0; i < changes.size() && i < named; ++i) {
        const ValueChange& c = changes[i];
        // Positions count from 0 in the list and from 1 in the sentence; -1 gives no prefix.
        const QString where =
            c.model >= 0 ? QStringLiteral("model %1 ").arg(c.model + 1) : QString();
        // All four texts go into one arg() call, which fills the places in a single pass. Chained
        // calls would also replace a %1 that happens to stand in text taken from the file.
        shown.append(QStringLiteral("%1%2 %3 as %4").arg(where, c.key, c.inFile, c.used));
    }
    // If named is 0 or less, nothing is spelled out and this becomes the whole list, such as "and
    // 3 more".
    const qsizetype rest = changes.size() - shown.size();
    if (rest > 0) shown.append(QStringLiteral("and %1 more").arg(rest));
    const qsizetype n = changes.size();
    return QStringLiteral("%1 value%2 of the file %3 changed on opening: %4.")
        .arg(QString::number(n), n == 1 ? QString() : QStringLiteral("s"),
             n == 1 ? QStringLiteral("was") : QStringLiteral("were"),
             shown.join(QStringLiteral(", ")));
}

namespace {

// BoxModel doesn't carry these two values, so modelToJson and readModel leave them alone and they
// take no part in the comparison for changes.
const QLatin1String kDriverMakeKey("driverMake");
const QLatin1String kDriverModelKey("driverModel");

QJsonObject modelWithDriver(const BoxModel& m, const DriverIdentity& driver) {
    QJsonObject o = modelToJson(m);
    // Names are written only for a model linked to a driver and only if at least one is known.
    // Both keys are then written, even if one is empty.
    if (m.driverId >= 0 && !(driver.make.isEmpty() && driver.model.isEmpty())) {
        o.insert(kDriverMakeKey, driver.make);
        o.insert(kDriverModelKey, driver.model);
    }
    return o;
}

std::optional<DriverIdentity> driverFromJson(const QJsonObject& o) {
    const QJsonValue make = o.value(kDriverMakeKey);
    const QJsonValue model = o.value(kDriverModelKey);
    // One string is enough for an identity; the other name is then empty. Having neither gives
    // nullopt, which keeps "not stored" apart from empty names.
    if (!make.isString() && !model.isString()) return std::nullopt;
    return DriverIdentity{make.toString(), model.toString()};
}

} // namespace

// The type and the payload key must stay the ones loadKvbox passes to openEnvelope, or the file is
// refused on opening.
QJsonObject kvboxDocument(const BoxModel& m, const DriverIdentity& driver) {
    QJsonObject o;
    o.insert("type", QStringLiteral("kvbox"));
    o.insert("version", kFormatVersion);
    o.insert("model", modelWithDriver(m, driver));
    return o;
}

QJsonObject kvprojDocument(const QList<BoxModel>& models, const QList<DriverIdentity>& drivers) {
    QJsonArray list;
    // value(i) gives an empty identity past the end of drivers, so that list may be shorter than
    // the models; those models are saved without names.
    for (qsizetype i = 0; i < models.size(); ++i)
        list.append(modelWithDriver(models[i], drivers.value(i)));
    QJsonObject o;
    o.insert("type", QStringLiteral("kvproj"));
    o.insert("version", kFormatVersion);
    o.insert("models", list);
    return o;
}

LoadResult loadKvbox(const QByteArray& bytes) {
    LoadResult result;
    QJsonObject top;
    if (!openEnvelope(bytes, QStringLiteral("kvbox"), QStringLiteral("model"), result, top))
        return result;
    // A payload that is no object is listed as one change and then read as an empty object. All
    // its keys are missing, so every default applies without further entries.
    const QJsonValue payload = top.value(QLatin1String("model"));
    if (!payload.isObject())
        result.changes.append(
            {-1, QStringLiteral("model"), valueText(payload), QStringLiteral("the defaults")});
    const QJsonObject model = payload.toObject();
    result.models.append(modelFromJson(model, -1, result.changes));
    result.drivers.append(driverFromJson(model));
    result.ok = true;
    return result;
}

LoadResult loadKvproj(const QByteArray& bytes) {
    LoadResult result;
    QJsonObject top;
    if (!openEnvelope(bytes, QStringLiteral("kvproj"), QStringLiteral("models"), result, top))
        return result;
    // A project without a list of models is not a project: opening it must not empty the page.
    const QJsonValue payload = top.value(QLatin1String("models"));
    if (!payload.isArray()) {
        result.error = QStringLiteral("Not a valid .kvproj file.");
        return result;
    }
    const QJsonArray list = payload.toArray();
    // Checked before the reserve and the loop, so an overlong list is turned down without building
    // a model. The result may already hold a change for the version here, so callers must go by
    // ok.
    if (list.size() > kMaxModels) {
        result.error = QStringLiteral("Not a valid .kvproj file: it holds more than %1 models.")
                           .arg(kMaxModels);
        return result;
    }
    result.models.reserve(list.size());
    // An entry that is no object still yields a model of defaults instead of being skipped. This
    // keeps the positions of models, drivers and reported changes in step with the file.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue v = list[i];
        if (!v.isObject())
            result.changes.append(
                {int(i), QStringLiteral("model"), valueText(v), QStringLiteral("the defaults")});
        result.models.append(modelFromJson(v.toObject(), int(i), result.changes));
        result.drivers.append(driverFromJson(v.toObject()));
    }
    // Set only after the whole list is read; every earlier return leaves ok false.
    result.ok = true;
    return result;
}

} // namespace boxmodelio
