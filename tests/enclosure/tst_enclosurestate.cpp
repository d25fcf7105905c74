// The page's models: adding by hand and for a stored driver, duplicating, removing, renaming,
// selecting, binding and resetting, automatic names, colours, the driver combo and the speed of
// sound, all driven through the page's buttons, list and combo.
#include "modelnames.h"
#include "pagefixture.h"

#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QTextDocument>

#include <cmath>
#include <limits>

namespace {

// Every message Qt or the page sends while one of these lives.
class MessageRecorder {
public:
    // Clears what an earlier recorder collected, then installs the handler and keeps the one it
    // replaces. Clearing first means that no message received by the new handler is thrown away.
    MessageRecorder() {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageRecorder::record);
    }
    // Puts the previous handler back, so recorders have to end in the reverse order of their
    // creation, as local variables do.
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }
    // A copy would restore the handler a second time when it ends, possibly while the original is
    // still recording.
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    static QStringList messages() { return s_messages; }

private:
    // Keeps the text alone, whatever the message's severity, and does not pass it on to the
    // previous handler. Even a debug line therefore counts as a message.
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) {
        s_messages << text;
    }
    QtMessageHandler m_previous = nullptr;
    // Static because Qt's handler is a plain function without an object to refer to. The list is
    // shared by all recorders and outlives them until the next one clears it.
    static inline QStringList s_messages;
};

} // namespace

// Drives the page as a user would and compares three views of the same state: the models, the list
// and the driver combo. Most tests store drivers first, make the page, act through buttons, keys
// or mouse, and then read models(). Drivers are stored before makePage(), so the combo has their
// rows from the start. automaticNames() differs: it calls autoModelName() directly and needs no
// page.
class TestEnclosureState : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosurestate"); }
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void emptyPage();
    void addAppendsAnActiveSealedModel();
    void driverComboListsSimulatableDrivers();
    void closedDatabaseListsOnlyManualEntryAndLogsNothing();
    void addDriverModelCopiesTheRecord();
    void addDriverModelIgnoresUnusableRecords();
    void choosingADriverOnAnEmptyPageCreatesAModel();
    void bindAndUnbindTheActiveModel();
    void resetCopiesTheDatabaseValuesAgain();
    void duplicate_data();
    void duplicate();
    void removeSelectsTheNextModel();
    void rename_data();
    void rename();
    void selectingARowLoadsThatModel();
    void automaticNames_data();
    void automaticNames();
    void deletedDriverIsLetGo();
    void isobaricMountingEndsTheNameInIso();
    void coloursTakeTheFirstFreePaletteEntry();
    void markerClickHidesAndShowsAModel();
    void speedOfSound_data();
    void speedOfSound();
};

void TestEnclosureState::emptyPage() {
    makePage();
    QCOMPARE(models().size(), 0);
    // -1 stands for no active model, matching a list without rows.
    QCOMPARE(page->activeModelIndex(), -1);
    QCOMPARE(list()->count(), 0);
    QVERIFY(!find<QTabWidget>(QStringLiteral("encParamTabs"))->isEnabled());
    // Building the page must not ask or tell the user anything.
    QVERIFY(prompt.calls.isEmpty());
}

void TestEnclosureState::addAppendsAnActiveSealedModel() {
    makePage();
    click(QStringLiteral("Add"));
    // A second model shows that the new one becomes active, which a single model at index 0 could
    // not prove.
    click(QStringLiteral("Add"));
    QCOMPARE(models().size(), 2);
    QCOMPARE(page->activeModelIndex(), 1);
    QCOMPARE(list()->currentRow(), 1);
    const BoxModel& m = models()[1];
    QCOMPARE(m.name, QStringLiteral("Driver / 40 L / sealed"));
    QVERIFY(m.autoName);
    // -1 means that the model is bound to no stored driver.
    QCOMPARE(m.driverId, -1);
    QCOMPARE(m.encType, 0);
    QCOMPARE(m.volumeL, 40.0);
    QVERIFY(find<QTabWidget>(QStringLiteral("encParamTabs"))->isEnabled());
}

