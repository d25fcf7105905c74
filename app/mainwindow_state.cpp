#include "mainwindow.h"
#include "sidebarwidths.h"

#include "airconditions.h"
#include "driverdb.h"
#include "enclosurewidget.h"
#include "plotrangesettings.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>

// Keyboard shortcuts, the database summary and status bar, the stored window state and the
// stored air conditions and plot ranges.

namespace {
const char* const kGeometryKey = "ui/mainGeometry";
const char* const kSidebarExpandedKey = "ui/sidebarExpanded";
} // namespace

void MainWindow::buildShortcuts() {
    const struct {
        QKeySequence keys;
        void (MainWindow::*slot)();
    } shortcuts[] = {
        {QKeySequence(QStringLiteral("Ctrl+1")), &MainWindow::showEnclosureModel},
        {QKeySequence(QStringLiteral("Ctrl+2")), &MainWindow::showDatabase},
        {QKeySequence(QStringLiteral("Ctrl+3")), &MainWindow::showQuickMeasurement},
        {QKeySequence(QStringLiteral("Ctrl+4")), &MainWindow::showDatasheetEntry},
        {QKeySequence(QStringLiteral("Ctrl+5")), &MainWindow::launchWizard},
        {QKeySequence(QStringLiteral("Ctrl+,")), &MainWindow::showAdvancedSettings},
        {QKeySequence(QKeySequence::HelpContents), &MainWindow::showAbout},
    };
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(s.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, s.slot);
    }
}

void MainWindow::updateStatusBar() {
    const bool open = db->isOpen();
    // A file lost under the open database shows its reason, not the count of the lost file.
    const bool lost = open && !db->checkFile();
    bool read = false;
    const int n = open && !lost ? db->driverCount(&read) : 0;
    if (dbInfoLabel) {
        const QString& path = db->path();
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        // A count that could not be read is not shown as 0.
        const QString summary =
            !open  ? QStringLiteral("Database: not open")
            : lost ? QStringLiteral("Database: file moved or deleted")
            : read ? QStringLiteral("Database: %1 driver%2")
                         .arg(QString::number(n), n == 1 ? QString() : QStringLiteral("s"))
                   : QStringLiteral("Database: cannot be read");
        dbInfoLabel->setText(summary + QLatin1Char('\n') + fileName);
    }
    QString message;
    if (!open)
        message = db->openError().isEmpty()
                      ? QStringLiteral("Database not open")
                      : QStringLiteral("Database not open: %1").arg(db->openError());
    else if (lost)
        message = db->lastError();
    else if (read)
        message =
            QStringLiteral("Database open: %1  (%2 driver%3)")
                .arg(db->path(), QString::number(n), n == 1 ? QString() : QStringLiteral("s"));
    else
        message = QStringLiteral("Database error: %1").arg(db->lastError());
    statusBar()->showMessage(message);
}

void MainWindow::restoreWindowState() {
    const QSettings settings;
    // A missing or unreadable geometry leaves the constructor's size.
    restoreGeometry(settings.value(kGeometryKey).toByteArray());
    if (!settings.value(kSidebarExpandedKey, true).toBool()) {
        sidebarExpanded = false;
        sidebar->setFixedWidth(sidebarwidths::kFolded); // at once: no animation at start-up
        applySidebarState();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Models changed since they were saved are not dropped without a word.
    if (!enclosure->askToSaveChanges()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kSidebarExpandedKey, sidebarExpanded);
    QMainWindow::closeEvent(event);
}

void MainWindow::applyStoredEnvironment() {
    // A corrupt store reads as 0 and can give a speed that is not a number: keep the solvers'.
    const double c = speedOfSoundFromAir(AirConditions::load());
    if (isUsableSpeedOfSound(c)) enclosure->setSpeedOfSound(c);
    enclosure->setPlotRanges(PlotRangeSettings::load());
}
