/*
 * Drives the measurement wizard through its own buttons, boxes and keys, and checks what its nine
 * pages show, hold back and keep. Each test opens a fresh wizard with a RecordingPrompt that logs
 * the questions asked, walks to the page under test and then reads fields, widgets or the
 * recordReady signal. The settings store outlives a single test, so it is emptied before each one,
 * and a test that wants stored defaults writes them before it opens the wizard. Moves back and
 * forth are judged by comparing snapshots of all the readings.
 */
#include "wizardwalk.h"

#include "wizarddrawings.h"

#include <QDateEdit>
#include <QSignalSpy>

#include <algorithm>

using namespace walk;

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the slot of the same name without the ending, and init() runs again before each
// row, not just before each function.
class TestWizardPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void frameAndPageOrder();
    void drawingsSitOnTheirPages_data();
    void drawingsSitOnTheirPages();
    void setupDefaultsFromSettings_data();
    void setupDefaultsFromSettings();
    void identityDefaults();
    void copperTemperatureNote();
    void voltageFormatField_data();
    void voltageFormatField();
    void goingBackKeepsFormatButtonsAndFieldTogether();
    void identityNeedsMakeAndModel_data();
    void identityNeedsMakeAndModel();
    void cancelOnAnyPageEmitsNothing_data();
    void cancelOnAnyPageEmitsNothing();
    void backAndNextKeepEveryPage();
    void discardingAsksFirst_data();
    void discardingAsksFirst();
    void nothingTypedClosesWithoutAsking();
    void heldNextLooksDisabled_data();
    void heldNextLooksDisabled();
};

void TestWizardPages::initTestCase() {
    setUpApplication("tst_wizardpages");
    // QSignalSpy keeps signal arguments as QVariants, so the record type has to be known to the
    // meta-type system before a spy on recordReady can hold one and hand it back through
    // value<DriverRecord>().
    qRegisterMetaType<DriverRecord>();
}

void TestWizardPages::init() {
    // Tests here write defaults such as wizard/defaultRs. Without this, a value stored by one row
    // would still be there for the next, and the "nothing stored" row would depend on the order of
    // the rows.
    QSettings().clear();
}

void TestWizardPages::frameAndPageOrder() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kalvex – T/S Parameter Wizard"));
    QCOMPARE(w->wizardStyle(), QWizard::ModernStyle);
    // 760 × 800, the height lowered to what the screen has room for (its available height less
    // 40 px for the title bar): the wizard fits small screens and its pages scroll there.
    const int room = w->screen()->availableGeometry().height() - 40;
    // With 1040 px available, room is 1000 and the minimum height stays 800. With 768 px
    // available, room is 728 and 728 is expected. The width of 760 does not give way.
    QCOMPARE(w->minimumSize(), QSize(760, std::min(800, room)));
    QCOMPARE(w->buttonText(QWizard::FinishButton), QStringLiteral("Continue to Entry"));

    // This list and the class list below it are both indexed by page id, so a page added or moved
    // has to change at the same position in both.
    const QStringList titles = {
        QStringLiteral("Kalvex – Thiele/Small Measurement Wizard"),
        QStringLiteral("Step 1 – Piston Diameter  (Dᵈ)"),
        QStringLiteral("Step 2 – Voice Coil DC Resistance  (Rₑ)"),
        QStringLiteral("Step 3 – Measurement Setup"),
        QStringLiteral("Step 4 – Find the Resonance  (fₛ, f₁, f₂)"),
        QStringLiteral("Step 5 – Minimum Impedance & f₃"),
        QStringLiteral("Step 6 – Added Mass  (Δm)"),
        QStringLiteral("Driver Identification"),
        QStringLiteral("Thiele/Small Parameters – Results"),
    };
    const QStringList classes = {
        "IntroPage",    "PistonPage",    "DCResistancePage", "MeasurementSetupPage", "FreeAirPage",
        "PhysicalPage", "AddedMassPage", "IdentityPage",     "ResultsPage"};
    // The ids must run without a gap: the loop below uses them as list indexes, and other tests
    // step from one page to the next by adding 1.
    QCOMPARE(w->pageIds(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (int id = 0; id < titles.size(); ++id) {
        QCOMPARE(w->page(id)->title(), titles[id]);
        // The meta-object gives the most derived class that has its own Q_OBJECT, with its
        // namespace if there is one. A page without the macro would report its base class and fail
        // here.
        QCOMPARE(QString::fromLatin1(w->page(id)->metaObject()->className()), classes[id]);
        QVERIFY(!w->page(id)->subTitle().isEmpty());
        // Only the results page finishes.
        QCOMPARE(w->page(id)->isFinalPage(), id == TSWizard::Results);
    }
    QCOMPARE(w->currentId(), 0);
}

void TestWizardPages::drawingsSitOnTheirPages_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("height");
    // The size hint's height, capped at the drawing's maximum.
    QTest::newRow("piston") << int(TSWizard::Piston) << "PistonDiagram" << 190;
    QTest::newRow("circuit") << int(TSWizard::MeasurementSetup) << "SetupDiagram" << 150;
    QTest::newRow("impedance") << int(TSWizard::FreeAir) << "ImpedanceDiagram" << 180;
}

