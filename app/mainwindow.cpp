#include "mainwindow.h"

#include "datasheetentrywidget.h"
#include "driverdb.h"
#include "driverdetailwidget.h"
#include "driverlistwidget.h"
#include "driverranges.h"
#include "enclosurewidget.h"
#include "prompt.h"
#include "quickentrywidget.h"
#include "screenfit.h"
#include "tswizard.h"

#include <QApplication>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

MainWindow::MainWindow(Prompt* prompt_) : prompt(prompt_ ? prompt_ : &Prompt::standard()) {
    // The application's display name: the platform adds it to any other title, which would
    // then show the program's name twice.
    setWindowTitle(QStringLiteral("Kalvex – T/S Parameter Manager"));
    // 1280 × 800 where the screen has room for it; the window opens inside the screen.
    ui::keepInsideScreen(this, QSize(1280, 800));
    resize(1440, 900);

    // An empty path: the database keeps its file in the per-user data directory.
    db = new DriverDatabase(QString());
    if (!db->open()) {
        // The window opens all the same; every page then works against a closed database.
        prompt->critical(nullptr, QStringLiteral("Database error"),
                         QStringLiteral("Cannot open driver database:\n") + db->lastError());
    }

    // Frame first, then the sidebar and the pages into it: a widget styled inside a finished
    // tree that is then moved under a new parent is styled again, with every widget below it.
    // The sidebar comes before the pages in the keyboard's tab order.
    buildFrame();
    buildSidebar();
    buildPages();
    buildShortcuts();
    updateStatusBar();
    restoreWindowState();
    applyStoredEnvironment();

    // Noticed inside a write or a check: the page that tried says so first, then the list
    // and the status bar show the reason and the list offers to open the file at the path.
    db->setFileLostHandler(
        [this] { QTimer::singleShot(0, this, &MainWindow::onDatabaseFileLost); });
}

void MainWindow::onDatabaseFileLost() {
    if (!db->fileLost()) return;
    // After the box that reports the refused write, not on top of it.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, &MainWindow::onDatabaseFileLost);
        return;
    }
    driverList->refresh(); // and, through refreshed(), the status bar
    driverList->offerReopen();
}

MainWindow::~MainWindow() {
    db->setFileLostHandler({});
    db->close();
    // The pages hold the database pointer; delete them before it, in place (taken out of the
    // window first, every widget would be styled again on the way out).
    delete centralWidget();
    delete db;
}

void MainWindow::buildFrame() {
    splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(1);
    sidebar = new QWidget;
    stack = new QStackedWidget;
    splitter->addWidget(sidebar);
    splitter->addWidget(stack);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);
}

void MainWindow::buildPages() {
    // Each page is built as a child of the stack, where it stays.
    enclosure = new EnclosureWidget(db, stack);
    enclosure->setPrompt(prompt);
    connect(enclosure, &EnclosureWidget::editDriverRequested, this, &MainWindow::onEditRequested);
    stack->addWidget(enclosure);

    driverList = new DriverListWidget(db, stack);
    driverList->setPrompt(prompt);
    connect(driverList, &DriverListWidget::driverSelected, this, &MainWindow::showDetail);
    connect(driverList, &DriverListWidget::editRequested, this, &MainWindow::onEditRequested);
    // The list has already deleted the driver itself (or imported a file): only reload.
    connect(driverList, &DriverListWidget::deleteRequested, driverList, &DriverListWidget::refresh);
    connect(driverList, &DriverListWidget::deleteRequested, enclosure,
            &EnclosureWidget::refreshDriverList);
    connect(driverList, &DriverListWidget::driversReplaced, enclosure,
            &EnclosureWidget::forgetDriverBindings);
    connect(driverList, &DriverListWidget::useRequested, this, &MainWindow::onUseDriverRequested);
    // What the list could read, the status bar and the sidebar show too.
    connect(driverList, &DriverListWidget::refreshed, this, &MainWindow::updateStatusBar);
    connect(driverList, &DriverListWidget::databaseReopened, enclosure,
            &EnclosureWidget::refreshDriverList);
    stack->addWidget(driverList);

    driverDetail = new DriverDetailWidget(stack);
    driverDetail->setPrompt(prompt);
    connect(driverDetail, &DriverDetailWidget::editRequested, this, &MainWindow::onEditRequested);
    connect(driverDetail, &DriverDetailWidget::deleteRequested, this,
            &MainWindow::onDeleteRequested);
    connect(driverDetail, &DriverDetailWidget::useRequested, this,
            &MainWindow::onUseDriverRequested);
    connect(driverDetail, &DriverDetailWidget::reopenQuickRequested, this,
            &MainWindow::onReopenQuickRequested);
    stack->addWidget(driverDetail);

    quickEntry = new QuickEntryWidget(db, stack);
    quickEntry->setPrompt(prompt);
    connect(quickEntry, &QuickEntryWidget::recordCalculated, this, &MainWindow::onRecordReady);
    stack->addWidget(quickEntry);

    datasheetEntry = new DatasheetEntryWidget(db, stack);
    datasheetEntry->setPrompt(prompt);
    connect(datasheetEntry, &DatasheetEntryWidget::driverSaved, this, &MainWindow::onDriverSaved);
    stack->addWidget(datasheetEntry);

    stack->setCurrentIndex(EnclosurePage);
}

