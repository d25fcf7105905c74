// The DRIVER tab: the locked Thiele/Small fields, the comparison with the database record,
// Reset, the added-mass hint, isobaric mounting and wiring, the filter row and the warning
// line; and fields that show a dash read back as missing values.
#include "pagefixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

// Drives the page's driver values as a user would, by clicks, keys and typed text, and checks both
// the widgets and the BoxModel behind them. As a rule a test stores its driver records, builds the
// page with makePage(), adds a model by the Add button or addDriverModel(), and only then edits.
// The private helpers find widgets by the text they carry, so a changed caption breaks the lookup
// as well as the check. Questions the page asks go to prompt, which answers with what the test set
// beforehand and records the call.
class TestEnclosureDriverTab : public PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication("tst_enclosuredrivertab"); }
    // Qt Test runs init() and cleanup() around each row of a data-driven test too, so a row starts
    // from its own set-up and not from what the row before it left on the page.
    void init() { setUpDatabase(); }
    void cleanup() { tearDownPage(); }

    void fieldsStartLockedAtTheirDash();
    void editValuesUnlocksUntilTheNextModel();
    void doubleClickOnALockedFieldAsks_data();
    void doubleClickOnALockedFieldAsks();
    void valuesSource_data();
    void valuesSource();
    void changedValuesAndReset();
    void databaseChangesReachTheState_data();
    void databaseChangesReachTheState();
    void driverWithoutValuesSaysWhatIsMissing_data();
    void driverWithoutValuesSaysWhatIsMissing();
    void heldDriverValuesAreNamed();
    void missingRecordValuesCompareAsMissing();
    void dashedFieldsStayMissingAfterAnUnrelatedEdit();
    void addedMassHint_data();
    void addedMassHint();
    void isobaricMountingAndWiring();
    void coilTypeHint_data();
    void coilTypeHint();
    void filterRow();
    void warningLine();

private:
    // Needs a model on the page: with none the active index is -1, which is no place in the list.
    // Ask again after a step that adds, removes or switches models, since the index may then be
    // another.
    const BoxModel& active() const { return models()[page->activeModelIndex()]; }
    // One entry goes in per tip whatever spin() returns, so the list has nine entries even when a
    // lookup fails; the null check in fieldsStartLockedAtTheirDash() is what tells a missing field
    // from a present one.
    QList<QDoubleSpinBox*> tsFields() const {
        QList<QDoubleSpinBox*> out;
        for (const char* tip :
             {"Free-air resonance", "Total Q", "Electrical Q", "Mechanical Q", "Air volume",
              "Voice coil DC", "Motor strength", "Moving mass", "Cone area"})
            out << spin(QString::fromLatin1(tip));
        return out;
    }
    // The first combo box holding the item wins, so pass an item that only the wanted box has,
    // such as "24 dB/oct" for the filter order. findText() matches the whole text, case included.
    // A null result means no box has it.
    QComboBox* comboWith(const QString& item) const {
        for (QComboBox* c : page->findChildren<QComboBox*>())
            if (c->findText(item) >= 0) return c;
        return nullptr;
    }
    QRadioButton* radio(const QString& text) const {
        for (QRadioButton* r : page->findChildren<QRadioButton*>())
            if (r->text() == text) return r;
        return nullptr;
    }
    // findChildren() returns hidden labels too, so a hit proves that the text is set, not that it
    // can be seen. Tests that care about the latter ask isVisible() or isHidden() as well.
    QLabel* labelWith(const QString& text) const {
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == text) return l;
        return nullptr;
    }
    // Tries the three captions in turn and gives back the one some label carries. An empty result
    // means none of them is set, which is what valuesSource() expects before there is a model.
    QString sourceText() const {
        for (const QString& t :
             {QStringLiteral("As in the database"), QStringLiteral("Changed for this model"),
              QStringLiteral("Not from the database")})
            if (labelWith(t)) return t;
        return QString();
    }
    // isVisible() is true only when the parents are shown too, so tests that check it call this
    // first. QVERIFY leaves only the function it stands in: if the window is not exposed, the test
    // is marked failed but the caller goes on.
    void showPage() {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
};