void TestWizardPages::drawingsSitOnTheirPages() {
    QFETCH(int, page);
    QFETCH(QString, drawing);
    QFETCH(int, height);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, page));
    QWidget* found = nullptr;
    // All pages are searched, not just the expected one, so a drawing that also turned up on a
    // second page fails at the id comparison instead of going unnoticed.
    for (int id : w->pageIds())
        for (QWidget* c : w->page(id)->findChildren<QWidget*>())
            if (QString::fromLatin1(c->metaObject()->className()) == drawing) {
                QCOMPARE(id, page);
                found = c;
            }
    QVERIFY(found);
    // The drawing takes whatever width the page has, but its height is fixed at the size hint.
    // That is what makes a single height per row a fair expectation at any window width.
    QCOMPARE(found->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(found->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The page has only just been entered, so the check spins the event loop until the drawing is
    // shown. Its height is compared after that, once the layout has had its turn.
    QTRY_VERIFY(found->isVisible());
    QCOMPARE(found->height(), height);
}

void TestWizardPages::setupDefaultsFromSettings_data() {
    // QVariant columns let a row store a number, a text or nothing: an invalid QVariant means the
    // key is not written at all. In the last row "abc" does not convert to a double, while "nan"
    // does convert, to a value that is not a number, so a successful conversion is not enough to
    // accept a stored value.
    QTest::addColumn<QVariant>("storedV");
    QTest::addColumn<QVariant>("storedRs");
    QTest::addColumn<QString>("vText");
    QTest::addColumn<QString>("rsText");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << "1.000 V"
                                    << "50.0 Ω";
    QTest::newRow("stored") << QVariant(2.5) << QVariant(100.0) << "2.500 V"
                            << "100.0 Ω";
    QTest::newRow("stored as text") << QVariant("0.775") << QVariant("22") << "0.775 V"
                                    << "22.0 Ω";
    // A store that holds no number leaves the standard set-up, not the box minimum.
    QTest::newRow("not a number") << QVariant("abc") << QVariant("nan") << "1.000 V"
                                  << "50.0 Ω";
}

void TestWizardPages::setupDefaultsFromSettings() {
    QFETCH(QVariant, storedV);
    QFETCH(QVariant, storedRs);
    QFETCH(QString, vText);
    QFETCH(QString, rsText);
    // The defaults are written before the wizard is opened, so they are in place whenever it reads
    // them.
    if (storedV.isValid()) QSettings().setValue(QStringLiteral("wizard/defaultVmeas"), storedV);
    if (storedRs.isValid()) QSettings().setValue(QStringLiteral("wizard/defaultRs"), storedRs);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::MeasurementSetup));
    QCOMPARE(box(*w, "vmeas")->text(), vText);
    QCOMPARE(box(*w, "rs")->text(), rsText);
    // Its label writes Rₛ as the quick form does, not "R_s".
    QLabel* rsLabel = nullptr;
    // The label is found as the one whose buddy is the box, so the check also proves that the two
    // are tied together and that the label's shortcut would lead to this box.
    for (QLabel* l : w->page(TSWizard::MeasurementSetup)->findChildren<QLabel*>())
        if (l->buddy() == box(*w, "rs")) rsLabel = l;
    QVERIFY(rsLabel);
    QCOMPARE(rsLabel->text(), QStringLiteral("Series resistor Rₛ:"));
    QVERIFY(child<QRadioButton>(w.get(), "voltageRms")->isChecked());
    QCOMPARE(w->field(QStringLiteral("voltageMode")).toDouble(), 0.0);
}

