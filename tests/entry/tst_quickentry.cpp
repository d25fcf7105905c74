/*
 * Drives the quick measurement form as a user would, typing into boxes found by their visible
 * labels and clicking its buttons, then compares what comes out with figures worked out by hand.
 * Results are read in two places: the record caught from the recordCalculated signal, and the
 * texts of the status line, result rows and hints. Tests share one set of readings, usually typed
 * whole before a single value is changed. Settings are emptied and a new database is made before
 * each run, so a test that needs stored defaults must write them before it builds its form.
 */
#include "driverdb.h"
#include "quickentrywidget.h"
#include "theme.h"
#include "tst_datasheet_kit.h"

#include <QGroupBox>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The worked example, typed row by row; label and text as the user sees and types them.
const QList<QPair<QString, QString>> kWorkedExample = {
    {QStringLiteral("Rₑ – voice coil DC resistance:"), QStringLiteral("6")},
    {QStringLiteral("fₛ  – free-air resonance:"), QStringLiteral("48")},
    {QStringLiteral("V at peak (voltage across driver at fₛ):"), QStringLiteral("0.5")},
    {QStringLiteral("f₁  – lower side frequency (Z = Z₁):"), QStringLiteral("40")},
    {QStringLiteral("f₂  – upper side frequency (Z = Z₂):"), QStringLiteral("60")},
    {QStringLiteral("Δm  – added mass (plasticine):"), QStringLiteral("10")},
    {QStringLiteral("f₀  – resonance with mass:"), QStringLiteral("35")},
    {QStringLiteral("Dᵈ  – piston diameter (mid-surround):"), QStringLiteral("170")},
    {QStringLiteral("V at Zmin – voltage at impedance minimum:"), QStringLiteral("0.1")},
    {QStringLiteral("f₃  – frequency at Zmin + 3 dB:"), QStringLiteral("300")},
};

// The text must match exactly, including the padding blanks and the doubled ampersand: "&&" is how
// Qt writes a literal "&" in a button, and text() returns it undecoded.
QPushButton* buttonNamed(QWidget* page, const QString& text) {
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Gives nullptr until the form has written one of the two texts, so a caller that expects a
// message should check the pointer first.
QLabel* statusLabel(QWidget* page) {
    // The status line sits right after the button row: the only plain, word-wrapped label
    // whose text starts with one of the form's two status texts.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Validation error: ")) ||
            l->text().startsWith(QStringLiteral("Calculated — ")))
            return l;
    return nullptr;
}

// Finds the group even while it is hidden, which is what lets callers ask it for isHidden().
QGroupBox* resultsGroup(QWidget* page) {
    for (QGroupBox* g : page->findChildren<QGroupBox*>())
        if (g->title() == QStringLiteral("Calculated Thiele/Small Parameters")) return g;
    return nullptr;
}

// The value label in the results row whose parameter text is `parameter`.
QString resultValue(QWidget* page, const QString& parameter) {
    QGroupBox* g = resultsGroup(page);
    // A missing group or a layout of another kind ends in an empty string, so the caller's
    // comparison fails with a readable message instead of a crash.
    auto* grid = g ? qobject_cast<QGridLayout*>(g->layout()) : nullptr;
    if (!grid) return {};
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Column 1 holds the parameter text and column 2 the value. itemAtPosition() is null for
        // an empty cell, so rows without both are passed over.
        QLayoutItem* p = grid->itemAtPosition(r, 1);
        QLayoutItem* v = grid->itemAtPosition(r, 2);
        auto* pl = p ? qobject_cast<QLabel*>(p->widget()) : nullptr;
        if (pl && pl->text() == parameter && v) return qobject_cast<QLabel*>(v->widget())->text();
    }
    return {};
}

QRadioButton* radio(QWidget* page, const QString& text) {
    for (QRadioButton* r : page->findChildren<QRadioButton*>())
        if (r->text() == text) return r;
    return nullptr;
}

// The visible hint labels whose text contains `needle`.
QLabel* visibleHint(QWidget* page, const QString& needle) {
    // isHidden() reads the label's own flag, unlike isVisible(), which also depends on the
    // parents. The first match wins, so a needle must be specific enough to fit one hint.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (!l->isHidden() && l->text().contains(needle)) return l;
    return nullptr;
}

} // namespace

class TestQuickEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExampleTypedAndCalculated();
    void invalidReadingsGiveNoRecord_data();
    void invalidReadingsGiveNoRecord();
    void liveHintsFollowReadingsAndFormat();
    void clearTakesMeasurementDefaults();
    void storedDefaultsWithoutANumber_data();
    void storedDefaultsWithoutANumber();
    void storedDefaultsHeldToTheFields_data();
    void storedDefaultsHeldToTheFields();
    void reopenedDriverKeepsWhatMeasurementNeverDerives();
    void loadedDriverFillsBoxes();
    void verifyRowColourAtThreePercent_data();
    void verifyRowColourAtThreePercent();
    void hintsMoveNoField_data();
    void hintsMoveNoField();

private:
    // Leaves the series resistor and the applied voltage alone. The expected figures therefore
    // rest on the defaults of 50 Ω and 1 V, and hold only while no other defaults are stored.
    void typeWorkedExample(QuickEntryWidget& w);
    // Declared before m_db so that it is destroyed after it: the database file lives in this
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};

void TestQuickEntry::initTestCase() {
    // Fixes the decimal point, so that typed "0.5" and shown "0.6667 V" mean the same on every
    // system. Must run before a form is built, since widgets take the default locale when they are
    // created.
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_quickentry"));
    Theme::instance().applyToApplication(qApp);
}

// Qt Test calls this before every test function and again for every data row, so no row sees the
// settings or drivers of the one before.
void TestQuickEntry::init() {
    QSettings().clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
}

void TestQuickEntry::cleanup() {
    // The database must go first; removing the directory under an open file would fail on some
    // platforms.
    m_db.reset();
    m_dir.reset();
}

void TestQuickEntry::typeWorkedExample(QuickEntryWidget& w) {
    for (const auto& [label, text] : kWorkedExample)
        typeInto(numberBox(&w, label), text);
}

void TestQuickEntry::workedExampleTypedAndCalculated() {
    QuickEntryWidget w(m_db.get());
    w.show();
    // The blanks around the name are deliberate: the record must carry "Acme" without them.
    typeInto(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Manufacturer / Make:"))),
             QStringLiteral("  Acme  "));
    typeInto(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Model:"))),
             QStringLiteral("W8"));
    typeWorkedExample(w);

    QList<DriverRecord> emitted;
    // Connected after the typing and before the click, so the list holds just what the button
    // causes.
    connect(&w, &QuickEntryWidget::recordCalculated, this,
            [&emitted](const DriverRecord& r) { emitted << r; });
    QTest::mouseClick(buttonNamed(&w, QStringLiteral("  Calculate && Continue to Entry  ")),
                      Qt::LeftButton);
    // Checked before first() is called, because first() must not be used on an empty list.
    // QCOMPARE leaves the test when it fails.
    QCOMPARE(emitted.size(), 1);
    const DriverRecord& r = emitted.first();

    // By hand: Zmax = 50·0.5/(1 − 0.5) = 50 Ω; R0 = 50/6; Qms = 48/(60 − 40)·√R0 = 6.928;
    // Qes = Qms/(R0 − 1) = 0.9448; Qts = Qms·Qes/(Qms + Qes) = 0.8314;
    // mms = 0.010/((48/35)² − 1) = 11.35 g; Rms = 2π·48·mms/Qms = 0.4942 kg/s;
    // BL = √((50 − 6)·Rms) = 4.663 T·m; Cms = 1/((2π·48)²·mms) = 0.9684 mm/N;
    // Sd = π·0.085² = 227.0 cm²; Vas = Cms·1.2·344²·Sd² = 70.85 L; Zmin = 50·0.1/0.9 = 5.556 Ω.
    const double tol = 5e-4; // four significant figures
    // The record holds SI units while the form takes and shows handier ones, hence the factors: 10
    // g typed is 0.010 kg here, 170 mm is 0.170 m, and mms of 0.01135 kg is compared as 11.35 g.
    QCOMPARE(r.Zmax, 50.0);
    QVERIFY(closeTo(r.Qms, 6.928, tol));
    QVERIFY(closeTo(r.Qes, 0.9448, tol));
    QVERIFY(closeTo(r.Qts, 0.8314, tol));
    QVERIFY(closeTo(r.mms * 1000, 11.35, tol));
    QVERIFY(closeTo(r.Rms, 0.4942, tol));
    QVERIFY(closeTo(r.BL, 4.663, tol));
    QVERIFY(closeTo(r.Cms * 1000, 0.9684, tol));
    QVERIFY(closeTo(r.Sd * 1e4, 227.0, tol));
    QVERIFY(closeTo(r.Vas * 1000, 70.85, tol));
    QVERIFY(closeTo(r.Zmin, 5.556, tol));
    QCOMPARE(r.delta_m, 0.010);
    QCOMPARE(r.Dd, 0.170);
    QCOMPARE(r.make, QStringLiteral("Acme"));
    QCOMPARE(r.model, QStringLiteral("W8"));
    QCOMPARE(r.field_origins, quint64(3582));
    QCOMPARE(r.user_entered_fields, quint64(513));
    // An id of -1 marks a new driver. A record that was loaded keeps its own id instead, as the
    // reopened driver 7 does further down.
    QCOMPARE(r.id, -1);

    QCOMPARE(statusLabel(&w)->text(),
             QStringLiteral("Calculated — opening entry form for review."));
    QVERIFY(!resultsGroup(&w)->isHidden());
    // Rows show rounded text, not the record's full value: 0.8314 appears as 0.831 with three
    // decimals.
    QCOMPARE(resultValue(&w, QStringLiteral("Total Q-factor")), QStringLiteral("0.831"));
    QCOMPARE(resultValue(&w, QStringLiteral("Equivalent air volume")), QStringLiteral("70.846"));
    // √(40·60) = 48.99 Hz, (48.99 − 48)·100/48 = +2.06 %: inside 3 %, green.
    QCOMPARE(resultValue(&w, QStringLiteral("Resonance verify")),
             QStringLiteral("<span style='color:#27ae60'>48.99 Hz  (+2.06 % deviation)</span>"));
    QCOMPARE(m_db->driverCount(), 0); // the form never stores

    // After clear() the next record is a new driver again.
    w.clear();
    // clear() sets the readings back to 0, so they must be typed again or the second click would
    // have nothing to calculate from.
    typeWorkedExample(w);
    QTest::mouseClick(buttonNamed(&w, QStringLiteral("  Calculate && Continue to Entry  ")),
                      Qt::LeftButton);
    QCOMPARE(emitted.size(), 2);
    QCOMPARE(emitted.last().id, -1);
}

