/*
 * Runs PdfReport::exportToFile() from the model choice to the written PDF. The choice dialog is a
 * real modal window, so answerChoice() has to be called before the export, which does not return
 * until the dialog is answered. Messages and the file dialog go through a RecordingPrompt, which
 * keeps the calls for checking and hands out the paths in fileAnswers; with none left, the file
 * dialog counts as cancelled. Finished files are read back with the reportpdf helpers. The folder
 * remembered in the settings links one export to the next.
 */
#include "pdfreport.h"
#include "reportfixture.h"
#include "reportpdf.h"
#include "testsupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// No name is part of another, so a plain text search in the PDF tells the three models apart.
QList<BoxModel> threeModels() {
    return {reportfixture::sealed(QStringLiteral("Alpha sealed")),
            reportfixture::vented(QStringLiteral("Beta vented")),
            reportfixture::bandpass4(QStringLiteral("Gamma bandpass"))};
}

// What the model choice dialog showed when it came up.
struct ChoiceSeen {
    QString title;
    // Holds the texts of the labels first, then those of the two radio buttons.
    QStringList labels;
    // The starting values of the flags, the selection mode and the parent are the opposite of what
    // the tests expect, so a field that was never filled in fails its check.
    bool allChecked = false;
    QStringList rows;
    QList<Qt::CheckState> checks;
    bool listEnabled = true;
    // Filled in only when the answer is "selected".
    bool listEnabledAfterSelected = false;
    QAbstractItemView::SelectionMode selection = QAbstractItemView::SingleSelection;
    QWidget* parent = nullptr;
};

// Answers the model choice dialog: "all" or "selected" (then toggles the given rows) and OK,
// or "cancel".
void answerChoice(const QString& how, const QList<int>& toggle, ChoiceSeen* seen, bool* ran) {
    // The lambda copies "how" and "toggle", but "seen" and "ran" are pointers to the caller's
    // variables, which must outlive the export call.
    whenModal(
        [=](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* all = modal->findChild<QRadioButton*>(QStringLiteral("reportAllModels"));
            auto* some = modal->findChild<QRadioButton*>(QStringLiteral("reportSelectedModels"));
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("reportModelList"));
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            // If a widget is missing, closing the dialog lets the export return instead of waiting
            // for an answer. "seen" then keeps its starting values.
            if (!dialog || !all || !some || !list || !buttons) {
                modal->close();
                return;
            }
            // Everything up to the first click is read as the dialog opened, before an answer can
            // change or close it.
            seen->title = modal->windowTitle();
            for (QLabel* label : modal->findChildren<QLabel*>())
                seen->labels << label->text();
            seen->labels << all->text() << some->text();
            seen->allChecked = all->isChecked();
            for (int i = 0; i < list->count(); ++i) {
                seen->rows << list->item(i)->text();
                seen->checks << list->item(i)->checkState();
            }
            seen->listEnabled = list->isEnabled();
            seen->selection = list->selectionMode();
            seen->parent = modal->parentWidget();
            if (how == QLatin1String("cancel")) {
                buttons->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            if (how == QLatin1String("selected")) {
                // The list opens disabled, so its state is read again after this click.
                some->click();
                seen->listEnabledAfterSelected = list->isEnabled();
                for (int row : toggle) {
                    QListWidgetItem* item = list->item(row);
                    // Rows are flipped from the state the options gave them, not set. With row 0
                    // preselected, toggling 2 leaves 0 and 2 checked; with row 1 preselected,
                    // toggling 1 leaves none.
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                          : Qt::Checked);
                }
            }
            // Reached for "all" as well, where the radio buttons stay as the dialog set them.
            buttons->button(QDialogButtonBox::Ok)->click();
        },
        ran);
}

// Closes any modal widget that comes up while it lives, and tells whether one did.
class NoModalExpected {
public:
    // A modal dialog runs its own event loop, so the timer still fires while the call under test
    // is waiting in one. Closing the dialog lets that call return, and the test fails on seen()
    // instead of hanging.
    NoModalExpected() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_seen = true;
                modal->close();
            }
        });
        m_timer.start(20);
    }
    bool seen() const { return m_seen; }

private:
    // As a member the timer goes away with the object, and with it the connection whose lambda
    // holds "this".
    QTimer m_timer;
    bool m_seen = false;
};

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void emptyListTellsAndAsksNothing();
    void choiceDialogShowsTheModels();
    void chosenModelsReachTheReport_data();
    void chosenModelsReachTheReport();
    void modelLimit_data();
    void modelLimit();
    void outcome_data();
    void outcome();
    void nextExportStartsInTheLastReportFolder();
};

