// The register table: from a register id ("V_NPORTS") the register's caption, table, order, code
// and name fields, record-code family, editor, pages and list columns. Ids match a row when they
// begin with the row's id; the payment row "V_NTYP" then looks at the id's last letter.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "refs/register_model.h"

namespace refs {

struct RegisterConfig {
    std::string nkl;  // register id, upper case
    QString caption;
    std::string nam_bd;  // logical table name of the catalogue
    std::string ord_bd;  // list order tag; empty: record order
    std::string fld_code = "kod";
    std::string fld_name = "kod";
    std::string app_code;  // record-code family of new entries; empty for none
    std::string nam_edit;  // editor class name
    bool doedit = true;
    bool doadd = true;
    bool dodel = false;
    std::string filter;               // filter expression; empty for none
    std::vector<ListColumn> columns;  // the list's columns; the first shows the name field
    std::string valdBO, valM3;        // letter lists of the payment item editor
    int passw = 3;                    // password level guarding EDIT and ADD (3: none)
};

// The configuration of `id` (upper case, without "<SHOW>"); `vessel` is the current vessel (the
// charter period register's filter), `base_currency` the base currency code (a caption).
// nullopt for an id the table does not hold.
std::optional<RegisterConfig> case_nkl(const std::string& id, const std::string& vessel,
                                       const QString& base_currency);

// The message of an unknown id.
QString unknown_register_message(const QString& id);

}  // namespace refs
