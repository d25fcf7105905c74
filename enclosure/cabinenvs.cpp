/*
 * Keeps named cabin environments as one JSON array in the settings store and lets the user edit
 * them in a dialog. The dialog loads the list once into m_envs; adding, updating and deleting
 * change that copy, write the whole of it back and refill the list widget, whose rows match m_envs
 * by position. A fit from two sweep files fills the fields but stores nothing until Add / update
 * is pressed. The active environment is kept apart, by name, and findCabinEnv looks a name up in a
 * list.
 */
#include "cabinenvs.h"

#include "fieldrange.h"
#include "filechooser.h"
#include "prompt.h"
#include "spinboxes.h"
#include "theme.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
const char* const kEnvsKey = "cabin/envs";
const char* const kActiveKey = "cabin/active";
// The manager's fields; stored environments are held to them when read.
constexpr FieldRange kF0Range{10, 120, 30};
constexpr FieldRange kQRange{0.2, 10, 3};
constexpr FieldRange kGainRange{cabingain::kMinGain_dB, cabingain::kMaxGain_dB, 6};

// A key that is absent or holds something other than a JSON number, such as the text "30", reads
// as the field's fallback.
double number(const QJsonObject& o, const char* key, const FieldRange& range) {
    return range.hold(o.value(QLatin1String(key)).toDouble(range.fallback));
}

// A whole sweep file; false with "name: the system's reason" when it cannot be read.
bool readSweep(const QString& path, QByteArray& bytes, QString& why) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bytes = file.readAll();
        // readAll returns what it got even when the read fails partway, so the error state is
        // checked before the bytes count as whole.
        if (file.error() == QFileDevice::NoError) return true;
    }
    why = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString());
    return false;
}
} // namespace

QList<NamedCabinEnv> loadCabinEnvs() {
    const QSettings settings;
    // With no stored value or broken JSON the document is null and its array empty, so the loop
    // does not run.
    const QJsonArray array =
        QJsonDocument::fromJson(settings.value(kEnvsKey).toByteArray()).array();
    QList<NamedCabinEnv> envs;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        NamedCabinEnv env;
        env.name = o.value(QStringLiteral("name")).toString();
        env.f0 = number(o, "f0", kF0Range);
        env.Q = number(o, "Q", kQRange);
        env.gain = number(o, "gain", kGainRange);
        // An array element that is not an object reads as an empty object, has no name and is
        // dropped here as well.
        if (!env.name.isEmpty()) envs.append(env);
    }
    return envs;
}

