#include "enclosurewidget.h"

#include "atomicwrite.h"
#include "boxmodelio.h"
#include "cabinenvs.h"
#include "driverdb.h"
#include "pdfreport.h"
#include "theme.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// A file base name of ASCII letters, digits and "_-+." only, never empty.
QString sanitizeFilename(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral(" / "), QStringLiteral("_"));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString kept;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const bool ascii =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (ascii || u == '_' || u == '-' || u == '+' || u == '.') kept += c;
    }
    static const QRegularExpression underscores(QStringLiteral("_+"));
    kept.replace(underscores, QStringLiteral("_"));
    while (kept.startsWith(QLatin1Char('_')))
        kept.remove(0, 1);
    while (kept.endsWith(QLatin1Char('_')))
        kept.chop(1);
    return kept.isEmpty() ? QStringLiteral("enclosure") : kept;
}

void warnIfNewerFormat(QWidget* parent, Prompt& prompt, const boxmodelio::LoadResult& result) {
    if (result.version <= boxmodelio::kFormatVersion) return;
    prompt.warning(
        parent, QStringLiteral("Newer file format"),
        QStringLiteral("This file was saved by a newer Kalvex (format v%1; this build "
                       "reads v%2). Unknown settings were ignored.")
            .arg(QString::number(result.version), QString::number(boxmodelio::kFormatVersion)));
}

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace

QString EnclosureWidget::deriveProjectFileBaseName(const QList<BoxModel>& models,
                                                   DriverDatabase* db) {
    QStringList names;
    QSet<int> seen;
    for (const BoxModel& m : models) {
        if (!db || !db->isOpen()) break;
        if (m.driverId < 0 || seen.contains(m.driverId)) continue;
        seen.insert(m.driverId);
        const DriverRecord record = db->loadDriver(m.driverId);
        if (record.make.isEmpty()) continue;
        QString make = sanitizeFilename(record.make);
        make.replace(QLatin1Char('-'), QLatin1Char('_'));
        const bool known = std::any_of(names.cbegin(), names.cend(), [&make](const QString& n) {
            return n.compare(make, Qt::CaseInsensitive) == 0;
        });
        if (!known) names.append(make);
    }
    if (names.isEmpty()) return QStringLiteral("enclosure");
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return QStringLiteral("%1x_%2").arg(QString::number(models.size()),
                                        names.join(QLatin1Char('-')));
}

bool EnclosureWidget::saveJsonFile(const QString& path, const QJsonObject& document) {
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    const atomicwrite::Result r = atomicwrite::writeFile(path, bytes);
    if (r.ok) return true;
    // The program's own line first, then the system's reason.
    m_prompt->critical(this, QStringLiteral("Save error"),
                       (r.opened ? QStringLiteral("The file could not be written completely. An "
                                                  "existing file was left unchanged.\n")
                                 : QStringLiteral("Cannot open file for writing.\n")) +
                           r.error);
    return false;
}

void EnclosureWidget::onSaveModel() {
    const BoxModel* model = active();
    if (!model) {
        m_prompt->information(this, QStringLiteral("No model selected"),
                              QStringLiteral("Select a model from the list first."));
        return;
    }
    const QString path =
        m_prompt->saveFileName(this, QStringLiteral("Save Model"),
                               QDir::homePath() + QLatin1Char('/') + sanitizeFilename(model->name) +
                                   QStringLiteral(".kvbox"),
                               QStringLiteral("Kalvex Model (*.kvbox)"));
    if (path.isEmpty()) return;
    if (!saveJsonFile(path, boxmodelio::kvboxDocument(*model))) return;
    setStatus(QStringLiteral("Saved: ") + QFileInfo(path).fileName(), "ok");
}

void EnclosureWidget::onLoadModel() {
    const QString path =
        m_prompt->openFileName(this, QStringLiteral("Load Model"), QDir::homePath(),
                               QStringLiteral("Kalvex Model (*.kvbox)"));
    if (path.isEmpty()) return;
    QByteArray bytes;
    if (!readFile(path, bytes)) {
        m_prompt->critical(this, QStringLiteral("Load error"), QStringLiteral("Cannot open file."));
        return;
    }
    const boxmodelio::LoadResult result = boxmodelio::loadKvbox(bytes);
    if (!result.ok || result.models.isEmpty()) {
        m_prompt->critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, *m_prompt, result);

    BoxModel model = result.models.first();
    model.color = nextColor();
    models.append(model);
    activeIndex = int(models.size()) - 1;
    recalculate(activeIndex);
    updateModelList();
    loadModelIntoFields(activeIndex);
    updatePlot();
    setStatus(QStringLiteral("Loaded: ") + model.name, "ok");
}

void EnclosureWidget::onSaveProject() {
    if (models.isEmpty()) {
        m_prompt->information(this, QStringLiteral("No models"),
                              QStringLiteral("Add at least one model before saving a project."));
        return;
    }
    const QString path = m_prompt->saveFileName(this, QStringLiteral("Save Project"),
                                                QDir::homePath() + QLatin1Char('/') +
                                                    deriveProjectFileBaseName(models, m_db) +
                                                    QStringLiteral(".kvproj"),
                                                QStringLiteral("Kalvex Project (*.kvproj)"));
    if (path.isEmpty()) return;
    if (!saveJsonFile(path, boxmodelio::kvprojDocument(models))) return;
    setStatus(QStringLiteral("Project saved: ") + QFileInfo(path).fileName(), "ok");
}

void EnclosureWidget::onLoadProject() {
    const QString path =
        m_prompt->openFileName(this, QStringLiteral("Load Project"), QDir::homePath(),
                               QStringLiteral("Kalvex Project (*.kvproj)"));
    if (path.isEmpty()) return;
    QByteArray bytes;
    if (!readFile(path, bytes)) {
        m_prompt->critical(this, QStringLiteral("Load error"), QStringLiteral("Cannot open file."));
        return;
    }
    const boxmodelio::LoadResult result = boxmodelio::loadKvproj(bytes);
    if (!result.ok) {
        m_prompt->critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, *m_prompt, result);

    models = result.models;
    const QList<QColor> palette = Theme::instance().curvePalette();
    for (int i = 0; i < models.size(); ++i) {
        if (models[i].color.isValid()) continue;
        models[i].color = palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                            : palette[i % int(palette.size())];
    }
    recalculateAll();
    activeIndex = models.isEmpty() ? -1 : 0;
    updateModelList();
    if (models.isEmpty())
        clearFields();
    else
        loadModelIntoFields(0);
    updatePlot();
    setStatus(QStringLiteral("Project loaded: ") + QFileInfo(path).fileName(), "ok");
}

void EnclosureWidget::onExportPdf() {
    if (models.isEmpty()) {
        m_prompt->information(
            this, QStringLiteral("No models"),
            QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfReportOptions options;
    options.title = deriveProjectFileBaseName(models, m_db);
    for (int i = 0; i < models.size(); ++i)
        options.selected.append(i);
    if (powerSpin) options.power = powerSpin->value();
    if (perDriverRadio) options.perDriver = perDriverRadio->isChecked();
    if (cabinCombo) {
        const QList<NamedCabinEnv> envs = loadCabinEnvs();
        const int i = cabinCombo->currentIndex();
        if (i > 0 && i <= envs.size()) {
            options.cabin = envs[i - 1].env();
            options.cabinName = envs[i - 1].name;
        }
    }
    options.ranges = m_plotRanges;
    PdfReport::exportToFile(this, models, options, m_db, *m_prompt);
}
