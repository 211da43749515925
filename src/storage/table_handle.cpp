#include "storage/table_handle.h"

#include "storage/storage.h"

namespace storage {

TableHandle::TableHandle(const std::string& logical_name, Mode mode) {
    xbase::Workspace& workspace = context().workspace();
    const CatalogueEntry* entry = find_entry(logical_name);
    if (!entry) return;
    if (mode == Mode::kUsual && !workspace.area_of(entry->alias())) {
        alias_ = opn_basa(logical_name);
        if (auto area = workspace.area_of(alias_); area && !alias_.empty()) area_ = *area;
        return;
    }
    const std::string stored = opn_basa("?" + logical_name);
    if (stored.empty()) return;
    const int area = workspace.lowest_free_area(kFirstArea);
    auto opened = workspace.open(area, os_path(stored).string(), xbase::OpenOptions{},
                                 "W" + std::to_string(area), true);
    if (!opened.ok()) return;
    area_ = area;
    alias_ = opened.value();
    if (!entry->tags.empty()) (void)table()->set_order(entry->tags.front().name);
}

TableHandle::~TableHandle() {
    if (area_ != 0) (void)context().workspace().close(area_);
}

xbase::Table* TableHandle::table() const {
    return area_ == 0 ? nullptr : context().workspace().table(area_);
}

}  // namespace storage
