// The list of a register: a table model over an open table, read through the table's order and
// filter. The rows are one run of the order learnt by walking it in chunks (four bytes a row: the
// record number): the first chunk at opening, further ones when the view scrolls on (fetchMore),
// when a record further on is sought, and in idle time until the walk is complete. The cells are
// read from the file only when the view asks for them, so a register of any size opens at once
// and without copying its records.
//
// A sought record (a search, End) is walked to only while few records are left to learn. Beyond
// that the run starts again around it, and the idle walk extends it both ways, putting rows in
// front of the first one (rows_prepended tells the views, which keep their place) until it
// reaches both ends.
//
// Column 0 is hidden by the viewer and holds the record's code field as bytes (QByteArray); the
// following columns show their expressions' values as text (decoded in the tables' code page).
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/expr.h"
#include "platform/xbase/table.h"

namespace app {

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
    // Walks the rest of the order now.
    void fetch_all();
    // The rows reach both ends of the order.
    bool complete() const { return at_top_ && at_bottom_; }
    // The first and the last row of the order, learnt when the rows do not reach that end yet;
    // -1 when the list is empty.
    int first_row();
    int last_row();

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The record number of a row (0 for a row outside the list) and the row of a record number
    // among the rows learnt so far (nullopt when it is not among them).
    uint32_t recno_at(int row) const;
    std::optional<int> row_of(uint32_t recno) const;
    // The row of a record number, learning it (walking on, or starting the rows again around a
    // far one); nullopt when it is not listed.
    std::optional<int> locate(uint32_t recno);
    // The record's bytes (deleted flag first); empty when it cannot be read.
    std::string record_at(int row) const;
    // The characters a column's values take as their fields declare them (a text field's width,
    // a memo column's characters, ten for a date); nullopt when that depends on the data, and
    // for column 0.
    std::optional<int> declared_chars(int column) const;

  signals:
    // `count` rows were put in front of the first one.
    void rows_prepended(int count);

  private:
    struct Column {
        QString header;
        std::optional<xbase::Expression> expression;
        std::string memo_field;
        int memo_chars = 0;
    };
    QString memo_text(int row, const Column& column) const;
    QString cell_text(const std::string& record, const Column& column) const;
    // Empties the row list (within a reset) for rows learnt from the top, or from elsewhere.
    void forget_rows(bool from_top);
    // Learns up to `count` further rows; stops early at `wanted` when it is learnt.
    void fetch(int count, uint32_t wanted = 0);
    // Learns up to `count` rows in front of the first one.
    void fetch_before(int count);
    std::vector<uint32_t> walk(int count, uint32_t wanted);
    std::vector<uint32_t> walk_back(int count);
    void append(const std::vector<uint32_t>& found);
    void prepend(const std::vector<uint32_t>& found);  // nearest first
    // Starts the rows again around `recno` (the top or bottom of the order for 0 with `at_end`);
    // false when the record is not listed.
    bool start_at(uint32_t recno, bool at_end = false);
    void schedule_idle_fetch();
    // No more records than a short walk are left to learn.
    bool few_left() const;
    struct Position {
        bool eof;
        uint32_t recno;
    };
    Position position() const;
    void restore(const Position& position);

    xbase::Table& table_;
    std::optional<int> code_offset_;
    int code_length_ = 0;
    std::vector<Column> columns_;
    std::deque<uint32_t> rows_;  // record numbers in list order
    // recno -> slot, the row being slot - first_slot_; kAbsent when not learnt.
    std::vector<int32_t> slot_of_recno_;
    int32_t first_slot_ = 0;
    bool at_top_ = false;     // rows_ begins with the first record of the order
    bool at_bottom_ = false;  // rows_ ends with the last
    bool idle_scheduled_ = false;
    bool idle_before_ = false;  // the next idle turn learns rows in front
    bool busy_ = false;         // the views are being told of a change
    uint64_t generation_ = 0;   // a reload makes scheduled idle walks of the old rows stale
};

// A number as a list shows it: its decimals without trailing zeros ("0.00006234", "12.5", "7").
QString number_text(double number);
// The text of an expression value as the list shows it: characters decoded from the tables' code
// page with each CR LF as one blank; numbers as number_text, dates and logicals in their usual
// form.
QString display_text(const xbase::ExprValue& value);

}  // namespace app