// When a check in here fails, Qt Test runs none of the tests.
void TestReportExport::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // reportpdf::run() gives an empty text when a tool cannot start, so a missing pdftotext would
    // otherwise look like a report without words.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    // A folder remembered from an earlier run would replace the home folder that the tests expect
    // as the first proposal.
    QSettings().remove(QStringLiteral("ui/lastFolder"));
}

void TestReportExport::emptyListTellsAndAsksNothing() {
    QWidget parent;
    RecordingPrompt prompt;
    // Has to exist before the export call, since it watches only while it lives.
    const NoModalExpected guard;
    QVERIFY(!PdfReport::exportToFile(&parent, {}, {}, nullptr, prompt));
    QVERIFY(!guard.seen());
    // A single call means that the message was shown and no file dialog followed it.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("information"));
    QCOMPARE(prompt.calls[0].parent, &parent);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("PDF Export"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("Add at least one model before exporting."));
}

void TestReportExport::choiceDialogShowsTheModels() {
    QList<BoxModel> models = threeModels();
    // An empty name must be listed by its position, counted from 1, hence "Model 2" below.
    models[1].name.clear();
    PdfReportOptions options;
    // Preselected rows set the check marks only; the dialog still opens with "All models" chosen.
    options.selected = {0, 2};
    QWidget parent;
    RecordingPrompt prompt;
    ChoiceSeen seen;
    bool ran = false;
    // Cancelling ends the export right after the dialog has been read, so no file answer is
    // needed.
    answerChoice(QStringLiteral("cancel"), {}, &seen, &ran);
    QVERIFY(!PdfReport::exportToFile(&parent, models, options, nullptr, prompt));
    QVERIFY(ran);

    QCOMPARE(seen.title, QStringLiteral("Export PDF Report"));
    QCOMPARE(seen.labels,
             (QStringList{QStringLiteral("Which models should be included in the "
                                         "report?"),
                          QStringLiteral("All models"), QStringLiteral("Selected models")}));
    QVERIFY(seen.allChecked);
    QCOMPARE(seen.rows, (QStringList{QStringLiteral("Alpha sealed"), QStringLiteral("Model 2"),
                                     QStringLiteral("Gamma bandpass")}));
    QCOMPARE(seen.checks, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
    // While "All models" is chosen the check marks are visible but cannot be changed.
    QVERIFY(!seen.listEnabled);
    QCOMPARE(seen.selection, QAbstractItemView::NoSelection);
    QCOMPARE(seen.parent, &parent);
    // Cancelled: nothing asked or told.
    QVERIFY(prompt.calls.isEmpty());
}

// "selected" holds the rows checked at the start, "toggle" the rows flipped in the dialog, both
// counted from 0.
void TestReportExport::chosenModelsReachTheReport_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<int>>("toggle");
    QTest::addColumn<QStringList>("expected"); // empty: no report

    QTest::newRow("all models, whatever the rows say")
        << QList<int>{} << QStringLiteral("all") << QList<int>{}
        << QStringList{QStringLiteral("Alpha sealed"), QStringLiteral("Beta vented"),
                       QStringLiteral("Gamma bandpass")};
    QTest::newRow("selected rows")
        << QList<int>{0} << QStringLiteral("selected") << QList<int>{2}
        << QStringList{QStringLiteral("Alpha sealed"), QStringLiteral("Gamma bandpass")};
    // Row 1 starts checked and is unchecked again, so OK is pressed with nothing chosen. That must
    // end like a cancel.
    QTest::newRow("no row checked")
        << QList<int>{1} << QStringLiteral("selected") << QList<int>{1} << QStringList{};
    QTest::newRow("cancelled") << QList<int>{0, 1, 2} << QStringLiteral("cancel") << QList<int>{}
                               << QStringList{};
}

