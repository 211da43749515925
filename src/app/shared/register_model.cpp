/*
 * Presents a table's records as rows of a Qt model, learning their record numbers in chunks
 * instead of reading the whole table first. walk() and walk_back() collect numbers in the table's
 * current order, append() and prepend() add them to rows_ and to the reverse map slot_of_recno_,
 * and cells are read when data() is asked. The table's position is shared with other code, so the
 * walks and the memo reads put it back afterwards. busy_ blocks nested fetches while views are
 * being told of a change, and idle timer turns learn the remaining rows.
 */
#include "app/shared/register_model.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/shared/text.h"

namespace app {

QString number_text(double number) {
    // Every decimal a number field may hold (rates have eleven), within the fifteen
    // significant digits a double keeps; no trailing zeros.
    const double magnitude = std::fabs(number);
    // Digits before the point: 1234.5 has a logarithm of about 3.09, so 4, which allows 11
    // decimals and gives "1234.50000000000", trimmed to "1234.5". For 123456.78 it is 6, which
    // leaves 9 decimals.
    const int whole_digits = magnitude < 1 ? 1 : static_cast<int>(std::log10(magnitude)) + 1;
    QString text = QString::number(number, 'f', std::clamp(15 - whole_digits, 0, 11));
    // Zeros are trimmed only behind a decimal point; without this test a long whole number printed
    // with no decimals would lose its own zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    // A tiny negative number rounds to "-0.00000000000", which trims to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString display_text(const xbase::ExprValue& value) {
    switch (value.type) {
        case xbase::ValueType::kChar: {
            std::string text = value.text;
            std::string shown;
            shown.reserve(text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                // A CR LF pair becomes one blank, so "a\r\nb" shows as "a b"; a CR or LF on its
                // own is kept as it is.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    shown += ' ';
                    ++i;
                } else {
                    shown += text[i];
                }
            }
            return app::shown(shown);
        }
        case xbase::ValueType::kNumeric:
            return number_text(value.number);
        case xbase::ValueType::kDate:
            return QString::fromStdString(value.date.to_dmy());
        case xbase::ValueType::kLogical:
            return value.logical ? QStringLiteral(".T.") : QStringLiteral(".F.");
    }
    return {};
}

RegisterModel::RegisterModel(xbase::Table& table, std::string code_field,
                             std::vector<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    if (auto index = table.field_index(code_field)) {
        const xbase::FieldDef& field = table.fields()[static_cast<size_t>(*index)];
        code_offset_ = field.offset;
        code_length_ = field.width;
    }
    for (ListColumn& column : columns) {
        Column made{std::move(column.header), std::nullopt, column.memo_field, column.memo_chars};
        if (!made.memo_field.empty()) {
            columns_.push_back(std::move(made));
            continue;
        }
        auto compiled = xbase::Expression::compile(column.source, table.fields());
        // A source that does not compile still gets its column, with blank cells, so the numbers
        // of the later columns do not shift.
        if (compiled.ok()) made.expression.emplace(std::move(compiled.value()));
        columns_.push_back(std::move(made));
    }
    reload();
}

namespace {
constexpr int kFirstChunk = 200;   // rows learnt at opening
constexpr int kMoreChunk = 250;    // rows learnt when the view scrolls on
constexpr int kIdleChunk = 2000;   // rows learnt per idle turn of the event loop
constexpr int kLocateWalk = 3000;  // records left to learn that are walked rather than started anew
// Slots can be negative, because prepend() counts down from zero, so a value far outside their
// range has to mean "not listed".
constexpr int32_t kAbsent = INT32_MIN;
}  // namespace

RegisterModel::Position RegisterModel::position() const {
    // Record number 0 is treated like the end of the table, as there is no such record to go back
    // to.
    return {table_.eof() || table_.recno() == 0, table_.recno()};
}

void RegisterModel::restore(const Position& position) {
    // The end has no record number to go to; it is reached by stepping past the last record.
    if (position.eof) {
        (void)table_.go_bottom();
        if (!table_.eof()) (void)table_.skip(1);
    } else {
        (void)table_.go_to(position.recno);
    }
}

