/*
 * Checks the figures on the wizard's results page and the record it emits when finished. Readings
 * are typed page by page through walkTo, turn up as text in the result labels, and leave through
 * recordReady as a DriverRecord. The numbers are held against two references: formulas worked out
 * here for one set of readings, and the quick entry form fed with the same readings. Further tests
 * cover readings that must be refused, the colour of the resonance check and notes that have to
 * stay plain text. Settings and theme are shared by the whole process and are reset before each
 * test.
 */
#include "wizardwalk.h"

#include "quickentrywidget.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <numbers>

using namespace walk;

namespace {

constexpr double kPi = std::numbers::pi;

// The parameter set of the default readings, by the textbook formulas: V 1, Rs 50, Rₑ 6,
// peak 0.5 V (Zmax 50 Ω), fₛ 48, f₁ 40, f₂ 60, Δm 10 g, f₀ 36, Dᵈ 165 mm, f₃ 400 Hz; air
// 1.2 kg/m³ and 344 m/s.
struct Expected {
    // The members are computed from top to bottom, each from ones declared above it, so their
    // order must be kept. Here 0.5 V across the driver leaves 0.5 V on the 50 Ω resistor, so both
    // carry the same current with the same voltage and the driver is 50 Ω too.
    double zmax = 50;
    // The same voltage divider at the impedance minimum: 0.1 V on the driver leaves 0.9 V on the
    // resistor, giving 50·0.1/0.9 = 5.556 Ω.
    double zmin = 50 * 0.1 / 0.9;
    double r0 = 50.0 / 6;
    // With r0 = 8.333 its root is 2.887, so Qms = 48/20·2.887 = 6.928, Qes = 6.928/7.333 = 0.945
    // and Qts = 0.831. The formulas need f₂ above f₁ and a peak impedance above Rₑ.
    double qms = 48.0 / (60 - 40) * std::sqrt(r0);
    double qes = qms / (r0 - 1);
    double qts = qms * qes / (qms + qes);
    // The added mass lowers the resonance from 48 to 36 Hz: (48/36)² − 1 = 0.778, so the moving
    // mass is 10 g / 0.778 = 12.86 g. With f₀ equal to fₛ the divisor would be 0.
    double mms = 0.010 / ((48.0 / 36) * (48.0 / 36) - 1);
    double rms = 2 * kPi * 48 * mms / qms;
    // The impedance rise above Rₑ at resonance is BL²/Rms. With Rms = 0.560 kg/s that makes BL² =
    // 44·0.560 = 24.6 and BL = 4.96 T·m.
    double bl = std::sqrt((50 - 6) * rms);
    double cms = 1 / ((2 * kPi * 48) * (2 * kPi * 48) * mms);
    double sd = kPi * 0.0825 * 0.0825;
    double vas = 1.2 * 344 * 344 * sd * sd * cms;
    // 6/(2π·400) = 2.387 mH, plus the fixed 0.025 mH, makes 2.412 mH. The tests that check the
    // inductance label repeat this formula with their own f₃, so a change has to reach them too.
    double le = 6 / (2 * kPi * 400) + 25e-6;
    // η₀ = 4π²·fₛ³·Vas / (c³·Qes); SPL = 10·log10(ρc/(2π·(20 µPa)²)) + 10·log10(η₀), the first
    // term 112.155 dB.
    double spl = 10 * std::log10(1.2 * 344 / (2 * kPi * 4e-10)) +
                 10 * std::log10(4 * kPi * kPi * std::pow(48, 3) * vas / (std::pow(344, 3) * qes));
};

// The tolerance is relative for magnitudes of 1 and above and absolute below that, so an expected
// 0 does not demand a bit-exact result. For a mass of 0.0129 kg the default allows 1e-9 kg. A NaN
// fails, because comparisons with it are false.
bool close(double got, double want, double rel = 1e-9) {
    return std::abs(got - want) <= rel * std::max(1.0, std::abs(want));
}

QAbstractButton* finish(QWizard& w) {
    return w.button(QWizard::FinishButton);
}

// The quick form's number box behind a row label.
QDoubleSpinBox* quickBox(QWidget* page, const QString& label) {
    // Rows are matched by the full label text, double spaces included, so a label reworded in the
    // quick form has to be changed in quickFormRecord as well.
    for (QFormLayout* form : page->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            // itemAt() returns null where a row has no item in that role, as with a widget that
            // spans the whole row, hence the checks before use.
            QLayoutItem* l = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* f = form->itemAt(row, QFormLayout::FieldRole);
            auto* text = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
            if (text && text->text() == label && f)
                if (auto* box = qobject_cast<QDoubleSpinBox*>(f->widget())) return box;
        }
    // qFatal() ends the program and does not return. Callers can therefore use the box without a
    // null check, and no return statement is needed here.
    qFatal("no quick form row %s", qPrintable(label));
}

void typeQuick(QWidget* form, const QString& label, double value, int decimals) {
    // Selecting the text first makes the keys replace the old number instead of being inserted
    // into it. QString::number() writes a decimal point and rounds to the places given, so 19.2
    // with two places is typed as 19.20.
    QDoubleSpinBox* b = quickBox(form, label);
    b->selectAll();
    QTest::keyClicks(b, QString::number(value, 'f', decimals));
}

// The same readings typed into the quick measurement form, and its record.
DriverRecord quickFormRecord(const Readings& r) {
    // The form is driven like the wizard, by typing and clicking, so its record is made from the
    // same numbers by the way a user would take. It gets a prompt of its own so that its messages
    // do not mix with the wizard's.
    QuickEntryWidget form(nullptr);
    RecordingPrompt prompt;
    form.setPrompt(&prompt);
    form.show();
    QSignalSpy spy(&form, &QuickEntryWidget::recordCalculated);
    typeQuick(&form, QStringLiteral("Series resistor Rₛ:"), r.rs, 1);
    typeQuick(&form, QStringLiteral("Applied voltage V:"), r.vmeas, 3);
    if (r.peakToPeak)
        for (QRadioButton* b : form.findChildren<QRadioButton*>())
            if (b->text().startsWith(QStringLiteral("Peak-to-peak"))) click(b);
    typeQuick(&form, QStringLiteral("Rₑ – voice coil DC resistance:"), r.re, 3);
    typeQuick(&form, QStringLiteral("fₛ  – free-air resonance:"), r.fs, 2);
    typeQuick(&form, QStringLiteral("V at peak (voltage across driver at fₛ):"), r.vpeak, 4);
    typeQuick(&form, QStringLiteral("f₁  – lower side frequency (Z = Z₁):"), r.f1, 2);
    typeQuick(&form, QStringLiteral("f₂  – upper side frequency (Z = Z₂):"), r.f2, 2);
    typeQuick(&form, QStringLiteral("Δm  – added mass (plasticine):"), r.dm_g, 2);
    typeQuick(&form, QStringLiteral("f₀  – resonance with mass:"), r.fo, 2);
    typeQuick(&form, QStringLiteral("Dᵈ  – piston diameter (mid-surround):"), r.dd_mm, 1);
    typeQuick(&form, QStringLiteral("V at Zmin – voltage at impedance minimum:"), r.vmin, 4);
    typeQuick(&form, QStringLiteral("f₃  – frequency at Zmin + 3 dB:"), r.f3, 1);
    // The button is found by its text. The record has to be emitted within the click, since the
    // spy is read straight afterwards with no waiting.
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("Calculate"))) click(b);
    // A refused form gives a default record here instead of failing the test, because this is a
    // plain function. The caller tells the two apart by checking that fs is above 0.
    if (spy.count() != 1) {
        qWarning() << "quick form gave no record" << prompt.calls.size();
        return {};
    }
    return spy.at(0).at(0).value<DriverRecord>();
}

} // namespace

