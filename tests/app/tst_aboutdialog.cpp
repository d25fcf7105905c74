/*
 * Checks the About dialog in three ways: the HTML built for its first tab, the dialog on its own,
 * and the dialog as the main window opens it. Data-driven tests come in pairs: the _data slot
 * fills a table and the slot of the same name runs once per row. The main window test has to act
 * while the dialog is up, so it arms whenModal before the click or key press, notes what it sees
 * into local variables, closes the dialog and compares afterwards. The version set once at the
 * start is the one that the main window's button text is matched against.
 */
#include "aboutdialog.h"
#include "mainwindow.h"
#include "releasenotes.h"
#include "testsupport.h"
#include "theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

class TestAboutDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void aboutTextCarriesVersionAndDate_data();
    void aboutTextCarriesVersionAndDate();
    void dialogTabs_data();
    void dialogTabs();
    void closeButtonCloses();
    void mainWindowOpensIt_data();
    void mainWindowOpensIt();
};

void TestAboutDialog::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_aboutdialog"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1"));
    // The organization and application names decide which store a default QSettings opens, so they
    // have to be set before this empties it.
    QSettings().clear();
    Theme::instance().applyToApplication(qApp);
}

void TestAboutDialog::aboutTextCarriesVersionAndDate_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("opening");
    QTest::newRow("known version")
        << "1.5.1"
        << "<h3>Kalvex</h3><p><b>Version 1.5.1</b> &nbsp;&middot;&nbsp; 17 December 2026</p><p>"
           "Loudspeaker Thiele/Small";
    QTest::newRow("older known version")
        << "1.0.0"
        << "<h3>Kalvex</h3><p><b>Version 1.0.0</b> &nbsp;&middot;&nbsp; 7 May 2026</p>";
    // Without a date the separator dot has to go too. The expected text runs on into the next
    // paragraph, so a dangling "&middot;" after the version would break the match.
    QTest::newRow("unknown version: no date")
        << "2.0.0"
        << "<h3>Kalvex</h3><p><b>Version 2.0.0</b></p><p>Loudspeaker";
}

void TestAboutDialog::aboutTextCarriesVersionAndDate() {
    QFETCH(QString, version);
    QFETCH(QString, opening);
    const QString html = about::aboutHtml(version, about::releaseDate(version));
    // On a mismatch the first 160 characters of the real HTML are printed, enough to compare with
    // the expected opening.
    QVERIFY2(html.startsWith(opening), qPrintable(html.left(160)));
    QVERIFY(html.contains(QStringLiteral("<p><b>Bugs &amp; feedback:</b><br>Found a bug, or have "
                                         "a feature request? Email <a href=\"mailto:")));
    QVERIFY(html.endsWith(QStringLiteral("</a>.</p>")));
}

void TestAboutDialog::dialogTabs_data() {
    QTest::addColumn<bool>("whatsNew");
    QTest::newRow("About") << false;
    QTest::newRow("What's new") << true;
}

