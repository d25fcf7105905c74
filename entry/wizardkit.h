#pragma once

#include <QString>

class NoScrollSpinBox;
class Prompt;
class QFormLayout;
class QLabel;
class QVBoxLayout;
class QWizard;
class QWizardPage;

// Widget factories and small rules shared by the measurement wizard's pages.
namespace wizardkit {

// A number box with the range, decimals, step and suffix, fixed in size both ways.
NoScrollSpinBox* makeSpin(double min, double max, int decimals, double step, const QString& suffix);
// The change signal a number box's field is registered with.
const char* valueChangedSignal();
// A word-wrapped instruction with an accent bar.
QLabel* makeInstructionLabel(const QString& text);
// An empty, hidden, word-wrapped hint for live targets; it keeps the room of `reserved`,
// hidden or shown, when that is given.
QLabel* makeHintLbl(const QString& reserved = QString());
// A bold live figure, "–" until computed; as wide as `reserved` at least, when given.
QLabel* makeResultLbl(const QString& reserved = QString());
// A form with right-aligned labels and the given spacing (negative: the style's).
QFormLayout* makeForm(int spacing = -1);

// The layout for a page's content, in a frameless scroll area that fills the page: a page
// taller than the room the wizard has on a small screen scrolls instead of being squeezed.
QVBoxLayout* scrolledLayout(QWizardPage* page);

// The meter reading's unit for the "voltageMode" field value: "V pp" for 1, else "V rms".
QString voltageUnit(double voltageMode);

// The prompt of the measurement wizard, the standard one for any other (or none).
Prompt& promptOf(const QWizard* wizard);

} // namespace wizardkit