// The two references complement each other: the worked set pins absolute values for one set of
// readings, while the comparison with the quick form covers further sets, where only agreement is
// asked for.
class TestWizardResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void workedReadingsGiveTheParameterSet();
    void sameSetAsTheQuickForm_data();
    void sameSetAsTheQuickForm();
    void verifyColour_data();
    void verifyColour();
    void finishRefusals_data();
    void finishRefusals();
    void refusedReadingShowsNoFigure();
    void subtitleNamesTheFinishButton();
    void roundTripRecomputesAndKeepsNotes();
    void notesStayPlainText_data();
    void notesStayPlainText();

private:
    // Walks every page with `r`, then presses Finish; the records emitted.
    QList<DriverRecord> finishWith(const Readings& r, RecordingPrompt& prompt,
                                   const QString& notes = {});
};

void TestWizardResults::initTestCase() {
    setUpApplication("tst_wizardresults");
    qRegisterMetaType<DriverRecord>();
}

void TestWizardResults::init() {
    QSettings().clear();
    // verifyColour changes the theme from row to row, so dark is set before each row and test, and
    // a colour never depends on what ran earlier.
    Theme::instance().setMode(Theme::Dark);
}

QList<DriverRecord> TestWizardResults::finishWith(const Readings& r, RecordingPrompt& prompt,
                                                  const QString& notes) {
    auto w = open(prompt);
    QSignalSpy spy(w.get(), &TSWizard::recordReady);
    // A walk that stops early returns an empty list and logs the page. Callers compare the list
    // size with 1 before they take the first record, so the stop fails the test there.
    if (!walkTo(*w, TSWizard::Results, r)) {
        qWarning() << "stopped on page" << w->currentId();
        return {};
    }
    if (!notes.isEmpty()) {
        auto* edit = child<QTextEdit>(w.get(), "notesEdit");
        // The notes may already hold a stored default. With the cursor at the end, typed text
        // follows it instead of landing in front.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, notes);
    }
    click(finish(*w));
    // The records are copied out because the spy and the wizard are both gone once this function
    // returns.
    QList<DriverRecord> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.at(0).value<DriverRecord>());
    return out;
}

