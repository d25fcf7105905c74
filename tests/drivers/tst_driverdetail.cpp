#include "driverdetailwidget.h"
#include "driverpagefixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>
#include <numbers>

namespace {

QLabel* label(QWidget* sheet, const QString& name) {
    return sheet->findChild<QLabel*>(name);
}

QLabel* value(QWidget* sheet, const char* field) {
    return label(sheet, QStringLiteral("value_") + QLatin1String(field));
}

// The text colour a label is drawn in once its style sheet is applied.
QColor drawnColour(QLabel* l) {
    l->ensurePolished();
    return l->palette().color(l->foregroundRole());
}

QPushButton* button(QWidget* sheet, const char* name) {
    return sheet->findChild<QPushButton*>(QLatin1String(name));
}

// A driver whose parameters agree with each other: Qes, Vas and Qts follow from the others by
// the textbook relations with rho = 1.2 kg/m³ and c = 344 m/s.
DriverRecord consistentDriver() {
    DriverRecord r;
    r.id = 7;
    r.make = "Acme";
    r.model = "W8";
    r.fs = 30.0;
    r.Re = 6.0;
    r.mms = 0.030;
    r.BL = 10.0;
    r.Sd = 0.022;
    r.Qms = 3.0;
    const double w = 2.0 * std::numbers::pi * r.fs;
    r.Qes = w * r.mms * r.Re / (r.BL * r.BL);                    // 0.3393
    r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);                     // 0.3048
    r.Vas = 1.2 * 344.0 * 344.0 * r.Sd * r.Sd / (w * w * r.mms); // 0.0645 m³
    return r;
}

} // namespace

class TestDriverDetail : public DriverPageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication("tst_driverdetail"); }
    void init() { Theme::instance().setMode(Theme::Dark); }

    void newRecordShowsDashes();
    void valuesInDisplayUnits_data();
    void valuesInDisplayUnits();
    void originColours_data();
    void originColours();
    void legendNamesTheModesColours();
    void fixedLooksFollowTheMode_data();
    void fixedLooksFollowTheMode();
    void resonanceCrossCheck_data();
    void resonanceCrossCheck();
    void setupAndReopenFollowTheRecord();
    void setupOnlyForAMeasurement_data();
    void setupOnlyForAMeasurement();
    void heldValuesAreMarked();
    void userTextIsShownAsTyped();
    void warningsListEachFinding();
    void buttonsFireOnlyWhileShowing();
    void clearForgetsTheDriver();
    void anotherDriverStartsAtTheTop();
};

void TestDriverDetail::newRecordShowsDashes() {
    DriverDetailWidget sheet;
    const QList<QLabel*> values =
        sheet.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^value_")));
    QCOMPARE(values.size(), DriverDetailWidget::kValueRows);
    QCOMPARE(DriverDetailWidget::kValueRows, 32);
    for (QLabel* l : values)
        QCOMPARE(l->text(), QStringLiteral("–"));
    QCOMPARE(sheet.currentId(), -1);

    sheet.loadDriver(DriverRecord());
    for (QLabel* l : values)
        QCOMPARE(l->text(), QStringLiteral("–"));
    QCOMPARE(label(&sheet, "detailDate")->text(), QStringLiteral("–"));
    QCOMPARE(label(&sheet, "detailMake")->text(), QStringLiteral("–"));
    QCOMPARE(label(&sheet, "detailNotes")->text(), QStringLiteral("(none)"));
    // A new record carries 1 V and 50 ohm without having been measured: no set-up shows.
    QVERIFY(sheet.findChild<QGroupBox*>(QStringLiteral("detailSetup"))->isHidden());
}

