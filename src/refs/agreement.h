// The agreement of a charter period: one item per salary item type with three marks (paid in the
// base currency, the owner's expense, included), kept in TABTYP as one line per item. The rules
// that couple the marks live here, apart from any window; the agreement editor ed_fixt shows an
// Agreement and calls these functions on every click.
//
//   - An item paid in the national currency is always the owner's expense: clearing its base
//     currency mark sets its own-expense mark, which then cannot be cleared.
//   - Without a charterer every item is the owner's expense, and the own-expense mark cannot be
//     changed (the charterer rule).
//   - A new period proposes every item type: the first two in the national currency, the others
//     in the base currency, every one the owner's expense and included.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/status.h"

namespace refs {

struct AgreementItem {
    std::string kod_typ;   // the salary item type's code (bytes)
    std::string name;      // the type's name (bytes)
    std::string kod_line;  // the agreement line's code in TABTYP (bytes); empty while there is none
    bool base = false;     // paid in the base currency
    bool own = false;      // the owner's expense
    bool inc = false;      // included
};

struct Agreement {
    std::vector<AgreementItem> items;  // in the salary item types' name order
    bool chartered = false;            // the period has a charterer: the own-expense mark is free
};

// The proposal for a new period (the items keep their types and names).
void propose_items(Agreement& agreement);
// The charterer rule, after the period's charterer was set or cleared.
void apply_charterer_rule(Agreement& agreement, bool chartered);
// The marks of item `index` as its boxes set them. set_own answers whether the mark took the
// value: an item in the national currency stays the owner's expense.
void set_base(Agreement& agreement, size_t index, bool on);
bool set_own(Agreement& agreement, size_t index, bool on);
void set_included(Agreement& agreement, size_t index, bool on);

// Where the agreement is read from and written to: the salary item types and the agreement lines.
class AgreementStore {
  public:
    virtual ~AgreementStore() = default;
    // Every salary item type (code and name) in name order, without lines and marks.
    virtual std::vector<AgreementItem> item_types() = 0;
    // The line of the period `kod_f` for the type `kod_typ`: its code and marks; nullopt for none.
    virtual std::optional<AgreementItem> find_line(const std::string& kod_f,
                                                   const std::string& kod_typ) = 0;
    // Makes the line `kod_line` the current, locked line; false when it is gone.
    // `refused` is set when it is there but its lock was refused.
    virtual bool lock_line(const std::string& kod_line, bool& refused) = 0;
    // Appends a line of the period for the type, locked, with a new line code drawn inside its
    // lock; the code, or empty when the append was refused.
    virtual std::string add_line(const std::string& kod_f, const std::string& kod_typ) = 0;
    // The three marks into the current, locked line.
    virtual xbase::Status write_marks(const AgreementItem& item) = 0;
    // Writes the current line and lets its lock go.
    virtual xbase::Status unlock_line() = 0;
};

// The agreement of the period `kod_f` (empty: a period not yet saved): every item type, with the
// marks of its line where it has one and no marks where it has none.
Agreement load_agreement(AgreementStore& store, const std::string& kod_f, bool chartered);

// Writes every item under its own lock: into its line, or into a new line of the period `kod_f`
// (whose code the item then keeps). An item whose lock or append is refused keeps its old line;
// the first write that fails is answered (the other items are still written).
xbase::Status save_agreement(AgreementStore& store, Agreement& agreement, const std::string& kod_f);

// The store over the catalogue's SALTYP and TABTYP (each opened on its own for the call).
class StorageAgreementStore final : public AgreementStore {
  public:
    StorageAgreementStore();
    ~StorageAgreementStore() override;
    std::vector<AgreementItem> item_types() override;
    std::optional<AgreementItem> find_line(const std::string& kod_f,
                                           const std::string& kod_typ) override;
    bool lock_line(const std::string& kod_line, bool& refused) override;
    std::string add_line(const std::string& kod_f, const std::string& kod_typ) override;
    xbase::Status write_marks(const AgreementItem& item) override;
    xbase::Status unlock_line() override;

  private:
    struct Lines;
    Lines* lines();
    std::unique_ptr<Lines> lines_;
};

}  // namespace refs