void TestQuickEntry::invalidReadingsGiveNoRecord_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString peak = QStringLiteral("V at peak (voltage across driver at fₛ):");
    // With 1 V applied, Zmax = 50·V/(1 − V) has a zero denominator at V = 1.
    QTest::newRow("peak at the applied voltage")
        << peak << QStringLiteral("1") << QStringLiteral("Zmax must be > Re");
    // Past the applied voltage the same formula turns negative: 50·1.2/(1 − 1.2) = -300 Ω.
    QTest::newRow("peak above the applied voltage")
        << peak << QStringLiteral("1.2") << QStringLiteral("Zmax must be > Re");
    // 50·0.1/0.9 = 5.56 Ω, below Rₑ 6 Ω.
    QTest::newRow("Zmax below Re")
        << peak << QStringLiteral("0.1") << QStringLiteral("Zmax must be > Re");
    // 60 Hz equals f₂ of the worked example, so this is the limit case: equal frequencies are
    // refused too, since Qms divides by f₂ − f₁.
    QTest::newRow("f1 not below f2") << QStringLiteral("f₁  – lower side frequency (Z = Z₁):")
                                     << QStringLiteral("60") << QStringLiteral("f1 must be < f2");
}

void TestQuickEntry::invalidReadingsGiveNoRecord() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QuickEntryWidget w(m_db.get());
    w.show();
    typeWorkedExample(w);
    // Overwrites one reading of an otherwise valid set, so the message can come only from the rule
    // under test.
    typeInto(numberBox(&w, label), text);

    int emitted = 0;
    connect(&w, &QuickEntryWidget::recordCalculated, this, [&emitted] { ++emitted; });
    QTest::mouseClick(buttonNamed(&w, QStringLiteral("  Calculate && Continue to Entry  ")),
                      Qt::LeftButton);
    QCOMPARE(emitted, 0);
    QLabel* status = statusLabel(&w);
    // Without a message the helper returns nullptr, and the next line would dereference it.
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("Validation error: ") + message);
    QVERIFY(resultsGroup(&w)->isHidden());
    QCOMPARE(m_db->driverCount(), 0);
}

