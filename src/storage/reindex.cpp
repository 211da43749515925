/*
 * Rebuilds the index files of a run of catalogue positions, one table at a time in a single work
 * area. reindex_range walks the positions, and rebuild_one drops the old index, makes sure the
 * table exists, reopens it and packs it if needed. A table that fails to open is passed over and
 * the run goes on.
 */
#include "storage/reindex.h"

#include <filesystem>
#include <system_error>

#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "storage/context.h"
#include "storage/opening.h"
#include "util/paths.h"

namespace storage {
namespace {

namespace fs = std::filesystem;

void delete_index_file(const fs::path& table) {
    fs::path cdx = table;
    cdx.replace_extension(".cdx");
    if (auto found = util::find_path_nocase(cdx)) {
        std::error_code ec;
        fs::remove(*found, ec);
    }
}

void rebuild_one(const CatalogueEntry& entry, std::string_view year, int area, double share,
                 int wait_seconds) {
    StorageContext& ctx = context();
    const fs::path path = table_path(entry, year);
    // Must come before nal_ophi, which builds the tags only when the index file is missing.
    delete_index_file(path);
    if (ctx.shape_col) ctx.shape_col(table_stored_name(entry, year), share);
    (void)create_if_missing(entry, year);
    const std::string area_text = std::to_string(area);
    // Opened exclusively, as pack needs in order to rewrite the table.
    if (!nal_ophi(area_text, path, entry.tags, true, wait_seconds)) return;
    if (count_deleted(area_text) > 0) (void)ctx.workspace().table(area)->pack();
    (void)ctx.workspace().close(area);
}

bool reindex_range(int first, int last, std::string_view year, int wait_seconds) {
    const int area = std::stoi(GET_AREA());
    const int count = last - first + 1;
    for (int position = first; position <= last; ++position) {
        const CatalogueEntry* entry = entry_at_position(position);
        if (!entry) continue;
        // Position 22 in the range 21 to 24 gives 2 / 4 = 0.5; positions without an entry still
        // count in the total.
        const double share = static_cast<double>(position - first + 1) / count;
        rebuild_one(*entry, year, area, share, wait_seconds);
    }
    return true;
}

}  // namespace

int count_deleted(std::string_view alias) {
    const std::optional<int> area = area_of(alias);
    xbase::Table* table = area ? context().workspace().table(*area) : nullptr;
    if (!table) return 0;
    int deleted = 0;
    const uint32_t n = table->record_count();
    for (uint32_t r = 1; r <= n; ++r) {
        auto bytes = table->read_record(r);
        // The first byte of a table record is its deletion mark, an asterisk when deleted.
        if (bytes.ok() && !bytes->empty() && (*bytes)[0] == '*') ++deleted;
    }
    return deleted;
}

bool reindex_reference_folder(int wait_seconds) {
    return reindex_range(kFirstReferencePosition, kLastReferencePosition, {}, wait_seconds);
}

bool reindex_year(std::string_view year, int wait_seconds) {
    return reindex_range(kFirstYearPosition, kLastYearPosition, year, wait_seconds);
}

}  // namespace storage
