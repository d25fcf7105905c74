/*
 * Tests the advanced settings dialog by finding its widgets, chiefly by object name, changing them
 * and reading back the widgets and the stored QSettings. The theme switches as soon as its radio
 * button is clicked and has to be undone on Cancel, while the other values are written only on OK.
 * Before each test init puts the theme and the store back to a known state, so a dialog shows only
 * what that test has stored. The last three tests open the dialog through the main window with
 * whenModal and check what reaches pp::g_C, the status bar and the enclosure widget.
 */
#include "advancedsettingsdialog.h"
#include "enclosurewidget.h"
#include "mainwindow.h"
#include "ppcore.h"
#include "prompt.h"
#include "spinboxes.h"
#include "testsupport.h"
#include "theme.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Searches at any depth, since findChild is recursive, so it doesn't matter that most fields sit
// inside group boxes. A miss gives null and a warning with the name; callers use the result
// directly, so the warning tells which widget was wanted.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c) qWarning("missing child %s", name);
    return c;
}

// Gives the text as displayed, rounded and with its unit, such as "343.28 m/s"; the unrounded
// number comes from the dialog's speedOfSound().
QString readout(QWidget* dlg) {
    return child<QLabel>(dlg, "speedOfSoundLabel")->text();
}

// The form row a widget sits in: its group box title and the row's label text.
struct FormRow {
    // Empty when no group box was found around the field.
    QString group;
    // Empty when the group has no form layout or the form has no label for the field.
    QString label;
};

// Climbs one level at most. A widget whose parent is the group box is itself the form's field;
// otherwise its parent is taken, so for splMin the row widget is looked up and gives "SPL
// Response:". Anything nested deeper finds no group box and comes back as an empty FormRow, which
// then fails the caller's compare.
FormRow formRowOf(QWidget* w) {
    // A range box sits in a row widget, which is the form's field.
    QWidget* field = qobject_cast<QGroupBox*>(w->parentWidget()) ? w : w->parentWidget();
    auto* group = qobject_cast<QGroupBox*>(field->parentWidget());
    if (!group) return {};
    auto* form = qobject_cast<QFormLayout*>(group->layout());
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
    return {group->title(), label ? label->text() : QString()};
}

// Clicks the real button, so the way from the button box to the dialog's accept or reject is
// tested too, which a direct call to accept() would skip.
void press(QWidget* dlg, QDialogButtonBox::StandardButton which) {
    dlg->findChild<QDialogButtonBox*>()->button(which)->click();
}

} // namespace

class TestAdvancedSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this by its name before each test function, and before each row of the
    // data-driven ones.
    void init();

    void opensWithDefaults();
    void numberFields_data();
    void numberFields();
    void groupsCaptionsAndButtons();
    void readoutFollowsTheAirFields_data();
    void readoutFollowsTheAirFields();
    void storedValuesAreShown();
    void themeSwitchIsLiveAndCancelUndoesIt();
    void okStoresEverything();
    void fixedRangeRules();
    void resetThenCancelStoresNothing();
    void mainWindowHandsResultsOnOnlyAfterOk();
    void mainWindowCancelChangesNothing();
    void themeAloneSaysNothingOfTheSpeed();
};

void TestAdvancedSettings::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_advancedsettings"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1"));
    // The expected texts are written with a decimal point, as in "343.28 m/s". The default locale
    // has to be set before the widgets are created, because they take it over at construction.
    QLocale::setDefault(QLocale::c());
    QSettings().clear();
    Theme::instance().applyToApplication(qApp);
}

// The theme is set first and the store cleared second, so that a key the switch may write is
// removed with the rest. The theme has to be reset by hand because Theme::instance() outlives the
// single test.
void TestAdvancedSettings::init() {
    Theme::instance().setMode(Theme::Dark);
    QSettings().clear();
}

