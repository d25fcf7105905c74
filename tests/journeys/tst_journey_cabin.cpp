// A car cabin fitted from two measurement exports written here: its gain shows on the SPL
// plot and in the conditions of the PDF report.
#include "journeykit.h"

#include "modelplots.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>

using namespace journey;

namespace {

// The cabin the sweeps are made with.
constexpr double kF0 = 40, kQ = 1.1, kGain = 14;

// The journeys' woofer with Xmax 8 mm and Pe 200 W.
DriverRecord cabinWoofer() {
    DriverRecord r = woofer();
    r.Xmax = 8;
    r.Pe = 200;
    return r;
}

// A sealed woofer measured close up: 95 dB above a 2nd-order roll-off at 38 Hz, Q 0.75.
double nearfield_dB(double f) {
    const double x = f / 38;
    return 95 + 20 * std::log10(x * x / std::sqrt(std::pow(1 - x * x, 2) + std::pow(x / 0.75, 2)));
}

// The cabin's lift: the resonance curve M(f) raised by the gain, never below 0 dB (a soft
// maximum of 0 and gain + M).
double cabin_dB(double f) {
    const double x = f / kF0;
    const double m =
        -10 * std::log10(std::max(1e-12, std::pow(1 - x * x, 2) + std::pow(x / kQ, 2)));
    const double y = kGain + m;
    return (y + std::sqrt(y * y + 4)) / 2;
}

// Both sweeps as a measurement program exports them: comment lines, then frequency, level and
// phase, every 1/48 octave from 5 Hz to 1 kHz. The listening seat is 12 dB further away.
bool writeSweeps(const QString& nearPath, const QString& listenPath) {
    QString near = QStringLiteral("* Measurement: nearfield\n* Freq(Hz) SPL(dB) Phase(degrees)\n");
    QString listen =
        QStringLiteral("* Measurement: listening position\n* Freq(Hz) SPL(dB) Phase(degrees)\n");
    for (int k = 0; 5 * std::pow(2.0, k / 48.0) <= 1000.0001; ++k) {
        const double f = 5 * std::pow(2.0, k / 48.0);
        const double l = nearfield_dB(f);
        near += QStringLiteral("%1 %2 0.0\n")
                    .arg(QString::number(f, 'f', 3), QString::number(l, 'f', 3));
        listen +=
            QStringLiteral("%1 %2 0.0\n")
                .arg(QString::number(f, 'f', 3), QString::number(l - 12 + cabin_dB(f), 'f', 3));
    }
    for (const auto& [path, text] : {std::pair{nearPath, near}, std::pair{listenPath, listen}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
            return false;
    }
    return true;
}

} // namespace

class TestJourneyCabin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    void init() { freshStart(); }

    void fittedCabinOnPlotAndInReport();
};

