/*
 * Prepares the application before building and showing the window, then runs events.
 */
#include "mainwindow.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    prepareApplication(app);
    MainWindow window;
    window.show();
    return app.exec();
}