void MainWindow::showEnclosureModel() {
    enclosure->refreshDriverList();
    stack->setCurrentIndex(EnclosurePage);
    enclosure->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showDatabase() {
    driverList->refresh();
    stack->setCurrentIndex(DriverListPage);
    driverList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showQuickMeasurement() {
    quickEntry->clear();
    stack->setCurrentIndex(QuickEntryPage);
}

void MainWindow::showDatasheetEntry() {
    datasheetEntry->clear();
    stack->setCurrentIndex(DatasheetPage);
}

void MainWindow::launchWizard() {
    auto* wizard = new TSWizard(this);
    wizard->setPrompt(prompt);
    connect(wizard, &TSWizard::recordReady, this, &MainWindow::onRecordReady);
    wizard->exec();
    wizard->deleteLater();
}

void MainWindow::onRecordReady(DriverRecord record) {
    datasheetEntry->loadRecord(record);
    stack->setCurrentIndex(DatasheetPage);
}

void MainWindow::onUseDriverRequested(int id) {
    enclosure->refreshDriverList();
    enclosure->addDriverModel(id);
    stack->setCurrentIndex(EnclosurePage);
}

void MainWindow::showDetail(int id) {
    if (!db->isOpen()) return;
    // As stored: the sheet marks what it shows held to the entry fields' ranges.
    const DriverRecord rec = db->loadDriverAsStored(id);
    if (!isUsableRecord(driverranges::heldToFields(rec))) return;
    driverDetail->loadDriver(rec);
    shownDriver = rec;
    stack->setCurrentIndex(DriverDetailPage);
}

void MainWindow::onEditRequested(int id) {
    const DriverRecord rec = db->loadDriver(id);
    if (!isUsableRecord(rec)) return;
    datasheetEntry->loadRecord(rec);
    stack->setCurrentIndex(DatasheetPage);
}

void MainWindow::onReopenQuickRequested(int id) {
    const DriverRecord rec = db->loadDriver(id);
    if (!isUsableRecord(rec)) return;
    quickEntry->loadRecord(rec);
    stack->setCurrentIndex(QuickEntryPage);
}

void MainWindow::onDriverSaved(int id) {
    updateStatusBar();
    enclosure->refreshDriverList();
    if (id >= 0) showDetail(id);
}

void MainWindow::onDeleteRequested(int id) {
    // The driver the sheet shows: deleted only while the database still holds it as shown.
    const DriverRecord rec = shownDriver.id == id ? shownDriver : db->loadDriverAsStored(id);
    const QString question = QStringLiteral("Permanently delete  %1 %2?").arg(rec.make, rec.model);
    if (!prompt->question(this, QStringLiteral("Delete driver"), question)) return;
    // No such row (the sheet never shows one): nothing to delete.
    const GuardedWrite done = rec.id < 0 ? GuardedWrite::Written : db->deleteIfUnchanged(rec);
    if (done == GuardedWrite::ChangedElsewhere) {
        // The sheet is out of date: go back to the list, which shows what is stored.
        prompt->warning(this, QStringLiteral("Delete driver"),
                        QStringLiteral("Nothing was deleted: %1 %2 (id=%3) was changed or "
                                       "replaced elsewhere. The list now shows what is stored.")
                            .arg(rec.make, rec.model, QString::number(id)));
    } else if (done != GuardedWrite::Written) {
        // Nothing was deleted: say so and leave the sheet and the page as they are.
        prompt->critical(this, QStringLiteral("Database error"), db->lastError());
        return;
    }
    driverDetail->clear();
    driverList->refresh(); // and, through refreshed(), the status bar
    enclosure->refreshDriverList();
    stack->setCurrentIndex(DriverListPage);
}
