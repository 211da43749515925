// The register table: from a register id ("V_NPORTS") the register's caption, table, order, code
// and name fields, record-code family, editor, pages and list columns, and the lookup a lookup
// field on the register makes. Ids match a row when they begin with the row's id; the payment row
// "V_NTYP" then looks at the id's last letter. One row per register serves the viewer
// (case_nkl) and the lookup fields (ref_case_nkl in ref_lookup.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "refs/ref_lookup.h"

namespace refs {

// A column of a register's list.
struct RegisterColumn {
    std::string header;  // UTF-8
    std::string source;  // an expression over the table's fields
    // Instead of an expression: the first `memo_chars` characters of this memo field.
    std::string memo_field = {};
    int memo_chars = 0;
};

struct RegisterConfig {
    std::string nkl;      // register id, upper case
    std::string caption;  // UTF-8
    std::string nam_bd;   // logical table name of the catalogue
    std::string ord_bd;   // list order tag; empty: record order
    std::string fld_code = "kod";
    std::string fld_name = "kod";
    std::string app_code;  // record-code family of new entries; empty for none
    std::string nam_edit;  // editor class name
    bool doedit = true;
    bool doadd = true;
    bool dodel = false;
    std::string filter;                   // filter expression; empty for none
    std::vector<RegisterColumn> columns;  // the list's columns; the first shows the name field
    std::string valdBO, valM3;            // letter lists of the payment item editor
    int passw = 3;                        // password level guarding EDIT and ADD (3: none)
};

// The configuration of `id` (upper case, without "<SHOW>"); `vessel` is the current vessel (the
// charter period register's filter), `base_currency` the base currency code (a caption, UTF-8).
// nullopt for an id the table does not hold.
std::optional<RegisterConfig> case_nkl(const std::string& id, const std::string& vessel,
                                       const std::string& base_currency);

// The message of an unknown id.
std::string unknown_register_message(const std::string& id);

}  // namespace refs