void TestReportExport::chosenModelsReachTheReport() {
    QFETCH(QList<int>, selected);
    QFETCH(QString, how);
    QFETCH(QList<int>, toggle);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    PdfReportOptions options;
    options.selected = selected;
    RecordingPrompt prompt;
    prompt.fileAnswers = {path};
    ChoiceSeen seen;
    bool ran = false;
    answerChoice(how, toggle, &seen, &ran);
    const bool written = PdfReport::exportToFile(nullptr, threeModels(), options, nullptr, prompt);
    QVERIFY(ran);

    // No report means no file dialog and no message either, although a path was ready to be handed
    // out.
    if (expected.isEmpty()) {
        QVERIFY(!written);
        QVERIFY(prompt.calls.isEmpty());
        QVERIFY(!QFile::exists(path));
        return;
    }
    if (how == QLatin1String("selected")) QVERIFY(seen.listEnabledAfterSelected);
    QVERIFY(written);
    const QString text = reportpdf::text(path);
    // The count comes from the line below the report's title, for example "2 models" when rows 0
    // and 2 were chosen.
    QVERIFY(text.contains(QStringLiteral("%1 models").arg(expected.size())));
    // Checks both directions: chosen names must be in the text, and names left out must not be.
    for (const BoxModel& m : threeModels())
        QCOMPARE(text.contains(m.name), expected.contains(m.name));
}

// Ten is the largest number allowed and eleven the first one refused.
void TestReportExport::modelLimit_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("eleven") << 11;
    QTest::newRow("ten") << 10;
}

void TestReportExport::modelLimit() {
    QFETCH(int, count);
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i)
        models << reportfixture::sealed(QStringLiteral("Box %1").arg(i + 1));
    RecordingPrompt prompt; // the file dialog is cancelled
    ChoiceSeen seen;
    bool ran = false;
    answerChoice(QStringLiteral("all"), {}, &seen, &ran);
    // False in both rows, as ten models end in a cancelled file dialog. Only the kind of the one
    // recorded call tells the refusal from the accepted list.
    QVERIFY(!PdfReport::exportToFile(nullptr, models, {}, nullptr, prompt));
    QVERIFY(ran);

    QCOMPARE(prompt.calls.size(), 1);
    if (count > 10) {
        QCOMPARE(prompt.calls[0].kind, QStringLiteral("information"));
        QCOMPARE(prompt.calls[0].title, QStringLiteral("PDF Export"));
        QCOMPARE(prompt.calls[0].text,
                 QStringLiteral("This report compares up to 10 models. You selected 11 — please "
                                "choose 10 or fewer."));
    } else {
        QCOMPARE(prompt.calls[0].kind, QStringLiteral("save"));
    }
}

void TestReportExport::outcome_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer"); // in the temporary folder; empty: cancelled
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("kind"); // the message after the file dialog; empty: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // the file in the temporary folder afterwards

    // Without a title the proposed name is "enclosure.pdf"; with one, the title itself gets the
    // suffix.
    QTest::newRow("file dialog cancelled")
        << QString() << QString() << QStringLiteral("enclosure.pdf") << false << QString()
        << QString() << QString();
    QTest::newRow("written") << QStringLiteral("Garage sub") << QStringLiteral("garage.pdf")
                             << QStringLiteral("Garage sub.pdf") << true
                             << QStringLiteral("information")
                             << QStringLiteral("Report exported to garage.pdf")
                             << QStringLiteral("garage.pdf");
    // Without its extension the report would not be listed by a PDF chooser.
    QTest::newRow("name without suffix gets .pdf")
        << QStringLiteral("Garage sub") << QStringLiteral("report")
        << QStringLiteral("Garage sub.pdf") << true << QStringLiteral("information")
        << QStringLiteral("Report exported to report.pdf") << QStringLiteral("report.pdf");
    // The suffix is recognised whatever its case, so no second one is added.
    QTest::newRow("suffix in capitals kept")
        << QStringLiteral("Garage sub") << QStringLiteral("REPORT.PDF")
        << QStringLiteral("Garage sub.pdf") << true << QStringLiteral("information")
        << QStringLiteral("Report exported to REPORT.PDF") << QStringLiteral("REPORT.PDF");
    // "plain" is an ordinary file, so no path can lead through it and opening fails. The second
    // line of the message is the system's own error text, and the first names the file without its
    // folder.
    QTest::newRow("cannot write") << QString() << QStringLiteral("plain/report.pdf")
                                  << QStringLiteral("enclosure.pdf") << false
                                  << QStringLiteral("warning")
                                  << QStringLiteral("Could not write report.pdf.\nNot a "
                                                    "directory")
                                  << QString();
}