void TestQuickEntry::liveHintsFollowReadingsAndFormat() {
    QuickEntryWidget w(m_db.get());
    w.show();
    // The hints must follow from typing alone; Calculate is not clicked anywhere in this test.
    typeWorkedExample(w);
    // Zmax 50 Ω, Z12 = √(6·50) = 17.321 Ω, target 1·17.321/(50 + 17.321) = 0.2573 V.
    QVERIFY(visibleHint(&w, QStringLiteral("<b>50.00 Ω</b>")));
    QVERIFY(visibleHint(&w, QStringLiteral("<b>17.321 Ω</b>")));
    // The needle starts at the closing bracket of the tag and runs to the next tag, so it fits
    // only the complete number with its unit, not the tail of a longer one.
    QVERIFY(visibleHint(&w, QStringLiteral(">0.2573 V rms</span>")));
    // Zmin 5.556 Ω, Z_f3 = √2·5.556 = 7.857 Ω, target 7.857/(50 + 7.857) = 0.1358 V.
    QVERIFY(visibleHint(&w, QStringLiteral("Rₛ · V / (V<sub>applied</sub> − V) = <b>5.556 Ω</b>")));
    QVERIFY(visibleHint(&w, QStringLiteral(">0.1358 V rms</span>")));
    QVERIFY(visibleHint(&w, QStringLiteral("Z<sub>f3</sub> = √2 × 5.556 = 7.857 Ω.")));

    // The format changes units, not numbers: the targets stay 0.2573 and 0.1358 and only "rms"
    // becomes "pp". The box for V at Zmin takes the new suffix, while V at peak keeps a plain "V".
    radio(&w, QStringLiteral("Peak-to-peak  (oscilloscope Vpp mode)"))->click();
    QCOMPARE(numberBox(&w, QStringLiteral("V at Zmin – voltage at impedance minimum:"))->suffix(),
             QStringLiteral(" V pp"));
    QCOMPARE(numberBox(&w, QStringLiteral("V at peak (voltage across driver at fₛ):"))->suffix(),
             QStringLiteral(" V"));
    QVERIFY(visibleHint(&w, QStringLiteral(">0.2573 V pp</span>")));
    QVERIFY(visibleHint(&w, QStringLiteral(">0.1358 V pp</span>")));

    // A peak at the applied voltage, and Rₑ 0, hide both free-air hints.
    const QString peak = QStringLiteral("V at peak (voltage across driver at fₛ):");
    typeInto(numberBox(&w, peak), QStringLiteral("1"));
    QVERIFY(!visibleHint(&w, QStringLiteral("Zmax = ")));
    QVERIFY(!visibleHint(&w, QStringLiteral("Target voltage at f₁")));
    // Brings the hint back before the next case, which shows that hiding is not permanent and that
    // Rₑ 0 hides it by itself.
    typeInto(numberBox(&w, peak), QStringLiteral("0.5"));
    QVERIFY(visibleHint(&w, QStringLiteral("Zmax = ")));
    numberBox(&w, QStringLiteral("Rₑ – voice coil DC resistance:"))->setValue(0);
    QVERIFY(!visibleHint(&w, QStringLiteral("Zmax = ")));
    QVERIFY(!visibleHint(&w, QStringLiteral("Target voltage at f₁")));
}

