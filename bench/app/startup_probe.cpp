// Starts like the program and quits at the first paint of its window. "bare" makes a plain
// window the same way instead; "fill N" stores N drivers in the user's database and quits.
#include "driverdb.h"
#include "mainwindow.h"
#include "startup.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Quits the application once the watched widget has painted.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int fill(int count) {
    DriverDatabase db;
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    QList<DriverRecord> records;
    for (int i = 0; i < count; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Make %1").arg(i % 97);
        r.model = QStringLiteral("W%1").arg(i);
        r.fs = 20 + i % 80;
        r.Qts = 0.2 + (i % 50) / 100.0;
        r.Qes = r.Qts * 1.1;
        r.Qms = 5;
        r.Vas = 0.01 + (i % 200) / 1000.0;
        r.Re = 3 + i % 5;
        r.Sd = 0.02;
        r.mms = 0.03;
        r.BL = 8;
        records.append(r);
    }
    if (!db.replaceAllDrivers(records)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kalvex");
    prepareApplication(app);
    if (mode == QLatin1String("fill")) return fill(argc > 2 ? std::atoi(argv[2]) : 0);

    FirstPaint watcher;
    std::unique_ptr<QWidget> window;
    if (mode == QLatin1String("bare"))
        window = std::make_unique<QWidget>();
    else
        window = std::make_unique<MainWindow>();
    window->installEventFilter(&watcher);
    window->resize(1280, 800);
    window->show();
    return app.exec();
}