void saveCabinEnvs(const QList<NamedCabinEnv>& envs) {
    QJsonArray array;
    for (const NamedCabinEnv& env : envs) {
        // The keys have to match those loadCabinEnvs reads. Values are written as they are; the
        // ranges are applied on loading.
        QJsonObject o;
        o.insert(QStringLiteral("name"), env.name);
        o.insert(QStringLiteral("f0"), env.f0);
        o.insert(QStringLiteral("Q"), env.Q);
        o.insert(QStringLiteral("gain"), env.gain);
        array.append(o);
    }
    QSettings settings;
    settings.setValue(kEnvsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString activeCabinName() {
    return QSettings().value(kActiveKey).toString();
}

void setActiveCabinName(const QString& name) {
    // The name is not checked against the list, so a later lookup may find nothing, and
    // findCabinEnv then gives null.
    QSettings().setValue(kActiveKey, name);
}

// The result points into envs, so it is good as long as that list lives unchanged; a temporary
// list must not be passed.
const NamedCabinEnv* findCabinEnv(const QList<NamedCabinEnv>& envs, const QString& name) {
    const NamedCabinEnv* found = nullptr;
    for (const NamedCabinEnv& env : envs)
        if (env.name == name) found = &env;
    return found;
}

QString cabinEnvLine(const NamedCabinEnv& env) {
    // One arg call fills the places in a single pass, so a name that contains %2 is left as typed.
    // A negative number brings its own sign: 6 gives +6.0 and -3 gives -3.0.
    return QStringLiteral("%1  —  f0 %2 Hz · Q %3 · gain %4%5 dB")
        .arg(env.name, QString::number(env.f0, 'f', 1), QString::number(env.Q, 'f', 2),
             env.gain >= 0 ? QStringLiteral("+") : QString(), QString::number(env.gain, 'f', 1));
}

CabinManagerDialog::CabinManagerDialog(Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_envs(loadCabinEnvs()) {
    setWindowTitle(QStringLiteral("Cabin environments"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);

    m_list = new QListWidget(this);
    layout->addWidget(m_list);

    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_f0 = new FlexibleDoubleSpinBox(this);
    // The fields share their ranges with loadCabinEnvs, so a stored environment fits them when its
    // row is picked.
    m_f0->setRange(kF0Range.low, kF0Range.high);
    m_f0->setDecimals(1);
    m_f0->setValue(kF0Range.fallback);
    m_f0->setSuffix(QStringLiteral(" Hz"));
    m_q = new FlexibleDoubleSpinBox(this);
    m_q->setRange(kQRange.low, kQRange.high);
    m_q->setDecimals(2);
    m_q->setValue(kQRange.fallback);
    m_gain = new FlexibleDoubleSpinBox(this);
    m_gain->setRange(kGainRange.low, kGainRange.high);
    m_gain->setDecimals(1);
    m_gain->setValue(kGainRange.fallback);
    m_gain->setSuffix(QStringLiteral(" dB"));
    m_gain->setToolTip(QStringLiteral("Pressure-zone floor relative to the 150–400 Hz midband\n"
                                      "average — measured automatically by Import & fit."));
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("Resonance f0:"), m_f0);
    form->addRow(QStringLiteral("Damping Q:"), m_q);
    form->addRow(QStringLiteral("Gain (vs midband):"), m_gain);
    layout->addLayout(form);

    m_note = new QLabel(
        QStringLiteral("Import & fit reads a nearfield + listening-position REW text-export pair "
                       "from the same session and level — power, chain and crossover cancel in "
                       "the pairing."),
        this);
    m_note->setWordWrap(true);
    // The note also shows file names and error texts, which must not be read as markup.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8.5pt;")));
    layout->addWidget(m_note);

    auto* row = new QHBoxLayout;
    auto* fitButton = new QPushButton(QStringLiteral("Import && fit…"), this);
    auto* addButton = new QPushButton(QStringLiteral("Add / update"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("Delete selected"), this);
    row->addWidget(fitButton);
    row->addWidget(addButton);
    row->addWidget(deleteButton);
    layout->addLayout(row);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The platform's close icon is dark ink that vanishes on the dark theme.
    box->button(QDialogButtonBox::Close)->setIcon(Theme::instance().clearIcon());
    layout->addWidget(box);

    // Close has the reject role, so the box reports it as rejected.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &CabinManagerDialog::onRowChanged);
    connect(fitButton, &QPushButton::clicked, this, &CabinManagerDialog::onImportAndFit);
    connect(addButton, &QPushButton::clicked, this, &CabinManagerDialog::onAddOrUpdate);
    connect(deleteButton, &QPushButton::clicked, this, &CabinManagerDialog::onDeleteSelected);

    refillList();
}

void CabinManagerDialog::refillList() {
    // Clearing drops the current row, so Delete selected does nothing until a row is picked again.
    // The fields keep what they show, as onRowChanged ignores row -1.
    m_list->clear();
    for (const NamedCabinEnv& env : m_envs)
        m_list->addItem(cabinEnvLine(env));
}

void CabinManagerDialog::onRowChanged(int row) {
    if (row < 0 || row >= m_envs.size()) return;
    const NamedCabinEnv& env = m_envs.at(row);
    m_name->setText(env.name);
    m_f0->setValue(env.f0);
    m_q->setValue(env.Q);
    m_gain->setValue(env.gain);
}

// Leaves early on a cancelled choice, an unreadable file or a failed fit. The number fields are
// set after all of these are passed, so they do not end up half changed.
void CabinManagerDialog::onImportAndFit() {
    const QString filter = QStringLiteral("Text files (*.txt)");
    const QString nearPath =
        filechooser::openFile(m_prompt, this, QStringLiteral("Nearfield sweep (REW text export)"),
                              filechooser::kSweep, filter);
    if (nearPath.isEmpty()) return;
    // The sweep folder is now the nearfield file's: the pair usually lies side by side.
    const QString listenPath = filechooser::openFile(
        m_prompt, this, QStringLiteral("Listening-position sweep (same session & level)"),
        filechooser::kSweep, filter);
    if (listenPath.isEmpty()) return;

    QByteArray nearText, listenText;
    QString why;
    // The second file is not read once the first fails, so why names the first one that could not
    // be read.
    if (!readSweep(nearPath, nearText, why) || !readSweep(listenPath, listenText, why)) {
        // The program's line first, then the file and the system's reason.
        m_note->setText(QStringLiteral("Could not open the selected files.\n") + why);
        return;
    }
    const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearText, listenText);
    if (!fit.ok) {
        m_note->setText(
            fit.problem.isEmpty()
                ? QStringLiteral("Fit failed — are these REW text exports with data below 80 Hz?")
                : fit.problem);
        return;
    }
    m_f0->setValue(fit.f0);
    m_q->setValue(fit.Q);
    m_gain->setValue(fit.gain);
    // A name already typed is kept. baseName stops at the first dot, so seat.left.txt suggests
    // seat.
    if (m_name->text().trimmed().isEmpty()) m_name->setText(QFileInfo(listenPath).baseName());
    m_note->setText(QStringLiteral("Fitted f0 = %1 Hz, Q = %2, gain %3 dB vs midband — RMS %4 dB "
                                   "over 10–80 Hz. Name it and press Add / update.")
                        .arg(QString::number(fit.f0, 'f', 1), QString::number(fit.Q, 'f', 2),
                             QString::number(fit.gain, 'f', 1), QString::number(fit.rms, 'f', 2)));
}

void CabinManagerDialog::onAddOrUpdate() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_note->setText(QStringLiteral("Give the environment a name first."));
        return;
    }
    bool updated = false;
    // The search runs on past the first match because stored data may hold a name twice:
    // findCabinEnv takes the last of them, which would keep its old values if the loop stopped
    // early. Names match exactly, case included, so a changed name adds an entry and leaves the
    // old one.
    for (NamedCabinEnv& env : m_envs) {
        if (env.name != name) continue;
        env.f0 = m_f0->value();
        env.Q = m_q->value();
        env.gain = m_gain->value();
        updated = true;
    }
    if (!updated) m_envs.append({name, m_f0->value(), m_q->value(), m_gain->value()});
    saveCabinEnvs(m_envs);
    refillList();
    m_note->setText(QStringLiteral("%1 %2.").arg(
        updated ? QStringLiteral("Updated") : QStringLiteral("Added"), name));
}

void CabinManagerDialog::onDeleteSelected() {
    // Removal goes by position, so just the selected entry goes, even when another has the same
    // name.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_envs.size()) return;
    m_envs.removeAt(row);
    saveCabinEnvs(m_envs);
    refillList();
}
