/*
 * Builds a new DatasheetEntryWidget in every test and checks it from outside, finding its controls
 * by visible label, button text or object name. One group of tests reads the untouched form:
 * ranges, units, group titles, legend colours and identification fields. The other shows the form
 * at a fixed window size and checks geometry, namely where it scrolls to and whether typing shifts
 * its boxes and buttons. Each run gets its own empty database, while the Theme singleton is shared
 * by the whole process, so a test that changes its mode affects those after it.
 */
#include "datasheetentrywidget.h"
#include "driverdb.h"
#include "entryform.h"
#include "theme.h"
#include "tst_datasheet_kit.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Qt Test finds the private slots by name. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row, with init() and cleanup() around each row.
class TestDatasheetForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void numberFields_data();
    void numberFields();
    void groupsInOrder();
    void legendAndButtons();
    void identificationFields();
    void messagesScrolledIntoView_data();
    void messagesScrolledIntoView();
    void newEntryStartsAtTheTop();
    void suggestionsMoveNoField_data();
    void suggestionsMoveNoField();

private:
    // Declared before m_db, so that even without cleanup() the database object is destroyed before
    // the directory holding its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};

void TestDatasheetForm::initTestCase() {
    // The tests type and compare numbers with a decimal point; under a system locale with a
    // decimal comma, "6.4" would not be read the same way.
    QLocale::setDefault(QLocale::c());
    // Test mode points the writable standard paths to separate test locations, away from the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_datasheetform"));
    Theme::instance().applyToApplication(qApp);
}

void TestDatasheetForm::init() {
    // A new directory per test and per data row, so no driver saved by one run can be seen by the
    // next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DriverDatabase>(m_dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY2(m_db->open(), qPrintable(m_db->lastError()));
}

void TestDatasheetForm::cleanup() {
    // The database goes first, because destroying the QTemporaryDir deletes the directory with
    // drivers.db in it.
    m_db.reset();
    m_dir.reset();
}

void TestDatasheetForm::numberFields_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");
    // An empty objectName means that the test does not check the name of that box.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("buttonCount");
    // The label serves as row name and as search key, so it must match the form's text exactly,
    // including the double spaces in labels such as "fₛ  –". The fromUtf8 calls keep subscripts, Ω
    // and the dash intact.
    auto row = [](const char* label, const char* suffix, double max, int dec, double step,
                  const char* name, int buttons) {
        QTest::newRow(label) << QString::fromUtf8(label) << QString::fromUtf8(suffix) << max << dec
                             << step << QString::fromUtf8(name) << buttons;
    };
    // The last argument is the number of suggest buttons beside the box. Over all rows they add up
    // to 15, the total that storedConsistentDriverShowsNoSuggestion counts as well, so a new
    // button means changing both tests.
    row("Rₑ – DC resistance:", " Ω", 200, 3, 0.01, "entryRe", 1);
    row("Lₑ – voice-coil inductance:", " mH", 100, 3, 0.01, "entryLe", 0);
    row("fₛ  – free-air resonance:", " Hz", 2000, 2, 0.1, "entryFs", 0);
    row("Qms – mechanical Q-factor:", "", 100, 3, 0.01, "", 1);
    row("Qes – electrical Q-factor:", "", 100, 3, 0.01, "entryQes", 2);
    row("Qts – total Q-factor:", "", 100, 3, 0.01, "", 1);
    row("mms – moving mass (incl. air):", " g", 2000, 3, 0.1, "entryMms", 1);
    row("Cms – suspension compliance:", " mm/N", 10000, 3, 0.1, "", 1);
    row("Rms – mechanical resistance:", " kg/s", 100, 4, 0.0001, "", 1);
    row("BL – force factor:", " Tm", 500, 3, 0.01, "entryBL", 2);
    row("Dᵈ – effective piston diameter:", " mm", 800, 1, 0.5, "", 1);
    row("Sᵈ – effective piston area:", " cm²", 5000, 2, 0.5, "", 1);
    row("Vas – equivalent air volume:", " L", 99999, 3, 0.001, "", 2);
    row("SPL – reference sensitivity:", " dB", 200, 1, 0.1, "", 1);
    row("Znom – nominal impedance:", " Ω", 1000, 1, 0.5, "entryZnom", 0);
    row("fLe  – Le measurement frequency:", " Hz", 100000, 1, 10, "", 0);
    row("KLe  – semi-inductance coeff.:", " H·s^(1-n)", 100, 5, 0.0001, "entryKLe", 0);
    row("Xmax – peak linear excursion:", " mm", 200, 2, 0.1, "", 0);
    row("Xlim – mechanical travel limit:", " mm", 200, 2, 0.1, "", 0);
    row("Pₑ   – rated continuous power:", " W", 10000, 1, 1, "", 0);
    row("Hg   – magnetic gap height:", " mm", 50, 2, 0.1, "", 0);
}

