/*
 * Drives the datasheet entry form as a user would, by typing and clicking, and then reads the
 * SQLite file, the status line and the recorded dialogs to see what a save did. A fresh database
 * is made for each test run, and the form, the prompt recorder and the list of saved ids are tied
 * together in one helper. The tests cover inserts, updates, refusals, stored values outside the
 * field ranges, and rows changed through a second connection. A form borrows the fixture's
 * database and prompt, so it has to be gone before the fixture is torn down.
 */
#include "datasheetentrywidget.h"
#include "driverdb.h"
#include "entryform.h"
#include "quickentrywidget.h"
#include "testsupport.h"
#include "theme.h"
#include "tst_datasheet_kit.h"

#include <QDateEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// These texts are compared with the form's labels character for character, subscripts and spacing
// included (fₛ is followed by two spaces). A label that differs makes the field lookup return
// null.
const QString kMake = QStringLiteral("Manufacturer / Make:");
const QString kModel = QStringLiteral("Model:");
const QString kRe = QStringLiteral("Rₑ – DC resistance:");
const QString kFs = QStringLiteral("fₛ  – free-air resonance:");
const QString kQts = QStringLiteral("Qts – total Q-factor:");
const QString kDd = QStringLiteral("Dᵈ – effective piston diameter:");
const QString kXmax = QStringLiteral("Xmax – peak linear excursion:");

// Null both when no row has the label and when the row holds some other kind of widget, since
// qobject_cast passes a null pointer through.
QLineEdit* lineEdit(QWidget* w, const QString& label) {
    return qobject_cast<QLineEdit*>(fieldWidget(w, label));
}

// Compares the raw button text, so the padding spaces count and a shown ampersand has to be
// written as "&&". The first match in child order is returned.
QPushButton* button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The click is delivered before the call returns, so the status line, m_saved and m_prompt can be
// checked on the very next line.
void clickSave(QWidget* w) {
    QTest::mouseClick(button(w, QStringLiteral("  Save to Database  ")), Qt::LeftButton);
}

void clickSaveAsNew(QWidget* w) {
    QTest::mouseClick(button(w, QStringLiteral("  Save as New  ")), Qt::LeftButton);
}

// Looked up by object name because its text is the very thing that changes from test to test.
QLabel* status(QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("entryStatus"));
}

// A row another tool wrote beyond the form's fields: fs up to 2000 Hz, Qts up to 100, Vas
// from 0, Xmax up to 200 mm.
DriverRecord beyondTheFields() {
    // The id stays unset, so saving inserts a row. Vas is in m³ here and in litres on the form:
    // -0.05 m³ is shown as -50 L. Re = 5.8 lies within its range and serves as the control value
    // that must neither be reported nor altered.
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("T25");
    r.notes = QStringLiteral("from the old tool");
    r.Re = 5.8;
    r.fs = 2500;
    r.Qts = 150;
    r.Vas = -0.05;
    r.Xmax = 999;
    return r;
}

void typeNotes(QWidget* w, const QString& text) {
    auto* notes = w->findChild<QTextEdit*>();
    QVERIFY(notes);
    notes->setFocus();
    // Typing has to start after the stored text: "from the old tool" plus ", checked" is what a
    // later comparison expects. At the start of the text the words would come out the other way
    // round.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, text);
}

// A driver with the raw readings of a hand measurement and datasheet figures on top.
DriverRecord measuredDriver() {
    // Values are in base units, e.g. Dd = 0.170 m for a 170 mm cone. By hand: R0 = 50/6 = 8.333,
    // Qms = 48·√8.333/(60 − 40) = 6.928 and Qts = 6.928/8.333 = 0.8314, the figure expected after
    // the quick form's calculation. Changing Re, fs, Zmax, f1 or f2 shifts that result.
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.date_measured = QDate(2023, 5, 17);
    r.Re = 6;
    r.fs = 48;
    r.Zmax = 50;
    r.f1 = 40;
    r.f2 = 60;
    r.delta_m = 0.010;
    r.fo = 35;
    r.Dd = 0.170;
    // About 5.5556, a value with no short decimal form, so the later comparison after a save also
    // covers a reading that is not a round number.
    r.Zmin = 50.0 * 0.1 / 0.9;
    r.f3 = 300;
    // From here on come figures that the readings above do not yield; the quick form test checks
    // that they outlast a recalculation.
    r.Xmax = 6.5;
    r.Xlim = 12.25;
    r.Pe = 80;
    r.Hg = 6.2;
    r.KLe = 0.01234;
    return r;
}

} // namespace

