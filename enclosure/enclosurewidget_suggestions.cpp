/*
 * Offers up to two suggested box sizes for the active model as buttons, and writes a clicked one
 * into the fields. updateSuggestions asks alignments::suggest again only when an input of the
 * calculation changed, but refreshes texts and marks on each call. A click goes through
 * applySuggestion to onParamChanged, the same path as a typed value, which in turn comes back to
 * updateSuggestions.
 */
#include "enclosurewidget.h"

#include "enclosuretab.h"
#include "formkit.h"
#include "suggestionbutton.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The fields the suggestions depend on; a NaN never matches, so it always
// recomputes.
bool sameSuggestionInput(const BoxModel& a, const BoxModel& b) {
    // A value that alignments::suggest starts to use must be added here, or its change leaves old
    // suggestions on show. Volumes and tunings are left out: editing them only moves the "in use"
    // mark.
    return a.fs == b.fs && a.Vas_L == b.Vas_L && a.Qts == b.Qts && a.Qes == b.Qes &&
           a.Qms == b.Qms && a.Re == b.Re && a.mms_g == b.mms_g && a.BL == b.BL &&
           a.Sd_cm2 == b.Sd_cm2 && a.encType == b.encType && a.addedMass_g == b.addedMass_g &&
           a.QL == b.QL && a.numDrivers == b.numDrivers && a.wiringMode == b.wiringMode &&
           a.mounting == b.mounting && a.QLFront == b.QLFront;
}

// Within 1 % of the suggested value, inclusive; a number that does not apply
// (0) always is.
bool near(double suggested, double current) {
    // For a suggested 50 L, 49.5 to 50.5 L counts as the same and 50.6 L does not.
    return !(suggested > 0) || std::abs(current - suggested) <= 0.01 * suggested;
}

// Every number that applies must match, so the right volume with another port tuning is not in
// use.
bool inUse(const alignments::Suggestion& s, const BoxModel& m) {
    return s.ok && near(s.volume_L, m.volumeL) && near(s.volumeFront_L, m.volumeFront_L) &&
           near(s.fb_Hz, m.fb) && near(s.fbFront_Hz, m.fbFront);
}

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

} // namespace

void EnclosureWidget::buildSuggestionButtons() {
    QVBoxLayout* column = enclosureTab->suggestionColumn();
    for (int i = 0; i < 2; ++i) {
        auto* button = new ui::SuggestionButton;
        button->setObjectName(QStringLiteral("encSuggest%1").arg(i));
        button->hide();
        column->insertWidget(i, button);
        // The button keeps its place in the list, not a suggestion, so a click applies what stands
        // there at that moment.
        connect(button, &QPushButton::clicked, this, [this, i] { applySuggestion(i); });
        suggestionButtons.append(button);
    }
}

void EnclosureWidget::updateSuggestions() {
    const BoxModel* m = active();
    if (!m) {
        suggestions.clear();
        suggestionInputValid = false;
    } else if (!suggestionInputValid || !sameSuggestionInput(*m, suggestionInput)) {
        suggestions = alignments::suggest(*m);
        suggestionInput = *m;
        suggestionInputValid = true;
    }

    for (int i = 0; i < suggestionButtons.size(); ++i) {
        ui::SuggestionButton* button = suggestionButtons[i];
        const bool shown = i < suggestions.size();
        button->setVisible(shown);
        if (!shown) continue;
        const alignments::Suggestion& s = suggestions[i];
        QString value;
        QString hint = s.problem;
        if (s.ok) {
            // A front volume means two chambers, given front first: 30 and 30 with only the front
            // tuned to 60 Hz read "30.0 + 30.0 L" and "Port 60 Hz, equal chambers".
            if (s.volumeFront_L > 0) {
                value = QStringLiteral("%1 + %2 L")
                            .arg(fixed(s.volumeFront_L, 1), fixed(s.volume_L, 1));
                hint =
                    s.fb_Hz > 0
                        ? QStringLiteral("Ports: front %1 Hz, rear %2 Hz")
                              .arg(fixed(s.fbFront_Hz, 0), fixed(s.fb_Hz, 0))
                        : QStringLiteral("Port %1 Hz, equal chambers").arg(fixed(s.fbFront_Hz, 0));
            } else {
                value = QStringLiteral("%1 L").arg(fixed(s.volume_L, 1));
                hint = s.fb_Hz > 0
                           ? QStringLiteral("Butterworth (B4), port %1 Hz").arg(fixed(s.fb_Hz, 1))
                           : s.detail;
            }
        }
        const bool used = m && inUse(s, *m);
        button->titleLabel->setText(s.title);
        button->valueLabel->setText(value);
        button->hintLabel->setText(used ? hint + QStringLiteral("  ·  in use") : hint);
        button->setEnabled(s.ok);
        button->titleLabel->setEnabled(s.ok);
        // A style sheet does not notice a changed property by itself, so the button is polished
        // again. Doing it only on a change spares the work on every edit.
        if (button->property("applied").toBool() != used) {
            button->setProperty("applied", used);
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
        button->setAccessibleName(s.title + QStringLiteral(": ") + value);
        button->setProperty("suggestion", s.id);
        button->setToolTip(s.ok ? s.detail : s.problem);
    }
}

void EnclosureWidget::applySuggestion(int index) {
    if (index < 0 || index >= suggestions.size() || !active()) return;
    const alignments::Suggestion s = suggestions[index];
    if (!s.ok) return;
    // put sends no signal, so all the fields are set before the single onParamChanged below.
    // Otherwise each field could start a recalculation with a half-applied box. A number of 0 does
    // not apply, and its field keeps what it holds.
    ui::put(enclosureTab->volumeField(), s.volume_L);
    if (s.volumeFront_L > 0) ui::put(enclosureTab->volumeFrontField(), s.volumeFront_L);
    if (s.fb_Hz > 0) ui::put(enclosureTab->tuningField(), s.fb_Hz);
    if (s.fbFront_Hz > 0) ui::put(enclosureTab->tuningFrontField(), s.fbFront_Hz);
    onParamChanged();
}
