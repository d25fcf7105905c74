/*
 * Compares drivers through one table of rows that the dialog and the CSV text share, so both show
 * the same parameters, units and decimals in the same order. Each row carries a function that
 * reads a value from a record in display units, and valueText and bestIndex both treat a value
 * that isn't above 0 as missing. runDialog builds the table once from the list it is given, sizes
 * the dialog to it and blocks until it is closed.
 */
#include "drivercomparison.h"

#include "drivercsv.h"
#include "screenfit.h"
#include "theme.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace drivercompare {

// The lambdas capture nothing, so they convert to the plain function pointers Row holds. Fields
// kept in SI units are scaled here (Vas 0.05 m³ reads 50.00 L), while Xmax and Xlim are already in
// mm. kRowCount must match the entries: a spare element would compile with null pointers, and
// rowHeader and valueText would then fail on it.
const std::array<Row, kRowCount>& rows() {
    static const std::array<Row, kRowCount> table{{
        {"fs", "Hz", 1, -1, [](const DriverRecord& r) { return r.fs; }},
        {"Rₑ", "Ω", 2, 0, [](const DriverRecord& r) { return r.Re; }},
        {"Qms", "", 3, 0, [](const DriverRecord& r) { return r.Qms; }},
        {"Qes", "", 3, 0, [](const DriverRecord& r) { return r.Qes; }},
        {"Qts", "", 3, 0, [](const DriverRecord& r) { return r.Qts; }},
        {"Vas", "L", 2, 0, [](const DriverRecord& r) { return r.Vas * 1000.0; }},
        {"mms", "g", 2, 0, [](const DriverRecord& r) { return r.mms * 1000.0; }},
        {"Cms", "mm/N", 3, 0, [](const DriverRecord& r) { return r.Cms * 1000.0; }},
        {"Rms", "kg/s", 3, 0, [](const DriverRecord& r) { return r.Rms; }},
        {"BL", "Tm", 2, +1, [](const DriverRecord& r) { return r.BL; }},
        {"Sd", "cm²", 1, 0, [](const DriverRecord& r) { return r.Sd * 10000.0; }},
        {"Lₑ", "mH", 3, -1, [](const DriverRecord& r) { return r.Le * 1000.0; }},
        {"Znom", "Ω", 0, 0, [](const DriverRecord& r) { return r.Znom; }},
        {"Xmax", "mm", 1, +1, [](const DriverRecord& r) { return r.Xmax; }},
        {"Xlim", "mm", 1, +1, [](const DriverRecord& r) { return r.Xlim; }},
        {"Pe", "W", 0, +1, [](const DriverRecord& r) { return r.Pe; }},
        {"SPL", "dB", 1, +1, [](const DriverRecord& r) { return r.spl; }},
    }};
    return table;
}

QString rowHeader(const Row& row) {
    const QString label = QString::fromUtf8(row.label);
    // Tests the first character, so a dimensionless row needs an empty text here, not a null
    // pointer.
    if (!*row.unit) return label;
    return QStringLiteral("%1 (%2)").arg(label, QString::fromUtf8(row.unit));
}

QString valueText(const Row& row, const DriverRecord& rec) {
    const double v = row.value(rec);
    // Written as v > 0 so that a NaN also counts as missing.
    return v > 0 ? QString::number(v, 'f', row.decimals) : QString();
}

