/*
 * Tests how drivers are compared: which value in a row counts as best, and what the dialog shows,
 * copies and looks like when it is opened from the driver list. The dialog tests store drivers in
 * a fresh database, and compareAll then selects every row on a real page and clicks Compare. That
 * click does not return while the modal dialog is open, so a timer in OnModal finds the dialog and
 * runs the test's callback inside it. Whatever a test needs later is copied out during the
 * callback, because the dialog is dismissed right after it.
 */
#include "drivercomparison.h"
#include "drivercsv.h"
#include "driverlistwidget.h"
#include "driverpagefixture.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

// Acts on the first modal dialog that comes up while it lives; a dialog that never comes
// leaves ran() false. Scoped, so it cannot reach into a later test's dialog.
class OnModal {
public:
    // Must be created before the click that opens the dialog, since code after that click does not
    // run until the dialog has closed. The dialog's own event loop keeps the timer firing.
    explicit OnModal(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Null while no modal window is up or when it is not a QDialog; the timer then simply
            // tries again 10 ms later.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Stopped before the callback, which may itself process events and would otherwise
                // be entered a second time.
                m_timer.stop();
                m_ran = true;
                m_act(d);
            }
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(QDialog*)> m_act;
    QTimer m_timer;
    bool m_ran = false;
};

// le_mH is converted to henries for the record. Passing 0 for a value makes it count as missing.
// Qms and mms are the same for every driver made here, and Qts, Vas and Re come from the defaults
// of driver(): 0.4, 30 L and 6 Ω.
DriverRecord full(const QString& make, const QString& model, double fs, double bl, double le_mH,
                  double xmax) {
    DriverRecord r = driver(make, model, fs);
    r.BL = bl;
    r.Le = le_mH / 1000.0;
    r.Xmax = xmax;
    r.Qms = 3.1;
    r.mms = 0.0254;
    return r;
}

// A plain copy of what the dialog displayed, usable after the dialog has closed.
struct Shown {
    QString title;
    QSize size;
    QStringList columns;
    QStringList rows;
    QList<QStringList> cells;      // [row][column]
    QList<QList<bool>> highlights; // bold in the accent colour
};

Shown read(QDialog* d) {
    Shown s;
    s.title = d->windowTitle();
    s.size = d->size();
    auto* t = d->findChild<QTableWidget*>();
    for (int c = 0; c < t->columnCount(); ++c)
        s.columns << t->horizontalHeaderItem(c)->text();
    // Taken from the theme in force while the dialog is open; after a change of mode the colours
    // would no longer match.
    const QColor accent = Theme::instance().accent();
    for (int r = 0; r < t->rowCount(); ++r) {
        s.rows << t->verticalHeaderItem(r)->text();
        QStringList texts;
        QList<bool> marks;
        for (int c = 0; c < t->columnCount(); ++c) {
            // Dereferenced without a check, so the table must hold an item in each cell, also for
            // missing values.
            const QTableWidgetItem* item = t->item(r, c);
            texts << item->text();
            // Both signs are required: bold text alone or the accent colour alone is not counted
            // as a highlight.
            marks << (item->font().weight() == QFont::Bold && item->foreground().color() == accent);
        }
        s.cells << texts;
        s.highlights << marks;
    }
    return s;
}

} // namespace

// init and cleanup run around each test function and each data row, so every case starts with the
// dark theme and an empty database of its own.
class TestDriverComparison : public DriverPageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_drivercomparison"); }
    void init() {
        Theme::instance().setMode(Theme::Dark);
        openDatabase();
    }
    void cleanup() { closeDatabase(); }

    void bestValue_data();
    void bestValue();
    void dialogShowsUsableSelection();
    void copiedCsvKeepsItsColumns();
    void fourDriversWidth();
    void tooFewUsableOpensNothing();
    void closeIconReads_data();
    void closeIconReads();

private:
    // Shows the page, selects every row and clicks Compare; `act` runs on the dialog.
    bool compareAll(const std::function<void(QDialog*)>& act);
};

