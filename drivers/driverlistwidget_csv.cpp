#include "driverlistwidget.h"

#include "atomicwrite.h"
#include "drivercsv.h"
#include "driverdb.h"
#include "filechooser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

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

// A progress dialog for work that may take a while. It appears only after about half a second,
// with Cancel; meanwhile step() lets the window repaint (without user input). Once shown it is
// window-modal, so only its Cancel button takes clicks.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& title, const QString& label,
                 bool cancellable = true)
        : m_dialog(label, QStringLiteral("Cancel"), 0, kSteps, parent) {
        if (!cancellable) m_dialog.setCancelButton(nullptr);
        m_dialog.setObjectName(QStringLiteral("csvProgress"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(kShowAfterMs);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }

    // `done` from 0 to 1. False once the user has cancelled. Events are processed at the first
    // step and then every few hundredths of a second.
    bool step(double done) {
        const int value = std::clamp(int(done * kSteps), 0, kSteps);
        if (value > m_dialog.value()) m_dialog.setValue(value);
        if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents(
                m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            m_sinceEvents.start();
        }
        return !m_dialog.wasCanceled();
    }
    void setLabel(const QString& label) { m_dialog.setLabelText(label); }

private:
    static constexpr int kSteps = 1000;
    static constexpr int kShowAfterMs = 500;
    static constexpr int kEventsEveryMs = 25;
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
};

// Drivers written per piece of an export, between progress steps.
constexpr qsizetype kExportPiece = 1000;

QString openQuoteNote(const drivercsv::ImportResult& result) {
    return QStringLiteral("Row %1 (line %2 of the file) opens a quote that is never closed: the "
                          "rest of the file from there was read as one cell.")
        .arg(QString::number(result.openQuoteRow), QString::number(result.openQuoteLine));
}

// The first detail lines, then how many more there are.
QString detailLines(const QStringList& lines) {
    QString details;
    const qsizetype shown = std::min<qsizetype>(lines.size(), kMaxIssueLines);
    for (qsizetype i = 0; i < shown; ++i)
        details += QStringLiteral("• ") + lines[i] + QLatin1Char('\n');
    if (lines.size() > kMaxIssueLines)
        details += QStringLiteral("…and %1 more.\n").arg(count(lines.size() - kMaxIssueLines));
    return details;
}

// "row 2 (line 3)": the driver's row, and the line an editor shows it on (blank lines and
// line breaks inside quotes set them apart).
QString rowAndLine(int row, int line) {
    return QStringLiteral("row %1 (line %2)").arg(QString::number(row), QString::number(line));
}

QString issueLine(const drivercsv::ParseIssue& issue) {
    return QStringLiteral("%1, column '%2': \"%3\"")
        .arg(rowAndLine(issue.row, issue.line), issue.column, shortened(issue.text));
}

// The cells that could not be read, grouped by what each one is imported as.
QString issueDetails(const QList<drivercsv::ParseIssue>& issues) {
    QStringList numbers, dates, coils;
    for (const drivercsv::ParseIssue& issue : issues) {
        if (issue.column == QLatin1String("date"))
            dates << issueLine(issue);
        else if (issue.column == QLatin1String("voice_coil"))
            coils << issueLine(issue);
        else
            numbers << issueLine(issue);
    }
    QString text;
    if (!numbers.isEmpty())
        text += QStringLiteral("%1 value%2 could not be read and would be imported as 0:\n\n%3\n")
                    .arg(count(numbers.size()), plural(numbers.size()), detailLines(numbers));
    if (!dates.isEmpty())
        text += QStringLiteral("%1 date%2 could not be read and would be imported as today's "
                               "date:\n\n%3\n")
                    .arg(count(dates.size()), plural(dates.size()), detailLines(dates));
    if (!coils.isEmpty())
        text += QStringLiteral("%1 voice coil value%2 could not be read and would be imported as "
                               "\"single\":\n\n%3\n")
                    .arg(count(coils.size()), plural(coils.size()), detailLines(coils));
    return text;
}

QString heldDetails(const QList<drivercsv::HeldValue>& held) {
    QStringList lines;
    for (const drivercsv::HeldValue& h : held)
        lines << QStringLiteral("%1, column '%2': \"%3\" stored as %4")
                     .arg(rowAndLine(h.row, h.line), h.column, shortened(h.text), h.stored);
    const qsizetype n = held.size();
    return QStringLiteral("%1 value%2 beyond the range of the field would be stored as "
                          "shown:\n\n%3\n")
        .arg(count(n), plural(n), detailLines(lines));
}

QString skippedDetails(const QList<drivercsv::SkippedRow>& skipped) {
    QStringList lines;
    for (const drivercsv::SkippedRow& s : skipped)
        lines << QStringLiteral("%1: %2").arg(rowAndLine(s.row, s.line), shortened(s.reason));
    const qsizetype n = skipped.size();
    return QStringLiteral("%1 row%2 would be skipped: a driver needs a make, a model and fs "
                          "above 0.\n\n%3\n")
        .arg(count(n), plural(n), detailLines(lines));
}

} // namespace

