#pragma once

#include "boxmodel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Model files (".kvbox", one model) and project files (".kvproj", a list of models) as JSON.
// These functions build and check the documents; the caller reads and writes the bytes.
namespace boxmodelio {

inline constexpr int kFormatVersion = 2;

// The make and model of the database driver a model was bound to when it was saved. Files
// carry them beside the model's driverId ("driverMake", "driverModel"), so that opening the
// file beside another database can tell whether that id still names the same driver. Readers
// that do not know the keys ignore them; the format version stays.
struct DriverIdentity {
    QString make;
    QString model;
};

// A value the reader could not take as the file holds it: a text where a number belongs, a
// number beyond its field, a fraction where a whole number belongs, an unknown name.
struct ValueChange {
    int model = -1; // position in a project file (from 0); -1 in a model file
    QString key;    // the file's key ("version" for the envelope's)
    QString inFile; // the value as the file writes it
    QString used;   // what the model took instead, as the page shows it
};

struct LoadResult {
    bool ok = false;
    QString error;   // shown to the user when ok is false
    int version = 1; // the file's format version; 1 when it names none
    QList<BoxModel> models;
    // By model: the driver the file names for it, none when the file carries no such keys.
    QList<std::optional<DriverIdentity>> drivers;
    // Every value read otherwise than the file holds it, by model and key; empty for a file that
    // opens exactly as written. Missing keys read as their defaults and are no change.
    QList<ValueChange> changes;
};

// Every persisted field of the model under its own name, plus the legacy enclosure flags.
QJsonObject modelToJson(const BoxModel& m);

// A model from a model object; missing or mistyped keys read as their defaults, every number
// is held to the range of the page's field for it, and files of format version 1 are
// understood.
BoxModel modelFromJson(const QJsonObject& o);
// The same, listing in `changes` (with `model` as their position) every present key whose
// value was not taken as written.
BoxModel modelFromJson(const QJsonObject& o, int model, QList<ValueChange>& changes);

// The documents; a model bound to a driver (driverId 0 or more) also names that driver when
// its identity is given (by list position for a project; an empty identity names none).
QJsonObject kvboxDocument(const BoxModel& m, const DriverIdentity& driver = {});
QJsonObject kvprojDocument(const QList<BoxModel>& models,
                           const QList<DriverIdentity>& drivers = {});

LoadResult loadKvbox(const QByteArray& bytes);
LoadResult loadKvproj(const QByteArray& bytes);

// One sentence naming the first `named` changes (key, what the file holds, what was used) and
// counting the rest; empty when there are none. For a project each names its model by
// position from 1.
QString changesNote(const QList<ValueChange>& changes, int named = 3);

} // namespace boxmodelio
