// The cabin combo of the plot panel: its rows from the stored environments, the stored choice
// read back by a fresh page, "Manage…" opening the manager and coming back to the choice, the
// gain added to the response plot, and the chosen environment handed to the PDF report.
#include "cabinenvs.h"
#include "modelplots.h"
#include "pagefixture.h"

#include <QDialog>
#include <QProcess>

namespace {

// Checks the cabin combo against three things it must agree with: the stored environments, the
// stored name of the active one, and the outputs that use it. Tests write the settings first and
// then build the page, which fills the combo from them: "Off" in row 0, the environments in stored
// order, "Manage…" last. Choices are made by row index, and the result is read from the settings,
// from the rendered plot or from the text of an exported PDF.
QStringList rows(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Every image gets the same size, so two renders differ only by what is drawn.
QImage render(QWidget* w) {
    w->resize(900, 500);
    return w->grab().toImage();
}

} // namespace

class TestEnclosureCabin : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurecabin"); }
    void init() {
        setUpDatabase();
        // Settings outlive the page and the database; without this, one test's environments and
        // choice would show up in the next.
        QSettings().clear();
    }
    void cleanup() { tearDownPage(); }

    void nothingStoredOffersOffAndManage();
    void storedChoiceIsReadBackByAFreshPage();
    void choosingStoresTheName();
    void manageComesBackToTheChoice();
    void deletedChoiceShowsOffAndKeepsTheName();
    void gainReachesTheResponsePlot();
    void reportCarriesTheChosenEnvironment();

private:
    // Finds the combo by its last row and searches anew on each call, so it stays valid after a
    // test replaces the page.
    QComboBox* cabin() const {
        for (QComboBox* c : page->findChildren<QComboBox*>())
            if (c->count() > 0 && c->itemText(c->count() - 1) == QStringLiteral("Manage…"))
                return c;
        return nullptr;
    }
    ResponsePlot* responsePlot() const { return qobject_cast<ResponsePlot*>(page->plot(0)); }
};

void TestEnclosureCabin::nothingStoredOffersOffAndManage() {
    makePage();
    QVERIFY(cabin());
    QCOMPARE(rows(cabin()), (QStringList{"Off", "Manage…"}));
    QCOMPARE(cabin()->currentIndex(), 0);
}

void TestEnclosureCabin::storedChoiceIsReadBackByAFreshPage() {
    saveCabinEnvs({{"Van", 28, 1.2, 8}, {"Car", 40, 1.1, 14}});
    setActiveCabinName("Car");
    makePage();
    QCOMPARE(rows(cabin()), (QStringList{"Off", "Van", "Car", "Manage…"}));
    QCOMPARE(cabin()->currentText(), QStringLiteral("Car"));
    // A name no environment has shows "Off".
    page.reset();
    // Differs from the stored "Car" only in case, so names have to match exactly.
    setActiveCabinName("car");
    makePage();
    QCOMPARE(cabin()->currentIndex(), 0);
}

void TestEnclosureCabin::choosingStoresTheName() {
    saveCabinEnvs({{"Van", 28, 1.2, 8}, {"Car", 40, 1.1, 14}});
    makePage();
    cabin()->setCurrentIndex(1);
    QCOMPARE(QSettings().value("cabin/active").toString(), QStringLiteral("Van"));
    cabin()->setCurrentIndex(0);
    QCOMPARE(QSettings().value("cabin/active").toString(), QString());
}

void TestEnclosureCabin::manageComesBackToTheChoice() {
    saveCabinEnvs({{"Van", 28, 1.2, 8}});
    makePage();
    cabin()->setCurrentIndex(1);
    bool ran = false;
    QString title;
    whenModal(
        [&title](QWidget* w) {
            title = w->windowTitle();
            w->close();
        },
        &ran);
    // Choosing the last row opens the manager inside this call, so the handler has to be armed
    // above. Afterwards the combo must be back on "Van", not left on "Manage…".
    cabin()->setCurrentIndex(cabin()->count() - 1);
    QVERIFY(ran);
    QCOMPARE(title, QStringLiteral("Cabin environments"));
    QCOMPARE(cabin()->currentText(), QStringLiteral("Van"));
}

void TestEnclosureCabin::deletedChoiceShowsOffAndKeepsTheName() {
    saveCabinEnvs({{"Van", 28, 1.2, 8}, {"Car", 40, 1.1, 14}});
    setActiveCabinName("Car");
    makePage();
    bool ran = false;
    whenModal(
        [](QWidget* w) {
            auto* list = w->findChild<QListWidget*>();
            // The manager's list has no "Off" row, so row 1 is "Car" here, while in the combo it
            // is row 2.
            list->setCurrentRow(1);
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Delete selected")) b->click();
            w->close();
        },
        &ran);
    cabin()->setCurrentIndex(cabin()->count() - 1);
    QVERIFY(ran);
    QCOMPARE(rows(cabin()), (QStringList{"Off", "Van", "Manage…"}));
    QCOMPARE(cabin()->currentIndex(), 0);
    // Falling back to "Off" while the combo is refilled must not be stored as if the user had
    // chosen it.
    QCOMPARE(QSettings().value("cabin/active").toString(), QStringLiteral("Car"));
}

void TestEnclosureCabin::gainReachesTheResponsePlot() {
    saveCabinEnvs({{"Car", 40, 1.1, 14}});
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QImage off = render(responsePlot());
    cabin()->setCurrentIndex(1);
    const QImage on = render(responsePlot());
    QVERIFY(off != on); // a 14 dB cabin lift changes the curve
    // Off again takes the gain away (the level axis may keep the range it last showed).
    cabin()->setCurrentIndex(0);
    QVERIFY(render(responsePlot()) != on);
}

void TestEnclosureCabin::reportCarriesTheChosenEnvironment() {
    // The tags in the name must be printed as they stand. A report that took them as markup would
    // print "Car 2", and the search for the full name would fail.
    saveCabinEnvs({{"Van", 28, 1.2, 8}, {"Car <i>2</i>", 40, 1.1, 14}});
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    const QString pdf = dir->filePath(QStringLiteral("report.pdf"));
    for (const bool chosen : {false, true}) {
        // Row 2 is the "Car" entry, after "Off" and "Van".
        cabin()->setCurrentIndex(chosen ? 2 : 0);
        prompt.fileAnswers = {pdf};
        bool ran = false;
        whenModal(
            [](QWidget* w) {
                if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->accept();
            },
            &ran);
        click(QStringLiteral("Export PDF report…"));
        QVERIFY(ran);
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // Needs the pdftotext program on the path; the final "-" sends the text to standard
        // output. If it cannot start, waitForFinished returns false and the test fails.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QCOMPARE(words.contains(QStringLiteral("Car <i>2</i>")), chosen);
        // Stored but chosen in neither pass, so it must not appear in either report.
        QVERIFY(!words.contains(QStringLiteral("Van")));
        // Removed so that the exists check in the second pass proves a newly written report, not
        // the one left by the first.
        QFile::remove(pdf);
    }
}

QTEST_MAIN(TestEnclosureCabin)
#include "tst_enclosurecabin.moc"
