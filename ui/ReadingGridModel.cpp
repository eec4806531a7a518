/*
 * Presents a ReadingTable to Qt views as a read-only six-column grid whose cells are read from the
 * table only when a view asks for them. The three constant arrays map each column number to its
 * width, alignment and table field. The model remembers how many rows it has announced and the
 * table's generation at that moment. refresh compares both with the table and then announces the
 * new tail rows, resets the model, or does nothing. rowCount reports only the announced count, so
 * rows added to the table stay out of the views until refresh runs.
 */
#include "ui/ReadingGridModel.h"

#include "ui/Faces.h"
#include "ui/SystemText.h"

#include <QFont>

#include <climits>

namespace valdrin {

namespace {

// Indexed by Column value, as are the two arrays below, so all three must follow the enum's order.
constexpr std::array<int, ReadingGridModel::ColumnCount> kWidths = {53, 60, 44, 56, 35, 35};
constexpr std::array<Qt::Alignment::Int, ReadingGridModel::ColumnCount> kAlignments = {
    Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter};
// The table field behind each column; data() reads No and Time through their own accessors and
// every other field as stored text.
constexpr std::array<Field, ReadingGridModel::ColumnCount> kFields = {Field::No,    Field::Time, Field::DCAC,
                                                                     Field::Value, Field::Unit, Field::Auto};

// A view counts rows in int; a table beyond that shows its first INT_MAX rows.
int viewRows(std::size_t rows) { return rows > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(rows); }

} // namespace

ReadingGridModel::ReadingGridModel(const ReadingTable& table, const std::string& longTimeFormat, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      timeFormat_(longTimeFormat),
      cellFont_(pixelFont({Face::Arial, 12})),
      titleFont_(pixelFont({Face::MsSansSerif, 11})),
      rows_(viewRows(table.size())),
      generation_(table.generation())
{
}

const std::array<int, ReadingGridModel::ColumnCount>& ReadingGridModel::columnWidths() { return kWidths; }

bool ReadingGridModel::refresh()
{
    const int rows = viewRows(table_.size());
    // A new generation, or fewer rows than were announced, means the announced rows no longer
    // describe the table, so the views are reset; otherwise the table can only have grown.
    if (table_.generation() != generation_ || rows < rows_) {
        generation_ = table_.generation();
        // Nothing shown changes, but the generation was still recorded above, so a later append is
        // announced as an insert rather than a reset.
        if (rows_ == 0 && rows == 0)
            return false;
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return true;
    }
    if (rows == rows_)
        return false;
    // Only the new tail is announced: with 10 rows announced and 13 in the table this inserts rows
    // 10 to 12.
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
    return true;
}

// A valid parent would be a child level, which this flat table does not have.
int ReadingGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ReadingGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ReadingGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::TextAlignmentRole:
        // Each column's own horizontal alignment gets vertical centring added.
        return QVariant::fromValue(Qt::Alignment(kAlignments[column] | Qt::AlignVCenter));
    case Qt::FontRole:
        return cellFont_;
    case Qt::DisplayRole:
    case TextBytesRole:
        break;
    default:
        return {};
    }
    // Until the next refresh the views may still ask for rows of a table that was
    // emptied meanwhile: those read as blank.
    const auto row = static_cast<std::size_t>(index.row());
    // The row is checked against rows_ as well as the table, so a row the views were never told of
    // is not answered.
    if (index.row() < 0 || index.row() >= rows_ || row >= table_.size())
        return {};
    const Field field = kFields[column];
    if (role == TextBytesRole) {
        // These two are read through no() and timeMs() rather than text(), so this role gives them
        // nothing.
        if (field == Field::No || field == Field::Time)
            return {};
        const std::string_view text = table_.text(row, field);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    switch (field) {
    case Field::No:
        // An absent number gives an empty cell rather than a zero.
        if (const auto no = table_.no(row))
            return QString::number(*no);
        return QString();
    case Field::Time:
        // Milliseconds are formatted with the long time format passed to the constructor.
        if (const auto ms = table_.timeMs(row))
            return qtText(timeFormat_.format(*ms));
        return QString();
    default:
        return qtText(table_.text(row, field));
    }
}

QVariant ReadingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)  // the row indicator column carries no numbers
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= ColumnCount)
        return {};
    switch (role) {
    // kFieldNames is indexed by section number directly, so its entries must be in column order.
    case Qt::DisplayRole: return qtText(kFieldNames[static_cast<std::size_t>(section)]);
    case Qt::FontRole: return titleFont_;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default: return {};
    }
}

Qt::ItemFlags ReadingGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but are never editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace valdrin
