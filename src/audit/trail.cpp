#include "audit/trail.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include "audit/store.h"
#include "storage/catalogue.h"
#include "util/dates.h"
#include "util/interaction.h"

namespace audit {
namespace {

std::optional<Kind> scoped_kind;

// The logical name of a catalogue table the trail follows; empty for the others (the trail itself,
// the deletion notes, the code counters, scratch tables).
std::string followed_table(const xbase::Table& table) {
    const std::string file = std::filesystem::path(table.path()).filename().string();
    const storage::CatalogueEntry* entry = storage::find_entry_by_file(file);
    if (!entry || entry->name == storage::kAuditTable || entry->name == "DEL" ||
        entry->name == "GEN_KOD")
        return {};
    return entry->name;
}

std::string time_now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[9];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

ScopedKind::ScopedKind(Kind kind)
    : previous_(scoped_kind.value_or(Kind::kChange)), had_previous_(scoped_kind.has_value()) {
    scoped_kind = kind;
}

ScopedKind::~ScopedKind() {
    if (had_previous_) {
        scoped_kind = previous_;
    } else {
        scoped_kind.reset();
    }
}

Trail::Trail(std::string user) : user_(std::move(user)) {}
Trail::~Trail() = default;

void Trail::before_change(xbase::Table& table, bool added) {
    const std::string logical = followed_table(table);
    if (logical.empty()) return;
    Before& b = before_[{&table, table.recno()}];
    b.table = logical;
    b.added = added;
    b.deleted = table.deleted();
    b.fields = added ? Shown() : shown_fields(table, logical);
}

void Trail::after_write(xbase::Table& table) {
    const auto it = before_.find({&table, table.recno()});
    if (it == before_.end()) return;
    const Before b = std::move(it->second);
    before_.erase(it);
    const bool deleted = table.deleted();
    Kind kind = Kind::kChange;
    if (b.added || (b.deleted && !deleted)) {
        if (deleted) return;  // appended and deleted again: no change
        kind = Kind::kAdd;
    } else if (deleted) {
        if (b.deleted) return;
        kind = Kind::kDelete;
    }
    // What the rows show: the fields given a value (an addition), the values removed (a
    // deletion), the fields that differ (a change); an acceptance or a posting names its kind.
    const Kind shown_as = kind;
    if (scoped_kind && kind != Kind::kDelete) kind = *scoped_kind;
    const Shown after = shown_as == Kind::kDelete ? b.fields : shown_fields(table, b.table);
    std::vector<Row> rows = diff(b.table, record_code(table, b.table), b.fields, after, shown_as);
    for (Row& r : rows) r.kind = kind;
    if (rows.empty()) return;
    if (auto batch = batches_.find(&table); batch != batches_.end()) {
        for (Row& r : rows) batch->second.push_back(std::move(r));
        return;
    }
    write(std::move(rows));
}

void Trail::batch_begun(xbase::Table& table) {
    if (!followed_table(table).empty()) batches_[&table];
}

void Trail::batch_ended(xbase::Table& table, bool written) {
    const auto it = batches_.find(&table);
    if (it == batches_.end()) return;
    std::vector<Row> rows = std::move(it->second);
    batches_.erase(it);
    // Records of the batch that were appended but never written are forgotten with it.
    for (auto b = before_.begin(); b != before_.end();) {
        b = b->first.first == &table && b->second.added ? before_.erase(b) : std::next(b);
    }
    if (written) write(std::move(rows));
}

void Trail::write(std::vector<Row> rows) {
    if (rows.empty()) return;
    const xbase::Date today = util::today();
    const std::string time = time_now();
    for (Row& r : rows) {
        r.date = today;
        r.time = time;
        r.user = user_;
    }
    const xbase::Status st = append_rows(rows);
    if (st.ok() || failed_) return;
    failed_ = true;
    util::interaction().ask(
        "The change was saved, but the history of changes could not be written: " + st.message() +
            "\nFurther changes of this run are saved without their history.",
        util::Buttons::kOk, util::Icon::kExclamation);
}

ScopedTrail::ScopedTrail(std::string user)
    : trail_(std::move(user)), previous_(storage::set_change_trail(&trail_)) {}

ScopedTrail::~ScopedTrail() {
    storage::set_change_trail(previous_);
}

}  // namespace audit
