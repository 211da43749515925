/*
 * Resolves a catalogue name to a file path and opens that file in a numbered work area of the
 * current context's workspace. opn_basa is the widest entry: it finds the catalogue entry, creates
 * a missing table where allowed, picks an area and calls nal_ophi. nal_ophi adds the missing-file
 * question, the building of tags and the choice of order around net_use, which makes the actual
 * open through run_with_err_lock. Failures travel back as false or an empty string, after any
 * message has been shown. The remaining functions turn record positions into text and back, and
 * patch the code-page byte of a closed table file.
 */
#include "storage/opening.h"

#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/table.h"
#include "storage/conflicts.h"
#include "storage/context.h"
#include "storage/reindex.h"
#include "util/interaction.h"
#include "util/paths.h"
#include "util/text.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using util::interaction;

// Five digits at most, so that std::stoi on an accepted text cannot overflow an int. A longer run
// of digits counts as not a number, and area_of then looks it up as an alias.
bool all_digits(std::string_view s) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool file_exists_at(const fs::path& p) {
    // The error_code overload keeps a path that cannot be examined from throwing; it counts as
    // absent.
    std::error_code ec;
    return fs::exists(p, ec);
}

// Asks the file system whether both paths lead to one file, so different spellings of a path still
// match. A path that cannot be examined gives false.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

bool index_file_exists(const fs::path& table) {
    fs::path cdx = table;
    // The index is expected beside the table under the same stem, and the lookup ignores case, so
    // a file ending in ".CDX" is found too.
    cdx.replace_extension(".cdx");
    return util::find_path_nocase(cdx).has_value();
}

// Builds the tags of a table whose index file is missing: exclusive open in the same area,
// creation of every tag, then the open the caller asked for.
bool build_missing_tags(int area, const fs::path& nam_dbf, const std::vector<xbase::TagSpec>& tags,
                        bool is_ex, int ss, const std::optional<std::string>& calias) {
    xbase::Workspace& ws = context().workspace();
    // The selected area is noted here and put back after the tags are made, so that building an
    // index does not move the caller's selection.
    const int selected = ws.selected();
    const std::string area_text = std::to_string(area);
    if (!net_use(nam_dbf, true, ss, area_text)) return false;
    const bool built = ws.table(area)->create_index(tags).ok();
    ws.select(selected);
    if (!built) {
        (void)ws.close(area);
        return false;
    }
    // The exclusive open served only to create the tags. This second open restores the sharing
    // mode and the alias the caller asked for.
    return net_use(nam_dbf, is_ex, ss, area_text, calias);
}

// Resets a code-page mark other than 0: close, reset, open again as before.
bool reset_codepage(int area, const fs::path& path, const CatalogueEntry& entry, bool is_ex,
                    int wait, bool notselect, const std::optional<std::string>& calias) {
    // The table is closed first because CPZERO writes to the file through a stream of its own.
    // nal_ophi then opens it afresh in the same area, with the same tags, mode and alias.
    xbase::Workspace& ws = context().workspace();
    (void)ws.close(area);
    interaction().wait_window("CPZERO " + stored_name(path), util::WaitMode::kUntilCleared);
    CPZERO(path, 0);
    const bool ok =
        nal_ophi(std::to_string(area), path, entry.tags, is_ex, wait, notselect, calias);
    interaction().clear_wait_window();
    return ok;
}

// "?" + name: the index is built if missing, and the full name returned.
std::string full_name(const CatalogueEntry& entry, const fs::path& path, std::string_view year,
                      int wait) {
    // Only a table that exists is opened here, which keeps the "Not Found" question of nal_ophi
    // out of a plain request for a name. The open is shared, leaves the selection alone and is
    // closed again at once, since its one purpose is the missing index.
    if (!entry.tags.empty() && file_exists_at(path) && !index_file_exists(path)) {
        xbase::Workspace& ws = context().workspace();
        // Taken from the top of the range, away from the low areas GET_AREA hands out.
        const int area = ws.highest_free_area();
        if (nal_ophi(std::to_string(area), path, entry.tags, false, wait, true))
            (void)ws.close(area);
    }
    return table_stored_name(entry, year);
}

}  // namespace

// The year matters only for entries in the year folder; for the other two folders it is ignored.
std::filesystem::path table_path(const CatalogueEntry& entry, std::string_view year) {
    const StorageContext& ctx = context();
    std::string folder;
    switch (entry.folder) {
        case Folder::kProgram:
            folder = ctx.program_folder();
            break;
        case Folder::kReference:
            folder = ctx.reference_folder();
            break;
        case Folder::kYear:
            folder = ctx.year_folder(year);
            break;
    }
    return os_path(join_stored(folder, entry.file));
}

std::string table_stored_name(const CatalogueEntry& entry, std::string_view year) {
    return stored_name(table_path(entry, year));
}

