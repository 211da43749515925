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

// Removes the table's index file so that opening builds every tag anew; the cause when a file
// that is there cannot be removed.
std::string delete_index_file(const fs::path& table) {
    fs::path cdx = table;
    cdx.replace_extension(".cdx");
    const auto found = util::find_path_nocase(cdx);
    if (!found) return {};
    std::error_code ec;
    fs::remove(*found, ec);
    return ec ? "cannot remove its index file: " + ec.message() : std::string();
}

// Rebuilds one table; the fault, or empty when it was rebuilt whole.
std::string rebuild_one(const CatalogueEntry& entry, std::string_view year, int area, double share,
                        int wait_seconds) {
    StorageContext& ctx = context();
    const fs::path path = table_path(entry, year);
    const std::string name = table_stored_name(entry, year);
    std::string fault = delete_index_file(path);
    if (ctx.shape_col) ctx.shape_col(name, share);
    if (entry.created_when_missing && !create_if_missing(entry, year) && fault.empty()) {
        fault = "the missing table could not be created";
    }
    // A table that cannot be opened has told the user why (not found, cannot be used) and is
    // skipped, as they chose.
    const std::string area_text = std::to_string(area);
    if (!nal_ophi(area_text, path, entry.tags, true, wait_seconds)) {
        return fault.empty() ? fault : name + ": " + fault;
    }
    xbase::Table* table = ctx.workspace().table(area);
    if (count_deleted(area_text) > 0) {
        const xbase::Status packed = table->pack();
        if (!packed.ok() && fault.empty())
            fault = "deleted records not removed: " + packed.message();
    }
    const xbase::Status closed = ctx.workspace().close(area);
    if (!closed.ok() && fault.empty()) fault = closed.message();
    return fault.empty() ? fault : name + ": " + fault;
}

std::vector<std::string> reindex_range(int first, int last, std::string_view year,
                                       int wait_seconds) {
    const int area = std::stoi(GET_AREA());
    const int count = last - first + 1;
    std::vector<std::string> faults;
    for (int position = first; position <= last; ++position) {
        const CatalogueEntry* entry = entry_at_position(position);
        if (!entry) continue;
        const double share = static_cast<double>(position - first + 1) / count;
        std::string fault = rebuild_one(*entry, year, area, share, wait_seconds);
        if (!fault.empty()) faults.push_back(std::move(fault));
    }
    // The reference folder's unnumbered tables that are created when missing (the audit trail)
    // are carried too: made when missing, never packed. They have no index to rebuild, and the
    // workstations still running keep the trail open, so it is not opened alone.
    if (year.empty()) {
        for (const CatalogueEntry& entry : catalogue()) {
            if (entry.folder != Folder::kReference || entry.reindex_position != 0 ||
                !entry.created_when_missing)
                continue;
            if (!create_if_missing(entry, year))
                faults.push_back(table_stored_name(entry, year) +
                                 ": the missing table could not be created");
        }
    }
    return faults;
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

std::vector<std::string> reindex_tables(std::string_view year, int wait_seconds) {
    if (year.empty()) {
        return reindex_range(kFirstReferencePosition, kLastReferencePosition, {}, wait_seconds);
    }
    return reindex_range(kFirstYearPosition, kLastYearPosition, year, wait_seconds);
}

bool reindex_reference_folder(int wait_seconds) {
    return reindex_tables({}, wait_seconds).empty();
}

bool reindex_year(std::string_view year, int wait_seconds) {
    return reindex_range(kFirstYearPosition, kLastYearPosition, year, wait_seconds).empty();
}

}  // namespace storage