// Qt Test finds the tests through the private slots. A slot named like a test with "_data" added
// supplies its rows, and init() and cleanup() run around each row, so rows share no database.
class TestDatasheetSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newDriverInsertedThenUpdated();
    void refused_data();
    void refused();
    void storedDriverUpdatedOrSavedAsNew();
    void statusShowsUserTextPlainly();
    void invalidDateSavedAsToday();
    void measurementKeptThroughReview();
    void dualCoilLoaded_data();
    void dualCoilLoaded();
    void singleCoilStoresNoWiring();
    void diameterCompletesArea();
    void databaseFailure_data();
    void databaseFailure();
    void driverChangedElsewhereIsNotOverwritten_data();
    void driverChangedElsewhereIsNotOverwritten();
    void untouchedValuesKeepTheirPrecision();
    void quickFormRoadKeepsDatasheetFigures();
    void heldValuesNamedBeforeTheyAreSavedOver_data();
    void heldValuesNamedBeforeTheyAreSavedOver();
    void heldValueChangedElsewhereIsNotOverwritten_data();
    void heldValueChangedElsewhereIsNotOverwritten();
    void namesRequiredClearsOnceBothAreFilled();

private:
    std::unique_ptr<DatasheetEntryWidget> makeForm();
    // Declared before m_db so that, members being destroyed in reverse order, the database goes
    // before the directory that holds its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
    // Handed to the forms as a plain pointer, so it must outlive them. Between tests its calls are
    // cleared but chooseAnswer is not, so a test that expects a question sets the answer before it
    // saves.
    RecordingPrompt m_prompt;
    // Ids announced by driverSaved, in order and with repeats: two saves of row 1 give {1, 1}.
    QList<int> m_saved;
};

void TestDatasheetSave::initTestCase() {
    // Must come before any widget is built. The tests type "0.4" with a point and compare texts
    // such as "2500 Hz"; a system locale with a decimal comma would read and print numbers
    // differently.
    QLocale::setDefault(QLocale::c());
    // Test mode moves the standard paths, and the names below give default settings a place of
    // their own, which keeps a run away from a user's data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_datasheet_save"));
    Theme::instance().applyToApplication(qApp);
}

void TestDatasheetSave::init() {
    // The empty directory is what makes literal ids valid in the tests: the first driver saved
    // gets id 1, the second id 2.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The two tests that act as a second copy of the program open this same file name through
    // m_dir, so the name must agree with theirs.
    m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
    m_prompt.calls.clear();
    m_saved.clear();
}

void TestDatasheetSave::cleanup() {
    // The order matters: removing the directory while the database still has its file open can
    // fail on some platforms. Forms are locals of the test functions, so none holds the database
    // pointer by now.
    m_db.reset();
    m_dir.reset();
}

std::unique_ptr<DatasheetEntryWidget> TestDatasheetSave::makeForm() {
    auto w = std::make_unique<DatasheetEntryWidget>(m_db.get());
    // Set before anything is clicked. A real message box would wait for a user and stall the run;
    // the recorder notes the call and answers at once.
    w->setPrompt(&m_prompt);
    connect(w.get(), &DatasheetEntryWidget::driverSaved, this, [this](int id) { m_saved << id; });
    // A widget reports isVisible() only when its window is shown, and one test relies on that for
    // the "Save as New" button.
    w->show();
    return w;
}

// Checks that the first save inserts, that the names lose their outer blanks, and that the form
// then remembers the new id, so the second save updates instead of adding a row.
void TestDatasheetSave::newDriverInsertedThenUpdated() {
    auto w = makeForm();
    typeInto(lineEdit(w.get(), kMake), QStringLiteral("  Acme  "));
    typeInto(lineEdit(w.get(), kModel), QStringLiteral(" W8 "));
    typeInto(numberBox(w.get(), kFs), QStringLiteral("40"));
    clickSave(w.get());
    QCOMPARE(m_saved, QList<int>{1});
    QCOMPARE(status(w.get())->text(), QStringLiteral("Saved: Acme W8  (id=1)"));
    QCOMPARE(status(w.get())->styleSheet(), QStringLiteral("color:#27ae60; font-weight:bold;"));
    DriverRecord stored = m_db->loadDriver(1);
    QCOMPARE(stored.make, QStringLiteral("Acme"));
    QCOMPARE(stored.model, QStringLiteral("W8"));
    QCOMPARE(stored.fs, 40.0);
    QCOMPARE(stored.date_measured, QDate::currentDate());

    // The form goes on editing that row.
    typeInto(numberBox(w.get(), kQts), QStringLiteral("0.4"));
    clickSave(w.get());
    // The same id twice together with a count of 1 proves an update; the id list alone would not
    // show a stray extra row.
    QCOMPARE(m_saved, (QList<int>{1, 1}));
    QCOMPARE(m_db->driverCount(), 1);
    QCOMPARE(m_db->loadDriver(1).Qts, 0.4);
    // Saving a new driver does not bring up the button, even though the form now edits a stored
    // row. A row loaded into the form does.
    QVERIFY(button(w.get(), QStringLiteral("  Save as New  "))->isHidden());
    QVERIFY(m_prompt.calls.isEmpty());
}

