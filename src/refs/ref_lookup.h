// The lookup table of the reference lookup field and its one lookup check_ref: a code for a name
// or a name for a code, read from the register's file opened on its own for the lookup, so that
// a table the screen has open keeps its order, filter and position.
#pragma once

#include <optional>
#include <string>

namespace refs {

struct RefLookup {
    std::string bd_kls;    // logical table name
    std::string ali_kls;   // alias of the register
    std::string ordc_kls;  // tag finding a name by code; empty for none
    std::string ordn_kls;  // tag finding a code by name; empty for none
    std::string kls_code = "kod";
    std::string kls_name = "kod";
    std::string filter;  // the entries' filter; empty for none
    int len_code = 4;
};

// The lookup configuration of `id` from its row of the register table (register_table.h; upper
// case; ids match as prefixes); nullopt for an id the table does not hold.
std::optional<RefLookup> ref_case_nkl(const std::string& id);

// The message of an unknown id.
std::string unknown_lookup_message(const std::string& id);

// "cd": the code of the entry whose name is `value`; "par_nm": the name of the entry whose code
// is `value`. The value is padded to the searched field's width and matched against the
// beginning of the tag's key (or of the field, without a tag). Blanks of the answered field's
// width when nothing is found; four blanks at once for an empty name.
std::string check_ref(const RefLookup& lookup, std::string value, const std::string& what);

}  // namespace refs