void TestEnclosureDriverTab::fieldsStartLockedAtTheirDash() {
    makePage();
    const QList<QDoubleSpinBox*> fields = tsFields();
    QCOMPARE(fields.size(), 9);
    for (QDoubleSpinBox* f : fields) {
        QVERIFY(f);
        QVERIFY(f->isReadOnly());
        QCOMPARE(f->property("locked").toBool(), true);
        // The dash stands at the field's minimum, not at 0: for fs, whose minimum is 1.0, a dashed
        // field has value() 1.0. Reading the fields into a model has to turn that minimum into 0,
        // as dashedFieldsStayMissingAfterAnUnrelatedEdit() checks.
        QCOMPARE(f->value(), f->minimum());
        QCOMPARE(f->text(), QStringLiteral("–"));
    }
    QCOMPARE(spin(QStringLiteral("Free-air resonance"))->minimum(), 1.0);
    QCOMPARE(spin(QStringLiteral("Cone area"))->decimals(), 1);
    QCOMPARE(spin(QStringLiteral("Cone area"))->suffix(), QStringLiteral(" cm²"));
    QCOMPARE(spin(QStringLiteral("Total Q"))->suffix(), QString());
}

void TestEnclosureDriverTab::editValuesUnlocksUntilTheNextModel() {
    makePage();
    click(QStringLiteral("Add"));
    click(QStringLiteral("Edit values"));
    QVERIFY(button(QStringLiteral("Done")));
    for (QDoubleSpinBox* f : tsFields()) {
        QVERIFY(!f->isReadOnly());
        QCOMPARE(f->property("locked").toBool(), false);
    }
    click(QStringLiteral("Done"));
    QVERIFY(button(QStringLiteral("Edit values")));
    QVERIFY(!button(QStringLiteral("Edit values"))->isChecked());
    for (QDoubleSpinBox* f : tsFields())
        QVERIFY(f->isReadOnly());

    // Every model shown starts locked.
    click(QStringLiteral("Edit values"));
    // Add comes while the fields are unlocked and nobody pressed Done, so the relocking can only
    // come from the new model being shown.
    click(QStringLiteral("Add"));
    QVERIFY(button(QStringLiteral("Edit values")));
    for (QDoubleSpinBox* f : tsFields())
        QVERIFY(f->isReadOnly());
}

void TestEnclosureDriverTab::doubleClickOnALockedFieldAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("unlocked");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("ok") << int(QMessageBox::Ok) << true;
}