void TestEnclosureState::driverComboListsSimulatableDrivers() {
    DriverRecord older = storedWoofer(QStringLiteral("Acme %3"), QStringLiteral("<b>W8</b>"));
    // The earlier date puts this driver below the other one in the combo.
    older.date_measured = QDate(2023, 1, 1);
    // Values with more digits than the row shows: 41.24 must read 41.2 and 0.3456 must read 0.346.
    older.fs = 41.24;
    older.Qts = 0.3456;
    const int olderId = store(older);
    const int newerId = store(storedWoofer(QStringLiteral("Beta"), QStringLiteral("B12")));
    DriverRecord noVas = storedWoofer(QStringLiteral("Gamma"), QStringLiteral("NoVas"));
    // A driver without Vas, or without Qts as in the next record, cannot be simulated and must not
    // get a row.
    noVas.Vas = 0;
    store(noVas);
    DriverRecord noQts = storedWoofer(QStringLiteral("Delta"), QStringLiteral("NoQts"));
    noQts.Qts = 0;
    store(noQts);
    makePage();

    QComboBox* combo = driverCombo();
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i)
        rows << combo->itemText(i);
    // Newest first; the make keeps its "%3" and the model its markup as typed.
    QCOMPARE(rows, (QStringList{QStringLiteral("(manual entry)"),
                                QStringLiteral("Beta B12  (fs 30.0 Hz, Qts 0.400)"),
                                QStringLiteral("Acme %3 <b>W8</b>  (fs 41.2 Hz, Qts 0.346)")}));
    QCOMPARE(combo->currentIndex(), 0);

    // A refresh keeps the active model's driver selected.
    page->addDriverModel(olderId);
    // Refilling the combo must not fall back to row 0, nor unbind the model on the way.
    page->refreshDriverList();
    // Row 0 is the manual entry and row 1 the newer Beta, so the older driver is at 2.
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(models()[0].name, QStringLiteral("Acme %3 <b>W8</b> / 40 L / sealed"));
    // The combo's tooltip names the driver as typed, markup and all.
    QTextDocument tip;
    // The tooltip is parsed as rich text, so the name's own tags survive only if they were
    // escaped.
    tip.setHtml(combo->toolTip());
    QCOMPARE(tip.toPlainText(), rows[2]);
    Q_UNUSED(newerId);
}

void TestEnclosureState::closedDatabaseListsOnlyManualEntryAndLogsNothing() {
    // Replaces the open database from init() with one that stays closed.
    setUpDatabase(false);
    QVERIFY(!db->isOpen());
    // Starts before the page exists, so that messages from building it are caught too, and lives
    // to the end of the test.
    MessageRecorder recorder;
    makePage();
    page->refreshDriverList();
    // No record can be read for this id, so the call must leave the page without a model and
    // without a warning.
    page->addDriverModel(1);
    QCOMPARE(driverCombo()->count(), 1);
    QCOMPARE(driverCombo()->itemText(0), QStringLiteral("(manual entry)"));
    QCOMPARE(models().size(), 0);
    // Adding by hand needs no database and must still work.
    click(QStringLiteral("Add"));
    QCOMPARE(models().size(), 1);
    QCOMPARE(MessageRecorder::messages(), QStringList());
    QVERIFY(prompt.calls.isEmpty());
}

void TestEnclosureState::addDriverModelCopiesTheRecord() {
    DriverRecord r = storedWoofer();
    // Two voice coils with a wiring other than the default-looking 0, so a field that was not
    // copied would show.
    r.is_dvc = true;
    r.dvc_wiring = 1;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);

    QCOMPARE(models().size(), 1);
    QCOMPARE(page->activeModelIndex(), 0);
    const BoxModel& m = models()[0];
    QCOMPARE(m.driverId, id);
    QCOMPARE(m.fs, 30.0);
    QCOMPARE(m.Qts, 0.4);
    QCOMPARE(m.Qes, 0.45);
    QCOMPARE(m.Qms, 3.6);
    QCOMPARE(m.Re, 6.0);
    QCOMPARE(m.BL, 10.0);
    // Stored in SI, shown in litres, grams and cm².
    QVERIFY(std::abs(m.Vas_L - 50.0) < 1e-9);
    // The conversion from SI units may leave a rounding error, so the converted values are
    // compared with a small tolerance.
    QVERIFY(std::abs(m.mms_g - 50.0) < 1e-9);
    QVERIFY(std::abs(m.Sd_cm2 - 250.0) < 1e-9);
    QCOMPARE(m.xmax_mm, 8.0);
    QCOMPARE(m.xlim_mm, 14.0);
    QCOMPARE(m.pe_W, 200.0);
    QVERIFY(m.isDVC);
    QCOMPARE(m.dvcWiring, 1);
    QCOMPARE(m.name, QStringLiteral("Acme W10 / 40 L / sealed"));
    QCOMPARE(m.color, Theme::instance().curvePalette().value(0));
    // Computed at once: a 40 L box on Vas 50 L gives alpha 1.25.
    QVERIFY(std::abs(m.alpha - 1.25) < 1e-9);
    // Row 1 is the single stored driver, after the manual entry.
    QCOMPARE(driverCombo()->currentIndex(), 1);
    QCOMPARE(list()->count(), 1);
}