void RegisterModel::forget_rows(bool from_top) {
    rows_.clear();
    // Indexed by record number, which starts at 1, hence the extra element.
    slot_of_recno_.assign(table_.record_count() + 1, kAbsent);
    first_slot_ = 0;
    at_top_ = from_top;
    at_bottom_ = false;
    // An idle turn queued for the old rows sees by this number that they have been replaced.
    ++generation_;
}

void RegisterModel::reload() {
    busy_ = true;
    beginResetModel();
    forget_rows(/*from_top=*/true);
    // The first chunk belongs to the reset.
    std::vector<uint32_t> first = walk(kFirstChunk, 0);
    // Appended directly, not through fetch(), which would announce an insertion in the middle of
    // the reset.
    append(first);
    endResetModel();
    busy_ = false;
    schedule_idle_fetch();
}

bool RegisterModel::start_at(uint32_t recno, bool at_end) {
    // Rebuilds the rows around one record or, with at_end, around the last. The record is tested
    // before the reset begins, so a false answer leaves the rows as they were.
    const Position kept = position();
    // Whether the record is listed: the first listed record from the one before it on.
    xbase::Status moved = at_end ? table_.go_bottom() : table_.go_to(recno);
    if (!at_end) {
        // One step back and one forward lands on `recno` again if the table's order lists it; a
        // record that is left out leads to a different one. At the top there is no step forward,
        // and the record reached is compared as it stands.
        if (moved.ok()) moved = table_.skip(-1);
        if (moved.ok() && !table_.bof()) moved = table_.skip(1);
        if (!moved.ok() || table_.eof() || table_.recno() != recno) {
            restore(kept);
            return false;
        }
    } else if (!moved.ok() || table_.eof()) {
        restore(kept);
        return false;
    }
    const uint32_t anchor = table_.recno();
    restore(kept);

    busy_ = true;
    beginResetModel();
    forget_rows(/*from_top=*/false);
    // The anchor goes in first: walk() and walk_back() start from the ends of rows_, and walk() on
    // an empty list would begin at the top of the table.
    append({anchor});
    if (at_end) {
        at_bottom_ = true;
    } else {
        append(walk(kFirstChunk, 0));
    }
    prepend(walk_back(kFirstChunk));
    endResetModel();
    busy_ = false;
    schedule_idle_fetch();
    return true;
}

// Collects up to `count` further records after the last row, stopping early once `wanted` is
// reached. It changes no rows, so the caller can announce the insertion with its exact size first.
std::vector<uint32_t> RegisterModel::walk(int count, uint32_t wanted) {
    std::vector<uint32_t> found;
    if (at_bottom_) return found;
    const Position kept = position();
    xbase::Status moved = rows_.empty() ? table_.go_top() : table_.go_to(rows_.back());
    if (moved.ok() && !rows_.empty()) moved = table_.skip(1);
    while (moved.ok() && !table_.eof() && static_cast<int>(found.size()) < count) {
        // A record whose key moved while the walk paused is not listed twice.
        if (!row_of(table_.recno())) found.push_back(table_.recno());
        // Tested after the record was taken, so `wanted` is the last one of the chunk.
        if (table_.recno() == wanted) break;
        moved = table_.skip(1);
    }
    // A failed move counts as the end too; otherwise fetch_all(), which loops until at_bottom_ is
    // set, would not stop.
    if (!moved.ok() || table_.eof()) at_bottom_ = true;
    restore(kept);
    return found;
}

std::vector<uint32_t> RegisterModel::walk_back(int count) {
    std::vector<uint32_t> found;
    // With no rows there is nothing to walk back from, and the top counts as reached.
    if (at_top_ || rows_.empty()) {
        at_top_ = true;
        return found;
    }
    const Position kept = position();
    xbase::Status moved = table_.go_to(rows_.front());
    while (moved.ok() && static_cast<int>(found.size()) < count) {
        moved = table_.skip(-1);
        if (!moved.ok() || table_.bof()) break;
        // The nearest record comes first in the result, the order prepend() needs to push them one
        // by one to the front.
        if (!row_of(table_.recno())) found.push_back(table_.recno());
    }
    if (!moved.ok() || table_.bof()) at_top_ = true;
    restore(kept);
    return found;
}

void RegisterModel::append(const std::vector<uint32_t>& found) {
    for (uint32_t recno : found) {
        if (recno >= slot_of_recno_.size()) slot_of_recno_.resize(recno + 1, kAbsent);
        slot_of_recno_[recno] = first_slot_ + static_cast<int32_t>(rows_.size());
        rows_.push_back(recno);
    }
}

