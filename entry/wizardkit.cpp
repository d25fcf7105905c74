/*
 * Builds the wizard pages' boxes, labels, forms and scroll area with one common look, and holds
 * two small lookups, the voltage unit and the prompt. The boxes and labels come back without a
 * parent, so the caller has to put them in a layout or give them one. Label colours go through
 * themed() once, when the label is made.
 */
#include "wizardkit.h"

#include "entryform.h"
#include "prompt.h"
#include "spinboxes.h"
#include "theme.h"
#include "tswizard.h"

#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWizard>

namespace wizardkit {

NoScrollSpinBox* makeSpin(double min, double max, int decimals, double step,
                          const QString& suffix) {
    auto* box = new NoScrollSpinBox;
    // Decimals come before the range because setRange() rounds its limits to them: 0.0001 would
    // become 0 under the default two.
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

const char* valueChangedSignal() {
    // registerField() takes its signal in this text form, which the compiler does not check
    // against the class.
    return SIGNAL(valueChanged(double));
}

QLabel* makeInstructionLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(themed(QStringLiteral(
        "QLabel { background:%panel%; border-left:4px solid %accent%; padding:8px 12px; "
        "border-radius:3px; color:%text2%; }")));
    return label;
}

QLabel* makeHintLbl(const QString& reserved) {
    auto* label = reserved.isEmpty() ? new QLabel : new entryform::ReservedLabel(reserved);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(themed(QStringLiteral(
        "QLabel { background:%panel%; border-left:4px solid %accentLt%; padding:6px 10px; "
        "border-radius:3px; color:%accent%; }")));
    // An explicit hide() still holds when the page is shown; the pages call show() once they have
    // a target.
    label->hide();
    return label;
}

QLabel* makeResultLbl(const QString& reserved) {
    QLabel* label = reserved.isEmpty() ? new QLabel : new entryform::ReservedLabel(reserved);
    label->setText(QStringLiteral("–"));
    label->setStyleSheet(
        themed(QStringLiteral("font-weight:bold; color:%accent%; font-size:10pt;")));
    return label;
}

QFormLayout* makeForm(int spacing) {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (spacing >= 0) form->setSpacing(spacing);
    return form;
}

QVBoxLayout* scrolledLayout(QWizardPage* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(area);
    auto* content = new QWidget;
    // The page's own margins, as a layout set on the page would have them.
    auto* layout = new QVBoxLayout(content);
    // The content must have its layout before this call, as the scroll area requires. The call
    // also switches the content's background fill on, so the fill is switched off after it.
    area->setWidget(content);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return layout;
}

QString voltageUnit(double voltageMode) {
    // The cast drops any fraction, and a field that is not set reads as 0, which gives V rms.
    return static_cast<int>(voltageMode) == 1 ? QStringLiteral("V pp") : QStringLiteral("V rms");
}

Prompt& promptOf(const QWizard* wizard) {
    if (auto* w = qobject_cast<const TSWizard*>(wizard)) return w->prompt();
    return Prompt::standard();
}

} // namespace wizardkit