void TestDriverDetail::valuesInDisplayUnits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    // SI values in the record, display units on the sheet.
    QTest::newRow("Re ohm, 3 decimals") << "Re" << 5.6789 << "5.679";
    QTest::newRow("fs Hz") << "fs" << 32.456 << "32.46";
    QTest::newRow("added mass kg to g") << "delta_m" << 0.0105 << "10.50";
    QTest::newRow("Dd m to mm") << "Dd" << 0.1684 << "168.4";
    QTest::newRow("f3 no decimals") << "f3" << 123.6 << "124";
    QTest::newRow("mms kg to g") << "mms" << 0.0254 << "25.400";
    QTest::newRow("Cms m/N to mm/N") << "Cms" << 0.00081 << "0.810";
    QTest::newRow("Rms 4 decimals") << "Rms" << 1.23456 << "1.2346";
    QTest::newRow("Sd m² to cm²") << "Sd" << 0.0220 << "220.00";
    QTest::newRow("Vas m³ to L") << "Vas" << 0.0365 << "36.500";
    QTest::newRow("Le H to mH") << "Le" << 0.00045 << "0.4500";
    QTest::newRow("KLe 5 decimals") << "KLe" << 0.012345 << "0.01235";
    QTest::newRow("Vd cm³") << "Vd" << 123.456 << "123.46";
    // Shown as missing, and marked with what the record holds.
    QTest::newRow("negative is missing") << "Xmax" << -2.0 << "–  (stored -2)";
}

void TestDriverDetail::valuesInDisplayUnits() {
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    DriverRecord r;
    const QHash<QString, double DriverRecord::*> fields = {
        {"Re", &DriverRecord::Re},           {"fs", &DriverRecord::fs},
        {"delta_m", &DriverRecord::delta_m}, {"Dd", &DriverRecord::Dd},
        {"f3", &DriverRecord::f3},           {"mms", &DriverRecord::mms},
        {"Cms", &DriverRecord::Cms},         {"Rms", &DriverRecord::Rms},
        {"Sd", &DriverRecord::Sd},           {"Vas", &DriverRecord::Vas},
        {"Le", &DriverRecord::Le},           {"KLe", &DriverRecord::KLe},
        {"Vd", &DriverRecord::Vd},           {"Xmax", &DriverRecord::Xmax}};
    r.*fields.value(field) = stored;
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    QCOMPARE(value(&sheet, qPrintable(field))->text(), shown);
}

void TestDriverDetail::originColours_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("calculated");
    QTest::addColumn<QString>("typed");
    QTest::newRow("light") << int(Theme::Light) << "#1a7db5"
                           << "#2e7d32";
    QTest::newRow("dark") << int(Theme::Dark) << "#4aa3d8"
                          << "#66bb6a";
}

void TestDriverDetail::originColours() {
    QFETCH(int, mode);
    QFETCH(QString, calculated);
    QFETCH(QString, typed);
    Theme::instance().setMode(Theme::Mode(mode));
    DriverRecord r;
    r.Qts = 0.38;
    r.Re = 5.6;
    r.Vas = 0.03;
    r.BL = 0;
    r.field_origins = originbit::Qts | originbit::Vas | originbit::BL;
    r.user_entered_fields = originbit::Re | originbit::Vas;
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    // The mode's origin colour, darkened just enough where it would not read on the sheet.
    const Theme& t = Theme::instance();
    auto origin = [&t](const QString& fixed, const QColor& shown) {
        if (Theme::contrastRatio(QColor(fixed), t.pageBg()) >= 4.5 &&
            Theme::contrastRatio(QColor(fixed), t.panelBg()) >= 4.5)
            return shown == QColor(fixed);
        return Theme::contrastRatio(shown, t.pageBg()) >= 4.5 &&
               Theme::contrastRatio(shown, t.panelBg()) >= 4.5 &&
               qAbs(shown.hslHueF() - QColor(fixed).hslHueF()) < 0.01;
    };
    QVERIFY2(origin(calculated, drawnColour(value(&sheet, "Qts"))), qPrintable(calculated));
    QVERIFY2(origin(typed, drawnColour(value(&sheet, "Re"))), qPrintable(typed));
    // Both marks: calculated wins.
    QCOMPARE(drawnColour(value(&sheet, "Vas")), drawnColour(value(&sheet, "Qts")));
    // A mark on a missing value leaves the dash in the normal text colour.
    QCOMPARE(value(&sheet, "BL")->text(), QStringLiteral("–"));
    QCOMPARE(drawnColour(value(&sheet, "BL")), Theme::instance().textSecondary());
    // Unmarked values keep the normal colour too.
    QCOMPARE(drawnColour(value(&sheet, "Qms")), Theme::instance().textSecondary());
}