void TestQuickEntry::clearTakesMeasurementDefaults() {
    QSettings s;
    // Both numbers differ from the standard 50 Ω and 1 V, so a form that ignored the settings
    // would be noticed. Another QSettings object in the same process sees these values at once.
    s.setValue(QStringLiteral("wizard/defaultRs"), 47.0);
    s.setValue(QStringLiteral("wizard/defaultVmeas"), 2.5);
    s.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Zoë"));
    s.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("bench 2"));
    QuickEntryWidget w(m_db.get());
    typeWorkedExample(w);
    w.clear();
    QCOMPARE(numberBox(&w, QStringLiteral("Series resistor Rₛ:"))->value(), 47.0);
    QCOMPARE(numberBox(&w, QStringLiteral("Applied voltage V:"))->value(), 2.5);
    QCOMPARE(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Measured by:")))->text(),
             QStringLiteral("Zoë"));
    QCOMPARE(w.findChild<QTextEdit*>()->toPlainText(), QStringLiteral("bench 2"));
    for (const auto& [label, text] : kWorkedExample) {
        QDoubleSpinBox* box = numberBox(&w, label);
        // A reading that was not taken is held as 0 and shown as a dash, so both the value and the
        // text are checked.
        QCOMPARE(box->value(), 0.0);
        QCOMPARE(box->text(), QStringLiteral("—"));
    }
    QVERIFY(
        radio(&w, QStringLiteral("RMS  (true-RMS meter / oscilloscope rms mode)"))->isChecked());
    QVERIFY(radio(&w, QStringLiteral("SVC – Single Voice Coil"))->isChecked());
}

void TestQuickEntry::storedDefaultsWithoutANumber_data() {
    QTest::addColumn<QVariant>("stored"); // for both the voltage and the resistor
    // An invalid QVariant means that nothing is written at all; the test asks isValid() before it
    // stores.
    QTest::newRow("nothing stored") << QVariant();
    // Qt converts the texts "nan" and "inf" to doubles without reporting an error, so a successful
    // conversion alone does not prove a usable number.
    QTest::newRow("nan") << QVariant(QStringLiteral("nan"));
    QTest::newRow("inf") << QVariant(QStringLiteral("inf"));
    QTest::newRow("-inf") << QVariant(QStringLiteral("-inf"));
    QTest::newRow("infinite double") << QVariant(qInf());
    // Here the conversion fails and yields 0, which held to the fields would show 0.01 V and 1 Ω
    // instead of the standard values.
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc"));
}

void TestQuickEntry::storedDefaultsWithoutANumber() {
    QFETCH(QVariant, stored);
    QSettings s;
    // Removing a group name removes every key below it, so the row with nothing stored really
    // starts without defaults.
    s.remove(QStringLiteral("wizard"));
    if (stored.isValid()) {
        s.setValue(QStringLiteral("wizard/defaultVmeas"), stored);
        s.setValue(QStringLiteral("wizard/defaultRs"), stored);
    }
    // The standard set-up, as the wizard takes it: 1 V across the driver and 50 Ω in series,
    // not the box maximum or minimum.
    QuickEntryWidget w(m_db.get());
    QCOMPARE(numberBox(&w, QStringLiteral("Applied voltage V:"))->value(), 1.0);
    QCOMPARE(numberBox(&w, QStringLiteral("Series resistor Rₛ:"))->value(), 50.0);
    s.remove(QStringLiteral("wizard"));
}

// These numbers are finite, however extreme, and so are moved to the nearest end of the field. An
// infinite value is treated differently: it falls back to the standard 50 Ω and 1 V.
void TestQuickEntry::storedDefaultsHeldToTheFields_data() {
    QTest::addColumn<QVariant>("rs");
    QTest::addColumn<QVariant>("vmeas");
    QTest::addColumn<double>("shownRs");
    QTest::addColumn<double>("shownVmeas");
    // Fields: 1 to 1000 Ω and 0.01 to 50 V; a stored number beyond them takes the field's end.
    QTest::newRow("huge") << QVariant(1e308) << QVariant(1e308) << 1000.0 << 50.0;
    // -5 Ω becomes 1 Ω and -1e308 V becomes 0.01 V, the lower ends.
    QTest::newRow("negative") << QVariant(-5.0) << QVariant(-1e308) << 1.0 << 0.01;
}

void TestQuickEntry::storedDefaultsHeldToTheFields() {
    QFETCH(QVariant, rs);
    QFETCH(QVariant, vmeas);
    QFETCH(double, shownRs);
    QFETCH(double, shownVmeas);
    QSettings s;
    s.setValue(QStringLiteral("wizard/defaultRs"), rs);
    s.setValue(QStringLiteral("wizard/defaultVmeas"), vmeas);
    QuickEntryWidget w(m_db.get());
    QCOMPARE(numberBox(&w, QStringLiteral("Series resistor Rₛ:"))->value(), shownRs);
    QCOMPARE(numberBox(&w, QStringLiteral("Applied voltage V:"))->value(), shownVmeas);
    s.remove(QStringLiteral("wizard"));
}