bool create_if_missing(const CatalogueEntry& entry, std::string_view year) {
    const fs::path path = table_path(entry, year);
    if (file_exists_at(path)) return true;
    if (!entry.created_when_missing) return false;
    // Another workstation may make the same table at this moment: the one that makes it first
    // owns it, and it is not made again over records added meanwhile.
    const xbase::Status made = xbase::Table::create_new(path.string(), layout_of(entry.name));
    // kExists means another workstation made the file between the check above and this call. That
    // counts as success, and the tags are left to whoever made it.
    if (!made.ok()) return made.kind() == xbase::ErrorKind::kExists;
    if (entry.tags_at_creation && !entry.tags.empty()) {
        // Opened directly rather than in a work area, so no area is taken and no selection
        // changes. The close is checked as well, and a failure there is reported as a failed
        // creation.
        auto table = xbase::Table::open(path.string(), {.exclusive = true});
        if (!table || !(*table)->create_index(entry.tags).ok()) return false;
        if (!(*table)->close().ok()) return false;
    }
    return true;
}

std::optional<int> area_of(std::string_view nam_ali) {
    // Digits are read as an area number before any alias is tried: "12" is area 12 even if some
    // table had that alias. "0" and numbers above kMaxArea give nullopt.
    if (all_digits(nam_ali)) {
        const int n = std::stoi(std::string(nam_ali));
        if (n < 1 || n > xbase::Workspace::kMaxArea) return std::nullopt;
        return n;
    }
    if (nam_ali.empty()) return std::nullopt;
    return context().workspace().area_of(nam_ali);
}

std::string GET_AREA() {
    return std::to_string(context().workspace().lowest_free_area(kFirstArea));
}

bool net_use(const std::filesystem::path& ffile, bool ex_use, int wwait, std::string_view nam_ali,
             std::optional<std::string> calias) {
    StorageContext& ctx = context();
    ctx.meswin = false;
    const std::optional<int> area = area_of(nam_ali);
    if (!area) return false;
    const int wait = wwait > 0 ? wwait : 0;
    const std::string alias = calias.value_or(std::string());
    // An index left in the middle of an update by a workstation that stopped is repaired by the
    // open (rebuilt at worst): the wait window says so meanwhile.
    const bool repairing = xbase::cdx_left_mid_update(xbase::sibling_path(ffile.string(), ".cdx"));
    if (repairing) {
        interaction().wait_window("Repairing the index of " + stored_name(ffile) + " ...",
                                  util::WaitMode::kUntilCleared);
    }
    // The open is passed as a function so that run_with_err_lock can decide when to call it and
    // whether the index is skipped. The name is passed as a function too, and is worked out only
    // when called for.
    const xbase::Status opened = run_with_err_lock(
        [&](bool skip_index) {
            xbase::OpenOptions options{
                .exclusive = ex_use, .read_only = false, .skip_index = skip_index};
            return ctx.workspace().open(*area, ffile.string(), options, alias, true).status();
        },
        Operation::kOpen, wait, [&] { return stored_name(ffile); });
    if (repairing) interaction().clear_wait_window();
    end_waiting();
    // A refusal given up was shown by err_lock; the work area stays empty then.
    return opened.ok() && ctx.workspace().used(*area);
}

bool nal_ophi(std::string_view nam_ali, const std::filesystem::path& nam_dbf,
              const std::vector<xbase::TagSpec>& tags, bool is_ex, std::optional<int> ss,
              bool notselect, std::optional<std::string> calias) {
    xbase::Workspace& ws = context().workspace();
    const std::optional<int> area = area_of(nam_ali);
    if (!area) return false;
    // The area is selected before the open, so it stays selected even when the open then fails.
    if (!notselect) ws.select(*area);
    const int wait = ss.value_or(kDefaultWaitSeconds);
    const std::string name = stored_name(nam_dbf);
    // Checked before net_use so that a missing file gets its own question instead of going through
    // the waiting for a busy one. Any answer but Yes returns false with nothing opened.
    if (!file_exists_at(nam_dbf)) {
        if (interaction().ask(name + " Not Found ... Quit ? ", util::Buttons::kYesNo,
                              util::Icon::kQuestion) == util::Answer::kYes) {
            interaction().quit_now();
        }
        return false;
    }
    if (!net_use(nam_dbf, is_ex, wait, std::to_string(*area), calias)) {
        interaction().wait_window(name + " Can't Be Used ...", util::WaitMode::kUntilKey);
        return false;
    }
    // build_missing_tags reopens the table in this same area, so the order can be set only after
    // it.
    if (!tags.empty() && !index_file_exists(nam_dbf)) {
        if (!build_missing_tags(*area, nam_dbf, tags, is_ex, wait, calias)) return false;
    }
    if (!tags.empty()) {
        if (!ws.table(*area)->set_order(tags.front().name).ok()) return false;
    }
    return true;
}