void RegisterModel::prepend(const std::vector<uint32_t>& found) {
    for (uint32_t recno : found) {
        if (recno >= slot_of_recno_.size()) slot_of_recno_.resize(recno + 1, kAbsent);
        // Slots of the rows already listed stay untouched. After three records are put before slot
        // 0, first_slot_ is -3, and the record with slot 2 is found at row 2 - (-3) = 5.
        slot_of_recno_[recno] = --first_slot_;
        rows_.push_front(recno);
    }
}

void RegisterModel::fetch(int count, uint32_t wanted) {
    // Views that ask for more while they hear of a change get it on their next request.
    if (at_bottom_ || count <= 0 || busy_) return;
    const std::vector<uint32_t> found = walk(count, wanted);
    if (found.empty()) return;
    const int first = static_cast<int>(rows_.size());
    busy_ = true;
    // Qt wants the range before the rows change, so the records are collected first and added
    // between the two calls.
    beginInsertRows({}, first, first + static_cast<int>(found.size()) - 1);
    append(found);
    endInsertRows();
    busy_ = false;
}

void RegisterModel::fetch_before(int count) {
    if (at_top_ || count <= 0 || busy_) return;
    const std::vector<uint32_t> found = walk_back(count);
    if (found.empty()) return;
    busy_ = true;
    beginInsertRows({}, 0, static_cast<int>(found.size()) - 1);
    prepend(found);
    endInsertRows();
    busy_ = false;
    // Sent after busy_ is cleared, so a listener may fetch again. Row numbers it holds from before
    // have moved down by this count.
    emit rows_prepended(static_cast<int>(found.size()));
}

void RegisterModel::schedule_idle_fetch() {
    // One timer at a time: each turn queues the next at its end, until the rows are complete.
    if (complete() || idle_scheduled_) return;
    idle_scheduled_ = true;
    QTimer::singleShot(0, this, [this, generation = generation_] {
        idle_scheduled_ = false;
        // The rows were started anew since this turn was queued; a fresh turn is queued for them
        // instead.
        if (generation != generation_) {
            schedule_idle_fetch();
            return;
        }
        // Rows started anew grow both ways in turn, so that scrolling either way finds rows.
        const bool before = !at_top_ && (at_bottom_ || idle_before_);
        idle_before_ = !idle_before_;
        // While both ends are open the direction alternates; once one end is reached, the turns go
        // to the other.
        if (before) {
            fetch_before(kIdleChunk);
        } else {
            fetch(kIdleChunk);
        }
        schedule_idle_fetch();
    });
}

void RegisterModel::fetch_all() {
    while (!at_bottom_ && !busy_) fetch(kIdleChunk);
    while (!at_top_ && !busy_) fetch_before(kIdleChunk);
}

int RegisterModel::first_row() {
    if (!at_top_ && !busy_) {
        // Starting again from the top costs one chunk, where walking back could mean reading a
        // large part of the table.
        reload();
    }
    return rows_.empty() ? -1 : 0;
}

int RegisterModel::last_row() {
    if (!at_bottom_ && !busy_) {
        // Near the end the missing rows are simply learnt, which keeps the list whole from the
        // top. Otherwise the rows start again at the last record, and the row numbers no longer
        // count from the top of the table.
        if (at_top_ && few_left()) fetch_all();
        if (!at_bottom_) start_at(0, /*at_end=*/true);
    }
    return static_cast<int>(rows_.size()) - 1;
}

bool RegisterModel::few_left() const {
    const uint32_t records = table_.record_count();
    // Counts the table's records, whether or not its order lists them. With 10000 records and 7200
    // rows learnt, 10000 <= 10200 holds; with 6000 learnt it does not.
    return records <= rows_.size() + static_cast<size_t>(kLocateWalk);
}

bool RegisterModel::canFetchMore(const QModelIndex& parent) const {
    // Qt asks for more just at the lower end; rows above come from fetch_before().
    return !parent.isValid() && !at_bottom_ && !busy_;
}

void RegisterModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) fetch(kMoreChunk);
}

