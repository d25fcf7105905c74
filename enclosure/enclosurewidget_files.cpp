/*
 * Saves and opens single models and whole projects, and exports the PDF report. Saving goes
 * through a chooser, a JSON document and an atomic write; opening reads the bytes, parses them,
 * checks driver bindings against the database and then changes the page. Unsaved work is detected
 * by comparing the models' present JSON with m_savedForm, the snapshot taken at a save or load, so
 * code that brings page and file into agreement must refresh it. m_modelFiles runs parallel to the
 * models and counts as valid while both lists have the same length.
 */
#include "enclosurewidget.h"

#include "atomicwrite.h"
#include "boxmodelio.h"
#include "cabinenvs.h"
#include "driverdb.h"
#include "filechooser.h"
#include "modelbinding.h"
#include "pdfreport.h"
#include "theme.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// A file base name of ASCII letters, digits and "_-+." only, never empty.
QString sanitizeFilename(const QString& text) {
    // For example, ' 12" Sub / Box_ ' becomes '_12"_Sub_Box__' after the replacements, loses its
    // quote mark in the filter, has its double underscore collapsed, and ends as '12_Sub_Box' once
    // the outer underscores are trimmed. Text with no permitted character at all falls back to
    // 'enclosure'.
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
    // A newer version brings a warning and no refusal; the callers carry on with what was read.
    if (result.version <= boxmodelio::kFormatVersion) return;
    prompt.warning(
        parent, QStringLiteral("Newer file format"),
        QStringLiteral("This file was saved by a newer Kalvex (format v%1; this build "
                       "reads v%2). Unknown settings were ignored.")
            .arg(QString::number(result.version), QString::number(boxmodelio::kFormatVersion)));
}

// Reads a whole file; false with the system's reason when it cannot be opened or read.
bool readFile(const QString& path, QByteArray& bytes, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    // readAll() returns whatever it got and does not signal failure itself, so the file's error
    // state is checked before the bytes count as complete.
    bytes = file.readAll();
    if (file.error() == QFileDevice::NoError) return true;
    error = file.errorString();
    return false;
}

// The save chooser of `kind`, proposing the file a document came from while its folder is
// still there, otherwise `fileName` in the kind's folder.
QString chooseSavePath(Prompt& prompt, QWidget* parent, const QString& caption, const char* kind,
                       const QString& cameFrom, const QString& fileName, const QString& filter) {
    // Just the folder has to exist; a file since deleted or renamed is still proposed under its
    // former name.
    if (!cameFrom.isEmpty() && QFileInfo(cameFrom).absoluteDir().exists())
        return filechooser::saveFileAt(prompt, parent, caption, kind, cameFrom, filter);
    return filechooser::saveFile(prompt, parent, caption, kind, fileName, filter);
}

const QString kModelFilter = QStringLiteral("Kalvex Model (*.kvbox)");
const QString kProjectFilter = QStringLiteral("Kalvex Project (*.kvproj)");

// The make and model of each model's database driver, for the file to name beside its id;
// empty where the model has none or the database cannot say.
QList<boxmodelio::DriverIdentity> boundDrivers(const QList<BoxModel>& models, DriverDatabase* db) {
    QList<boxmodelio::DriverIdentity> drivers;
    for (const BoxModel& m : models) {
        boxmodelio::DriverIdentity identity;
        if (m.driverId >= 0 && db && db->isOpen()) {
            const DriverRecord record = db->loadDriver(m.driverId);
            // The id comparison rejects a record that is not the one asked for. An empty identity
            // is still appended in that case, so the result keeps one entry per model, in model
            // order.
            if (record.id == m.driverId) identity = {record.make, record.model};
        }
        drivers.append(identity);
    }
    return drivers;
}

// Lets go of every binding of the loaded models that this database does not confirm: such a
// model keeps its values and, with automatic naming off, the name it was saved with.
void keepConfirmedBindings(boxmodelio::LoadResult& loaded, DriverDatabase* db) {
    for (qsizetype i = 0; i < loaded.models.size(); ++i) {
        BoxModel& m = loaded.models[i];
        if (m.driverId < 0) continue;
        // Without an open database the comparison runs against a default record. value(i) likewise
        // yields an empty identity when the file listed fewer drivers than models.
        const DriverRecord record =
            db && db->isOpen() ? db->loadDriver(m.driverId) : DriverRecord();
        if (modelbinding::bindingHolds(m, loaded.drivers.value(i), record)) continue;
        m.driverId = -1;
        m.autoName = false;
    }
}

