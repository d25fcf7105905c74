/*
 * Shows the ports of a box in two columns, column 0 for the main port and column 1 for the front
 * one, and moves their values between widgets and model. load fills the fields silently, user
 * changes come out as edited, and store writes the fields back. Tuning takes its own path: it
 * leaves through tuningEdited with its column and comes in through updateReadouts, so load and
 * store leave it alone. showFor picks the visible fields from the model's type and shape, and
 * updateReadouts fills in the computed figures and caps the insert depth at the port's length.
 */
#include "porttab.h"

#include "formkit.h"
#include "portreadouts.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Field = WheelWhenFocusedSpinBox;

// The model's fields of one port: row 0 the main port, row 1 the front port.
struct PortFields {
    // Pointers to members let load, store and showFor run the same code for both ports; the table
    // is indexed with the same column number as portColumns.
    qint32 BoxModel::*shape;
    double BoxModel::*width;
    double BoxModel::*height;
    qint32 BoxModel::*walls;
    qint32 BoxModel::*count;
    qint32 BoxModel::*flare;
    double BoxModel::*wallThickness;
    double BoxModel::*insertDepth;
    double BoxModel::*extraSurface;
};
// The entries must keep the order of the struct's fields: two swapped neighbours of the same type,
// such as width and height, would still compile.
constexpr PortFields kPortFields[2] = {
    {&BoxModel::portShape, &BoxModel::portWidth_mm, &BoxModel::portHeight_mm, &BoxModel::portWalls,
     &BoxModel::numPorts, &BoxModel::portFlare, &BoxModel::portWallThick_mm,
     &BoxModel::portInsertDepth_mm, &BoxModel::portExtraSurfArea_cm2},
    {&BoxModel::portFrontShape, &BoxModel::portFrontWidth_mm, &BoxModel::portFrontHeight_mm,
     &BoxModel::portFrontWalls, &BoxModel::numPortsFront, &BoxModel::portFrontFlare,
     &BoxModel::portFrontWallThick_mm, &BoxModel::portFrontInsertDepth_mm,
     &BoxModel::portFrontExtraSurfArea_cm2}};

// Limit of the insert-depth field while a model is put in: a stored depth shows unchanged.
constexpr double kLoadInsertLimit_mm = 10000;

const QString kDash = QStringLiteral("–");
// Shared because updateColumn has to bring this text back after a cap message has replaced it.
const QString kInsertTip =
    QStringLiteral("How much of the tube is inside the box. The rest sticks out of the front.");

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// A style sheet rule that depends on a property is not applied again when the property changes,
// hence the unpolish and polish. The early return spares that work on the frequent readout updates
// where the role stays the same.
void setRole(QLabel* label, const char* role) {
    const QString wanted = QString::fromLatin1(role);
    if (label->property("role").toString() == wanted) return;
    label->setProperty("role", wanted);
    label->style()->unpolish(label);
    label->style()->polish(label);
}

} // namespace