void TestEnclosureDriverTab::doubleClickOnALockedFieldAsks() {
    QFETCH(int, answer);
    QFETCH(bool, unlocked);
    makePage();
    click(QStringLiteral("Add"));
    showPage();
    prompt.askAnswer = QMessageBox::StandardButton(answer);
    // A spin box's text area is a child QLineEdit, and that child gets the mouse events in real
    // use, so the double-click goes to it and not to the spin box.
    QLineEdit* edit = spin(QStringLiteral("Mechanical Q"))->findChild<QLineEdit*>();
    QTest::mouseDClick(edit, Qt::LeftButton);
    const QList<RecordingPrompt::Call> asked = prompt.callsOf(QStringLiteral("ask"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Edit T/S Parameters"));
    QCOMPARE(asked[0].text,
             QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis "
                            "will not update the driver database record.\n\nAllow editing?"));
    // Agreeing unlocks all nine fields, not just the one clicked; cancelling leaves all nine
    // locked.
    for (QDoubleSpinBox* f : tsFields())
        QCOMPARE(f->isReadOnly(), !unlocked);
    QCOMPARE(bool(button(QStringLiteral("Done"))), unlocked);

    // An unlocked field edits normally, without a question.
    if (unlocked) {
        QTest::mouseDClick(edit, Qt::LeftButton);
        QCOMPARE(prompt.callsOf(QStringLiteral("ask")).size(), 1);
    }
}

void TestEnclosureDriverTab::valuesSource_data() {
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("details");
    QTest::newRow("manual model") << false << "Not from the database" << false;
    QTest::newRow("database driver") << true << "As in the database" << true;
}

void TestEnclosureDriverTab::valuesSource() {
    QFETCH(bool, bound);
    QFETCH(QString, source);
    QFETCH(bool, details);
    // The record is stored in both rows, so the manual row shows that a driver merely being in the
    // database does not tie a model to it.
    const int id = store(storedWoofer());
    makePage();
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    QVERIFY(!button(QStringLiteral("Details…"))->isEnabled());
    QCOMPARE(sourceText(), QString());
    if (bound)
        page->addDriverModel(id);
    else
        click(QStringLiteral("Add"));
    QCOMPARE(sourceText(), source);
    QCOMPARE(button(QStringLiteral("Details…"))->isEnabled(), details);
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    for (QDoubleSpinBox* f : tsFields())
        QVERIFY(f->isReadOnly());
}

void TestEnclosureDriverTab::changedValuesAndReset() {
    // fs stored with a third decimal the field cannot show: 30.004 shows as 30.00 and compares
    // equal (0.004 < 0.51·0.01).
    DriverRecord r = storedWoofer();
    r.fs = 30.004;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    QCOMPARE(sourceText(), QStringLiteral("As in the database"));

    // One step of Sd (1 cm²) is a change.
    click(QStringLiteral("Edit values"));
    QDoubleSpinBox* sd = spin(QStringLiteral("Cone area"));
    sd->setFocus();
    QTest::keyClick(sd, Qt::Key_Up);
    QCOMPARE(sd->value(), 251.0);
    QCOMPARE(active().Sd_cm2, 251.0);
    QCOMPARE(sourceText(), QStringLiteral("Changed for this model"));
    QVERIFY(button(QStringLiteral("Reset"))->isEnabled());

    click(QStringLiteral("Reset"));
    QVERIFY(std::abs(active().Sd_cm2 - 250.0) < 1e-9);
    // The exact 30.004 shows that Reset copies the record itself; taken from the field it would be
    // the rounded 30.00. Sd is compared within 1e-9 instead, which leaves room for floating-point
    // rounding.
    QCOMPARE(active().fs, 30.004);
    QCOMPARE(sourceText(), QStringLiteral("As in the database"));
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
}

void TestEnclosureDriverTab::databaseChangesReachTheState_data() {
    QTest::addColumn<QString>("change"); // "other", "edit", "delete"
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("bound");
    QTest::newRow("another driver edited") << "other"
                                           << "As in the database" << false << true;
    // Nobody touched the model here, yet it counts as changed: it still holds fs 30.0 while the
    // record now says 32.5, and the comparison only looks at whether the two differ.
    QTest::newRow("this driver edited") << "edit"
                                        << "Changed for this model" << true << true;
    // With the record gone there is nothing to compare with or go back to, so the model turns into
    // a manual one with driver id -1 and keeps its values.
    QTest::newRow("this driver deleted") << "delete"
                                         << "Not from the database" << false << false;
}

// The database changes while a model is shown; the main window then refreshes the page's
// driver list.
void TestEnclosureDriverTab::databaseChangesReachTheState() {
    QFETCH(QString, change);
    QFETCH(QString, source);
    QFETCH(bool, reset);
    QFETCH(bool, bound);
    const int id = store(storedWoofer());
    const int other = store(storedWoofer(QStringLiteral("Acme"), QStringLiteral("W12")));
    makePage();
    page->addDriverModel(id);
    QCOMPARE(sourceText(), QStringLiteral("As in the database"));

    if (change == QLatin1String("delete")) {
        QVERIFY(db->deleteDriver(id));
    } else {
        DriverRecord r = db->loadDriver(change == QLatin1String("edit") ? id : other);
        r.fs = 32.5;
        QVERIFY(db->saveDriver(r));
    }
    page->refreshDriverList();
    QCOMPARE(sourceText(), source);
    QCOMPARE(button(QStringLiteral("Reset"))->isEnabled(), reset);
    QCOMPARE(button(QStringLiteral("Details…"))->isEnabled(), bound);
    QCOMPARE(active().driverId, bound ? id : -1);
    QCOMPARE(driverCombo()->currentText().startsWith(QStringLiteral("Acme W10")), bound);
    // The model keeps its own values whatever became of the record.
    QCOMPARE(active().fs, 30.0);
    QCOMPARE(spin(QStringLiteral("Free-air resonance"))->value(), 30.0);
    if (!reset) return;

    // Reset takes the record as it is now.
    click(QStringLiteral("Reset"));
    QCOMPARE(active().fs, 32.5);
    QCOMPARE(spin(QStringLiteral("Free-air resonance"))->value(), 32.5);
    QCOMPARE(sourceText(), QStringLiteral("As in the database"));
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
}

// The rows go through the wording: one missing value gives "Add it", two are joined by "and" with
// "Add them", three get a comma first. The names keep the order fs, Qts, Vas, and a stored 0
// counts as missing.
void TestEnclosureDriverTab::driverWithoutValuesSaysWhatIsMissing_data() {
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas");
    QTest::addColumn<QString>("status");
    QTest::newRow("no Qts") << 30.0 << 0.0 << 0.05
                            << "Acme W10 cannot be modelled: it has no Qts. Add it on the driver "
                               "sheet first.";
    QTest::newRow("no Qts, no Vas") << 30.0 << 0.0 << 0.0
                                    << "Acme W10 cannot be modelled: it has no Qts and Vas. Add "
                                       "them on the driver sheet first.";
    QTest::newRow("none of the three") << 0.0 << 0.0 << 0.0
                                       << "Acme W10 cannot be modelled: it has no fs, Qts and "
                                          "Vas. Add them on the driver sheet first.";
}

void TestEnclosureDriverTab::driverWithoutValuesSaysWhatIsMissing() {
    QFETCH(double, fs);
    QFETCH(double, qts);
    QFETCH(double, vas);
    QFETCH(QString, status);
    DriverRecord r = storedWoofer();
    r.fs = fs;
    r.Qts = qts;
    r.Vas = vas;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    QVERIFY(models().isEmpty());
    auto* line = find<QLabel>(QStringLiteral("encStatus"));
    QCOMPARE(line->text(), status);
    QCOMPARE(line->property("role").toString(), QStringLiteral("warn"));
    // The page is never shown in this test, so isVisible() would be false for this label in either
    // case; isHidden() tells whether the label itself was hidden.
    QVERIFY(!line->isHidden());
    // A driver that can be modelled next takes the warning away.
    page->addDriverModel(store(storedWoofer()));
    QCOMPARE(models().size(), 1);
    QVERIFY(line->isHidden());
}

void TestEnclosureDriverTab::heldDriverValuesAreNamed() {
    const int heldId = store(storedWoofer(QStringLiteral("Acme"), QStringLiteral("T25")));
    const int plainId = store(storedWoofer());
    // Another tool stored values past the fields' ranges: fs past the entry fields' 2000 Hz,
    // Qts past their 100 and the DRIVER tab's 50, Xmax past 200 mm.
    for (const auto& [column, value] : {std::pair{"fs", 2500.0}, {"Qts", 150.0}, {"Xmax", 999.0}}) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("kalvex_conn")));
        // SQL takes bound parameters for values but not for column names, so the name is put into
        // the text, from the fixed list above, and the value and the id are bound.
        QVERIFY(q.prepare(
            QStringLiteral("UPDATE drivers SET %1=? WHERE id=?").arg(QLatin1String(column))));
        // Bound by position: the first ? is the new value, the second the id. Swapped, the first
        // update would look for a row with id 2500.
        q.addBindValue(value);
        q.addBindValue(heldId);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    makePage();
    page->refreshDriverList();
    auto* line = find<QLabel>(QStringLiteral("encStatus"));
    // Each entry gives the stored value and the one used. For Qts, 150 breaks both limits and the
    // tighter one decides, so it is used as 50, not as 100.
    const QString named =
        QStringLiteral("Acme T25: values stored beyond what the fields take are used held to their "
                       "ranges: fₛ stored 2500 Hz, used as 2000 Hz; Qts stored 150, used as 50; "
                       "Xmax stored 999 mm, used as 200 mm.");
    // Use for Enclosure.
    page->addDriverModel(heldId);
    QCOMPARE(models().size(), 1);
    QCOMPARE(active().fs, 2000.0);
    QCOMPARE(active().Qts, 50.0);
    QCOMPARE(active().xmax_mm, 200.0);
    QCOMPARE(line->text(), named);
    QCOMPARE(line->property("role").toString(), QStringLiteral("warn"));
    QVERIFY(!line->isHidden());
    // A driver taken as stored takes the note away.
    page->addDriverModel(plainId);
    QVERIFY(line->isHidden());
    // Chosen on the DRIVER tab, the held driver is named again.
    QComboBox* combo = comboWith(QStringLiteral("(manual entry)"));
    QVERIFY(combo);
    const int row = combo->findText(QStringLiteral("Acme T25"), Qt::MatchStartsWith);
    QVERIFY(row > 0);
    // The active model is the plain driver's at this point, so its values have to be replaced by
    // the held ones on this path too.
    combo->setCurrentIndex(row);
    QCOMPARE(active().fs, 2000.0);
    QCOMPARE(line->text(), named);
    QVERIFY(!line->isHidden());
}

