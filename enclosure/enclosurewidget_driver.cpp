/*
 * Builds the DRIVER tab and moves its values between the fields and a model. loadDriverFields and
 * storeDriverFields are the two directions, and both walk tsBindings for the driver's own values.
 * User edits arrive at onParamChanged, while code that sets a field blocks its signals so that
 * loading does not pass for editing. updateDriverState compares the active model with
 * activeDriverRecord, so that record has to be current before the call.
 */
#include "enclosurewidget.h"

#include "alignments.h"
#include "formkit.h"
#include "paramcheck.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

namespace {

// A Thiele/Small field sits at its minimum and shows a dash while the value is missing; read
// back, that is 0, never the minimum.
double tsValue(const QDoubleSpinBox* spin) {
    // The minimum itself counts as missing: with fs ranging from 1 Hz, 1.00 reads back as 0 and
    // 1.01 as 1.01.
    return spin->value() <= spin->minimum() ? 0.0 : spin->value();
}

// The value a T/S field gives back to the model: the model's own while nobody changed it.
double tsTaken(const QDoubleSpinBox* spin) {
    return ui::edited(spin) ? tsValue(spin) : ui::taken(spin);
}

} // namespace

QWidget* EnclosureWidget::buildDriverTab() {
    setupGrid = new ui::FormGrid(2, 106);

    driverCombo = new QComboBox;
    // Long driver names then do not widen the tab; the full name goes into the tooltip when a
    // model is loaded.
    driverCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    driverCombo->setFixedHeight(ui::kControlHeight);
    driverCombo->setObjectName(QStringLiteral("encDriverCombo"));
    setupGrid->wide(QStringLiteral("Driver"), driverCombo);

    quantitySpin = new WheelWhenFocusedIntSpinBox;
    quantitySpin->setRange(1, 16);
    quantitySpin->setFixedHeight(ui::kControlHeight);
    coilTypeHint = ui::text(QString(), "hint");
    quantityCaption = setupGrid->row(QStringLiteral("Quantity"), {quantitySpin, coilTypeHint});

    auto* wiringRow = new QWidget;
    auto* wiringLayout = new QHBoxLayout(wiringRow);
    wiringLayout->setContentsMargins(0, 0, 0, 0);
    wiringLayout->setSpacing(8);
    wiringGroup = new QButtonGroup(this);
    const struct {
        const char* text;
        const char* tip;
    } wirings[] = {{"Series", "Voice coils one after another on one amplifier"},
                   {"Parallel", "Voice coils side by side on one amplifier"},
                   {"Separate", "Every driver on its own amplifier"}};
    // The button id is the number the model keeps as wiringMode: 0 series, 1 parallel, 2 separate.
    // Reordering the table would change what a model's number means.
    for (int id = 0; id < 3; ++id) {
        auto* radio = new QRadioButton(QString::fromUtf8(wirings[id].text));
        radio->setToolTip(QString::fromUtf8(wirings[id].tip));
        wiringGroup->addButton(radio, id);
        wiringLayout->addWidget(radio);
    }
    wiringLayout->addStretch();
    wiringGroup->button(0)->setChecked(true);
    setupGrid->wide(QStringLiteral("Wiring"), wiringRow);

    mountingCombo = ui::mkCombo({QStringLiteral("Normal"), QStringLiteral("Isobaric (pairs)")});
    setupGrid->wide(
        QStringLiteral("Mounting"), mountingCombo,
        QStringLiteral("Isobaric: two drivers locked together by the air between them act as\n"
                       "one. The same response in half the box volume, 3 dB less efficient,\n"
                       "with twice the power handling."));
    isobaricHint = ui::text(QStringLiteral("Half the box, −3 dB, twice the power"), "hint");
    setupGrid->wide(QString(), isobaricHint);

    addedMassSpin = ui::mkSpin<NoScrollSpinBox>(0, 999, 2, 0.5, QStringLiteral("g"), 0);
    addedMassHint = ui::text(QString(), "hint");
    setupGrid->row(
        QStringLiteral("Added mass"), {addedMassSpin, addedMassHint},
        QStringLiteral("Extra mass on the cone, such as a felt ring.\n"
                       "Lowers fs and raises Qts; Vas, BL, Sd and Re stay as they are."));

    filterOrderCombo = ui::mkCombo(
        {QStringLiteral("Off"), QStringLiteral("12 dB/oct"), QStringLiteral("24 dB/oct")});
    filterFreqSpin = ui::mkSpin<NoScrollSpinBox>(5, 120, 1, 1, QStringLiteral("Hz"), 20);
    setupGrid->row(
        QStringLiteral("Subsonic filter"), {filterOrderCombo, filterFreqSpin},
        QStringLiteral("High-pass filter ahead of the amplifier. Cuts cone travel and port\n"
                       "speed below its corner. All plots include it except Max SPL."));

    // The driver's own values, in two short columns.
    struct TsSpec {
        QDoubleSpinBox** spin;
        QString caption;
        double min, max;
        int decimals;
        const char* unit;
        const char* tip;
    };
    // Each row holds the address of the member pointer, so buildColumn can fill in the member
    // itself. The minimum doubles as the mark for a missing value, so it should stay below any
    // value a real driver needs.
    const QList<TsSpec> left = {
        {&fsSpin, ui::sym("f", "s"), 1, 2000, 2, "Hz", "Free-air resonance"},
        {&qtsSpin, ui::sym("Q", "ts"), 0.01, 50, 3, "", "Total Q: Qes and Qms together"},
        {&qesSpin, ui::sym("Q", "es"), 0.01, 50, 3, "", "Electrical Q"},
        {&qmsSpin, ui::sym("Q", "ms"), 0.01, 500, 3, "", "Mechanical Q"},
        {&vasSpin, ui::sym("V", "as"), 0.01, 99999, 2, "L",
         "Air volume as springy as the suspension"}};
    const QList<TsSpec> right = {
        {&reSpin, ui::sym("R", "e"), 0.01, 100, 2, "Ω", "Voice coil DC resistance"},
        {&blSpin, QStringLiteral("BL"), 0.01, 200, 2, "Tm", "Motor strength"},
        {&mmsSpin, ui::sym("M", "ms"), 0.01, 999, 2, "g", "Moving mass, air load included"},
        {&sdSpin, ui::sym("S", "d"), 0.1, 9999, 1, "cm²", "Cone area"}};
    const auto buildColumn = [this](const QList<TsSpec>& specs) {
        auto* grid = new ui::FormGrid(1, 96);
        for (const TsSpec& t : specs) {
            auto* spin =
                ui::mkSpin<NoScrollSpinBox>(t.min, t.max, t.decimals, t.decimals > 1 ? 0.1 : 1.0,
                                            QString::fromUtf8(t.unit), t.min);
            // Qt shows this text in place of the number while the value equals the minimum, the
            // same position tsValue reads as 0.
            spin->setSpecialValueText(QStringLiteral("–"));
            *t.spin = spin;
            grid->row(t.caption, {spin}, QString::fromUtf8(t.tip));
            // Clicks on the number go to the line edit inside the spin box, not to the spin box,
            // so the event filter that asks about unlocking has to sit there.
            if (QLineEdit* edit = spin->findChild<QLineEdit*>()) edit->installEventFilter(this);
            connect(spin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
        }
        return grid;
    };
    auto* valuesRow = new QWidget;
    auto* valuesLayout = new QHBoxLayout(valuesRow);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    valuesLayout->setSpacing(18);
    valuesLayout->addWidget(buildColumn(left), 0, Qt::AlignTop);
    valuesLayout->addWidget(buildColumn(right), 0, Qt::AlignTop);

    auto* buttonRow = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 2, 0, 0);
    buttonLayout->setSpacing(8);
    editValuesButton = ui::mkQuiet(QStringLiteral("Edit values"),
                                   QStringLiteral("Change these values for this model only.\n"
                                                  "The driver database stays as it is."));
    editValuesButton->setCheckable(true);
    resetButton = ui::mkQuiet(QStringLiteral("Reset"),
                              QStringLiteral("Go back to the values in the driver database"));
    detailsButton = ui::mkQuiet(QStringLiteral("Details…"),
                                QStringLiteral("Everything the database knows about this driver"));
    buttonLayout->addWidget(editValuesButton);
    buttonLayout->addWidget(resetButton);
    buttonLayout->addWidget(detailsButton);
    valuesSourceHint = ui::text(QString(), "hint");

    connect(driverCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onDriverChanged);
    connect(detailsButton, &QPushButton::clicked, this, &EnclosureWidget::onViewDriverParams);
    connect(resetButton, &QPushButton::clicked, this, &EnclosureWidget::onResetToDriver);
    // toggled also fires when code changes the button, which is why the two functions called here
    // block its signals before they set it.
    connect(editValuesButton, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            unlockTsFields();
        else
            lockTsFields();
    });
    connect(quantitySpin, &QSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    // idClicked comes from user clicks only; checking a button from code does not emit it.
    connect(wiringGroup, &QButtonGroup::idClicked, this, &EnclosureWidget::onParamChanged);
    connect(mountingCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onParamChanged);
    connect(filterOrderCombo, &QComboBox::currentIndexChanged, this,
            &EnclosureWidget::onParamChanged);
    connect(addedMassSpin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    connect(filterFreqSpin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);

    return ui::rowOf(
        {ui::group(QStringLiteral("Setup"), {setupGrid}),
         ui::group(QStringLiteral("Driver values"), {valuesRow, buttonRow, valuesSourceHint})});
}

// The one table that pairs a field with its model value. Loading, storing, locking and the
// comparison with the database all walk it, so a new field joins them by being added here. It
// copies the spin box pointers, so buildDriverTab must have run.
QList<EnclosureWidget::TsField> EnclosureWidget::tsBindings() const {
    return {{fsSpin, &BoxModel::fs},     {vasSpin, &BoxModel::Vas_L}, {qtsSpin, &BoxModel::Qts},
            {qesSpin, &BoxModel::Qes},   {qmsSpin, &BoxModel::Qms},   {reSpin, &BoxModel::Re},
            {mmsSpin, &BoxModel::mms_g}, {blSpin, &BoxModel::BL},     {sdSpin, &BoxModel::Sd_cm2}};
}

QList<QDoubleSpinBox*> EnclosureWidget::tsFields() const {
    QList<QDoubleSpinBox*> spins;
    for (const TsField& f : tsBindings())
        spins.append(f.spin);
    return spins;
}

void EnclosureWidget::lockTsFields() {
    tsLocked = true;
    ui::setLocked(tsFields(), true);
    // Unchecking the button would emit toggled and call this function again. The button is set
    // here as well because the lock can be closed by code, not just by a click.
    const QSignalBlocker blocker(editValuesButton);
    editValuesButton->setChecked(false);
    editValuesButton->setText(QStringLiteral("Edit values"));
}

void EnclosureWidget::unlockTsFields() {
    tsLocked = false;
    ui::setLocked(tsFields(), false);
    // Blocked for the same reason as in lockTsFields.
    const QSignalBlocker blocker(editValuesButton);
    editValuesButton->setChecked(true);
    editValuesButton->setText(QStringLiteral("Done"));
}

void EnclosureWidget::loadDriverFields(const BoxModel& m) {
    for (const TsField& f : tsBindings())
        ui::load(f.spin, m.*f.value);
    {
        // A changed quantity would run onParamChanged while the rest of the form still shows the
        // previous model.
        const QSignalBlocker blocker(quantitySpin);
        // A count of 0 or less is shown as one driver.
        quantitySpin->setValue(m.numDrivers > 0 ? m.numDrivers : 1);
    }
    // The group has no button for a mode outside 0 to 2, and the lookup then gives null.
    if (QAbstractButton* b = wiringGroup->button(m.wiringMode)) {
        const QSignalBlocker blocker(wiringGroup);
        b->setChecked(true);
    }
    ui::put(mountingCombo, m.mounting == 1 ? 1 : 0);
    ui::load(addedMassSpin, m.addedMass_g);
    // The filter order is twice the combo row: order 0 is row 0, 2 is row 1 and 4 is row 2. The
    // clamp keeps other orders on a real row, so 8 gives 4 and then row 2.
    ui::put(filterOrderCombo, std::clamp(m.hpfOrder / 2, 0, 2));
    ui::load(filterFreqSpin, m.hpfFreq);
    coilTypeHint->setText(!m.isDVC           ? QStringLiteral("single voice coil")
                          : m.dvcWiring != 0 ? QStringLiteral("dual coil, parallel")
                                             : QStringLiteral("dual coil, series"));
    {
        const QSignalBlocker blocker(driverCombo);
        // indexOf gives -1 for a driver that is not in the list. That, like a model without a
        // driver, falls back to row 0, the manual entry.
        const int row = m.driverId >= 0 ? int(driverIds.indexOf(m.driverId)) : -1;
        driverCombo->setCurrentIndex(row > 0 ? row : 0);
    }
    driverCombo->setToolTip(ui::plainTip(driverCombo->currentText()));
}

// The coil type, the coil wiring and the driver id are not written here; loadDriverFields only
// displays them.
void EnclosureWidget::storeDriverFields(BoxModel& m) const {
    // A field nobody edited gives back the model's own value, so storing does not round it to the
    // decimals shown.
    for (const TsField& f : tsBindings())
        m.*f.value = tsTaken(f.spin);
    m.numDrivers = quantitySpin->value();
    // checkedId is -1 when no button is checked; the model then keeps its mode.
    if (wiringGroup->checkedId() >= 0) m.wiringMode = wiringGroup->checkedId();
    m.mounting = mountingCombo->currentIndex() == 1 ? 1 : 0;
    m.addedMass_g = ui::taken(addedMassSpin);
    // Reverses the row mapping of loadDriverFields: row 2 gives order 4. A combo with no current
    // row, index -1, counts as Off instead of giving -2.
    m.hpfOrder = 2 * std::max(filterOrderCombo->currentIndex(), 0);
    m.hpfFreq = ui::taken(filterFreqSpin);
}

void EnclosureWidget::showDriverSetupFor(const BoxModel& m) {
    const bool isobaric = m.mounting == 1;
    quantityCaption->setText(isobaric ? QStringLiteral("Pairs") : QStringLiteral("Quantity"));
    setupGrid->setFieldVisible(isobaricHint, isobaric);
    // Wiring needs at least two drivers. An isobaric quantity counts pairs, so even a quantity of
    // 1 has two coils to wire.
    const bool wiring = isobaric || m.numDrivers > 1;
    for (QAbstractButton* b : wiringGroup->buttons())
        b->setEnabled(wiring);
    // With the filter off the corner frequency is greyed out but still stored, so it is there when
    // the filter is turned on again.
    filterFreqSpin->setEnabled(m.hpfOrder > 0);
    updateAddedMassHint(m);
}

void EnclosureWidget::updateAddedMassHint(const BoxModel& m) {
    // Written as negated comparisons so that NaN clears the hint too, along with zero and negative
    // values.
    if (!(m.addedMass_g > 0) || !(m.mms_g > 0) || !(m.fs > 0)) {
        addedMassHint->clear();
        return;
    }
    // Works on a separate model, so the fs field and the stored fs keep the driver's value without
    // the added mass.
    const BoxModel e = alignments::effectiveDriver(m);
    addedMassHint->setText(
        QStringLiteral("%1 now %2 Hz").arg(ui::sym("f", "s"), QString::number(e.fs, 'f', 1)));
}

void EnclosureWidget::updateDriverState() {
    if (!active()) {
        resetButton->setEnabled(false);
        detailsButton->setEnabled(false);
        valuesSourceHint->clear();
        return;
    }
    // No record means manual entry or a driver the database does not hold, so there is nothing to
    // reset to or show details of.
    if (!activeDriverRecord) {
        resetButton->setEnabled(false);
        detailsButton->setEnabled(false);
        valuesSourceHint->setText(QStringLiteral("Not from the database"));
        return;
    }
    detailsButton->setEnabled(true);
    const DriverRecord& r = *activeDriverRecord;
    const BoxModel& m = *active();
    // The model's values are the fields' values, except where an untouched field could not
    // show the model's value (below its minimum, finer than its decimals).
    // The record as a model takes it, held to the DRIVER tab's fields, so a stored value past
    // a field's end does not read as a change Reset could never undo.
    BoxModel taken = m;
    // Starting from a copy of the model leaves the model untouched, and the record's values land
    // in the copy as they would after a reset.
    takeDriverValues(taken, r);
    bool changed = false;
    for (const TsField& f : tsBindings()) {
        // Just over half of the last decimal shown, so rounding in the field is not taken for a
        // change. With two decimals the limit is 0.0051: a stored 35.237 against 35.24 differs by
        // 0.003 and passes, while 35.25 differs by 0.013 and counts as changed.
        const double tolerance = 0.51 * std::pow(10.0, -f.spin->decimals());
        // The negated test makes a NaN difference count as changed.
        changed = changed || !(std::abs(m.*f.value - taken.*f.value) <= tolerance);
    }
    resetButton->setEnabled(changed);
    valuesSourceHint->setText(changed ? QStringLiteral("Changed for this model")
                                      : QStringLiteral("As in the database"));
}

void EnclosureWidget::updateParamWarnings() {
    const BoxModel* m = active();
    if (!m) {
        warnLabel->clear();
        warnLabel->hide();
        return;
    }
    // The checks get the driver's own values, without the added mass, in the units the model
    // keeps: grams, cm² and litres.
    paramcheck::DriverParams p;
    p.fs = m->fs;
    p.qms = m->Qms;
    p.qes = m->Qes;
    p.qts = m->Qts;
    p.re = m->Re;
    p.mmsGrams = m->mms_g;
    p.bl = m->BL;
    p.sdCm2 = m->Sd_cm2;
    p.vasLitres = m->Vas_L;
    const QStringList warnings = paramcheck::driverParamWarnings(p);
    warnLabel->setText(warnings.join(QStringLiteral("\n\n")));
    // Hidden when there is nothing to warn about, so an empty label takes no room in the layout.
    warnLabel->setVisible(!warnings.isEmpty());
}