void TestDatasheetSave::refused_data() {
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fs");
    QTest::addColumn<bool>("dualCoil");
    QTest::addColumn<QString>("message");
    const QString required = QStringLiteral("Manufacturer and Model are required.");
    QTest::newRow("blank make") << "   "
                                << "W8"
                                << "40" << false << required;
    QTest::newRow("no model") << "Acme"
                              << ""
                              << "40" << false << required;
    // An empty fs means that the box is left as the form opened it, not that an empty text is
    // typed.
    QTest::newRow("no fs") << "Acme"
                           << "W8"
                           << "" << false << QStringLiteral("fₛ must be > 0.");
    // Make, model and fs are all valid here, so the missing wiring choice is the sole reason left
    // for the refusal.
    QTest::newRow("dual coil, no wiring")
        << "Acme"
        << "W8"
        << "40" << true << QStringLiteral("Dual voice coil: choose series or parallel.");
}

void TestDatasheetSave::refused() {
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(QString, fs);
    QFETCH(bool, dualCoil);
    QFETCH(QString, message);
    auto w = makeForm();
    typeInto(lineEdit(w.get(), kMake), make);
    typeInto(lineEdit(w.get(), kModel), model);
    if (!fs.isEmpty()) typeInto(numberBox(w.get(), kFs), fs);
    if (dualCoil)
        QTest::mouseClick(w->findChild<QRadioButton*>(QStringLiteral("entryDVC")), Qt::LeftButton);
    // The refusal must show in three places at once: a message in the theme's error colour, no
    // announced id and no row in the file. No dialog is opened for it.
    clickSave(w.get());
    QCOMPARE(status(w.get())->text(), message);
    QCOMPARE(status(w.get())->styleSheet(), themed(QStringLiteral("color:%error%;")));
    QVERIFY(m_saved.isEmpty());
    QCOMPARE(m_db->driverCount(), 0);
    QVERIFY(m_prompt.calls.isEmpty());
}

// Follows the id the form is editing: loading sets it, "Save" keeps it, "Save as New" moves it to
// the new row, and clear() drops it.
void TestDatasheetSave::storedDriverUpdatedOrSavedAsNew() {
    DriverRecord rec = measuredDriver();
    // saveDriver writes the new id back into the record, which is why rec.id can be used from here
    // on.
    QVERIFY(m_db->saveDriver(rec));
    auto w = makeForm();
    w->loadRecord(m_db->loadDriver(rec.id));
    QVERIFY(!button(w.get(), QStringLiteral("  Save as New  "))->isHidden());

    clickSave(w.get());
    QCOMPARE(m_saved, QList<int>{rec.id});
    QCOMPARE(m_db->driverCount(), 1);

    clickSaveAsNew(w.get());
    QCOMPARE(m_db->driverCount(), 2);
    QCOMPARE(m_saved.size(), 2);
    const int newId = m_saved.last();
    QVERIFY(newId != rec.id);
    QCOMPARE(status(w.get())->text(),
             QStringLiteral("Saved as new: Acme W8  (id=%1)").arg(QString::number(newId)));
    // The blue of "Save as New", as readable on the page as the theme needs.
    QCOMPARE(status(w.get())->styleSheet(),
             QStringLiteral("color:%1; font-weight:bold;")
                 .arg(entryform::onPage(QColor(0x1a, 0x7d, 0xb5)).name()));
    // Xmax was never typed in this test, so it shows that the copy takes over the loaded figures
    // as well.
    QCOMPARE(m_db->loadDriver(newId).Xmax, 6.5);

    // Later saves update the new row.
    typeInto(lineEdit(w.get(), kModel), QStringLiteral("W8 copy"));
    clickSave(w.get());
    QCOMPARE(m_saved.last(), newId);
    QCOMPARE(m_db->driverCount(), 2);
    QCOMPARE(m_db->loadDriver(newId).model, QStringLiteral("W8 copy"));
    // The original keeps its name: the rename went to the row the form moved on to.
    QCOMPARE(m_db->loadDriver(rec.id).model, QStringLiteral("W8"));

    w->clear();
    QVERIFY(button(w.get(), QStringLiteral("  Save as New  "))->isHidden());
}

// "A%3" guards against filling the message by chained arg() calls. With the id as %3, the third
// call would also replace the %3 inside the name and give "A1". The tags guard against the label
// taking a model name for rich text.
void TestDatasheetSave::statusShowsUserTextPlainly() {
    auto w = makeForm();
    typeInto(lineEdit(w.get(), kMake), QStringLiteral("A%3"));
    typeInto(lineEdit(w.get(), kModel), QStringLiteral("<b>W8</b>"));
    typeInto(numberBox(w.get(), kFs), QStringLiteral("40"));
    clickSave(w.get());
    QCOMPARE(status(w.get())->text(), QStringLiteral("Saved: A%3 <b>W8</b>  (id=1)"));
    QCOMPARE(status(w.get())->textFormat(), Qt::PlainText);
}

