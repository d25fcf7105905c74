/*
 * Tells typed readings from untouched ones by remembering each box's value at registration.
 * Leaving the page forward runs readingsTyped(), which has refuse() show a note beside every box
 * that fails; changing the box hides it again.
 */
#include "wizardreadings.h"

#include "spinboxes.h"
#include "wizardkit.h"

#include <QHBoxLayout>
#include <QLabel>

QWidget* ReadingsPage::addReading(const QString& name, NoScrollSpinBox* box) {
    registerField(name, box, "value", wizardkit::valueChangedSignal());
    auto* note = new QLabel;
    note->setObjectName(name + QLatin1String("Note"));
    note->setProperty("role", QStringLiteral("error"));
    note->setWordWrap(true);
    note->hide();
    connect(box, &QDoubleSpinBox::valueChanged, note, &QLabel::hide);
    // Later comparisons with this start are exact, so the box needs its final range, decimals and
    // starting value before it comes here.
    m_readings.append({box, box->value(), note});

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(note, 1);
    // Holds the box at the left while the note is hidden.
    layout->addStretch();
    // Has no parent yet; the page's layout takes it over.
    return row;
}

bool ReadingsPage::atStart(const NoScrollSpinBox* box) const {
    for (const Reading& r : m_readings)
        if (r.box == box) return r.box->value() == r.start;
    return false;
}

void ReadingsPage::refuse(NoScrollSpinBox* box, const QString& why) {
    for (const Reading& r : std::as_const(m_readings))
        if (r.box == box) {
            r.note->setText(why);
            r.note->show();
        }
}

bool ReadingsPage::readingsTyped() {
    NoScrollSpinBox* first = nullptr;
    for (const Reading& r : std::as_const(m_readings)) {
        const double value = r.box->value();
        // With a start of 0.1, a value of 0.1 is refused and 5.6 passes.
        if (value > 0 && value != r.start) continue;
        refuse(r.box, value > 0
                          ? QStringLiteral("Enter your reading.")
                          : QStringLiteral("Must be above 0 %1.").arg(r.box->suffix().trimmed()));
        if (!first) first = r.box;
    }
    if (first) first->setFocus();
    return !first;
}