// Three ids that cannot make a model: a record without a make, one without fs, and one that is not
// in the database. Each must be ignored and not leave a half-filled model.
void TestEnclosureState::addDriverModelIgnoresUnusableRecords() {
    DriverRecord noMake = storedWoofer(QString(), QStringLiteral("X"));
    const int noMakeId = store(noMake);
    DriverRecord noFs = storedWoofer(QStringLiteral("Acme"), QStringLiteral("NoFs"));
    noFs.fs = 0;
    const int noFsId = store(noFs);
    makePage();
    page->addDriverModel(noMakeId);
    page->addDriverModel(noFsId);
    page->addDriverModel(9999);
    QCOMPARE(models().size(), 0);
}

void TestEnclosureState::choosingADriverOnAnEmptyPageCreatesAModel() {
    const int id = store(storedWoofer());
    makePage();
    QComboBox* combo = driverCombo();
    // The tabs are disabled without a model; the choice comes through the combo's own signal.
    combo->setCurrentIndex(1);
    // The first change created the model, and this one must alter that same model: it loses its
    // binding but keeps the copied values.
    combo->setCurrentIndex(0);
    QCOMPARE(models().size(), 1);
    QCOMPARE(models()[0].driverId, -1);
    QCOMPARE(models()[0].fs, 30.0);

    // The second half needs an empty page again, so the page and database are replaced within the
    // test, as cleanup() and init() do between tests.
    tearDownPage();
    setUpDatabase();
    store(storedWoofer());
    makePage();
    driverCombo()->setCurrentIndex(1);
    QCOMPARE(models().size(), 1);
    // The id was handed out by the first database. The comparison holds because the new database
    // gives its first driver the same id.
    QCOMPARE(models()[0].driverId, id);
    QCOMPARE(models()[0].name, QStringLiteral("Acme W10 / 40 L / sealed"));
}

void TestEnclosureState::bindAndUnbindTheActiveModel() {
    const int id = store(storedWoofer());
    makePage();
    click(QStringLiteral("Add"));
    QComboBox* combo = driverCombo();
    combo->setFocus();
    // Chooses the next row by keyboard, on a page that already has a model: the active model is
    // bound and no second one is added.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(models()[0].driverId, id);
    QCOMPARE(models()[0].fs, 30.0);
    // The name is still automatic, so it follows the driver.
    QCOMPARE(models()[0].name, QStringLiteral("Acme W10 / 40 L / sealed"));

    // Back to "(manual entry)": the values stay, now the model's own.
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(models()[0].driverId, -1);
    QCOMPARE(models()[0].fs, 30.0);
    QCOMPARE(models()[0].Qts, 0.4);
    // The driver's name goes with the binding, although its values remain.
    QCOMPARE(models()[0].name, QStringLiteral("Driver / 40 L / sealed"));
}

void TestEnclosureState::resetCopiesTheDatabaseValuesAgain() {
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    click(QStringLiteral("Edit values"));
    // The field is recognised by its tooltip, and the check after the loop stops the test before a
    // null pointer is used.
    QDoubleSpinBox* fsSpin = nullptr;
    for (QDoubleSpinBox* s : page->findChildren<QDoubleSpinBox*>())
        if (s->toolTip() == QStringLiteral("Free-air resonance")) fsSpin = s;
    QVERIFY(fsSpin);
    fsSpin->setFocus();
    // Selects the present value so that the typed digits replace it and are not added to it.
    fsSpin->selectAll();
    QTest::keyClicks(fsSpin, QStringLiteral("45"));
    // The model has the value as soon as it is typed, without Enter or a change of focus.
    QCOMPARE(models()[0].fs, 45.0);
    click(QStringLiteral("Reset"));
    QCOMPARE(models()[0].fs, 30.0);
    QCOMPARE(fsSpin->value(), 30.0);
    // Neither the edit nor the reset lets go of the driver.
    QCOMPARE(models()[0].driverId, id);
}

