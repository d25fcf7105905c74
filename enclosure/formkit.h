#pragma once

// The widgets and helpers the enclosure page builds its forms from: a caption/field grid with
// one or two field columns, role-tagged labels, spin boxes and combos of the page's control
// height, silent setters and the lock switch of read-only spin boxes.

#include "spinboxes.h"

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>

class QComboBox;
class QSplitter;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;

// Takes wheel steps only while it has keyboard focus, so an unfocused box lets the scroll
// area scroll.
class WheelWhenFocusedSpinBox : public FlexibleDoubleSpinBox {
    Q_OBJECT
public:
    using FlexibleDoubleSpinBox::FlexibleDoubleSpinBox;

protected:
    void wheelEvent(QWheelEvent* e) override;
};

class WheelWhenFocusedIntSpinBox : public SelectOnClickSpinBox<QSpinBox> {
    Q_OBJECT
public:
    using SelectOnClickSpinBox<QSpinBox>::SelectOnClickSpinBox;

protected:
    void wheelEvent(QWheelEvent* e) override;
};

namespace ui {

// Fixed height of every spin box, combo and quiet button of the page's forms.
inline constexpr int kControlHeight = 26;

// Captions in column 0, fields in columns 1 and 2, an empty stretching column after them.
// Two-column grids can swap their field columns; a caption hides with the last visible field
// of its row.
class FormGrid : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QLabel* label = nullptr;
        QList<QWidget*> fields;
    };
    struct Cell {
        QWidget* widget = nullptr;
        int row = 0;
        int column = 1;
    };

    FormGrid(int fieldColumns, int fieldWidth, QWidget* parent = nullptr);
    ~FormGrid() override;

    QLabel* addLabel(const QString& caption, const QString& tip = QString());
    void place(QWidget* widget, int column, int span = 1, const QString& tip = QString());
    QLabel* row(const QString& caption, std::initializer_list<QWidget*> fields,
                const QString& tip = QString());
    QLabel* wide(const QString& caption, QWidget* widget, const QString& tip = QString());
    void fullRow(QWidget* widget);

    void setFieldVisible(QWidget* widget, bool visible);
    void setSwapped(bool swapped);
    bool isSwapped() const { return swapped; }

    QGridLayout* layoutGrid() const { return gridLayout; }

private:
    QGridLayout* gridLayout = nullptr;
    QList<Row> rows;
    QList<Cell> cells;
    int fieldColumns = 1;
    int fieldWidth = 106;
    int currentRow = 0;
    bool swapped = false;
};

// A label showing `text` with the style role `role` ("field", "section", "hint", ...).
QLabel* text(const QString& text, const char* role);
// "%1<sub>%2</sub>": a symbol with a subscript, as rich text.
QString sym(const QString& base, const QString& subscript);
// A titled column of widgets; the title in upper case with the role "section".
QWidget* group(const QString& title, const QList<QWidget*>& widgets, QLabel** titleLabel = nullptr);

// A spin box of class T (a QDoubleSpinBox) with range, decimals, step, unit suffix and value.
template <class T>
T* mkSpin(double min, double max, int decimals, double step, const QString& unit, double value) {
    auto* s = new T;
    s->setRange(min, max);
    s->setDecimals(decimals);
    s->setSingleStep(step);
    if (!unit.isEmpty()) s->setSuffix(QStringLiteral(" ") + unit);
    s->setValue(value);
    s->setFixedHeight(kControlHeight);
    return s;
}

QComboBox* mkCombo(const QStringList& items);
QPushButton* mkQuiet(const QString& text, const QString& tip = QString());

// Set a value without emitting the widget's change signal; a widget that was blocked stays so.
// A value put in counts as the user's (see `taken`).
void put(QDoubleSpinBox* spin, double value);
void put(QComboBox* combo, int index);

// Puts a model's value in as `put` does, shown as modelValue ÷ scale, and keeps the model's
// value with what the box shows then: a value below the box's minimum or finer than its
// decimals goes back to the model as it was while nobody changed the box.
void load(QDoubleSpinBox* spin, double modelValue, double scale = 1);
// True once the box shows something other than what `load` put in (or after `put`).
bool edited(const QDoubleSpinBox* spin);
// The value to store back: the loaded model value, bit for bit, while the box is not edited;
// else the box's value × scale.
double taken(const QDoubleSpinBox* spin, double scale = 1);

// Read-only with the "locked" look, or editable again.
void setLocked(const QList<QDoubleSpinBox*>& spins, bool locked);

// A tooltip that shows `text` as written, line breaks kept, whatever characters it holds.
QString plainTip(const QString& text);

// Page layout helpers.
// An empty splitter with hairline handles. Place it before filling it: a finished tree moved
// under a new parent has every widget in it styled again.
QSplitter* mkSplit(Qt::Orientation orientation);
// Once its two children are in: neither ever collapses; the second takes the extra space when
// stretchSecond is 1, the first when it is 0.
void setUpSplit(QSplitter* split, const QList<int>& sizes, int stretchSecond);
// A frameless scroll area that resizes its widget and lets the page background show.
QScrollArea* scrollable(QWidget* widget);
// The same without its widget, to be placed first: the widget handed to setScrolled then is
// styled once, where an area moved with its widget in it has the widget styled again.
QScrollArea* scrollable();
void setScrolled(QScrollArea* area, QWidget* widget);
// A frameless scroll area for a form that is to be seen whole across: it asks for its form's
// full width (and room for a vertical scroll bar) as its minimum, and scrolls only up and down
// when the height is short. A change of the form's size asks the layouts above again.
class FormScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FormScrollArea(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // Follows the form's fields as they are shown, hidden or added (setScrolled calls it).
    void watchForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int widthAcross() const;
    void watch(QWidget* w);
    void refit();

    bool m_refitPending = false;
};
// Groups side by side, aligned to the top, packed to the left.
QWidget* rowOf(const QList<QWidget*>& widgets);

} // namespace ui