void TestWizardResults::workedReadingsGiveTheParameterSet() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QSignalSpy spy(w.get(), &TSWizard::recordReady);
    Readings r;
    // The blanks around the make are there to show that the record keeps the text as typed,
    // without trimming.
    r.make = QStringLiteral("  Acme  ");
    QVERIFY(walkTo(*w, TSWizard::Results, r));
    // Expected holds SI units, while the labels show everyday ones, hence the factors below: kg to
    // g, m/N to mm/N, m³ to litres and H to mH by 1000, m² to cm² by 10000. The 2.83 V level is
    // higher than the plain one by 10·log10(8/6) = 1.25 dB, since 2.83² is about 8 and the coil
    // has 6 Ω.
    const Expected e;

    // Shown with the row's decimals.
    const std::pair<const char*, QString> shown[] = {
        {"resultRe", "6.000"},
        {"resultFs", "48.00"},
        {"resultQms", QString::number(e.qms, 'f', 3)},
        {"resultQes", QString::number(e.qes, 'f', 3)},
        {"resultQts", QString::number(e.qts, 'f', 3)},
        {"resultMms", QString::number(e.mms * 1000, 'f', 3)},
        {"resultCms", QString::number(e.cms * 1000, 'f', 3)},
        {"resultRms", QString::number(e.rms, 'f', 4)},
        {"resultBL", QString::number(e.bl, 'f', 3)},
        {"resultSd", QString::number(e.sd * 10000, 'f', 2)},
        {"resultVas", QString::number(e.vas * 1000, 'f', 3)},
        {"resultLe", QString::number(e.le * 1000, 'f', 4)},
        {"resultSpl", QString::number(e.spl, 'f', 2)},
        {"resultSpl283", QString::number(e.spl + 10 * std::log10(8.0 / 6), 'f', 2)},
    };
    // The texts are compared, not numbers, so a change in the count of decimals on the page fails
    // here too.
    for (const auto& [name, text] : shown)
        QCOMPARE(labelText(*w, name), text);

    QTest::keyClicks(child<QTextEdit>(w.get(), "notesEdit"), QStringLiteral("bench 2"));
    QVERIFY(finish(*w)->isVisible());
    click(finish(*w));
    // A clean set of readings finishes without a single message.
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(spy.count(), 1);
    const DriverRecord rec = spy.at(0).at(0).value<DriverRecord>();

    QCOMPARE(rec.id, -1);
    QCOMPARE(rec.make, QStringLiteral("  Acme  "));
    QCOMPARE(rec.model, QStringLiteral("W8"));
    QCOMPARE(rec.measured_by, QStringLiteral("Kim"));
    QCOMPARE(rec.date_measured, QDate::currentDate());
    QCOMPARE(rec.notes, QStringLiteral("bench 2"));
    QCOMPARE(rec.v_meas, 1.0);
    QCOMPARE(rec.r_series, 50.0);
    QCOMPARE(rec.voltage_mode, 0);
    QCOMPARE(rec.is_dvc, false);
    QCOMPARE(rec.dvc_wiring, 0);
    // This number and the next are pinned as they stand. The comparison with the quick form also
    // wants both equal to that form's, so a change has to be made for both ways of entry together.
    QCOMPARE(rec.field_origins, quint64(3582));
    QCOMPARE(rec.user_entered_fields, quint64(513));

    // These are in SI units, as the record holds them. Z12 is √(Rₑ·Zmax) = √(6·50) = √300, or
    // 17.32 Ω, and fs_verify is √(f₁·f₂) = √(40·60) = √2400, or 48.99 Hz, which is 2.1 % above fₛ.
    const std::pair<double, double> values[] = {
        {rec.Re, 6},
        {rec.fs, 48},
        {rec.f1, 40},
        {rec.f2, 60},
        {rec.fo, 36},
        {rec.f3, 400},
        {rec.delta_m, 0.010},
        {rec.Dd, 0.165},
        {rec.Zmax, e.zmax},
        {rec.Zmin, e.zmin},
        {rec.R0, e.r0},
        {rec.Qms, e.qms},
        {rec.Qes, e.qes},
        {rec.Qts, e.qts},
        {rec.mms, e.mms},
        {rec.Rms, e.rms},
        {rec.BL, e.bl},
        {rec.Cms, e.cms},
        {rec.Sd, e.sd},
        {rec.Vas, e.vas},
        {rec.Le, e.le},
        {rec.spl, e.spl},
        {rec.Z12, std::sqrt(300.0)},
        {rec.fs_verify, std::sqrt(2400.0)},
    };
    // The rows carry no names, so a failure reports the index counted from 0 in the list above:
    // value 22, for example, is Z12.
    for (std::size_t i = 0; i < std::size(values); ++i)
        QVERIFY2(close(values[i].first, values[i].second),
                 qPrintable(QStringLiteral("value %1: %2 against %3")
                                .arg(i)
                                .arg(values[i].first, 0, 'g', 12)
                                .arg(values[i].second, 0, 'g', 12)));
}