// An empty newName means that the model is not renamed before it is copied.
void TestEnclosureState::duplicate_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<bool>("copyAuto");
    QTest::newRow("automatic name") << QString() << "Driver / 40 L / sealed" << true;
    QTest::newRow("name given by hand") << "Box A"
                                        << "Box A (copy)" << false;
}

void TestEnclosureState::duplicate() {
    QFETCH(QString, newName);
    QFETCH(QString, copyName);
    QFETCH(bool, copyAuto);
    makePage();
    click(QStringLiteral("Duplicate")); // nothing to copy yet
    QCOMPARE(models().size(), 0);
    click(QStringLiteral("Add"));
    click(QStringLiteral("Add"));
    // Makes the first of two models active, so that a copy placed after its original, at 1, can be
    // told from one appended at the end, at 2.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(0)).center());
    QCOMPARE(page->activeModelIndex(), 0);
    if (!newName.isEmpty()) {
        prompt.textAnswer = newName;
        click(QStringLiteral("Rename…"));
    }
    click(QStringLiteral("Duplicate"));
    QCOMPARE(models().size(), 3);
    QCOMPARE(page->activeModelIndex(), 1); // right after the original
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(models()[1].name, copyName);
    // The copy of an automatic name stays automatic, whereas "(copy)" is added to a name given by
    // hand and is then fixed text.
    QCOMPARE(models()[1].autoName, copyAuto);
    const QList<QColor> palette = Theme::instance().curvePalette();
    // The copy does not share its original's colour: the two models hold palette entries 0 and 1,
    // so it gets the free entry 2.
    QCOMPARE(models()[1].color, palette.value(2));
    QCOMPARE(list()->item(1)->text(), copyName);
}

void TestEnclosureState::removeSelectsTheNextModel() {
    makePage();
    click(QStringLiteral("Remove")); // nothing to remove
    for (int i = 0; i < 3; ++i)
        click(QStringLiteral("Add"));
    // The three models have the same name, so the colour serves to tell which one was removed.
    const QColor first = models()[0].color;
    click(QStringLiteral("Remove")); // the last one is active
    QCOMPARE(models().size(), 2);
    // Index 2 is gone and nothing follows it, so the selection moves back to the new last model.
    QCOMPARE(page->activeModelIndex(), 1);
    QCOMPARE(list()->currentRow(), 1);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(0)).center());
    click(QStringLiteral("Remove"));
    QCOMPARE(models().size(), 1);
    // The index stays 0 but now means the model that came after the removed one. The colour check
    // below proves that it is another model.
    QCOMPARE(page->activeModelIndex(), 0);
    QVERIFY(models()[0].color != first);
    click(QStringLiteral("Remove"));
    QCOMPARE(models().size(), 0);
    QCOMPARE(page->activeModelIndex(), -1);
    QCOMPARE(list()->count(), 0);
    QVERIFY(!find<QTabWidget>(QStringLiteral("encParamTabs"))->isEnabled());
}

void TestEnclosureState::rename_data() {
    // An optional without a value stands for a cancelled question, which is not the same as an
    // answer of blanks.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("autoName");
    const QString automatic = QStringLiteral("Driver / 40 L / sealed");
    QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral("  Box %3 <i>A</i> "))
                             << "Box %3 <i>A</i>" << false;
    // Cancelling and typing blanks both keep the old name, and the name also stays automatic.
    QTest::newRow("cancelled") << std::optional<QString>() << automatic << true;
    QTest::newRow("blanks only") << std::optional<QString>(QStringLiteral("   ")) << automatic
                                 << true;
}

