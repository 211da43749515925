#include "table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <sys/mman.h>

#include "coding.h"
#include "dbc.h"
#include "index_factory.h"
#include "names.h"
#include "number_field.h"

namespace xbase {
Table::Table(std::string path, OpenOptions options) : path_(std::move(path)), options_(options) {}

Table::~Table() {
    (void)close();
}

// ---------------------------------------------------------------------------------------------
// Creating and opening

Status Table::create(const std::string& path, const std::vector<FieldSpec>& layout, Env& env) {
    return create_file(path, layout, OpenMode::kCreate, env);
}

Status Table::create_new(const std::string& path, const std::vector<FieldSpec>& layout, Env& env) {
    return create_file(path, layout, OpenMode::kCreateNew, env);
}

Status Table::create_file(const std::string& path, const std::vector<FieldSpec>& layout,
                          OpenMode mode, Env& env) {
    auto header = make_dbf_header(layout, path);
    if (!header) return header.status();
    auto file = env.open(path, mode);
    if (!file) return file.status();
    std::string bytes = encode_dbf_header(*header);
    bytes.push_back(static_cast<char>(kDbfEndOfFile));
    XB_RETURN_IF_ERROR((*file)->write_at(0, bytes.data(), bytes.size()));
    std::string memo_path = sibling_path(path, ".fpt");
    if (header->has_memo_fields()) return MemoFile::create(memo_path, kDefaultMemoBlockSize, env);
    return {};
}

Result<std::unique_ptr<Table>> Table::open(const std::string& path, const OpenOptions& options) {
    if (!options.read_only) {
        XB_RETURN_IF_ERROR(finish_interrupted_pack(find_case_insensitive(path),
                                                   options.env ? *options.env : default_env()));
    }
    std::unique_ptr<Table> table(new Table(find_case_insensitive(path), options));
    XB_RETURN_IF_ERROR(table->open_files());
    XB_RETURN_IF_ERROR(table->go_top());
    return table;
}

Status Table::open_files() {
    auto file = env().open(path_, options_.read_only ? OpenMode::kReadOnly : OpenMode::kReadWrite);
    if (!file) return file.status();
    file_ = std::move(*file);
    auto header = read_dbf_header(*file_);
    if (!header) return header.status();
    header_ = std::move(*header);
    // Tables of a container do not always set the flag for it (0x04): the backlink tells.
    apply_container_names(path_, header_.backlink, header_.fields);
    has_cdx_flag_ = (header_.table_flags & kTableHasCdx) != 0;

    auto lock = env().attach_lock(*file_);
    if (!lock) return lock.status();
    lock_ = std::move(*lock);
    if (options_.exclusive) {
        if (lock_->held_in_process(kOpenLock, 1)) {
            return {ErrorKind::kInUse, path_ + ": the table is already open in another work area"};
        }
        if (!lock_->try_lock(kOpenLock, 1, LockMode::kExclusive).ok()) {
            return {ErrorKind::kInUse, path_ + ": the table is in use by another workstation"};
        }
    } else if (lock_->held_exclusively_in_process(kOpenLock, 1) ||
               !lock_->try_lock(kOpenLock, 1, LockMode::kShared).ok()) {
        return {ErrorKind::kInUse,
                path_ + ": the table is open exclusively by another workstation"};
    }

    if (header_.has_memo_fields()) {
        std::string memo_path = sibling_path(path_, ".fpt");
        if (env().exists(memo_path)) {
            auto memo = MemoFile::open(memo_path, options_.read_only, !options_.exclusive, env());
            if (!memo) return memo.status();
            memo_ = std::move(*memo);
        }
    }
    record_ = header_.blank_record();
    auto count = count_records();
    if (!count) return count.status();
    if (!options_.read_only) XB_RETURN_IF_ERROR(repair_count());

    std::string cdx = index_path();
    if (!options_.skip_index && env().exists(cdx)) {
        auto index = open_structural_index(cdx, header_.fields, options_.exclusive,
                                           options_.read_only, env(), this);
        if (!index) return index.status();
        index_ = std::move(*index);
    } else if (has_cdx_flag_ && !env().exists(cdx)) {
        index_missing_ = true;
    }
    return {};
}

// A writer that stopped between its records and the count after them (or whose count write
// failed) leaves whole records past the header's count. The engine counts records by the file's
// size, so they are the table's; the count in the header, which other programs read, is set to
// them here. Under the header lock in shared use: a writer holding it is appending and writes
// its own count. A count above the records the file holds is left as it is (it tells of a file
// cut short, which verify names).
Status Table::repair_count() {
    if (count_ <= header_.record_count) return {};
    const bool shared = !options_.exclusive;
    if (shared && (lock_->held_exclusively_in_process(header_lock_offset(), 1) ||
                   !lock_->try_lock(header_lock_offset(), 1, LockMode::kExclusive).ok()))
        return {};
    Status st = [&]() -> Status {
        unsigned char stated[4];
        XB_RETURN_IF_ERROR(file_->read_exact(4, stated, sizeof stated, "the record count"));
        header_.record_count = load_le32(stated);
        auto counted = count_records();
        if (!counted) return counted.status();
        if (*counted <= header_.record_count) return {};
        XB_RETURN_IF_ERROR(write_count(*counted));
        header_.record_count = *counted;
        return {};
    }();
    if (shared) lock_->unlock(header_lock_offset(), 1);
    return st;
}

Status Table::close() {
    if (!file_) return {};
    Status st = end_appends();
    Status flushed = file_ && !options_.read_only ? flush() : Status{};
    if (st.ok()) st = flushed;
    index_holds_ = std::min(index_holds_, 1);  // closing ends every hold
    Status released = release_index();
    if (st.ok()) st = released;
    cursor_.reset();
    index_.reset();
    memo_.reset();
    unmap();
    if (lock_) lock_->unlock_all();
    lock_.reset();
    file_.reset();
    return st;
}

std::optional<int> Table::field_index(std::string_view name) const {
    for (size_t i = 0; i < header_.fields.size(); ++i) {
        const auto& f = header_.fields[i];
        if (same_name(f.name, name)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::string Table::index_path() const {
    return sibling_path(path_, ".cdx");
}

// ---------------------------------------------------------------------------------------------
// Records

// A move that failed leaves the table at its end, so that a walk which does not look at each
// step's result ends there instead of standing on one record for ever; read_fault tells why.
void Table::failed_move(const Status& st) {
    note_fault(st);
    set_eof();
}

void Table::note_fault(const Status& st) {
    if (read_fault_.ok() && (st.kind() == ErrorKind::kIo || st.kind() == ErrorKind::kCorrupt))
        read_fault_ = st;
}

uint32_t Table::record_count() {
    // When the size cannot be read, the count last read stands.
    (void)count_records();
    return count_;
}

Result<uint32_t> Table::count_records() {
    // In exclusive use, or while this open holds the header lock for its appends, nobody else
    // appends, and batched appends are not in the file yet.
    if ((options_.exclusive || appending_) && counted_) return count_;
    auto size = file_->size();
    if (!size) return size.status();
    counted_ = true;
    uint64_t n =
        *size < header_.header_length ? 0 : (*size - header_.header_length) / header_.record_length;
    count_ = static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX - 1));
    return count_;
}

Result<std::string> Table::read_record(uint32_t recno) {
    if (recno == recno_ && !eof_ && dirty_) return record_;
    if (const char* cached = cached_record(recno))
        return std::string(cached, header_.record_length);
    // Exclusive use reads ahead when records are read in order (index builds, verify).
    const size_t window_records = window_.size() / header_.record_length;
    if (options_.exclusive && recno <= count_ &&
        (recno == 1 || recno == window_first_ + window_records)) {
        XB_RETURN_IF_ERROR(fill_window(recno));
        if (const char* cached = cached_record(recno))
            return std::string(cached, header_.record_length);
    }
    std::string bytes(header_.record_length, '\0');
    auto got = file_->read_at(record_offset(recno), bytes.data(), bytes.size());
    if (!got) return got.status();
    if (*got != bytes.size()) {
        return Status{ErrorKind::kCorrupt,
                      path_ + ": record " + std::to_string(recno) + " is truncated"};
    }
    return bytes;
}

// The bytes of a record held in memory: appended and not yet written, or in the read-ahead window.
const char* Table::cached_record(uint32_t recno) const {
    const size_t rl = header_.record_length;
    if (!pending_.empty() && recno >= pending_first_ &&
        recno < pending_first_ + pending_.size() / rl) {
        return pending_.data() + (recno - pending_first_) * rl;
    }
    if (recno >= window_first_ && recno < window_first_ + window_.size() / rl) {
        return window_.data() + (recno - window_first_) * rl;
    }
    return nullptr;
}

// Reads the records from `recno` on, as many as fit the read-ahead window, for a forward scan.
Status Table::fill_window(uint32_t recno) {
    const size_t rl = header_.record_length;
    size_t n = std::min<size_t>(std::max<size_t>(1, kWindowBytes / rl), count_ - recno + 1);
    window_.resize(n * rl);
    auto got = file_->read_at(record_offset(recno), window_.data(), window_.size());
    if (!got) {
        window_.clear();
        return got.status();
    }
    window_.resize(*got / rl * rl);
    window_first_ = recno;
    return {};
}

void Table::drop_window() {
    window_.clear();
}

// The record's bytes in the mapping of the file, mapping the file afresh when it has grown past
// the mapping; nullptr when the record lies beyond the file or the file cannot be mapped.
const char* Table::mapped_record(uint32_t recno) {
    const uint64_t end = record_offset(recno) + header_.record_length;
    if (end > map_size_) {
        const int fd = file_->descriptor();
        auto size = file_->size();
        if (fd < 0 || !size || *size < end) return nullptr;
        unmap();
        void* p = ::mmap(nullptr, static_cast<size_t>(*size), PROT_READ, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) return nullptr;
        map_ = static_cast<const char*>(p);
        map_size_ = static_cast<size_t>(*size);
    }
    return map_ + record_offset(recno);
}

void Table::unmap() {
    if (map_) ::munmap(const_cast<char*>(map_), map_size_);
    map_ = nullptr;
    map_size_ = 0;
}

Status Table::load(uint32_t recno, bool scanning, bool ordered) {
    cursor_on_current_ = false;
    if (scanning && !cached_record(recno) && recno <= count_)
        XB_RETURN_IF_ERROR(fill_window(recno));
    const char* cached = cached_record(recno);
    if (!cached && ordered) cached = mapped_record(recno);
    if (cached) {
        // The current record always has the record length; copying in place skips assign's checks.
        if (record_.size() == header_.record_length)
            std::memcpy(record_.data(), cached, record_.size());
        else
            record_.assign(cached, header_.record_length);
    } else {
        auto bytes = read_record(recno);
        if (!bytes) return bytes.status();
        record_ = std::move(*bytes);
    }
    recno_ = recno;
    eof_ = false;
    dirty_ = false;
    return {};
}

void Table::set_eof() {
    cursor_on_current_ = false;
    recno_ = count_ + 1;
    eof_ = true;
    record_ = header_.blank_record();
    dirty_ = false;
}

bool Table::visible(std::string_view record) const {
    if (!show_deleted_ && !record.empty() && record[0] == kRecordDeleted) return false;
    if (filter_) {
        auto v = filter_->evaluate(record);
        if (!v || v->type != ValueType::kLogical || !v->logical) return false;
    }
    return true;
}

Status Table::write_record(uint32_t recno, std::string_view bytes) {
    const size_t rl = header_.record_length;
    if (!pending_.empty() && recno >= pending_first_ &&
        recno < pending_first_ + pending_.size() / rl) {
        pending_.replace((recno - pending_first_) * rl, rl, bytes);
        return {};
    }
    if (recno >= window_first_ && recno < window_first_ + window_.size() / rl) {
        window_.replace((recno - window_first_) * rl, rl, bytes);
    }
    return file_->write_at(record_offset(recno), bytes.data(), bytes.size());
}

Status Table::write_count(uint32_t count) {
    unsigned char head[8];
    store_update_date(head + 1);
    store_le32(head + 4, count);
    return file_->write_at(1, head + 1, 7);
}

Status Table::require_writable(std::string_view what) const {
    if (options_.read_only) {
        return {ErrorKind::kAccessDenied,
                path_ + ": the table is open read-only; cannot " + std::string(what)};
    }
    if (broken_) {
        return {ErrorKind::kIo, path_ + ": a pack or reindex did not finish; cannot " +
                                    std::string(what) + " before the table is opened again"};
    }
    return {};
}

Status Table::require_lock_for_write() const {
    if (options_.exclusive || record_locked(recno_)) return {};
    return {ErrorKind::kInvalidArgument,
            path_ + ": record " + std::to_string(recno_) + " must be locked before it is changed"};
}

// Keeps the record's bytes as they were before its first change, for the index.
void Table::begin_change() {
    if (!dirty_ && !index_pending_) original_ = record_;
}

// With an index, the record and its keys change as one update: in shared use under the index
// lock, taken before anything is written; a record already in the file is marked in the index
// before it is written, so a writer that stops in between leaves it to be indexed again.
Status Table::store_current() {
    if (eof_ || (!dirty_ && !unindexed_append_ && !index_pending_)) return {};
    cursor_on_current_ = false;
    if (appending_ && batched(recno_)) {
        // Kept in memory; its keys go in with the batch.
        if (dirty_) XB_RETURN_IF_ERROR(write_record(recno_, record_));
        dirty_ = false;
        unindexed_append_ = false;
        index_pending_ = false;
        return {};
    }
    if (!index_) {
        if (dirty_) XB_RETURN_IF_ERROR(write_record(recno_, record_));
        dirty_ = false;
        unindexed_append_ = false;
        index_pending_ = false;
        return {};
    }
    // Taking the index lock may index again a record another writer left half-done, from the
    // file: no read-ahead copy may stand in for it.
    if (!options_.exclusive) drop_window();
    XB_RETURN_IF_ERROR(index_->begin_update());
    Status st;
    if (dirty_ && !batched(recno_)) st = index_->mark_update(recno_, recno_);
    if (st.ok() && dirty_) {
        st = write_record(recno_, record_);
        if (st.ok()) {
            dirty_ = false;
            index_pending_ = true;
        }
    }
    if (st.ok()) {
        // A new record enters the index once, with the values it was given. Done again after a
        // failure, the index keeps one entry per key.
        st = unindexed_append_ ? index_->record_appended(recno_, record_)
                               : index_->record_changed(recno_, original_, record_);
    }
    Status ended = index_->end_update(st.ok());
    if (!st.ok()) return st;
    // The record's keys are in (or, when the commit failed, the mark left in the index has them
    // indexed again by the next lock, this table's own too).
    unindexed_append_ = false;
    index_pending_ = false;
    return ended;
}

Status Table::hold_index() {
    if (!index_ || options_.exclusive || options_.read_only) return {};
    if (index_holds_ > 0) {
        ++index_holds_;
        return {};
    }
    // As for every change: what another writer left half-done is indexed again from the file.
    drop_window();
    XB_RETURN_IF_ERROR(index_->begin_update());
    index_holds_ = 1;
    return {};
}

Status Table::release_index() {
    if (index_holds_ == 0) return {};
    Status st = store_current();
    if (--index_holds_ > 0) return st;
    Status ended = index_->end_update(true);
    return st.ok() ? ended : st;
}

bool Table::batched(uint32_t recno) const {
    return !pending_.empty() && recno >= pending_first_;
}

Status Table::flush() {
    if (broken_) return {};  // nothing to write: the next open finishes the pack
    XB_RETURN_IF_ERROR(store_current());
    XB_RETURN_IF_ERROR(flush_appends());
    return index_ ? index_->flush() : Status{};
}

// Exclusive use, and shared use between begin_appends and end_appends, batch appended records in
// memory; this writes them, their end-of-file mark and the record count. Exclusive use indexed
// their keys as each was stored; shared use puts them in now, after the write.
Status Table::flush_appends() {
    if (pending_.empty()) return {};
    // The index is marked until its next flush (exclusive use) or the end of the update: a
    // writer that stops before it leaves these records to be indexed again from the file.
    if (index_) XB_RETURN_IF_ERROR(index_->mark_update(pending_first_, count_));
    pending_.push_back(static_cast<char>(kDbfEndOfFile));
    Status st = file_->write_at(record_offset(pending_first_), pending_.data(), pending_.size());
    pending_.pop_back();
    if (st.ok()) st = write_count(count_);
    const size_t rl = header_.record_length;
    if (st.ok() && appending_ && index_) {
        for (uint32_t recno = pending_first_; st.ok() && recno <= count_; ++recno) {
            const size_t at = size_t{recno - pending_first_} * rl;
            st = index_->record_appended(recno, std::string_view(pending_).substr(at, rl));
        }
    }
    if (!st.ok() && appending_) {
        // None of the batch is added: cut it off again, so that the table holds no record its
        // index does not know (the mark has the next lock look at them as well).
        // The count goes back first: a stop in between leaves whole records past it, which
        // the next open counts (and indexes again, by the mark), never a count above them.
        if (write_count(pending_first_ - 1).ok() &&
            file_->truncate(record_offset(pending_first_)).ok()) {
            const char eof = static_cast<char>(kDbfEndOfFile);
            (void)file_->write_at(record_offset(pending_first_), &eof, 1);
        }
        count_ = pending_first_ - 1;
        pending_.clear();
        set_eof();
        return st;
    }
    if (!st.ok()) {
        // The records stay batched, to be written by the next flush; the keys already in the
        // index may go to its file first, so its mark stays for the next open.
        if (index_) (void)index_->end_update(false);
        return st;
    }
    pending_.clear();
    pending_first_ = count_ + 1;
    return {};
}

// Locks of opens in one process do not exclude each other; a header lock held past one append
// is another open's batch of appends, whose records are not in the file yet.
Status Table::refuse_during_appends_elsewhere() const {
    if (!lock_->held_exclusively_in_process(header_lock_offset(), 1)) return {};
    return {ErrorKind::kRecordInUse,
            path_ + ": records are being appended to the table in another work area"};
}

Status Table::begin_appends() {
    if (options_.exclusive || appending_) return {};
    XB_RETURN_IF_ERROR(require_writable("append records"));
    XB_RETURN_IF_ERROR(refuse_during_appends_elsewhere());
    XB_RETURN_IF_ERROR(store_current());
    drop_window();
    // The index lock before the header lock, as for every append.
    if (index_) XB_RETURN_IF_ERROR(index_->begin_update());
    Status st = lock_->try_lock(header_lock_offset(), 1, LockMode::kExclusive);
    if (st.ok()) {
        auto counted = count_records();
        if (!counted) {
            lock_->unlock(header_lock_offset(), 1);
            st = counted.status();
        }
    }
    if (!st.ok()) {
        if (index_) (void)index_->end_update(true);
        return st;
    }
    appending_ = true;
    pending_first_ = count_ + 1;
    return {};
}

Status Table::end_appends() {
    if (!appending_) return {};
    Status st = store_current();
    if (st.ok()) st = flush_appends();
    return finish_appends(st);
}

void Table::drop_appends() {
    if (appending_) (void)finish_appends({ErrorKind::kInvalidArgument, "dropped"});
}

// Releases the locks of a batch of appends; after `st` failed, the records still kept in memory
// are dropped.
Status Table::finish_appends(Status st) {
    if (!st.ok()) {
        if (!pending_.empty()) count_ = pending_first_ - 1;
        pending_.clear();
        dirty_ = false;
        unindexed_append_ = false;
        set_eof();
    }
    lock_->unlock(header_lock_offset(), 1);
    appending_ = false;
    if (index_) {
        Status ended = index_->end_update(st.ok());
        if (st.ok()) st = ended;
    }
    return st;
}

// ---------------------------------------------------------------------------------------------
// Moving

Status Table::go_top() {
    Status st = go_top_here();
    if (!st.ok()) failed_move(st);
    return st;
}

Status Table::go_top_here() {
    XB_RETURN_IF_ERROR(store_current());
    if (!options_.exclusive) drop_window();
    bof_ = false;
    if (cursor_) {
        auto e = cursor_->first();
        if (!e) return e.status();
        XB_RETURN_IF_ERROR(walk_to_visible(*e, 1));
    } else {
        record_count();
        XB_RETURN_IF_ERROR(seek_visible_forward(0, 1));
    }
    if (eof_) bof_ = true;
    return {};
}

Status Table::go_bottom() {
    Status st = go_bottom_here();
    if (!st.ok()) failed_move(st);
    return st;
}

Status Table::go_bottom_here() {
    XB_RETURN_IF_ERROR(store_current());
    if (!options_.exclusive) drop_window();
    bof_ = false;
    if (cursor_) {
        auto e = cursor_->last();
        if (!e) return e.status();
        XB_RETURN_IF_ERROR(walk_to_visible(*e, -1));
    } else {
        record_count();
        uint32_t r = count_;
        for (; r >= 1; --r) {
            XB_RETURN_IF_ERROR(load(r));
            if (visible(record_)) break;
        }
        if (r == 0) set_eof();
    }
    if (eof_) bof_ = true;
    return {};
}

// From the entry the cursor stands on, moves in tag order to the first visible record; EOF when
// there is none.
Status Table::walk_to_visible(std::optional<IndexEntry> entry, int step) {
    while (entry) {
        XB_RETURN_IF_ERROR(position_on_entry(entry));
        if (visible(record_)) return {};
        auto e = step > 0 ? cursor_->next() : cursor_->prev();
        if (!e) return e.status();
        entry = *e;
    }
    record_count();
    set_eof();
    return {};
}

Status Table::scan_blocks(
    const std::function<bool(uint32_t first, std::string_view block)>& visit_block) {
    XB_RETURN_IF_ERROR(flush());
    const size_t rl = header_.record_length;
    const uint32_t count = record_count();
    const size_t per_read = std::max<size_t>(1, kScanBytes / rl);
    std::string buffer(std::min<size_t>(per_read, count) * rl, '\0');
    for (uint32_t first = 1; first <= count;) {
        const size_t n = std::min<size_t>(per_read, count - first + 1);
        auto got = file_->read_at(record_offset(first), buffer.data(), n * rl);
        if (!got) return got.status();
        const size_t whole = *got / rl;
        if (!visit_block(first, std::string_view(buffer.data(), whole * rl))) return {};
        if (whole < n) break;  // the file ended early (another workstation packed or truncated)
        first += static_cast<uint32_t>(n);
    }
    return {};
}

Status Table::sum_column(ColumnSum& sum) {
    if (filter_ || show_deleted_) {
        return scan([&](uint32_t, std::string_view record) {
            sum.add(record);
            return true;
        });
    }
    const size_t rl = header_.record_length;
    return scan_blocks([&](uint32_t, std::string_view block) {
        sum.add_records(block, rl, true);
        return true;
    });
}

Status Table::go_to(uint32_t recno) {
    Status st = go_to_here(recno);
    if (!st.ok()) note_fault(st);
    return st;
}

Status Table::go_to_here(uint32_t recno) {
    XB_RETURN_IF_ERROR(store_current());
    if (!options_.exclusive) drop_window();
    if (recno > count_) record_count();
    if (recno < 1 || recno > count_) {
        return {ErrorKind::kInvalidArgument, path_ + ": record " + std::to_string(recno) +
                                                 " is out of range (1 to " +
                                                 std::to_string(count_) + ")"};
    }
    bof_ = false;
    XB_RETURN_IF_ERROR(load(recno));
    if (cursor_) {
        auto e = cursor_->locate(recno, record_);
        if (!e) return e.status();
        cursor_on_current_ = e->has_value();
    }
    return {};
}

// Moves from record `from` in record order by |n| visible records in the direction of n.
Status Table::seek_visible_forward(uint32_t from, int64_t n) {
    int step = n > 0 ? 1 : -1;
    int64_t remaining = n > 0 ? n : -n;
    int64_t r = from;
    while (remaining > 0) {
        int64_t next = r + step;
        if (step > 0 && next > count_) {
            record_count();
            if (next > count_) {
                set_eof();
                return {};
            }
        }
        if (step < 0 && next < 1) {
            XB_RETURN_IF_ERROR(seek_visible_forward(0, 1));
            bof_ = true;
            return {};
        }
        XB_RETURN_IF_ERROR(load(static_cast<uint32_t>(next), step > 0));
        r = next;
        if (visible(record_)) --remaining;
    }
    return {};
}

Status Table::skip(int64_t n) {
    Status st = skip_here(n);
    if (!st.ok()) failed_move(st);
    return st;
}

Status Table::skip_here(int64_t n) {
    XB_RETURN_IF_ERROR(store_current());
    bof_ = false;
    if (cursor_) return skip_in_order(n);
    if (n == 0) return eof_ ? Status{} : load(recno_);
    uint32_t from = eof_ ? (record_count(), count_ + 1) : recno_;
    if (eof_ && n > 0) return {};
    return seek_visible_forward(from, n);
}

Status Table::position_on_entry(const std::optional<IndexEntry>& entry) {
    if (!entry) {
        record_count();
        set_eof();
        return {};
    }
    if (entry->recno > count_) record_count();
    if (entry->recno < 1 || entry->recno > count_) {
        return {ErrorKind::kCorrupt, index_path() + ": the index names record " +
                                         std::to_string(entry->recno) +
                                         ", which the table does not have"};
    }
    XB_RETURN_IF_ERROR(load(entry->recno, false, true));
    cursor_on_current_ = true;
    return {};
}

Status Table::skip_in_order(int64_t n) {
    int step = n >= 0 ? 1 : -1;
    int64_t remaining = n >= 0 ? n : -n;
    if (eof_) {
        if (step > 0) return {};
        auto e = cursor_->last();
        if (!e) return e.status();
        XB_RETURN_IF_ERROR(position_on_entry(*e));
        if (eof_) {
            bof_ = true;
            return {};
        }
        if (visible(record_)) --remaining;
    } else if (!cursor_on_current_) {
        // The cursor stands elsewhere (or the record's key changed): find the record's entry.
        auto e = cursor_->locate(recno_, record_);
        if (!e) return e.status();
    }
    if (n == 0 && !eof_) return load(recno_);
    while (remaining > 0) {
        auto e = step > 0 ? cursor_->next() : cursor_->prev();
        if (!e) return e.status();
        if (!*e) {
            if (step > 0) {
                set_eof();
                return {};
            }
            auto first = cursor_->first();
            if (!first) return first.status();
            XB_RETURN_IF_ERROR(position_on_entry(*first));
            if (!eof_ && !visible(record_)) XB_RETURN_IF_ERROR(skip_in_order(1));
            bof_ = true;
            return {};
        }
        XB_RETURN_IF_ERROR(position_on_entry(*e));
        if (visible(record_)) --remaining;
    }
    return {};
}

Status Table::set_filter(std::string_view expression) {
    if (expression.empty()) {
        filter_.reset();
        return {};
    }
    auto compiled = Expression::compile(expression, header_.fields);
    if (!compiled) return compiled.status();
    if (compiled->type() != ValueType::kLogical) {
        return {ErrorKind::kExpression,
                path_ + ": the filter \"" + std::string(expression) + "\" is not logical"};
    }
    filter_ = std::move(*compiled);
    return {};
}

Status Table::set_order(std::string_view tag) {
    XB_RETURN_IF_ERROR(store_current());
    if (tag.empty()) {
        cursor_.reset();
        order_name_.clear();
        return {};
    }
    if (!index_) {
        return {ErrorKind::kIndexMissing,
                path_ + ": the table has no index, so no order " + std::string(tag)};
    }
    auto cursor = index_->cursor(tag);
    if (!cursor) return cursor.status();
    cursor_ = std::move(*cursor);
    order_name_ = upper_ascii(tag);
    if (!eof_) {
        auto e = cursor_->locate(recno_, record_);
        if (!e) return e.status();
        cursor_on_current_ = e->has_value();
    }
    return {};
}

Result<bool> Table::seek(const ExprValue& value) {
    Result<bool> found = seek_here(value);
    if (!found.ok()) failed_move(found.status());
    return found;
}

Result<bool> Table::seek_here(const ExprValue& value) {
    XB_RETURN_IF_ERROR(store_current());
    if (!options_.exclusive) drop_window();
    if (!cursor_) return Status{ErrorKind::kInvalidArgument, path_ + ": seek needs an order"};
    bof_ = false;
    found_ = false;
    auto r = cursor_->seek(value);
    if (!r) return r.status();
    std::optional<IndexEntry> entry = r->entry;
    // Entries of hidden records are passed over; a match stays one while the key still begins
    // with the sought key.
    while (entry) {
        XB_RETURN_IF_ERROR(position_on_entry(entry));
        if (visible(record_)) break;
        auto next = cursor_->next();
        if (!next) return next.status();
        entry = *next;
    }
    if (entry) found_ = r->found && std::string_view(entry->key).starts_with(r->key);
    if (!entry || (!found_ && !near_)) {
        record_count();
        set_eof();
    }
    return found_;
}

// ---------------------------------------------------------------------------------------------
// Values

Result<Value> Table::get(int field) {
    Result<Value> value = get_here(field);
    if (!value.ok()) note_fault(value.status());
    return value;
}

Result<Value> Table::get_here(int field) {
    if (field < 0 || static_cast<size_t>(field) >= header_.fields.size()) {
        return Status{ErrorKind::kNotFound,
                      path_ + ": no field number " + std::to_string(field + 1)};
    }
    const FieldDef& f = header_.fields[static_cast<size_t>(field)];
    std::string_view bytes(record_.data() + f.offset, static_cast<size_t>(f.width));
    if (!f.is_memo()) return decode_field(f, bytes);
    uint32_t block = decode_memo_pointer(f, bytes);
    if (block == 0) return Value::Text({});
    if (!memo_) {
        return Status{ErrorKind::kNotFound,
                      sibling_path(path_, ".fpt") + ": the memo file of the table is missing"};
    }
    auto memo = memo_->read(block);
    if (!memo) return memo.status();
    return Value::Text(std::move(memo->data));
}

Result<Value> Table::get(std::string_view field_name) {
    auto i = field_index(field_name);
    if (!i) return Status{ErrorKind::kNotFound, path_ + ": no field " + std::string(field_name)};
    return get(*i);
}

Status Table::put(int field, const Value& value) {
    XB_RETURN_IF_ERROR(require_writable("change a record"));
    if (eof_)
        return {ErrorKind::kInvalidArgument, path_ + ": no current record to change (end of file)"};
    if (field < 0 || static_cast<size_t>(field) >= header_.fields.size()) {
        return {ErrorKind::kNotFound, path_ + ": no field number " + std::to_string(field + 1)};
    }
    XB_RETURN_IF_ERROR(require_lock_for_write());
    const FieldDef& f = header_.fields[static_cast<size_t>(field)];
    begin_change();
    char* out = record_.data() + f.offset;
    if (f.is_memo()) {
        if (value.kind() != Value::Kind::kText) {
            return {ErrorKind::kInvalidArgument,
                    path_ + ": memo field " + f.name + " takes text or bytes"};
        }
        if (!memo_) {
            return {ErrorKind::kNotFound,
                    sibling_path(path_, ".fpt") + ": the memo file of the table is missing"};
        }
        uint32_t old = decode_memo_pointer(f, std::string_view(out, static_cast<size_t>(f.width)));
        uint32_t type = f.type == FieldType::kMemo ? kMemoTypeText : kMemoTypePicture;
        auto block = memo_->write(old, type, value.text());
        if (!block) return block.status();
        encode_memo_pointer(f, *block, out);
    } else {
        XB_RETURN_IF_ERROR(encode_field(f, value, out, path_));
    }
    dirty_ = true;
    return {};
}

Status Table::put(std::string_view field_name, const Value& value) {
    auto i = field_index(field_name);
    if (!i) return {ErrorKind::kNotFound, path_ + ": no field " + std::string(field_name)};
    return put(*i, value);
}

// ---------------------------------------------------------------------------------------------
// Append, delete, pack

Status Table::append_blank() {
    XB_RETURN_IF_ERROR(require_writable("append a record"));
    XB_RETURN_IF_ERROR(store_current());
    drop_window();
    std::string blank = header_.blank_record();
    if (options_.exclusive || appending_) {
        if (count_ == UINT32_MAX - 1) return {ErrorKind::kIo, path_ + ": the table is full"};
        if (pending_.empty()) pending_first_ = count_ + 1;
        pending_ += blank;
        ++count_;
        if (pending_.size() >= kWindowBytes * 16) XB_RETURN_IF_ERROR(flush_appends());
    } else {
        XB_RETURN_IF_ERROR(append_shared(blank));
    }
    record_ = blank;
    recno_ = count_;
    cursor_on_current_ = false;
    eof_ = bof_ = false;
    dirty_ = false;
    // Shared use indexed the blank record with its append; exclusive use indexes it when it is
    // first stored, before it is written to the file; a batch of appends, after its write.
    unindexed_append_ = options_.exclusive || appending_;
    return {};
}

// Index lock (when the table has an index), header lock, recount from the file size, lock the
// new record, write it and the new count, index the blank record, release the header lock and
// the index; the new record stays locked. The record exists only with its keys in the index.
Status Table::append_shared(const std::string& blank) {
    XB_RETURN_IF_ERROR(refuse_during_appends_elsewhere());
    if (index_) XB_RETURN_IF_ERROR(index_->begin_update());
    const uint64_t header_lock = header_lock_offset();
    Status st = lock_->try_lock(header_lock, 1, LockMode::kExclusive);
    uint32_t n = 0;
    bool marked = false;
    if (st.ok()) {
        auto counted = count_records();
        st = counted ? lock_->try_lock(record_lock_offset_of(*counted + 1), 1, LockMode::kExclusive)
                     : counted.status();
        if (st.ok()) {
            n = *counted + 1;
            if (index_) {
                st = index_->mark_update(n, n);
                marked = st.ok();
            }
            std::string bytes = blank;
            bytes.push_back(static_cast<char>(kDbfEndOfFile));
            bool written = false;
            if (st.ok()) {
                st = file_->write_at(record_offset(n), bytes.data(), bytes.size());
                written = true;
            }
            if (st.ok()) st = write_count(n);
            if (st.ok() && index_) st = index_->record_appended(n, blank);
            if (!st.ok()) {
                // The record is not added: cut it off again, so the table does not hold a record
                // that its index does not know (the mark has the next lock look at it as well).
                // The count goes back first, as in flush_appends.
                if (written && write_count(n - 1).ok() && file_->truncate(record_offset(n)).ok()) {
                    const char eof = static_cast<char>(kDbfEndOfFile);
                    (void)file_->write_at(record_offset(n), &eof, 1);
                }
                lock_->unlock(record_lock_offset_of(n), 1);
            }
        }
        lock_->unlock(header_lock, 1);
    }
    if (index_) {
        Status ended = index_->end_update(st.ok() || !marked);
        if (st.ok()) st = ended;
    }
    if (st.ok()) count_ = n;
    return st;
}

void Table::discard_change() {
    if (!dirty_ || eof_) return;
    dirty_ = false;
    if (!index_pending_) {
        record_ = original_;
    } else if (!load(recno_).ok()) {
        set_eof();  // the record cannot be read again: no stale copy stays current
    }
}

Status Table::mark_deleted() {
    XB_RETURN_IF_ERROR(require_writable("delete a record"));
    if (eof_) return {ErrorKind::kInvalidArgument, path_ + ": no current record to delete"};
    XB_RETURN_IF_ERROR(require_lock_for_write());
    begin_change();
    record_[0] = kRecordDeleted;
    dirty_ = true;
    return store_current();
}

Status Table::recall() {
    XB_RETURN_IF_ERROR(require_writable("recall a record"));
    if (eof_) return {ErrorKind::kInvalidArgument, path_ + ": no current record to recall"};
    XB_RETURN_IF_ERROR(require_lock_for_write());
    begin_change();
    record_[0] = kRecordLive;
    dirty_ = true;
    return store_current();
}

Status Table::set_codepage_mark(uint8_t mark) {
    XB_RETURN_IF_ERROR(require_writable("change the code-page mark"));
    XB_RETURN_IF_ERROR(file_->write_at(kHeaderCodePageOffset, &mark, 1));
    header_.codepage = mark;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Locks

uint64_t Table::header_lock_offset() const {
    return has_cdx_flag_ ? kHeaderLock : kPlainBase;
}

uint64_t Table::record_lock_offset_of(uint32_t recno) const {
    return has_cdx_flag_ ? record_lock_offset(recno) : kPlainBase + record_offset(recno);
}

Status Table::lock_record(uint32_t recno) {
    if (options_.exclusive || (appending_ && batched(recno))) return {};
    if (recno < 1 || (recno > count_ && recno > record_count())) {
        return {ErrorKind::kInvalidArgument, path_ + ": cannot lock record " +
                                                 std::to_string(recno) +
                                                 ", which the table does not have"};
    }
    Status st = lock_->try_lock(record_lock_offset_of(recno), 1, LockMode::kExclusive);
    if (!st.ok()) {
        if (st.kind() == ErrorKind::kRecordInUse) {
            return {ErrorKind::kRecordInUse, path_ + ": record " + std::to_string(recno) +
                                                 " is in use by another workstation"};
        }
        return st;
    }
    // Read the record afresh: another workstation may have changed it before we held the lock.
    drop_window();
    if (recno == recno_ && !eof_ && !dirty_) return load(recno);
    return {};
}

bool Table::record_locked(uint32_t recno) const {
    if (options_.exclusive || (appending_ && batched(recno))) return true;
    if (!lock_) return false;
    return lock_->holds(record_lock_offset_of(recno), 1) ||
           (has_cdx_flag_ ? lock_->holds(kTableLockStart, kTableLockLength)
                          : lock_->holds(kPlainBase, kPlainTableLockLength));
}

Status Table::unlock_record(uint32_t recno) {
    if (recno == recno_) XB_RETURN_IF_ERROR(store_current());
    if (lock_) lock_->unlock(record_lock_offset_of(recno), 1);
    return {};
}

Status Table::lock_table() {
    if (options_.exclusive) return {};
    Status st = has_cdx_flag_
                    ? lock_->try_lock(kTableLockStart, kTableLockLength, LockMode::kExclusive)
                    : lock_->try_lock(kPlainBase, kPlainTableLockLength, LockMode::kExclusive);
    if (!st.ok() && st.kind() == ErrorKind::kRecordInUse) {
        return {ErrorKind::kRecordInUse, path_ + ": the table is locked by another workstation"};
    }
    return st;
}

Status Table::unlock_all() {
    Status st = end_appends();
    Status flushed = flush();
    if (st.ok()) st = flushed;
    if (lock_) lock_->unlock_all_except(kOpenLock);
    return st;
}

}  // namespace xbase

namespace xbase {

// ---------------------------------------------------------------------------------------------
// Pack and index creation (exclusive use)
//
// Pack writes the live records and their memos to scratch files beside the table (<table>.pak,
// <table>.pfp), syncs them and then seals the .pak with a trailer. From the seal on the pack is
// decided: the records and memos are copied over the originals (so the files keep their identity
// and their locks), the index is rebuilt, and only then do the scratch files go. A pack cut short
// after the seal is finished by the next open of the table; one cut short before it is dropped.
// An index is built in a scratch file and renamed over the old one when it is complete, so the
// .cdx is always the old index or the new one.

namespace {

constexpr char kPackSeal[8] = {'T', 'S', 'V', 'P', 'A', 'C', 'K', '\x01'};
constexpr size_t kPackTrailer = 24;  // seal · data bytes (8) · record count (4) · with memos (4)

std::string pack_scratch(const std::string& path) {
    return path + ".pak";
}
std::string memo_scratch(const std::string& path) {
    return path + ".pfp";
}

}  // namespace

Status Table::pack() {
    XB_RETURN_IF_ERROR(require_writable("pack"));
    if (!options_.exclusive)
        return {ErrorKind::kInUse, path_ + ": pack needs the table open exclusively"};
    XB_RETURN_IF_ERROR(flush());
    drop_window();
    cursor_.reset();
    std::vector<uint32_t> live;
    auto counted = count_records();
    if (!counted) return counted.status();
    const uint32_t count = *counted;
    for (uint32_t r = 1; r <= count; ++r) {
        auto bytes = read_record(r);
        if (!bytes) return bytes.status();
        if ((*bytes)[0] != kRecordDeleted) live.push_back(r);
    }
    Status st = write_packed(live);
    if (!st.ok()) {
        (void)env().remove(pack_scratch(path_));
        (void)env().remove(memo_scratch(path_));
        return st;
    }
    // Sealed: from here the pack is finished, now or by the next open, and nothing may change.
    broken_ = true;
    std::string order = order_name_;
    XB_RETURN_IF_ERROR(finish_pack());
    order_name_.clear();
    if (!order.empty()) XB_RETURN_IF_ERROR(set_order(order));
    return go_top();
}

// Writes the live records (and their memos) to the scratch files, syncs them and seals the pack.
Status Table::write_packed(std::vector<uint32_t>& live) {
    const std::string scratch = pack_scratch(path_);
    std::unique_ptr<MemoFile> new_memo;
    if (memo_) {
        XB_RETURN_IF_ERROR(MemoFile::create(memo_scratch(path_), memo_->block_size(), env()));
        auto m = MemoFile::open(memo_scratch(path_), false, false, env());
        if (!m) return m.status();
        new_memo = std::move(*m);
    }
    std::string out;
    out.reserve(size_t{header_.record_length} * std::min<size_t>(live.size(), 1 << 16));
    auto data = env().open(scratch, OpenMode::kCreate);
    if (!data) return data.status();
    uint64_t written = 0;
    for (uint32_t r : live) {
        auto bytes = read_record(r);
        if (!bytes) return bytes.status();
        for (const auto& f : header_.fields) {
            if (!f.is_memo() || !memo_) continue;
            char* p = bytes->data() + f.offset;
            uint32_t block =
                decode_memo_pointer(f, std::string_view(p, static_cast<size_t>(f.width)));
            if (block == 0) continue;
            auto value = memo_->read(block);
            if (!value) return value.status();
            auto fresh = new_memo->write(0, value->type, value->data);
            if (!fresh) return fresh.status();
            encode_memo_pointer(f, *fresh, p);
        }
        out += *bytes;
        if (out.size() >= (1u << 20)) {
            XB_RETURN_IF_ERROR((*data)->write_at(written, out.data(), out.size()));
            written += out.size();
            out.clear();
        }
    }
    out.push_back(static_cast<char>(kDbfEndOfFile));
    XB_RETURN_IF_ERROR((*data)->write_at(written, out.data(), out.size()));
    written += out.size();
    if (new_memo) {
        new_memo.reset();
        auto memo_file = env().open(memo_scratch(path_), OpenMode::kReadWrite);
        if (!memo_file) return memo_file.status();
        XB_RETURN_IF_ERROR((*memo_file)->sync());
    }
    XB_RETURN_IF_ERROR((*data)->sync());
    unsigned char trailer[kPackTrailer] = {};
    std::memcpy(trailer, kPackSeal, sizeof kPackSeal);
    store_le32(trailer + 8, static_cast<uint32_t>(written));
    store_le32(trailer + 12, static_cast<uint32_t>(written >> 32));
    store_le32(trailer + 16, static_cast<uint32_t>(live.size()));
    store_le32(trailer + 20, memo_ ? 1 : 0);
    XB_RETURN_IF_ERROR((*data)->write_at(written, trailer, sizeof trailer));
    return (*data)->sync();
}

// Finishes a sealed pack: copies the scratch files over the table and its memo file, rebuilds
// the index and removes the scratch files. Doing it again after a failure gives the same files.
// A .pak without its seal is dropped. Until it succeeds, the table takes no changes.
Status Table::finish_pack() {
    const std::string scratch = pack_scratch(path_);
    auto data = env().open(scratch, OpenMode::kReadOnly);
    if (!data) return data.status();
    auto size = (*data)->size();
    if (!size) return size.status();
    unsigned char trailer[kPackTrailer] = {};
    uint64_t written = 0;
    bool sealed = *size >= kPackTrailer;
    if (sealed) {
        XB_RETURN_IF_ERROR(
            (*data)->read_exact(*size - kPackTrailer, trailer, kPackTrailer, "the pack's seal"));
        written = load_le32(trailer + 8) | uint64_t{load_le32(trailer + 12)} << 32;
        sealed = std::memcmp(trailer, kPackSeal, sizeof kPackSeal) == 0 &&
                 written + kPackTrailer == *size && (load_le32(trailer + 20) == 0 || memo_);
    }
    if (!sealed) {
        data->reset();
        XB_RETURN_IF_ERROR(env().remove(scratch));
        return env().remove(memo_scratch(path_));
    }
    broken_ = true;
    cursor_.reset();
    drop_window();
    // Copy back: records first, then the count, then the memo file.
    const uint64_t chunk = 1 << 20;
    std::string buf;
    for (uint64_t off = 0; off < written; off += chunk) {
        buf.resize(static_cast<size_t>(std::min(chunk, written - off)));
        XB_RETURN_IF_ERROR((*data)->read_exact(off, buf.data(), buf.size(), "the packed records"));
        XB_RETURN_IF_ERROR(file_->write_at(header_.header_length + off, buf.data(), buf.size()));
    }
    unmap();  // the file shrinks under it
    XB_RETURN_IF_ERROR(file_->truncate(header_.header_length + written));
    XB_RETURN_IF_ERROR(write_count(load_le32(trailer + 16)));
    XB_RETURN_IF_ERROR(file_->sync());
    count_ = load_le32(trailer + 16);
    counted_ = true;
    data->reset();
    if (load_le32(trailer + 20) != 0) {
        auto memo_file = env().open(memo_scratch(path_), OpenMode::kReadOnly);
        if (!memo_file) return memo_file.status();
        auto memo_size = (*memo_file)->size();
        if (!memo_size) return memo_size.status();
        auto target = env().open(memo_->path(), OpenMode::kReadWrite);
        if (!target) return target.status();
        for (uint64_t off = 0; off < *memo_size; off += chunk) {
            buf.resize(static_cast<size_t>(std::min(chunk, *memo_size - off)));
            XB_RETURN_IF_ERROR(
                (*memo_file)->read_exact(off, buf.data(), buf.size(), "the packed memos"));
            XB_RETURN_IF_ERROR((*target)->write_at(off, buf.data(), buf.size()));
        }
        XB_RETURN_IF_ERROR((*target)->truncate(*memo_size));
        XB_RETURN_IF_ERROR((*target)->sync());
    }
    if (index_ || env().exists(index_path())) {
        if (!index_) {
            auto index =
                open_structural_index(index_path(), header_.fields, true, false, env(), this);
            if (!index) return index.status();
            index_ = std::move(*index);
        }
        std::vector<TagSpec> specs;
        for (const TagInfo& tag : index_->tags()) {
            specs.push_back({tag.name, tag.key, tag.filter, tag.descending, tag.unique});
        }
        XB_RETURN_IF_ERROR(replace_index(specs));
    }
    // The seal goes first: once it is gone, the pack is done.
    XB_RETURN_IF_ERROR(env().remove(scratch));
    broken_ = false;
    (void)env().remove(memo_scratch(path_));
    return {};
}

// The next open finishes a pack that was cut short, before anyone uses the table.
Status Table::finish_interrupted_pack(const std::string& path, Env& env) {
    if (!env.exists(pack_scratch(path))) return {};
    std::unique_ptr<Table> table(
        new Table(path, OpenOptions{.exclusive = true, .skip_index = true, .env = &env}));
    Status st = table->open_files();
    // Open elsewhere: the pack is that workstation's own, still at work, or was finished there.
    if (st.kind() == ErrorKind::kInUse) return {};
    XB_RETURN_IF_ERROR(st);
    XB_RETURN_IF_ERROR(table->finish_pack());
    return table->close();
}

// Builds the index with these tags in a scratch file and puts it in place of the old one. When
// that fails, the table keeps the index it had.
Status Table::replace_index(const std::vector<TagSpec>& tags) {
    const std::string cdx = index_path();
    const std::string scratch = cdx + ".new";
    const bool had_index = index_ != nullptr || env().exists(cdx);
    index_holds_ = std::min(index_holds_, 1);
    XB_RETURN_IF_ERROR(release_index());
    cursor_.reset();
    order_name_.clear();
    index_.reset();
    Status st = [&]() -> Status {
        auto index = create_structural_index(scratch, header_.fields, env());
        if (!index) return index.status();
        for (const auto& tag : tags) XB_RETURN_IF_ERROR((*index)->add_tag(tag, *this));
        XB_RETURN_IF_ERROR((*index)->flush());
        index->reset();
        auto file = env().open(scratch, OpenMode::kReadWrite);
        if (!file) return file.status();
        XB_RETURN_IF_ERROR((*file)->sync());
        return env().rename(scratch, cdx);
    }();
    if (!st.ok()) (void)env().remove(scratch);
    if (env().exists(cdx)) {
        auto index = open_structural_index(cdx, header_.fields, true, false, env(), this);
        if (index) {
            index_ = std::move(*index);
            index_missing_ = false;
        } else if (st.ok()) {
            st = index.status();
        }
    }
    // Changes must not go past an index that is there but not open.
    if (!index_ && had_index) broken_ = true;
    return st;
}

Status Table::create_index(const std::vector<TagSpec>& tags) {
    XB_RETURN_IF_ERROR(require_writable("create an index"));
    if (!options_.exclusive) {
        return {ErrorKind::kInUse,
                path_ + ": building index tags needs the table open exclusively"};
    }
    XB_RETURN_IF_ERROR(flush());
    XB_RETURN_IF_ERROR(replace_index(tags));
    if (!has_cdx_flag_) {
        uint8_t flags = header_.table_flags | kTableHasCdx;
        XB_RETURN_IF_ERROR(file_->write_at(28, &flags, 1));
        header_.table_flags = flags;
        has_cdx_flag_ = true;
    }
    return {};
}

}  // namespace xbase