// The positions of the models whose own values the reader changed (the envelope's version is
// none of theirs); a model file's one model is at 0.
QSet<int> modelsWithChanges(const boxmodelio::LoadResult& loaded) {
    QSet<int> changed;
    // A negative model index marks a change outside a numbered model. Unless its key is "version",
    // it is counted for position 0.
    for (const boxmodelio::ValueChange& c : loaded.changes) {
        if (c.model >= 0)
            changed.insert(c.model);
        else if (c.key != QLatin1String("version"))
            changed.insert(0);
    }
    return changed;
}

} // namespace

QString EnclosureWidget::deriveProjectFileBaseName(const QList<BoxModel>& models,
                                                   DriverDatabase* db) {
    // Three models with makes 'Beta', 'beta' and 'Alpha-One' give '3x_Alpha_One-Beta': the number
    // counts the models, including those without a driver, while makes are listed once, ignoring
    // case, in the spelling met first. With no database or no make found, the result is
    // 'enclosure'.
    QStringList names;
    QSet<int> seen;
    for (const BoxModel& m : models) {
        if (!db || !db->isOpen()) break;
        if (m.driverId < 0 || seen.contains(m.driverId)) continue;
        seen.insert(m.driverId);
        const DriverRecord record = db->loadDriver(m.driverId);
        if (record.make.isEmpty()) continue;
        QString make = sanitizeFilename(record.make);
        // The hyphen separates makes in the finished name, so one inside a make is turned into an
        // underscore.
        make.replace(QLatin1Char('-'), QLatin1Char('_'));
        const bool known = std::any_of(names.cbegin(), names.cend(), [&make](const QString& n) {
            return n.compare(make, Qt::CaseInsensitive) == 0;
        });
        if (!known) names.append(make);
    }
    if (names.isEmpty()) return QStringLiteral("enclosure");
    // Sorting makes the name independent of the order of the models on the page.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return QStringLiteral("%1x_%2").arg(QString::number(models.size()),
                                        names.join(QLatin1Char('-')));
}

bool EnclosureWidget::saveJsonFile(const QString& path, const QJsonObject& document) {
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // r.opened tells a target that could not be opened from a write that failed later, which
    // decides the first line of the message.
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
        chooseSavePath(*m_prompt, this, QStringLiteral("Save Model"), filechooser::kModel,
                       modelFileOf(activeIndex),
                       sanitizeFilename(model->name) + QStringLiteral(".kvbox"), kModelFilter);
    // An empty path means no file was chosen; the snapshot and the remembered path stay as they
    // were.
    if (path.isEmpty()) return;
    const boxmodelio::DriverIdentity driver = boundDrivers({*model}, m_db).first();
    if (!saveJsonFile(path, boxmodelio::kvboxDocument(*model, driver))) return;
    // Saved on its own, the model is safe; the page counts as saved when nothing else changed.
    const QList<QJsonObject> now = storedForm();
    QList<QJsonObject> others = now;
    others.removeAt(activeIndex);
    QList<QJsonObject> savedOthers = m_savedForm;
    // Equal lengths mean the active model has a counterpart in the snapshot, which is taken out
    // too. If the snapshot is [A, B] and the page is [A, B, C] with C active, removing C alone
    // leaves equal lists, so saving C makes the whole page count as saved. Had A been edited as
    // well, the lists would differ and the old snapshot would stay.
    if (savedOthers.size() == now.size()) savedOthers.removeAt(activeIndex);
    if (others == savedOthers) m_savedForm = now;
    setModelFile(activeIndex, path);
    setStatus(QStringLiteral("Saved: ") + QFileInfo(path).fileName(), "ok");
}