// With the store emptied by init and no ranges passed in, what shows here are the dialog's
// built-in defaults.
void TestAdvancedSettings::opensWithDefaults() {
    AdvancedSettingsDialog dlg(PlotRangeSettings{});
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Advanced Settings"));
    QCOMPARE(dlg.minimumWidth(), 420);
    QVERIFY(child<QRadioButton>(&dlg, "themeDark")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "themeLight")->isChecked());
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "temperatureBox")->value(), 20.0);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "humidityBox")->value(), 50.0);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "pressureBox")->value(), 1013.25);
    // 20 °C, 50 %, 1013.25 hPa: es = 611.657·exp(17.502·20/260.97) = 2339 Pa, x = 0.5·2339/101325
    // = 0.01154; c = 331.3·1.035963·√1.000369 = 343.278, shown with two decimals.
    QCOMPARE(readout(&dlg), QStringLiteral("343.28 m/s"));
    QCOMPARE(child<QLabel>(&dlg, "speedOfSoundLabel")->property("role").toString(),
             QStringLiteral("key"));
    // No stored range: every row loose, showing its limits, boxes disabled.
    for (const char* stem : {"spl", "gd", "volt", "exc", "pv", "max", "freq"}) {
        // The three widgets of a row share a stem: "spl" leads to splFixed, splMin and splMax.
        const QString s = QLatin1String(stem);
        auto* fixed = dlg.findChild<QCheckBox*>(s + "Fixed");
        auto* lo = dlg.findChild<FlexibleDoubleSpinBox*>(s + "Min");
        auto* hi = dlg.findChild<FlexibleDoubleSpinBox*>(s + "Max");
        // All three are checked before use, and the stem is printed so that a failure tells which
        // row is incomplete.
        QVERIFY2(fixed && lo && hi, stem);
        QVERIFY(!fixed->isChecked());
        QVERIFY(!lo->isEnabled() && !hi->isEnabled());
        QCOMPARE(lo->value(), lo->minimum());
        QCOMPARE(hi->value(), hi->maximum());
    }
    auto* freqMin = child<FlexibleDoubleSpinBox>(&dlg, "freqMin");
    QCOMPARE(freqMin->minimum(), 5.0);
    QCOMPARE(freqMin->maximum(), 2000.0);
    QCOMPARE(freqMin->suffix(), QStringLiteral(" Hz"));
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "excMax")->decimals(), 1);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "seriesResistorBox")->value(), 50.0);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "appliedVoltageBox")->value(), 1.0);
    QVERIFY(child<QLineEdit>(&dlg, "userNameEdit")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&dlg, "defaultNotesEdit")->text().isEmpty());
    // Toggling Fixed enables both boxes of its row.
    child<QCheckBox>(&dlg, "gdFixed")->setChecked(true);
    QVERIFY(child<FlexibleDoubleSpinBox>(&dlg, "gdMin")->isEnabled());
    QVERIFY(child<FlexibleDoubleSpinBox>(&dlg, "gdMax")->isEnabled());
}

// Each row gets a dialog of its own, so rows can't influence one another. The limits do double
// duty: they bound what can be entered, and they are what an unfixed range row displays. Changing
// the 5 Hz of the frequency row therefore also changes what opensWithDefaults and
// storedValuesAreShown expect of freqMin.
void TestAdvancedSettings::numberFields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step"); // 0: not checked
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("width");
    const QString air = QStringLiteral("Air Conditions");
    const QString ranges = QStringLiteral("Plot Ranges");
    const QString defaults = QStringLiteral("Measurement Defaults");
    QTest::newRow("temperature") << "temperatureBox" << air << "Temperature:" << -40.0 << 60.0
                                 << 0.5 << 1 << " °C" << 130;
    QTest::newRow("humidity") << "humidityBox" << air << "Relative humidity:" << 0.0 << 100.0 << 1.0
                              << 0 << " %" << 130;
    QTest::newRow("pressure") << "pressureBox" << air << "Air pressure:" << 800.0 << 1100.0 << 1.0
                              << 2 << " hPa" << 130;
    // Range rows: the minimum box here, its maximum box is checked alike.
    QTest::newRow("SPL") << "splMin" << ranges << "SPL Response:" << -40.0 << 140.0 << 0.0 << 0
                         << " dB" << 104;
    QTest::newRow("group delay") << "gdMin" << ranges << "Group Delay:" << 0.0 << 500.0 << 0.0 << 0
                                 << " ms" << 104;
    QTest::newRow("voltage") << "voltMin" << ranges << "Voltage:" << 0.0 << 500.0 << 0.0 << 0
                             << " V" << 104;
    QTest::newRow("excursion") << "excMin" << ranges << "Excursion:" << 0.0 << 200.0 << 0.0 << 1
                               << " mm" << 104;
    QTest::newRow("port speed") << "pvMin" << ranges << "Port speed:" << 0.0 << 200.0 << 0.0 << 1
                                << " m/s" << 104;
    QTest::newRow("max SPL") << "maxMin" << ranges << "Max SPL:" << -40.0 << 200.0 << 0.0 << 0
                             << " dB" << 104;
    QTest::newRow("frequency") << "freqMin" << ranges << "Frequency:" << 5.0 << 2000.0 << 0.0 << 0
                               << " Hz" << 104;
    QTest::newRow("series resistor")
        << "seriesResistorBox" << defaults << "Series resistor Rₛ:" << 1.0 << 1000.0 << 1.0 << 1
        << " Ω" << 130;
    // A double spin box rounds its value to its decimals. Three of them let a setting such as 2.83
    // V survive; with one decimal it would turn into 2.8.
    QTest::newRow("applied voltage")
        << "appliedVoltageBox" << defaults << "Applied voltage V:" << 0.01 << 50.0 << 0.1 << 3
        << " V" << 130;
}