// A date edit cannot show an invalid date, so the form falls back to today and stores that. The
// record has no id, so the save inserts it.
void TestDatasheetSave::invalidDateSavedAsToday() {
    DriverRecord rec = measuredDriver();
    rec.date_measured = QDate();
    auto w = makeForm();
    w->loadRecord(rec);
    QCOMPARE(
        qobject_cast<QDateEdit*>(fieldWidget(w.get(), QStringLiteral("Date entered:")))->date(),
        QDate::currentDate());
    clickSave(w.get());
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_db->loadDriver(m_saved.first()).date_measured, QDate::currentDate());
}

void TestDatasheetSave::measurementKeptThroughReview() {
    DriverRecord rec = measuredDriver();
    rec.v_meas = 2.0;
    rec.r_series = 47;
    rec.voltage_mode = 1;
    auto w = makeForm();
    w->loadRecord(rec);
    // Raises Re from 6 to 6.5 while the readings stay. Z12 must then move from √300 = 17.32 to
    // √325 = 18.03 and R0 from 8.333 to 7.692; old values would show that the save did not
    // recalculate.
    typeInto(numberBox(w.get(), kRe), QStringLiteral("6.5"));
    clickSave(w.get());
    QCOMPARE(m_saved.size(), 1);
    const DriverRecord s = m_db->loadDriver(m_saved.first());
    QCOMPARE(s.v_meas, 2.0);
    QCOMPARE(s.r_series, 47.0);
    QCOMPARE(s.voltage_mode, 1);
    QCOMPARE(s.Zmax, 50.0);
    QCOMPARE(s.f1, 40.0);
    QCOMPARE(s.f2, 60.0);
    QCOMPARE(s.delta_m, 0.010);
    QCOMPARE(s.fo, 35.0);
    QCOMPARE(s.Zmin, rec.Zmin);
    QCOMPARE(s.f3, 300.0);
    // Recomputed from the readings and the new Rₑ.
    QVERIFY(std::fabs(s.Z12 - std::sqrt(6.5 * 50.0)) < 1e-12);
    QVERIFY(std::fabs(s.R0 - 50.0 / 6.5) < 1e-12);
    // √2400 = 48.99 depends on f1 and f2 alone, so the new Re leaves it as it was.
    QVERIFY(std::fabs(s.fs_verify - std::sqrt(40.0 * 60.0)) < 1e-12);
    QCOMPARE(s.Re, 6.5);
}

void TestDatasheetSave::dualCoilLoaded_data() {
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("oneCoil");
    // Re is stored for the coils as wired. Two 3.6 Ω coils give 3.6/2 = 1.8 Ω in parallel (wiring
    // 1) and 3.6·2 = 7.2 Ω in series (wiring 0), so the form has to work back to the same single
    // coil in both rows.
    QTest::newRow("parallel") << 1 << 1.8 << 3.6;
    QTest::newRow("series") << 0 << 7.2 << 3.6;
}

void TestDatasheetSave::dualCoilLoaded() {
    QFETCH(int, wiring);
    QFETCH(double, re);
    QFETCH(double, oneCoil);
    DriverRecord rec = measuredDriver();
    rec.is_dvc = true;
    rec.dvc_wiring = wiring;
    rec.Re = re;
    QVERIFY(m_db->saveDriver(rec));
    auto w = makeForm();
    w->loadRecord(m_db->loadDriver(rec.id));
    QVERIFY(w->findChild<QRadioButton*>(QStringLiteral("entryDVC"))->isChecked());
    QVERIFY(w->findChild<QRadioButton*>(wiring == 1 ? QStringLiteral("entryParallel")
                                                    : QStringLiteral("entrySeries"))
                ->isChecked());
    QCOMPARE(w->findChild<QDoubleSpinBox*>(QStringLiteral("entryOneCoil"))->value(), oneCoil);
    QCOMPARE(numberBox(w.get(), kRe)->value(), re);
    // Nothing was typed, so a save that stored the one-coil value, or applied the wiring twice,
    // would show up as a changed Re.
    clickSave(w.get());
    const DriverRecord s = m_db->loadDriver(rec.id);
    QVERIFY(s.is_dvc);
    QCOMPARE(s.dvc_wiring, wiring);
    QCOMPARE(s.Re, re);
}

void TestDatasheetSave::singleCoilStoresNoWiring() {
    DriverRecord rec = measuredDriver();
    rec.is_dvc = true;
    rec.dvc_wiring = 1;
    auto w = makeForm();
    w->loadRecord(rec);
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->text() == QStringLiteral("SVC – Single Voice Coil"))
            QTest::mouseClick(r, Qt::LeftButton);
    clickSave(w.get());
    QCOMPARE(m_saved.size(), 1);
    const DriverRecord s = m_db->loadDriver(m_saved.first());
    QVERIFY(!s.is_dvc);
    // Zero is also the code for series, so dvc_wiring has a meaning only while is_dvc is set. The
    // record starts with 1 to make the reset visible.
    QCOMPARE(s.dvc_wiring, 0);
}

