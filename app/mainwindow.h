#pragma once

#include "driverrecord.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class DatasheetEntryWidget;
class DriverDatabase;
class DriverDetailWidget;
class DriverListWidget;
class EnclosureWidget;
class Prompt;
class QCloseEvent;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QuickEntryWidget;

// The single window: the sidebar and the page stack. It owns the driver database and one
// instance of each page, and routes the pages' signals; no page calls another directly.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Page indices of the stack.
    enum Page {
        EnclosurePage = 0,
        DriverListPage,
        DriverDetailPage,
        QuickEntryPage,
        DatasheetPage
    };

    // Questions and failures go through `prompt`; the standard message boxes when null.
    explicit MainWindow(Prompt* prompt = nullptr);
    ~MainWindow() override;

public slots:
    void showDatabase();
    void showDetail(int id);
    void showQuickMeasurement();
    void showDatasheetEntry();
    void showEnclosureModel();
    void launchWizard();
    void onRecordReady(DriverRecord record);
    void onDriverSaved(int id);
    void onEditRequested(int id);
    void onDeleteRequested(int id);
    void showAbout();
    void showWhatsNew();
    void onUseDriverRequested(int id);
    void showAdvancedSettings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct NavEntry {
        QPushButton* button;
        QString icon;  // key of the drawn icon
        QString label; // caption while the sidebar is unfolded
    };

    // The splitter with the sidebar strip and the page stack; the pages and their signal
    // routing (mainwindow.cpp).
    void buildFrame();
    void buildPages();
    void onReopenQuickRequested(int id);
    // The database file was found moved, replaced or deleted under the open database.
    void onDatabaseFileLost();

    // Sidebar contents (mainwindow_sidebar.cpp).
    void buildSidebar();
    void applySidebarState();
    void toggleSidebar();
    void restyleSidebar();
    void updateActiveNav();

    // Shortcuts, status bar and window state (mainwindow_state.cpp).
    void buildShortcuts();
    void updateStatusBar();
    void restoreWindowState();
    void applyStoredEnvironment();

    // Dialogs and the reference document (mainwindow_dialogs.cpp).
    void openAboutDialog(bool whatsNew);
    void openReferenceDocument();

    DriverDatabase* db = nullptr;
    QStackedWidget* stack = nullptr;
    DriverListWidget* driverList = nullptr;
    DriverDetailWidget* driverDetail = nullptr;
    QuickEntryWidget* quickEntry = nullptr;
    DatasheetEntryWidget* datasheetEntry = nullptr;
    EnclosureWidget* enclosure = nullptr;
    // The driver on the sheet, as read when it was shown.
    DriverRecord shownDriver;
    QLabel* dbInfoLabel = nullptr;
    QPushButton* versionButton = nullptr;
    QSplitter* splitter = nullptr;
    QWidget* sidebar = nullptr;
    QPushButton* titleButton = nullptr;
    QLabel* subtitleLabel = nullptr;
    bool sidebarExpanded = true;
    QList<NavEntry> navEntries;

    Prompt* prompt;
};