void TestJourneyCabin::fittedCabinOnPlotAndInReport() {
    const QString nearPath = Home::path() + QStringLiteral("/nearfield.txt");
    const QString listenPath = Home::path() + QStringLiteral("/driver seat.txt");
    QVERIFY(writeSweeps(nearPath, listenPath));
    QCOMPARE(storeDrivers({cabinWoofer()}).size(), 1);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* page = w.findChild<EnclosureWidget*>();
    QVERIFY(click(button(page, QStringLiteral("Add"))));
    QVERIFY(choose(named<QComboBox>(page, QStringLiteral("encDriverCombo")),
                   QStringLiteral("Acme W10  (fs 30.0 Hz, Qts 0.350)")));

    // The SPL plot without the cabin, its level scale locked.
    QVERIFY(clickTab(named<QTabBar>(page, QStringLiteral("encPlotTabs")), QStringLiteral("SPL")));
    QVERIFY(click(named<QCheckBox>(page, QStringLiteral("encLockLevel"))));
    auto* plot = page->findChild<ResponsePlot*>();
    const QColor colour = page->boxModels().first().color;
    const QList<double> freeField = curveRows(picture(plot), colour);
    auto* cabins = byTip<QComboBox>(page, QStringLiteral("Add a vehicle's low-frequency gain"));
    QVERIFY(cabins && cabins->isVisible());
    QCOMPARE(cabins->currentText(), QStringLiteral("Off"));

    // Manage…: import and fit the pair, name it, add it.
    double f0 = 0, q = 0, gain = 0;
    QString note, listed;
    bool shown = false;
    prompt.fileAnswers << nearPath << listenPath;
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog || dialog->windowTitle() != QLatin1String("Cabin environments")) {
                modal->close();
                return;
            }
            click(button(dialog, QStringLiteral("Import && fit…")));
            f0 = field<QDoubleSpinBox>(dialog, QStringLiteral("Resonance f0:"))->value();
            q = field<QDoubleSpinBox>(dialog, QStringLiteral("Damping Q:"))->value();
            gain = field<QDoubleSpinBox>(dialog, QStringLiteral("Gain (vs midband):"))->value();
            auto* name = field<QLineEdit>(dialog, QStringLiteral("Name:"));
            note = name->text();
            type(name, QStringLiteral("Test car"));
            click(button(dialog, QStringLiteral("Add / update")));
            if (auto* rows = dialog->findChild<QListWidget*>(); rows && rows->count() == 1)
                listed = rows->item(0)->text();
            click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close));
        },
        &shown);
    QVERIFY(choose(cabins, QStringLiteral("Manage…")));
    QVERIFY(shown);
    QCOMPARE(prompt.callsOf(QStringLiteral("open")).size(), 2);
    // The fit finds the cabin the sweeps were made with.
    QVERIFY2(std::abs(f0 - kF0) < 1.0, qPrintable(QString::number(f0)));
    QVERIFY2(std::abs(q - kQ) < 0.1, qPrintable(QString::number(q)));
    QVERIFY2(std::abs(gain - kGain) < 0.3, qPrintable(QString::number(gain)));
    QCOMPARE(note, QStringLiteral("driver seat")); // named after the listening file at first
    QCOMPARE(listed, QStringLiteral("Test car  —  f0 %1 Hz · Q %2 · gain +%3 dB")
                         .arg(QString::number(f0, 'f', 1), QString::number(q, 'f', 2),
                              QString::number(gain, 'f', 1)));

    // Chosen for the SPL plot: its legend names it and the bass rises by about the gain.
    QCOMPARE(cabins->currentText(), QStringLiteral("Off"));
    QVERIFY(choose(cabins, QStringLiteral("Test car")));
    const QString legend = QStringLiteral("in-cabin  f0=%1 Hz  Q=%2  +%3 dB")
                               .arg(QString::number(f0, 'f', 0), QString::number(q, 'f', 1),
                                    QString::number(gain, 'f', 0));
    QVERIFY2(paints(plot, legend), qPrintable(legend));
    const QList<double> inCabin = curveRows(picture(plot), colour);
    QList<int> both;
    for (int x = 0; x < freeField.size() && x < inCabin.size(); ++x)
        if (freeField[x] >= 0 && inCabin[x] >= 0) both << x;
    QVERIFY(both.size() > freeField.size() / 3);
    const int lowest = both.first(), highest = both.last();
    QVERIFY2(inCabin[lowest] < freeField[lowest] - 10,
             qPrintable(QStringLiteral("%1 -> %2").arg(freeField[lowest]).arg(inCabin[lowest])));
    QVERIFY2(std::abs(inCabin[highest] - freeField[highest]) <= 1.5,
             qPrintable(QStringLiteral("%1 -> %2").arg(freeField[highest]).arg(inCabin[highest])));
    QVERIFY(!paints(plot, QStringLiteral("Off")));

    // The report states it among its conditions.
    const QString pdf = Home::path() + QStringLiteral("/cabin report.pdf");
    prompt.fileAnswers << pdf;
    bool choice = false;
    whenModal(
        [&](QWidget* modal) {
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            if (modal->objectName() == QLatin1String("reportModelChoice") && buttons)
                click(buttons->button(QDialogButtonBox::Ok));
            else
                modal->close();
        },
        &choice);
    QVERIFY(click(button(page, QStringLiteral("Export PDF report…"))));
    QVERIFY(choice);
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("information"));
    QCOMPARE(prompt.calls.last().text, QStringLiteral("Report exported to cabin report.pdf"));
    QVERIFY(pdfPages(pdf) >= 1);
    const QString text = pdfText(pdf).simplified();
    const QString sentence =
        QStringLiteral("The SPL plot includes the in-cabin correction Test car (resonance %1 Hz, "
                       "Q %2, +%3 dB); all other figures are free")
            .arg(QString::number(f0, 'f', 0), QString::number(q, 'f', 1),
                 QString::number(gain, 'f', 0));
    QVERIFY2(text.contains(sentence), qPrintable(text.left(3000)));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

KV_JOURNEY_MAIN(TestJourneyCabin)
#include "tst_journey_cabin.moc"