void TestDatasheetSave::diameterCompletesArea() {
    auto w = makeForm();
    typeInto(lineEdit(w.get(), kMake), QStringLiteral("Acme"));
    typeInto(lineEdit(w.get(), kModel), QStringLiteral("W4"));
    typeInto(numberBox(w.get(), kFs), QStringLiteral("60"));
    // The box takes millimetres and the record keeps metres, hence 0.1 below. Neither the area nor
    // the displaced volume is typed.
    typeInto(numberBox(w.get(), kDd), QStringLiteral("100"));
    typeInto(numberBox(w.get(), kXmax), QStringLiteral("5"));
    clickSave(w.get());
    const DriverRecord s = m_db->loadDriver(1);
    QCOMPARE(s.Dd, 0.1);
    // π·0.05² = 78.54 cm²; Vd = 78.54 cm²·0.5 cm = 39.27 cm³.
    QVERIFY(std::fabs(s.Sd - std::numbers::pi * 0.0025) < 1e-15);
    // Vd is kept in cm³ while Sd is in m²: 0.007854 m² · 0.005 m · 10⁶ = 39.27.
    QVERIFY(std::fabs(s.Vd - 39.27) < 0.005);
}

void TestDatasheetSave::databaseFailure_data() {
    QTest::addColumn<bool>("closed");
    QTest::newRow("closed database") << true;
}

void TestDatasheetSave::databaseFailure() {
    QFETCH(bool, closed);
    DriverRecord rec = measuredDriver();
    rec.id = 42; // not in the file
    auto w = makeForm();
    w->loadRecord(rec);
    // Closed after the record is loaded and before the click, so it is the save itself that meets
    // the failure.
    if (closed) m_db->close();
    clickSave(w.get());
    const QList<RecordingPrompt::Call> boxes = m_prompt.callsOf(QStringLiteral("critical"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Database error"));
    QCOMPARE(boxes.first().parent, w.get());
    // Without this, the comparison of the box text could pass with an empty reason on both sides.
    QVERIFY(!m_db->lastError().isEmpty());
    QCOMPARE(boxes.first().text, QStringLiteral("Could not save:\n") + m_db->lastError());
    QVERIFY(m_saved.isEmpty());
    // A failed save leaves no success message behind, and the fields keep what they held so that
    // the user can try again.
    QCOMPARE(status(w.get())->text(), QString());
    QCOMPARE(lineEdit(w.get(), kMake)->text(), QStringLiteral("Acme"));
}

// Each row changes what id the form holds in another way: the id now belongs to a different
// driver, the same driver has one new value, the row was deleted after loading, or it did not
// exist when it was loaded.
void TestDatasheetSave::driverChangedElsewhereIsNotOverwritten_data() {
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("overwrite import restarted the ids") << "replaced";
    QTest::newRow("a value changed") << "changed";
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("row gone before the edit") << "gone";
}

void TestDatasheetSave::driverChangedElsewhereIsNotOverwritten() {
    QFETCH(QString, elsewhere);
    DriverRecord first = measuredDriver();
    DriverRecord second = measuredDriver();
    second.model = QStringLiteral("W10");
    QVERIFY(m_db->saveDriver(first));
    QVERIFY(m_db->saveDriver(second));
    // Another copy of the program on the same file.
    DriverDatabase other(m_dir->filePath(QStringLiteral("drivers.db")), QStringLiteral("copy_a"));
    QVERIFY2(other.open(), qPrintable(other.lastError()));

    auto w = makeForm();
    if (elsewhere == "gone") {
        DriverRecord absent = measuredDriver();
        absent.id = 42; // not in the file
        w->loadRecord(absent);
    } else {
        w->loadRecord(m_db->loadDriver(second.id));
    }
    if (elsewhere == "replaced") {
        DriverRecord t25 = measuredDriver();
        t25.make = QStringLiteral("Other");
        t25.model = QStringLiteral("T25");
        DriverRecord t28 = t25;
        t28.model = QStringLiteral("T28");
        // The form holds id 2, and id 2 exists again but is now T28. A save that checked merely
        // whether the id is present would write W10 over it.
        QVERIFY(other.replaceAllDrivers({t25, t28})); // ids 1 and 2 again
    } else if (elsewhere == "changed") {
        DriverRecord changed = other.loadDriver(second.id);
        // Xmax changes here while the form edits Qts. The save must still be refused, as it would
        // otherwise put 6.5 back over 7.5.
        changed.Xmax = 7.5;
        QVERIFY(other.saveDriver(changed));
    } else if (elsewhere == "deleted") {
        QVERIFY(other.deleteDriver(second.id));
    }
    // Taken after the outside change and before the click, so any difference found later comes
    // from the form's save.
    const QList<DriverRecord> stored = other.allDrivers();

    typeInto(numberBox(w.get(), kQts), QStringLiteral("0.52"));
    clickSave(w.get());
    // Nothing written, nothing announced; the form says why and offers a new driver.
    QVERIFY(m_saved.isEmpty());
    // The refusal is told in the status line alone; no box is opened and no question asked.
    QVERIFY(m_prompt.calls.isEmpty());
    const QList<DriverRecord> after = other.allDrivers();
    QCOMPARE(after.size(), stored.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].id, stored[i].id);
        QCOMPARE(after[i].model, stored[i].model);
        QCOMPARE(after[i].Qts, stored[i].Qts);
        QCOMPARE(after[i].Xmax, stored[i].Xmax);
    }
    const int id = elsewhere == "gone" ? 42 : second.id;
    QCOMPARE(status(w.get())->text(),
             QStringLiteral("Not saved: driver id=%1 was changed or replaced elsewhere since it "
                            "was opened. “Save as New” keeps your edits as a new driver.")
                 .arg(id));
    QCOMPARE(status(w.get())->styleSheet(), themed(QStringLiteral("color:%error%;")));
    QPushButton* saveAsNew = button(w.get(), QStringLiteral("  Save as New  "));
    QVERIFY(saveAsNew->isVisible());
    QCOMPARE(lineEdit(w.get(), kModel)->text(), QString(elsewhere == "gone" ? "W8" : "W10"));

    // Save as New keeps the edits as a further driver, and the form goes on editing it.
    clickSaveAsNew(w.get());
    QCOMPARE(m_saved.size(), 1);
    const int newId = m_saved.first();
    // Counted from the snapshot because the rows differ: after "deleted" one driver remains and
    // the total becomes 2, in the others it becomes 3.
    QCOMPARE(other.driverCount(), stored.size() + 1);
    const DriverRecord kept = other.loadDriver(newId);
    QCOMPARE(kept.Qts, 0.52);
    // The copy takes Xmax as the form loaded it, 6.5, also in the "changed" row where the file has
    // 7.5 for the old driver.
    QCOMPARE(kept.Xmax, 6.5);
    typeInto(numberBox(w.get(), kQts), QStringLiteral("0.53"));
    clickSave(w.get());
    QCOMPARE(m_saved, (QList<int>{newId, newId}));
    QCOMPARE(other.loadDriver(newId).Qts, 0.53);
    QCOMPARE(other.driverCount(), stored.size() + 1);
}