// Returns false when the page never became visible or no dialog appeared. The page is local, so
// each call builds a new one from the stored drivers.
bool TestDriverComparison::compareAll(const std::function<void(QDialog*)>& act) {
    DriverListWidget page(m_db.get());
    page.show();
    // The clicks below are aimed at row positions, which need a window that has been laid out and
    // shown.
    if (!QTest::qWaitForWindowExposed(&page)) return false;
    auto* table = page.findChild<QTableView*>(QStringLiteral("driverTable"));
    // The first click is plain and starts a new selection; the later ones hold Ctrl to add their
    // row to it.
    for (int r = 0; r < table->model()->rowCount(); ++r)
        QTest::mouseClick(table->viewport(), Qt::LeftButton,
                          r == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          table->visualRect(table->model()->index(r, 1)).center());
    // Rejecting the dialog after the callback ends its event loop. Without that the Compare click
    // below would never return.
    OnModal modal([&](QDialog* d) {
        act(d);
        d->reject();
    });
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("driverCompare")),
                      Qt::LeftButton);
    return modal.ran();
}

void TestDriverComparison::bestValue_data() {
    QTest::addColumn<int>("row"); // index into the comparison rows
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("best");
    // Positions in drivercompare::rows(). Moving a row there means changing these numbers and
    // those in the dialog tests.
    const int fs = 0, re = 1, bl = 9, le = 11, xmax = 13;
    // Lower fs is better, higher BL and Xmax; Re has no better direction.
    QTest::newRow("BL tie keeps the leftmost") << bl << QList<double>{7.2, 7.2, 6.0} << 0;
    QTest::newRow("BL later larger") << bl << QList<double>{6.0, 7.2, 7.3} << 2;
    // Lower Le is better, so a missing value stored as 0 would win if it were not skipped.
    QTest::newRow("Le skips the missing") << le << QList<double>{0.45, 0, 0.60} << 0;
    QTest::newRow("fs lowest") << fs << QList<double>{30, 25, 0} << 1;
    QTest::newRow("one value is best alone") << xmax << QList<double>{0, 4.5, 0} << 1;
    // Zero and negative values both count as missing, and −1 is returned when nothing is left to
    // choose.
    QTest::newRow("all missing") << xmax << QList<double>{0, 0, -1} << -1;
    QTest::newRow("no direction") << re << QList<double>{8, 4, 6} << -1;
}

void TestDriverComparison::bestValue() {
    QFETCH(int, row);
    QFETCH(QList<double>, values);
    QFETCH(int, best);
    const drivercompare::Row& r = drivercompare::rows()[row];
    QList<DriverRecord> drivers;
    for (double v : values) {
        DriverRecord d;
        // Each row reads one field in display units; set it through a fresh record.
        const QHash<QString, double DriverRecord::*> field = {{"fs", &DriverRecord::fs},
                                                              {"Rₑ", &DriverRecord::Re},
                                                              {"BL", &DriverRecord::BL},
                                                              {"Lₑ", &DriverRecord::Le},
                                                              {"Xmax", &DriverRecord::Xmax}};
        // The label picks the field to fill. A label absent from the map would yield a null member
        // pointer, so a new row in the data needs an entry above.
        const QString label = QString::fromUtf8(r.label);
        // Le is given in mH like the displayed value but stored in henries: 0.45 becomes 0.00045.
        d.*field.value(label) = label == QStringLiteral("Lₑ") ? v / 1000.0 : v;
        drivers << d;
    }
    QCOMPARE(drivercompare::bestIndex(r, drivers), best);
}

