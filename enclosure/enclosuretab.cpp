/*
 * Builds the enclosure fields and carries their values to and from a BoxModel. load and loadFarEnd
 * copy a model into the fields, store copies the fields back, and showFor and refreshLineRows
 * choose from the model which rows are visible. Changes by the user are announced through edited
 * and typeChosen. refreshLineRows also adds or removes the third far-end entry, so it has to run
 * before loadFarEnd for a line with drivers at both ends. The model's type numbers are 0 sealed, 1
 * vented, 2 infinite baffle, 3 and 4 bandpass, and 5 transmission line.
 */
#include "enclosuretab.h"

#include "formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Field = WheelWhenFocusedSpinBox;

QDoubleSpinBox* field(double min, double max, int decimals, double step, const char* unit,
                      double value) {
    return ui::mkSpin<Field>(min, max, decimals, step, QString::fromUtf8(unit), value);
}

// An inside-size field: "W 300", or "W auto" at 0.
QDoubleSpinBox* sizeField(const char* letter, const QString& tip) {
    QDoubleSpinBox* s = field(0, 5000, 0, 5, "", 0);
    const QString l = QString::fromLatin1(letter);
    s->setPrefix(l + QStringLiteral(" "));
    // A spin box shows its special text at its minimum, which is 0 here, so 0 is what the field
    // holds for auto.
    s->setSpecialValueText(l + QStringLiteral(" auto"));
    s->setToolTip(tip);
    return s;
}

QString alongText(double lineLength_cm, double offset_pct) {
    // NaN fails the comparison too and gives no text. A line of 120 cm with an offset of 33 %
    // gives 0.396, shown as "0.40 m along".
    if (!(offset_pct > 0)) return QString();
    return QStringLiteral("%1 m along")
        .arg(QString::number(lineLength_cm / 100 * offset_pct / 100, 'f', 2));
}

} // namespace

// kTypes turns a row of encType into the model's type number, so its order has to match the
// entries the constructor adds. The clamp makes row -1, a combo box without a choice, read as the
// first entry.
int EnclosureTab::typeOfRow(int row) {
    return kTypes[std::clamp(row, 0, 5)];
}

int EnclosureTab::rowOfType(int type) {
    for (int row = 0; row < 6; ++row)
        if (kTypes[row] == type) return row;
    return -1;
}