// Checks one field, or both boxes of a range row, first for position and limits and then, with the
// dialog on screen, for room to show the largest value.
void TestAdvancedSettings::numberFields() {
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, label);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(QString, suffix);
    QFETCH(int, width);
    AdvancedSettingsDialog dlg(PlotRangeSettings{});
    QList<FlexibleDoubleSpinBox*> boxes{dlg.findChild<FlexibleDoubleSpinBox*>(name)};
    // "splMin" loses its last three letters and gains "Max", which gives "splMax". Fields without
    // the Min ending, such as temperatureBox, stay alone in the list.
    if (name.endsWith(QLatin1String("Min")))
        boxes << dlg.findChild<FlexibleDoubleSpinBox*>(name.chopped(3) + QStringLiteral("Max"));
    for (FlexibleDoubleSpinBox* box : boxes) {
        // findChild puts a null into the list when a name doesn't exist, so this has to come
        // before the first use of the box.
        QVERIFY(box);
        const FormRow row = formRowOf(box);
        QCOMPARE(row.group, group);
        QCOMPARE(row.label, label);
        QCOMPARE(box->minimum(), low);
        QCOMPARE(box->maximum(), high);
        if (step > 0) QCOMPARE(box->singleStep(), step);
        QCOMPARE(box->decimals(), decimals);
        QCOMPARE(box->suffix(), suffix);
        // The same number as minimum and maximum makes the width fixed. The layout can't widen the
        // box for a long value, which is why the text width is measured below.
        QCOMPARE(box->minimumWidth(), width);
        QCOMPARE(box->maximumWidth(), width);
    }
    // The widest value with its unit is shown whole, in the face the style sheet gives.
    dlg.show();
    // The measurement has to wait until the dialog is on screen: before that the layout hasn't
    // given the line edit its final size, and the style sheet's font may not be in effect.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (FlexibleDoubleSpinBox* box : boxes) {
        auto* edit = box->findChild<QLineEdit*>();
        // textFromValue returns the number without its unit, so the suffix is added to get the
        // whole text the line edit has to hold.
        const QString widest = box->textFromValue(box->maximum()) + box->suffix();
        QVERIFY2(edit->fontMetrics().horizontalAdvance(widest) <= edit->contentsRect().width(),
                 qPrintable(widest));
    }
}

