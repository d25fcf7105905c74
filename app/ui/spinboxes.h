#pragma once

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QWheelEvent>

// Number fields behave like text fields: a click into one selects its whole text, so typing
// replaces the old value. Used over QDoubleSpinBox and QSpinBox. A box showing its special
// value text ("—", "any", …) is replaced by typing wherever the caret stands: the text cannot
// be edited into a number, so a click into it selects it and a typed character starts anew.
template <class Base> class SelectOnClickSpinBox : public Base {
public:
    explicit SelectOnClickSpinBox(QWidget* parent = nullptr) : Base(parent) {
        // Clicks into a box that already has the focus reach only its line edit.
        this->lineEdit()->installEventFilter(this);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        if (e->reason() != Qt::MouseFocusReason) return;
        selectAllLater();
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (showsSpecialText() && typesText(e)) this->lineEdit()->selectAll();
        Base::keyPressEvent(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == this->lineEdit() && e->type() == QEvent::MouseButtonRelease &&
            showsSpecialText())
            selectAllLater();
        return Base::eventFilter(watched, e);
    }

private:
    bool showsSpecialText() const {
        const QString special = this->specialValueText();
        return !special.isEmpty() && this->lineEdit()->text() == special;
    }

    static bool typesText(const QKeyEvent* e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = e->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }

    // Queued: the press that gave the focus or placed the caret would otherwise undo the
    // selection. Bound to this box, so the call is dropped if the box goes first.
    void selectAllLater() {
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