// Creates the fields for all types at once; showFor later hides those that do not apply. The
// signals are connected after the starting values are set, so building the tab does not report an
// edit.
EnclosureTab::EnclosureTab(QWidget* parent) : QWidget(parent) {
    // The chambers and the line's geometry.
    encGrid = new ui::FormGrid(2, 106);
    encType =
        ui::mkCombo({QStringLiteral("Sealed"), QStringLiteral("Vented (ported)"),
                     QStringLiteral("Bandpass, 4th order"), QStringLiteral("Bandpass, 6th order"),
                     QStringLiteral("Infinite baffle"), QStringLiteral("Transmission line")});
    encType->setObjectName(QStringLiteral("encType"));
    encGrid->wide(QStringLiteral("Type"), encType);

    rearHeader = ui::text(QString(), "column");
    frontHeader = ui::text(QString(), "column");
    encGrid->row(QString(), {rearHeader, frontHeader});

    // The first field of a pair is the rear chamber or the only one, the second the front chamber
    // of a bandpass.
    encVolume = field(1, 10000, 2, 1, "L", 40);
    encVolume->setObjectName(QStringLiteral("encVolume"));
    encVolumeFront = field(1, 10000, 2, 1, "L", 40);
    encVolumeFront->setObjectName(QStringLiteral("encVolumeFront"));
    encGrid->row(QStringLiteral("Volume"), {encVolume, encVolumeFront},
                 QStringLiteral("Net air volume: without the driver, port and bracing"));

    encTuning = field(1, 1000, 1, 0.5, "Hz", 35);
    encTuning->setObjectName(QStringLiteral("encTuning"));
    encTuningFront = field(1, 1000, 1, 0.5, "Hz", 60);
    encTuningFront->setObjectName(QStringLiteral("encTuningFront"));
    encGrid->row(QStringLiteral("Tuning ") + ui::sym(QStringLiteral("f"), QStringLiteral("b")),
                 {encTuning, encTuningFront},
                 QStringLiteral(
                     "Frequency the port is tuned to. The Port tab says how long that makes it."));

    qlSpin = field(0.5, 50, 1, 0.5, "", 7);
    qlFrontSpin = field(0.5, 50, 1, 0.5, "", 7);
    encGrid->row(QStringLiteral("Losses ") + ui::sym(QStringLiteral("Q"), QStringLiteral("L")),
                 {qlSpin, qlFrontSpin},
                 QStringLiteral("Air leaks and absorption. 7 suits most boxes; lower is leakier."));

    const QString sizeTip =
        QStringLiteral("Inside width, height and depth of the box in mm (optional).\n"
                       "Any left on \"auto\" is worked out from the volume. They shape the\n"
                       "drawing and its fit checks only: the simulation always uses the\n"
                       "volume. For a bandpass they are the whole box, both chambers.");
    // The three sizes share one widget so that showFor can show or hide them together.
    insideSizeRow = new QWidget;
    auto* sizeLayout = new QHBoxLayout(insideSizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(8);
    boxWidthSpin = sizeField("W", sizeTip);
    boxHeightSpin = sizeField("H", sizeTip);
    boxDepthSpin = sizeField("D", sizeTip);
    sizeLayout->addWidget(boxWidthSpin, 1);
    sizeLayout->addWidget(boxHeightSpin, 1);
    sizeLayout->addWidget(boxDepthSpin, 1);
    encGrid->wide(QStringLiteral("Inside size, mm"), insideSizeRow, sizeTip);

    lineLengthSpin = field(0.1, 10, 2, 0.05, "m", 1.2);
    encGrid->row(QStringLiteral("Line length"), {lineLengthSpin},
                 QStringLiteral("Length of the air path, along its middle"));
    // The order matters: load and store treat index 1 as rectangular, and lineShape in the model
    // uses the same 1.
    lineShapeCombo = ui::mkCombo({QStringLiteral("Round"), QStringLiteral("Rectangular")});
    encGrid->row(QStringLiteral("Shape"), {lineShapeCombo});
    lineDiameterSpin = field(20, 600, 1, 5, "mm", 100);
    encGrid->row(QStringLiteral("Bore Ø"), {lineDiameterSpin},
                 QStringLiteral("Inside diameter at the driver end"));
    lineWidthSpin = field(20, 1000, 0, 10, "mm", 200);
    lineHeightSpin = field(20, 1000, 0, 10, "mm", 100);
    encGrid->row(QStringLiteral("Bore W × H"), {lineWidthSpin, lineHeightSpin},
                 QStringLiteral("Inside width and height at the driver end"));
    const QString mouthTip =
        QStringLiteral("Size of the open end. The line tapers from the bore to this.\n"
                       "\"same\" keeps it straight; smaller tunes the line lower.");
    // 0 is a value of its own here, shown as "same", so the range starts at 0 and not at 20 as the
    // bore's does.
    lineMouthDiameterSpin = field(0, 600, 0, 5, "mm", 0);
    lineMouthDiameterSpin->setSpecialValueText(QStringLiteral("same"));
    encGrid->row(QStringLiteral("Mouth Ø"), {lineMouthDiameterSpin}, mouthTip);
    lineMouthWidthSpin = field(0, 1000, 0, 10, "mm", 0);
    lineMouthWidthSpin->setSpecialValueText(QStringLiteral("same"));
    lineMouthHeightSpin = field(0, 1000, 0, 10, "mm", 0);
    lineMouthHeightSpin->setSpecialValueText(QStringLiteral("same"));
    encGrid->row(QStringLiteral("Mouth W × H"), {lineMouthWidthSpin, lineMouthHeightSpin},
                 mouthTip);

    ibHint = ui::text(QStringLiteral("No box to size: the driver works into an endless volume, "
                                     "such as a wall with a large room behind it."),
                      "hint");
    ibHint->setWordWrap(true);
    ibHint->setFixedWidth(310);
    encGrid->fullRow(ibHint);

    // Suggested sizes: the page puts its buttons in above the hint.
    auto* suggestions = new QWidget;
    suggestionLayout = new QVBoxLayout(suggestions);
    suggestionLayout->setContentsMargins(0, 0, 0, 0);
    suggestionLayout->setSpacing(6);
    QLabel* suggestionHint = ui::text(QStringLiteral("Sizes the box for this driver. Use one as a "
                                                     "starting point and change it from there."),
                                      "hint");
    suggestionHint->setWordWrap(true);
    suggestionHint->setFixedWidth(236);
    suggestionLayout->addWidget(suggestionHint);
    sizeItForGroup = ui::group(QStringLiteral("Size it for…"), {suggestions});

    // The line's filling, driver positions and far end.
    lineGrid = new ui::FormGrid(2, 106);
    encLineStuffing = field(0, 30, 1, 1, "kg/m³", 0);
    encLineStuffing->setObjectName(QStringLiteral("encLineStuffing"));
    encLineStuffing->setSpecialValueText(QStringLiteral("none"));
    lineGrid->row(
        QStringLiteral("Stuffing"), {encLineStuffing},
        QStringLiteral("Polyester wool in the line. Smooths the ripples above the quarter-wave\n"
                       "frequency. 8 to 16 kg/m³ is typical, 20 and up is heavy."));
    lineDriverOffsetSpin = field(0, 45, 2, 0.5, "%", 0);
    lineDriverOffsetSpin->setSpecialValueText(QStringLiteral("at end"));
    driverPosHint = ui::text(QString(), "hint");
    lineGrid->row(
        QStringLiteral("Driver position"), {lineDriverOffsetSpin, driverPosHint},
        QStringLiteral("Distance from the closed end, in % of the length. Moving the driver\n"
                       "along the line cancels some of its ripples; 33 % removes the third."));
    lineDriver2OffsetSpin = field(0, 45, 2, 0.5, "%", 0);
    lineDriver2OffsetSpin->setSpecialValueText(QStringLiteral("at end"));
    driver2PosHint = ui::text(QString(), "hint");
    lineGrid->row(QStringLiteral("Driver 2 position"), {lineDriver2OffsetSpin, driver2PosHint},
                  QStringLiteral("Second driver, measured from its own end of the line"));
    // Index 0 is open and 1 closed, as store and loadFarEnd expect. refreshLineRows appends index
    // 2 while the mounting allows it.
    farEndCombo = ui::mkCombo({QStringLiteral("Open"), QStringLiteral("Closed")});
    lineGrid->wide(
        QStringLiteral("Far end"), farEndCombo,
        QStringLiteral("Open: the rear wave leaves through the mouth (quarter-wave line).\n"
                       "Closed: a sealed box the shape of a pipe.\n"
                       "Drivers at each end (isobaric mounting only): a closed line with a\n"
                       "driver at both ends, both fronts facing the room."));
    lineDualFlipBox = new QCheckBox(QStringLiteral("Reverse the second driver"));
    lineGrid->wide(QString(), lineDualFlipBox,
                   QStringLiteral("Push-pull: the drivers move air through the line instead of\n"
                                  "compressing it. A symmetric pair then cancels itself in the "
                                  "room."));
    lineGroup = ui::group(QStringLiteral("Driver and filling"), {lineGrid});

    // These are the same fields that boxNumbers and lineNumbers list. A field added there but not
    // here would be loaded and stored, yet typing in it would not emit edited.
    for (QDoubleSpinBox* s :
         {encVolume, encVolumeFront, encTuning, encTuningFront, qlSpin, qlFrontSpin, boxWidthSpin,
          boxHeightSpin, boxDepthSpin, lineLengthSpin, lineDiameterSpin, lineWidthSpin,
          lineHeightSpin, lineMouthDiameterSpin, lineMouthWidthSpin, lineMouthHeightSpin,
          encLineStuffing, lineDriverOffsetSpin, lineDriver2OffsetSpin})
        connect(s, &QDoubleSpinBox::valueChanged, this, &EnclosureTab::edited);
    connect(lineShapeCombo, &QComboBox::currentIndexChanged, this, &EnclosureTab::edited);
    connect(farEndCombo, &QComboBox::currentIndexChanged, this, &EnclosureTab::edited);
    connect(lineDualFlipBox, &QCheckBox::toggled, this, &EnclosureTab::edited);
    // The type has a signal of its own. store does not write encType, so the chosen type has to
    // reach the model separately, with typeOfRow giving its number.
    connect(encType, &QComboBox::currentIndexChanged, this, &EnclosureTab::typeChosen);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        ui::rowOf({ui::group(QStringLiteral("Enclosure"), {encGrid}), sizeItForGroup, lineGroup}));
}