void TestEnclosureDriverTab::missingRecordValuesCompareAsMissing() {
    // A record with Qts but neither Qes nor Qms: their fields show a dash, which is 0, which is
    // what the record holds.
    DriverRecord r = storedWoofer();
    r.Qes = 0;
    r.Qms = 0;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    QCOMPARE(spin(QStringLiteral("Electrical Q"))->text(), QStringLiteral("–"));
    QCOMPARE(sourceText(), QStringLiteral("As in the database"));
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    // An edit elsewhere makes the page read its fields back into the model. Qes and Qms must come
    // back as 0, as the record has them; as their minimum they would show up as a change.
    type(quantity(), QStringLiteral("2"));
    QCOMPARE(active().numDrivers, 2);
    QCOMPARE(active().Qes, 0.0);
    QCOMPARE(active().Qms, 0.0);
    QCOMPARE(sourceText(), QStringLiteral("As in the database"));
}

void TestEnclosureDriverTab::dashedFieldsStayMissingAfterAnUnrelatedEdit() {
    makePage();
    click(QStringLiteral("Add"));
    // Edits that have nothing to do with the driver values.
    type(quantity(), QStringLiteral("3"));
    type(spin(QStringLiteral("Extra mass on the cone")), QStringLiteral("5"));
    type(find<QDoubleSpinBox>(QStringLiteral("encVolume")), QStringLiteral("55"));
    const BoxModel& m = active();
    QCOMPARE(m.numDrivers, 3);
    QCOMPARE(m.addedMass_g, 5.0);
    QCOMPARE(m.volumeL, 55.0);
    // If a dash were read as its number, fs would be 1.0 here, the field's minimum, and the page
    // would compute with an invented driver.
    for (double v : {m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.BL, m.mms_g, m.Sd_cm2})
        QCOMPARE(v, 0.0);
    for (double v : {m.alpha, m.fc, m.Qtc, m.f3, m.eta0, m.sensitivity_dB, m.portPipeResonance,
                     m.passbandLow, m.passbandHigh, m.ripple_dB, m.peakLevel_dB})
        QCOMPARE(v, 0.0);
    QCOMPARE(list()->item(0)->data(Qt::UserRole + 1).toString(),
             QStringLiteral("down to –, Qtc –"));

    // Typing one value by hand leaves the others missing.
    click(QStringLiteral("Edit values"));
    type(spin(QStringLiteral("Voice coil DC")), QStringLiteral("6.2"));
    QCOMPARE(active().Re, 6.2);
    QCOMPARE(active().fs, 0.0);
    QCOMPARE(active().Qts, 0.0);
}