void TestDriverDetail::legendNamesTheModesColours() {
    DriverDetailWidget sheet;
    QCOMPARE(label(&sheet, "detailLegend")->text(), QString());
    Theme::instance().setMode(Theme::Light);
    sheet.loadDriver(DriverRecord());
    const QString legend = label(&sheet, "detailLegend")->text();
    // The light mode's blue and green, as dark as the page needs to read them.
    const QStringList parts = legend.split(QStringLiteral("color:"));
    QCOMPARE(parts.size(), 3);
    QCOMPARE(QColor(parts[1].left(7)).hslHue(), QColor("#1a7db5").hslHue());
    QCOMPARE(QColor(parts[2].left(7)).hslHue(), QColor("#2e7d32").hslHue());
    for (const QString& part : {parts[1], parts[2]})
        QVERIFY(Theme::contrastRatio(QColor(part.left(7)), Theme::instance().pageBg()) >= 4.5);
    QVERIFY(legend.contains(QStringLiteral("calculated")));
    QVERIFY(legend.contains(QStringLiteral("user-entered")));
}

void TestDriverDetail::fixedLooksFollowTheMode_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light, switched to while shown") << int(Theme::Light);
}

void TestDriverDetail::fixedLooksFollowTheMode() {
    QFETCH(int, mode);
    DriverDetailWidget sheet;
    sheet.show();
    Theme::instance().setMode(Theme::Mode(mode));
    const auto labelWithText = [&sheet](const QString& text) -> QLabel* {
        for (QLabel* l : sheet.findChildren<QLabel*>())
            if (l->text() == text) return l;
        return nullptr;
    };
    const Theme& t = Theme::instance();
    QLabel* description = labelWithText(QStringLiteral("Free-air resonance"));
    QLabel* unit = labelWithText(QStringLiteral("litres"));
    QLabel* title = labelWithText(QStringLiteral("Driver Detail"));
    QVERIFY(description && unit && title);
    QCOMPARE(drawnColour(description), t.textMuted());
    QCOMPARE(drawnColour(unit), t.textUnit());
    QCOMPARE(drawnColour(label(&sheet, "detailMake")), t.textSecondary());
    QCOMPARE(drawnColour(value(&sheet, "fs")), t.textSecondary());
    QVERIFY(value(&sheet, "fs")->font().bold());
    QCOMPARE(drawnColour(title), t.textSecondary());
    QCOMPARE(title->font().pointSize(), 14);
    QVERIFY(title->font().bold());
}

void TestDriverDetail::resonanceCrossCheck_data() {
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("verify");
    QTest::addColumn<QString>("shown"); // empty: a dash
    QTest::addColumn<bool>("close");
    // Deviation (verify - fs) / fs: 0.6/30 = +2 %, -1/30 = -3.33 %, 0.9/30 = 3 % exactly
    // (2.9999999999999953 % in doubles), -0.9/30 = -3 %.
    QTest::newRow("+2 %") << 30.0 << 30.6 << "30.60  (+2.00 %)" << true;
    QTest::newRow("-3.33 %") << 30.0 << 29.0 << "29.00  (-3.33 %)" << false;
    QTest::newRow("+3 % is already off") << 30.0 << 30.9 << "30.90  (+3.00 %)" << false;
    QTest::newRow("-3 % is already off") << 30.0 << 29.1 << "29.10  (-3.00 %)" << false;
    QTest::newRow("equal") << 30.0 << 30.0 << "30.00  (+0.00 %)" << true;
    QTest::newRow("no verification") << 30.0 << 0.0 << "" << false;
    QTest::newRow("no fs") << 0.0 << 30.0 << "" << false;
}