void TestAdvancedSettings::groupsCaptionsAndButtons() {
    AdvancedSettingsDialog dlg(PlotRangeSettings{});
    // Top to bottom: four groups, the air caption between the second and the third (all in
    // the scrolling part), then the buttons.
    QStringList order;
    // Collects titles and texts in layout order. It is a std::function because the lambda calls
    // itself to go into the scroll area, whose contents are listed in its place; that puts the
    // groups ahead of the buttons that follow the area.
    const std::function<void(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            // Null for spacers and nested layouts. The casts below then give null as well, so such
            // items add nothing to the list.
            QWidget* w = layout->itemAt(i)->widget();
            // Only the title is taken and the group isn't entered. Captions inside a group
            // therefore stay out of the order, while the air caption, which stands between two
            // groups, shows up in it.
            if (auto* g = qobject_cast<QGroupBox*>(w))
                order << g->title();
            else if (auto* l = qobject_cast<QLabel*>(w))
                order << l->text();
            else if (qobject_cast<QDialogButtonBox*>(w))
                order << QStringLiteral("buttons");
            else if (auto* area = qobject_cast<QScrollArea*>(w))
                walk(area->widget()->layout());
        }
    };
    walk(dlg.layout());
    QCOMPARE(order, (QStringList{"Appearance", "Air Conditions",
                                 "Affects all vented-box enclosure calculations.\nFormula: ISO "
                                 "9613-1 / Cramer (1993).",
                                 "Plot Ranges", "Measurement Defaults", "buttons"}));

    // Captions: the range hint alone does not wrap.
    QStringList wrapped, unwrapped;
    for (QLabel* l : dlg.findChildren<QLabel*>(QStringLiteral("FormCaption")))
        (l->wordWrap() ? wrapped : unwrapped) << l->text();
    // Sorted so that the order in which the captions were created doesn't matter; the expected
    // list is in alphabetical order for the same reason.
    wrapped.sort();
    QCOMPARE(wrapped, (QStringList{"Affects all vented-box enclosure calculations.\nFormula: ISO "
                                   "9613-1 / Cramer (1993).",
                                   "The theme switches live across all pages.",
                                   "Used as the starting values for the Guided Wizard and Quick "
                                   "Measurement."}));
    QCOMPARE(unwrapped, QStringList{"Quicker: drag the numbers beside a plot. \"Lock scale\"\n"
                                    "above the plot keeps or releases them."});

    auto* dark = child<QRadioButton>(&dlg, "themeDark");
    auto* light = child<QRadioButton>(&dlg, "themeLight");
    QCOMPARE(dark->text(), QStringLiteral("Dark"));
    QCOMPARE(light->text(), QStringLiteral("Light"));
    QCOMPARE(formRowOf(dark->parentWidget()).label, QStringLiteral("Theme:"));
    // Sharing one button group makes the two choices exclude each other even if they had different
    // parents; the ids tell them apart, 0 for dark and 1 for light.
    QVERIFY(dark->group() && dark->group() == light->group());
    QCOMPARE(dark->group()->id(dark), 0);
    QCOMPARE(dark->group()->id(light), 1);
    QCOMPARE(formRowOf(child<QLabel>(&dlg, "speedOfSoundLabel")).label,
             QStringLiteral("Speed of sound:"));

    auto* name = child<QLineEdit>(&dlg, "userNameEdit");
    auto* notes = child<QLineEdit>(&dlg, "defaultNotesEdit");
    QCOMPARE(formRowOf(name).label, QStringLiteral("Your name:"));
    QCOMPARE(name->placeholderText(), QStringLiteral("pre-fills \"Measured by\""));
    QCOMPARE(formRowOf(notes).label, QStringLiteral("Default notes:"));
    QCOMPARE(notes->placeholderText(), QStringLiteral("e.g. gear used, room conditions…"));

    auto* buttons = dlg.findChild<QDialogButtonBox*>();
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* reset = child<QPushButton>(&dlg, "resetDefaultsButton");
    QCOMPARE(reset->text(), QStringLiteral("Reset to defaults"));
    // A button with the reset role neither accepts nor rejects, so pressing it leaves the dialog
    // open.
    QCOMPARE(buttons->buttonRole(reset), QDialogButtonBox::ResetRole);

    // Enter means OK, wherever the focus starts.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Looked at after show() because QDialogButtonBox settles the default button when the dialog
    // is being shown.
    QVERIFY(buttons->button(QDialogButtonBox::Ok)->isDefault());
    QVERIFY(!reset->isDefault());
}

void TestAdvancedSettings::readoutFollowsTheAirFields_data() {
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("RH");
    QTest::addColumn<double>("P");
    QTest::addColumn<QString>("shown");
    // c = 331.3·√((T+273.15)/273.15)·√(1 + 0.032·x), see tst_airconditions for the steps.
    QTest::newRow("25 °C") << 25.0 << 50.0 << 1013.25 << "346.22 m/s";
    // Without humidity x is 0 and the pressure drops out: 331.3·√(233.15/273.15) = 306.08.
    QTest::newRow("cold, dry, low") << -40.0 << 0.0 << 800.0 << "306.08 m/s";
    // The row with the largest humidity term: es = 20036 Pa at 60 °C, x = 20036/80000 = 0.2505,
    // and √1.008014 raises 365.88 to 367.34.
    QTest::newRow("hot, saturated, low") << 60.0 << 100.0 << 800.0 << "367.34 m/s";
    // Both roots are 1, so the leading constant appears unchanged.
    QTest::newRow("0 °C dry") << 0.0 << 0.0 << 1013.25 << "331.30 m/s";
}

void TestAdvancedSettings::readoutFollowsTheAirFields() {
    QFETCH(double, T);
    QFETCH(double, RH);
    QFETCH(double, P);
    QFETCH(QString, shown);
    AdvancedSettingsDialog dlg(PlotRangeSettings{});
    child<FlexibleDoubleSpinBox>(&dlg, "temperatureBox")->setValue(T);
    child<FlexibleDoubleSpinBox>(&dlg, "humidityBox")->setValue(RH);
    // In the rows at 1013.25 hPa this sets the value the box already has. An unchanged value emits
    // no signal, so in those rows the read-out has to be right from the temperature and humidity
    // changes alone.
    child<FlexibleDoubleSpinBox>(&dlg, "pressureBox")->setValue(P);
    QCOMPARE(readout(&dlg), shown);
}