void DriverListWidget::onExportCsv() {
    if (!databaseOpen()) {
        m_prompt->critical(this, kExportError, kNotOpen);
        return;
    }
    const QString path =
        filechooser::saveFile(*m_prompt, this, QStringLiteral("Export to CSV"), filechooser::kCsv,
                              QStringLiteral("drivers.csv"), kCsvFilter);
    if (path.isEmpty()) return;

    // The old file stays whole until the new one is complete, and after a cancel.
    // Unbuffered, so that every write reaches the system and a short one can be retried.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        m_prompt->critical(this, kExportError,
                           QStringLiteral("Cannot open file for writing.\n") + file.errorString());
        return;
    }
    auto fail = [this, &file] {
        const QString reason = file.errorString();
        file.cancelWriting();
        m_prompt->critical(this, kExportError, QStringLiteral("Cannot write the file:\n") + reason);
    };
    auto write = [&file](const QString& text) {
        return atomicwrite::writeAll(file, text.toUtf8());
    };
    if (!write(drivercsv::exportHeader())) return fail();
    qsizetype exported = 0;
    bool writeFailed = false;
    bool cancelled = false;
    bool read = false;
    {
        // The drivers are read and written piece by piece, with a progress step between pieces.
        WorkProgress progress(this, QStringLiteral("Export to CSV"),
                              QStringLiteral("Reading the drivers…"));
        read = m_db->readAllInPieces(
            kExportPiece,
            [&](QList<DriverRecord>&& piece, qsizetype done, qsizetype total) {
                if (exported == 0)
                    progress.setLabel(QStringLiteral("Writing %1 drivers…").arg(count(total)));
                if (!write(drivercsv::exportRows(
                        std::span<const DriverRecord>(piece.constData(), piece.size())))) {
                    writeFailed = true;
                    return false;
                }
                exported = done;
                cancelled = !progress.step(double(done) / double(total));
                return !cancelled;
            },
            // As stored: a value beyond its field's range is written as it is, not held.
            DriverValues::AsStored);
    }
    if (writeFailed) return fail();
    if (cancelled) {
        file.cancelWriting();
        return;
    }
    // A failed read is no empty collection: the old file stays as it is.
    if (!read) {
        file.cancelWriting();
        m_prompt->critical(this, kExportError,
                           QStringLiteral("Cannot read the drivers from the database:\n") +
                               m_db->lastError());
        return;
    }
    // commit() alone has reported success after a failed flush: check both steps here.
    if (!file.flush()) return fail();
    if (!file.commit()) {
        m_prompt->critical(this, kExportError,
                           QStringLiteral("Cannot write the file:\n") + file.errorString());
        return;
    }
    m_prompt->information(this, QStringLiteral("Export complete"),
                          QStringLiteral("Exported %1 drivers to:\n%2").arg(count(exported), path));
}