void TestDatasheetForm::numberFields() {
    QFETCH(QString, label);
    QFETCH(QString, suffix);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    QFETCH(double, step);
    QFETCH(QString, objectName);
    QFETCH(int, buttonCount);
    DatasheetEntryWidget w(m_db.get());
    QDoubleSpinBox* box = numberBox(&w, label);
    // QVERIFY2 leaves the test at once, so a label that is not found is reported by name and the
    // null box is not used below.
    QVERIFY2(box, qPrintable(label));
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->decimals(), decimals);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->suffix(), suffix);
    QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    if (!objectName.isEmpty()) QCOMPARE(box->objectName(), objectName);
    // Not given: an em dash, not "0".
    QCOMPARE(box->value(), 0.0);
    // The whole text is compared, so the unit must be absent too: an empty resistance box reads
    // "—", not "— Ω".
    QCOMPARE(box->text(), QStringLiteral("—"));
    // The wheel never changes a value inside the scrolled form.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event is one notch upwards (120). A notch down would prove nothing, as the box already
    // stands at its minimum of 0. sendEvent delivers it before returning, so the next line sees
    // the outcome.
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->value(), 0.0);

    const QList<QPushButton*> buttons = suggestButtons(&w, label);
    // Rows with a count of 0 end here in effect, since the loop below has nothing to visit.
    QCOMPARE(buttons.size(), buttonCount);
    for (QPushButton* b : buttons) {
        QCOMPARE(b->text(), QStringLiteral("—"));
        QVERIFY(!b->isEnabled());
        QCOMPARE(b->minimumWidth(), 80);
    }
}

void TestDatasheetForm::groupsInOrder() {
    DatasheetEntryWidget w(m_db.get());
    QStringList titles;
    // findChildren walks the object tree in child order, so this checks the order in which the
    // groups were added to their parent, not their coordinates.
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        titles << g->title();
    // "&&" is how Qt writes a literal ampersand in a title, and title() returns it in that raw
    // form.
    const QStringList expected = {QStringLiteral("Driver Identification"),
                                  QStringLiteral("Voice Coil Configuration"),
                                  QStringLiteral("Electrical Parameters"),
                                  QStringLiteral("Resonance && Q-factors"),
                                  QStringLiteral("Mechanical Parameters"),
                                  QStringLiteral("Force Factor"),
                                  QStringLiteral("Geometry && Equivalent Volume"),
                                  QStringLiteral("Sensitivity"),
                                  QStringLiteral("Additional Linear Parameters"),
                                  QStringLiteral("Large Signal Parameters"),
                                  QStringLiteral("Notes"),
                                  QStringLiteral("Integrity Check Results")};
    QCOMPARE(titles, expected);
    // isHidden() is true only for a widget that is itself hidden. isVisible() could not be used,
    // as it is false for every group while the form has not been shown.
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        QCOMPARE(g->isHidden(), g->title() == QStringLiteral("Integrity Check Results"));
}

