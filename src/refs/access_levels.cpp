#include "refs/access_levels.h"

#include "storage/storage.h"
#include "util/text.h"

namespace refs {

namespace {

using xbase::Status;

constexpr size_t kIdWidth = 10;

// REFLIST in the order kod, positioned on `id` when found.
struct Levels {
    storage::TableHandle table{"REFLIST", "kod"};
    bool seek(const std::string& id) {
        return table && storage::seek_key(*table, util::padded(id, kIdWidth));
    }
    int level() {
        auto value = table->get("pass");
        return value.ok() && value->number() ? static_cast<int>(value->number()->to_double())
                                             : kNoPasswordLevel;
    }
};

Status fill(xbase::Table& t, const std::string& id, int level) {
    XB_RETURN_IF_ERROR(t.put("kod", xbase::Value::Text(id)));
    return t.put("pass", xbase::Value::Number(xbase::Decimal(level)));
}

}  // namespace

std::optional<int> register_level(const std::string& id) {
    Levels levels;
    if (!levels.seek(id)) return std::nullopt;
    return levels.level();
}

xbase::Result<int> register_level_kept(const std::string& id) {
    Levels levels;
    if (!levels.table) return Status(xbase::ErrorKind::kNotFound, "REFLIST cannot be opened");
    if (levels.seek(id)) return levels.level();
    XB_RETURN_IF_ERROR(storage::append_whole(
        levels.table, [&](xbase::Table& t) { return fill(t, id, kNoPasswordLevel); }));
    return kNoPasswordLevel;
}

Status set_register_level(const std::string& id, int level) {
    Levels levels;
    if (!levels.table) return {xbase::ErrorKind::kNotFound, "REFLIST cannot be opened"};
    if (!levels.seek(id)) {
        return storage::append_whole(levels.table,
                                     [&](xbase::Table& t) { return fill(t, id, level); });
    }
    XB_RETURN_IF_ERROR(levels.table.lock());
    Status st = fill(*levels.table, id, level);
    if (!st.ok()) levels.table->discard_change();
    const Status unlocked = levels.table.unlock();
    return st.ok() ? unlocked : st;
}

}  // namespace refs
