#include "mainwindow.h"

// The Advanced Settings and About dialogs, the release notes and the reference document.

void MainWindow::showAdvancedSettings() {}

void MainWindow::showAbout() {}

void MainWindow::showWhatsNew() {}

void MainWindow::openReferenceDocument() {}