void TestDriverDetail::resonanceCrossCheck() {
    QFETCH(double, fs);
    QFETCH(double, verify);
    QFETCH(QString, shown);
    QFETCH(bool, close);
    DriverRecord r;
    r.fs = fs;
    r.fs_verify = verify;
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    QLabel* l = value(&sheet, "fs_verify");
    if (shown.isEmpty()) {
        QCOMPARE(l->text(), QStringLiteral("–"));
        return;
    }
    const QString colour =
        close ? QStringLiteral("#27ae60") : Theme::instance().statusError().name();
    QCOMPARE(l->text(), QStringLiteral("<span style='color:%1'>%2</span>").arg(colour, shown));
    QCOMPARE(l->textFormat(), Qt::RichText);

    // In the light mode the green is darkened to read on the sheet's panels.
    Theme::instance().setMode(Theme::Light);
    sheet.loadDriver(r);
    const QColor panel = Theme::instance().panelBg();
    const QColor shownColour(
        l->text().section(QLatin1Char(':'), 1).section(QLatin1Char('\''), 0, 0));
    Theme::instance().setMode(Theme::Dark);
    QVERIFY2(Theme::contrastRatio(shownColour, panel) >= 4.5, qPrintable(l->text()));
}

void TestDriverDetail::setupAndReopenFollowTheRecord() {
    DriverDetailWidget sheet;
    DriverRecord r;
    r.v_meas = 2.83;
    r.voltage_mode = 1;
    r.r_series = 0;
    r.f1 = 20;
    sheet.loadDriver(r);
    QCOMPARE(label(&sheet, "detailVoltage")->text(), QStringLiteral("2.830 V  (Peak-to-peak)"));
    QCOMPARE(label(&sheet, "detailSeriesResistor")->text(), QStringLiteral("–"));
    QCOMPARE(label(&sheet, "detailVoltageFormat")->text(), QStringLiteral("Peak-to-peak"));
    QVERIFY(button(&sheet, "detailReopen")->isHidden()); // f2 missing

    r.f2 = 45;
    sheet.loadDriver(r);
    QVERIFY(!button(&sheet, "detailReopen")->isHidden());

    r.v_meas = 0;
    sheet.loadDriver(r);
    QVERIFY(sheet.findChild<QGroupBox*>(QStringLiteral("detailSetup"))->isHidden());
}

void TestDriverDetail::setupOnlyForAMeasurement_data() {
    QTest::addColumn<QString>("reading"); // the one raw reading beyond Re, fs and Dd
    QTest::addColumn<bool>("shown");
    QTest::newRow("typed from a datasheet") << QString() << false;
    for (const char* reading : {"Zmax", "f1", "f2", "delta_m", "fo", "Zmin", "f3"})
        QTest::newRow(reading) << QString(reading) << true;
}

void TestDriverDetail::setupOnlyForAMeasurement() {
    QFETCH(QString, reading);
    QFETCH(bool, shown);
    // As the datasheet form stores a driver: Re, fs, Dd and parameters, and the new record's
    // 1 V and 50 ohm.
    DriverRecord r = consistentDriver();
    r.Dd = 0.167;
    const std::pair<const char*, double DriverRecord::*> readings[] = {
        {"Zmax", &DriverRecord::Zmax}, {"f1", &DriverRecord::f1},
        {"f2", &DriverRecord::f2},     {"delta_m", &DriverRecord::delta_m},
        {"fo", &DriverRecord::fo},     {"Zmin", &DriverRecord::Zmin},
        {"f3", &DriverRecord::f3}};
    for (const auto& [name, field] : readings)
        if (reading == QLatin1String(name)) r.*field = 0.01;
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    QCOMPARE(!sheet.findChild<QGroupBox*>(QStringLiteral("detailSetup"))->isHidden(), shown);
    if (shown) {
        QCOMPARE(label(&sheet, "detailVoltage")->text(), QStringLiteral("1.000 V  (RMS)"));
        QCOMPARE(label(&sheet, "detailSeriesResistor")->text(), QStringLiteral("50.0 Ω"));
    }
}