void TestDriverComparison::dialogShowsUsableSelection() {
    // Has the highest BL of the three, 9.0, so it would take the BL highlight if it were not left
    // out.
    DriverRecord noFs = full("Acme", "NoFs", 0, 9.0, 0.3, 8.0);
    QVERIFY(!store({full("Acme", "W8", 32.0, 7.2, 0.45, 6.0),
                    full("Brand", "T1", 28.0, 7.2, 0, 8.0), noFs})
                 .isEmpty());
    Shown s;
    QVERIFY(compareAll([&](QDialog* d) { s = read(d); }));
    QCOMPARE(s.title, QStringLiteral("Compare Drivers"));
    // The driver without fs is left out.
    QCOMPARE(s.columns.size(), 2);
    QVERIFY(s.columns.contains(QStringLiteral("Acme\nW8")));
    QVERIFY(s.columns.contains(QStringLiteral("Brand\nT1")));
    // The order of the columns is not assumed; it is looked up by heading, and with two columns
    // the other index is 1 − w8.
    const int w8 = int(s.columns.indexOf(QStringLiteral("Acme\nW8")));
    const int t1 = 1 - w8;
    // 230 plus 130 for each driver shown, here 490.
    QCOMPARE(s.size.width(), 230 + 130 * 2);

    QCOMPARE(s.rows.size(), 17);
    QCOMPARE(s.rows[0], QStringLiteral("fs (Hz)"));
    QCOMPARE(s.rows[2], QStringLiteral("Qms"));
    QCOMPARE(s.rows[5], QStringLiteral("Vas (L)"));
    QCOMPARE(s.rows[16], QStringLiteral("SPL (dB)"));
    // Values in display units: 0.0254 kg is 25.40 g, 30 L stays 30.00.
    QCOMPARE(s.cells[0][w8], QStringLiteral("32.0"));
    QCOMPARE(s.cells[5][w8], QStringLiteral("30.00"));
    QCOMPARE(s.cells[6][w8], QStringLiteral("25.40"));
    QCOMPARE(s.cells[11][w8], QStringLiteral("0.450"));
    // T1 was stored with Le 0, which is shown as a dash, not as 0.000.
    QCOMPARE(s.cells[11][t1], QStringLiteral("–"));
    QCOMPARE(s.cells[16], QStringList({"–", "–"}));

    // Collects the highlighted columns of a row, so that an extra mark is noticed as well as a
    // missing one.
    auto marked = [&](int row) {
        QList<int> cols;
        for (int c = 0; c < 2; ++c)
            if (s.highlights[row][c]) cols << c;
        return cols;
    };
    QCOMPARE(marked(0), QList<int>{t1});  // fs 28 below 32
    // Column 0 whichever driver stands there, unlike the rows that follow a particular driver.
    QCOMPARE(marked(9), QList<int>{0});   // BL tie: the leftmost
    QCOMPARE(marked(11), QList<int>{w8}); // Le: the other is missing
    QCOMPARE(marked(13), QList<int>{t1}); // Xmax 8 above 6
    QCOMPARE(marked(16), QList<int>{});   // SPL missing everywhere
    // A tie alone would still mark the leftmost column, as BL shows. Re is 6 in both drivers and
    // yet unmarked, because it has no better direction.
    for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12})
        QCOMPARE(marked(row), QList<int>{});
}