// Pairs a field with its BoxModel member. load and store both walk this list, so a field entered
// once is copied both ways.
QList<EnclosureTab::NumberField> EnclosureTab::boxNumbers() const {
    return {{encVolume, &BoxModel::volumeL},
            {encVolumeFront, &BoxModel::volumeFront_L},
            {encTuning, &BoxModel::fb},
            {encTuningFront, &BoxModel::fbFront},
            {qlSpin, &BoxModel::QL},
            {qlFrontSpin, &BoxModel::QLFront},
            {boxWidthSpin, &BoxModel::boxWidth_mm},
            {boxHeightSpin, &BoxModel::boxHeight_mm},
            {boxDepthSpin, &BoxModel::boxDepth_mm}};
}

// Does for the line what boxNumbers does for the box. The third value is the number of model units
// in one typed unit: 1.2 m in the length field stands for 120 cm.
QList<EnclosureTab::NumberField> EnclosureTab::lineNumbers() const {
    // The length is typed in metres.
    return {{lineLengthSpin, &BoxModel::lineLength_cm, 100},
            {lineDiameterSpin, &BoxModel::lineDiameter_mm},
            {lineWidthSpin, &BoxModel::lineWidth_mm},
            {lineHeightSpin, &BoxModel::lineHeight_mm},
            {lineMouthDiameterSpin, &BoxModel::lineMouthDiameter_mm},
            {lineMouthWidthSpin, &BoxModel::lineMouthWidth_mm},
            {lineMouthHeightSpin, &BoxModel::lineMouthHeight_mm},
            {encLineStuffing, &BoxModel::lineStuffing_kgm3},
            {lineDriverOffsetSpin, &BoxModel::lineDriverOffset_pct},
            {lineDriver2OffsetSpin, &BoxModel::lineDriver2Offset_pct}};
}