void EnclosureWidget::onLoadModel() {
    const QString path = filechooser::openFile(*m_prompt, this, QStringLiteral("Load Model"),
                                               filechooser::kModel, kModelFilter);
    if (path.isEmpty()) return;
    QByteArray bytes;
    QString readError;
    if (!readFile(path, bytes, readError)) {
        m_prompt->critical(this, QStringLiteral("Load error"),
                           QStringLiteral("Cannot open file.\n") + readError);
        return;
    }
    boxmodelio::LoadResult result = boxmodelio::loadKvbox(bytes);
    // An empty result is refused even when parsing succeeded, because first() below needs an
    // element.
    if (!result.ok || result.models.isEmpty()) {
        m_prompt->critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, *m_prompt, result);
    keepConfirmedBindings(result, m_db);

    BoxModel model = result.models.first();
    // The loaded model takes the page's next colour in place of the one it was read with.
    model.color = nextColor();
    // Both answers must be taken before the append: the added model makes the page differ from its
    // snapshot and the model count differ from the file list. An empty page counts as saved here.
    const bool wasSaved = !hasUnsavedChanges();
    const bool filesInStep = m_modelFiles.size() == models.size();
    models.append(model);
    if (filesInStep) m_modelFiles.append(path);
    // A model opened onto saved work is as saved as the file it came from, unless it was
    // read otherwise than the file holds it.
    const QString note = boxmodelio::changesNote(result.changes);
    if (wasSaved && note.isEmpty()) m_savedForm = storedForm();
    activeIndex = int(models.size()) - 1;
    // An automatic name read from the file told of the values it holds, not of those used.
    if (modelsWithChanges(result).contains(0)) refreshAutoName(activeIndex);
    recalculate(activeIndex);
    updateModelList();
    loadModelIntoFields(activeIndex);
    updatePlot();
    const QString name = models[activeIndex].name;
    if (note.isEmpty())
        setStatus(QStringLiteral("Loaded: ") + name, "ok");
    else
        showOpenNote(QStringLiteral("Loaded: %1. %2").arg(name, note));
}

void EnclosureWidget::onSaveProject() {
    saveProject();
}

// Returns true just when the file was written, so a caller about to replace the page can stop
// after a cancelled chooser or a failed write. The snapshot and project path change only after
// that write.
bool EnclosureWidget::saveProject() {
    if (models.isEmpty()) {
        m_prompt->information(this, QStringLiteral("No models"),
                              QStringLiteral("Add at least one model before saving a project."));
        return false;
    }
    const QString path = chooseSavePath(
        *m_prompt, this, QStringLiteral("Save Project"), filechooser::kProject, m_projectFile,
        deriveProjectFileBaseName(models, m_db) + QStringLiteral(".kvproj"), kProjectFilter);
    if (path.isEmpty()) return false;
    if (!saveJsonFile(path, boxmodelio::kvprojDocument(models, boundDrivers(models, m_db))))
        return false;
    m_savedForm = storedForm();
    m_projectFile = path;
    setStatus(QStringLiteral("Project saved: ") + QFileInfo(path).fileName(), "ok");
    return true;
}

QList<QJsonObject> EnclosureWidget::storedForm() const {
    // The order of the models is part of the form, so reordering them counts as a change.
    QList<QJsonObject> form;
    form.reserve(models.size());
    for (const BoxModel& m : models)
        form.append(boxmodelio::modelToJson(m));
    return form;
}

bool EnclosureWidget::hasUnsavedChanges() const {
    // An empty page has nothing to lose: whatever was removed is still in its file.
    return !models.isEmpty() && storedForm() != m_savedForm;
}

