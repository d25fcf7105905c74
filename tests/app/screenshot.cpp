// Renders every page and dialog of the program off screen in the dark and the light theme, so
// the look can be reviewed without a display: kalvex_screenshot <folder> writes one PNG per
// page and theme there (enclosure-dark.png, drivers-light.png, ...), first in the window as it
// opens by default (1440 × 900) and then as it opens on a 1366 × 768 laptop screen less its
// panel (enclosure-1366x768-dark.png, ...), with the enclosure page's other tabs and a filter
// on the driver list. `make screenshot` runs it with HOME inside the build folder, so it never
// touches a real user's settings or database.

#include "driverdb.h"
#include "enclosurewidget.h"
#include "mainwindow.h"
#include "offscreenscreens.h"
#include "prompt.h"
#include "startup.h"
#include "theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Tells on the console what a message box would have said.
class ConsolePrompt final : public Prompt {
public:
    void critical(QWidget*, const QString& title, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        critical(parent, title, text);
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
};

bool save(QWidget* widget, const QString& path) {
    QApplication::processEvents();
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Opens a modal dialog with `open`, saves it once it is up, then closes it.
bool saveDialog(const std::function<void()>& open, const QString& path) {
    bool ok = false;
    bool seen = false;
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        seen = true;
        QTest::qWait(100);
        ok = save(modal, path);
        modal->close();
    });
    timer->start();
    open();
    delete timer;
    if (!seen) std::fprintf(stderr, "No dialog for %s\n", qPrintable(path));
    return ok && seen;
}

// Three drivers for the pages to show.
QList<int> storeSampleDrivers() {
    DriverDatabase db;
    if (!db.open()) return {};
    QList<int> ids;
    const struct {
        const char *make, *model;
        double fs, qts, qes, qms, vas, re, bl, mms, sd, xmax;
    } samples[] = {
        {"Acme", "W12-400", 28, 0.38, 0.42, 4.1, 0.110, 5.6, 14.2, 0.085, 0.0490, 9},
        {"Borealis", "SB8 Pro", 38, 0.32, 0.36, 3.2, 0.028, 6.2, 8.9, 0.022, 0.0220, 6},
        {"Corvid", "TL165", 45, 0.45, 0.52, 3.5, 0.018, 3.3, 5.9, 0.014, 0.0136, 4.5},
    };
    const QList<DriverRecord> stored = db.allDrivers();
    for (const DriverRecord& r : stored)
        ids.append(r.id);
    if (!ids.isEmpty()) return ids;
    for (const auto& s : samples) {
        DriverRecord r;
        r.make = QString::fromLatin1(s.make);
        r.model = QString::fromLatin1(s.model);
        r.fs = s.fs;
        r.Qts = s.qts;
        r.Qes = s.qes;
        r.Qms = s.qms;
        r.Vas = s.vas;
        r.Re = s.re;
        r.BL = s.bl;
        r.mms = s.mms;
        r.Sd = s.sd;
        r.Xmax = s.xmax;
        r.Pe = 150;
        r.date_measured = QDate(2026, 11, 2);
        if (db.saveDriver(r)) ids.append(r.id);
    }
    return ids;
}

// The enclosure page's active model set to the type in `typeRow` of its Type box, and the
// parameter tab `tab` shown.
void showEnclosureTab(EnclosureWidget* page, int typeRow, int tab) {
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
    auto* type = page->findChild<QComboBox*>(QStringLiteral("encType"));
    if (!tabs || !type) return;
    type->setCurrentIndex(typeRow);
    tabs->setCurrentIndex(tab);
    QTest::qWait(50);
}

