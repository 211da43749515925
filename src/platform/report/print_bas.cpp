/*
 * Fills the line table of a printout, a table the object borrows and never owns. new_pnam only
 * remembers a kind and a group; each new_plist after it stamps both on the record it appends and
 * spreads its arguments over the fields by position. zap empties the table, while the kind and
 * group stay as last set.
 */
#include "platform/report/print_bas.h"

#include "platform/report/report_settings.h"

namespace report {
using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

namespace {

// Argument position (0-based) -> field.
const char* const kArgumentFields[PrintBas::kMaxArguments] = {
    "text", "name", "kod", "amo", "text1", "text2", "text3", "text4", "text5", "text6", "text7"};

// An empty number, date or logical becomes an empty string, not "0" or "F". A date-time is reduced
// to its day.
std::string as_text(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::kText:
            return value.text();
        case Value::Kind::kNumber:
            return value.number() ? value.number()->to_string() : std::string();
        case Value::Kind::kDate:
        case Value::Kind::kDateTime:
            return value.date().empty() ? std::string() : value.date().to_dmy();
        case Value::Kind::kLogical:
            return value.logical() ? (*value.logical() ? "T" : "F") : "";
    }
    return {};
}

}  // namespace

std::vector<xbase::FieldSpec> PrintBas::line_layout() {
    std::vector<xbase::FieldSpec> layout = {{"ID", 'C', 10, 0},  {"GRP", 'N', 2, 0},
                                            {"TEXT", 'M', 4, 0}, {"NAME", 'C', 60, 0},
                                            {"KOD", 'C', 20, 0}, {"AMO", 'N', 15, 2}};
    for (int i = 1; i <= 10; ++i) layout.push_back({"TEXT" + std::to_string(i), 'C', 100, 0});
    return layout;
}

void PrintBas::new_pnam(std::string kind, int group) {
    kind_ = std::move(kind);
    group_ = group;
}

Value PrintBas::text(std::string_view utf8) {
    return Value::Text(report_settings().code_page->from_utf8(utf8));
}

// position must be 0 to 10, as it indexes the field list unchecked; new_plist guarantees this by
// limiting the argument count first.
Status PrintBas::put_argument(int position, const Value& value) {
    std::string_view field = kArgumentFields[position];
    if (field == "amo") {
        if (value.kind() == Value::Kind::kNumber) return table_->put(field, value);
        return table_->put(field, Value::Number(xbase::Decimal::parse(as_text(value))));
    }
    return table_->put(field, Value::Text(as_text(value)));
}

Status PrintBas::new_plist(const std::vector<Value>& args) {
    // Tested before append_blank, so a call with too many arguments adds no record.
    if (args.size() > size_t(kMaxArguments)) {
        return Status(ErrorKind::kInvalidArgument,
                      "new_plist takes at most 11 arguments, not " + std::to_string(args.size()));
    }
    XB_RETURN_IF_ERROR(table_->append_blank());
    XB_RETURN_IF_ERROR(table_->put("id", Value::Text(kind_)));
    XB_RETURN_IF_ERROR(table_->put("grp", Value::Number(xbase::Decimal(group_))));
    // Fields past the last argument keep the blank value from append_blank.
    for (size_t i = 0; i < args.size(); ++i) XB_RETURN_IF_ERROR(put_argument(int(i), args[i]));
    return table_->flush();
}

Status PrintBas::zap() {
    XB_RETURN_IF_ERROR(table_->go_top());
    // The loop only marks records; pack() then removes them all in one go.
    while (!table_->eof()) {
        XB_RETURN_IF_ERROR(table_->mark_deleted());
        XB_RETURN_IF_ERROR(table_->skip(1));
    }
    return table_->pack();
}

}  // namespace report
