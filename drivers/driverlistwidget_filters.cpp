/*
 * Builds the panel of range boxes and turns their values into the filter for the table. A changed
 * box runs refresh(); currentFilter() reads the boxes directly, so they hold the only copy of the
 * bounds. The filter button must exist before buildFilterPanel() connects to it, and the panel
 * must be built before currentFilter(), clearFilters() or updateFilterButton() runs, since these
 * use the box pointers unchecked.
 */
#include "driverlistwidget.h"

#include "driverliststyles.h"
#include "spinboxes.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// 0 is the boxes' minimum and means "no bound".
std::optional<double> bound(const QDoubleSpinBox* box) {
    const double v = box->value();
    return v > 0 ? std::optional<double>(v) : std::nullopt;
}

} // namespace

QDoubleSpinBox* DriverListWidget::mkFilterSpin(double max, int decimals, const QString& suffix) {
    // Created without a parent; adding it to the panel's layout gives it one, which then owns it.
    auto* box = new FlexibleDoubleSpinBox;
    box->setRange(0.0, max);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    // Shown in place of the number at the minimum, so a box at 0 reads "any", matching the missing
    // bound that bound() returns.
    box->setSpecialValueText(QStringLiteral("any"));
    box->setFixedWidth(86);
    // Typing takes effect on Enter or focus out; arrows and the wheel at once.
    box->setKeyboardTracking(false);
    connect(box, &QDoubleSpinBox::valueChanged, this, &DriverListWidget::refresh);
    return box;
}

QWidget* DriverListWidget::buildFilterPanel() {
    m_filterPanel = new QWidget;
    m_filterPanel->setObjectName(QStringLiteral("driverFilterPanel"));
    auto* row = new QHBoxLayout(m_filterPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    struct Quantity {
        const char* name;
        const char* objectName;
        double max;
        int decimals;
        const char* suffix;
        // Addresses of the member pointers, so that the loop below can store each new box in its
        // member.
        QDoubleSpinBox** from;
        QDoubleSpinBox** to;
    };
    const Quantity quantities[] = {
        {"fs", "Fs", 500.0, 1, " Hz", &m_fsFrom, &m_fsTo},
        {"Qts", "Qts", 3.0, 2, "", &m_qtsFrom, &m_qtsTo},
        {"Vas", "Vas", 2000.0, 1, " L", &m_vasFrom, &m_vasTo},
        {"Rₑ", "Re", 64.0, 1, " Ω", &m_reFrom, &m_reTo},
    };
    for (const Quantity& q : quantities) {
        // Ω takes two bytes in UTF-8; read as Latin-1 it would show as two wrong characters. The
        // object names are plain ASCII.
        const QString suffix = QString::fromUtf8(q.suffix);
        *q.from = mkFilterSpin(q.max, q.decimals, suffix);
        *q.to = mkFilterSpin(q.max, q.decimals, suffix);
        (*q.from)->setObjectName(QStringLiteral("filter%1From").arg(QLatin1String(q.objectName)));
        (*q.to)->setObjectName(QStringLiteral("filter%1To").arg(QLatin1String(q.objectName)));
        row->addWidget(new QLabel(QString::fromUtf8(q.name) + QLatin1Char(':')));
        row->addWidget(*q.from);
        row->addWidget(new QLabel(QStringLiteral("–")));
        row->addWidget(*q.to);
        row->addSpacing(10);
    }
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("filterClear"));
    connect(clear, &QPushButton::clicked, this, &DriverListWidget::clearFilters);
    row->addWidget(clear);
    row->addStretch();
    m_filterPanel->hide();

    // Hiding the panel keeps the bounds in force; the button keeps counting them.
    connect(m_filterButton, &QPushButton::toggled, m_filterPanel, &QWidget::setVisible);
    connect(m_filterButton, &QPushButton::toggled, this, &DriverListWidget::updateFilterButton);
    return m_filterPanel;
}

// Each end stands alone: fs from 20 with its upper box at 0 gives a lower bound of 20 and no upper
// one.
DriverFilter DriverListWidget::currentFilter() const {
    DriverFilter f;
    f.fsFrom = bound(m_fsFrom);
    f.fsTo = bound(m_fsTo);
    f.qtsFrom = bound(m_qtsFrom);
    f.qtsTo = bound(m_qtsTo);
    f.vasFrom = bound(m_vasFrom);
    f.vasTo = bound(m_vasTo);
    f.reFrom = bound(m_reFrom);
    f.reTo = bound(m_reTo);
    return f;
}

void DriverListWidget::clearFilters() {
    // Eight silent resets and one reload.
    for (QDoubleSpinBox* box :
         {m_fsFrom, m_fsTo, m_qtsFrom, m_qtsTo, m_vasFrom, m_vasTo, m_reFrom, m_reTo}) {
        // The earlier state is put back afterwards, so a box that was already blocked stays
        // blocked.
        const bool blocked = box->blockSignals(true);
        box->setValue(0.0);
        box->blockSignals(blocked);
    }
    // The blocked boxes announced nothing, so the reload has to be called here.
    refresh();
}

void DriverListWidget::updateFilterButton() {
    const int n = currentFilter().setCount();
    const QString count = n > 0 ? QStringLiteral(" · %1").arg(n) : QString();
    const QString arrow = m_filterButton->isChecked() ? QStringLiteral("▴") : QStringLiteral("▾");
    // With n at 2 and the button checked this gives "Filters · 2 ▴"; with 0 and unchecked,
    // "Filters ▾".
    m_filterButton->setText(QStringLiteral("Filters%1 %2").arg(count, arrow));
    const QString style =
        themed(QLatin1String(n > 0 ? driverliststyle::filtersActive : driverliststyle::neutral));
    // Runs on every refresh: only a changed sheet costs a re-polish.
    if (m_filterButton->styleSheet() != style) m_filterButton->setStyleSheet(style);
}