// The note is a sentence for the user, so the test picks the two figures out of its text and
// compares them with the temperature coefficient of copper. Rewording the sentence around the
// figures means changing the patterns here too.
void TestWizardPages::copperTemperatureNote() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::DCResistance));
    QString note;
    for (QLabel* l : w->page(TSWizard::DCResistance)->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("Temperature:"))) note = l->text();
    const QRegularExpressionMatch factor =
        QRegularExpression(QStringLiteral("20 °C reads ~([0-9.]+)× its 25 °C")).match(note);
    const QRegularExpressionMatch perKelvin =
        QRegularExpression(QStringLiteral("about ([0-9.]+) % per kelvin")).match(note);
    // Both matches are checked before their captures are used. A failed match gives an empty
    // capture, which converts to 0 and would show up below as a wrong figure rather than as
    // changed wording.
    QVERIFY2(factor.hasMatch() && perKelvin.hasMatch(), qPrintable(note));
    // Copper's resistance rises by α = 0.393 % per kelvin (at 20 °C): R25 = R20·(1 + 5α), so
    // R20 / R25 = 1 / 1.01965 = 0.9807, stated to two places.
    const double alpha = 0.00393;
    // The allowance is half a unit in the second decimal place: 0.98 is 0.0007 away from 0.9807
    // and passes, 0.97 is 0.0107 away and fails.
    QVERIFY2(qAbs(factor.captured(1).toDouble() - 1 / (1 + 5 * alpha)) < 0.005, qPrintable(note));
    // The coefficient is compared in percent: 0.39 is 0.003 away from 0.393 and passes, 0.38 is
    // 0.013 away and fails.
    QVERIFY2(qAbs(perKelvin.captured(1).toDouble() - 100 * alpha) < 0.01, qPrintable(note));
}

void TestWizardPages::identityDefaults() {
    // The stored name contains tags on purpose. The line edit has to show them as the characters
    // they are, neither stripped nor escaped.
    QSettings().setValue(QStringLiteral("wizard/userName"), QStringLiteral("Kim <b>Lee</b>"));
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::Identity));
    QCOMPARE(child<QLineEdit>(w.get(), "measuredBy")->text(), QStringLiteral("Kim <b>Lee</b>"));
    auto* date = child<QDateEdit>(w.get(), "dateMeasured");
    QCOMPARE(date->date(), QDate::currentDate());
    QCOMPARE(date->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(date->calendarPopup());
    QVERIFY(child<QLineEdit>(w.get(), "make")->text().isEmpty());
}

void TestWizardPages::voltageFormatField_data() {
    // The buttons are clicked in list order. An empty list tests the format the page starts with,
    // and the last row shows that the choice can be undone.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<double>("mode");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("RMS") << QStringList() << 0.0 << " V rms";
    QTest::newRow("peak-to-peak") << QStringList{"voltagePeakToPeak"} << 1.0 << " V pp";
    QTest::newRow("and back to RMS")
        << QStringList{"voltagePeakToPeak", "voltageRms"} << 0.0 << " V rms";
}

void TestWizardPages::voltageFormatField() {
    QFETCH(QStringList, clicks);
    QFETCH(double, mode);
    QFETCH(QString, suffix);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::MeasurementSetup));
    for (const QString& name : clicks)
        click(child<QRadioButton>(w.get(), qPrintable(name)));
    QCOMPARE(w->field(QStringLiteral("voltageMode")).toDouble(), mode);
    // The user picks the format with the two radio buttons; the box of this name that goes with
    // them must stay out of sight.
    QVERIFY(!box(*w, "voltageMode")->isVisible());
    // The unit follows to the minimum-impedance page.
    next(*w);
    // The free-air page lies between the set-up page and the minimum-impedance page, so it is
    // filled on the way.
    fill(*w, Readings());
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::Physical));
    // Despite its name this box takes the voltage read at the impedance minimum, so its suffix is
    // a volt unit. The impedance in ohms is worked out from it later.
    QCOMPARE(box(*w, "Zmin")->suffix(), suffix);
}