void TestWizardResults::sameSetAsTheQuickForm_data() {
    QTest::addColumn<Readings>("readings");
    QTest::newRow("rms") << Readings();
    // Only the voltage format differs from the first row, so a disagreement here but not there
    // points to how the format is handled.
    Readings pp;
    pp.peakToPeak = true;
    QTest::newRow("peak-to-peak, same numbers") << pp;
    // All twelve numbers differ from the default readings, so one that never reached its box in
    // the wizard would change the record. They also belong together: √(22·34.4) = 27.51 Hz against
    // an fₛ of 27.5.
    Readings other;
    other.vmeas = 2.83;
    other.rs = 100;
    other.re = 3.2;
    other.fs = 27.5;
    other.vpeak = 1.2;
    other.f1 = 22;
    other.f2 = 34.4;
    other.vmin = 0.11;
    other.f3 = 210;
    other.dm_g = 55;
    other.fo = 19.2;
    other.dd_mm = 260;
    QTest::newRow("subwoofer") << other;
}

void TestWizardResults::sameSetAsTheQuickForm() {
    QFETCH(Readings, readings);
    RecordingPrompt prompt;
    const QList<DriverRecord> got = finishWith(readings, prompt);
    QCOMPARE(got.size(), 1);
    const DriverRecord quick = quickFormRecord(readings);
    // Guards against the default record that quickFormRecord returns when the form gave none.
    QVERIFY(quick.fs > 0);
    const DriverRecord& wiz = got.first();
    // The mode is first checked against what was asked for, then between the two records. If both
    // ways of entry ignored the choice, comparing them with each other alone would still pass.
    QCOMPARE(wiz.voltage_mode, readings.peakToPeak ? 1 : 0);
    QCOMPARE(wiz.voltage_mode, quick.voltage_mode);
    QCOMPARE(wiz.id, -1);
    QCOMPARE(wiz.field_origins, quick.field_origins);
    QCOMPARE(wiz.user_entered_fields, quick.user_entered_fields);
    // fLe and Znom have no worked value in the first test; here they are at least held equal to
    // the quick form's.
    const double pairs[][2] = {
        {wiz.v_meas, quick.v_meas}, {wiz.r_series, quick.r_series},
        {wiz.Re, quick.Re},         {wiz.fs, quick.fs},
        {wiz.Zmax, quick.Zmax},     {wiz.f1, quick.f1},
        {wiz.f2, quick.f2},         {wiz.delta_m, quick.delta_m},
        {wiz.fo, quick.fo},         {wiz.Dd, quick.Dd},
        {wiz.Zmin, quick.Zmin},     {wiz.f3, quick.f3},
        {wiz.Z12, quick.Z12},       {wiz.fs_verify, quick.fs_verify},
        {wiz.R0, quick.R0},         {wiz.Qms, quick.Qms},
        {wiz.Qes, quick.Qes},       {wiz.Qts, quick.Qts},
        {wiz.mms, quick.mms},       {wiz.Rms, quick.Rms},
        {wiz.BL, quick.BL},         {wiz.Cms, quick.Cms},
        {wiz.Sd, quick.Sd},         {wiz.Vas, quick.Vas},
        {wiz.Le, quick.Le},         {wiz.fLe, quick.fLe},
        {wiz.spl, quick.spl},       {wiz.Znom, quick.Znom},
    };
    // The tolerance is a thousand times tighter than the default of close(). Both sides start from
    // the same typed digits, so nothing but rounding noise may separate them.
    for (std::size_t i = 0; i < std::size(pairs); ++i)
        QVERIFY2(close(pairs[i][0], pairs[i][1], 1e-12),
                 qPrintable(QStringLiteral("value %1: %2 against %3")
                                .arg(i)
                                .arg(pairs[i][0], 0, 'g', 15)
                                .arg(pairs[i][1], 0, 'g', 15)));
}