void DriverListWidget::onImportCsv() {
    // Refused before the file is chosen: nothing could be stored.
    if (!databaseOpen()) {
        QString text = kNotOpen;
        if (m_db && !m_db->openError().isEmpty())
            text = text.chopped(1) + QStringLiteral(":\n") + m_db->openError();
        m_prompt->critical(this, kImportError, text);
        return;
    }
    if (!m_db->checkFile()) {
        m_prompt->critical(this, kImportError, m_db->lastError());
        return;
    }
    const QString path = filechooser::openFile(*m_prompt, this, QStringLiteral("Import CSV"),
                                               filechooser::kCsv, kCsvFilter);
    if (path.isEmpty()) return;

    QFile file(path);
    // The bytes as they are: a text stream would drop every CR and guess at the encoding.
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompt->critical(this, kImportError,
                           QStringLiteral("Cannot open file for reading.\n") + file.errorString());
        return;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_prompt->critical(this, kImportError,
                           QStringLiteral("Cannot read the file:\n") + file.errorString());
        return;
    }
    file.close();
    drivercsv::ImportResult result;
    {
        WorkProgress progress(this, QStringLiteral("Import CSV"),
                              QStringLiteral("Reading the file…"));
        result =
            drivercsv::importBytes(bytes, [&progress](double done) { return progress.step(done); });
    }
    bytes = QByteArray(); // the records hold what is needed from here on
    if (result.cancelled) return;
    if (!result.ok) {
        m_prompt->critical(this, kImportError, result.error);
        return;
    }
    if (result.drivers.isEmpty()) {
        QString text = QStringLiteral("No valid driver rows found in the file.");
        if (!result.skipped.isEmpty())
            text += QStringLiteral("\n\n") + skippedDetails(result.skipped).chopped(1);
        m_prompt->warning(this, QStringLiteral("Import"), text);
        return;
    }

    QString warnings;
    if (result.readAsLatin1)
        warnings += QStringLiteral("The file is not UTF-8 text and was read as Latin-1 (ISO "
                                   "8859-1): check letters such as é or ü in the makes, models "
                                   "and notes.\n\n");
    if (result.openQuoteRow >= 0) warnings += openQuoteNote(result) + QStringLiteral("\n\n");
    if (!result.skipped.isEmpty()) warnings += skippedDetails(result.skipped);
    if (!result.issues.isEmpty()) warnings += issueDetails(result.issues);
    if (!result.held.isEmpty()) warnings += heldDetails(result.held);
    if (!warnings.isEmpty()) {
        const QString text = warnings + QStringLiteral("Import anyway?");
        if (m_prompt->ask(this, QMessageBox::Warning, QStringLiteral("Import warnings"), text,
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Yes)
            return;
    }

    // The file may have gone while the user read the warnings.
    if (!m_db->checkFile()) {
        m_prompt->critical(this, kImportError, m_db->lastError());
        return;
    }
    const qsizetype k = result.drivers.size();
    bool counted = false;
    const int c = m_db->driverCount(&counted);
    // A count that cannot be read would be shown as 0 in the questions below, before a
    // replace that deletes every stored driver.
    if (!counted) {
        m_prompt->critical(this, kImportError,
                           QStringLiteral("Cannot read the drivers in the database; nothing was "
                                          "changed:\n") +
                               m_db->lastError());
        return;
    }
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

    // Storing shows its own progress; a cancel rolls the whole batch back.
    std::unique_ptr<WorkProgress> progress;
    bool cancelled = false;
    auto storing = [&]() -> DriverBatchProgress {
        progress = std::make_unique<WorkProgress>(
            this, QStringLiteral("Import CSV"),
            QStringLiteral("Storing %1 driver%2…").arg(count(k), plural(k)));
        return [&progress, &cancelled, k](qsizetype written) {
            cancelled = !progress->step(double(written) / double(k));
            return !cancelled;
        };
    };

    qsizetype saved = 0;
    if (picked == 1) {
        QString confirm =
            QStringLiteral("This will permanently delete all %1 existing driver%2 and replace "
                           "them with the %3 imported driver%4.\n\nThis cannot be undone. "
                           "Proceed?")
                .arg(count(c), plural(c), count(k), plural(k));
        // The drivers after an unclosed quote are missing: say so where the old ones would go.
        if (result.openQuoteRow >= 0)
            confirm = openQuoteNote(result) + QStringLiteral("\n\n") + confirm;
        if (m_prompt->ask(this, QMessageBox::Warning, QStringLiteral("Confirm overwrite"), confirm,
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Yes)
            return;
        // Clear and insert in one transaction: on any failure or a cancel the old drivers stay.
        const bool replaced = m_db->replaceAllDrivers(result.drivers, storing());
        progress.reset();
        if (!replaced) {
            if (cancelled) return;
            m_prompt->critical(this, kImportError,
                               QStringLiteral("Failed to overwrite the database; nothing was "
                                              "changed:\n") +
                                   m_db->lastError());
            return;
        }
        saved = k;
    } else if (picked == 0) {
        const DriverAddResult added = m_db->addDrivers(result.drivers, storing());
        progress.reset();
        if (cancelled) return;
        if (added.added == 0) {
            m_prompt->critical(this, kImportError,
                               QStringLiteral("No driver could be stored:\n") + m_db->lastError());
            return;
        }
        saved = added.added;
    } else {
        return;
    }

    result.drivers = QList<DriverRecord>(); // the list reads them back from the database
    const qsizetype failed = k - saved;
    refreshWithProgress(QStringLiteral("Import CSV"));
    if (picked == 1) emit driversReplaced();
    emit deleteRequested(-1);
    QString done = QStringLiteral("Imported <b>%1 driver%2</b> successfully.")
                       .arg(count(saved), plural(saved));
    if (failed > 0)
        done += QStringLiteral("<br><span style='color:red;'>%1 row%2 failed to save.</span>")
                    .arg(count(failed), plural(failed));
    // Counts only: the reasons were shown before the import, as plain text.
    const qsizetype skipped = result.skipped.size();
    if (skipped > 0)
        done += QStringLiteral("<br>%1 row%2 of the file %3 skipped.")
                    .arg(count(skipped), plural(skipped),
                         skipped == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    m_prompt->information(this, QStringLiteral("Import complete"), done, Qt::RichText);
}

void DriverListWidget::refreshWithProgress(const QString& title) {
    // A search reads only its matches, in one call.
    if (!databaseOpen() || !m_search->text().trimmed().isEmpty()) return refresh();
    QList<DriverRecord> drivers;
    bool read = false;
    {
        // The stored drivers stay as they are whatever the read does: nothing to cancel.
        WorkProgress progress(this, title, QStringLiteral("Reading the drivers back…"), false);
        read = m_db->readAllInPieces(
            kExportPiece,
            [&](QList<DriverRecord>&& piece, qsizetype done, qsizetype total) {
                if (drivers.isEmpty()) drivers.reserve(total);
                drivers.append(std::move(piece));
                progress.step(double(done) / double(total));
                return true;
            },
            DriverValues::AsStored);
    }
    // A piece refused because the drivers changed meanwhile: read them again in one go.
    if (!read) return refresh();
    showRead(drivers, true);
}