int bestIndex(const Row& row, const QList<DriverRecord>& drivers) {
    if (row.direction == 0) return -1;
    int best = -1;
    double bestValue = 0;
    for (int i = 0; i < drivers.size(); ++i) {
        const double v = row.value(drivers[i]);
        if (!(v > 0)) continue;
        const bool better = row.direction > 0 ? v > bestValue : v < bestValue;
        // The first value present is taken whatever it is; compared with the initial 0, a
        // lower-is-better row would never find a winner. The strict comparison keeps the leftmost
        // of equals: fs of 30, missing, 28 and 28 gives index 2. Full values are compared, not the
        // rounded texts, so of two cells that read alike one may still be marked.
        if (best < 0 || better) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

QString csvText(const QList<DriverRecord>& drivers) {
    QString out = QStringLiteral("Parameter");
    for (const DriverRecord& d : drivers)
        out += QLatin1Char(',') + drivercsv::csvField(d.make + QLatin1Char(' ') + d.model);
    out += QLatin1Char('\n');
    for (const Row& row : rows()) {
        out += drivercsv::csvField(rowHeader(row));
        // Values need no quoting: they are plain digits with a decimal point. A missing one leaves
        // an empty cell, so later drivers stay in their columns.
        for (const DriverRecord& d : drivers)
            out += QLatin1Char(',') + valueText(row, d);
        out += QLatin1Char('\n');
    }
    return out;
}

namespace {

// Returns a table without a parent; the caller's layout takes it over.
QTableWidget* buildTable(const QList<DriverRecord>& drivers) {
    auto* table = new QTableWidget(kRowCount, int(drivers.size()));
    table->setObjectName(QStringLiteral("comparisonTable"));
    table->setCornerButtonEnabled(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);

    QStringList columns;
    for (const DriverRecord& d : drivers)
        columns << d.make + QLatin1Char('\n') + d.model;
    table->setHorizontalHeaderLabels(columns);

    const QColor accent = Theme::instance().accent();
    QStringList rowHeaders;
    for (int r = 0; r < kRowCount; ++r) {
        const Row& row = rows()[r];
        rowHeaders << rowHeader(row);
        const int best = bestIndex(row, drivers);
        for (int c = 0; c < drivers.size(); ++c) {
            const QString text = valueText(row, drivers[c]);
            // The dash is for the screen only; the CSV keeps the cell empty.
            auto* item = new QTableWidgetItem(text.isEmpty() ? QStringLiteral("–") : text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Columns follow the order of the list, so bestIndex's result is a column number; -1
            // matches none.
            if (c == best) {
                QFont font = item->font();
                font.setWeight(QFont::Bold);
                item->setFont(font);
                item->setForeground(QBrush(accent));
            }
            table->setItem(r, c, item);
        }
    }
    table->setVerticalHeaderLabels(rowHeaders);
    table->resizeColumnsToContents();
    // runDialog adds up these row heights, so they have to be settled before the table is
    // returned.
    table->resizeRowsToContents();
    // The drivers share the dialog's width; no empty band beside the last one.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

} // namespace

void runDialog(QWidget* parent, const QList<DriverRecord>& drivers) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("driverComparison"));
    dialog->setWindowTitle(QStringLiteral("Compare Drivers"));
    auto* layout = new QVBoxLayout(dialog);

    QTableWidget* table = buildTable(drivers);
    layout->addWidget(table);

    auto* note = new QLabel(QStringLiteral(
        "Highlighted = best value where direction is unambiguous (lower fs/Lₑ, higher "
        "BL/Xmax/Xlim/Pe/SPL)."));
    note->setWordWrap(true);
    note->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8pt;")));
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The platform's close icon is dark ink that vanishes on the dark theme: the theme's own
    // cross reads on either.
    buttons->button(QDialogButtonBox::Close)->setIcon(Theme::instance().clearIcon());
    QPushButton* copy =
        buttons->addButton(QStringLiteral("Copy as CSV"), QDialogButtonBox::ActionRole);
    // The lambda holds its own copy of the list, so the copied text doesn't depend on the
    // caller's. The button's action role leaves the dialog open.
    QObject::connect(copy, &QPushButton::clicked, dialog, [drivers] {
        QGuiApplication::clipboard()->setText(csvText(drivers), QClipboard::Clipboard);
    });
    // Close has the reject role, so the box reports it as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // The header has no laid-out height before the dialog is shown: take its size hint.
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() + 110;
    for (int r = 0; r < kRowCount; ++r)
        height += table->rowHeight(r);
    // The whole table where the screen has the room; on a lower screen the table scrolls and
    // the buttons stay in view.
    height = std::min(height, ui::availableHeight(dialog) - ui::kFrameAllowance);
    // Two drivers ask for 490 pixels of width, three for 620.
    dialog->resize(230 + 130 * int(drivers.size()), height);

    dialog->exec();
    // The parent would otherwise keep each closed dialog until it is destroyed itself.
    dialog->deleteLater();
}

} // namespace drivercompare
