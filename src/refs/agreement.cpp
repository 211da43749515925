#include "refs/agreement.h"

#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace refs {

void propose_items(Agreement& agreement) {
    for (size_t i = 0; i < agreement.items.size(); ++i) {
        AgreementItem& item = agreement.items[i];
        // Without a line code, save_agreement appends a new line for the item instead of writing
        // over the line it was loaded from.
        item.kod_line.clear();
        item.base = i >= 2;  // the first two items in the national currency
        item.own = true;
        item.inc = true;
    }
}

// Setting a charterer changes no item's marks; clearing it forces every item back to the owner's
// expense.
void apply_charterer_rule(Agreement& agreement, bool chartered) {
    agreement.chartered = chartered;
    if (chartered) return;
    for (AgreementItem& item : agreement.items) item.own = true;
}

void set_base(Agreement& agreement, size_t index, bool on) {
    if (index >= agreement.items.size()) return;
    AgreementItem& item = agreement.items[index];
    item.base = on;
    // Switching the base mark on again does not restore the earlier value: an item with own false
    // ends with own true after off and on.
    if (!on) item.own = true;
}

bool set_own(Agreement& agreement, size_t index, bool on) {
    if (index >= agreement.items.size()) return false;
    AgreementItem& item = agreement.items[index];
    // Nothing is stored here; the answer tells whether the request matches the mark already held.
    // With own true, asking for true answers true and asking for false answers false, so the
    // caller knows to reset its box.
    if (!item.base) return on == item.own;
    item.own = on;
    return true;
}

void set_included(Agreement& agreement, size_t index, bool on) {
    if (index < agreement.items.size()) agreement.items[index].inc = on;
}

Agreement load_agreement(AgreementStore& store, const std::string& kod_f, bool chartered) {
    Agreement agreement;
    agreement.chartered = chartered;
    agreement.items = store.item_types();
    for (AgreementItem& item : agreement.items) {
        // An unsaved period has no code to search by, so the store is not asked and every mark
        // comes out false, just as for a type without a line.
        std::optional<AgreementItem> line =
            kod_f.empty() ? std::nullopt : store.find_line(kod_f, item.kod_typ);
        item.kod_line = line ? line->kod_line : std::string();
        item.base = line && line->base;
        item.own = line && line->own;
        item.inc = line && line->inc;
    }
    return agreement;
}

xbase::Status save_agreement(AgreementStore& store, Agreement& agreement,
                             const std::string& kod_f) {
    xbase::Status first_failure;
    for (AgreementItem& item : agreement.items) {
        bool refused = false;
        const bool has_line =
            !util::blank(item.kod_line) && store.lock_line(item.kod_line, refused);
        if (!has_line) {
            if (refused) continue;
            std::string code = store.add_line(kod_f, item.kod_typ);
            if (code.empty()) continue;  // a cancelled append writes over no other line
            item.kod_line = std::move(code);
        }
        xbase::Status written = store.write_marks(item);
        const xbase::Status unlocked = store.unlock_line();
        if (written.ok()) written = unlocked;
        if (!written.ok() && first_failure.ok()) first_failure = written;
    }
    return first_failure;
}

struct StorageAgreementStore::Lines {
    storage::TableHandle table{"TABTYP"};
};

StorageAgreementStore::StorageAgreementStore() = default;

// Defined here because unique_ptr needs the complete type Lines to delete it.
StorageAgreementStore::~StorageAgreementStore() = default;

// Opens TABTYP on first use and keeps the handle as long as the store lives, so the position and
// the lock carry over from one call to the next. Null means the handle holds no table.
StorageAgreementStore::Lines* StorageAgreementStore::lines() {
    if (!lines_) lines_ = std::make_unique<Lines>();
    return lines_->table ? lines_.get() : nullptr;
}

