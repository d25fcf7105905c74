#pragma once

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QWheelEvent>

// Number fields behave like text fields: a click into one selects its whole text, so typing
// replaces the old value. Used over QDoubleSpinBox and QSpinBox.
template <class Base> class SelectOnClickSpinBox : public Base {
public:
    using Base::Base;

protected:
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        if (e->reason() != Qt::MouseFocusReason) return;
        // Queued: the press that gave the focus would otherwise place the cursor and undo the
        // selection. Bound to this box, so the call is dropped if the box goes first.
        QMetaObject::invokeMethod(
            this, [this] { this->lineEdit()->selectAll(); }, Qt::QueuedConnection);
    }
};

// Takes the point and the comma alike as decimal separator, whatever the widget's locale;
// the field shows the locale's own separator as soon as the other one is typed.
class FlexibleDoubleSpinBox : public SelectOnClickSpinBox<QDoubleSpinBox> {
    Q_OBJECT
public:
    using SelectOnClickSpinBox<QDoubleSpinBox>::SelectOnClickSpinBox;

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
};

// Ignores the mouse wheel, so that turning it over a form scrolls the form instead of
// changing a value.
class NoScrollSpinBox : public FlexibleDoubleSpinBox {
    Q_OBJECT
public:
    using FlexibleDoubleSpinBox::FlexibleDoubleSpinBox;

protected:
    void wheelEvent(QWheelEvent* e) override;
};
