#pragma once

#include "driverrecord.h"

#include <QAbstractTableModel>
#include <QList>

#include <vector>

// The rows of the driver table: make, model, date, measured by, fs, Qts, Vas, BL and Re of
// the records it is given as stored, read-only. A number shows held to its entry field's
// range; a cell whose stored value is held is marked (the warning colour, and the stored value
// and the range in its tool tip). A number of 0 or below (missing) shows as "–". Number
// columns sort by value, missing after every number in ascending order; text columns in the
// order of the default locale (QString::localeAwareCompare); a sort is stable, and a new
// list of records is shown in the order of the last sort.
class DriverTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Make, Model, Date, MeasuredBy, Fs, Qts, Vas, BL, Re, ColumnCount };
    // The row's driver id, on every cell.
    static constexpr int IdRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row (a model reset) by records as stored: ties of the sort keep the
    // list's order.
    void setDrivers(const QList<DriverRecord>& asStored);
    // -1 outside the rows.
    int idAt(int row) const;
    // The record a row shows, as stored; a default record (id -1) outside the rows.
    DriverRecord driverAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    const DriverRecord& recordAt(int row) const { return m_records[m_order[size_t(row)]]; }
    // Puts the record positions in `order` into the current sort order, ties unmoved.
    void arrange(std::vector<int>& order) const;

    QList<DriverRecord> m_records;
    std::vector<int> m_order; // row -> position in m_records
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
