// The lookup table of the reference lookup field and its one lookup check_ref: a code for a name
// or a name for a code, read from the register's file opened on its own for the lookup, so that
// a table the screen has open keeps its order, filter and position.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/codepage.h"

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

// The forms in which a typed name is sought, so that a name is found whatever case it was typed
// in: in capitals first (how most names are kept), then with only its first letter a capital
// ("Smirnova", "Fitter", "Петренко": names that may be kept in mixed case), then as typed.
// Each form once; bytes in `page`.
std::vector<std::string> search_forms(std::string_view typed, const util::CodePage& page);

// "cd": the code of the entry whose name is `value` (in any of its search_forms); "par_nm": the
// name of the entry whose code is `value`. The value is padded to the searched field's width and
// matched against the beginning of the tag's key (or of the field, without a tag). Blanks of the
// answered field's width when nothing is found; four blanks at once for an empty name.
std::string check_ref(const RefLookup& lookup, std::string value, const std::string& what);

}  // namespace refs