void TestDatasheetForm::legendAndButtons() {
    DatasheetEntryWidget w(m_db.get());
    auto* legend = w.findChild<QLabel*>(QStringLiteral("entryLegend"));
    QVERIFY(legend);
    // The origin colours, each made readable on the page in both themes with its hue kept.
    for (const Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        // The form already exists when the mode changes, so the legend has to rebuild its text in
        // response for the colours read below to fit the theme.
        Theme::instance().setMode(mode);
        // Splitting at "color:" leaves the text before the first colour and then two parts that
        // each start with a colour such as "#1a7db5". That is why left(7) yields a complete colour
        // name.
        const QStringList parts = legend->text().split(QStringLiteral("color:"));
        QCOMPARE(parts.size(), 3);
        // section() without an end index keeps everything after the first semicolon, so the
        // semicolons inside the &nbsp; entities do not cut the text short.
        QCOMPARE(parts[1].section(QLatin1Char(';'), 1),
                 QStringLiteral(
                     "'>●</span> calculated / accepted suggestion&nbsp;&nbsp;&nbsp;<span style='"));
        QVERIFY(parts[2].endsWith(QStringLiteral("'>●</span> user-entered")));
        const Theme& t = Theme::instance();
        for (const auto& [shown, fixed] :
             {std::pair{QColor(parts[1].left(7)), QColor("#1a7db5")},
              std::pair{QColor(parts[2].left(7)), QColor("#2e7d32")}}) {
            QVERIFY2(Theme::contrastRatio(shown, t.pageBg()) >= 4.5, qPrintable(shown.name()));
            QVERIFY2(Theme::contrastRatio(shown, t.panelBg()) >= 4.5, qPrintable(shown.name()));
            // hslHueF() runs from 0 to 1, so 0.01 allows 3.6° of the colour circle. Lightness may
            // change as far as contrast needs. The plain difference is enough because both hues,
            // about 0.56 and 0.34, lie far from the point where the scale wraps round.
            QVERIFY(qAbs(shown.hslHueF() - fixed.hslHueF()) < 0.01);
        }
        // In a box, on the field, focused or not.
        for (const QColor& fixed : {entryform::kCalculatedBlue, entryform::kUserGreen}) {
            const QColor inBox = entryform::inField(fixed);
            QVERIFY(Theme::contrastRatio(inBox, t.inputBg()) >= 4.5);
            QVERIFY(Theme::contrastRatio(inBox, t.inputBgFocus()) >= 4.5);
        }
    }
    // The loop ends in Light and the theme outlives this form, so the mode is set to Dark for the
    // checks below and for the tests that follow.
    Theme::instance().setMode(Theme::Dark);
    QCOMPARE(legend->toolTip(), QStringLiteral("Coloured values: blue = applied from a suggest "
                                               "button, green = typed in by hand."));

    QStringList shown;
    QStringList hidden;
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        const QString t = b->text();
        // Two leading spaces set the action buttons apart from the suggest buttons, which show "—"
        // here; "Clear" has no such padding and is matched by its full text.
        if (t.startsWith(QStringLiteral("  ")) || t == QStringLiteral("Clear"))
            (b->isHidden() ? hidden : shown) << t;
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("  Integrity Check  "),
                                 QStringLiteral("  Save to Database  "), QStringLiteral("Clear")}));
    QCOMPARE(hidden, QStringList{QStringLiteral("  Save as New  ")});

    // The Vd read-out asks for its inputs until it has them.
    QCOMPARE(qobject_cast<QLabel*>(
                 fieldWidget(&w, QStringLiteral("Vd  – peak volume displacement (auto):")))
                 ->text(),
             QStringLiteral("<i style='color:%1;'>Enter Sᵈ (or Dᵈ) and Xmax to compute Vd</i>")
                 .arg(Theme::instance().textMuted().name()));
}