void TestWizardPages::goingBackKeepsFormatButtonsAndFieldTogether() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::MeasurementSetup));
    // On Back, QWizardPage by default resets the fields of the page being left to their starting
    // values. That could put the mode back to 0 while the peak-to-peak button stayed checked, so
    // the test chooses the format that is not the starting one and compares both after the return.
    click(child<QRadioButton>(w.get(), "voltagePeakToPeak"));
    QCOMPARE(w->field(QStringLiteral("voltageMode")).toDouble(), 1.0);
    // Back and Next again keep the format, in the buttons and in the field alike.
    click(w->button(QWizard::BackButton));
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::MeasurementSetup));
    QVERIFY(child<QRadioButton>(w.get(), "voltagePeakToPeak")->isChecked());
    QCOMPARE(w->field(QStringLiteral("voltageMode")).toDouble(), 1.0);
}

namespace {

// The wizard's fields and what they hold.
QVariantMap fieldsOf(const QWizard& w) {
    QVariantMap out;
    // A name that is not a registered field gives an invalid QVariant, and two invalid values
    // compare equal. A field renamed in the wizard therefore has to be renamed here as well to
    // stay covered.
    for (const char* name :
         {"Dd_mm", "Re", "vmeas", "rs", "voltageMode", "fs", "Vpeak", "f1", "f2", "Zmin", "f3",
          "deltaM_g", "fo", "make", "model", "measuredBy", "dateMeasured"})
        out.insert(QLatin1String(name), w.field(QLatin1String(name)));
    return out;
}

// Readings other than every box's starting value, on every page.
Readings typedReadings() {
    Readings r;
    r.dd_mm = 210;
    r.re = 5.4;
    r.vmeas = 2.828;
    r.rs = 100;
    r.peakToPeak = true;
    r.fs = 33.5;
    r.vpeak = 1.9;
    // The readings fit together as well as being unusual: √(27·41.5) = 33.47 Hz lies within 0.1 %
    // of the 33.5 Hz resonance, f₃ is above it, and the resonance with added mass is below it.
    // Keep those relations when changing a number.
    r.f1 = 27;
    r.f2 = 41.5;
    r.vmin = 0.22;
    r.f3 = 350;
    r.dm_g = 25;
    r.fo = 24.5;
    return r;
}

} // namespace

// Back from the results to the first step, and Next all the way again without typing: every
// page shows what was typed on it, and the results are those of the first pass.
void TestWizardPages::backAndNextKeepEveryPage() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QSignalSpy ready(w.get(), &TSWizard::recordReady);
    const Readings r = typedReadings();
    QVERIFY(walkTo(*w, TSWizard::Results, r));
    const QVariantMap typed = fieldsOf(*w);
    // Two values are checked against what was typed before the snapshot is used as the reference.
    // Otherwise two snapshots of empty or reset fields would agree as well.
    QCOMPARE(typed.value("Dd_mm").toDouble(), 210.0);
    QCOMPARE(typed.value("make").toString(), QStringLiteral("Acme"));
    // Between them these figures depend on each number typed except the voltage at the minimum, so
    // a reading lost on the way changes at least one of the texts.
    const QStringList results = {"resultMms", "resultVas", "resultSpl", "resultLe", "resultVerify"};
    QStringList shown;
    for (const QString& name : results)
        shown << labelText(*w, qPrintable(name));

    while (w->currentId() > TSWizard::Piston) {
        click(w->button(QWizard::BackButton));
        // The whole snapshot is compared after each single Back. A page that resets its fields
        // when left is caught at that step, whichever page is then on view.
        QCOMPARE(fieldsOf(*w), typed);
    }
    QCOMPARE(box(*w, "Dd_mm")->text(), QStringLiteral("210.0 mm"));
    while (w->currentId() < TSWizard::Results) {
        const int at = w->currentId();
        next(*w);
        // Each Next has to move on by one page. If a page refused to go on, this check would end
        // the test, where the loop alone would press Next forever.
        QVERIFY2(w->currentId() == at + 1, qPrintable(QString::number(at)));
        QCOMPARE(fieldsOf(*w), typed);
    }
    QVERIFY(child<QRadioButton>(w.get(), "voltagePeakToPeak")->isChecked());
    QCOMPARE(box(*w, "deltaM_g")->text(), QStringLiteral("25.00 g"));
    QCOMPARE(box(*w, "fo")->text(), QStringLiteral("24.50 Hz"));
    QCOMPARE(child<QLineEdit>(w.get(), "model")->text(), QStringLiteral("W8"));
    QStringList again;
    for (const QString& name : results)
        again << labelText(*w, qPrintable(name));
    QCOMPARE(again, shown);
    // Moving back and forth must not raise a question or a warning, even with readings typed.
    QVERIFY(prompt.calls.isEmpty());

    click(w->button(QWizard::FinishButton));
    QCOMPARE(ready.count(), 1);
    const DriverRecord rec = ready.at(0).at(0).value<DriverRecord>();
    // Lengths and masses are typed in millimetres and grams but recorded in metres and kilograms:
    // 210 mm becomes 0.210 and 25 g becomes 0.025. QCOMPARE allows doubles a tiny relative
    // difference, so the conversion need not be exact to the last bit.
    QCOMPARE(rec.Dd, 0.210);
    QCOMPARE(rec.delta_m, 0.025);
    QCOMPARE(rec.fo, 24.5);
    QCOMPARE(rec.voltage_mode, 1);
    QCOMPARE(rec.model, QStringLiteral("W8"));
}

