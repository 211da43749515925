/*
 * Presents the records of an open table as rows of a Qt item model: one column of raw code bytes,
 * then text cells. The constructor finds the code field and compiles the column expressions;
 * reload then walks the table once, keeping the record numbers in rows_ and the inverse in
 * row_of_recno_. data goes from a row to its record number, reads that record and evaluates one
 * column on it. The model works on the caller's table, so the walk and a memo read both put its
 * position back.
 */
#include "refs/register_model.h"

#include <QLocale>

#include "util/codepage.h"

namespace refs {

QString display_text(const xbase::ExprValue& value) {
    switch (value.type) {
        case xbase::ValueType::kChar: {
            std::string text = value.text;
            std::string shown;
            shown.reserve(text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                // Only the pair becomes a blank, so "a\r\nb" shows as "a b"; a CR or LF standing
                // alone is kept.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    shown += ' ';
                    ++i;
                } else {
                    shown += text[i];
                }
            }
            return QString::fromStdString(util::windows1251().to_utf8(shown));
        }
        case xbase::ValueType::kNumeric:
            // A whole number shows no decimals, any other exactly four: 12 gives "12", 2.5 gives
            // "2.5000".
            return QString::number(value.number, 'f',
                                   value.number == qRound64(value.number) ? 0 : 4);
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
    // With an unknown code field code_offset_ stays unset, and data answers column 0 with empty
    // bytes.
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
        // A column that fails to compile is still added, without an expression, so the later
        // columns keep their numbers.
        if (compiled.ok()) made.expression.emplace(std::move(compiled.value()));
        columns_.push_back(std::move(made));
    }
    reload();
}

void RegisterModel::reload() {
    beginResetModel();
    rows_.clear();
    // Both must be read before the walk, which moves the table to its end.
    const bool was_eof = table_.eof();
    const uint32_t position = table_.recno();
    if (table_.go_top().ok()) {
        while (!table_.eof()) {
            rows_.push_back(table_.recno());
            if (!table_.skip(1).ok()) break;
        }
    }
    // The end of the table has no record number to go back to, so it is reached again by stepping
    // past the last record. If go_bottom already ends there, the list is empty and no step is
    // needed.
    if (was_eof || position == 0) {
        (void)table_.go_bottom();
        if (!table_.eof()) (void)table_.skip(1);
    } else {
        (void)table_.go_to(position);
    }
    uint32_t highest = 0;
    for (uint32_t recno : rows_) highest = std::max(highest, recno);
    // One entry more than the highest record number, so that number is itself a valid index.
    // Records 5, 2, 9 give ten entries: [5]=0, [2]=1, [9]=2, the rest -1. An empty list leaves the
    // single entry 0 at -1.
    row_of_recno_.assign(highest + 1, -1);
    for (size_t row = 0; row < rows_.size(); ++row) {
        row_of_recno_[rows_[row]] = static_cast<int32_t>(row);
    }
    endResetModel();
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

uint32_t RegisterModel::recno_at(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<size_t>(row)];
}

std::optional<int> RegisterModel::row_of(uint32_t recno) const {
    if (recno >= row_of_recno_.size() || row_of_recno_[recno] < 0) return std::nullopt;
    return row_of_recno_[recno];
}

std::string RegisterModel::record_at(int row) const {
    const uint32_t recno = recno_at(row);
    if (recno == 0) return {};
    auto record = table_.read_record(recno);
    return record.ok() ? std::move(record.value()) : std::string{};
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
            // The cut comes after decoding, so memo_chars counts characters and a CR LF pair
            // counts as one.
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
        if (!code_offset_ || static_cast<size_t>(*code_offset_ + code_length_) > record.size()) {
            return QByteArray{};
        }
        // The bytes are copied, since `record` ends with this call; the field's padding blanks
        // stay in the code.
        return QByteArray(record.data() + *code_offset_, code_length_);
    }
    // Column 0 is the code, so list column 1 is columns_[0].
    const Column& column = columns_[static_cast<size_t>(index.column() - 1)];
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

}  // namespace refs