void TestDatasheetForm::identificationFields() {
    DatasheetEntryWidget w(m_db.get());
    auto* date = qobject_cast<QDateEdit*>(fieldWidget(&w, QStringLiteral("Date entered:")));
    QVERIFY(date);
    QCOMPARE(date->date(), QDate::currentDate());
    QCOMPARE(date->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(date->calendarPopup());
    auto* source = qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Source:")));
    QVERIFY(source);
    QCOMPARE(source->placeholderText(),
             QStringLiteral("e.g. manufacturer datasheet rev 1.2, or your name"));
    QVERIFY(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Manufacturer / Make:"))));
    QVERIFY(qobject_cast<QLineEdit*>(fieldWidget(&w, QStringLiteral("Model:"))));
    // Single coil at the start; the dual-coil panel is hidden with it.
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("entryDVC")));
    QVERIFY(!w.findChild<QRadioButton*>(QStringLiteral("entryDVC"))->isChecked());
    // The box counts as hidden whether it was hidden itself or through a parent. isVisibleTo(&w)
    // answers as if the form were on screen, which it is not in this test.
    QVERIFY(w.findChild<QDoubleSpinBox*>(QStringLiteral("entryOneCoil"))->isHidden() ||
            !w.findChild<QDoubleSpinBox*>(QStringLiteral("entryOneCoil"))->isVisibleTo(&w));
}

namespace {

// The form as it sits in the main window on a 1366 × 768 screen, less panel and sidebar.
constexpr QSize kLaptopForm(1100, 620);

// The text must match in full, padding spaces included. The first match wins, and the result is
// null if there is none.
QPushButton* buttonNamed(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// `widget`'s rectangle in the scroll area's viewport coordinates.
QRect inViewport(QScrollArea* area, QWidget* widget) {
    // mapTo() needs the viewport to be an ancestor of the widget. Scrolled-out widgets keep their
    // true position: one 40 pixels above the visible part has a top of -40.
    return QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
}

} // namespace

void TestDatasheetForm::messagesScrolledIntoView_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fromTop");
    // `message` is the object name of the label, `text` a piece of what it must show.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // From the fields at the top, the button pressed by the keyboard; or scrolled down just
    // far enough to click it, the space below it out of view.
    QTest::newRow("integrity check, from the top")
        << "  Integrity Check  " << true << "entryCheckResult"
        << "– insufficient data –";
    QTest::newRow("integrity check, at the buttons")
        << "  Integrity Check  " << false << "entryCheckResult"
        << "– insufficient data –";
    QTest::newRow("save without a make, from the top")
        << "  Save to Database  " << true << "entryStatus"
        << "Manufacturer and Model are required.";
    QTest::newRow("save without a make, at the buttons")
        << "  Save to Database  " << false << "entryStatus"
        << "Manufacturer and Model are required.";
}

