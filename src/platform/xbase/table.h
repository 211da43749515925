// An open table: one .dbf with its memo file and its structural index, and a current record.
//
// Navigation follows the xBase family: records are numbered from 1; EOF is the position after the
// last record (record number count + 1); BOF is set by moving before the first record, which leaves
// the table on its first visible record. Deleted records are hidden unless shown on request, and a
// filter hides the records for which it is false; both apply to top, bottom, skip and seek, never
// to go_to. With an order set, moves follow the tag instead of the record numbers.
//
// Changes are buffered in the current record and written when the table moves, unlocks, flushes or
// closes. In shared use a record is written only while its lock is held; append takes the header
// lock, counts the records from the file size, locks the new record, writes it and the new count,
// and leaves the new record locked for the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf_header.h"
#include "env.h"
#include "expr.h"
#include "file.h"
#include "fpt.h"
#include "lock.h"
#include "status.h"
#include "table_index.h"
#include "value.h"

namespace xbase {

class ColumnSum;

struct OpenOptions {
    bool exclusive = false;
    bool read_only = false;
    // Open without the structural index even when it exists (to rebuild it).
    bool skip_index = false;
    // The files, locks and clock of this open, its memo and its index; null = default_env().
    Env* env = nullptr;
};

class Table final : public RecordSource {
  public:
    // Creates a table of version 0x30 (and its .fpt when it has memo or picture fields), replacing
    // files of the same names. The table is closed again.
    static Status create(const std::string& path, const std::vector<FieldSpec>& layout,
                         Env& env = default_env());
    // As create, but a table file that exists already is left alone and gives kExists: of
    // several workstations making a missing table at once, one makes it.
    static Status create_new(const std::string& path, const std::vector<FieldSpec>& layout,
                             Env& env = default_env());
    static Result<std::unique_ptr<Table>> open(const std::string& path,
                                               const OpenOptions& options = {});

    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Writes the pending change and releases every lock this open holds. The destructor does the
    // same but cannot report a failure.
    Status close();

    const std::string& path() const { return path_; }
    uint8_t version() const { return header_.version; }
    bool exclusive() const { return options_.exclusive; }
    bool read_only() const { return options_.read_only; }
    const FieldList& fields() const override { return header_.fields; }
    // The field's position in fields(), matched without regard to ASCII case.
    std::optional<int> field_index(std::string_view name) const;

    // Records as the file holds them now (re-read from its size).
    uint32_t record_count() override;
    Result<std::string> read_record(uint32_t recno) override;

