// The fixed looks of the quick measurement and datasheet forms, in both modes and after a
// switch of mode while the form is open: captions, notes, result rows and headings.
#include "datasheetentrywidget.h"
#include "quickentrywidget.h"
#include "theme.h"

#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Compares the whole text, so a caption that differs by one character gives nullptr and fails the
// caller's check. The search covers all descendants, hidden ones included.
QLabel* labelWithText(QWidget* form, const QString& text) {
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

// The text colour a label is drawn in once its style sheet is applied.
QColor drawnColour(QLabel* l) {
    // Style sheet colours reach the palette only when the widget is polished; read earlier, the
    // palette could still hold the unstyled colour.
    l->ensurePolished();
    return l->palette().color(l->foregroundRole());
}

} // namespace

class TestEntryLooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void looks_data();
    void looks();
};

void TestEntryLooks::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_entrylooks"));
    // QSettings() finds its store through the two names set above, so this clears the test's own
    // settings and must stay below them.
    QSettings().clear();
    Theme::instance().setMode(Theme::Dark);
    Theme::instance().applyToApplication(qApp);
}

void TestEntryLooks::looks_data() {
    QTest::addColumn<bool>("datasheet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour"); // a theme role, or a fixed colour
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // Six rows per mode make twelve runs of looks(). Size, weight and slant are the same in both
    // modes; the colour is given as a role name because it is looked up after the mode is set.
    for (int mode : {int(Theme::Dark), int(Theme::Light)}) {
        const char* m = mode == Theme::Dark ? "dark" : "light";
        QTest::addRow("quick caption, %s", m) << false << mode << "Rₑ – voice coil DC resistance:"
                                              << "text2" << 10.0 << false << false;
        QTest::addRow("quick note, %s", m)
            << false << mode << "4-wire ohmmeter, range 0–20 Ω, accuracy ±0.1 Ω or better."
            << "muted" << 8.0 << false << true;
        QTest::addRow("quick title, %s", m)
            << false << mode << "Quick Measurement – Thiele/Small Parameters"
            << "text2" << 14.0 << true << false;
        QTest::addRow("quick result row, %s", m) << false << mode << "Free-air resonance"
                                                 << "muted" << 10.0 << false << false;
        QTest::addRow("datasheet note, %s", m)
            << true << mode << "Enter either Dᵈ or Sᵈ — the other is computed automatically."
            << "muted" << 8.0 << false << true;
        QTest::addRow("datasheet title, %s", m)
            << true << mode << "New Entry – T/S Parameters from Datasheet"
            << "text2" << 14.0 << true << false;
    }
}

void TestEntryLooks::looks() {
    QFETCH(bool, datasheet);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    Theme& theme = Theme::instance();
    // The form is built in dark mode whatever the row asks for, so a light row tests a form that
    // was already open when the mode changed, not one built light.
    theme.setMode(Theme::Dark);
    std::unique_ptr<QWidget> form;
    if (datasheet)
        form = std::make_unique<DatasheetEntryWidget>(nullptr);
    else
        form = std::make_unique<QuickEntryWidget>(nullptr);
    form->show();
    theme.setMode(Theme::Mode(mode));

    QLabel* label = labelWithText(form.get(), text);
    QVERIFY(label);
    // Read after the switch, so the roles give the colours of the row's mode.
    const QColor expected = colour == QLatin1String("text2")   ? theme.textSecondary()
                            : colour == QLatin1String("muted") ? theme.textMuted()
                                                               : QColor(colour);
    QCOMPARE(drawnColour(label), expected);
    // pointSizeF() is -1 for a font sized in pixels, so such a style fails here even if it looks
    // the same.
    QCOMPARE(label->font().pointSizeF(), points);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().italic(), italic);
    // A failed check returns before this line; the setMode() at the top of looks() then covers the
    // next row.
    theme.setMode(Theme::Dark);
}

QTEST_MAIN(TestEntryLooks)
#include "tst_entrylooks.moc"
