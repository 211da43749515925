// The list of a register: a table model over an open table, read through the table's order and
// filter. Opening walks the order once to learn the record number of every row (four bytes a
// row); the cells are read from the file only when the view asks for them, so a register of any
// size opens without copying its records.
//
// Column 0 is hidden by the viewer and holds the record's code field as bytes (QByteArray); the
// following columns show their expressions' values as text (windows-1251 decoded).
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/expr.h"
#include "platform/xbase/table.h"

namespace refs {

struct ListColumn {
    QString header;
    std::string source;  // an expression over the table's fields
    // Instead of an expression: the first `memo_chars` characters of this memo field.
    std::string memo_field = {};
    int memo_chars = 0;
};

class RegisterModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // `table` stays owned by its work area and must outlive the model. An expression that does
    // not compile shows its cells empty.
    RegisterModel(xbase::Table& table, std::string code_field, std::vector<ListColumn> columns,
                  QObject* parent = nullptr);

    // Reads the row list again (the table's present content); the table's position is kept.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The record number of a row (0 for a row outside the list) and the row of a record number
    // (nullopt when the record is not in the list).
    uint32_t recno_at(int row) const;
    std::optional<int> row_of(uint32_t recno) const;
    // The record's bytes (deleted flag first); empty when it cannot be read.
    std::string record_at(int row) const;

  private:
    struct Column {
        QString header;
        std::optional<xbase::Expression> expression;
        std::string memo_field;
        int memo_chars = 0;
    };
    QString memo_text(int row, const Column& column) const;
    QString cell_text(const std::string& record, const Column& column) const;

    xbase::Table& table_;
    std::optional<int> code_offset_;
    int code_length_ = 0;
    std::vector<Column> columns_;
    std::vector<uint32_t> rows_;         // record numbers in list order
    std::vector<int32_t> row_of_recno_;  // index recno -> row, -1 when absent
};

// The text of an expression value as the list shows it: characters decoded from windows-1251
// with each CR LF as one blank; numbers, dates and logicals in their usual form.
QString display_text(const xbase::ExprValue& value);

}  // namespace refs