    uint32_t recno() const { return recno_; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool deleted() const { return !eof_ && record_[0] == kRecordDeleted; }
    // The current record's bytes, deleted flag at byte 0 (blank at EOF).
    std::string_view record_bytes() const { return record_; }

    Status go_top();
    Status go_bottom();
    Status go_to(uint32_t recno);
    Status skip(int64_t n = 1);

    // Visits the visible records in record order (deleted ones hidden unless shown, the filter
    // applied) as their bytes in a read buffer, deleted flag at byte 0: large reads, no copy per
    // record, the current record unmoved. `visit` returns false to stop. The pending change is
    // written first. For analyses that read every record (sums, counts).
    // The visit is called in place, inline, so that a loop over a million records pays no call
    // per record.
    template <class Visit>
    Status scan(Visit&& visit) {
        const size_t rl = header_.record_length;
        const bool plain = !filter_ && !show_deleted_;  // only the deleted flag hides a record
        return scan_blocks([&](uint32_t first, std::string_view block) {
            const char* p = block.data();
            const size_t n = block.size() / rl;
            for (size_t i = 0; i < n; ++i, p += rl) {
                const std::string_view record(p, rl);
                if (plain ? record[0] == kRecordDeleted : !visible(record)) continue;
                if (!visit(first + static_cast<uint32_t>(i), record)) return false;
            }
            return true;
        });
    }

    // Adds an N or F field's number of every visible record to `sum` (made for one of this
    // table's fields), read as scan reads: a whole block of records at a time when only the
    // deleted flag hides records, else record by record.
    Status sum_column(ColumnSum& sum);

    void set_show_deleted(bool show) { show_deleted_ = show; }
    bool show_deleted() const { return show_deleted_; }
    // A filter expression over the fields; empty removes it. Applies from the next move.
    Status set_filter(std::string_view expression);

    Result<Value> get(int field);
    // The first read that failed (or met damage) in a move, seek or field read since the table
    // was opened or this was cleared: code that walks the table and ignores each step's result
    // checks it at its end, so a read fault is never taken for "nothing there".
    const Status& read_fault() const { return read_fault_; }
    void clear_read_fault() { read_fault_ = {}; }
    Result<Value> get(std::string_view field_name);
    Status put(int field, const Value& value);
    Status put(std::string_view field_name, const Value& value);

    Status append_blank();
    // Drops the changes of the current record that are not written yet: it is again as it was
    // read (a save that failed half-way writes none of its fields).
    void discard_change();
    Status mark_deleted();
    Status recall();
    // Removes deleted records physically, rewriting the memo file with the live memos only, and
    // rebuilds the index. Needs exclusive use.
    Status pack();
    // Writes the current record if it was changed, and the appended records that are still batched
    // in memory (in exclusive use, and in shared use between begin_appends and end_appends).
    Status flush();
    // Writes the current record's change as unlock_record does, keeping its lock (a record of a
    // batch of appends goes into the batch): for work done under the lock after the change.
    Status write_current() { return store_current(); }
    // Shared use: holds the index lock over several changes of records, so that their keys are
    // written and synced once, at release_index, instead of once per change (other workstations
    // wait for the index meanwhile: hold it for one piece of work, such as one generated list).
    // Each change is still marked before its record is written, so a writer that stops while
    // holding leaves those records to be indexed again. Holds nest: the outermost release
    // commits. Without an index, or in exclusive use (which commits at its flushes), nothing is
    // held. close releases every hold left.
    Status hold_index();
    Status release_index();
    // Shared use: appends many records as one write. From begin_appends (the index lock, then the
    // header lock, both held until end_appends: other workstations' appends and index changes
    // wait) the records appended are numbered at once and kept in memory, and count as locked;
    // end_appends marks them in the index, writes them and the new count, puts their keys in and
    // releases both locks. Until then seeks do not find them. A writer that stops in between has
    // written none of them; when the write fails none is added. Exclusive use always batches its
    // appends: nothing is done. close and unlock_all end the appends first.
    Status begin_appends();
    Status end_appends();
    // Ends the appends without writing the records still kept in memory (they are not added).
    void drop_appends();

    uint8_t codepage_mark() const { return header_.codepage; }
    // The table has memo fields but its memo file does not exist.
    bool memo_missing() const { return header_.has_memo_fields() && !memo_; }
    Status set_codepage_mark(uint8_t mark);

    // Locks in shared use; in exclusive use every lock is granted at once.
    Status lock_record(uint32_t recno);
    Status lock_current() { return lock_record(recno_); }
    bool record_locked(uint32_t recno) const;
    Status unlock_record(uint32_t recno);
    Status lock_table();
    Status unlock_all();

    // The structural index: null when the table has none (or it is missing, see index_missing).
    TableIndex* index() { return index_.get(); }
    bool index_missing() const { return index_missing_; }
    std::string index_path() const;
    // Creates the structural index afresh with these tags, built from the records (exclusive use).
    Status create_index(const std::vector<TagSpec>& tags);
    // Orders moves by the tag; empty = record order.
    Status set_order(std::string_view tag);
    const std::string& order() const { return order_name_; }
    // Seeks in the current order; true when found. Not found leaves the table at EOF, or with
    // near seeking on, at the next larger key.
    Result<bool> seek(const ExprValue& value);
    void set_near(bool near) { near_ = near; }
    bool found() const { return found_; }

  private:
    static Status create_file(const std::string& path, const std::vector<FieldSpec>& layout,
                              OpenMode mode, Env& env);
    // The record count from the file size; record_count() keeps the last one when that fails.
    Result<uint32_t> count_records();
    Env& env() const { return options_.env ? *options_.env : default_env(); }
    Table(std::string path, OpenOptions options);
    Status open_files();
    Status go_top_here();
    Status go_bottom_here();
    Status go_to_here(uint32_t recno);
    Status skip_here(int64_t n);
    Result<bool> seek_here(const ExprValue& value);
    Result<Value> get_here(int field);
    // Notes a failed read or a damaged record met by a move, a seek or a read of a field; a
    // failed move also leaves the table at its end.
    void note_fault(const Status& st);
    void failed_move(const Status& st);
    // scan's reading: the records in large reads, each read's whole records passed to
    // `visit_block` with the number of the first; false from it stops.
    Status scan_blocks(
        const std::function<bool(uint32_t first, std::string_view block)>& visit_block);
    Status repair_count();
    Status load(uint32_t recno, bool scanning = false, bool ordered = false);
    Status store_current();
    // True when the record is appended in exclusive use and not yet written to the file.
    bool batched(uint32_t recno) const;
    void begin_change();
    Status flush_appends();
    Status append_shared(const std::string& blank);
    Status finish_appends(Status st);
    Status refuse_during_appends_elsewhere() const;
    const char* cached_record(uint32_t recno) const;
    const char* mapped_record(uint32_t recno);
    void unmap();
    Status fill_window(uint32_t recno);
    void drop_window();
    void set_eof();
    bool visible(std::string_view record) const;
    Status write_record(uint32_t recno, std::string_view bytes);
    Status write_count(uint32_t count);
    uint64_t record_offset(uint32_t recno) const {
        return header_.header_length + uint64_t{recno - 1} * header_.record_length;
    }
    uint64_t header_lock_offset() const;
    uint64_t record_lock_offset_of(uint32_t recno) const;
    Status require_writable(std::string_view what) const;
    Status require_lock_for_write() const;
    Status seek_visible_forward(uint32_t from, int64_t n);
    Status skip_in_order(int64_t n);
    Status position_on_entry(const std::optional<IndexEntry>& entry);
    Status walk_to_visible(std::optional<IndexEntry> entry, int step);
    Status write_packed(std::vector<uint32_t>& live);
    Status finish_pack();
    static Status finish_interrupted_pack(const std::string& path, Env& env);
    Status replace_index(const std::vector<TagSpec>& tags);

    std::string path_;
    OpenOptions options_;
    DbfHeader header_;
    std::unique_ptr<File> file_;
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<MemoFile> memo_;
    std::unique_ptr<TableIndex> index_;
    bool index_missing_ = false;
    bool has_cdx_flag_ = false;
    // A pack or index build stopped half-way: no changes until the next open finishes or undoes it.
    bool broken_ = false;

    uint32_t count_ = 0;  // the record count last read
    uint32_t recno_ = 0;
    bool bof_ = false;
    bool eof_ = true;
    std::string record_;    // current record bytes
    std::string original_;  // while dirty_, its bytes before the change, for the index
    bool dirty_ = false;
    // Exclusive use: the current record was appended and is not in the index yet.
    bool unindexed_append_ = false;
    // The current record was written but the index update from original_ failed: store_current
    // does it again, and the record's change is not taken as new until it succeeds.
    bool index_pending_ = false;
    bool counted_ = false;
    int index_holds_ = 0;     // hold_index calls not yet released: the index lock is held
    bool appending_ = false;  // between begin_appends and end_appends
    Status read_fault_;

    // Exclusive use, or between begin_appends and end_appends: appended records not yet written,
    // from record pending_first_ on.
    std::string pending_;
    uint32_t pending_first_ = 0;
    // Read-ahead for forward scans: records from window_first_ on. Shared use drops it whenever
    // the table leaves the scan or locks, so locked records are always read afresh.
    static constexpr size_t kWindowBytes = 64 * 1024;
    // What scan reads at a time.
    static constexpr size_t kScanBytes = 1024 * 1024;
    std::string window_;
    uint32_t window_first_ = 0;

    // Moves in a tag's order reach records all over the file: they read them from a shared
    // mapping of the file instead of one read each. The mapping shows the file as it is (another
    // workstation's writes included), so its records are as fresh as a read's.
    const char* map_ = nullptr;
    size_t map_size_ = 0;

    bool show_deleted_ = false;
    std::optional<Expression> filter_;
    std::string order_name_;
    std::unique_ptr<IndexCursor> cursor_;
    // The cursor stands on the current record's entry, so a skip needs no search for it.
    bool cursor_on_current_ = false;
    bool near_ = false;
    bool found_ = false;
};

}  // namespace xbase