void TestWizardPages::identityNeedsMakeAndModel_data() {
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("make only") << "Acme"
                               << "" << false;
    QTest::newRow("model only") << ""
                                << "W8" << false;
    QTest::newRow("both") << "Acme"
                          << "W8" << true;
    // Only an empty text holds Next back. Blanks count as text and are not trimmed, which the
    // comparison of the make field in the test confirms.
    QTest::newRow("one blank is text") << " "
                                       << "W8" << true;
}

void TestWizardPages::identityNeedsMakeAndModel() {
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(bool, nextEnabled);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::Identity));
    // Next has to be off on arrival, before a key is pressed, so that the later check shows the
    // effect of the typing.
    QVERIFY(!w->button(QWizard::NextButton)->isEnabled());
    typeText(*w, "make", make);
    typeText(*w, "model", model);
    QCOMPARE(w->button(QWizard::NextButton)->isEnabled(), nextEnabled);
    QCOMPARE(w->field(QStringLiteral("make")).toString(), make);
    // Why Next is held is said on the page while it is.
    auto* why = child<QLabel>(w.get(), "identityMissing");
    QVERIFY(why);
    // isVisible() is true only if the parents are shown too, so this also relies on the
    // identification page being the current one in an open window.
    QCOMPARE(why->isVisible(), !nextEnabled);
    QCOMPARE(why->text(),
             QStringLiteral("Next is available once Manufacturer / Make and Model are filled in."));
}

void TestWizardPages::cancelOnAnyPageEmitsNothing_data() {
    QTest::addColumn<int>("page");
    for (int id = TSWizard::Intro; id <= TSWizard::Results; ++id)
        QTest::addRow("page %d", id) << id;
}

void TestWizardPages::cancelOnAnyPageEmitsNothing() {
    QFETCH(int, page);
    RecordingPrompt prompt;
    prompt.answer = true; // discard
    auto w = open(prompt);
    QSignalSpy ready(w.get(), &TSWizard::recordReady);
    QVERIFY(walkTo(*w, page));
    click(w->button(QWizard::CancelButton));
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(ready.count(), 0);
    // Past the piston page a reading has been typed: the wizard asked before it dropped it.
    QCOMPARE(prompt.callsOf(QStringLiteral("question")).size(), page > TSWizard::Piston ? 1 : 0);
    // Together with the check above, this rules out other kinds of prompt: each recorded call has
    // to be a question.
    QCOMPARE(prompt.calls.size(), prompt.callsOf(QStringLiteral("question")).size());
}

void TestWizardPages::discardingAsksFirst_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("discard");
    // Three ways of closing times two answers give six rows, so each way is shown both to drop the
    // readings and to keep them.
    for (const char* how : {"Cancel", "Escape", "close"}) {
        QTest::addRow("%s, kept", how) << how << false;
        QTest::addRow("%s, discarded", how) << how << true;
    }
}

