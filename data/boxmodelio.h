#pragma once

#include "boxmodel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Model files (".kvbox", one model) and project files (".kvproj", a list of models) as JSON.
// These functions build and check the documents; the caller reads and writes the bytes.
namespace boxmodelio {

inline constexpr int kFormatVersion = 2;

struct LoadResult {
    bool ok = false;
    QString error;   // shown to the user when ok is false
    int version = 1; // the file's format version; 1 when it names none
    QList<BoxModel> models;
};

// Every persisted field of the model under its own name, plus the legacy enclosure flags.
QJsonObject modelToJson(const BoxModel& m);

// A model from a model object; missing or mistyped keys read as their defaults, every number
// is held to the range of the page's field for it, and files of format version 1 are
// understood.
BoxModel modelFromJson(const QJsonObject& o);

QJsonObject kvboxDocument(const BoxModel& m);
QJsonObject kvprojDocument(const QList<BoxModel>& models);

LoadResult loadKvbox(const QByteArray& bytes);
LoadResult loadKvproj(const QByteArray& bytes);

} // namespace boxmodelio