// Both columns are built first because the grids below take their widgets. Here column 0 always
// goes in first; showFor swaps the two on screen when there is a front port.
PortTab::PortTab(QWidget* parent) : QWidget(parent) {
    buildPortColumn(0);
    buildPortColumn(1);
    const PortColumn& a = portColumns[0];
    const PortColumn& b = portColumns[1];

    portGrid = new ui::FormGrid(2, 106);
    portGrid->row(QString(), {a.heading, b.heading});
    portGrid->row(QStringLiteral("Tuning ") + ui::sym(QStringLiteral("f"), QStringLiteral("b")),
                  {a.tuning, b.tuning}, QStringLiteral("Same value as on the Enclosure tab"));
    portGrid->row(QStringLiteral("Number of ports"), {a.count, b.count},
                  QStringLiteral("Identical ports, all in the same chamber"));
    portGrid->row(QStringLiteral("Shape"), {a.shape, b.shape});
    portGrid->row(QStringLiteral("Inner Ø"), {a.diameter, b.diameter},
                  QStringLiteral("Bore of the tube"));
    portGrid->row(QStringLiteral("W × H, mm"), {a.sizeRow, b.sizeRow},
                  QStringLiteral("Inside width and height of the slot"));
    portGrid->row(QStringLiteral("Tube wall"), {a.wallThickness, b.wallThickness},
                  QStringLiteral("Wall thickness of the tube"));
    portGrid->row(QStringLiteral("Box walls shared"), {a.walls, b.walls},
                  QStringLiteral("How many walls of the box the inner end of the slot runs along.\n"
                                 "Each one makes the port act a little longer."));
    portGrid->row(
        QStringLiteral("Flared ends"), {a.flare, b.flare},
        QStringLiteral("Rounded ends allow about 65 % more air speed before the port is heard.\n"
                       "The length is measured from the middle of each flare."));
    portGrid->row(QStringLiteral("Inside the box"), {a.insertDepth, b.insertDepth}, kInsertTip);
    portGrid->row(QString(), {a.insertSlider, b.insertSlider},
                  QStringLiteral("Share of the port length that is inside the box"));
    portGrid->row(QStringLiteral("Bracing surface"), {a.bracing, b.bracing},
                  QStringLiteral("Optional: extra surface in the port, such as a brace.\n"
                                 "Only added to the inner surface shown on the right."));

    buildGrid = new ui::FormGrid(2, 106);
    buildGrid->row(QString(), {a.buildHeading, b.buildHeading});
    buildGrid->row(QStringLiteral("Length"), {a.length, b.length},
                   QStringLiteral("Cut the port to this length"));
    buildGrid->row(QStringLiteral("Area"), {a.area, b.area},
                   QStringLiteral("Cross-section of one port"));
    buildGrid->row(QStringLiteral("Air inside"), {a.airInside, b.airInside},
                   QStringLiteral("Air volume in the bore, all ports"));
    buildGrid->row(QStringLiteral("Taken from box"), {a.takenFromBox, b.takenFromBox},
                   QStringLiteral("Space the tube takes up inside the box. Add it to the box "
                                  "volume."));
    buildGrid->row(QStringLiteral("Inner surface"), {a.innerSurface, b.innerSurface},
                   QStringLiteral("Of one port"));
    buildGrid->row(QStringLiteral("Pipe resonance"), {a.pipeResonance, b.pipeResonance},
                   QStringLiteral("The port rings like an organ pipe from about here up.\n"
                                  "Keep it well above the range you use."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::rowOf({ui::group(QStringLiteral("Port"), {portGrid}),
                                 ui::group(QStringLiteral("To build"), {buildGrid})}));
}

// Creates the widgets of one column and connects them last, so that setting ranges and starting
// values sends no signal out of the tab.
void PortTab::buildPortColumn(int col) {
    PortColumn& c = portColumns[col];
    c.heading = ui::text(QString(), "column");
    c.tuning = ui::mkSpin<Field>(1, 1000, 1, 0.5, QStringLiteral("Hz"), 35);
    c.count = new WheelWhenFocusedIntSpinBox;
    c.count->setRange(1, 8);
    c.count->setFixedHeight(ui::kControlHeight);
    c.shape = ui::mkCombo({QStringLiteral("Round"), QStringLiteral("Rectangular")});
    c.flare = ui::mkCombo({QStringLiteral("None"), QStringLiteral("One"), QStringLiteral("Both")});
    c.walls = ui::mkCombo(
        {QStringLiteral("None"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    c.diameter = ui::mkSpin<Field>(10, 400, 0, 5, QStringLiteral("mm"), 75);
    c.sizeRow = new QWidget;
    auto* sizeLayout = new QHBoxLayout(c.sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(4);
    c.width = ui::mkSpin<Field>(10, 1000, 0, 1, QString(), 100);
    c.height = ui::mkSpin<Field>(10, 1000, 0, 1, QString(), 50);
    sizeLayout->addWidget(c.width, 1);
    sizeLayout->addWidget(c.height, 1);
    c.wallThickness = ui::mkSpin<Field>(0.5, 50, 1, 1, QStringLiteral("mm"), 3);
    // This upper limit is only a start: load raises it and updateColumn sets it to the port's real
    // length.
    c.insertDepth = ui::mkSpin<NoScrollSpinBox>(0, 1000, 0, 5, QStringLiteral("mm"), 0);
    c.insertSlider = new QSlider(Qt::Horizontal);
    c.insertSlider->setRange(0, 100);
    c.insertSlider->setFixedHeight(14);
    c.bracing = ui::mkSpin<NoScrollSpinBox>(0, 10000, 1, 10, QStringLiteral("cm²"), 0);
    // The special text stands in for the minimum, so a surface of 0 reads "none".
    c.bracing->setSpecialValueText(QStringLiteral("none"));
    c.buildHeading = ui::text(QString(), "column");
    c.length = ui::text(kDash, "key");
    c.area = ui::text(kDash, "value");
    c.airInside = ui::text(kDash, "value");
    c.takenFromBox = ui::text(kDash, "value");
    c.innerSurface = ui::text(kDash, "value");
    c.pipeResonance = ui::text(kDash, "value");
    // Only the first column gets object names, which keeps each name unique within the tab.
    if (col == 0) {
        c.tuning->setObjectName(QStringLiteral("encPortTuning"));
        c.shape->setObjectName(QStringLiteral("encPortShape"));
        c.diameter->setObjectName(QStringLiteral("encPortDiameter"));
        c.insertDepth->setObjectName(QStringLiteral("encPortInsert"));
        c.insertSlider->setObjectName(QStringLiteral("encPortInsertSlider"));
        c.length->setObjectName(QStringLiteral("encPortLength"));
    }

    // edited carries neither value nor column; a receiver gets the new state by calling store.
    for (QDoubleSpinBox* s :
         {c.diameter, c.width, c.height, c.wallThickness, c.insertDepth, c.bracing})
        connect(s, &QDoubleSpinBox::valueChanged, this, &PortTab::edited);
    for (QComboBox* box : {c.shape, c.walls, c.flare})
        connect(box, &QComboBox::currentIndexChanged, this, &PortTab::edited);
    connect(c.count, &QSpinBox::valueChanged, this, &PortTab::edited);
    // Tuning is reported apart from the other fields, with its column and value, because store
    // does not write it.
    connect(c.tuning, &QDoubleSpinBox::valueChanged, this,
            [this, col](double v) { emit tuningEdited(col, v); });
    // valueChanged also fires for keyboard steps and for setValue calls in code, which is why
    // updateColumn blocks the slider while it sets it.
    connect(c.insertSlider, &QSlider::valueChanged, this,
            [this, col](int p) { onInsertSliderMoved(col, p); });
}

// Leaves the tuning, the slider and the readouts as they are; updateReadouts has to follow to
// bring them in line with the model.
void PortTab::load(const BoxModel& m) {
    for (int col = 0; col < 2; ++col) {
        const PortFields& f = kPortFields[col];
        const PortColumn& c = portColumns[col];
        // Any shape number other than 1 counts as round.
        const bool rectangular = m.*f.shape == 1;
        ui::put(c.shape, rectangular ? 1 : 0);
        // A round port keeps its diameter in the width field of the model.
        if (rectangular) {
            // The size field the shape does not use gets a fixed start value, so switching the
            // shape later does not bring up a size left from the model shown before.
            ui::load(c.diameter, 75);
            ui::load(c.width, m.*f.width);
        } else {
            ui::load(c.diameter, m.*f.width);
            ui::load(c.width, 100);
        }
        ui::load(c.height, m.*f.height);
        // The combo index is the number of walls itself. A number outside the list takes the
        // nearest entry, so 5 selects "3".
        ui::put(c.walls, std::clamp(int(m.*f.walls), 0, 3));
        {
            const QSignalBlocker blocker(c.count);
            // A count of zero or less shows as one port, and the box's own range holds larger
            // counts at 8. The blocker is here because the silent setters take no integer spin
            // box.
            c.count->setValue(m.*f.count > 0 ? int(m.*f.count) : 1);
        }
        ui::put(c.flare, std::clamp(int(m.*f.flare), 0, 2));
        ui::load(c.wallThickness, m.*f.wallThickness);
        {
            const QSignalBlocker blocker(c.insertDepth);
            // The limit has to go up before the depth is put in: with 120 mm left over from a
            // short port, a stored 300 would show as 120. Changing a limit can also change the
            // value, so signals are blocked.
            c.insertDepth->setMaximum(kLoadInsertLimit_mm);
        }
        ui::load(c.insertDepth, m.*f.insertDepth);
        ui::load(c.bracing, m.*f.extraSurface);
    }
}

// Reads encType from the model passed in, so that has to be set before the call.
void PortTab::store(BoxModel& m) const {
    for (int col = 0; col < 2; ++col) {
        // For other types the model's front port fields keep what they hold, and the hidden column
        // never overwrites them.
        if (col == 1 && m.encType != 4) break;
        const PortFields& f = kPortFields[col];
        const PortColumn& c = portColumns[col];
        m.*f.shape = c.shape->currentIndex() == 1 ? 1 : 0;
        // The width field takes the diameter of a round port. An untouched box gives back the
        // loaded number exactly: 68.4 mm shows as 68 in this box without decimals, yet 68.4 is
        // stored.
        m.*f.width = ui::taken(c.shape->currentIndex() != 0 ? c.width : c.diameter);
        m.*f.height = ui::taken(c.height);
        // A combo with nothing selected has index -1, which is stored as 0.
        m.*f.walls = std::max(c.walls->currentIndex(), 0);
        m.*f.count = c.count->value();
        m.*f.flare = std::max(c.flare->currentIndex(), 0);
        m.*f.wallThickness = ui::taken(c.wallThickness);
        // The depth the user set, also while the field shows it capped at the port's length.
        m.*f.insertDepth = ui::taken(c.insertDepth);
        m.*f.extraSurface = ui::taken(c.bracing);
    }
}

// Goes by the shape in the model, not by the combo, so a shape the user has just picked must be
// stored before this call for the right size fields to appear.
void PortTab::showFor(const BoxModel& m) {
    const bool front = m.encType == 4;
    portGrid->setSwapped(front);
    buildGrid->setSwapped(front);
    for (int col = 0; col < 2; ++col) {
        const PortColumn& c = portColumns[col];
        const QString title = col == 0 ? QStringLiteral("Rear port") : QStringLiteral("Front port");
        c.heading->setText(title);
        c.buildHeading->setText(title);
        // Headings tell the two ports apart and are hidden while there is only one.
        portGrid->setFieldVisible(c.heading, front);
        buildGrid->setFieldVisible(c.buildHeading, front);

        const bool shown = col == 0 || front;
        const bool rectangular = m.*kPortFields[col].shape == 1;
        for (QWidget* w : {static_cast<QWidget*>(c.tuning), static_cast<QWidget*>(c.count),
                           static_cast<QWidget*>(c.shape), static_cast<QWidget*>(c.flare),
                           static_cast<QWidget*>(c.bracing)})
            portGrid->setFieldVisible(w, shown);
        // These fields describe a tube and give way to the slot's size and shared walls when the
        // port is rectangular.
        for (QWidget* w :
             {static_cast<QWidget*>(c.diameter), static_cast<QWidget*>(c.wallThickness),
              static_cast<QWidget*>(c.insertDepth), static_cast<QWidget*>(c.insertSlider)})
            portGrid->setFieldVisible(w, shown && !rectangular);
        portGrid->setFieldVisible(c.sizeRow, shown && rectangular);
        portGrid->setFieldVisible(c.walls, shown && rectangular);
        for (QLabel* l : {c.length, c.area, c.airInside, c.innerSurface, c.pipeResonance})
            buildGrid->setFieldVisible(l, shown);
        // Kept out of the loop above because this figure is shown for round ports only.
        buildGrid->setFieldVisible(c.takenFromBox, shown && !rectangular);
    }
}

// Puts the values in silently, so bringing the boxes in line with the model does not come back as
// a tuningEdited.
void PortTab::syncPortTuning(const BoxModel& m) {
    // With type 3 the single visible column shows fbFront, although its other fields are those of
    // the main port.
    const double values[2] = {m.encType == 3 ? m.fbFront : m.fb, m.fbFront};
    for (int col = 0; col < 2; ++col) {
        // Only a real change is put in, so that a value being typed is left alone.
        if (portColumns[col].tuning->value() != values[col])
            ui::put(portColumns[col].tuning, values[col]);
    }
}

// The pointer may be null; the tuning boxes then keep what they show.
void PortTab::updateReadouts(const BoxModel* m) {
    if (m) syncPortTuning(*m);
    updateColumn(0, m);
    updateColumn(1, m);
}

// Refreshes one column from the computed readouts. It also changes the range and value of the
// insert depth and the slider's position, all with signals blocked, so a refresh never counts as
// an edit.
void PortTab::updateColumn(int col, const BoxModel* m) {
    PortColumn& c = portColumns[col];
    // Resets role and tooltips along with the texts, or an earlier "too small" would leave its
    // error look and explanation behind. The insert depth keeps its value and limit and is only
    // disabled.
    const auto notComputed = [&c] {
        c.insertDepth->setToolTip(kInsertTip);
        c.insertDepth->setEnabled(false);
        c.insertSlider->setEnabled(false);
        setRole(c.length, "key");
        c.length->setToolTip(QStringLiteral("Cut the port to this length"));
        for (QLabel* l :
             {c.length, c.area, c.airInside, c.takenFromBox, c.innerSurface, c.pipeResonance})
            l->setText(kDash);
    };
    const portgeo::PortReadouts r =
        m ? portgeo::portReadouts(*m, col == 1) : portgeo::PortReadouts{};
    if (!r.computed) {
        notComputed();
        return;
    }

    // The tube cannot sit deeper in the box than it is long. The field shows the depth capped
    // there and the readouts use that; the model keeps the depth set, which comes back as soon
    // as the port is long enough again.
    const double limit = r.insertLimit_mm;
    const double set_mm = r.insertSet_mm;
    {
        // Lowering the limit below the current depth changes the box's value at once, which would
        // otherwise be sent out as a user edit.
        const QSignalBlocker blocker(c.insertDepth);
        c.insertDepth->setMaximum(limit);
    }
    // Comes after the new limit so that the set depth is remembered together with its capped
    // display. With a limit of 180 and 250 set, the box shows 180 while store still gets 250,
    // until the user changes the box.
    ui::load(c.insertDepth, set_mm);
    const double depth_mm = c.insertDepth->value();
    {
        const QSignalBlocker blocker(c.insertSlider);
        // A depth of 60 in a 180 mm port puts the slider at 33. Unblocked, that would run
        // onInsertSliderMoved, which turns 33 % back into 59.4 mm and replaces the depth the user
        // set. A limit of zero skips the division.
        c.insertSlider->setValue(limit > 0 ? int(std::lround(depth_mm / limit * 100)) : 0);
    }
    // Uses the slider's rounded value, so text and handle agree.
    const QString share =
        QStringLiteral("%1 % of the port is inside the box").arg(c.insertSlider->value());
    const QString cap =
        QStringLiteral("Capped at the port's %1 mm: the %2 mm set come back when the port is "
                       "long enough again.")
            .arg(fixed(limit, 0), fixed(set_mm, 0));
    c.insertSlider->setToolTip(r.insertCapped ? share + QLatin1Char('\n') + cap : share);
    c.insertDepth->setToolTip(r.insertCapped ? cap : kInsertTip);
    c.insertDepth->setEnabled(r.buildable);
    c.insertSlider->setEnabled(r.buildable);
    setRole(c.length, r.buildable ? "key" : "error");

    if (r.buildable) {
        // Several ports add "each", because the length is that of a single one: "142 mm each".
        c.length->setText(QStringLiteral("%1 mm%2").arg(
            fixed(r.length_mm, 0), r.count > 1 ? QStringLiteral(" each") : QString()));
        c.length->setToolTip(QStringLiteral("Cut the port to this length"));
        c.airInside->setText(QStringLiteral("%1 L").arg(fixed(r.airInside_L, 2)));
        c.takenFromBox->setText(QStringLiteral("%1 L").arg(fixed(r.takenFromBox_L, 2)));
        c.innerSurface->setText(QStringLiteral("%1 cm²").arg(fixed(r.innerSurface_cm2, 0)));
    } else {
        c.length->setText(QStringLiteral("too small"));
        c.length->setToolTip(
            QStringLiteral("A port this narrow cannot tune the box as high as %1 Hz, however\n"
                           "short it is. Make it larger, add ports, or tune lower.")
                .arg(fixed(r.tuning_Hz, 1)));
        // Only these three go blank with the length; area and pipe resonance are filled in below
        // in both cases.
        for (QLabel* l : {c.airInside, c.takenFromBox, c.innerSurface})
            l->setText(kDash);
    }
    c.area->setText(QStringLiteral("%1 cm²").arg(fixed(r.area_cm2, 1)));
    // A resonance that is zero or negative shows as a dash.
    c.pipeResonance->setText(
        r.pipeResonance_Hz > 0 ? QStringLiteral("%1 Hz").arg(fixed(r.pipeResonance_Hz, 0)) : kDash);
}

// Turns the percentage into a depth against the box's present maximum, which updateColumn keeps at
// the port's length: 25 on a 180 mm port gives 45 mm. Since put marks the value as the user's, it
// replaces a deeper setting that was being kept while capped. put is silent, so edited goes out
// once, from here.
void PortTab::onInsertSliderMoved(int col, int position) {
    QDoubleSpinBox* depth = portColumns[col].insertDepth;
    ui::put(depth, position / 100.0 * depth->maximum());
    emit edited();
}
