#pragma once

// Shared by the driver list tests: the list page's widgets by name, clicks and keys on them as
// the user makes them, and a fresh database with no sort kept from an earlier run.

#include "driverpagefixture.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

inline QTableView* tableOf(QWidget* page) {
    return page->findChild<QTableView*>(QStringLiteral("driverTable"));
}

inline int rowsOf(QWidget* page) {
    return tableOf(page)->model()->rowCount();
}

inline QModelIndex cell(QTableView* table, int row, int col) {
    return table->model()->index(row, col);
}

inline QString countText(QWidget* page) {
    return page->findChild<QLabel*>(QStringLiteral("driverCount"))->text();
}

inline QPushButton* buttonOf(QWidget* page, const char* name) {
    return page->findChild<QPushButton*>(QLatin1String(name));
}

// The texts of one column from top to bottom, as the user sees them.
inline QStringList column(QTableView* table, int col) {
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        out << cell(table, r, col).data().toString();
    return out;
}

inline int rowOfModel(QTableView* table, const QString& model) {
    for (int r = 0; r < table->model()->rowCount(); ++r)
        if (cell(table, r, 1).data().toString() == model) return r;
    return -1;
}

inline void clickRow(QTableView* table, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QRect rect = table->visualRect(cell(table, row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, mods, rect.center());
}

// Clicks a column header until the column is sorted in `order`.
inline void sortByHeader(QTableView* table, int section, Qt::SortOrder order) {
    QHeaderView* header = table->horizontalHeader();
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
        if (header->sortIndicatorSection() == section && header->sortIndicatorOrder() == order)
            return;
    }
}

// Types a value into a range box and confirms it with Enter, as the user does.
inline void typeBound(QDoubleSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

class DriverListFixture : public DriverPageFixture {
protected:
    void resetListPage() {
        Theme::instance().setMode(Theme::Dark);
        // Each test starts as the first run did: no sort kept from an earlier one.
        QSettings settings;
        settings.remove(QStringLiteral("ui/driverListSortColumn"));
        settings.remove(QStringLiteral("ui/driverListSortOrder"));
        openDatabase();
    }
};