// A message shown below the buttons is brought into view.
void TestDatasheetForm::messagesScrolledIntoView() {
    QFETCH(QString, button);
    QFETCH(bool, fromTop);
    QFETCH(QString, message);
    QFETCH(QString, text);
    DatasheetEntryWidget w(m_db.get());
    w.resize(kLaptopForm);
    w.show();
    // Until the window is exposed the layout may not be final, and neither scroll range nor
    // positions could be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* area = w.findChild<QScrollArea*>();
    auto* label = w.findChild<QLabel*>(message);
    QVERIFY(label);
    QPushButton* b = buttonNamed(&w, button);
    if (fromTop) {
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        // Focus is set directly because QScrollArea scrolls to a child reached by tabbing, and the
        // press has to happen with the form still at the top.
        b->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
    } else {
        // Margins of 0 scroll no further than the button needs. The default margins would uncover
        // some of the space below it, where the message appears.
        area->ensureWidgetVisible(b, 0, 0);
        QVERIFY(area->viewport()->rect().contains(inViewport(area, b)));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QVERIFY(label->text().contains(text));
    // isVisible() stays true for a label that is scrolled out of sight, hence the comparison with
    // the viewport below.
    QVERIFY(label->isVisible());
    const QRect shown = inViewport(area, label);
    // Only the top left corner has to be in view, so a result taller than the viewport passes as
    // long as its beginning can be read.
    QVERIFY2(area->viewport()->rect().contains(shown.topLeft()),
             qPrintable(QStringLiteral("message at y %1, viewport height %2")
                            .arg(shown.top())
                            .arg(area->viewport()->height())));
}

// A new entry, and a record shown for review, are read from the top.
void TestDatasheetForm::newEntryStartsAtTheTop() {
    DatasheetEntryWidget w(m_db.get());
    w.resize(kLaptopForm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QScrollBar* bar = w.findChild<QScrollArea*>()->verticalScrollBar();
    // Without a scroll range the bar could not leave 0, and the checks below would pass whatever
    // clear() and loadRecord() do.
    QVERIFY(bar->maximum() > 0);

    bar->setValue(bar->maximum());
    w.clear();
    QCOMPARE(bar->value(), 0);

    // Back to the bottom, so that loadRecord() has to move the bar itself instead of profiting
    // from clear().
    bar->setValue(bar->maximum());
    DriverRecord measured;
    measured.make = QStringLiteral("Acme");
    measured.fs = 40;
    w.loadRecord(measured);
    QCOMPARE(bar->value(), 0);
}

void TestDatasheetForm::suggestionsMoveNoField_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("laptop width") << kLaptopForm.width();
    QTest::newRow("narrow window") << 760;
}

// A datasheet typed from top to bottom: the suggest buttons change their texts (some wider
// than the dashed empty button) and turn on and off, the Vd read-out fills in; every box and
// button stays where it was.
void TestDatasheetForm::suggestionsMoveNoField() {
    QFETCH(int, width);
    DatasheetEntryWidget w(m_db.get());
    w.resize(width, kLaptopForm.height());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken after the window is laid out and before any typing; every later state is compared with
    // this one.
    const QStringList before = fieldPlaces(&w);
    const struct {
        const char* label;
        const char* value;
    } datasheet[] = {
        {"Rₑ – DC resistance:", "6.4"},
        {"fₛ  – free-air resonance:", "32"},
        {"Qes – electrical Q-factor:", "0.42"},
        {"mms – moving mass (incl. air):", "95"},
        // Sᵈ 1200 cm² and Cms 1.5 mm/N: a Vas suggestion of about 3700 L, a wide text.
        {"Sᵈ – effective piston area:", "1200"},
        {"Cms – suspension compliance:", "1.5"},
        {"Xmax – peak linear excursion:", "12"},
        {"SPL – reference sensitivity:", "88"},
        {"BL – force factor:", "15.5"},
    };
    for (const auto& field : datasheet) {
        typeInto(numberBox(&w, QString::fromUtf8(field.label)), QString::fromLatin1(field.value));
        // Compared after each entry and not just at the end, because a shift caused by one
        // suggestion text could be undone by the next.
        QCOMPARE(fieldPlaces(&w), before);
    }
    // The form did show what it computed.
    QVERIFY(suggestButtons(&w, QStringLiteral("Vas – equivalent air volume:"))[0]->isEnabled());
    // Guards against a pass in which nothing was computed. 1200 cm² times 12 mm is 1440 cm³, but
    // the fixed start of the text is enough to tell a result from the prompt for missing inputs.
    QVERIFY(qobject_cast<QLabel*>(
                fieldWidget(&w, QStringLiteral("Vd  – peak volume displacement (auto):")))
                ->text()
                .startsWith(QStringLiteral("Sᵈ × Xmax = <b>")));
}

// Supplies main() with the application object and runs the class. As the Q_OBJECT class is defined
// in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestDatasheetForm)
#include "tst_datasheetform.moc"