void TestDriverDetail::heldValuesAreMarked() {
    // Written by another tool beyond the entry fields' ranges (fs up to 2000 Hz, Qts up to
    // 100, Xmax up to 200 mm, Vas from 0).
    DriverRecord r = consistentDriver();
    r.fs = 2500;
    r.Qts = 150;
    r.Xmax = 999;
    r.Vas = -0.05;
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    QCOMPARE(value(&sheet, "fs")->text(), QStringLiteral("2000.00  (stored 2500)"));
    QCOMPARE(value(&sheet, "Qts")->text(), QStringLiteral("100.000  (stored 150)"));
    QCOMPARE(value(&sheet, "Xmax")->text(), QStringLiteral("200.00  (stored 999)"));
    // -0.05 m³ is -50 L, held to "missing".
    QCOMPARE(value(&sheet, "Vas")->text(), QStringLiteral("–  (stored -50)"));
    QVERIFY(value(&sheet, "fs")->toolTip().contains(QStringLiteral("Stored as 2500 Hz")));
    QVERIFY(value(&sheet, "fs")->toolTip().contains(QStringLiteral("0 to 2000 Hz")));
    // Values in range carry no mark.
    QCOMPARE(value(&sheet, "Re")->text(), QStringLiteral("6.000"));
    QVERIFY(value(&sheet, "Re")->toolTip().isEmpty());

    QLabel* box = label(&sheet, "detailWarnings");
    QVERIFY(!box->isHidden());
    const QString first = box->text().split(QLatin1Char('\n')).first();
    QVERIFY2(first.startsWith(QStringLiteral("⚠ Stored beyond what the entry fields take: fₛ 2500 "
                                             "Hz, Qts 150, Vas -50 litres, Xmax 999 mm.")),
             qPrintable(first));

    // The same driver held already (as a listing reads it) shows no mark: nothing to tell.
    sheet.loadDriver(consistentDriver());
    QCOMPARE(value(&sheet, "fs")->text(), QStringLiteral("30.00"));
    QVERIFY(value(&sheet, "fs")->toolTip().isEmpty());
    QCOMPARE(value(&sheet, "Xmax")->text(), QStringLiteral("–"));
    QVERIFY(box->isHidden());
}

void TestDriverDetail::userTextIsShownAsTyped() {
    DriverRecord r;
    r.make = "<b>Acme</b>";
    r.model = "W8 &amp; %1";
    r.measured_by = "<i>Zoë</i>";
    r.notes = "line one\n<a href='x'>two</a>";
    r.date_measured = QDate(2024, 2, 9);
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    const QList<QPair<const char*, QString>> shown = {{"detailMake", r.make},
                                                      {"detailModel", r.model},
                                                      {"detailMeasuredBy", r.measured_by},
                                                      {"detailNotes", r.notes},
                                                      {"detailDate", "09 Feb 2024"}};
    for (const auto& [name, text] : shown) {
        QCOMPARE(label(&sheet, name)->text(), text);
        QCOMPARE(label(&sheet, name)->textFormat(), Qt::PlainText);
    }
}