void TestEnclosureState::rename() {
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, name);
    QFETCH(bool, autoName);
    makePage();
    click(QStringLiteral("Rename…")); // no active model: no question
    QVERIFY(prompt.callsOf(QStringLiteral("text")).isEmpty());
    click(QStringLiteral("Add"));
    // Set before the click, because the prompt is answered during it.
    prompt.textAnswer = typed;
    click(QStringLiteral("Rename…"));
    const QList<RecordingPrompt::Call> asked = prompt.callsOf(QStringLiteral("text"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Rename Model"));
    QCOMPARE(asked[0].text, QStringLiteral("Name:"));
    // The prompt receives the present name along with the question.
    QCOMPARE(asked[0].informativeText, QStringLiteral("Driver / 40 L / sealed"));
    QCOMPARE(asked[0].parent, page.get());
    QCOMPARE(models()[0].name, name);
    QCOMPARE(models()[0].autoName, autoName);
    QCOMPARE(list()->item(0)->text(), name);
}

void TestEnclosureState::selectingARowLoadsThatModel() {
    const int id = store(storedWoofer());
    makePage();
    click(QStringLiteral("Add"));
    page->addDriverModel(id);
    QDoubleSpinBox* fsSpin = nullptr;
    for (QDoubleSpinBox* s : page->findChildren<QDoubleSpinBox*>())
        if (s->toolTip() == QStringLiteral("Free-air resonance")) fsSpin = s;
    // The model added last is active, so the field starts with the stored driver's fs.
    QCOMPARE(fsSpin->value(), 30.0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(0)).center());
    QCOMPARE(page->activeModelIndex(), 0);
    // The model added by hand has no fs. The field then stands at its minimum, which it shows as a
    // dash and not as a number.
    QCOMPARE(fsSpin->value(), fsSpin->minimum());
    QCOMPARE(fsSpin->text(), QStringLiteral("–"));
    QCOMPARE(driverCombo()->currentIndex(), 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(1)).center());
    QCOMPARE(page->activeModelIndex(), 1);
    QCOMPARE(fsSpin->value(), 30.0);
    QCOMPARE(driverCombo()->currentIndex(), 1);
}

// driverRow is the text of a combo row, from which the name takes the part before the parenthesis.
// Dimensions a row does not set are the model's defaults, such as the 40 L and the 200×100.
void TestEnclosureState::automaticNames_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("lineShape");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("dual");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<QString>("driverRow");
    QTest::addColumn<QString>("name");
    const QString row = QStringLiteral("Acme W10  (fs 30.0 Hz, Qts 0.400)");
    QTest::newRow("sealed, no driver")
        << 0 << 0 << 0 << 0 << 0 << QString() << "Driver / 40 L / sealed";
    QTest::newRow("sealed, bound") << 0 << 0 << 0 << 0 << 0 << row << "Acme W10 / 40 L / sealed";
    QTest::newRow("vented iso") << 1 << 0 << 0 << 0 << 1 << QString()
                                << "Driver / 40 L / vented iso";
    // An infinite baffle has no volume to show, so IB stands in both places.
    QTest::newRow("infinite baffle") << 2 << 0 << 0 << 0 << 0 << row << "Acme W10 / IB / IB";
    QTest::newRow("4th-order bandpass")
        << 3 << 0 << 0 << 0 << 0 << row << "Acme W10 / 40+25 L / BP4";
    QTest::newRow("6th-order bandpass")
        << 4 << 0 << 0 << 0 << 0 << row << "Acme W10 / 40+25 L / BP6";
    QTest::newRow("round line") << 5 << 0 << 0 << 0 << 0 << QString() << "Driver / 1.23m Ø102 / TL";
    QTest::newRow("rectangular line, closed")
        << 5 << 1 << 1 << 0 << 0 << QString() << "Driver / 1.23m 200×100 / TL closed";
    // Closed and dual are both set here, and the name mentions only the dual driver.
    QTest::newRow("dual line") << 5 << 0 << 1 << 1 << 0 << QString()
                               << "Driver / 1.23m Ø102 / TL dual";
    // Only a parenthesis after the start cuts the text.
    QTest::newRow("parenthesis first") << 0 << 0 << 0 << 0 << 0 << "(odd)"
                                       << "(odd) / 40 L / sealed";
    // This parenthesis is not at the very start, so the text is cut there. What remains is blank,
    // and the name falls back to "Driver".
    QTest::newRow("only blanks before it") << 0 << 0 << 0 << 0 << 0 << "   (odd)"
                                           << "Driver / 40 L / sealed";
    // The "%3" must come through as typed and not be taken for a placeholder when the name is put
    // together.
    QTest::newRow("make with a placeholder") << 0 << 0 << 0 << 0 << 0 << "Acme %3 W8  (fs 1 Hz)"
                                             << "Acme %3 W8 / 40 L / sealed";
}

