/*
 * Serves rows of ready-made strings to a Qt view as a flat table. set_rows swaps the whole content
 * at once, and data answers through text, which callers can also use directly to read a cell.
 */
#include "wages/screens/rows_model.h"

namespace wages_screens {

RowsModel::RowsModel(QStringList headers, QSet<int> right_aligned, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), right_(std::move(right_aligned)) {}

void RowsModel::set_rows(std::vector<QStringList> rows) {
    // The swap must stay between the two reset calls, so that views drop indexes into the old
    // rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void RowsModel::set_header(int column, const QString& text) {
    if (column < 0 || column >= headers_.size() || headers_[column] == text) return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString RowsModel::text(int row, int column) const {
    // The column is checked against this row's own length, so a row shorter than the headers shows
    // empty cells.
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= rows_[row].size()) return {};
    return rows_[row][column];
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children here.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        return right_.contains(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                               : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

}  // namespace wages_screens
