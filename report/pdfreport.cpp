#include "pdfreport.h"

#include "atomicwrite.h"
#include "filechooser.h"
#include "reportparts.h"
#include "screenfit.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kExportTitle = QStringLiteral("PDF Export");
constexpr int kMaxModels = 10;

// Room for every name whole and every row, as far as the screen has it; a name longer than
// the screen is cut in the middle, where the size and type at its end stay in view.
void fitListToNames(QListWidget* list, const QWidget* dialog) {
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * list->frameWidth();
    const int scrollBar = list->verticalScrollBar()->sizeHint().width();
    const int widthRoom = ui::availableWidth(dialog) - 120;
    const int width = list->sizeHintForColumn(0) + frame + scrollBar + 8;
    list->setMinimumWidth(std::max(200, std::min(width, widthRoom)));
    // The rows up to the room the radio buttons, the question and the buttons leave.
    const int heightRoom = ui::availableHeight(dialog) - ui::kFrameAllowance - 160;
    const int rows = list->count() > 0 ? list->count() * list->sizeHintForRow(0) : 0;
    list->setMinimumHeight(std::max(60, std::min(rows + frame, heightRoom)));
}

// The model choice dialog; the chosen indices in list order, or nothing when cancelled.
std::optional<QList<int>> chooseModels(QWidget* parent, const QList<BoxModel>& models,
                                       const QList<int>& selected) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("reportModelChoice"));
    dialog.setWindowTitle(QStringLiteral("Export PDF Report"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Which models should be included in the report?")));
    auto* all = new QRadioButton(QStringLiteral("All models"));
    all->setObjectName(QStringLiteral("reportAllModels"));
    auto* some = new QRadioButton(QStringLiteral("Selected models"));
    some->setObjectName(QStringLiteral("reportSelectedModels"));
    all->setChecked(true);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("reportModelList"));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (qsizetype i = 0; i < models.size(); ++i) {
        const QString name =
            models[i].name.isEmpty() ? QStringLiteral("Model %1").arg(i + 1) : models[i].name;
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(selected.contains(int(i)) ? Qt::Checked : Qt::Unchecked);
    }
    list->setEnabled(false);
    fitListToNames(list, &dialog);
    QObject::connect(some, &QRadioButton::toggled, list, &QWidget::setEnabled);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(all);
    layout->addWidget(some);
    layout->addWidget(list);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QList<int> chosen;
    for (int i = 0; i < list->count(); ++i) {
        if (all->isChecked() || list->item(i)->checkState() == Qt::Checked) chosen.append(i);
    }
    return chosen;
}

// Hands every write on to the file and remembers one that did not take all its bytes: the
// PDF writer goes on silently after a short write, and the file reports no error for one (a
// disk that fills up part-way through a write).
class CheckedWrites final : public QIODevice {
public:
    explicit CheckedWrites(QFileDevice& file) : m_file(file) {}
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        // The file is unbuffered: a short write is written on until the system gives its reason.
        if (atomicwrite::writeAll(m_file, QByteArray::fromRawData(data, len))) return len;
        m_failed = true;
        return -1;
    }

private:
    QFileDevice& m_file;
    bool m_failed = false;
};

} // namespace

bool PdfReport::exportToFile(QWidget* parent, const QList<BoxModel>& models,
                             const PdfReportOptions& options, DriverDatabase*, Prompt& prompt) {
    if (models.isEmpty()) {
        prompt.information(parent, kExportTitle,
                           QStringLiteral("Add at least one model before exporting."));
        return false;
    }
    const std::optional<QList<int>> indices = chooseModels(parent, models, options.selected);
    if (!indices || indices->isEmpty()) return false;

    QList<BoxModel> chosen;
    for (int i : *indices) {
        if (i >= 0 && i < models.size()) chosen.append(models[i]);
    }
    if (chosen.size() > kMaxModels) {
        prompt.information(parent, kExportTitle,
                           QStringLiteral("This report compares up to 10 models. You selected %1 "
                                          "— please choose 10 or fewer.")
                               .arg(chosen.size()));
        return false;
    }

    PdfReportOptions used = options;
    if (options.titleFor) used.title = options.titleFor(chosen);
    const QString base = used.title.isEmpty() ? QStringLiteral("enclosure") : used.title;
    const QString fileName = filechooser::saveFile(
        prompt, parent, QStringLiteral("Export PDF"), filechooser::kReport,
        base + QStringLiteral(".pdf"), QStringLiteral("PDF Document (*.pdf)"));
    if (fileName.isEmpty()) return false;

    const QString shown = QFileInfo(fileName).fileName();
    QString reason;
    if (writeReport(fileName, chosen, used, &reason)) {
        prompt.information(parent, kExportTitle, QStringLiteral("Report exported to ") + shown);
        return true;
    }
    prompt.warning(parent, kExportTitle,
                   QStringLiteral("Could not write %1.\n%2").arg(shown, reason));
    return false;
}

bool PdfReport::writeReport(const QString& path, const QList<BoxModel>& models,
                            const PdfReportOptions& options, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    if (models.isEmpty()) return fail(QStringLiteral("There is no model to report."));
    // The PDF goes into a temporary file that replaces the target only when it is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
    CheckedWrites out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        file.cancelWriting();
        return fail(out.errorString());
    }
    int pages = 0;
    {
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 16, 18, 12), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Kalvex"));
        writer.setTitle(options.title.isEmpty() ? QStringLiteral("Kalvex Report") : options.title);
        pages = paintReport(
            &writer, [&writer] { writer.newPage(); }, models, options);
    }
    out.close();
    // The flush is checked here: commit() alone has been seen to succeed after a failed one.
    if (pages <= 0 || out.failed() || file.error() != QFileDevice::NoError || !file.flush()) {
        const QString why = file.error() != QFileDevice::NoError
                                ? file.errorString()
                                : QStringLiteral("The report could not be drawn.");
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

QString PdfReport::reportHtml(const QList<BoxModel>& models, const PdfReportOptions& options,
                              int width) {
    const QList<reportdoc::Entry> entries = reportdoc::buildEntries(models, options);
    return reportdoc::buildHtml(entries, options, width, int(std::lround(width * 0.53)), {}, 0);
}
