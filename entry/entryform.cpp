#include "entryform.h"

#include "spinboxes.h"
#include "theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace entryform {

ReservedLabel::ReservedLabel(const QString& reserved, const char* look) {
    if (look) setProperty("look", QString::fromLatin1(look));
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    // A child never shown, styled as the label is, that lays out the reserved text.
    m_probe = new QLabel(reserved, this);
    if (look) m_probe->setProperty("look", QString::fromLatin1(look));
    m_probe->hide();
}

void ReservedLabel::setReservedText(const QString& reserved) {
    m_probe->setText(reserved);
    updateGeometry();
}

QLabel* ReservedLabel::probe() const {
    if (m_probe->wordWrap() != wordWrap()) m_probe->setWordWrap(wordWrap());
    if (m_probe->textFormat() != textFormat()) m_probe->setTextFormat(textFormat());
    m_probe->ensurePolished();
    return m_probe;
}

QSize ReservedLabel::sizeHint() const {
    return QLabel::sizeHint().expandedTo(probe()->sizeHint());
}

QSize ReservedLabel::minimumSizeHint() const {
    const QSize own = QLabel::minimumSizeHint();
    // A wrapping label may narrow, its height following heightForWidth; a one-line label
    // keeps the whole width of the reserved text, or its figures would be cut.
    if (wordWrap()) return own;
    return own.expandedTo(probe()->sizeHint());
}

bool ReservedLabel::hasHeightForWidth() const {
    return wordWrap();
}

int ReservedLabel::heightForWidth(int width) const {
    return std::max(QLabel::heightForWidth(width), probe()->heightForWidth(width));
}

NoScrollSpinBox* mkSpin(double min, double max, int decimals, double step, const QString& suffix) {
    auto* box = new NoScrollSpinBox;
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSpecialValueText(QStringLiteral("—"));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QLabel* mkFormLabel(const QString& text) {
    return withLook(new QLabel(text), "form");
}

QLabel* withLook(QLabel* label, const char* look) {
    label->setProperty("look", QString::fromLatin1(look));
    return label;
}

QString sharedLooks() {
    return QStringLiteral(
        "QLabel[look=\"form\"]{color:%text2%; background:transparent;}"
        "QLabel[look=\"note\"]{color:%muted%; font-size:8pt; font-style:italic;}");
}

bool reachedPercent(double deviation_pct, double limit_pct) {
    return std::fabs(deviation_pct) >= limit_pct - 1e-9;
}

double displacement_cm3(double sd_m2, double xmax_mm) {
    if (!(sd_m2 > 0) || !(xmax_mm > 0)) return 0.0;
    return sd_m2 * xmax_mm * 0.001 * 1e6;
}

QVBoxLayout* scrollingColumn(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(10);
    column->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(content);
    return column;
}

QColor onPage(const QColor& fixed) {
    const Theme& t = Theme::instance();
    return Theme::readableOn(Theme::readableOn(fixed, t.pageBg()), t.panelBg());
}

QColor inField(const QColor& fixed) {
    const Theme& t = Theme::instance();
    return Theme::readableOn(Theme::readableOn(fixed, t.inputBg()), t.inputBgFocus());
}

QColor underWhiteText(const QColor& fixed) {
    return Theme::readableOn(fixed, Qt::white);
}

} // namespace entryform
