// The audit trail: who changed which field of which record, when, from what to what.
//
// Every change made in shared use through the storage layer (the screens' save step, the salary
// lists' generation, deletion and acceptance, the payments ledger's postings and payments, the
// crew assignments and the wage tables) is seen through storage's ChangeTrail seam: the record's
// fields are read when it is locked or appended, again when its change has been written, and one
// row per field that differs is appended to AUDIT in the reference folder while the record is
// still locked (a batch of appends writes its rows when the batch has been written). The rows of
// one record are one append.
//
// The rows: a change, an acceptance or a posting has one per field that differs; a deletion one
// per field that had a value (its old value); an addition one per field given a value, except
// the records of a batch of many appends (a generated list's lines and items, a generated wage
// table), which have one row each without a field, as their values are the generation's and stay
// in the tables (a later change or deletion of them has its rows as any other).
//
// The trail never blocks a change: when AUDIT cannot be written the change stands, and the first
// such failure of the run is told through the Interaction once the record's lock is let go (a
// message waiting for the user never keeps another workstation waiting); later ones are not
// repeated.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/rows.h"
#include "storage/change_trail.h"

namespace audit {

// The kind a change of an existing record (and an added one) is written with while it lives: an
// acceptance of a salary list ("accept"), a posting into the payments ledger ("post"). Deletions
// stay "delete". Scopes nest; the innermost wins.
class ScopedKind {
  public:
    explicit ScopedKind(Kind kind);
    ~ScopedKind();
    ScopedKind(const ScopedKind&) = delete;
    ScopedKind& operator=(const ScopedKind&) = delete;

  private:
    Kind previous_;
    bool had_previous_;
};

class Trail final : public storage::ChangeTrail {
  public:
    // `user`: the workstation user of the run (the start parameter's user name).
    explicit Trail(std::string user);
    ~Trail() override;

    void before_change(xbase::Table& table, bool added) override;
    void after_write(xbase::Table& table) override;
    void batch_begun(xbase::Table& table) override;
    void batch_ended(xbase::Table& table, bool written) override;
    void lock_released() override;

    // Whether a write of AUDIT failed in this run (it was told once).
    bool failed() const { return failed_; }

  private:
    struct Before {
        std::string table;  // logical name
        Shown fields;
        bool added = false;
        bool deleted = false;
    };
    using Key = std::pair<const xbase::Table*, uint32_t>;
    void write(std::vector<Row> rows);
    // Tells the first failure of the run, once no record lock of the change is held any more.
    void tell_failure();

    std::string user_;
    std::map<Key, Before> before_;
    // The rows of a batch of appends, written when the batch is: its added records (the values
    // of the first), and changes of other records made meanwhile.
    struct Batch {
        std::string table;       // logical name
        uint32_t first_new = 0;  // the number the batch's first record gets
        uint32_t last_told = 0;  // the record told last
        std::vector<Row> added;
        Shown first_added;
        std::vector<Row> changes;
    };
    std::map<const xbase::Table*, Batch> batches_;
    bool failed_ = false;
    std::string untold_;  // the failure not told yet
    // AUDIT, opened at the first write and kept open for the run (opening it at every change
    // would cost more than the change): its folder, path and file, to see a restore's new file
    // or another reference folder and open that instead.
    bool audit_current();
    std::string folder_, file_;
    std::pair<uint64_t, uint64_t> file_id_{0, 0};
    std::unique_ptr<xbase::Table> audit_;
    std::string open_fault_;
};

// Installs a trail for `user` for its lifetime (and takes back the one before at its end).
class ScopedTrail {
  public:
    explicit ScopedTrail(std::string user);
    ~ScopedTrail();
    ScopedTrail(const ScopedTrail&) = delete;
    ScopedTrail& operator=(const ScopedTrail&) = delete;
    Trail& trail() { return trail_; }

  private:
    Trail trail_;
    storage::ChangeTrail* previous_;
};

}  // namespace audit
