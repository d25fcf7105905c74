/*
 * Builds the widgets, layout and theme-adjusted colours that the entry forms share, plus two small
 * numeric rules. The reserving label sizes itself from hidden child labels: setting the reserved
 * texts only fills them, and each size query first brings their look up to date and then takes the
 * largest result. The colour helpers read the current theme at each call, so a stored result does
 * not follow a later theme change.
 */
#include "entryform.h"

#include "spinboxes.h"
#include "theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace entryform {

ReservedLabel::ReservedLabel(const QString& reserved, const char* look) : m_look(look) {
    if (look) setProperty("look", QString::fromLatin1(look));
    QSizePolicy policy = sizePolicy();
    // Without this a layout would give the label's place away while it is hidden, and the fields
    // around it would move.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setReservedTexts({reserved});
}

void ReservedLabel::setReservedText(const QString& reserved) {
    setReservedTexts({reserved});
}

void ReservedLabel::setReservedTexts(const QStringList& reserved) {
    // Existing probes are reused and only the surplus or shortfall is deleted or created; an empty
    // list leaves the label with its own size alone.
    while (m_probes.size() > reserved.size())
        delete m_probes.takeLast();
    while (m_probes.size() < reserved.size()) {
        auto* probe = new QLabel(this);
        if (!m_look.isEmpty()) probe->setProperty("look", QString::fromLatin1(m_look));
        probe->hide();
        m_probes << probe;
    }
    for (qsizetype i = 0; i < reserved.size(); ++i)
        m_probes[i]->setText(reserved[i]);
    // The label's own text has not changed, so the layout must be told that its size hints may
    // have.
    updateGeometry();
}

const QList<QLabel*>& ReservedLabel::probes() const {
    // The label's role, which the application's sheet matches, may change with its text.
    const QVariant role = property("role");
    // Runs on each size query, so a property is written only where it differs, which spares
    // needless restyling and relayout.
    for (QLabel* probe : m_probes) {
        if (probe->wordWrap() != wordWrap()) probe->setWordWrap(wordWrap());
        if (probe->textFormat() != textFormat()) probe->setTextFormat(textFormat());
        if (probe->property("role") != role) {
            probe->setProperty("role", role);
            // A polished widget does not match the sheet's property selectors again by itself; one
            // not yet polished gets its style from ensurePolished() below.
            if (probe->testAttribute(Qt::WA_WState_Polished)) {
                probe->style()->unpolish(probe);
                probe->style()->polish(probe);
            }
        }
        probe->ensurePolished();
    }
    return m_probes;
}

QSize ReservedLabel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    for (QLabel* probe : probes())
        size = size.expandedTo(probe->sizeHint());
    return size;
}

QSize ReservedLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    // A wrapping label may narrow, its height following heightForWidth; a one-line label
    // keeps the whole width of the reserved texts, or its figures would be cut.
    if (wordWrap()) return size;
    for (QLabel* probe : probes())
        size = size.expandedTo(probe->sizeHint());
    return size;
}

bool ReservedLabel::hasHeightForWidth() const {
    return wordWrap();
}

int ReservedLabel::heightForWidth(int width) const {
    int height = QLabel::heightForWidth(width);
    for (QLabel* probe : probes())
        height = std::max(height, probe->heightForWidth(width));
    return height;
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
    // The sign is dropped, so -3 reaches a limit of 3 just as +3 does.
    return std::fabs(deviation_pct) >= limit_pct - 1e-9;
}

double displacement_cm3(double sd_m2, double xmax_mm) {
    // Written as negated comparisons so that NaN also gives 0.
    if (!(sd_m2 > 0) || !(xmax_mm > 0)) return 0.0;
    // Millimetres become metres, then m³ become cm³: 0.02 m² and 5 mm give 0.0001 m³, or 100 cm³.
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
    // The colour is fitted to the page first and that result to the panel, so the panel has the
    // last word.
    return Theme::readableOn(Theme::readableOn(fixed, t.pageBg()), t.panelBg());
}

QColor inField(const QColor& fixed) {
    const Theme& t = Theme::instance();
    return Theme::readableOn(Theme::readableOn(fixed, t.inputBg()), t.inputBgFocus());
}

QColor underWhiteText(const QColor& fixed) {
    // Contrast is the same either way round, so white stands in as the background and the button
    // colour is the one adjusted.
    return Theme::readableOn(fixed, Qt::white);
}

QString targetRed() {
    return onPage(QColor(0xc0, 0x39, 0x2b)).name();
}

} // namespace entryform
