// The dark theme, then the light one, on a page of three models; the PDF report of the three
// reads the same from either theme and names each model on numbered pages.
#include "journeykit.h"

#include "modelplots.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QRadioButton>

using namespace journey;

namespace {

DriverRecord driver(const QString& make, const QString& model, double fs, double qes, double qms,
                    double vas_L, double sd_cm2) {
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.date_measured = QDate(2024, 5, 1);
    r.fs = fs;
    r.Qes = qes;
    r.Qms = qms;
    r.Qts = qes * qms / (qes + qms);
    r.Vas = vas_L / 1000;
    r.Re = 6;
    r.mms = 0.03;
    r.BL = 9;
    r.Sd = sd_cm2 / 10000;
    r.Xmax = 6;
    r.Pe = 150;
    return r;
}

// The share of the picture's pixels that have exactly this colour.
double shareOf(const QImage& img, const QColor& c) {
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += QColor(img.pixel(x, y)).rgb() == c.rgb();
    return double(n) / (qint64(img.width()) * img.height());
}

// Page 1 of a PDF as a small picture.
QImage firstPage(const QString& pdf) {
    const QString stem = pdf + QStringLiteral("-page");
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestJourneyThemes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    void init() { freshStart(); }

    void themesThenReportOfThree();

private:
    // Exports every model of the page to `path`; the text of the file.
    static QString exportReport(EnclosureWidget* page, RecordingPrompt& prompt,
                                const QString& path);
    static void switchTheme(MainWindow& w, const char* radio);
};

QString TestJourneyThemes::exportReport(EnclosureWidget* page, RecordingPrompt& prompt,
                                        const QString& path) {
    prompt.fileAnswers << path;
    bool choice = false;
    int listed = 0;
    whenModal(
        [&](QWidget* modal) {
            if (modal->objectName() != QLatin1String("reportModelChoice")) {
                modal->close();
                return;
            }
            listed = named<QListWidget>(modal, QStringLiteral("reportModelList"))->count();
            click(named<QRadioButton>(modal, QStringLiteral("reportAllModels")));
            click(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        },
        &choice);
    if (!click(button(page, QStringLiteral("Export PDF report…"))) || !choice || listed != 3)
        return {};
    if (prompt.calls.last().text !=
        QStringLiteral("Report exported to ") + QFileInfo(path).fileName())
        return {};
    return pdfText(path);
}

void TestJourneyThemes::switchTheme(MainWindow& w, const char* radio) {
    bool shown = false;
    whenModal(
        [&](QWidget* modal) {
            click(named<QRadioButton>(modal, QLatin1String(radio)));
            click(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        },
        &shown);
    QVERIFY(sidebar(w, QStringLiteral("Advanced Settings")));
    QVERIFY(shown);
}

void TestJourneyThemes::themesThenReportOfThree() {
    QCOMPARE(storeDrivers({driver("Acme", "W10", 30, 0.4, 2.8, 50, 250),
                           driver("Borealis", "M6", 55, 0.5, 4, 12, 130),
                           driver("Cobalt", "S12", 24, 0.55, 5, 90, 480)})
                 .size(),
             3);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* page = w.findChild<EnclosureWidget*>();
    auto* tabs = named<QTabWidget>(page, QStringLiteral("encParamTabs"));

    // Three models, each of its own driver, type and name.
    const struct {
        const char* driver;
        const char* type;
        const char* name;
    } models[3] = {
        {"Acme W10  (fs 30.0 Hz, Qts 0.350)", "Sealed", "Alpha box"},
        {"Borealis M6  (fs 55.0 Hz, Qts 0.444)", "Vented (ported)", "Bravo & Co box"},
        {"Cobalt S12  (fs 24.0 Hz, Qts 0.495)", "Bandpass, 4th order", "Charlie <bp4> box"},
    };
    for (const auto& m : models) {
        QVERIFY(click(button(page, QStringLiteral("Add"))));
        QVERIFY2(choose(named<QComboBox>(page, QStringLiteral("encDriverCombo")),
                        QString::fromUtf8(m.driver)),
                 m.driver);
        QVERIFY(clickTab(tabs, QStringLiteral("ENCLOSURE")));
        QVERIFY(
            choose(named<QComboBox>(page, QStringLiteral("encType")), QString::fromUtf8(m.type)));
        prompt.textAnswer = QString::fromUtf8(m.name);
        QVERIFY(click(button(page, QStringLiteral("Rename…"))));
        QVERIFY(clickTab(tabs, QStringLiteral("DRIVER")));
    }
    auto* list = named<QListWidget>(page, QStringLiteral("encModelList"));
    QCOMPARE(list->count(), 3);

    // Dark: the plot and the sidebar in the dark theme's colours.
    Theme& theme = Theme::instance();
    QCOMPARE(theme.mode(), Theme::Dark);
    auto* plot = page->findChild<ResponsePlot*>();
    auto* side = named<QWidget>(&w, QStringLiteral("sidebar"));
    const QColor darkPlot = theme.plotBg(), darkSide = theme.sidebarBg();
    QVERIFY2(shareOf(picture(plot), darkPlot) > 0.3, qPrintable(darkPlot.name()));
    QVERIFY2(shareOf(picture(side), darkSide) > 0.3, qPrintable(darkSide.name()));
    // Each model's curve, drawn in its full colour while it is the one selected.
    for (int i = 0; i < 3; ++i) {
        clickRow(list, i);
        QVERIFY(columnsWith(picture(plot), page->boxModels()[i].color) > 100);
    }
    const QString darkPdf = Home::path() + QStringLiteral("/three dark.pdf");
    const QString darkText = exportReport(page, prompt, darkPdf);
    QVERIFY(!darkText.isEmpty());

    // Light, from Advanced Settings: the same widgets repaint in the light colours.
    switchTheme(w, "themeLight");
    QCOMPARE(theme.mode(), Theme::Light);
    const QColor lightPlot = theme.plotBg(), lightSide = theme.sidebarBg();
    QVERIFY(lightPlot != darkPlot && lightSide != darkSide);
    const QImage lightPicture = picture(plot);
    QVERIFY2(shareOf(lightPicture, lightPlot) > 0.3, qPrintable(lightPlot.name()));
    QCOMPARE(shareOf(lightPicture, darkPlot), 0.0);
    QVERIFY(shareOf(picture(side), lightSide) > 0.3);
    // Each model keeps its colour; a curve too pale for the light plot is drawn in the same
    // hue, darkened to read at 3 : 1.
    auto drawnAs = [&](int i) {
        const QColor own = page->boxModels()[i].color;
        return Theme::contrastRatio(own, lightPlot) >= 3 ? own
                                                         : Theme::readableOn(own, lightPlot, 3.0);
    };
    QVERIFY(columnsWith(lightPicture, drawnAs(2)) > 100);
    for (int i = 0; i < 3; ++i) {
        clickRow(list, i);
        QVERIFY(columnsWith(picture(plot), drawnAs(i)) > 100);
        QVERIFY(Theme::contrastRatio(drawnAs(i), lightPlot) >= 3);
    }

    // The report of the three: every model by name, pages numbered "Page i of N".
    const QString lightPdf = Home::path() + QStringLiteral("/three light.pdf");
    const QString text = exportReport(page, prompt, lightPdf);
    QVERIFY(!text.isEmpty());
    const int pages = pdfPages(lightPdf);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    for (const auto& m : models)
        QVERIFY2(text.contains(QString::fromUtf8(m.name)), m.name);
    for (int i = 1; i <= pages; ++i)
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(i).arg(pages)),
                 qPrintable(QString::number(i)));
    QVERIFY(!text.contains(QStringLiteral("Page %1 of").arg(pages + 1)));
    // The theme does not reach the report: the same words, on white paper.
    QCOMPARE(pdfPages(darkPdf), pages);
    QCOMPARE(darkText, text);
    for (const QString& pdf : {darkPdf, lightPdf}) {
        const QImage paper = firstPage(pdf);
        QVERIFY2(!paper.isNull(), qPrintable(pdf));
        QVERIFY2(shareOf(paper, Qt::white) > 0.5, qPrintable(pdf));
        QCOMPARE(shareOf(paper, darkPlot), 0.0);
    }

    // Back to dark for the next start; the choice is stored.
    switchTheme(w, "themeDark");
    QCOMPARE(theme.mode(), Theme::Dark);
    QVERIFY(shareOf(picture(plot), darkPlot) > 0.3);
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    QVERIFY(prompt.callsOf(QStringLiteral("warning")).isEmpty());
}

KV_JOURNEY_MAIN(TestJourneyThemes)
#include "tst_journey_themes.moc"