void TestDriverDetail::warningsListEachFinding() {
    DriverDetailWidget sheet;
    sheet.loadDriver(consistentDriver());
    QLabel* box = label(&sheet, "detailWarnings");
    QVERIFY(box->isHidden());

    // No Re, and a Qts far from Qms·Qes/(Qms+Qes): two findings.
    DriverRecord r = consistentDriver();
    r.Re = 0;
    r.Qts = 0.6;
    sheet.loadDriver(r);
    QVERIFY(!box->isHidden());
    const QStringList lines = box->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("⚠ ")), qPrintable(line));
    QVERIFY(lines[0].contains(QStringLiteral("Rₑ is missing")));
    QVERIFY(lines[1].contains(QStringLiteral("Qts 0.600")));

    sheet.loadDriver(consistentDriver());
    QVERIFY(box->isHidden());
}

void TestDriverDetail::buttonsFireOnlyWhileShowing() {
    DriverDetailWidget sheet;
    QSignalSpy use(&sheet, &DriverDetailWidget::useRequested);
    QSignalSpy edit(&sheet, &DriverDetailWidget::editRequested);
    QSignalSpy del(&sheet, &DriverDetailWidget::deleteRequested);
    QSignalSpy reopen(&sheet, &DriverDetailWidget::reopenQuickRequested);
    const char* const names[] = {"detailUse", "detailEdit", "detailDelete", "detailReopen"};
    QSignalSpy* spies[] = {&use, &edit, &del, &reopen};

    for (const char* name : names)
        QTest::mouseClick(button(&sheet, name), Qt::LeftButton);
    for (QSignalSpy* s : spies)
        QVERIFY(s->isEmpty());

    DriverRecord r = consistentDriver();
    r.id = 42;
    r.f1 = 20;
    r.f2 = 45;
    sheet.loadDriver(r);
    QCOMPARE(sheet.currentId(), 42);
    for (const char* name : names)
        QTest::mouseClick(button(&sheet, name), Qt::LeftButton);
    for (QSignalSpy* s : spies) {
        QCOMPARE(s->size(), 1);
        QCOMPARE(s->at(0).at(0).toInt(), 42);
    }
}

void TestDriverDetail::clearForgetsTheDriver() {
    DriverDetailWidget sheet;
    DriverRecord r = consistentDriver();
    r.Re = 0; // a finding, so the warning box shows
    r.f1 = 20;
    r.f2 = 45;
    sheet.loadDriver(r);
    sheet.clear();
    QCOMPARE(sheet.currentId(), -1);
    QVERIFY(label(&sheet, "detailWarnings")->isHidden());
    for (QLabel* l : sheet.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^value_"))))
        QCOMPARE(l->text(), QStringLiteral("–"));
    for (const char* name :
         {"detailMake", "detailModel", "detailDate", "detailMeasuredBy", "detailNotes",
          "detailVoltage", "detailSeriesResistor", "detailVoltageFormat"})
        QCOMPARE(label(&sheet, name)->text(), QStringLiteral("–"));
    QSignalSpy use(&sheet, &DriverDetailWidget::useRequested);
    QSignalSpy reopen(&sheet, &DriverDetailWidget::reopenQuickRequested);
    QTest::mouseClick(button(&sheet, "detailUse"), Qt::LeftButton);
    QTest::mouseClick(button(&sheet, "detailReopen"), Qt::LeftButton);
    QVERIFY(use.isEmpty());
    QVERIFY(reopen.isEmpty());
}

// Another driver's sheet is read from its top; the same driver shown again (after an edit)
// keeps the place the user scrolled to.
void TestDriverDetail::anotherDriverStartsAtTheTop() {
    DriverDetailWidget sheet;
    sheet.resize(900, 500);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    DriverRecord first = consistentDriver();
    sheet.loadDriver(first);
    QScrollBar* bar = sheet.findChild<QScrollArea*>()->verticalScrollBar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(bar->maximum() > 0);

    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    QVERIFY(bottom > 0);
    sheet.loadDriver(first);
    QCOMPARE(bar->value(), bottom);

    DriverRecord second = consistentDriver();
    second.id = first.id + 1;
    sheet.loadDriver(second);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestDriverDetail)
#include "tst_driverdetail.moc"