std::string opn_basa(std::string_view nam, std::string_view area, bool is_ex,
                     std::optional<int> secwait, bool notselect,
                     std::optional<std::string> curr_year, std::optional<std::string> calias) {
    StorageContext& ctx = context();
    std::string name = util::upper_ascii(nam);
    const bool ask_name = !name.empty() && name.front() == '?';
    if (ask_name) name.erase(0, 1);
    const int wait = secwait.value_or(kDefaultWaitSeconds);
    const std::string year = curr_year.value_or(ctx.settings().cur_year);
    // Tested before the catalogue lookup, as these names are commands and not tables. The year
    // comes from `curr_year` or the settings, not from the rest of the name.
    if (name.starts_with("REINDEX")) {
        const bool done =
            name == "REINDEXCLASS" ? reindex_reference_folder(wait) : reindex_year(year, wait);
        return done ? name : std::string();
    }
    const CatalogueEntry* entry = find_entry(name);
    if (!entry) return {};
    const std::string alias = entry->alias();
    (void)create_if_missing(*entry, year);
    // The result of the creation just above is not needed: if the file is still missing, nal_ophi
    // finds that out and asks the user.
    const fs::path path = table_path(*entry, year);
    if (ask_name) return full_name(*entry, path, year, wait);

    xbase::Workspace& ws = ctx.workspace();
    // An empty area, or area 0 as the xBase engines read it, is the lowest free one.
    std::string area_text = area.empty() ? GET_AREA() : std::string(area);
    // Only a number is taken here, not an alias. Numbers from 1 to 10 are accepted when given
    // outright; the lower bound of 11 applies only to areas picked by GET_AREA.
    if (!all_digits(area_text) || std::stoi(area_text) > xbase::Workspace::kMaxArea) return {};
    if (std::stoi(area_text) == 0) area_text = GET_AREA();
    const int n = std::stoi(area_text);
    // A table already open from the same file is handed back only for a shared request with
    // `notselect`; otherwise the result is empty and nothing is opened twice. If the alias belongs
    // to a different file, such as the same year table of another year, the open goes on in the
    // new area.
    if (const std::optional<int> holder = ws.area_of(alias)) {
        if (same_file(ws.table(*holder)->path(), path)) {
            return !is_ex && notselect ? alias : std::string();
        }
    }
    if (!nal_ophi(area_text, path, entry->tags, is_ex, wait, notselect, calias)) return {};
    // The mark can be read only once the table is open, hence the close, patch and reopen when it
    // is not 0.
    if (ws.table(n)->codepage_mark() != 0 &&
        !reset_codepage(n, path, *entry, is_ex, wait, notselect, calias)) {
        return {};
    }
    return calias ? alias : ws.alias_of(n);
}

std::string CNREC(std::string_view ali) {
    xbase::Table* table = context().workspace().table(ali);
    if (!table) return {};
    // End of file is tested first, so a table that reports both ends at once gives "BOTTOM".
    // Record 42 gives eight blanks and "42".
    if (table->eof()) return "BOTTOM";
    if (table->bof()) return "TOP";
    std::string n = std::to_string(table->recno());
    return std::string(n.size() < 10 ? 10 - n.size() : 0, ' ') + n;
}

bool go_to_position(std::string_view ali, std::string_view position) {
    xbase::Table* table = context().workspace().table(ali);
    if (!table) return false;
    if (position == "BOTTOM") return table->go_bottom().ok();
    if (position == "TOP") return table->go_top().ok();
    uint64_t recno = 0;
    bool any = false;
    for (char c : position) {
        // Blanks are skipped only before the first digit, which undoes the padding of CNREC; a
        // blank after a digit makes the text invalid.
        if (c == ' ' && !any) continue;
        // The limit is tested before multiplying. At most 429496729 passes, so the next value is
        // at most 4294967299, which fits 64 bits and is refused by the range check after the loop.
        if (!std::isdigit(static_cast<unsigned char>(c)) || recno > 0xFFFFFFFFu / 10) return false;
        recno = recno * 10 + static_cast<uint64_t>(c - '0');
        any = true;
    }
    if (!any || recno > 0xFFFFFFFFu) return false;
    return table->go_to(static_cast<uint32_t>(recno)).ok();
}

void CPZERO(const std::filesystem::path& fname, uint8_t cpbyte) {
    if (!file_exists_at(fname)) return;
    // Opening for both reading and writing keeps the existing contents; output alone would
    // truncate the table.
    std::fstream file(fname, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return;
    unsigned char head[32] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    const bool whole = file.gcount() == static_cast<std::streamsize>(sizeof head);
    // A file shorter than 32 bytes, or one whose first or last two header bytes do not fit, is
    // refused before anything is written.
    if (!whole || head[0] == 139 || head[0] == 203 || head[30] != 0 || head[31] != 0) {
        interaction().wait_window(stored_name(fname) + ": NON DBF <<CPZERO>>",
                                  util::WaitMode::kUntilKey);
        return;
    }
    file.clear();
    // Byte 29 of the header holds the code-page mark. It is the one byte changed.
    file.seekp(29);
    file.put(static_cast<char>(cpbyte));
}

}  // namespace storage
