/*
 * Writes audit rows to the AUDIT table and reads them back through a filter. The append functions
 * build on one another: the outermost finds the file, the next opens and closes it, and the
 * innermost writes the rows between begin_appends and end_appends. Any error before end_appends
 * drops the batch. Reading scans the table in file order, keeps the rows that pass the filter and
 * reverses them at the end.
 */
#include "audit/store.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "storage/catalogue.h"
#include "storage/opening.h"
#include "util/text.h"

namespace audit {
namespace {

using xbase::Status;
using xbase::Value;

const storage::CatalogueEntry& audit_entry() {
    return *storage::find_entry(storage::kAuditTable);
}

// Changes ASCII letters only, so "Seamans" becomes "SEAMANS" while bytes of the table's code page
// above 127 stay as they are and must match exactly.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A value cut to the width of its field, so that a long text never refuses the row.
Value text(std::string_view value, size_t width) {
    // The width counts bytes: a value of 130 bytes for a field of 100 keeps its first 100.
    return Value::Text(std::string(value.substr(0, std::min(value.size(), width))));
}

// The positions of AUDIT's fields in the file's layout, found once per append.
struct Fields {
    int date, time, user, table, code, field, old_value, new_value, kind;
};

// Gives nullopt as soon as one field is missing, so a caller has either the whole layout or none
// of it.
std::optional<Fields> fields_of_file(const xbase::Table& t) {
    // These names stand in the order of the members of Fields, which is filled from the positions
    // by order alone; a change to one needs the same change to the other.
    const char* names[] = {"dat_ch", "tim_ch",  "user_name", "tabl", "kod",
                           "field",  "old_val", "new_val",   "kind"};
    int at[9];
    for (int i = 0; i < 9; ++i) {
        const std::optional<int> index = t.field_index(names[i]);
        if (!index) return std::nullopt;
        at[i] = *index;
    }
    return Fields{at[0], at[1], at[2], at[3], at[4], at[5], at[6], at[7], at[8]};
}

// Fills the record just appended, and the first refused value ends it with that error. The widths
// given here must not exceed those of the table's fields, or the cutting no longer protects the
// row.
Status fill(xbase::Table& t, const Fields& f, const Row& r) {
    XB_RETURN_IF_ERROR(t.put(f.date, Value::OfDate(r.date)));
    XB_RETURN_IF_ERROR(t.put(f.time, text(r.time, 8)));
    XB_RETURN_IF_ERROR(t.put(f.user, text(r.user, 8)));
    XB_RETURN_IF_ERROR(t.put(f.table, text(r.table, 10)));
    XB_RETURN_IF_ERROR(t.put(f.code, text(r.code, 20)));
    // An empty field name or value is not put at all; the field stays as append_blank left it.
    if (!r.field.empty()) XB_RETURN_IF_ERROR(t.put(f.field, text(r.field, 10)));
    if (!r.old_value.empty()) XB_RETURN_IF_ERROR(t.put(f.old_value, text(r.old_value, 100)));
    if (!r.new_value.empty()) XB_RETURN_IF_ERROR(t.put(f.new_value, text(r.new_value, 100)));
    // Six bytes hold the longest kind names, such as "change" and "accept".
    return t.put(f.kind, text(kind_name(r.kind), 6));
}

// The two errors that pass when another workstation lets go of its lock; with any other error,
// waiting would not help.
bool busy(const Status& st) {
    return st.kind() == xbase::ErrorKind::kInUse || st.kind() == xbase::ErrorKind::kRecordInUse;
}

}  // namespace

// Makes the table before giving its path, unlike read_rows, which takes a missing table as an
// empty history.
xbase::Result<std::string> audit_file() {
    const storage::CatalogueEntry& entry = audit_entry();
    if (!storage::create_if_missing(entry, {})) {
        return Status(xbase::ErrorKind::kIo, "the table audit.dbf cannot be made");
    }
    return storage::table_path(entry, {}).string();
}

Status append_rows(const std::vector<Row>& rows, int wait_ms) {
    // Tested before the file is looked for, so that an empty call does not create the table.
    if (rows.empty()) return {};
    const xbase::Result<std::string> path = audit_file();
    if (!path.ok()) return path.status();
    return append_rows_to(*path, rows, wait_ms);
}

Status append_rows_to(const std::string& path, const std::vector<Row>& rows, int wait_ms) {
    if (rows.empty()) return {};
    auto opened = xbase::Table::open(path);
    if (!opened.ok()) return opened.status();
    const Status st = append_rows_into(**opened, rows, wait_ms);
    const Status closed = (*opened)->close();
    // The table is closed after a failed append too, and the append's error is the one reported.
    // After a good append a failed close is still returned, so success means both worked.
    return st.ok() ? closed : st;
}

Status append_rows_into(xbase::Table& t, const std::vector<Row>& rows, int wait_ms) {
    if (rows.empty()) return {};
    // Other workstations append at the same moment: their header lock is waited for, briefly.
    Status st;
    // The steady clock keeps the wait at its length even when the system time is changed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        st = t.begin_appends();
        // The time is tested after the attempt, so begin_appends is tried once even with a wait of
        // 0.
        if (!busy(st) || std::chrono::steady_clock::now() >= give_up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::optional<Fields> fields = fields_of_file(t);
    if (st.ok() && !fields)
        st = Status(xbase::ErrorKind::kNotATable, "audit.dbf: not the trail's layout");
    // Stops at the first failure. The layout was checked above whenever st is still ok, so fields
    // can be dereferenced here.
    for (size_t i = 0; st.ok() && i < rows.size(); ++i) {
        st = t.append_blank();
        if (st.ok()) st = fill(t, *fields, rows[i]);
    }
    if (st.ok()) return t.end_appends();
    // Takes back the whole batch: when the third of five rows fails, the first two go with it.
    t.drop_appends();
    return st;
}

xbase::Result<std::vector<Row>> read_rows(const Filter& filter) {
    std::vector<Row> rows;
    const storage::CatalogueEntry& entry = audit_entry();
    const std::filesystem::path path = storage::table_path(entry, {});
    std::error_code missing;
    // The error_code overload keeps exists from throwing.
    if (!std::filesystem::exists(path, missing)) return rows;
    auto opened = xbase::Table::open(path.string(), {.read_only = true});
    if (!opened.ok()) return opened.status();
    xbase::Table& t = **opened;
    const xbase::FieldList& fields = t.fields();
    auto index = [&](const char* name) { return *t.field_index(name); };
    const int i_date = index("dat_ch"), i_time = index("tim_ch"), i_user = index("user_name"),
              i_table = index("tabl"), i_code = index("kod"), i_field = index("field"),
              i_old = index("old_val"), i_new = index("new_val"), i_kind = index("kind");
    // Gives a view into the record's raw bytes, blanks included; the rows kept below store their
    // own strings.
    auto bytes = [&](std::string_view record, int i) {
        return record.substr(fields[i].offset, fields[i].width);
    };
    auto trimmed = [&](std::string_view record, int i) {
        return util::trim_right(bytes(record, i));
    };
    const std::string table = upper(filter.table);
    const std::string field = util::trim(filter.field);
    const std::string user = upper(util::trim(filter.user));
    // Trimmed on the right only, as the stored code is, so both sides lose the same padding and
    // leading bytes of a raw code are kept.
    const std::string code = util::trim_right(filter.code);
    // The callback returns true for skipped rows as well, so that the scan goes on to the next
    // record.
    const Status scanned = t.scan([&](uint32_t, std::string_view record) {
        if (!table.empty() && upper(trimmed(record, i_table)) != table) return true;
        if (!code.empty() && trimmed(record, i_code) != code) return true;
        if (!field.empty() && !util::equal_ignoring_ascii_case(trimmed(record, i_field), field))
            return true;
        if (!user.empty() && upper(trimmed(record, i_user)) != user) return true;
        const Value date = xbase::decode_field(fields[i_date], bytes(record, i_date));
        // Both bounds include their day: from and till set to the same date choose that day's
        // rows. A row without a date passes only when neither bound is set.
        if (!filter.from.empty() && (date.date().empty() || date.date() < filter.from)) return true;
        if (!filter.till.empty() && (date.date().empty() || filter.till < date.date())) return true;
        Row r;
        r.date = date.date();
        r.time = trimmed(record, i_time);
        r.user = trimmed(record, i_user);
        r.table = trimmed(record, i_table);
        r.code = trimmed(record, i_code);
        r.field = trimmed(record, i_field);
        r.old_value = trimmed(record, i_old);
        r.new_value = trimmed(record, i_new);
        // A kind that kind_of does not know is read as a change, so the row is still shown.
        r.kind = kind_of(util::trim(bytes(record, i_kind))).value_or(Kind::kChange);
        rows.push_back(std::move(r));
        return true;
    });
    // A scan that fails part way returns its error, and the rows gathered so far are discarded.
    if (!scanned.ok()) return scanned;
    // Appended in the order the changes were made: newest first is the file backwards.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> fields_of(const std::vector<Row>& rows) {
    std::vector<std::string> fields;
    for (const Row& r : rows) fields.push_back(r.field);
    // Sorted first because unique removes only neighbouring duplicates: "rate", "name", "rate"
    // becomes "name", "rate". Rows without a field add one empty name.
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    return fields;
}

}  // namespace audit