// Checks that a field nobody touched is saved from the loaded record and not read back from its
// box, where rounding and unit conversion would alter it.
void TestDatasheetSave::untouchedValuesKeepTheirPrecision() {
    DriverRecord rec = measuredDriver();
    rec.Qts = 0.381234567;
    rec.Qms = 6.92820323;
    rec.Qes = 0.944754986;
    // Values that do not survive the trip into their box's units and back in doubles:
    // 0.00071 · 1000 / 1000 and 0.0013 · 1000 · 0.001 each come back one unit off in the last
    // place.
    rec.mms = 0.00071;
    rec.Cms = 0.0013;
    rec.Rms = 0.494214099;
    rec.BL = 4.66319851;
    rec.Sd = 0.0226980069;
    rec.Vas = 0.0234;
    rec.Le = 0.0013;
    rec.spl = 91.0740565;
    // Guards the test's own premise. If these conversions came back exact, a save that went
    // through the boxes would pass unnoticed.
    QVERIFY(rec.mms * 1000 / 1000 != rec.mms);
    QVERIFY(rec.Le * 1000 * 0.001 != rec.Le);
    QVERIFY(m_db->saveDriver(rec));
    auto w = makeForm();
    w->loadRecord(m_db->loadDriver(rec.id));
    typeInto(numberBox(w.get(), kQts), QStringLiteral("0.5"));
    clickSave(w.get());
    const DriverRecord s = m_db->loadDriver(rec.id);
    QCOMPARE(s.Qts, 0.5); // typed: the box's value
    // Bit for bit, not within QCOMPARE's relative tolerance.
    const std::pair<const char*, double DriverRecord::*> kept[] = {
        {"Qms", &DriverRecord::Qms}, {"Qes", &DriverRecord::Qes}, {"mms", &DriverRecord::mms},
        {"Cms", &DriverRecord::Cms}, {"Rms", &DriverRecord::Rms}, {"BL", &DriverRecord::BL},
        {"Sd", &DriverRecord::Sd},   {"Dd", &DriverRecord::Dd},   {"Vas", &DriverRecord::Vas},
        {"Le", &DriverRecord::Le},   {"spl", &DriverRecord::spl}};
    // The member pointers allow one exact == for each field. On a mismatch 17 significant digits
    // are printed, enough to tell any two different doubles apart.
    for (const auto& [name, field] : kept)
        QVERIFY2(s.*field == rec.*field,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(QLatin1String(name), QString::number(s.*field, 'g', 17),
                                     QString::number(rec.*field, 'g', 17))));
}

