// The one save step of an editor, shared by the register viewer's EDIT and ADD pages and the
// modal edit form:
//
//   open the table under its alias (unless open) in the order `tag`; ADD: append a record,
//   EDIT: go to the record (by its code in `tag`, or by its position); lock it; write the memory
//   record (all values or none); ADD with a record-code family: new_name(family) into
//   `family_field`; the editor's addreplace; unlock; close the table if it was opened here.
//
// A record that is gone, a lock or an append refused, or values the record cannot take end the
// step unsaved; a record that is gone and values that cannot be written are reported with a stop
// icon, and a record appended for them is marked deleted again. The editor then stays open with
// what was typed.
#pragma once

#include <functional>
#include <string>

#include "app/edit_store.h"
#include "platform/xbase/workspace.h"

namespace app {

struct SaveTarget {
    std::string alias;  // the work area's alias (ali)
    std::string table;  // the logical table opened under `alias` when it is not open (ali_bas)
    std::string year;   // the working year of a year table; empty for others
    std::string tag;    // the order the table is opened in and the code is sought in
    bool adding = false;
    std::string code;          // EDIT: the record's code, sought in `tag`
    std::string position;      // EDIT: instead of a code, the record's position (CNREC)
    std::string family;        // ADD: the record-code family of the new code; empty for none
    std::string family_field;  // ADD: the field that receives the new code
};

struct SaveResult {
    bool saved = false;
    std::string new_code;  // ADD with a family: the code drawn; empty otherwise
};

// `addreplace` runs while the saved record is current and locked, after its values were written;
// it is given the new code (empty for none). What it returns counts as the step's write: a
// failure leaves the record unsaved (an edited record keeps its stored values, an appended one is
// deleted again) and is reported like a failed write.
using AddReplace = std::function<xbase::Status(const std::string& new_code)>;
SaveResult save_record(EditStore& store, const SaveTarget& target, const xbase::MemoryRecord& m,
                       const AddReplace& addreplace);

}  // namespace app