void TestEnclosureDriverTab::addedMassHint_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    // fs 40 Hz, mms 20 g, +10 g: fs' = 40/√1.5 = 32.66 Hz.
    QTest::newRow("10 g on 20 g") << "10"
                                  << "f<sub>s</sub> now 32.7 Hz";
    // +60 g: 40/√4 = 20 Hz.
    QTest::newRow("60 g on 20 g") << "60"
                                  << "f<sub>s</sub> now 20.0 Hz";
    QTest::newRow("none") << "0"
                          << "";
}

void TestEnclosureDriverTab::addedMassHint() {
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    DriverRecord r = storedWoofer();
    r.fs = 40;
    // The record is in kg and the rows speak of grams: 0.02 is their 20 g.
    r.mms = 0.02;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    QDoubleSpinBox* mass = spin(QStringLiteral("Extra mass on the cone"));
    // Typed first so that the "0" row is a real change: the field goes from 1 to 0, and a hint
    // that was up has to go. Starting at 0, nothing would change.
    type(mass, QStringLiteral("1"));
    type(mass, typed);
    QCOMPARE(active().addedMass_g, typed.toDouble());
    const QLabel* label = nullptr;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral(" now "))) label = l;
    QCOMPARE(label ? label->text() : QString(), hint);
    QCOMPARE(active().fs, 40.0);
}

