/*
 * Shows driver records as a read-only table and sorts it without moving the records. They stay in
 * the order given, and m_order maps a view row to a record position, so row access goes through
 * recordAt and a sort rearranges m_order alone. The text of a number cell and its sort key both
 * come from numberOf, so what is shown and what is sorted agree. The sort column outlives a new
 * list: setDrivers refills m_order and arranges it again, while sort also moves the persistent
 * indexes that views hold.
 */
#include "drivertablemodel.h"

#include "driverranges.h"
#include "theme.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

const QString kHeaders[DriverTableModel::ColumnCount] = {
    QStringLiteral("Make"),        QStringLiteral("Model"),   QStringLiteral("Date"),
    QStringLiteral("Measured By"), QStringLiteral("fₛ (Hz)"), QStringLiteral("Qts"),
    QStringLiteral("Vas (L)"),     QStringLiteral("BL (Tm)"), QStringLiteral("Rₑ (Ω)")};

// Relies on Fs to Re being one unbroken run of the enum, as does the table in numberColumn.
bool isNumberColumn(int column) {
    return column >= DriverTableModel::Fs && column <= DriverTableModel::Re;
}

int decimalsOf(int column) {
    switch (column) {
    case DriverTableModel::Fs:
        return 1;
    case DriverTableModel::Qts:
        return 3;
    default:
        return 2;
    }
}

// The record field a number column shows, its unit, and its range, looked up once.
struct NumberColumn {
    double DriverRecord::*field;
    double scale; // shown = record value × scale
    const char* unit;
    const driverranges::NumberRange* range;
};

// Takes number columns alone, as the index is not checked: Fs gives entry 0 and Re entry 4, so the
// entries must follow the enum. The table is built on the first call.
const NumberColumn& numberColumn(int column) {
    static const NumberColumn columns[] = {
        {&DriverRecord::fs, 1, "Hz", driverranges::rangeOf(&DriverRecord::fs)},
        {&DriverRecord::Qts, 1, "", driverranges::rangeOf(&DriverRecord::Qts)},
        {&DriverRecord::Vas, 1000.0, "L", driverranges::rangeOf(&DriverRecord::Vas)},
        {&DriverRecord::BL, 1, "Tm", driverranges::rangeOf(&DriverRecord::BL)},
        {&DriverRecord::Re, 1, "Ω", driverranges::rangeOf(&DriverRecord::Re)},
    };
    return columns[column - DriverTableModel::Fs];
}

// The value a number column shows: the stored one held to its field's range, Vas in litres.
double numberOf(const DriverRecord& r, int column) {
    const NumberColumn& c = numberColumn(column);
    return driverranges::heldValue(*c.range, r.*c.field) * c.scale;
}

// Whether the cell shows its value held: stored beyond the range, below 0 or not a number.
bool isHeld(const DriverRecord& r, int column) {
    const NumberColumn& c = numberColumn(column);
    const double stored = r.*c.field;
    // A stored NaN equals nothing, itself included, so the cell counts as held whatever heldValue
    // returns.
    return !(driverranges::heldValue(*c.range, stored) == stored);
}

QString heldTip(const DriverRecord& r, int column) {
    const NumberColumn& c = numberColumn(column);
    const QString unit = *c.unit ? QLatin1Char(' ') + QString::fromUtf8(c.unit) : QString();
    return QStringLiteral("Stored as %1%2, beyond what the entry fields take (%3 to %4%2).\nThe "
                          "list, the sheet and the enclosure models use the value held to that "
                          "range.")
        .arg(driverranges::storedText(r.*c.field * c.scale), unit,
             driverranges::storedText(c.range->low), driverranges::storedText(c.range->high));
}

// Returns a reference into the record, valid as long as the record is. The default stands for
// MeasuredBy; callers sort out number columns and Date beforehand, or those would read as
// measured_by too.
const QString& textOf(const DriverRecord& r, int column) {
    switch (column) {
    case DriverTableModel::Make:
        return r.make;
    case DriverTableModel::Model:
        return r.model;
    default:
        return r.measured_by;
    }
}

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The place of each record's text among the distinct texts of the column, in collation order:
// one sort key per distinct text, and the row sort compares integers.
std::vector<int> collationRanks(const QList<DriverRecord>& records, int column) {
    // Texts are numbered as they first appear. For "b", "a", "b" that gives b = 0 and a = 1, so
    // the records read 0, 1, 0; the ranks become a = 0 and b = 1, and the result is 1, 0, 1.
    QHash<QString, int> distinct;
    std::vector<int> textOfRecord(size_t(records.size()));
    QList<QString> texts;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& text = textOf(records[i], column);
        auto it = distinct.constFind(text);
        if (it == distinct.cend()) {
            it = distinct.insert(text, int(texts.size()));
            texts.append(text);
        }
        textOfRecord[size_t(i)] = *it;
    }
    // Made here, so that it follows the default locale as localeAwareCompare does.
    const QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        keys.push_back(collator.sortKey(text));
    std::vector<int> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    // Texts that collate equal share a rank.
    std::vector<int> rankOfText(keys.size());
    int rank = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        // The rank grows only where a key is strictly greater than the one before: two equal keys
        // and a greater one get 0, 0, 1. Were the equal pair split, the row sort would reorder
        // rows that tie.
        if (i > 0 && keys[size_t(byKey[i - 1])].compare(keys[size_t(byKey[i])]) < 0) ++rank;
        rankOfText[size_t(byKey[i])] = rank;
    }
    for (int& r : textOfRecord)
        r = rankOfText[size_t(r)];
    return textOfRecord;
}

