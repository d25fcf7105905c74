#include "driverlistwidget.h"

#include "drivercsv.h"
#include "driverdb.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
const QString kExportError = QStringLiteral("Export error");
const QString kImportError = QStringLiteral("Import error");
const QString kNotOpen = QStringLiteral("The driver database is not open.");

// Detail lines of the import warnings, at most this many.
constexpr int kMaxIssueLines = 12;
// A broken quote can pull the rest of a file into one cell: show only its start.
constexpr int kMaxCellChars = 60;

QString plural(qsizetype n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

QString count(qsizetype n) {
    return QString::number(n);
}

QString shortened(const QString& cell) {
    return cell.size() > kMaxCellChars ? cell.left(kMaxCellChars) + QStringLiteral("…") : cell;
}

QString issueDetails(const QList<drivercsv::ParseIssue>& issues) {
    QString details;
    const qsizetype shown = std::min<qsizetype>(issues.size(), kMaxIssueLines);
    for (qsizetype i = 0; i < shown; ++i) {
        const drivercsv::ParseIssue& issue = issues[i];
        details += QStringLiteral("• row %1, column '%2': \"%3\"\n")
                       .arg(QString::number(issue.row), issue.column, shortened(issue.text));
    }
    if (issues.size() > kMaxIssueLines)
        details += QStringLiteral("…and %1 more.\n").arg(count(issues.size() - kMaxIssueLines));
    return details;
}

} // namespace

void DriverListWidget::onExportCsv() {
    if (!databaseOpen()) {
        m_prompt->critical(this, kExportError, kNotOpen);
        return;
    }
    const QString path =
        m_prompt->saveFileName(this, QStringLiteral("Export to CSV"),
                               QDir::homePath() + QStringLiteral("/drivers.csv"), kCsvFilter);
    if (path.isEmpty()) return;

    bool read = false;
    const QList<DriverRecord> drivers = m_db->allDrivers(&read);
    // A failed read is no empty collection: the old file stays as it is.
    if (!read) {
        m_prompt->critical(this, kExportError,
                           QStringLiteral("Cannot read the drivers from the database:\n") +
                               m_db->lastError());
        return;
    }

    // The old file stays whole until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_prompt->critical(this, kExportError,
                           QStringLiteral("Cannot open file for writing.\n") + file.errorString());
        return;
    }
    const QByteArray bytes = drivercsv::exportCsv(drivers).toUtf8();
    // commit() alone has reported success after a failed flush: check both steps here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        m_prompt->critical(this, kExportError, QStringLiteral("Cannot write the file:\n") + reason);
        return;
    }
    if (!file.commit()) {
        m_prompt->critical(this, kExportError,
                           QStringLiteral("Cannot write the file:\n") + file.errorString());
        return;
    }
    m_prompt->information(
        this, QStringLiteral("Export complete"),
        QStringLiteral("Exported %1 drivers to:\n%2").arg(count(drivers.size()), path));
}

void DriverListWidget::onImportCsv() {
    if (!databaseOpen()) {
        m_prompt->critical(this, kImportError, kNotOpen);
        return;
    }
    const QString path =
        m_prompt->openFileName(this, QStringLiteral("Import CSV"), QDir::homePath(), kCsvFilter);
    if (path.isEmpty()) return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_prompt->critical(this, kImportError, QStringLiteral("Cannot open file for reading."));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_prompt->critical(this, kImportError,
                           QStringLiteral("Cannot read the file:\n") + file.errorString());
        return;
    }
    const drivercsv::ImportResult result = drivercsv::importCsv(QString::fromUtf8(bytes));
    if (!result.ok) {
        m_prompt->critical(this, kImportError, result.error);
        return;
    }
    if (result.drivers.isEmpty()) {
        m_prompt->warning(this, QStringLiteral("Import"),
                          QStringLiteral("No valid driver rows found in the file."));
        return;
    }

    if (!result.issues.isEmpty()) {
        const qsizetype n = result.issues.size();
        const QString text = QStringLiteral("%1 value%2 could not be read and would be imported "
                                            "as 0:\n\n%3\nImport anyway?")
                                 .arg(count(n), plural(n), issueDetails(result.issues));
        if (m_prompt->ask(this, QMessageBox::Warning, QStringLiteral("Import warnings"), text,
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Yes)
            return;
    }

    const qsizetype k = result.drivers.size();
    const int c = m_db->driverCount();
    PromptChoice choice;
    choice.icon = QMessageBox::Question;
    choice.title = QStringLiteral("Import CSV");
    // Counts only: no user text in this rich text.
    choice.format = Qt::RichText;
    choice.text = QStringLiteral("Found <b>%1 driver%2</b> in the file.<br><br>How should they "
                                 "be imported?")
                      .arg(count(k), plural(k));
    choice.informativeText =
        QStringLiteral("The database currently has <b>%1 driver%2</b>.").arg(count(c), plural(c));
    choice.buttons = {{QStringLiteral("Add to database"), QMessageBox::AcceptRole},
                      {QStringLiteral("Overwrite database"), QMessageBox::DestructiveRole},
                      {QString(), QMessageBox::RejectRole, QMessageBox::Cancel}};
    choice.defaultButton = 0;
    const int picked = m_prompt->choose(this, choice);

    qsizetype saved = 0;
    if (picked == 1) {
        const QString confirm =
            QStringLiteral("This will permanently delete all %1 existing driver%2 and replace "
                           "them with the %3 imported driver%4.\n\nThis cannot be undone. "
                           "Proceed?")
                .arg(count(c), plural(c), count(k), plural(k));
        if (m_prompt->ask(this, QMessageBox::Warning, QStringLiteral("Confirm overwrite"), confirm,
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Yes)
            return;
        // Clear and insert in one transaction: on any failure the old drivers stay.
        if (!m_db->replaceAllDrivers(result.drivers)) {
            m_prompt->critical(this, kImportError,
                               QStringLiteral("Failed to overwrite the database; nothing was "
                                              "changed:\n") +
                                   m_db->lastError());
            return;
        }
        saved = k;
    } else if (picked == 0) {
        const DriverAddResult added = m_db->addDrivers(result.drivers);
        if (added.added == 0) {
            m_prompt->critical(this, kImportError,
                               QStringLiteral("No driver could be stored:\n") + m_db->lastError());
            return;
        }
        saved = added.added;
    } else {
        return;
    }

    const qsizetype failed = k - saved;
    refresh();
    if (picked == 1) emit driversReplaced();
    emit deleteRequested(-1);
    QString done = QStringLiteral("Imported <b>%1 driver%2</b> successfully.")
                       .arg(count(saved), plural(saved));
    if (failed > 0)
        done += QStringLiteral("<br><span style='color:red;'>%1 row%2 failed to save.</span>")
                    .arg(count(failed), plural(failed));
    m_prompt->information(this, QStringLiteral("Import complete"), done, Qt::RichText);
}