// Every page and dialog in both themes; `tag` goes into each file name.
bool shootAll(MainWindow& window, const QString& folder, const QString& tag, bool laptop) {
    bool ok = true;
    for (const Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance().setMode(mode);
        const QString suffix = tag + (mode == Theme::Dark ? QStringLiteral("-dark.png")
                                                          : QStringLiteral("-light.png"));
        const auto shot = [&](const QString& name) {
            ok = save(&window, folder + QLatin1Char('/') + name + suffix) && ok;
        };
        const auto dialog = [&](const QString& name, const std::function<void()>& open) {
            ok = saveDialog(open, folder + QLatin1Char('/') + name + suffix) && ok;
        };

        window.showEnclosureModel();
        shot(QStringLiteral("enclosure"));
        auto* page = window.findChild<EnclosureWidget*>();
        if (laptop && page && !page->boxModels().isEmpty()) {
            // The widest forms: a transmission line's ENCLOSURE tab, a 6th-order bandpass's
            // PORT tab; then the sealed box again.
            showEnclosureTab(page, 5, 1);
            shot(QStringLiteral("enclosure-line"));
            showEnclosureTab(page, 3, 2);
            shot(QStringLiteral("enclosure-bandpass-port"));
            showEnclosureTab(page, 0, 0);
            // The two small dialogs that size themselves to the names they show.
            for (const auto& [name, text] : {std::pair{"rename", "Rename…"},
                                             std::pair{"report-models", "Export PDF report…"}}) {
                QPushButton* open = nullptr;
                for (QPushButton* b : page->findChildren<QPushButton*>())
                    if (b->text() == QString::fromUtf8(text)) open = b;
                if (open) dialog(QLatin1String(name), [open] { open->click(); });
            }
        }
        window.showDatabase();
        shot(QStringLiteral("drivers"));
        if (laptop) {
            // Two bounds set and the filter panel open.
            auto* filters = window.findChild<QPushButton*>(QStringLiteral("driverFilters"));
            auto* from = window.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsFrom"));
            auto* to = window.findChild<QDoubleSpinBox*>(QStringLiteral("filterFsTo"));
            if (filters && from && to) {
                filters->setChecked(true);
                from->setValue(20);
                to->setValue(60);
                shot(QStringLiteral("drivers-filtered"));
                from->setValue(0);
                to->setValue(0);
                filters->setChecked(false);
            }
        }
        if (auto* table = window.findChild<QTableView*>(QStringLiteral("driverTable"))) {
            table->selectAll();
            // Found first and clicked after: the dialog's event loop may delete other buttons.
            QPushButton* compare = nullptr;
            for (QPushButton* b : window.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Compare") && b->isVisible() && b->isEnabled())
                    compare = b;
            if (compare) dialog(QStringLiteral("comparison"), [compare] { compare->click(); });
            table->clearSelection();
        }
        if (page && !page->boxModels().isEmpty()) {
            const int first = page->boxModels().first().driverId;
            if (first >= 0) {
                window.showDetail(first);
                shot(QStringLiteral("driver-sheet"));
            }
        }
        window.showQuickMeasurement();
        shot(QStringLiteral("quick-form"));
        window.showDatasheetEntry();
        shot(QStringLiteral("datasheet-form"));
        dialog(QStringLiteral("wizard"), [&window] { window.launchWizard(); });
        dialog(QStringLiteral("advanced-settings"), [&window] { window.showAdvancedSettings(); });
        dialog(QStringLiteral("about"), [&window] { window.showAbout(); });
    }

    Theme::instance().setMode(Theme::Dark);
    window.showEnclosureModel();
    if (auto* logo = window.findChild<QPushButton*>(QStringLiteral("appTitle"))) logo->click();
    QTest::qWait(400); // the fold animation runs 180 ms
    ok =
        save(&window, folder + QStringLiteral("/folded") + tag + QStringLiteral("-dark.png")) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // A desktop with room for the window as it opens by default, and a laptop's beside it.
    QTemporaryDir screens;
    if (!useOffscreenScreens(screens.filePath(QStringLiteral("screens.json")),
                             {{"desktop", 0, 1920, 1160}, {"1366 x 768", 1920, 1366, 728}}))
        return 1;
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    const QList<int> ids = storeSampleDrivers();

    ConsolePrompt prompt;
    bool ok = true;
    for (const bool laptop : {false, true}) {
        Theme::instance().setMode(Theme::Dark);
        QScreen* screen = nullptr;
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->name() == QLatin1String(laptop ? "1366 x 768" : "desktop"))
                screen = candidate;
        if (!screen) return 1;
        MainWindow window(&prompt);
        window.setScreen(screen);
        window.move(screen->availableGeometry().topLeft());
        if (!laptop) window.resize(1440, 900);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return 1;
        if (auto* enclosure = window.findChild<EnclosureWidget*>())
            for (int id : ids)
                enclosure->addDriverModel(id);
        ok = shootAll(window, folder, laptop ? QStringLiteral("-1366x768") : QString(), laptop) &&
             ok;
    }
    return ok ? 0 : 1;
}
