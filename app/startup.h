#pragma once

class QApplication;

// Everything start-up does to the application object before the main window exists: the C
// locale, names and version, window icon, style, theme and application font.
void prepareApplication(QApplication& app);