std::vector<AgreementItem> StorageAgreementStore::item_types() {
    std::vector<AgreementItem> types;
    storage::TableHandle saltyp("SALTYP");
    // The name order comes from this tag; if it cannot be set, the list stays empty rather than
    // coming back unordered.
    if (!saltyp || !saltyp->set_order("name_typ").ok()) return types;
    for (auto s = saltyp->go_top(); s.ok() && !saltyp->eof(); s = saltyp->skip(1)) {
        AgreementItem item;
        item.kod_typ = storage::field_text(*saltyp, "kod_typ");
        item.name = storage::field_text(*saltyp, "name_typ");
        types.push_back(std::move(item));
    }
    return types;
}

std::optional<AgreementItem> StorageAgreementStore::find_line(const std::string& kod_f,
                                                              const std::string& kod_typ) {
    Lines* l = lines();
    if (!l || !l->table->set_order("kod_f").ok()) return std::nullopt;
    xbase::Table& table = *l->table.table();
    // The key is both codes run together, so "A" + "BC" and "AB" + "C" would seek the same text.
    // Comparing each field on its own settles which line was found.
    if (!storage::seek_key(table, kod_f + kod_typ) ||
        storage::field_text(table, "kod_f") != kod_f ||
        storage::field_text(table, "kod_typ") != kod_typ) {
        return std::nullopt;
    }
    AgreementItem line;
    line.kod_typ = kod_typ;
    line.kod_line = storage::field_text(table, "kod_line");
    line.base = storage::field_logical(table, "isusd");
    line.own = storage::field_logical(table, "isown");
    line.inc = storage::field_logical(table, "isinc");
    return line;
}

bool StorageAgreementStore::lock_line(const std::string& kod_line, bool& refused) {
    // Set again only after the line has been found, so false with refused unset tells
    // save_agreement to append.
    refused = false;
    Lines* l = lines();
    if (!l || !l->table->set_order("kod_line").ok()) return false;
    xbase::Table& table = *l->table.table();
    if (!storage::seek_key(table, kod_line) || storage::field_text(table, "kod_line") != kod_line) {
        return false;
    }
    if (l->table.lock()) return true;
    refused = true;
    return false;
}

std::string StorageAgreementStore::add_line(const std::string& kod_f, const std::string& kod_typ) {
    Lines* l = lines();
    if (!l) return {};
    xbase::Table& table = *l->table.table();
    // A cancelled append leaves the table where it was: no other record is overwritten.
    if (!l->table.append()) return {};
    // The code is drawn inside the new record's lock, so a cancelled append uses none.
    std::string code = storage::new_name("TBTP");
    xbase::Status put = table.put("kod_f", xbase::Value::Text(kod_f));
    if (put.ok()) put = table.put("kod_line", xbase::Value::Text(code));
    if (put.ok()) put = table.put("kod_typ", xbase::Value::Text(kod_typ));
    if (!put.ok()) {
        // The appended record keeps its blank fields; the agreement reports the item unsaved.
        const xbase::Status unlocked = l->table.unlock();
        return {};
    }
    return code;
}

xbase::Status StorageAgreementStore::write_marks(const AgreementItem& item) {
    Lines* l = lines();
    if (!l) return {xbase::ErrorKind::kNotFound, "TABTYP: the table is not open"};
    xbase::Table& table = *l->table.table();
    // Writes to whatever record the handle stands on and does not seek item.kod_line, so the line
    // must already be current and locked. The first failing put stops the rest.
    xbase::Status written = table.put("isusd", xbase::Value::Logical(item.base));
    if (written.ok()) written = table.put("isown", xbase::Value::Logical(item.own));
    if (written.ok()) written = table.put("isinc", xbase::Value::Logical(item.inc));
    return written;
}

xbase::Status StorageAgreementStore::unlock_line() {
    Lines* l = lines();
    if (!l) return {xbase::ErrorKind::kNotFound, "TABTYP: the table is not open"};
    return l->table.unlock();
}

}  // namespace refs