void TestEnclosureState::automaticNames() {
    QFETCH(int, encType);
    QFETCH(int, lineShape);
    QFETCH(int, closed);
    QFETCH(int, dual);
    QFETCH(int, mounting);
    QFETCH(QString, driverRow);
    QFETCH(QString, name);
    BoxModel m;
    m.encType = encType;
    m.volumeFront_L = 24.6; // 0 decimals: 25
    // Shown in metres with two decimals: 123.4 cm is 1.234 m and gives "1.23m".
    m.lineLength_cm = 123.4;
    // Rounded to whole millimetres, which gives Ø102.
    m.lineDiameter_mm = 101.6;
    m.lineShape = lineShape;
    m.lineClosedEnd = closed;
    m.lineDualDriver = dual;
    m.mounting = mounting;
    QCOMPARE(autoModelName(m, driverRow), name);
}

void TestEnclosureState::deletedDriverIsLetGo() {
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    QCOMPARE(models()[0].name, QStringLiteral("Acme W10 / 40 L / sealed"));
    // A database that cannot be read says nothing about the driver: the binding stays.
    db->close();
    // The refresh finds no drivers because the database is closed, not because the driver was
    // deleted, and must not confuse the two.
    page->refreshDriverList();
    QCOMPARE(models()[0].driverId, id);
    QVERIFY(db->open());
    page->refreshDriverList();
    // Once the database can be read again, the combo returns to the driver that the model kept.
    QCOMPARE(driverCombo()->currentIndex(), 1);

    QVERIFY(db->deleteDriver(id));
    page->refreshDriverList();
    QCOMPARE(driverCombo()->count(), 1);
    QCOMPARE(driverCombo()->currentText(), QStringLiteral("(manual entry)"));
    // Unbound, with its own values and the name it showed, also after the next edit.
    QCOMPARE(models()[0].driverId, -1);
    // The model holds its own copy of the values, so deleting the record takes nothing from it.
    QCOMPARE(models()[0].fs, 30.0);
    QCOMPARE(models()[0].Vas_L, 50.0);
    bool stateShown = false;
    for (const QLabel* l : page->findChildren<QLabel*>())
        stateShown = stateShown || l->text() == QStringLiteral("Not from the database");
    QVERIFY(stateShown);
    // An edit is the moment at which the name could be built anew. A model unbound by hand is
    // called "Driver", but this one must keep the deleted driver's name.
    type(quantity(), QStringLiteral("2"));
    QCOMPARE(models()[0].driverId, -1);
    QCOMPARE(models()[0].name, QStringLiteral("Acme W10 / 40 L / sealed"));
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Acme W10 / 40 L / sealed"));
}

void TestEnclosureState::isobaricMountingEndsTheNameInIso() {
    makePage();
    click(QStringLiteral("Add"));
    // The combo is recognised by its two entries and the text of the second.
    QComboBox* mounting = nullptr;
    for (QComboBox* c : page->findChildren<QComboBox*>())
        if (c->count() == 2 && c->itemText(1) == QStringLiteral("Isobaric (pairs)")) mounting = c;
    QVERIFY(mounting);
    mounting->setCurrentIndex(1);
    QCOMPARE(models()[0].mounting, 1);
    // The ending is added to a sealed box too, not just to the vented one in automaticNames().
    QCOMPARE(models()[0].name, QStringLiteral("Driver / 40 L / sealed iso"));
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Driver / 40 L / sealed iso"));
}

