#pragma once

// Helpers shared by the entry form tests: find a form's field by the label a user reads, and
// type into a number box or a line edit as a user would.

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QtTest>

#include <cmath>

// The widget in the row of any form layout inside `page` whose label reads `label`.
inline QWidget* fieldWidget(QWidget* page, const QString& label) {
    for (QFormLayout* form : page->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* l = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* f = form->itemAt(row, QFormLayout::FieldRole);
            auto* text = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
            if (text && text->text() == label && f) return f->widget();
        }
    }
    return nullptr;
}

// The number box of the row labelled `label`, also when it sits in a row with buttons.
inline QDoubleSpinBox* numberBox(QWidget* page, const QString& label) {
    QWidget* w = fieldWidget(page, label);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(w)) return box;
    return w ? w->findChild<QDoubleSpinBox*>() : nullptr;
}

// The suggest buttons beside the box of the row labelled `label`, left to right.
inline QList<QPushButton*> suggestButtons(QWidget* page, const QString& label) {
    QWidget* w = fieldWidget(page, label);
    return w ? w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly) : QList<QPushButton*>{};
}

// Selects the box's text and types `text` over it, then Enter.
inline void typeInto(QAbstractSpinBox* box, const QString& text) {
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

inline void typeInto(QLineEdit* edit, const QString& text) {
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Relative comparison for values with a stated number of significant figures.
inline bool closeTo(double actual, double expected, double relTol) {
    return std::fabs(actual - expected) <= relTol * std::fabs(expected);
}

// Where the fields of the datasheet form `form` stand in it once its layout has settled, one
// line each: every number box, suggest button and text box with its size, and every radio
// button's corner (its text may grow to the right). A list that stays the same while values
// are typed means that no field moved under the pointer.
inline QStringList fieldPlaces(QWidget* form) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* content = form->findChild<QScrollArea*>()->widget();
    QStringList out;
    auto place = [&](QWidget* w, bool withSize) {
        const QPoint at = w->mapTo(form, QPoint(0, 0));
        QString line = QStringLiteral("%1 %2 %3 at %4,%5")
                           .arg(QString::number(out.size()),
                                QLatin1String(w->metaObject()->className()), w->objectName())
                           .arg(at.x())
                           .arg(at.y());
        if (withSize) line += QStringLiteral(" size %1x%2").arg(w->width()).arg(w->height());
        out << line;
    };
    for (QDoubleSpinBox* box : content->findChildren<QDoubleSpinBox*>())
        place(box, true);
    for (QPushButton* b : content->findChildren<QPushButton*>())
        if (b->property("look").isValid() && !b->isHidden()) place(b, true);
    for (QTextEdit* edit : content->findChildren<QTextEdit*>())
        place(edit, true);
    for (QRadioButton* radio : content->findChildren<QRadioButton*>())
        place(radio, false);
    return out;
}
