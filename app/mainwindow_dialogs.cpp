/*
 * Each action here runs to its end inside the slot that started it: a dialog blocks in exec() and
 * is then released with deleteLater(). Settings reach the enclosure page only on acceptance, the
 * speed of sound first and the plot ranges after it. The two About slots share one helper and
 * differ in the flag they pass. The reference document goes to the browser as a local file URL,
 * with a warning if it is not found and another if it cannot be opened.
 */
#include "mainwindow.h"

#include "aboutdialog.h"
#include "advancedsettingsdialog.h"
#include "enclosurewidget.h"
#include "ppcore.h"
#include "prompt.h"
#include "referencedocument.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>

#include <cmath>

// The Advanced Settings and About dialogs and the reference document.

void MainWindow::showAdvancedSettings() {
    auto* dlg = new AdvancedSettingsDialog(enclosure->plotRanges(), this);
    if (dlg->exec() == QDialog::Accepted) {
        // The dialog has stored everything; hand the results to the enclosure page.
        const AirConditions air = dlg->air();
        // The tolerance below is relative: at 343 m/s a difference under about 3.4e-7 m/s counts
        // as no change. An unusable speed also counts as none.
        const double c = dlg->speedOfSound();
        // Said only when the air changed it (not after, say, only a theme change).
        const bool changed = isUsableSpeedOfSound(c) && std::abs(c - pp::g_C) > 1e-9 * c;
        if (changed) {
            enclosure->setSpeedOfSound(c);
            statusBar()->showMessage(
                QStringLiteral("Speed of sound updated to %1 m/s  (T=%2°C, RH=%3%, P=%4 hPa)")
                    .arg(QString::number(c, 'f', 2), QString::number(air.temperatureC, 'f', 1),
                         QString::number(air.humidityPct, 'f', 0),
                         QString::number(air.pressureHPa, 'f', 1)),
                8000);
        }
        // Passed on even when the speed is unchanged, so an edit of the ranges alone still takes
        // effect.
        enclosure->setPlotRanges(dlg->plotRanges());
    }
    // The window is the parent, so without this each opening would leave another dialog alive
    // until the window is destroyed.
    dlg->deleteLater();
}

void MainWindow::openAboutDialog(bool whatsNew) {
    QDialog* dlg = about::createDialog(this, QCoreApplication::applicationVersion(), whatsNew);
    dlg->exec();
    dlg->deleteLater();
}

void MainWindow::showAbout() {
    openAboutDialog(false);
}

void MainWindow::showWhatsNew() {
    openAboutDialog(true);
}

void MainWindow::openReferenceDocument() {
    QString path = referencedoc::locate(QCoreApplication::applicationDirPath());
    if (path.isEmpty()) {
        prompt->warning(this, QStringLiteral("Educate"),
                        QStringLiteral("Could not find the interactive Thiele/Small report.\n"
                                       "Expected at:  <application folder>/") +
                            referencedoc::relativePath());
        return;
    }
    // An AppImage's files are read-only and vanish when it exits: give the browser a copy.
    if (qEnvironmentVariableIsSet("APPIMAGE"))
        path = referencedoc::copyTo(
            path, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!referencedoc::openUrl(QUrl::fromLocalFile(absolute)))
        prompt->warning(this, QStringLiteral("Educate"),
                        QStringLiteral("Could not open the interactive Thiele/Small report in "
                                       "your browser.\nIt is at:  %1")
                            .arg(QDir::toNativeSeparators(absolute)));
}
