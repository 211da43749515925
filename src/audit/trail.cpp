#include "audit/trail.h"

#include <chrono>
#include <ctime>
#include <optional>

#include <sys/stat.h>

#include "audit/store.h"
#include "storage/catalogue.h"
#include "storage/context.h"
#include "util/dates.h"
#include "util/interaction.h"

namespace audit {
namespace {

std::optional<Kind> scoped_kind;

// The logical name of a catalogue table the trail follows; empty for the others (the trail itself,
// the deletion notes, the code counters, scratch tables).
std::string followed_table(const xbase::Table& table) {
    const std::string& path = table.path();
    const size_t slash = path.find_last_of('/');
    const std::string_view file =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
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
    // A record appended in a batch needs no state before: the batch knows its new records.
    if (added && batches_.count(&table)) return;
    const std::string logical = followed_table(table);
    if (logical.empty()) return;
    Before& b = before_[{&table, table.recno()}];
    b.table = logical;
    b.added = added;
    b.deleted = table.deleted();
    b.fields = added ? Shown() : shown_fields(table, logical);
}

void Trail::after_write(xbase::Table& table) {
    if (const auto batch = batches_.find(&table);
        batch != batches_.end() && table.recno() >= batch->second.first_new) {
        // One record of a batch of appends: its values are read for the first record only,
        // since a batch of many (a generated list's lines) is written as one row a record.
        Batch& work = batch->second;
        // Unlocked and then ended with the batch, the last record is told twice.
        if (table.deleted() || table.recno() == work.last_told) return;
        Row added;
        added.table = work.table;
        added.code = record_code(table, work.table);
        added.kind = scoped_kind ? *scoped_kind : Kind::kAdd;
        if (work.added.empty()) work.first_added = shown_fields(table, work.table);
        work.last_told = table.recno();
        work.added.push_back(std::move(added));
        return;
    }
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
    const auto batch = batches_.find(&table);
    const Shown after = shown_as == Kind::kDelete ? b.fields : shown_fields(table, b.table);
    std::vector<Row> rows = diff(b.table, record_code(table, b.table), b.fields, after, shown_as);
    for (Row& r : rows) r.kind = kind;
    if (rows.empty()) return;
    if (batch != batches_.end()) {
        for (Row& r : rows) batch->second.changes.push_back(std::move(r));
        return;
    }
    write(std::move(rows));
}

void Trail::batch_begun(xbase::Table& table) {
    std::string logical = followed_table(table);
    if (logical.empty()) return;
    Batch& work = batches_[&table];
    work.table = std::move(logical);
    work.first_new = table.record_count() + 1;
}

void Trail::batch_ended(xbase::Table& table, bool written) {
    const auto it = batches_.find(&table);
    if (it == batches_.end()) return;
    Batch work = std::move(it->second);
    batches_.erase(it);
    // A record added alone (a ledger entry, a list's header) has a row per field given a value;
    // the records of a batch of many, one row each, without values.
    std::vector<Row> rows;
    if (work.added.size() == 1) {
        const Row& added = work.added.front();
        rows = diff(added.table, added.code, {}, work.first_added, Kind::kAdd);
        for (Row& r : rows) r.kind = added.kind;
    } else {
        rows = std::move(work.added);
    }
    for (Row& r : work.changes) rows.push_back(std::move(r));
    // Records of the batch that were appended but never written are forgotten with it.
    for (auto b = before_.begin(); b != before_.end();) {
        b = b->first.first == &table && b->second.added ? before_.erase(b) : std::next(b);
    }
    if (written) write(std::move(rows));
    tell_failure();  // the batch's locks went with its end
}

void Trail::lock_released() {
    tell_failure();
}

void Trail::tell_failure() {
    if (untold_.empty()) return;
    const std::string text = std::move(untold_);
    untold_.clear();
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kExclamation);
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
    xbase::Status st;
    if (!audit_current()) {
        st = audit_ ? xbase::Status() : xbase::Status(xbase::ErrorKind::kIo, open_fault_);
    }
    if (audit_) st = append_rows_into(*audit_, rows);
    if (!st.ok()) audit_.reset();  // opened afresh for the next change
    if (st.ok() || failed_) return;
    failed_ = true;
    untold_ =
        "The change was saved, but the history of changes could not be written: " + st.message() +
        "\nFurther changes of this run are saved without their history.";
}

namespace {

// The device and inode of a file; zeros when it cannot be read.
std::pair<uint64_t, uint64_t> file_id(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {0, 0};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

bool Trail::audit_current() {
    const std::string folder = storage::context().reference_folder();
    if (audit_ && folder == folder_ && file_id(file_) == file_id_) return true;
    audit_.reset();
    const xbase::Result<std::string> found = audit_file();
    if (!found.ok()) {
        open_fault_ = found.status().message();
        return false;
    }
    auto opened = xbase::Table::open(*found);
    if (!opened.ok()) {
        open_fault_ = opened.status().message();
        return false;
    }
    audit_ = std::move(*opened);
    folder_ = folder;
    file_ = *found;
    file_id_ = file_id(file_);
    return true;
}

ScopedTrail::ScopedTrail(std::string user)
    : trail_(std::move(user)), previous_(storage::set_change_trail(&trail_)) {}

ScopedTrail::~ScopedTrail() {
    storage::set_change_trail(previous_);
}

}  // namespace audit