// True means the caller may go on. Cancel gives false, and so does Save when saveProject() does
// not complete.
bool EnclosureWidget::askToSaveChanges() {
    if (!hasUnsavedChanges()) return true;
    const QMessageBox::StandardButton answer = m_prompt->ask(
        this, QMessageBox::Warning, QStringLiteral("Unsaved changes"),
        QStringLiteral("Save changes to the models on the page?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return saveProject();
    return answer == QMessageBox::Discard;
}

void EnclosureWidget::onLoadProject() {
    if (!askToSaveChanges()) return;
    const QString path = filechooser::openFile(*m_prompt, this, QStringLiteral("Load Project"),
                                               filechooser::kProject, kProjectFilter);
    if (path.isEmpty()) return;
    QByteArray bytes;
    QString readError;
    if (!readFile(path, bytes, readError)) {
        m_prompt->critical(this, QStringLiteral("Load error"),
                           QStringLiteral("Cannot open file.\n") + readError);
        return;
    }
    boxmodelio::LoadResult result = boxmodelio::loadKvproj(bytes);
    if (!result.ok) {
        m_prompt->critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, *m_prompt, result);
    keepConfirmedBindings(result, m_db);

    // The page is replaced from here on; a cancelled chooser, an unreadable file or a failed parse
    // has returned above with the old models intact.
    models = result.models;
    const QList<QColor> palette = Theme::instance().curvePalette();
    for (int i = 0; i < models.size(); ++i) {
        if (models[i].color.isValid()) continue;
        // Colours go by position and wrap around: with a palette of 8, the model at index 10 gets
        // entry 2. Models with a valid colour keep it but still use up their position.
        models[i].color = palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                            : palette[i % int(palette.size())];
    }
    // Models from a project have no model file of their own yet, so the list is filled with one
    // empty path per model.
    m_modelFiles = QList<QString>(models.size());
    m_projectFile = path;
    for (const int i : modelsWithChanges(result))
        refreshAutoName(i);
    // Values read otherwise than the file holds them leave the page unlike its file.
    const QString note = boxmodelio::changesNote(result.changes);
    // An empty snapshot cannot equal the form of a page with models, so hasUnsavedChanges() then
    // reports true.
    m_savedForm = note.isEmpty() ? storedForm() : QList<QJsonObject>();
    recalculateAll();
    // A project without models is accepted: nothing is active and the fields are cleared.
    activeIndex = models.isEmpty() ? -1 : 0;
    updateModelList();
    if (models.isEmpty())
        clearFields();
    else
        loadModelIntoFields(0);
    updatePlot();
    const QString loaded = QStringLiteral("Project loaded: ") + QFileInfo(path).fileName();
    if (note.isEmpty())
        setStatus(loaded, "ok");
    else
        showOpenNote(QStringLiteral("%1. %2").arg(loaded, note));
}

void EnclosureWidget::showOpenNote(const QString& text) {
    setStatus(text, "warn");
    // Kept so that dropOpenNote() can recognise its own line by comparing it with the label's
    // text.
    m_openNote = text;
}

void EnclosureWidget::dropOpenNote() {
    // Only while it is still the line shown: a later message has taken its place already.
    if (!m_openNote.isEmpty() && statusLabel->text() == m_openNote) setStatus({}, "ok");
    m_openNote.clear();
}

QString EnclosureWidget::modelFileOf(int index) const {
    // Lists of different length can no longer be matched by position, so no path is reported and
    // the save chooser falls back to a proposed name. value() also gives an empty path for an
    // index out of range, such as -1.
    return m_modelFiles.size() == models.size() ? m_modelFiles.value(index) : QString();
}

void EnclosureWidget::setModelFile(int index, const QString& path) {
    if (index < 0 || index >= models.size()) return;
    // A list out of step is replaced by empty paths, which gives up the old entries instead of
    // assigning them to the wrong models.
    if (m_modelFiles.size() != models.size()) m_modelFiles = QList<QString>(models.size());
    m_modelFiles[index] = path;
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
    // The report names the models it holds, not the ones left out of it.
    DriverDatabase* db = m_db;
    // The pointer is copied into the lambda, so the callback does not depend on this function's
    // locals.
    options.titleFor = [db](const QList<BoxModel>& chosen) {
        return deriveProjectFileBaseName(chosen, db);
    };
    // The report starts with every model on the page selected.
    for (int i = 0; i < models.size(); ++i)
        options.selected.append(i);
    if (powerSpin) options.power = powerSpin->value();
    if (perDriverRadio) options.perDriver = perDriverRadio->isChecked();
    if (cabinCombo) {
        const QList<NamedCabinEnv> envs = loadCabinEnvs();
        const int i = cabinCombo->currentIndex();
        // Row 0 of the combo stands for no environment, so row 3 refers to envs[2]. The
        // environments are loaded anew here, and the upper bound covers a list shorter than the
        // combo's; the cabin options then keep their defaults.
        if (i > 0 && i <= envs.size()) {
            options.cabin = envs[i - 1].env();
            options.cabinName = envs[i - 1].name;
        }
    }
    options.ranges = m_plotRanges;
    PdfReport::exportToFile(this, models, options, m_db, *m_prompt);
}
