/*
 * Adds the fields PERIOD and WORK to a CREWLIST table that lacks a numeric work field. The open
 * table is reopened exclusively, its records are copied into a scratch table with the longer
 * layout, and the bytes of the scratch files are then written over the original ones. The old
 * index file is removed after a successful rewrite. Reopening the table shared in its area is
 * tried whether the rewrite worked or not.
 */
#include "storage/upgrade.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "storage/context.h"
#include "storage/opening.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace storage {
namespace {

namespace fs = std::filesystem;

bool has_numeric_work(xbase::Table& table) {
    const auto field = table.field_index("work");
    return field && table.fields()[*field].type == xbase::FieldType::kNumeric;
}

// Existing fields keep their order and the new ones go last. Hidden fields are left out, so
// positions can shift; that is why copy_records writes by name.
std::vector<xbase::FieldSpec> extended_layout(const xbase::FieldList& fields) {
    std::vector<xbase::FieldSpec> layout;
    for (const xbase::FieldDef& f : fields) {
        if (f.is_hidden()) continue;
        layout.push_back({f.name, static_cast<char>(f.type), f.width, f.decimals});
    }
    layout.push_back({"PERIOD", 'C', 20, 0});
    layout.push_back({"WORK", 'N', 3, 0});
    return layout;
}

// Writes every record of `from` (deleted marks kept) into the new table at `to`.
bool copy_records(xbase::Table& from, const fs::path& to) {
    if (!xbase::Table::create(to.string(), extended_layout(from.fields())).ok()) return false;
    auto target = xbase::Table::open(to.string(), {.exclusive = true});
    if (!target) return false;
    // The walk has to visit deleted records as well, or they would be missing from the copy that
    // replaces the table.
    from.set_show_deleted(true);
    (void)from.set_order({});
    for (auto st = from.go_top(); st.ok() && !from.eof(); st = from.skip()) {
        if (!(*target)->append_blank().ok()) return false;
        for (size_t i = 0; i < from.fields().size(); ++i) {
            if (from.fields()[i].is_hidden()) continue;
            auto value = from.get(static_cast<int>(i));
            if (!value || !(*target)->put(from.fields()[i].name, *value).ok()) return false;
        }
        if (from.deleted() && !(*target)->mark_deleted().ok()) return false;
    }
    // A failed close counts as a failed copy, so the original is not overwritten from it.
    return (*target)->close().ok();
}

// Copies the bytes of `from` over `to`, keeping the file (and its locks) of `to`.
bool overwrite(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    // Flushing before the test brings a late write error into the result. An empty source also
    // gives false, since inserting no characters sets the stream's fail bit.
    return static_cast<bool>(out.flush());
}

void remove_scratch(const fs::path& dbf) {
    std::error_code ec;
    fs::remove(dbf, ec);
    fs::remove(fs::path(dbf).replace_extension(".fpt"), ec);
}

bool rewrite_in_place(xbase::Table& table) {
    const fs::path path = table.path();
    const fs::path scratch = path.parent_path() / "crewlist_upgrade.dbf";
    if (!copy_records(table, scratch)) {
        remove_scratch(scratch);
        return false;
    }
    bool ok = overwrite(scratch, path);
    if (ok) {
        const fs::path memo = fs::path(scratch).replace_extension(".fpt");
        fs::path old_memo = fs::path(path).replace_extension(".fpt");
        // On a case-sensitive file system the memo may be spelled .FPT; writing to the name found
        // avoids a second memo file beside it.
        if (auto found = util::find_path_nocase(old_memo)) old_memo = *found;
        if (fs::exists(memo)) ok = overwrite(memo, old_memo);
    }
    if (ok) {
        remove_scratch(scratch);
    } else {
        // The table may have been cut while being overwritten: the upgraded copy is then its
        // only whole copy, and is kept.
        util::interaction().ask("Cannot write " + stored_name(path) + ". Its records are kept in " +
                                    stored_name(scratch) + " and its memo file.",
                                util::Buttons::kOk, util::Icon::kStop);
    }
    return ok;
}

}  // namespace

bool upgrade_crewlist(std::string_view alias, std::string_view year) {
    xbase::Workspace& ws = context().workspace();
    const std::optional<int> area = ws.area_of(alias);
    if (!area) return false;
    if (has_numeric_work(*ws.table(*area))) return true;
    // Path and alias are copied out now because the table is closed and reopened below.
    const fs::path path = ws.table(*area)->path();
    const std::string area_text = std::to_string(*area);
    const std::string name = ws.alias_of(*area);
    const std::optional<std::string> calias =
        name == "CREWLIST" ? std::nullopt : std::optional<std::string>(name);
    util::interaction().wait_window("UPGRADE TABLE CREWLIST /" + std::string(year),
                                    util::WaitMode::kUntilCleared);
    bool ok = net_use(path, true, 0, area_text, calias) && rewrite_in_place(*ws.table(*area));
    (void)ws.close(*area);
    // The old index describes the file as it was before the rewrite, so it goes only when the
    // rewrite succeeded.
    if (ok) {
        std::error_code ec;
        if (auto cdx = util::find_path_nocase(fs::path(path).replace_extension(".cdx"))) {
            fs::remove(*cdx, ec);
        }
    }
    const bool reopened =
        nal_ophi(area_text, path, find_entry("CREWLIST")->tags, false, 0, true, calias);
    util::interaction().clear_wait_window();
    // The fields are read from the reopened table, which is reached only when reopening succeeded.
    return ok && reopened && has_numeric_work(*ws.table(*area));
}

}  // namespace storage