void EnclosureTab::load(const BoxModel& m) {
    // A type number that kTypes does not hold gives -1 and shows as the first row.
    ui::put(encType, std::max(rowOfType(m.encType), 0));
    for (const QList<NumberField>& fields : {boxNumbers(), lineNumbers()})
        for (const NumberField& f : fields)
            ui::load(f.spin, m.*f.value, f.scale);
    ui::put(lineShapeCombo, m.lineShape == 1 ? 1 : 0);
    // Setting the check box would otherwise emit toggled and report the load as an edit.
    const QSignalBlocker blocker(lineDualFlipBox);
    lineDualFlipBox->setChecked(m.lineDualFlip != 0);
}

// Separate from load, as index 2 is there only after refreshLineRows has added it. With two
// entries a dual line falls back to its lineClosedEnd: a 1 there shows as Closed.
void EnclosureTab::loadFarEnd(const BoxModel& m) {
    const int index = m.lineDualDriver != 0 && farEndCombo->count() > 2 ? 2
                      : m.lineClosedEnd != 0                            ? 1
                                                                        : 0;
    ui::put(farEndCombo, index);
}

// m.encType and m.mounting are read here, not written, so they must already hold the current
// choice.
void EnclosureTab::store(BoxModel& m) const {
    for (const NumberField& f : boxNumbers())
        m.*f.value = ui::taken(f.spin, f.scale);
    // Another type leaves the line as it was, so switching back restores it.
    if (m.encType != 5) return;
    for (const NumberField& f : lineNumbers())
        m.*f.value = ui::taken(f.spin, f.scale);
    m.lineShape = lineShapeCombo->currentIndex() == 1 ? 1 : 0;
    switch (farEndCombo->currentIndex()) {
    case 1:
        m.lineClosedEnd = 1;
        m.lineDualDriver = 0;
        break;
    case 2:
        m.lineClosedEnd = 1;
        // Drivers at each end count only for mounting 1. With another mounting the choice is
        // stored as a plain closed line.
        m.lineDualDriver = m.mounting == 1 ? 1 : 0;
        break;
    default:
        m.lineClosedEnd = 0;
        m.lineDualDriver = 0;
        break;
    }
    m.lineDualFlip = lineDualFlipBox->isChecked() ? 1 : 0;
}