void TestWizardResults::verifyColour_data() {
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<double>("fs");
    QTest::addColumn<int>("mode");
    // A deviation of 3 % fails in either direction, the limit itself included. Since the two limit
    // rows come out a few ulps short in floating point, a bare comparison with 3 would let them
    // pass.
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("figures");
    // √(30.01·60) = 42.433 Hz against 41.2: +2.99 %.
    for (int mode : {int(Theme::Dark), int(Theme::Light)}) {
        const char* m = mode == Theme::Dark ? "dark" : "light";
        // addRow() formats its name like printf, so a percent sign is doubled there. The expected
        // figures are plain text and carry a single one.
        QTest::addRow("2.99 %%, %s", m)
            << 30.01 << 60.0 << 41.2 << mode << false << "42.43 Hz  (+2.99 % deviation)";
        // √(32.96·74.16) = 49.44 = 1.03·48 and √(31.04·69.84) = 46.56 = 0.97·48: exactly
        // 3 %, a few ulps short in floating point.
        QTest::addRow("+3 %%, %s", m)
            << 32.96 << 74.16 << 48.0 << mode << true << "49.44 Hz  (+3.00 % deviation)";
        QTest::addRow("-3 %%, %s", m)
            << 31.04 << 69.84 << 48.0 << mode << true << "46.56 Hz  (-3.00 % deviation)";
    }
}

void TestWizardResults::verifyColour() {
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(double, fs);
    QFETCH(int, mode);
    QFETCH(bool, fails);
    QFETCH(QString, figures);
    Theme::instance().setMode(Theme::Mode(mode));
    RecordingPrompt prompt;
    auto w = open(prompt);
    Readings r;
    r.f1 = f1;
    r.f2 = f2;
    r.fs = fs;
    QVERIFY(walkTo(*w, TSWizard::Results, r));
    const QString text = labelText(*w, "resultVerify");
    // The label holds a coloured span, so only its end is compared here. The colour in front of it
    // is checked on its own below.
    QVERIFY2(text.endsWith(QStringLiteral("'>%1</span>").arg(figures)), qPrintable(text));
    // Cuts the colour out of the markup: from a text such as "<span style='color:#86EFAC'>42.43
    // Hz" the part after the first colon is taken, then seven characters of it, the # and six
    // digits. This needs the colour to follow the first colon without a space.
    const QColor shown(text.section(QLatin1Char(':'), 1).left(7));
    if (fails) {
        QCOMPARE(shown, Theme::instance().statusError());
        return;
    }
    // The verify green, darkened in the light mode until it reads on the page.
    const QColor green = mode == Theme::Light ? QColor("#15803D") : QColor("#86EFAC");
    // 4.5 to 1 is the contrast that WCAG level AA asks for normal text. It is measured against the
    // page background of the current theme, so it holds for dark and light rows alike.
    QVERIFY(Theme::contrastRatio(shown, Theme::instance().pageBg()) >= 4.5);
    // Darkening may change the lightness but not the hue: 0.01 of the colour circle is 3.6
    // degrees.
    QVERIFY(qAbs(shown.hslHueF() - green.hslHueF()) < 0.01);
    if (mode == Theme::Dark) QCOMPARE(shown, green); // already reads there
}