void TestDriverComparison::copiedCsvKeepsItsColumns() {
    // The comma and the quotes in the names would break the columns if the export did not quote
    // them.
    QVERIFY(!store({full("Acme, Inc", "W8 \"Pro\"", 32.0, 7.2, 0.45, 6.0),
                    full("Brand", "T1", 28.0, 7.5, 0, 8.0)})
                 .isEmpty());
    // Emptied first, so that text left from before cannot pass for the copied table.
    QGuiApplication::clipboard()->clear();
    QVERIFY(compareAll([](QDialog* d) {
        for (QPushButton* b : d->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Copy as CSV")) QTest::mouseClick(b, Qt::LeftButton);
        // The dialog stays open after copying.
        QVERIFY(d->isVisible());
    }));
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // One heading line and 17 parameter lines. The count works because the headings join make and
    // model with a space, while the dialog uses a line break.
    QCOMPARE(text.count(QLatin1Char('\n')), 18);
    // Read back with the application's own parser, which undoes the quoting.
    const QList<QStringList> rows = drivercsv::parseCsv(text);
    QCOMPARE(rows.size(), 18);
    for (const QStringList& row : rows)
        QCOMPARE(row.size(), 3);
    // Column 0 holds the parameter names, so the drivers are in 1 and 2, and 3 − acme is the other
    // one.
    const int acme = rows[0][1].startsWith(QStringLiteral("Acme")) ? 1 : 2;
    QCOMPARE(rows[0][0], QStringLiteral("Parameter"));
    QCOMPARE(rows[0][acme], QStringLiteral("Acme, Inc W8 \"Pro\""));
    QCOMPARE(rows[1][0], QStringLiteral("fs (Hz)"));
    QCOMPARE(rows[1][acme], QStringLiteral("32.0"));
    QCOMPARE(rows[10][0], QStringLiteral("BL (Tm)"));
    QCOMPARE(rows[10][acme], QStringLiteral("7.20"));
    // Missing values are empty fields.
    QCOMPARE(rows[12][0], QStringLiteral("Lₑ (mH)"));
    QCOMPARE(rows[12][3 - acme], QString());
}

void TestDriverComparison::fourDriversWidth() {
    QList<DriverRecord> four;
    // fs starts at 30, so none of the four is dropped for a missing value.
    for (int i = 0; i < 4; ++i)
        four << full("Acme", QStringLiteral("W%1").arg(i), 30 + i, 7, 0.5, 5);
    QVERIFY(!store(four).isEmpty());
    int width = 0;
    int columns = 0;
    QVERIFY(compareAll([&](QDialog* d) {
        width = d->width();
        columns = d->findChild<QTableWidget*>()->columnCount();
    }));
    QCOMPARE(columns, 4);
    // 230 + 130·4.
    QCOMPARE(width, 750);
}

void TestDriverComparison::tooFewUsableOpensNothing() {
    // Without a model the driver is not usable, which leaves one, too few to compare.
    DriverRecord noModel = full("Acme", "", 30, 7, 0.5, 5);
    QVERIFY(!store({full("Acme", "W8", 30, 7, 0.5, 5), noModel}).isEmpty());
    // OnModal reacts to any modal QDialog, so a message box in place of the comparison would fail
    // this too.
    QVERIFY(!compareAll([](QDialog*) {}));
}

void TestDriverComparison::closeIconReads_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

void TestDriverComparison::closeIconReads() {
    QFETCH(int, mode);
    // Set before the dialog is built, so that its icon is made for the mode under test.
    Theme::instance().setMode(Theme::Mode(mode));
    QVERIFY(
        !store({full("Acme", "W8", 32.0, 7.2, 0.45, 6.0), full("Brand", "T1", 28.0, 7.2, 0, 8.0)})
             .isEmpty());
    QImage icon;
    QVERIFY(compareAll([&](QDialog* d) {
        const QPushButton* close =
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        // Converted to an image here, while the button still exists.
        icon = close->icon().pixmap(16, 16).toImage();
    }));
    // A failed QVERIFY returns at once, so the dark theme is put back before the check and the
    // tested mode set again after it.
    Theme::instance().setMode(Theme::Dark);
    QVERIFY(!icon.isNull());
    // The cross's solid pixels stand out from the dialog's backgrounds at 3 : 1 at least.
    Theme::instance().setMode(Theme::Mode(mode));
    const Theme& t = Theme::instance();
    int solid = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb px = icon.pixel(x, y);
            // Partly transparent pixels at the edges blend with what lies behind them, so their
            // own colour says little about contrast.
            if (qAlpha(px) != 255) continue;
            ++solid;
            for (const QColor& bg : {t.pageBg(), t.panelBg()})
                QVERIFY2(Theme::contrastRatio(QColor(px), bg) >= 3,
                         qPrintable(QColor(px).name() + QStringLiteral(" on ") + bg.name()));
        }
    }
    Theme::instance().setMode(Theme::Dark);
    // An icon with no solid pixels would pass the loop without a single comparison; this count
    // rules that out.
    QVERIFY2(solid > 10, qPrintable(QString::number(solid)));
}

QTEST_MAIN(TestDriverComparison)
#include "tst_drivercomparison.moc"
