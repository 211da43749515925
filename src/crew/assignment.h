// The crew assignment editor (`ed_screw`) without its window: what it shows when it opens, which
// controls it enables, when SAVE may be pressed, and the save itself (the edit form's OK step on
// SHIPCREW with the editor's addreplace).
//
// Texts are table bytes; codes are raw bytes.
#pragma once

#include <optional>
#include <string>

#include "crew/crew_context.h"
#include "platform/xbase/date.h"
#include "platform/xbase/decimal.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "records/assignment.h"

namespace crew {

enum class EditMode { kEdit, kAdd };
const char* mode_name(EditMode mode);  // "EDIT", "ADD"

// The memory copy of a SHIPCREW record (m.shipcrew) with the notes box: bonus whole units
// ("9999"), factor "9.999", rating and archives kept as they are, not shown.
using records::Assignment;

// The personal bonus box: enabled only when the current charter period has an included line of
// the personal bonus item type; its currency label is SPR_cur for a base-currency line, else
// SPR_rub.
struct BonusBox {
    bool enabled = false;
    std::string currency;  // empty while disabled
};
BonusBox bonus_box(const CrewContext& context);

// The seaman's names as the lookup shows them: family name in the lookup, given name beside it.
struct SeamanNames {
    std::string family;
    std::string given;
};
// The names of a seaman from the register; empty for no seaman or one that is not there.
SeamanNames seaman_names(const std::string& kod_man);
// The rank's name (initname of the rank lookup); empty for none.
std::string rank_name(const std::string& position);

// What the editor shows when it opens.
struct EditorOpening {
    std::string caption;  // " << EDIT >>" / " << ADD >>"
    Assignment record;
    bool found = true;  // EDIT: the assignment is in SHIPCREW
    std::string rank_name;
    SeamanNames seaman;
    BonusBox bonus;
    bool can_save = false;
};

// Opening: EDIT copies the assignment `kod_scr` (with its notes); ADD starts with the vessel
// given and factor 1, every other field empty.
EditorOpening open_assignment(EditMode mode, const std::string& vessel, const std::string& kod_scr,
                              const CrewContext& context);

// The lookup check of the seaman field: the entry is accepted without a new lookup when the copy
// holds a seaman whose register family name is the text typed and whose given name is the one
// beside it.
bool seaman_entry_accepted(const std::string& kod_man, const std::string& typed_family,
                           const std::string& given_shown);

// Why an assignment may not be saved, a reason per box (empty: the box is right): it names a
// seaman, a rank and its start, ends no earlier than it starts, and its personal bonus is whole
// units.
struct AssignmentCheck {
    std::string seaman;
    std::string rank;
    std::string from;
    std::string till;
    std::string bonus;
    bool ok() const {
        return seaman.empty() && rank.empty() && from.empty() && till.empty() && bonus.empty();
    }
};
AssignmentCheck check_assignment(const Assignment& record);

// check_save: SAVE is enabled once check_assignment finds nothing.
bool check_save(const Assignment& record);

// The vessel (bytes, trimmed) on which the seaman of `record` is signed on for some day of its
// period by another assignment, an open end counting as on board still; empty for none. The
// editor asks before it saves such an assignment.
std::string overlapping_vessel(const Assignment& record);

// addreplace: with the SHIPCREW record current and locked, writes the notes and gives the
// record's code, the editor's result.
xbase::Result<std::string> addreplace(xbase::Table& shipcrew, const std::string& rem);

// The OK step of the editor: opens SHIPCREW (order kod_scr); ADD appends a record, EDIT finds
// `record.kod_scr`; locks it; writes the fields; ADD puts a new code of the family "SCRE" into
// kod_scr; addreplace; unlocks; closes. Returns the saved kod_scr. An assignment that is gone, or
// a table that cannot be opened or locked, is an error and nothing is written.
xbase::Result<std::string> save_assignment(EditMode mode, const Assignment& record);

}  // namespace crew