// The dialog is never shown here, so the stored values have to be in the widgets once the
// constructor is done. The values differ from the defaults, so a field that ignored the store
// would be noticed.
void TestAdvancedSettings::storedValuesAreShown() {
    QSettings s;
    s.setValue("env/temperatureC", 12.5);
    s.setValue("env/humidityPct", 70);
    s.setValue("env/pressureHPa", 990);
    s.setValue("wizard/defaultRs", 100.0);
    s.setValue("wizard/defaultVmeas", 2.83);
    s.setValue("wizard/userName", "Ann");
    s.setValue("wizard/defaultNotes", "bench A");
    Theme::instance().setMode(Theme::Light);
    PlotRangeSettings r;
    r.excMin = 0.5;
    r.excMax = 12.5;
    r.freqMin = 20; // half a pair: shown as not fixed
    AdvancedSettingsDialog dlg(r);
    QVERIFY(child<QRadioButton>(&dlg, "themeLight")->isChecked());
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "temperatureBox")->value(), 12.5);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "humidityBox")->value(), 70.0);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "pressureBox")->value(), 990.0);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "seriesResistorBox")->value(), 100.0);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "appliedVoltageBox")->value(), 2.83);
    QCOMPARE(child<QLineEdit>(&dlg, "userNameEdit")->text(), QStringLiteral("Ann"));
    QCOMPARE(child<QLineEdit>(&dlg, "defaultNotesEdit")->text(), QStringLiteral("bench A"));
    QVERIFY(child<QCheckBox>(&dlg, "excFixed")->isChecked());
    QVERIFY(child<FlexibleDoubleSpinBox>(&dlg, "excMin")->isEnabled());
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "excMin")->value(), 0.5);
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "excMax")->value(), 12.5);
    QVERIFY(!child<QCheckBox>(&dlg, "freqFixed")->isChecked());
    // The 20 given above isn't shown: with no maximum to go with it, the row falls back to the
    // limit of its box.
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "freqMin")->value(), 5.0);
}

// Covers the one setting that takes effect before OK, and both ways of backing out of it.
void TestAdvancedSettings::themeSwitchIsLiveAndCancelUndoesIt() {
    AdvancedSettingsDialog dlg(PlotRangeSettings{});
    // Created after the dialog, so whatever happens during construction isn't counted: one signal
    // for the click, a second for going back.
    QSignalSpy changed(&Theme::instance(), &Theme::themeChanged);
    dlg.show();
    QTest::mouseClick(child<QRadioButton>(&dlg, "themeLight"), Qt::LeftButton);
    QCOMPARE(Theme::instance().mode(), Theme::Light); // live, before OK
    QCOMPARE(changed.size(), 1);
    // The mode alone isn't enough; the application's style sheet has to have been replaced with
    // the light one by this time.
    QCOMPARE(qApp->styleSheet(), Theme::instance().globalStylesheet());

    press(&dlg, QDialogButtonBox::Cancel);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(Theme::instance().mode(), Theme::Dark);
    QCOMPARE(changed.size(), 2);
    // The stored mode has to go back as well, or the next start would come up in the theme that
    // was cancelled.
    QCOMPARE(QSettings().value("ui/themeMode").toString(), QStringLiteral("dark"));

    // Escape cancels too.
    AdvancedSettingsDialog again(PlotRangeSettings{});
    again.show();
    QTest::mouseClick(child<QRadioButton>(&again, "themeLight"), Qt::LeftButton);
    // QDialog turns Escape into reject() without touching the Cancel button, so undoing the theme
    // has to hang on reject and not on the button's click.
    QTest::keyClick(&again, Qt::Key_Escape);
    QCOMPARE(Theme::instance().mode(), Theme::Dark);
}