void TestEnclosureState::coloursTakeTheFirstFreePaletteEntry() {
    const QList<QColor> palette = Theme::instance().curvePalette();
    // The counts below rest on this size: eight models use up the palette and the ninth has to
    // repeat a colour.
    QCOMPARE(palette.size(), 8);
    makePage();
    for (int i = 0; i < 9; ++i)
        click(QStringLiteral("Add"));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(models()[i].color, palette[i]);
    // All eight taken: the ninth gets palette[8 mod 8].
    QCOMPARE(models()[8].color, palette[0]);

    // A removed model's colour is reused first.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(3)).center());
    // Frees entry 3. The eight models left hold entries 0, 1, 2, 4, 5, 6, 7 and 0 again.
    click(QStringLiteral("Remove"));
    click(QStringLiteral("Add"));
    // The new model is appended at the end, although its colour is that of the removed fourth row.
    QCOMPARE(models().last().color, palette[3]);

    // The colour choice, through the prompt; cancelling keeps the colour.
    const QPoint row0 = list()->visualItemRect(list()->item(0)).center();
    // A colour set in advance is the answer the prompt gives to the next question.
    prompt.colorAnswer = QColor(QStringLiteral("#123456"));
    emit list()->customContextMenuRequested(row0);
    QCOMPARE(models()[0].color, QColor(QStringLiteral("#123456")));
    const QList<RecordingPrompt::Call> asked = prompt.callsOf(QStringLiteral("color"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Choose plot colour"));
    // The prompt is given the colour from before the change, as its name.
    QCOMPARE(asked[0].text, palette[0].name());
    // An invalid colour stands for a cancelled choice.
    prompt.colorAnswer = QColor();
    emit list()->customContextMenuRequested(row0);
    QCOMPARE(models()[0].color, QColor(QStringLiteral("#123456")));
    // Below the last row: no question.
    emit list()->customContextMenuRequested(QPoint(5, list()->viewport()->height() - 2));
    // Two questions so far, the answered one and the cancelled one. The request below the rows
    // must not add a third.
    QCOMPARE(prompt.callsOf(QStringLiteral("color")).size(), 2);
}

void TestEnclosureState::markerClickHidesAndShowsAModel() {
    makePage();
    click(QStringLiteral("Add"));
    click(QStringLiteral("Add"));
    const QRect row0 = list()->visualItemRect(list()->item(0));
    // The middle of the colour marker, in the viewport coordinates that mouseClick() expects.
    const QPoint marker(row0.left() + 15, row0.top() + 14);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, marker);
    QVERIFY(!models()[0].visible);
    QCOMPARE(page->activeModelIndex(), 1); // the click selected nothing
    QCOMPARE(list()->item(0)->data(Qt::UserRole + 3).toBool(), false);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, marker);
    QVERIFY(models()[0].visible);
    // Right of the marker the click selects the row.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(row0.left() + 60, marker.y()));
    // The first row becomes active and its visibility is left alone: the two parts of a row do not
    // share their effects.
    QCOMPARE(page->activeModelIndex(), 0);
    QVERIFY(models()[0].visible);
}

void TestEnclosureState::speedOfSound_data() {
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("expected");
    QTest::newRow("300 m/s") << 300.0 << 300.0;
    // A speed that is not positive and finite is replaced by the default of 344 m/s.
    QTest::newRow("zero") << 0.0 << 344.0;
    QTest::newRow("negative") << -340.0 << 344.0;
    // Not a number compares false with everything and infinity is greater than zero, so a single
    // check on the sign would not sort out both.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 344.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 344.0;
}

void TestEnclosureState::speedOfSound() {
    QFETCH(double, c);
    QFETCH(double, expected);
    const int id = store(storedWoofer());
    makePage();
    page->addDriverModel(id);
    // Set after the model is there, so that the efficiency checked below is the one that holds
    // after a change of speed.
    page->setSpeedOfSound(c);
    QCOMPARE(pp::g_C, expected);
    // eta0 = 4π²·fs³·Vas/(c³·Qes) = 39.4784·27000·0.05/(344³·0.45) = 0.002909 at every speed
    // of sound: the efficiency is the driver's, in the air its Vas is given in.
    const double eta0 = 39.47841760435743 * 27000 * 0.05 / (std::pow(344.0, 3) * 0.45);
    // The tolerance is tight enough to notice a wrong speed: with 300 m/s in the formula eta0
    // would be about 0.00439 and not 0.00291.
    QVERIFY2(std::abs(models()[0].eta0 - eta0) < 1e-6,
             qPrintable(QString::number(models()[0].eta0)));
}

QTEST_MAIN(TestEnclosureState)
#include "tst_enclosurestate.moc"
