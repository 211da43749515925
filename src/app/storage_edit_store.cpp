/*
 * Carries out the table operations of a record save on the work areas of the storage context. The
 * class adds no state of its own: the tables are looked up again by alias at each call, so a table
 * must be open under that alias first. Writing and putting act on the table's current record, so
 * append, find or go_to has to place the table on the right one beforehand.
 */
#include "app/storage_edit_store.h"

#include "storage/context.h"
#include "storage/locking.h"
#include "storage/opening.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"

namespace app {
namespace {

xbase::Table* table_of(const std::string& alias) {
    return storage::context().workspace().table(alias);
}

}  // namespace

// The store is made at the first call and lives until the program ends, so its address may be
// kept.
StorageEditStore& storage_edit_store() {
    static StorageEditStore store;
    return store;
}

bool StorageEditStore::is_open(const std::string& alias) {
    return storage::context().workspace().area_of(alias).has_value();
}

bool StorageEditStore::open(const std::string& ali_bas, const std::string& year,
                            const std::string& alias, const std::string& tag) {
    const std::string opened =
        storage::opn_basa(ali_bas, {}, false, std::nullopt, false,
                          year.empty() ? std::nullopt : std::optional<std::string>(year),
                          alias.empty() ? std::nullopt : std::optional<std::string>(alias));
    // An empty name from opn_basa means that nothing was opened. Without an alias from the caller,
    // the table is looked up under the name that opn_basa returned, and an empty tag leaves its
    // order alone.
    if (opened.empty()) return false;
    xbase::Table* table = table_of(alias.empty() ? opened : alias);
    return table && (tag.empty() || table->set_order(tag).ok());
}

bool StorageEditStore::append(const std::string& alias) {
    return storage::append_record(0, alias).ok() && table_of(alias) && !table_of(alias)->eof();
}

bool StorageEditStore::find(const std::string& alias, const std::string& tag,
                            const std::string& code) {
    xbase::Table* table = table_of(alias);
    if (!table) return false;
    // A screen may have the table open in another order: the code is sought in its own tag,
    // and the screen's order is given back (the record found stays current).
    const std::string screens_order = table->order();
    // With an empty tag the code is sought in the order that is set now.
    if (!tag.empty() && !table->set_order(tag).ok()) return false;
    const bool here = storage::seek_key(*table, code);
    if (!tag.empty()) (void)table->set_order(screens_order);
    return here;
}

bool StorageEditStore::go_to(const std::string& alias, const std::string& position) {
    return storage::go_to_position(alias, position);
}

bool StorageEditStore::lock(const std::string& alias) {
    return storage::rec_lock(0, alias);
}

xbase::Status StorageEditStore::write(const std::string& alias, const xbase::MemoryRecord& m) {
    xbase::Table* table = table_of(alias);
    if (!table) return {xbase::ErrorKind::kNotFound, alias + ": the table is not open"};
    return m.gather(*table);
}

std::string StorageEditStore::new_code(const std::string& family) {
    return storage::new_name(family);
}

xbase::Status StorageEditStore::put(const std::string& alias, const std::string& field,
                                    const std::string& bytes) {
    xbase::Table* table = table_of(alias);
    if (!table) return {xbase::ErrorKind::kNotFound, alias + ": the table is not open"};
    return table->put(field, xbase::Value::Text(bytes));
}

void StorageEditStore::discard(const std::string& alias, const std::string& ali_bas) {
    xbase::Table* table = table_of(alias);
    // The deletion mark comes first; D_REC is called just when that mark succeeded and a base name
    // was given.
    if (!table || !table->mark_deleted().ok()) return;
    if (!ali_bas.empty()) storage::D_REC(ali_bas);
}

void StorageEditStore::revert(const std::string& alias) {
    if (xbase::Table* table = table_of(alias)) table->discard_change();
}

void StorageEditStore::unlock(const std::string& alias) {
    storage::rec_unlock(alias);
}

void StorageEditStore::close(const std::string& alias) {
    xbase::Workspace& workspace = storage::context().workspace();
    // An alias that is not open is passed over, so closing twice does no harm.
    if (std::optional<int> area = workspace.area_of(alias)) (void)workspace.close(*area);
}

}  // namespace app