// Cancel, Escape and closing the window with readings typed ask first; the answer that is
// given by default (No) keeps the wizard open on its page with every reading.
void TestWizardPages::discardingAsksFirst() {
    QFETCH(QString, how);
    QFETCH(bool, discard);
    RecordingPrompt prompt;
    prompt.answer = discard;
    auto w = open(prompt);
    // The rows that press Escape send a key event to the wizard, so the test waits until the
    // window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy ready(w.get(), &TSWizard::recordReady);
    QVERIFY(walkTo(*w, TSWizard::AddedMass));
    // The current page is filled but not left, so the snapshot also holds readings that no Next
    // has confirmed yet. They have to survive a "No" like the others.
    fill(*w, Readings());
    const QVariantMap typed = fieldsOf(*w);
    // The three ways reach the wizard differently, by its button, by a key sent to the current
    // page and by the window's close event, yet they must all end in the same single question
    // checked below.
    if (how == QLatin1String("Cancel"))
        click(w->button(QWizard::CancelButton));
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(w->currentPage(), Qt::Key_Escape);
    else
        w->close();

    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Discard Readings"));
    QCOMPARE(prompt.calls[0].text,
             QStringLiteral("Close the wizard and discard the readings typed so far? Nothing of "
                            "them has been saved yet."));
    // The question belongs to the wizard's own window, so it opens over the wizard and not over
    // some other window.
    QCOMPARE(prompt.calls[0].parent, w.get());
    QCOMPARE(ready.count(), 0);
    if (discard) {
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        // After a discard the wizard is closed. What follows applies only to the rows that keep it
        // open.
        return;
    }
    QVERIFY(w->isVisible());
    QCOMPARE(w->currentId(), int(TSWizard::AddedMass));
    QCOMPARE(fieldsOf(*w), typed);
    // And the walk goes on to the end.
    QVERIFY(walkTo(*w, TSWizard::Results));
    click(w->button(QWizard::FinishButton));
    QCOMPARE(ready.count(), 1);
}

// With nothing typed there is nothing to lose: Escape closes at once.
void TestWizardPages::nothingTypedClosesWithoutAsking() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    next(*w);
    next(*w); // the piston page refuses its placeholder and holds
    QCOMPARE(w->currentId(), int(TSWizard::Piston));
    QTest::keyClick(w->currentPage(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(prompt.calls.isEmpty());
}

// Next on the identification page is held until both names are there, and looks it: not
// filled with the accent, as the default button is once it can be pressed.
void TestWizardPages::heldNextLooksDisabled_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

void TestWizardPages::heldNextLooksDisabled() {
    QFETCH(int, mode);
    // The mode is set before the wizard opens, so the wizard is built and painted with the colours
    // of the row.
    Theme::instance().setMode(Theme::Mode(mode));
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(walkTo(*w, TSWizard::Identity));
    QAbstractButton* nextButton = w->button(QWizard::NextButton);
    // Reads the fill colour from a rendering of the button, as the enabled state alone does not
    // tell how it looks. Pending events are handled first, so that a style change caused by the
    // last key press has taken effect.
    auto background = [&] {
        QCoreApplication::processEvents();
        const QImage shot = nextButton->grab().toImage();
        // The point lies near the left edge at half height, away from the corners of the button,
        // so that it hits the fill.
        return shot.pixelColor(4, shot.height() / 2);
    };
    const QColor accent = Theme::instance().accent();
    QVERIFY(!nextButton->isEnabled());
    QVERIFY2(background() != accent, qPrintable(background().name()));
    typeText(*w, "make", QStringLiteral("Acme"));
    QVERIFY(!nextButton->isEnabled());
    QVERIFY(background() != accent);
    typeText(*w, "model", QStringLiteral("W8"));
    QVERIFY(nextButton->isEnabled());
    QCOMPARE(background(), accent);
    // Emptied again, held again.
    typeText(*w, "model", QString());
    QVERIFY(!nextButton->isEnabled());
    QVERIFY(background() != accent);
    // The theme is one object for the whole process and init() in this class resets only the
    // settings, so the test sets dark again itself.
    Theme::instance().setMode(Theme::Dark);
}

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file, not in a header.
QTEST_MAIN(TestWizardPages)
#include "tst_wizardpages.moc"
