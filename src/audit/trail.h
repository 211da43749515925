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
// The trail never blocks a change: when AUDIT cannot be written the change stands, and the first
// such failure of the run is told through the Interaction; later ones are not repeated.
#pragma once

#include <map>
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

    std::string user_;
    std::map<Key, Before> before_;
    std::map<const xbase::Table*, std::vector<Row>> batches_;
    bool failed_ = false;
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