void TestEnclosureDriverTab::isobaricMountingAndWiring() {
    makePage();
    click(QStringLiteral("Add"));
    showPage();
    QComboBox* mounting = comboWith(QStringLiteral("Isobaric (pairs)"));
    QLabel* isoHint = labelWith(QStringLiteral("Half the box, −3 dB, twice the power"));
    QVERIFY(isoHint);
    QVERIFY(labelWith(QStringLiteral("Quantity")));
    QVERIFY(!isoHint->isVisible());
    // One driver has nothing to be wired to, so the choice is off until there are two drivers or a
    // pair.
    for (const char* w : {"Series", "Parallel", "Separate"})
        QVERIFY(!radio(QString::fromLatin1(w))->isEnabled());

    mounting->setFocus();
    QTest::keyClick(mounting, Qt::Key_Down);
    QCOMPARE(active().mounting, 1);
    QVERIFY(labelWith(QStringLiteral("Pairs")));
    QVERIFY(!labelWith(QStringLiteral("Quantity")));
    QVERIFY(isoHint->isVisible());
    // One isobaric pair is two drivers, so wiring matters though the quantity was not touched.
    QVERIFY(radio(QStringLiteral("Parallel"))->isEnabled());
    QTest::mouseClick(radio(QStringLiteral("Parallel")), Qt::LeftButton);
    QCOMPARE(active().wiringMode, 1);

    QTest::keyClick(mounting, Qt::Key_Up);
    QCOMPARE(active().mounting, 0);
    QVERIFY(labelWith(QStringLiteral("Quantity")));
    QVERIFY(!isoHint->isVisible());
    QVERIFY(!radio(QStringLiteral("Separate"))->isEnabled());
    // Two drivers need the wiring again.
    type(quantity(), QStringLiteral("2"));
    QVERIFY(radio(QStringLiteral("Separate"))->isEnabled());
    QTest::mouseClick(radio(QStringLiteral("Separate")), Qt::LeftButton);
    QCOMPARE(active().wiringMode, 2);
    QCOMPARE(active().wiringMode, 2);
}

