/*
 * Supplies the parts the forms are built from: spin boxes, a label-and-field grid, small widget
 * makers, splitters and a scroll area that is never narrower than its form asks. load, edited and
 * taken work as a set, so that a model value survives being shown rounded in a box. FormScrollArea
 * filters the events of the form and its children and, when fields come or go, queues one refit
 * that measures the form again. Roles and states are set as dynamic properties for the style sheet
 * to match.
 */
#include "formkit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// Without focus the event is ignored, which hands it to the parent: turning the wheel over a form
// scrolls it instead of changing the value under the pointer.
void WheelWhenFocusedSpinBox::wheelEvent(QWheelEvent* e) {
    if (hasFocus())
        FlexibleDoubleSpinBox::wheelEvent(e);
    else
        e->ignore();
}

void WheelWhenFocusedIntSpinBox::wheelEvent(QWheelEvent* e) {
    if (hasFocus())
        SelectOnClickSpinBox<QSpinBox>::wheelEvent(e);
    else
        e->ignore();
}

namespace ui {

namespace {
constexpr Qt::Alignment kCellAlign = Qt::AlignLeft | Qt::AlignVCenter;
}

// Any column count other than 2 becomes 1. Column 0 holds the captions, the fields follow, and the
// column after them takes the spare width. The spacing of 8 is also part of the width sum in
// place, so the two must change together.
FormGrid::FormGrid(int fieldColumns_, int fieldWidth_, QWidget* parent)
    : QWidget(parent), fieldColumns(fieldColumns_ == 2 ? 2 : 1), fieldWidth(fieldWidth_) {
    gridLayout = new QGridLayout(this);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(8);
    gridLayout->setVerticalSpacing(5);
    gridLayout->setColumnStretch(fieldColumns + 1, 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

FormGrid::~FormGrid() = default;

QLabel* FormGrid::addLabel(const QString& caption, const QString& tip) {
    QLabel* label = text(caption, "field");
    label->setToolTip(tip);
    label->setContentsMargins(0, 0, 2, 0);
    gridLayout->addWidget(label, currentRow, 0, kCellAlign);
    rows.append(Row{label, {}});
    return label;
}

void FormGrid::place(QWidget* widget, int column, int span, const QString& tip) {
    if (!widget) return;
    if (!tip.isEmpty() && widget->toolTip().isEmpty()) widget->setToolTip(tip);
    // A widget across two columns also covers the gap between them: with a field width of 90 it
    // gets 2 * 98 - 8 = 188. Labels keep their natural width.
    if (!qobject_cast<QLabel*>(widget)) widget->setFixedWidth(span * (fieldWidth + 8) - 8);
    gridLayout->addWidget(widget, currentRow, column, 1, span, kCellAlign);
    // Only single fields of a two-column grid can change sides, so only these are kept for
    // setSwapped.
    if (span == 1 && fieldColumns == 2) cells.append(Cell{widget, currentRow, column});
    if (rows.isEmpty()) rows.append(Row{});
    rows.last().fields.append(widget);
}

QLabel* FormGrid::row(const QString& caption, std::initializer_list<QWidget*> fields,
                      const QString& tip) {
    QLabel* label = addLabel(caption, tip);
    int column = 1;
    for (QWidget* w : fields) {
        // At most two fields fit in a row. A null entry still counts its column, which leaves a
        // gap on that side.
        if (column > 2) break;
        if (w) place(w, column, 1, tip);
        ++column;
    }
    ++currentRow;
    return label;
}

QLabel* FormGrid::wide(const QString& caption, QWidget* widget, const QString& tip) {
    QLabel* label = addLabel(caption, tip);
    place(widget, 1, fieldColumns, tip);
    ++currentRow;
    return label;
}

void FormGrid::fullRow(QWidget* widget) {
    gridLayout->addWidget(widget, currentRow, 0, 1, fieldColumns + 1);
    // Without a label here, setFieldVisible passes over this row when it looks for captions to
    // hide.
    rows.append(Row{nullptr, {widget}});
    ++currentRow;
}

// A caption stays as long as one field of its row does: hiding the first of two keeps it, hiding
// both removes it.
void FormGrid::setFieldVisible(QWidget* widget, bool visible) {
    if (!widget) return;
    widget->setVisible(visible);
    for (const Row& r : rows) {
        if (!r.label || !r.fields.contains(widget)) continue;
        bool any = false;
        // isHidden tells what was asked of the field itself. isVisible would be false for all of
        // them while the form's tab is closed, and the captions would vanish.
        for (QWidget* f : r.fields)
            any = any || !f->isHidden();
        r.label->setVisible(any);
    }
}

void FormGrid::setSwapped(bool on) {
    if (swapped == on) return;
    swapped = on;
    // All the fields are taken out before any goes back, so no two share a cell on the way. 3 -
    // column turns 1 into 2 and 2 into 1; the stored columns stay as first placed, which is how
    // swapping back restores them.
    for (const Cell& c : cells)
        gridLayout->removeWidget(c.widget);
    for (const Cell& c : cells)
        gridLayout->addWidget(c.widget, c.row, swapped ? 3 - c.column : c.column, kCellAlign);
}

QLabel* text(const QString& t, const char* role) {
    auto* label = new QLabel(t);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QString sym(const QString& base, const QString& subscript) {
    return QStringLiteral("%1<sub>%2</sub>").arg(base, subscript);
}

QWidget* group(const QString& title, const QList<QWidget*>& widgets, QLabel** titleLabel) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* heading = text(title.toUpper(), "section");
    layout->addWidget(heading);
    for (QWidget* w : widgets)
        layout->addWidget(w, 0, Qt::AlignLeft);
    layout->addStretch();
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (titleLabel) *titleLabel = heading;
    return box;
}

QComboBox* mkCombo(const QStringList& items) {
    auto* combo = new QComboBox;
    combo->addItems(items);
    combo->setFixedHeight(kControlHeight);
    return combo;
}

QPushButton* mkQuiet(const QString& t, const QString& tip) {
    auto* button = new QPushButton(t);
    button->setProperty("role", QStringLiteral("quiet"));
    button->setToolTip(tip);
    button->setFixedHeight(kControlHeight);
    return button;
}

namespace {
// Dynamic properties of a loaded box: what it showed after the load, and the model's value.
constexpr char kLoadedShown[] = "kvLoadedShown";
constexpr char kLoadedValue[] = "kvLoadedValue";
} // namespace

// Sets the box without a signal and clears the marks of load, so edited then counts the value as
// new. The earlier blocking state is restored, not simply switched off.
void put(QDoubleSpinBox* spin, double value) {
    const bool was = spin->blockSignals(true);
    spin->setValue(value);
    spin->blockSignals(was);
    spin->setProperty(kLoadedShown, QVariant());
    spin->setProperty(kLoadedValue, QVariant());
}

// The box may round what it shows, so the model's own number is kept beside it. With a scale of 10
// and two decimals, 1234.567 shows as 123.46; untouched, taken gives back 1234.567 and not 1234.6.
// The marks must follow put, which clears them.
void load(QDoubleSpinBox* spin, double modelValue, double scale) {
    put(spin, modelValue / scale);
    spin->setProperty(kLoadedShown, spin->value());
    spin->setProperty(kLoadedValue, modelValue);
}

// Both numbers come from the box's own value(), so they compare exactly. A box that was never
// loaded counts as edited; one typed back to its loaded number does not.
bool edited(const QDoubleSpinBox* spin) {
    const QVariant shown = spin->property(kLoadedShown);
    return !shown.isValid() || shown.toDouble() != spin->value();
}

// Needs the same scale as load was given, since it multiplies where load divided.
double taken(const QDoubleSpinBox* spin, double scale) {
    return edited(spin) ? spin->value() * scale : spin->property(kLoadedValue).toDouble();
}

void put(QComboBox* combo, int index) {
    const bool was = combo->blockSignals(true);
    combo->setCurrentIndex(index);
    combo->blockSignals(was);
}

void setLocked(const QList<QDoubleSpinBox*>& spins, bool locked) {
    for (QDoubleSpinBox* s : spins) {
        s->setReadOnly(locked);
        s->setProperty("locked", locked);
        s->style()->unpolish(s);
        s->style()->polish(s);
    }
}

// Escaping keeps a < or & in a driver's name as plain text inside the markup, and the pre style
// keeps the text on one line with its double spaces.
QString plainTip(const QString& t) {
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(t.toHtmlEscaped());
}

QSplitter* mkSplit(Qt::Orientation orientation) {
    auto* split = new QSplitter(orientation);
    // Matched by the application's sheet: a sheet of its own would restyle everything below
    // the splitter whenever it or a parent moves.
    split->setProperty("hairline", true);
    return split;
}

// Call it once both sides are in the splitter, since it sets them by index. stretchSecond picks
// the side that takes the extra room: 1 for the second, 0 for the first.
void setUpSplit(QSplitter* split, const QList<int>& sizes, int stretchSecond) {
    split->setChildrenCollapsible(false);
    split->setCollapsible(0, false);
    split->setCollapsible(1, false);
    split->setStretchFactor(0, stretchSecond == 0 ? 1 : 0);
    split->setStretchFactor(1, stretchSecond);
    split->setHandleWidth(1);
    split->setSizes(sizes);
}

QScrollArea* scrollable() {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

void setScrolled(QScrollArea* area, QWidget* widget) {
    area->setWidget(widget);
    // Must follow setWidget, which turns the background filling of the widget on. watchForm also
    // needs the widget to be in place.
    widget->setAutoFillBackground(false);
    if (auto* form = qobject_cast<FormScrollArea*>(area)) form->watchForm();
}

QScrollArea* scrollable(QWidget* widget) {
    QScrollArea* area = scrollable();
    setScrolled(area, widget);
    return area;
}

FormScrollArea::FormScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

// Counts the vertical scroll bar even while it is not showing, so its appearance does not cut into
// the form. A form of 400 with a bar of 14 and no frame asks for 414.
int FormScrollArea::widthAcross() const {
    if (!widget()) return 0;
    return widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() +
           2 * frameWidth();
}

QSize FormScrollArea::minimumSizeHint() const {
    QSize hint = QScrollArea::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), widthAcross()));
    return hint;
}

QSize FormScrollArea::sizeHint() const {
    QSize hint = QScrollArea::sizeHint();
    hint.setWidth(std::max(hint.width(), widthAcross()));
    return hint;
}

void FormScrollArea::watchForm() {
    if (!widget()) return;
    watch(widget());
    // Covers the widgets present now; those added later are picked up by ChildAdded in
    // eventFilter.
    for (QWidget* w : widget()->findChildren<QWidget*>())
        watch(w);
    refit();
}

void FormScrollArea::watch(QWidget* w) {
    w->removeEventFilter(this);
    w->installEventFilter(this);
}

void FormScrollArea::refit() {
    // Cleared before the work, so that a change from here on can queue another pass.
    m_refitPending = false;
    if (!widget()) return;
    // A form on a tab that is not shown lays itself out only when it is shown again; until
    // then the sizes its layouts keep are those from before its fields changed. Ask afresh.
    const QList<QWidget*> all = widget()->findChildren<QWidget*>();
    // findChildren lists parents before their children, so going backwards renews the inner
    // layouts before the outer ones that add up their sizes.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->layout()) (*it)->updateGeometry();
    updateGeometry();
}

bool FormScrollArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The form laid out anew, perhaps wider or narrower: the tabs and splitters follow.
        if (watched == widget()) updateGeometry();
        break;
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watch(child);
        [[fallthrough]];
    // These two also come when a field is shown or hidden on a closed tab, where plain Show and
    // Hide would not. A new child falls through to here, as it changes the width as well.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Once per pass of the event loop, after every field has changed.
        if (!m_refitPending && widget()) {
            // Hiding ten fields in one go sends ten events but queues a single refit.
            m_refitPending = true;
            QMetaObject::invokeMethod(this, &FormScrollArea::refit, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    // The base class gets each event too, since it fits its scroll bars to the form's size through
    // this same filter.
    return QScrollArea::eventFilter(watched, event);
}

QWidget* rowOf(const QList<QWidget*>& widgets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(24);
    for (QWidget* w : widgets)
        layout->addWidget(w, 0, Qt::AlignTop);
    // The stretch takes the spare width, so the groups stay together on the left.
    layout->addStretch();
    return row;
}

} // namespace ui