// Sends a stored driver through the quick form's calculation into the datasheet form and saves it.
// The id and the figures that the quick form does not calculate have to survive the passage.
void TestDatasheetSave::quickFormRoadKeepsDatasheetFigures() {
    DriverRecord rec = measuredDriver();
    QVERIFY(m_db->saveDriver(rec));

    QuickEntryWidget quick(m_db.get());
    quick.loadRecord(m_db->loadDriver(rec.id));
    auto w = makeForm();
    // Runs directly, so the datasheet form is filled by the time the click below returns.
    connect(&quick, &QuickEntryWidget::recordCalculated, w.get(),
            &DatasheetEntryWidget::loadRecord);
    QTest::mouseClick(button(&quick, QStringLiteral("  Calculate && Continue to Entry  ")),
                      Qt::LeftButton);
    QCOMPARE(lineEdit(w.get(), kMake)->text(), QStringLiteral("Acme"));
    clickSave(w.get());
    // The stored id came along through both forms, so the save updates the row instead of adding a
    // second Acme W8.
    QCOMPARE(m_saved, QList<int>{rec.id});
    QCOMPARE(m_db->driverCount(), 1);

    const DriverRecord s = m_db->loadDriver(rec.id);
    QCOMPARE(s.Xmax, 6.5);
    QCOMPARE(s.Xlim, 12.25);
    QCOMPARE(s.Pe, 80.0);
    QCOMPARE(s.Hg, 6.2);
    QCOMPARE(s.KLe, 0.01234);
    // Vd = Sd·Xmax with Sd = π·0.085² m²: 226.98 cm²·0.65 cm = 147.54 cm³.
    QVERIFY(std::fabs(s.Vd - s.Sd * 6.5e-3 * 1e6) < 1e-9);
    QVERIFY(std::fabs(s.Vd - 147.54) < 0.005);
    // The measured parameters came through: Qts = 0.8314 by hand (see the quick form test).
    QVERIFY(std::fabs(s.Qts - 0.8314) < 5e-4);
    QCOMPARE(s.field_origins, quint64(3582));
    QCOMPARE(s.user_entered_fields, quint64(513));
}

void TestDatasheetSave::heldValuesNamedBeforeTheyAreSavedOver_data() {
    // The numbers follow the button order that the test checks in the box. Closing the box must
    // act like Cancel.
    QTest::addColumn<int>("answer"); // button index: keep, replace, Cancel; -1 box closed
    QTest::newRow("keep the stored values") << 0;
    QTest::newRow("replace them") << 1;
    QTest::newRow("cancel") << 2;
    QTest::newRow("box closed") << -1;
}