void TestEnclosureDriverTab::coilTypeHint_data() {
    QTest::addColumn<bool>("dvc");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<QString>("hint");
    // Wiring 1 on a single coil must be ignored: read without the dvc flag, it would give "dual
    // coil, parallel".
    QTest::newRow("single") << false << 1 << "single voice coil";
    QTest::newRow("dual, series") << true << 0 << "dual coil, series";
    QTest::newRow("dual, parallel") << true << 1 << "dual coil, parallel";
}

void TestEnclosureDriverTab::coilTypeHint() {
    QFETCH(bool, dvc);
    QFETCH(int, wiring);
    QFETCH(QString, hint);
    DriverRecord r = storedWoofer();
    r.is_dvc = dvc;
    r.dvc_wiring = wiring;
    const int id = store(r);
    makePage();
    page->addDriverModel(id);
    QVERIFY(labelWith(hint));
}

void TestEnclosureDriverTab::filterRow() {
    makePage();
    click(QStringLiteral("Add"));
    QComboBox* order = comboWith(QStringLiteral("24 dB/oct"));
    QDoubleSpinBox* freq = nullptr;
    // Picked out by its range of 5 to 120; should a second box get the same range, the last one
    // found would be taken.
    for (QDoubleSpinBox* s : page->findChildren<QDoubleSpinBox*>())
        if (s->minimum() == 5 && s->maximum() == 120) freq = s;
    QVERIFY(order && freq);
    QCOMPARE(order->currentText(), QStringLiteral("Off"));
    QCOMPARE(freq->value(), 20.0);
    QVERIFY(!freq->isEnabled());
    order->setFocus();
    QTest::keyClick(order, Qt::Key_Down);
    QTest::keyClick(order, Qt::Key_Down);
    // The model stores the filter's order, not the combo's row: the second row down is 24 dB/oct,
    // which is order 4 at 6 dB/oct per order, and the row between is order 2.
    QCOMPARE(active().hpfOrder, 4);
    QVERIFY(freq->isEnabled());
    type(freq, QStringLiteral("30"));
    QCOMPARE(active().hpfFreq, 30.0);
    QTest::keyClick(order, Qt::Key_Up);
    QCOMPARE(active().hpfOrder, 2);
    QTest::keyClick(order, Qt::Key_Up);
    QCOMPARE(active().hpfOrder, 0);
    QVERIFY(!freq->isEnabled());
    QCOMPARE(freq->value(), 30.0); // kept while off
}

void TestEnclosureDriverTab::warningLine() {
    DriverRecord bad = storedWoofer(QStringLiteral("Acme"), QStringLiteral("Bad"));
    bad.Re = 0;    // missing resistance
    bad.Qts = 0.3; // Qms·Qes/(Qms+Qes) = 0.4
    const int badId = store(bad);
    const int goodId = store(storedWoofer());
    makePage();
    QLabel* warn = find<QLabel>(QStringLiteral("encWarnings"));
    QVERIFY(warn);
    showPage();
    page->addDriverModel(goodId);
    QVERIFY(!warn->isVisible());
    page->addDriverModel(badId);
    QVERIFY(warn->isVisible());
    // The warnings come as paragraphs split by an empty line. Two parts mean one for the missing
    // Re and one for Qts, where the stored 0.300 is held against the 0.4 that Qes and Qms give.
    const QStringList parts = warn->text().split(QStringLiteral("\n\n"));
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts[0].startsWith(QStringLiteral("Rₑ is missing")));
    QVERIFY(parts[1].startsWith(QStringLiteral("Qts 0.300 doesn't match")));
    // As rich text the label would fold line breaks into blanks, and the empty line between the
    // warnings would be lost.
    QCOMPARE(warn->textFormat(), Qt::PlainText);
    click(QStringLiteral("Remove"));
    // Two models are on the page. The first click removes the bad one, which was active; only
    // after the second is the page empty. The line has to end both hidden and cleared.
    click(QStringLiteral("Remove"));
    QVERIFY(!warn->isVisible());
    QCOMPARE(warn->text(), QString());
}

QTEST_MAIN(TestEnclosureDriverTab)
#include "tst_enclosuredrivertab.moc"
