/*
 * Reads the history of changes through a filter and prints it as one CSV document. parse fills the
 * parts of the filter that need no conversion; run_audit opens the installation, then completes
 * the filter with the code and the user name in the tables' code page, and only then reads the
 * rows. Text goes back to UTF-8 on its way out.
 */
#include "admin/audit_command.h"

#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "audit/store.h"
#include "storage/catalogue.h"
#include "storage/record_codes.h"
#include "util/codepage.h"
#include "util/csv.h"
#include "util/text.h"

namespace admin {
namespace {

struct Options {
    std::string dir;
    // Kept apart from the filter because its meaning depends on the table, and --code may come
    // before --table on the command line.
    std::string code;  // as typed
    audit::Filter filter;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> positional;
    const std::optional<std::string> wrong =
        walk_options(args, positional, [&](const std::string& a, const std::string& v) {
            std::optional<bool> ok = true;
            if (a == "--table") {
                o.filter.table = util::upper_ascii(v);
                // The table must be in the storage catalogue; its name is upper-cased first, so it
                // can be typed in any case.
                ok = storage::find_entry(o.filter.table) != nullptr;
            } else if (a == "--code") {
                o.code = v;
            } else if (a == "--field") {
                o.filter.field = v;
            } else if (a == "--user") {
                o.filter.user = v;
            } else if (a == "--from") {
                const auto d = iso_date(v);
                ok = d.has_value();
                // A date that does not parse leaves an empty one here, but `ok` is then false and
                // reports the bad value.
                o.filter.from = d.value_or(xbase::Date());
            } else if (a == "--till") {
                const auto d = iso_date(v);
                ok = d.has_value();
                o.filter.till = d.value_or(xbase::Date());
            } else {
                ok = std::nullopt;
            }
            return ok;
        });
    if (wrong) return error = *wrong, std::nullopt;
    if (positional.size() != 1) return error = "give one installation's folder", std::nullopt;
    if (!o.code.empty() && o.filter.table.empty())
        return error = "--code needs --table", std::nullopt;
    o.dir = positional[0];
    return o;
}

std::string iso(const xbase::Date& d) {
    if (d.empty()) return {};
    // dtos gives eight digits, YYYYMMDD: "20240305" is cut into "2024", "03" and "05" and becomes
    // "2024-03-05".
    const std::string s = d.dtos();
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// The code typed: hex of a record code's bytes for a table keyed by codes, else text.
std::optional<std::string> code_typed(const Options& o, const util::CodePage& page) {
    // Only the hex branch can yield nullopt; text is trimmed and upper-cased and is accepted
    // whatever it holds.
    const std::string field = audit::code_field(o.filter.table);
    if (!field.empty() && storage::holds_record_code(o.filter.table, field))
        return storage::code_from_hex(o.code);
    return util::trim(page.upper(page.from_utf8(o.code)));
}

}  // namespace

int run_audit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("audit");
        return 2;
    }
    auto installation = Installation::open(o->dir, std::to_string(today().year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const util::CodePage& page = util::tables_code_page();
    if (!o->code.empty()) {
        const std::optional<std::string> code = code_typed(*o, page);
        if (!code) {
            err << "tidvarn-admin: --code " << o->code << ": not the hex of a record code\n";
            // Status 2 although the installation is already open: the fault is still in the
            // command line.
            return 2;
        }
        o->filter.code = *code;
    }
    // Unlike a text code, the user name is converted without upper-casing or trimming.
    o->filter.user = page.from_utf8(o->filter.user);
    const auto rows = audit::read_rows(o->filter);
    if (!rows.ok()) {
        err << "tidvarn-admin: " << rows.status().message() << "\n";
        return 1;
    }
    std::vector<util::CsvRow> csv = {
        {"date", "time", "user", "table", "code", "field", "old value", "new value", "kind"}};
    for (const audit::Row& r : *rows) {
        // The cells must stay in the order of the header row above.
        csv.push_back({iso(r.date), r.time, page.to_utf8(r.user), r.table,
                       page.to_utf8(audit::shown_code(r.table, r.code)), r.field,
                       page.to_utf8(r.old_value), page.to_utf8(r.new_value),
                       std::string(audit::kind_name(r.kind))});
    }
    out << util::csv_document(csv);
    // Flushing first brings a failed write into the stream's state, which decides the exit status.
    out.flush();
    return out ? 0 : 1;
}

}  // namespace admin