std::optional<int> RegisterModel::locate(uint32_t recno) {
    // May replace the rows, so row numbers and indexes taken before the call may not hold after
    // it. Nothing is returned for a record the table's order does not list, or for an unlearnt one
    // while a change is being announced.
    if (auto row = row_of(recno)) return row;
    if (complete() || busy_ || recno == 0) return std::nullopt;
    // Rows from the top with few records left to learn are walked on to the record (which also
    // completes them); otherwise the rows start again around it, for the price of a chunk or two.
    if (at_top_ && few_left()) {
        while (!at_bottom_ && !row_of(recno) && !busy_) fetch(kIdleChunk, recno);
        if (auto row = row_of(recno)) return row;
    }
    if (complete()) return std::nullopt;
    if (!start_at(recno)) return std::nullopt;
    // Looked up again rather than assumed to be 0, since start_at() also puts rows before the
    // record.
    return row_of(recno);
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RegisterModel::columnCount(const QModelIndex& parent) const {
    // Column 0 is the entry's code, so list column n stands at columns_[n - 1].
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

uint32_t RegisterModel::recno_at(int row) const {
    // 0 stands for "no such row", which record_at() turns into an empty record.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<size_t>(row)];
}

std::optional<int> RegisterModel::row_of(uint32_t recno) const {
    if (recno >= slot_of_recno_.size() || slot_of_recno_[recno] == kAbsent) return std::nullopt;
    return slot_of_recno_[recno] - first_slot_;
}

std::string RegisterModel::record_at(int row) const {
    const uint32_t recno = recno_at(row);
    if (recno == 0) return {};
    auto record = table_.read_record(recno);
    return record.ok() ? std::move(record.value()) : std::string{};
}

std::optional<int> RegisterModel::declared_chars(int column) const {
    if (column < 1 || column > static_cast<int>(columns_.size())) return std::nullopt;
    const Column& shown = columns_[static_cast<size_t>(column - 1)];
    if (!shown.memo_field.empty()) return shown.memo_chars;
    if (!shown.expression) return std::nullopt;
    switch (shown.expression->type()) {
        case xbase::ValueType::kChar:
            return shown.expression->fixed_width();
        case xbase::ValueType::kDate:
            return 10;  // dd.mm.yyyy
        case xbase::ValueType::kLogical:
            return 3;  // .T.
        case xbase::ValueType::kNumeric:
            // A width is known only when the expression is a plain field name; a computed number
            // has none to declare.
            if (auto index = table_.field_index(shown.expression->source())) {
                return table_.fields()[static_cast<size_t>(*index)].width;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

QString RegisterModel::cell_text(const std::string& record, const Column& column) const {
    if (!column.expression) return {};
    auto value = column.expression->evaluate(record);
    return value.ok() ? display_text(value.value()) : QString{};
}

QString RegisterModel::memo_text(int row, const Column& column) const {
    // A memo is read through the record's position; the table's position is put back.
    const bool was_eof = table_.eof();
    const uint32_t position = table_.recno();
    QString text;
    if (table_.go_to(recno_at(row)).ok()) {
        auto value = table_.get(column.memo_field);
        if (value.ok()) {
            // Cut after the conversion, so a line break counts as one character of memo_chars, not
            // two.
            text = display_text(xbase::ExprValue::Char(value->text())).left(column.memo_chars);
        }
    }
    if (was_eof || position == 0) {
        (void)table_.go_bottom();
        if (!table_.eof()) (void)table_.skip(1);
    } else {
        (void)table_.go_to(position);
    }
    return text;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const std::string record = record_at(index.row());
    if (record.empty()) return {};
    if (index.column() == 0) {
        // The code's bytes are taken straight from the record, so the field must lie wholly inside
        // it.
        if (!code_offset_ || static_cast<size_t>(*code_offset_ + code_length_) > record.size()) {
            return QByteArray{};
        }
        // Column 0 gives raw bytes, not decoded text, so a code can be compared with the table's
        // own.
        return QByteArray(record.data() + *code_offset_, code_length_);
    }
    const Column& column = columns_[static_cast<size_t>(index.column() - 1)];
    // A memo column has no expression; its text comes through the table itself, not from the
    // record read above.
    if (!column.memo_field.empty()) return memo_text(index.row(), column);
    return cell_text(record, column);
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section == 0) return QStringLiteral("code");
    if (section < 1 || section > static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<size_t>(section - 1)].header;
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace app