void TestWizardResults::finishRefusals_data() {
    QTest::addColumn<double>("f3");
    QTest::addColumn<double>("vmin");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("note");
    // fₛ 48 Hz, V 1. The minimum-impedance page holds these now, where they are mended; the
    // results never show a figure worked out from them.
    QTest::newRow("f3 left at 0") << 0.0 << 0.1 << "f3"
                                  << "Must be above 0 Hz.";
    QTest::newRow("f3 at fs") << 48.0 << 0.1 << "f3"
                              << "Must be above fₛ (48.00 Hz).";
    QTest::newRow("f3 below fs") << 30.0 << 0.1 << "f3"
                                 << "Must be above fₛ (48.00 Hz).";
    // The limit itself has to be refused: with the whole 1 V on the driver none is left on the
    // series resistor, and the divider 50·1/(1 − 1) has no value.
    QTest::newRow("minimum at V") << 400.0 << 1.0 << "Zmin"
                                  << "Must be below the applied voltage (1.000 V).";
    QTest::newRow("minimum above V") << 400.0 << 1.5 << "Zmin"
                                     << "Must be below the applied voltage (1.000 V).";
}

void TestWizardResults::finishRefusals() {
    QFETCH(double, f3);
    QFETCH(double, vmin);
    QFETCH(QString, field);
    QFETCH(QString, note);
    RecordingPrompt prompt;
    auto w = open(prompt);
    QSignalSpy spy(w.get(), &TSWizard::recordReady);
    Readings r;
    r.f3 = f3;
    r.vmin = vmin;
    // The walk has to stop, and on the page that holds the bad reading, so the user meets the note
    // next to the box that needs changing.
    QVERIFY(!walkTo(*w, TSWizard::Results, r));
    QCOMPARE(w->currentId(), int(TSWizard::Physical));
    QCOMPARE(labelText(*w, qPrintable(field + "Note")), note);
    // The results label can be read although its page has not been reached. It still shows the
    // dash, so nothing was worked out from the refused reading.
    QCOMPARE(labelText(*w, "resultLe"), QStringLiteral("–"));
    QVERIFY(prompt.calls.isEmpty());
    // Mended on the page, the walk goes on with every other reading as typed.
    QVERIFY(walkTo(*w, TSWizard::Results));
    // The second walk uses the default readings, so f₃ is back at 400 Hz and the label shows
    // 2.4123.
    QCOMPARE(labelText(*w, "resultLe"),
             QString::number((6 / (2 * kPi * 400) + 25e-6) * 1000, 'f', 4));
    click(finish(*w));
    QCOMPARE(spy.count(), 1);
    QVERIFY(prompt.calls.isEmpty());
}

// Should a reading the rules refuse still reach the results, none of the figures is shown and
// the finish button refuses it with the rule's message.
void TestWizardResults::refusedReadingShowsNoFigure() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QSignalSpy spy(w.get(), &TSWizard::recordReady);
    QVERIFY(walkTo(*w, TSWizard::Identity));
    fill(*w, Readings());
    // setField() writes the value directly, after the minimum-impedance page has been left. That
    // page's own check is thus passed by, and the last one, at the finish button, is left to catch
    // it.
    w->setField(QStringLiteral("f3"), 0.0);
    next(*w);
    QCOMPARE(w->currentId(), int(TSWizard::Results));
    // One bad reading blanks the whole set, including figures such as resultRe and resultFs that
    // do not depend on f₃.
    for (const char* name : {"resultRe", "resultFs", "resultQts", "resultMms", "resultCms",
                             "resultVas", "resultLe", "resultSpl", "resultSpl283", "resultVerify"})
        QCOMPARE(labelText(*w, name), QStringLiteral("–"));
    click(finish(*w));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Validation error"));
    QCOMPARE(prompt.calls[0].text, QStringLiteral("f3 must be > 0 Hz"));
    // A refused finish leaves the wizard open on the results page and emits no record, so the
    // readings are still there to be changed.
    QCOMPARE(w->currentId(), int(TSWizard::Results));
    QCOMPARE(spy.count(), 0);
}

