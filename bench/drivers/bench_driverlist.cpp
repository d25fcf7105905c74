// The driver list page over 10,000 stored drivers: a refresh with an empty search, one
// keystroke of a search that narrows the table to about 1,000 rows, and a click on a column
// header; beside them the database's own listing and search for the same texts.
#include "../data/benchdrivers.h"
#include "benchhome.h"
#include "driverdb.h"
#include "driverlistwidget.h"
#include "theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// "w" matches every model; "w1" the models W1, W10–W19, W100–W199 and W1000–W1999.
const QString kBroad = QStringLiteral("w");
const QString kNarrow = QStringLiteral("w1");

// The page shown on an offscreen screen over one database file of 10,000 drivers.
struct Page {
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DriverListWidget> page;
    QLineEdit* search = nullptr;
    QTableView* table = nullptr;

    Page() : db(std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")))) {
        if (!db->open() || db->addDrivers(collection()).added != kDrivers) return;
        page = std::make_unique<DriverListWidget>(db.get());
        page->resize(1280, 800);
        page->show();
        QCoreApplication::processEvents();
        search = page->findChild<QLineEdit*>(QStringLiteral("driverSearch"));
        table = page->findChild<QTableView*>(QStringLiteral("driverTable"));
    }
    bool ready() const { return page && search && table; }

    // Sets the search text without the refresh the keystroke would start.
    void setSearchQuietly(const QString& text) {
        const bool blocked = search->blockSignals(true);
        search->setText(text);
        search->blockSignals(blocked);
    }
};

// Made on first use and gone before the application object.
std::unique_ptr<Page> g_page;

Page& shared() {
    if (!g_page) g_page = std::make_unique<Page>();
    return *g_page;
}

// The time of the call alone (0) or of the call and the layout and paint that follow (1).
void finish(benchmark::State& state) {
    if (state.range(0) == 0) return;
    QCoreApplication::processEvents();
}

void settle(benchmark::State& state) {
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

int shownRows(const QTableView* table) {
    int n = 0;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        n += table->isRowHidden(r) ? 0 : 1;
    return n;
}

void BM_RefreshEmptySearch(benchmark::State& state) {
    Page& p = shared();
    if (!p.ready()) return state.SkipWithError("no page");
    p.setSearchQuietly(QString());
    p.page->refresh();
    for (auto _ : state) {
        settle(state);
        p.page->refresh();
        finish(state);
    }
    state.SetLabel(std::to_string(shownRows(p.table)) + " rows");
}
BENCHMARK(BM_RefreshEmptySearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From "w" (every row) to "w1" by typing the "1": the line edit's signal starts the refresh.
void BM_SearchKeystroke(benchmark::State& state) {
    Page& p = shared();
    if (!p.ready()) return state.SkipWithError("no page");
    for (auto _ : state) {
        state.PauseTiming();
        p.setSearchQuietly(kBroad);
        p.page->refresh();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        p.search->setText(kNarrow);
        finish(state);
    }
    state.SetLabel(std::to_string(shownRows(p.table)) + " rows");
}
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A header click with every row listed, alternately ascending and descending, so each call
// reorders the table: Vas (a number), Make (text, eight values over 10,000 rows) and Model
// (10,000 different texts).
void BM_SortByColumn(benchmark::State& state, int column) {
    Page& p = shared();
    if (!p.ready()) return state.SkipWithError("no page");
    p.setSearchQuietly(QString());
    p.page->refresh();
    bool ascending = true;
    for (auto _ : state) {
        settle(state);
        p.table->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        finish(state);
    }
    p.table->sortByColumn(0, Qt::DescendingOrder);
}
BENCHMARK_CAPTURE(BM_SortByColumn, vas, 6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, make, 0)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, model, 1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the page asks the database for: every row for the empty search, else the search.
void BM_DatabaseOnly(benchmark::State& state) {
    Page& p = shared();
    if (!p.ready()) return state.SkipWithError("no page");
    const bool all = state.range(0) == 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<DriverRecord> list = all ? p.db->allDrivers() : p.db->searchDrivers(kNarrow);
        rows = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.SetLabel((all ? std::string("allDrivers(): ") : std::string("searchDrivers(\"w1\"): ")) +
                   std::to_string(rows) + " rows");
}
BENCHMARK(BM_DatabaseOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The offscreen platform warns on every resize of a shown window; nothing else is dropped.
QtMessageHandler g_standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_standardHandler) g_standardHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    useOwnHome(home);
    g_standardHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_driverlist"));
    Theme::instance().applyToApplication(&app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_page.reset();
    return 0;
}