// Changes something in each group and presses OK. The SPL row goes from fixed to loose and the
// port speed row from loose to fixed, so both directions are covered, and the current and
// impedance pairs check that ranges without a row aren't lost.
void TestAdvancedSettings::okStoresEverything() {
    PlotRangeSettings start;
    start.ampMin = 0.1; // no row in the dialog: must pass through
    start.ampMax = 4;
    start.ohmMin = 2;
    start.ohmMax = 40;
    start.splMin = 60;
    start.splMax = 110;
    AdvancedSettingsDialog dlg(start);
    dlg.show();
    QTest::mouseClick(child<QRadioButton>(&dlg, "themeLight"), Qt::LeftButton);
    child<FlexibleDoubleSpinBox>(&dlg, "temperatureBox")->setValue(25);
    child<FlexibleDoubleSpinBox>(&dlg, "humidityBox")->setValue(40);
    child<FlexibleDoubleSpinBox>(&dlg, "pressureBox")->setValue(1000);
    child<QCheckBox>(&dlg, "pvFixed")->setChecked(true);
    // Zero is a real lower limit. The ranges are optionals, so 0 has to be stored as a value and
    // not be taken for "not set"; the check on pvMin further down depends on it.
    child<FlexibleDoubleSpinBox>(&dlg, "pvMin")->setValue(0);
    child<FlexibleDoubleSpinBox>(&dlg, "pvMax")->setValue(25.5);
    child<QCheckBox>(&dlg, "splFixed")->setChecked(false);
    child<FlexibleDoubleSpinBox>(&dlg, "seriesResistorBox")->setValue(47);
    child<FlexibleDoubleSpinBox>(&dlg, "appliedVoltageBox")->setValue(0.5);
    child<QLineEdit>(&dlg, "userNameEdit")->setText("Bo");
    child<QLineEdit>(&dlg, "defaultNotesEdit")->setText("room 2");
    press(&dlg, QDialogButtonBox::Ok);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    const QSettings s;
    QCOMPARE(s.value("ui/themeMode").toString(), QStringLiteral("light"));
    QCOMPARE(Theme::instance().mode(), Theme::Light);
    QCOMPARE(s.value("env/temperatureC").toDouble(), 25.0);
    QCOMPARE(s.value("env/humidityPct").toDouble(), 40.0);
    QCOMPARE(s.value("env/pressureHPa").toDouble(), 1000.0);
    QCOMPARE(s.value("wizard/defaultRs").toDouble(), 47.0);
    QCOMPARE(s.value("wizard/defaultVmeas").toDouble(), 0.5);
    QCOMPARE(s.value("wizard/userName").toString(), QStringLiteral("Bo"));
    QCOMPARE(s.value("wizard/defaultNotes").toString(), QStringLiteral("room 2"));

    const PlotRangeSettings stored = PlotRangeSettings::load();
    // What the dialog reports and what it stored have to agree in all the compared ranges,
    // including those that merely pass through.
    QCOMPARE(stored, dlg.plotRanges());
    QCOMPARE(stored.pvMin, std::optional<double>(0.0));
    QCOMPARE(stored.pvMax, std::optional<double>(25.5));
    QVERIFY(!stored.splMin && !stored.splMax);
    QCOMPARE(stored.ampMin, std::optional<double>(0.1));
    QCOMPARE(stored.ampMax, std::optional<double>(4.0));
    QCOMPARE(stored.ohmMin, std::optional<double>(2.0));
    QCOMPARE(stored.ohmMax, std::optional<double>(40.0));
    // A loose range is stored as the absence of its keys, not as an empty or special value.
    QVERIFY(!s.contains("plot/splMin") && !s.contains("plot/splMax"));
    // 25 °C, 40 %, 1000 hPa: es = 611.657·exp(17.502·25/265.97) = 3169.35 Pa,
    // x = 0.4·3169.35/100000 = 0.012677; c = 331.3·√(298.15/273.15)·√(1.000406) = 346.199.
    QVERIFY(std::abs(dlg.speedOfSound() - 346.199) < 0.002);
}