void TestReportExport::outcome() {
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(QString, proposed);
    QFETCH(bool, result);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, written);

    QTemporaryDir dir;
    {
        // A plain file where a folder would be expected.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        // Opening creates the file, and the end of the block closes it before the export runs.
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QString path = answer.isEmpty() ? QString() : dir.filePath(answer);
    PdfReportOptions options;
    options.title = title;
    QWidget parent;
    RecordingPrompt prompt;
    // An empty answer leaves the list empty, which is the cancelled case.
    if (!path.isEmpty()) prompt.fileAnswers = {path};
    ChoiceSeen seen;
    bool ran = false;
    answerChoice(QStringLiteral("all"), {}, &seen, &ran);
    QCOMPARE(PdfReport::exportToFile(&parent, threeModels(), options, nullptr, prompt), result);
    QVERIFY(ran);

    // Must come before calls[0] is used, as an empty list has no first element.
    QVERIFY(prompt.calls.size() >= 1);
    const RecordingPrompt::Call& save = prompt.calls[0];
    QCOMPARE(save.kind, QStringLiteral("save"));
    QCOMPARE(save.parent, &parent);
    QCOMPARE(save.title, QStringLiteral("Export PDF"));
    // Every row expects the home folder, even after a row that wrote a report: that report's
    // folder was deleted together with its QTemporaryDir.
    QCOMPARE(save.text, QDir::homePath() + QLatin1Char('/') + proposed);
    QCOMPARE(save.informativeText, QStringLiteral("PDF Document (*.pdf)"));

    if (kind.isEmpty()) {
        QCOMPARE(prompt.calls.size(), 1);
        QVERIFY(!QFile::exists(QDir::homePath() + QLatin1Char('/') + proposed));
        return;
    }
    QCOMPARE(prompt.calls.size(), 2);
    QCOMPARE(prompt.calls[1].kind, kind);
    QCOMPARE(prompt.calls[1].parent, &parent);
    QCOMPARE(prompt.calls[1].title, QStringLiteral("PDF Export"));
    QCOMPARE(prompt.calls[1].text, message);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (result) {
        // Compared as sets, so the listing order does not matter. For the answer "report" this
        // also shows that no file without the suffix was left beside report.pdf.
        QCOMPARE(QSet<QString>(files.cbegin(), files.cend()),
                 (QSet<QString>{written, QStringLiteral("plain")}));
        // info() reports 0 pages when the file cannot be read, so a damaged PDF fails here too.
        QVERIFY(reportpdf::info(dir.filePath(written)).pages >= 3);
    } else {
        // A failed export must leave nothing new behind.
        QCOMPARE(files, QStringList{QStringLiteral("plain")});
    }
}

void TestReportExport::nextExportStartsInTheLastReportFolder() {
    QTemporaryDir dir;
    PdfReportOptions options;
    options.title = QStringLiteral("Garage sub");
    QWidget parent;
    RecordingPrompt prompt;
    // Only one answer is given: the first export takes it, and the second finds none and is
    // cancelled.
    prompt.fileAnswers = {dir.filePath(QStringLiteral("first"))};
    bool ran = false;
    ChoiceSeen seen;
    answerChoice(QStringLiteral("all"), {}, &seen, &ran);
    QVERIFY(PdfReport::exportToFile(&parent, threeModels(), options, nullptr, prompt));
    QVERIFY(ran);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("first.pdf"))));

    // The next chooser proposes the report's name in that folder; cancelled, it writes nothing.
    ran = false;
    // The second export opens a new choice dialog, which needs its own answer. "ran" was reset so
    // that the check below speaks for this one.
    answerChoice(QStringLiteral("all"), {}, &seen, &ran);
    QVERIFY(!PdfReport::exportToFile(&parent, threeModels(), options, nullptr, prompt));
    QVERIFY(ran);
    // The first export also recorded its success message, so the file dialogs are picked out by
    // kind.
    const QList<RecordingPrompt::Call> saves = prompt.callsOf(QStringLiteral("save"));
    QCOMPARE(saves.size(), 2);
    QCOMPARE(saves[0].text, QDir::homePath() + QStringLiteral("/Garage sub.pdf"));
    // The folder is remembered but not the file name: the proposal is made from the title again,
    // not from "first".
    QCOMPARE(saves[1].text, dir.filePath(QStringLiteral("Garage sub.pdf")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("first.pdf")});
}

// QTEST_MAIN creates the application object that the dialogs need. The moc output is included
// below because the test class is declared in this source file and not in a header.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