// Follows values outside the field ranges from loading to saving: they are named on opening, asked
// about on saving, and then kept, replaced or left alone with the whole save.
void TestDatasheetSave::heldValuesNamedBeforeTheyAreSavedOver() {
    QFETCH(int, answer);
    DriverRecord row = beyondTheFields();
    QVERIFY(m_db->saveDriver(row));
    auto w = makeForm();
    w->loadRecord(m_db->loadDriver(row.id)); // held, as the pages read it
    QCOMPARE(numberBox(w.get(), kFs)->value(), 2000.0);
    // The form says what it holds before anything is saved.
    QCOMPARE(status(w.get())->text(),
             QStringLiteral("Stored beyond what the fields take: fₛ 2500 Hz, Qts 150, Vas -50 L, "
                            "Xmax 999 mm. The fields show these held to their ranges; saving asks "
                            "before it writes over them."));
    QVERIFY(numberBox(w.get(), kFs)
                ->toolTip()
                .startsWith(QStringLiteral("Stored as 2500 Hz; this field takes 0 to 2000.")));
    // Re = 5.8 is within its range, so its field carries no note.
    QVERIFY(numberBox(w.get(), kRe)->toolTip().isEmpty());

    // Only the notes are edited.
    typeNotes(w.get(), QStringLiteral(", checked"));
    // Set before the click, because the question is asked and answered while the save is still
    // running.
    m_prompt.chooseAnswer = answer;
    clickSave(w.get());

    const QList<RecordingPrompt::Call> asked = m_prompt.callsOf(QStringLiteral("choose"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Values beyond the fields"));
    // Every value the save would write over, as stored and as the form has it.
    for (const char* line :
         {"\n  fₛ: stored 2500 Hz, the form has 2000 Hz", "\n  Qts: stored 150, the form has 100",
          "\n  Vas: stored -50 L, the form has 0 L",
          "\n  Xmax: stored 999 mm, the form has 200 mm"})
        QVERIFY2(asked[0].text.contains(QString::fromUtf8(line)), qPrintable(asked[0].text));
    QCOMPARE(asked[0].buttons,
             (QStringList{"Keep Stored Values", "Replace Them", QStringLiteral("Cancel")}));

    // loadDriver would return fs held to 2000 whichever value the row has, so only the unadjusted
    // read can tell "kept" from "replaced".
    const DriverRecord after = m_db->loadDriverAsStored(row.id);
    if (answer == 0 || answer == 1) {
        QCOMPARE(m_saved, QList<int>{row.id});
        // The edited notes are saved with either answer; the choice concerns just the four values
        // beyond the ranges.
        QCOMPARE(after.notes, QStringLiteral("from the old tool, checked"));
        const bool kept = answer == 0;
        QCOMPARE(after.fs, kept ? 2500.0 : 2000.0);
        QCOMPARE(after.Qts, kept ? 150.0 : 100.0);
        // Vas is held at the lower end of its range, so replacing gives 0 and not an upper limit.
        QCOMPARE(after.Vas, kept ? -0.05 : 0.0);
        QCOMPARE(after.Xmax, kept ? 999.0 : 200.0);
        QCOMPARE(after.Re, 5.8);
    } else {
        // Nothing written.
        QVERIFY(m_saved.isEmpty());
        QCOMPARE(after.notes, QStringLiteral("from the old tool"));
        QCOMPARE(after.fs, 2500.0);
        QCOMPARE(status(w.get())->text(),
                 QStringLiteral("Not saved; the stored values are unchanged."));
    }
}

// Both answers that lead to a write are tried, since neither may get past the check for outside
// changes.
void TestDatasheetSave::heldValueChangedElsewhereIsNotOverwritten_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("keep the stored values") << 0;
    QTest::newRow("replace them") << 1;
}

void TestDatasheetSave::heldValueChangedElsewhereIsNotOverwritten() {
    QFETCH(int, answer);
    DriverRecord row = beyondTheFields();
    QVERIFY(m_db->saveDriver(row));
    DriverDatabase other(m_dir->filePath(QStringLiteral("drivers.db")), QStringLiteral("copy_b"));
    QVERIFY2(other.open(), qPrintable(other.lastError()));
    auto w = makeForm();
    w->loadRecord(m_db->loadDriver(row.id));

    // The other copy's tool changes 2500 Hz to 2600 Hz: the form shows 2000 Hz for both.
    {
        // A direct UPDATE changes this one column and nothing else in the row. The block ends the
        // query before its connection is closed.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("copy_b")));
        QVERIFY(q.prepare(QStringLiteral("UPDATE drivers SET fs=2600 WHERE id=?")));
        q.addBindValue(row.id);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    typeNotes(w.get(), QStringLiteral(", checked"));
    m_prompt.chooseAnswer = answer;
    clickSave(w.get());
    QVERIFY(m_saved.isEmpty());
    const DriverRecord after = other.loadDriverAsStored(row.id);
    // Read as stored, because 2500 and 2600 would both come back as 2000 from the adjusted read.
    QCOMPARE(after.fs, 2600.0);
    QCOMPARE(after.notes, QStringLiteral("from the old tool"));
    QVERIFY2(status(w.get())->text().startsWith(
                 QStringLiteral("Not saved: driver id=%1 was changed or replaced elsewhere")
                     .arg(row.id)),
             qPrintable(status(w.get())->text()));
}

// Checks when a refusal message goes away by itself: the one about missing names follows the
// typing, while other messages wait for the next save.
void TestDatasheetSave::namesRequiredClearsOnceBothAreFilled() {
    auto w = makeForm();
    typeInto(numberBox(w.get(), kFs), QStringLiteral("40"));
    clickSave(w.get());
    const QString required = QStringLiteral("Manufacturer and Model are required.");
    QCOMPARE(status(w.get())->text(), required);
    typeInto(lineEdit(w.get(), kMake), QStringLiteral("Acme"));
    QCOMPARE(status(w.get())->text(), required); // the model is still missing
    // The typed text replaces the whole field, so the model is three blanks here and the message
    // has to stay.
    typeInto(lineEdit(w.get(), kModel), QStringLiteral("   "));
    QCOMPARE(status(w.get())->text(), required); // blanks only count as empty
    typeInto(lineEdit(w.get(), kModel), QStringLiteral("W8"));
    QCOMPARE(status(w.get())->text(), QString());

    // Another reason stays until the next save.
    typeInto(numberBox(w.get(), kFs), QStringLiteral("0"));
    // Both names are filled now, so this save gets as far as the check of fs and fails there.
    clickSave(w.get());
    QCOMPARE(status(w.get())->text(), QStringLiteral("fₛ must be > 0."));
    // Editing a name must not clear a message that is about fs, although the same edit cleared the
    // message about names before.
    typeInto(lineEdit(w.get(), kModel), QStringLiteral("W10"));
    QCOMPARE(status(w.get())->text(), QStringLiteral("fₛ must be > 0."));
    QVERIFY(m_saved.isEmpty());
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDatasheetSave)
#include "tst_datasheet_save.moc"
