#include "mainwindow.h"

#include <QCloseEvent>

// Keyboard shortcuts, the database summary and status bar, the stored window state and the
// stored air conditions and plot ranges.

void MainWindow::buildShortcuts() {}

void MainWindow::updateStatusBar() {}

void MainWindow::restoreWindowState() {}

void MainWindow::applyStoredEnvironment() {}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
}
