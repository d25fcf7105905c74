#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

class QVBoxLayout;
class QWidget;

class NoScrollSpinBox;

// Widget factories and small rules shared by the quick measurement and datasheet forms.
namespace entryform {

// A label that asks for at least the room of a reserved text (its longest expected text),
// shown or hidden, so that the fields around it stay where they are while its text changes
// or it comes and goes. The reserved text is measured in the label's own look: `look` is
// the "look" property the form's style sheet matches, if any.
class ReservedLabel : public QLabel {
public:
    explicit ReservedLabel(const QString& reserved = QString(), const char* look = nullptr);
    void setReservedText(const QString& reserved);
    // The room of the tallest and widest of several texts, for a label whose texts differ in
    // words: which of them wraps to the most lines depends on the width.
    void setReservedTexts(const QStringList& reserved);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

private:
    // Children never shown, styled as the label is, that lay out the reserved texts.
    const QList<QLabel*>& probes() const;
    QList<QLabel*> m_probes;
    QByteArray m_look;
};

// A number box from `min` to `max` that shows "—" at its minimum (a value not given), fixed
// in size both ways and deaf to the wheel.
NoScrollSpinBox* mkSpin(double min, double max, int decimals, double step, const QString& suffix);
// A form row's label in the secondary text colour.
QLabel* mkFormLabel(const QString& text);
// A label's look, given by its "look" property and matched by the form's style sheet.
QLabel* withLook(QLabel* label, const char* look);
// The looks both forms share ("form", "note"), with the placeholders of themed(). Each form
// sets one style sheet on itself with these and its own looks: a sheet on each label would
// have Qt style every one of them again, one by one, whenever the group around it moves.
QString sharedLooks();

// Lays `page` out as a frameless scroll area holding one column with the forms' margins, and
// returns that column. The area and its content are placed first, so the groups added to the
// column later are each moved once: a finished tree moved under a new parent is styled again.
QVBoxLayout* scrollingColumn(QWidget* page);

// True when |deviation_pct| has reached `limit_pct`; a deviation that equals the limit up to
// rounding (2.9999999999999951 against 3) counts as reached.
bool reachedPercent(double deviation_pct, double limit_pct);

// Peak volume displacement Sd·Xmax in cm³ from Sd in m² and Xmax in mm; 0 unless both are
// above 0.
double displacement_cm3(double sd_m2, double xmax_mm);

// The forms' fixed colours as the current theme shows them: the colour itself where it reads
// at 4.5 : 1 on the page (or, for a box's text, on the input field, focused or not); else the
// same hue lightened or darkened just far enough.
QColor onPage(const QColor& fixed);
QColor inField(const QColor& fixed);
// The datasheet form's origin colours: calculated or taken from a suggestion, and typed.
inline const QColor kCalculatedBlue{0x1a, 0x7d, 0xb5};
inline const QColor kUserGreen{0x2e, 0x7d, 0x32};
// White text on a fixed button colour, darkened where white would not read on it.
QColor underWhiteText(const QColor& fixed);
// The red of a live target figure (the voltage to tune for), as the page shows it.
QString targetRed();

} // namespace entryform