void TestAboutDialog::dialogTabs() {
    QFETCH(bool, whatsNew);
    QWidget parent;
    // The dialog has two possible owners, the smart pointer and its parent. Declared after the
    // parent, it is destroyed first and leaves the parent's child list, so it is not deleted
    // twice.
    std::unique_ptr<QDialog> dlg(about::createDialog(&parent, QStringLiteral("1.5.1"), whatsNew));
    QCOMPARE(dlg->parentWidget(), &parent);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Kalvex – About"));
    QCOMPARE(dlg->size(), QSize(580, 540));
    auto* tabs = dlg->findChild<QTabWidget*>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 4);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) {
        names << tabs->tabText(i);
        auto* browser = qobject_cast<QTextBrowser*>(tabs->widget(i));
        QVERIFY(browser);
        QVERIFY(browser->openExternalLinks());
        QCOMPARE(browser->frameShape(), QFrame::NoFrame);
    }
    QCOMPARE(names, (QStringList{"About", "What's new", "Formulas", "Shortcuts"}));
    QCOMPARE(tabs->currentIndex(), whatsNew ? 1 : 0);

    // " &nbsp;&middot;&nbsp; " reads as two spaces either side of the dot.
    auto plain = [tabs](int i) {
        return qobject_cast<QTextBrowser*>(tabs->widget(i))
            ->toPlainText()
            .replace(QChar(0xA0), u' ');
    };
    const QString about = plain(0);
    QVERIFY(about.contains(QStringLiteral("Version 1.5.1  ·  17 December 2026")));
    const QString news = plain(1);
    // The mark belongs to the entry of the version passed to createDialog alone; the count catches
    // a list that marks several entries.
    QCOMPARE(news.count(QStringLiteral("this version")), 1);
    QVERIFY(news.contains(QStringLiteral("Version 1.5.1  ·  17 December 2026  ·  this version")));
    const QString formulas = plain(2);
    QVERIFY(formulas.contains(QStringLiteral("Qts = Qms·Qes/(Qms+Qes)")));
    // Looked for in the HTML because the line breaks on both sides are tags, which the plain text
    // no longer contains.
    QVERIFY(about::formulasHtml().contains(
        QStringLiteral("<br>Vas = Cms·ρ·c²·Sᵈ²  (ρ=1.2 kg/m³, c=344 m/s)<br>")));
    // The calculator's sensitivity: 1 W into half space at 1 m,
    // 10·log10(ρc/(2π·(20 µPa)²)) = 10·log10(1.2·344/(2π·4e-10)) = 112.155 dB.
    QVERIFY(formulas.contains(QStringLiteral("SPL = 112.155 + 10·log₁₀(η₀)")));
    const QString keys = plain(3);
    QVERIFY(keys.contains(QStringLiteral("Ctrl+, — Advanced settings")));
    QVERIFY(keys.contains(QStringLiteral("select multiple drivers (2–4) to compare")));
}

void TestAboutDialog::closeButtonCloses() {
    std::unique_ptr<QDialog> dlg(about::createDialog(nullptr, QStringLiteral("1.5.1"), false));
    dlg->show();
    auto* box = dlg->findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Close);
    box->button(QDialogButtonBox::Close)->click();
    QVERIFY(!dlg->isVisible());
    // Close has the reject role in a QDialogButtonBox, so the dialog ends as Rejected.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
}

void TestAboutDialog::mainWindowOpensIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::newRow("About button") << "aboutNav" << 0;
    QTest::newRow("version button") << "versionButton" << 1;
    QTest::newRow("F1") << "F1" << 0;
}

void TestAboutDialog::mainWindowOpensIt() {
    QFETCH(QString, how);
    QFETCH(int, tab);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    w.activateWindow();
    // Window shortcuts are matched only in the active window, so the F1 row needs the activation
    // to have taken effect before the key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The pages have tab widgets of their own; the dialog's is the one more.
    const qsizetype tabsBefore = w.findChildren<QTabWidget*>().size();
    bool ran = false;
    int currentTab = -1;
    QWidget* parentSeen = nullptr;
    // Armed before the trigger, because the click may not return until the dialog is closed. The
    // lambda only records: a QCOMPARE that fails inside it would return from the lambda, not from
    // the test.
    whenModal(
        [&](QWidget* modal) {
            parentSeen = modal->parentWidget();
            if (auto* tabs = modal->findChild<QTabWidget*>()) currentTab = tabs->currentIndex();
            // Ends the modal loop; left open, the dialog would keep the triggering call from
            // returning.
            modal->close();
        },
        &ran);
    if (how == QLatin1String("F1")) {
        QTest::keyClick(&w, Qt::Key_F1);
    } else {
        const QString text = how == QLatin1String("aboutNav") ? QStringLiteral("About")
                                                              : QStringLiteral("Version 1.5.1");
        QPushButton* button = nullptr;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == text) button = b;
        QVERIFY2(button, qPrintable(text));
        button->click();
    }
    // Keeps processing events while it waits, so it also holds when the trigger returns before the
    // dialog has come up.
    QTRY_VERIFY(ran);
    QCOMPARE(parentSeen, &w);
    QCOMPARE(currentTab, tab);
    // Released once closed.
    QTRY_COMPARE(w.findChildren<QTabWidget*>().size(), tabsBefore);
}

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here as well.
QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