void TestQuickEntry::reopenedDriverKeepsWhatMeasurementNeverDerives() {
    DriverRecord stored;
    // The database is new and holds no driver 7, so whatever comes back must have been kept from
    // the loaded record.
    stored.id = 7;
    stored.make = QStringLiteral("Acme");
    stored.model = QStringLiteral("W8");
    stored.date_measured = QDate(2023, 5, 17);
    stored.Re = 6;
    stored.fs = 48;
    stored.Zmax = 50;
    stored.f1 = 40;
    stored.f2 = 60;
    stored.delta_m = 0.010;
    stored.fo = 35;
    stored.Dd = 0.170;
    // The impedance that 0.1 V across the driver gives with 1 V and 50 Ω in series, about 5.556 Ω.
    // It matches the worked example, so Qts must come out as 0.8314 again.
    stored.Zmin = 50.0 * 0.1 / 0.9;
    stored.f3 = 300;
    // The fields from here to KLe have to pass through the form unchanged. Xmax is in millimetres,
    // unlike Dd in metres, and it also feeds Vd: none is set here, yet the new record must carry
    // 147.54, in cm³.
    stored.Xmax = 6.5;
    stored.Xlim = 12.25;
    stored.Pe = 80;
    stored.Hg = 6.2;
    stored.KLe = 0.01234;

    QuickEntryWidget w(m_db.get());
    w.loadRecord(stored);
    QList<DriverRecord> emitted;
    connect(&w, &QuickEntryWidget::recordCalculated, this,
            [&emitted](const DriverRecord& r) { emitted << r; });
    QTest::mouseClick(buttonNamed(&w, QStringLiteral("  Calculate && Continue to Entry  ")),
                      Qt::LeftButton);
    QCOMPARE(emitted.size(), 1);
    const DriverRecord& r = emitted.first();
    QCOMPARE(r.id, 7);
    // The old measuring date must survive; recalculating does not make it a measurement of today.
    QCOMPARE(r.date_measured, QDate(2023, 5, 17));
    QCOMPARE(r.Xmax, 6.5);
    QCOMPARE(r.Xlim, 12.25);
    QCOMPARE(r.Pe, 80.0);
    QCOMPARE(r.Hg, 6.2);
    QCOMPARE(r.KLe, 0.01234);
    // Vd = Sd·Xmax = π·0.085² m²·6.5 mm = 226.98 cm²·0.65 cm = 147.54 cm³.
    QVERIFY(closeTo(r.Vd, 147.54, 1e-4));
    QVERIFY(closeTo(r.Qts, 0.8314, 5e-4));
}

void TestQuickEntry::loadedDriverFillsBoxes() {
    DriverRecord rec;
    rec.id = 3;
    rec.make = QStringLiteral("Acme");
    rec.model = QStringLiteral("T2");
    rec.fs = 40;
    rec.Re = 6;
    // Not the standard 1 V, with which the peak box would show 0.3333 V. The expected text thus
    // proves that the record's own voltage is used.
    rec.v_meas = 2.0;
    rec.r_series = 50;
    rec.Zmax = 25;
    QuickEntryWidget w(m_db.get());
    w.loadRecord(rec);
    // 2·25/(50 + 25) = 0.6667 V with the box's four decimals.
    QCOMPARE(numberBox(&w, QStringLiteral("V at peak (voltage across driver at fₛ):"))->text(),
             QStringLiteral("0.6667 V"));
    QCOMPARE(numberBox(&w, QStringLiteral("Applied voltage V:"))->value(), 2.0);
    // No Qts or Vas: the boxes are filled, no results shown.
    QVERIFY(resultsGroup(&w)->isHidden());
}