// Follows four rows through one OK: group delay 0 to 0 and voltage 30 to 10 are dropped, frequency
// 20 to 500 is new and kept, and max SPL 80 to 120 isn't touched and has to survive.
void TestAdvancedSettings::fixedRangeRules() {
    // Fixed with max not above min clears the pair; a stored pair left unchecked is cleared.
    PlotRangeSettings start;
    start.gdMin = 0;
    start.gdMax = 20;
    start.maxMin = 80;
    start.maxMax = 120;
    // Puts the pairs in the store beforehand. Only then does the missing plot/gdMin afterwards
    // prove that the key was removed, and not just that it was never written.
    start.save();
    AdvancedSettingsDialog dlg(start);
    child<FlexibleDoubleSpinBox>(&dlg, "gdMax")->setValue(0); // equal to the minimum
    child<QCheckBox>(&dlg, "voltFixed")->setChecked(true);
    child<FlexibleDoubleSpinBox>(&dlg, "voltMin")->setValue(30);
    child<FlexibleDoubleSpinBox>(&dlg, "voltMax")->setValue(10); // below the minimum
    child<QCheckBox>(&dlg, "freqFixed")->setChecked(true);
    child<FlexibleDoubleSpinBox>(&dlg, "freqMin")->setValue(20);
    child<FlexibleDoubleSpinBox>(&dlg, "freqMax")->setValue(500);
    // Called directly on a dialog that was never shown: the checking and storing have to be part
    // of accept() itself.
    dlg.accept();
    const QSettings s;
    QVERIFY(!s.contains("plot/gdMin") && !s.contains("plot/gdMax"));
    QVERIFY(!s.contains("plot/voltMin") && !s.contains("plot/voltMax"));
    // Never edited: the row opened as fixed because both ends were given, and it is written back
    // with the same numbers.
    QCOMPARE(s.value("plot/maxMin").toDouble(), 80.0);
    QCOMPARE(s.value("plot/maxMax").toDouble(), 120.0);
    QCOMPARE(s.value("plot/freqMin").toDouble(), 20.0);
    QCOMPARE(s.value("plot/freqMax").toDouble(), 500.0);
}

// Reset works on the widgets alone, and storing is left to OK. So after Reset and Cancel the store
// has to hold the same keys and values as before, while the widgets have already gone to their
// defaults.
void TestAdvancedSettings::resetThenCancelStoresNothing() {
    QSettings s;
    s.setValue("env/temperatureC", 30.0);
    s.setValue("wizard/userName", "Ann");
    PlotRangeSettings start;
    start.excMin = 1;
    start.excMax = 9;
    start.save();
    Theme::instance().setMode(Theme::Light);
    // Taken after the last change to the store and the theme, so that the comparison at the end
    // sees only what the dialog did.
    const QStringList keysBefore = s.allKeys();

    AdvancedSettingsDialog dlg(start);
    dlg.findChild<QPushButton*>(QStringLiteral("resetDefaultsButton"))->click();
    QVERIFY(dlg.isVisible() || !dlg.result()); // the dialog stays open
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "temperatureBox")->value(), 20.0);
    QCOMPARE(readout(&dlg), QStringLiteral("343.28 m/s"));
    QVERIFY(!child<QCheckBox>(&dlg, "excFixed")->isChecked());
    QVERIFY(!child<FlexibleDoubleSpinBox>(&dlg, "excMin")->isEnabled());
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "excMin")->value(), 1.0); // numbers stay
    QVERIFY(child<QLineEdit>(&dlg, "userNameEdit")->text().isEmpty());
    QCOMPARE(child<FlexibleDoubleSpinBox>(&dlg, "seriesResistorBox")->value(), 50.0);
    QVERIFY(child<QRadioButton>(&dlg, "themeLight")->isChecked()); // theme untouched
    dlg.reject();

    QCOMPARE(s.allKeys(), keysBefore);
    QCOMPARE(s.value("env/temperatureC").toDouble(), 30.0);
    QCOMPARE(s.value("wizard/userName").toString(), QStringLiteral("Ann"));
    QCOMPARE(PlotRangeSettings::load(), start);
    // Cancel returns to the mode the dialog was opened in, which is light here, and not to the
    // dark that init sets.
    QCOMPARE(Theme::instance().mode(), Theme::Light);
}