// The page names the button that finishes, as it reads.
void TestWizardResults::subtitleNamesTheFinishButton() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QVERIFY(walkTo(*w, TSWizard::Results));
    // The button text is read from the button itself, with the & that marks its shortcut removed.
    // Renaming the button without changing the subtitle therefore fails here.
    const QString subTitle = w->currentPage()->subTitle();
    QVERIFY2(subTitle.contains(QStringLiteral("click ") + finish(*w)->text().remove('&')),
             qPrintable(subTitle));
    QVERIFY2(!subTitle.contains(QStringLiteral("Finish")), qPrintable(subTitle));
}

void TestWizardResults::roundTripRecomputesAndKeepsNotes() {
    RecordingPrompt prompt;
    auto w = open(prompt);
    QSignalSpy spy(w.get(), &TSWizard::recordReady);
    QVERIFY(walkTo(*w, TSWizard::Results));
    QTest::keyClicks(child<QTextEdit>(w.get(), "notesEdit"), QStringLiteral("bench 2"));
    // Back to the minimum-impedance page, a new f₃, and forward again.
    while (w->currentId() > TSWizard::Physical)
        click(w->button(QWizard::BackButton));
    // Only f₃ differs from the default readings, so of the figures checked here the inductance has
    // to change and the notes must not.
    Readings r;
    r.f3 = 600;
    QVERIFY(walkTo(*w, TSWizard::Results, r));
    // 6/(2π·600) + 25 µH = 1.6165 mH, against 2.4123 mH on the first visit. A results page that
    // worked out its figures only once would still show the old value.
    const double le = 6 / (2 * kPi * 600) + 25e-6;
    QCOMPARE(labelText(*w, "resultLe"), QString::number(le * 1000, 'f', 4));
    // Entering the results page a second time must not put the stored default, or an empty text,
    // over what was typed there before.
    QCOMPARE(child<QTextEdit>(w.get(), "notesEdit")->toPlainText(), QStringLiteral("bench 2"));
    click(finish(*w));
    QCOMPARE(spy.count(), 1);
    const DriverRecord rec = spy.at(0).at(0).value<DriverRecord>();
    QVERIFY(close(rec.Le, le));
    QCOMPARE(rec.f3, 600.0);
    QCOMPARE(rec.notes, QStringLiteral("bench 2"));
}

void TestWizardResults::notesStayPlainText_data() {
    // A null text in this column means that no default is stored, and an empty one under "typed"
    // means that no key is pressed. The markup rows fail if the notes are ever read as HTML, which
    // would drop the tags, or if the line break is lost.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notes");
    QTest::newRow("nothing stored") << QString() << QString() << QString();
    QTest::newRow("stored") << "Bench 2, 21 °C" << QString() << "Bench 2, 21 °C";
    QTest::newRow("markup stored") << "<b>Bench</b> & <i>2</i>\nsecond line" << QString()
                                   << "<b>Bench</b> & <i>2</i>\nsecond line";
    QTest::newRow("markup typed") << QString() << "<h1>x</h1>"
                                  << "<h1>x</h1>";
}

void TestWizardResults::notesStayPlainText() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, notes);
    // The default has to be stored before finishWith, since that is where the wizard is opened.
    if (!stored.isNull()) QSettings().setValue(QStringLiteral("wizard/defaultNotes"), stored);
    RecordingPrompt prompt;
    const QList<DriverRecord> got = finishWith(Readings(), prompt, typed);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().notes, notes);
}

QTEST_MAIN(TestWizardResults)
#include "tst_wizardresults.moc"