// Sorts record positions by a key looked up per position. Descending swaps the operands rather
// than reversing an ascending result, which keeps ties in their present order in both directions.
template <class Key>
void stableSortBy(std::vector<int>& order, const std::vector<Key>& key, Qt::SortOrder sortOrder) {
    if (sortOrder == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return key[size_t(a)] < key[size_t(b)]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return key[size_t(b)] < key[size_t(a)]; });
}

} // namespace

void DriverTableModel::setDrivers(const QList<DriverRecord>& asStored) {
    beginResetModel();
    m_records = asStored;
    // The positions restart at 0, 1, 2 and so on before arrange, so ties follow the new list and
    // not the previous arrangement.
    m_order.resize(size_t(m_records.size()));
    std::iota(m_order.begin(), m_order.end(), 0);
    arrange(m_order);
    endResetModel();
}

int DriverTableModel::idAt(int row) const {
    return row >= 0 && row < rowCount() ? recordAt(row).id : -1;
}

DriverRecord DriverTableModel::driverAt(int row) const {
    return row >= 0 && row < rowCount() ? recordAt(row) : DriverRecord();
}

int DriverTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_order.size());
}

int DriverTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DriverTableModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, those of another model and those outside the table, which lets
    // recordAt index without a check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const DriverRecord& r = recordAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (isNumberColumn(column)) {
            const double value = numberOf(r, column);
            // 0 or below is a value the record does not hold.
            return value > 0 ? QString::number(value, 'f', decimalsOf(column))
                             : QStringLiteral("–");
        }
        return column == Date ? dateText(r.date_measured) : textOf(r, column);
    case Qt::TextAlignmentRole:
        if (isNumberColumn(column)) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (isNumberColumn(column) && isHeld(r, column)) return Theme::instance().statusWarn();
        return {};
    case Qt::ToolTipRole:
        if (isNumberColumn(column) && isHeld(r, column)) return heldTip(r, column);
        return {};
    case IdRole:
        return r.id;
    default:
        return {};
    }
}

QVariant DriverTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return kHeaders[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DriverTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void DriverTableModel::sort(int column, Qt::SortOrder order) {
    // A column outside the table, such as -1, drops the sort: the rows stay where they are, and
    // the next setDrivers shows list order.
    m_sortColumn = column >= 0 && column < ColumnCount ? column : -1;
    m_sortOrder = order;
    if (m_sortColumn < 0 || m_order.empty()) return;
    // Has to come before m_order changes and before persistentIndexList is read, since listeners
    // may create persistent indexes in answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> before = m_order;
    // Sorting starts from the present order, so sorting by Model and then by Make leaves the
    // models ordered within a make.
    arrange(m_order);
    // Selected and current cells stay on their drivers.
    std::vector<int> rowOfRecord(m_order.size());
    for (size_t row = 0; row < m_order.size(); ++row)
        rowOfRecord[size_t(m_order[row])] = int(row);
    const QModelIndexList from = persistentIndexList();
    // An old row leads through before to its record, and through rowOfRecord to the new row. With
    // before 0, 1, 2 and m_order now 2, 0, 1, row 0 held record 0, which is now in row 1. The two
    // lists are paired by position.
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(rowOfRecord[size_t(before[size_t(i.row())])], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DriverTableModel::arrange(std::vector<int>& order) const {
    if (m_sortColumn < 0 || order.size() < 2) return;
    if (isNumberColumn(m_sortColumn)) {
        std::vector<double> values(size_t(m_records.size()));
        // A missing value sorts after every number in ascending order.
        for (qsizetype i = 0; i < m_records.size(); ++i) {
            const double value = numberOf(m_records[i], m_sortColumn);
            // NaN also fails the test and becomes infinity; left in, it would break the strict
            // ordering stable_sort needs. Values 30, 0 and 50 sort as 30, 50, missing, and
            // descending as missing, 50, 30.
            values[size_t(i)] = value > 0 ? value : std::numeric_limits<double>::infinity();
        }
        stableSortBy(order, values, m_sortOrder);
    } else if (m_sortColumn == Date) {
        // The shown yyyy-MM-dd text sorts as the day does; no date is the empty text, first.
        std::vector<qint64> days(size_t(m_records.size()));
        for (qsizetype i = 0; i < m_records.size(); ++i) {
            const QDate& d = m_records[i].date_measured;
            // The smallest qint64 lies below the Julian day of any valid date, so undated records
            // come last in descending order.
            days[size_t(i)] = d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
        }
        stableSortBy(order, days, m_sortOrder);
    } else {
        stableSortBy(order, collationRanks(m_records, m_sortColumn), m_sortOrder);
    }
}
