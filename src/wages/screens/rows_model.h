// A small read-only grid model over rows of shown texts: the ranks of a wage table, the item
// lists of the Wages Of Crew screen and of the rank editor. Amount columns are right-aligned.
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <vector>

namespace wages_screens {

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    RowsModel(QStringList headers, QSet<int> right_aligned, QObject* parent = nullptr);

    void set_rows(std::vector<QStringList> rows);
    void set_header(int column, const QString& text);
    const std::vector<QStringList>& rows() const { return rows_; }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList headers_;
    QSet<int> right_;
    std::vector<QStringList> rows_;
};

}  // namespace wages_screens