// Reads the model and not the widgets, so a new type has to be in m first. Rows are set visible or
// hidden outright, so the result does not depend on the type shown before.
void EnclosureTab::showFor(const BoxModel& m) {
    const int t = m.encType;
    const bool bandpass = t == 3 || t == 4;
    encGrid->setSwapped(bandpass);
    rearHeader->setText(t == 3   ? QStringLiteral("Rear (sealed)")
                        : t == 4 ? QStringLiteral("Rear (ported)")
                                 : QString());
    frontHeader->setText(QStringLiteral("Front (ported)"));
    encGrid->setFieldVisible(rearHeader, bandpass);
    encGrid->setFieldVisible(frontHeader, bandpass);
    encGrid->setFieldVisible(encVolumeFront, bandpass);
    encGrid->setFieldVisible(encTuningFront, bandpass);
    encGrid->setFieldVisible(qlFrontSpin, bandpass);
    // Infinite baffle and transmission line have no box, so volume, inside size and suggested
    // sizes are hidden for them.
    const bool box = t == 0 || t == 1 || bandpass;
    encGrid->setFieldVisible(encVolume, box);
    encGrid->setFieldVisible(insideSizeRow, box);
    // The rear chamber of type 3 is sealed and its port sits in the front one, so its rear tuning
    // and losses are hidden while the front pair stays.
    const bool rearPort = t == 1 || t == 4;
    encGrid->setFieldVisible(encTuning, rearPort);
    encGrid->setFieldVisible(qlSpin, rearPort);

    ibHint->setVisible(t == 2);
    sizeItForGroup->setVisible(box);
    lineGroup->setVisible(t == 5);

    refreshLineRows(m);
}

// Covers what depends on the line's own settings and the mounting. For other types it hides the
// line's rows in encGrid, while the far-end list and the position hints are still brought up to
// date.
void EnclosureTab::refreshLineRows(const BoxModel& m) {
    const bool line = m.encType == 5;
    encGrid->setFieldVisible(lineLengthSpin, line);
    encGrid->setFieldVisible(lineShapeCombo, line);
    // Round shows bore and mouth as diameters, rectangular as width and height. The hidden fields
    // keep their values, and store still writes them.
    const bool rectangular = m.lineShape == 1;
    encGrid->setFieldVisible(lineDiameterSpin, line && !rectangular);
    encGrid->setFieldVisible(lineMouthDiameterSpin, line && !rectangular);
    encGrid->setFieldVisible(lineWidthSpin, line && rectangular);
    encGrid->setFieldVisible(lineHeightSpin, line && rectangular);
    encGrid->setFieldVisible(lineMouthWidthSpin, line && rectangular);
    encGrid->setFieldVisible(lineMouthHeightSpin, line && rectangular);

    {
        // The third far end exists only for isobaric pairs; adding or removing it is no choice
        // of the user's.
        const QSignalBlocker blocker(farEndCombo);
        // Testing the count makes repeated calls harmless: the entry is added at two entries and
        // removed at three.
        if (m.mounting == 1 && farEndCombo->count() == 2) {
            farEndCombo->addItem(QStringLiteral("Drivers at each end"));
        } else if (m.mounting != 1 && farEndCombo->count() == 3) {
            // Moves to Closed before the entry goes, since a line with drivers at both ends is
            // closed too; otherwise the combo box would pick a new entry itself. With its signals
            // blocked, edited is not emitted, and the model takes the change at the next store.
            if (farEndCombo->currentIndex() == 2) farEndCombo->setCurrentIndex(1);
            farEndCombo->removeItem(2);
        }
    }

    // Follows the model and not the combo box, so the second driver's rows appear once store has
    // written the choice.
    const bool dual = line && m.lineDualDriver != 0;
    lineGrid->setFieldVisible(lineDriver2OffsetSpin, dual);
    lineGrid->setFieldVisible(driver2PosHint, dual);
    lineGrid->setFieldVisible(lineDualFlipBox, dual);

    driverPosHint->setText(alongText(m.lineLength_cm, m.lineDriverOffset_pct));
    driver2PosHint->setText(alongText(m.lineLength_cm, m.lineDriver2Offset_pct));
}