// Traces an OK from the dialog to its receivers: the global speed of sound, the status bar, the
// enclosure widget and the store.
void TestAdvancedSettings::mainWindowHandsResultsOnOnlyAfterOk() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    auto* enclosure = w.findChild<EnclosureWidget*>();
    // init has emptied the store, so the window must have worked out the speed for 20 °C, 50 % and
    // 1013.25 hPa by itself while starting.
    QVERIFY(std::abs(pp::g_C - 343.278) < 0.001); // the stored defaults at start-up

    bool ran = false;
    double speedWhileOpen = 0;
    whenModal(
        [&](QWidget* modal) {
            QCOMPARE(modal->parentWidget(), &w);
            child<FlexibleDoubleSpinBox>(modal, "temperatureBox")->setValue(25);
            child<FlexibleDoubleSpinBox>(modal, "pressureBox")->setValue(1000);
            // Read between editing the air fields and pressing OK, when the dialog's read-out has
            // moved but the rest of the program must still use the old speed.
            speedWhileOpen = pp::g_C;
            child<QCheckBox>(modal, "splFixed")->setChecked(true);
            child<FlexibleDoubleSpinBox>(modal, "splMin")->setValue(50);
            child<FlexibleDoubleSpinBox>(modal, "splMax")->setValue(100);
            // Comes last because it closes the dialog and lets showAdvancedSettings return.
            press(modal, QDialogButtonBox::Ok);
        },
        &ran);
    // Has to block until the dialog is closed: ran is checked right afterwards without waiting, so
    // the timer from whenModal must have fired inside the dialog's own event loop.
    w.showAdvancedSettings();
    QVERIFY(ran);
    QVERIFY(std::abs(speedWhileOpen - 343.278) < 0.001); // the read-out alone changes nothing
    // 25 °C, 50 %, 1000 hPa: x = 0.5·3169.35/100000 = 0.015847;
    // c = 331.3·1.044772·√1.000507 = 346.217.
    QVERIFY2(std::abs(pp::g_C - 346.217) < 0.002, qPrintable(QString::number(pp::g_C, 'f', 4)));
    QCOMPARE(w.statusBar()->currentMessage(),
             QStringLiteral("Speed of sound updated to 346.22 m/s  (T=25.0°C, RH=50%, P=1000.0 "
                            "hPa)"));
    // The widget has to receive the new ranges right away, without being created anew or reading
    // the store at a later start.
    QCOMPARE(enclosure->plotRanges().splMin, std::optional<double>(50.0));
    QCOMPARE(enclosure->plotRanges().splMax, std::optional<double>(100.0));
    QCOMPARE(PlotRangeSettings::load(), enclosure->plotRanges());
    // The dialog is released after it closes.
    QTRY_VERIFY(!w.findChild<AdvancedSettingsDialog*>());
    // pp::g_C is global and outlives the window, so a fixed 344.0 is left behind in place of the
    // speed set by this test.
    pp::g_C = 344.0;
}

void TestAdvancedSettings::mainWindowCancelChangesNothing() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    // Taken after the window is up, since starting it sets the speed and writes the status
    // message.
    const double before = pp::g_C;
    const QString message = w.statusBar()->currentMessage();
    bool ran = false;
    whenModal(
        [&](QWidget* modal) {
            // -10 °C would give a clearly different speed, so a value that slipped through on
            // Cancel would show in pp::g_C.
            child<FlexibleDoubleSpinBox>(modal, "temperatureBox")->setValue(-10);
            QTest::mouseClick(child<QRadioButton>(modal, "themeLight"), Qt::LeftButton);
            QCOMPARE(Theme::instance().mode(), Theme::Light);
            modal->close(); // the window's close button counts as Cancel
        },
        &ran);
    w.showAdvancedSettings();
    QVERIFY(ran);
    QCOMPARE(pp::g_C, before);
    // The theme did change while the dialog was open, so this shows that closing the window takes
    // the same way back as the Cancel button.
    QCOMPARE(Theme::instance().mode(), Theme::Dark);
    QCOMPARE(w.statusBar()->currentMessage(), message);
    // The store began empty, so a single key written despite the Cancel would be found here.
    QVERIFY(!QSettings().contains("env/temperatureC"));
    pp::g_C = 344.0;
}

// Presses OK with only the theme changed. The speed comes out the same, so the message already in
// the status bar has to stay.
void TestAdvancedSettings::themeAloneSaysNothingOfTheSpeed() {
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    const double before = pp::g_C;
    const QString message = w.statusBar()->currentMessage();
    // Pins down the start-up message, so that the comparison at the end can't pass by matching two
    // empty texts.
    QVERIFY(message.startsWith(QStringLiteral("Database open: ")));
    bool ran = false;
    whenModal(
        [&](QWidget* modal) {
            QTest::mouseClick(child<QRadioButton>(modal, "themeLight"), Qt::LeftButton);
            press(modal, QDialogButtonBox::Ok);
        },
        &ran);
    w.showAdvancedSettings();
    QVERIFY(ran);
    // The counterpart of the Cancel test: after OK the theme chosen live stays.
    QCOMPARE(Theme::instance().mode(), Theme::Light);
    QCOMPARE(pp::g_C, before);
    // The air is as it was: no word of a speed "updated" to the one already in use.
    QCOMPARE(w.statusBar()->currentMessage(), message);
    Theme::instance().setMode(Theme::Dark);
    pp::g_C = 344.0;
}

// QTEST_MAIN also creates the QApplication that the widgets and qApp need, then runs the private
// slots in the order they are declared.
QTEST_MAIN(TestAdvancedSettings)
#include "tst_advancedsettings.moc"
