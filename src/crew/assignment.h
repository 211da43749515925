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
#include "util/codepage.h"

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

// The edit buffer of the assignment editor: the record as the boxes hold it, with what the
// editor shows beside it. The notes are kept as typed (UTF-8) until they are saved in the
// tables' code page.
struct AssignmentEdit {
    EditMode mode = EditMode::kAdd;
    Assignment record;  // ADD: kod_scr empty until the first save draws it
    bool found = true;  // EDIT: the assignment is in SHIPCREW
    std::string rank_name;
    SeamanNames seaman;
    BonusBox bonus;
    std::string notes;  // UTF-8
    const util::CodePage* code_page = &util::windows1251();
    std::string caption;  // " << EDIT >>" / " << ADD >>"
    bool can_save = false;
};
using EditorOpening = AssignmentEdit;

// ADD: the context's vessel and factor 1, every other field empty.
AssignmentEdit propose_assignment(const CrewContext& context);
// EDIT: a copy of the assignment `kod_scr` with its notes; `found` false when it is gone.
AssignmentEdit read_assignment_edit(const std::string& kod_scr, const CrewContext& context);
// Opening: propose_assignment for ADD, read_assignment_edit for EDIT (the vessel of ADD given).
AssignmentEdit open_assignment(EditMode mode, const std::string& vessel, const std::string& kod_scr,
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
    std::string notes;
    bool ok() const {
        return seaman.empty() && rank.empty() && from.empty() && till.empty() && bonus.empty() &&
               notes.empty();
    }
};
AssignmentCheck check_assignment(const Assignment& record);
// The same, and the notes: a character the tables' code page has no byte for would be stored as
// "?", so it is named and refused.
AssignmentCheck check_assignment(const AssignmentEdit& edit);

// The reason a text cannot be stored in `code_page` ("The character \"€\" cannot be stored in
// the tables' code page windows-1251"), empty when every character can.
std::string unstorable_text(const std::string& utf8, const util::CodePage& code_page);

// What the editor's controls show and enable.
struct AssignmentView {
    std::string caption;
    bool bonus_enabled = false;
    std::string bonus_currency;  // empty while the bonus box is disabled
    AssignmentCheck marks;       // the reason of each box that keeps OK off
    bool save_enabled = false;
};
AssignmentView view_of(const AssignmentEdit& edit);

// check_save: SAVE is enabled once check_assignment finds nothing.
bool check_save(const Assignment& record);

// The vessel (bytes, trimmed) on which the seaman of `record` is signed on for some day of its
// period by another assignment, an open end counting as on board still; empty for none. The
// editor asks before it saves such an assignment.
std::string overlapping_vessel(const Assignment& record);

// The OK step of the editor: refused while check_assignment finds a fault. EDIT finds
// `record.kod_scr` in SHIPCREW, locks it and writes the fields and the notes; ADD appends the
// record whole (with its notes) under a code of the family "SCRE" drawn once and kept in
// `edit.record.kod_scr`, so that saving the same edit again after a failure writes that record,
// never a second one. Returns the saved kod_scr. An assignment that is gone, or a table that
// cannot be opened, locked or written, is an error and nothing is written.
[[nodiscard]] xbase::Result<std::string> save_assignment(AssignmentEdit& edit);
// The same for a record whose notes are already table bytes (`record.rem`).
[[nodiscard]] xbase::Result<std::string> save_assignment(EditMode mode, const Assignment& record);

}  // namespace crew