// Green stands for a deviation below 3 % in either direction; 3 % itself is already red.
void TestQuickEntry::verifyRowColourAtThreePercent_data() {
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("verify");
    QTest::addColumn<QString>("shown");
    // (30.9 − 30)·100/30 computes as 2.9999999999999951: still 3 %.
    QTest::newRow("3 % from 30 Hz") << 30.0 << 30.9
                                    << QStringLiteral("<span style='color:#e74c3c'>30.90 Hz  "
                                                      "(+3.00 % deviation)</span>");
    QTest::newRow("2.99 %") << 100.0 << 102.99
                            << QStringLiteral("<span style='color:#27ae60'>102.99 Hz  "
                                              "(+2.99 % deviation)</span>");
    // The sign does not matter for the colour: (97 − 100)·100/100 = -3 reaches the limit just as
    // +3 does.
    QTest::newRow("-3 %") << 100.0 << 97.0
                          << QStringLiteral("<span style='color:#e74c3c'>97.00 Hz  "
                                            "(-3.00 % deviation)</span>");
    // A zero deviation is still written with a plus sign.
    QTest::newRow("none") << 50.0 << 50.0
                          << QStringLiteral("<span style='color:#27ae60'>50.00 Hz  "
                                            "(+0.00 % deviation)</span>");
}

void TestQuickEntry::verifyRowColourAtThreePercent() {
    QFETCH(double, fs);
    QFETCH(double, verify);
    QFETCH(QString, shown);
    DriverRecord rec;
    rec.make = QStringLiteral("Acme");
    rec.model = QStringLiteral("X");
    rec.fs = fs;
    rec.fs_verify = verify;
    // Results appear only for a record that has Qts and Vas. The two values are otherwise
    // arbitrary, since the checked row depends on fs and fs_verify.
    rec.Qts = 0.4;
    rec.Vas = 0.05;
    QuickEntryWidget w(m_db.get());
    w.loadRecord(rec);
    // The form is never shown in this test, so isVisible() would be false whatever the group's
    // state; isHidden() still tells them apart.
    QVERIFY(!resultsGroup(&w)->isHidden());
    QCOMPARE(resultValue(&w, QStringLiteral("Resonance verify")), shown);
}

// Two widths, because wrapped text grows taller as its column narrows: a hint that fits its place
// at 1100 may need more room at 700.
void TestQuickEntry::hintsMoveNoField_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("laptop width") << 1100;
    QTest::newRow("narrow window") << 700;
}

// The live hints come and go as the voltages are typed; every box stays where it was, so the
// next click lands on the field the user aimed at.
void TestQuickEntry::hintsMoveNoField() {
    QFETCH(int, width);
    QuickEntryWidget w(m_db.get());
    w.resize(width, 620);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Places are measured against the scrolled content, not the window, so scrolling to a focused
    // box does not count as a move.
    QWidget* content = w.findChild<QScrollArea*>()->widget();
    const QList<QDoubleSpinBox*> boxes = content->findChildren<QDoubleSpinBox*>();
    // Ten readings plus the series resistor and the applied voltage make twelve. Without this
    // check an empty list would compare equal every time and the test would prove nothing.
    QVERIFY(boxes.size() >= 12);
    auto places = [&] {
        // A changed hint only posts a request for a new layout. Delivering it now is essential:
        // otherwise the old places would be read and a jump would go unnoticed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QRect> out;
        for (QDoubleSpinBox* b : boxes)
            out << QRect(b->mapTo(content, QPoint(0, 0)), b->size());
        return out;
    };
    // Typed before the first snapshot because the free-air hints stay hidden while Rₑ is 0.
    typeInto(numberBox(&w, QStringLiteral("Rₑ – voice coil DC resistance:")), QStringLiteral("6"));
    const QList<QRect> before = places();

    const QString peak = QStringLiteral("V at peak (voltage across driver at fₛ):");
    const QString minimum = QStringLiteral("V at Zmin – voltage at impedance minimum:");
    typeInto(numberBox(&w, peak), QStringLiteral("0.5"));
    // Proves that the hint did appear, so that equal places mean something.
    QVERIFY(visibleHint(&w, QStringLiteral("Target voltage at f₁")));
    QCOMPARE(places(), before);
    typeInto(numberBox(&w, minimum), QStringLiteral("0.1"));
    QVERIFY(visibleHint(&w, QStringLiteral("Target voltage for f₃")));
    QCOMPARE(places(), before);
    // And when they go again.
    typeInto(numberBox(&w, peak), QStringLiteral("1"));
    QVERIFY(!visibleHint(&w, QStringLiteral("Target voltage at f₁")));
    // Compared with the first snapshot, not the last one, so small shifts cannot add up unseen.
    QCOMPARE(places(), before);
}

// The class is declared in this source file, so its generated moc code has to be included below.
QTEST_MAIN(TestQuickEntry)
#include "tst_quickentry.moc"
