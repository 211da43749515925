/*
 * Opens a catalogued table for the lifetime of one handle and closes its work area again on
 * destruction. An area of 0 means that nothing was opened: table() then gives null and the
 * destructor closes nothing.
 */
#include "refs/table_handle.h"

#include "storage/storage.h"

namespace refs {

TableHandle::TableHandle(const std::string& logical_name, Mode mode) {
    xbase::Workspace& workspace = storage::context().workspace();
    const storage::CatalogueEntry* entry = storage::find_entry(logical_name);
    if (!entry) return;
    if (mode == Mode::kUsual && !workspace.area_of(entry->alias())) {
        alias_ = storage::opn_basa(logical_name);
        if (auto area = workspace.area_of(alias_); area && !alias_.empty()) area_ = *area;
        return;
    }
    // Reached for a mode other than kUsual, and for kUsual when the entry's alias already has an
    // area: the table is opened in a free area under an alias of its own, W12 for area 12.
    const std::string stored = storage::opn_basa("?" + logical_name);
    if (stored.empty()) return;
    const int area = workspace.lowest_free_area(storage::kFirstArea);
    auto opened = workspace.open(area, storage::os_path(stored).string(), xbase::OpenOptions{},
                                 "W" + std::to_string(area), true);
    if (!opened.ok()) return;
    area_ = area;
    alias_ = opened.value();
    if (!entry->tags.empty()) (void)table()->set_order(entry->tags.front().name);
}

TableHandle::~TableHandle() {
    if (area_ != 0) (void)storage::context().workspace().close(area_);
}

xbase::Table* TableHandle::table() const {
    return area_ == 0 ? nullptr : storage::context().workspace().table(area_);
}

}  // namespace refs
