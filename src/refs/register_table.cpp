/*
 * Holds the fixed description of every register and turns a row of it into one of two
 * configurations: case_nkl gives what the viewer needs, ref_case_nkl what a lookup field needs.
 * Both find the row through row_of, copy its values into a new object and then adjust that copy
 * for the few registers that depend on the id's last letter, the vessel or the base currency. The
 * rows themselves are never changed, so the calls can come in any order.
 */
#include "refs/register_table.h"

namespace refs {
namespace {

// What a lookup field on the register finds by: its tags and fields and the width of its code.
struct LookupRow {
    const char* by_code;  // tag finding a name by code; empty for none
    const char* by_name;  // tag finding a code by name; empty for none
    const char* code;
    const char* name;
    int len_code;
    const char* alias = nullptr;  // the register's alias when it is not its table's name
};

// The rows below are filled by position, so a new member must go to the same place in each of
// them. The texts are copied into std::string and must not be null; an absent one is "". Only the
// lookup's alias may be null.
struct RegisterRow {
    const char* id;
    const char* caption;
    const char* table;
    const char* order;
    const char* code;
    const char* name;
    const char* family;
    const char* editor;
    std::vector<RegisterColumn> columns;
    std::optional<LookupRow> lookup;  // nullopt: no lookup field opens the register
};

std::vector<RegisterColumn> payment_columns() {
    // The last column shows a word for r_kod: 'O' gives "Own ", 'F' fails the first test and gives
    // "Chrs", and any other value, a blank too, gives "Cap ". All three are four characters wide.
    return {{"Payment", "acc_name"},
            {"", "kuda"},
            {"", "IIF(r_kod='O','Own ',IIF(r_kod='F','Chrs','Cap '))"}};
}

// Every register, one row each.
const std::vector<RegisterRow>& rows() {
    // Built at the first call and kept until the program ends, so the pointers row_of hands out
    // stay valid. Two rows may share a table: countries and currencies both read KLASVAL, with
    // different fields and tags.
    static const std::vector<RegisterRow> table = {
        {"V_NSEAM",
         "Seamen",
         "SEAMANS",
         "FAM_NAME",
         "kod_man",
         "fam_name",
         "SCRW",
         "ed_seam",
         {{"Family Name", "fam_name"},
          {"Given Name", "giv_name"},
          {"Passport", "passport"},
          {"National", "national"},
          {"Position", "pos_name"}},
         LookupRow{"KOD_MAN", "FAM_NAME", "kod_man", "fam_name", 4}},
        {"V_NPOSIT",
         "Positions",
         "POSITION",
         "NAME",
         "kod",
         "name",
         "POSI",
         "ed_posit",
         {{"Position", "name"}, {"Должность", "namer"}, {"Lev", "numb"}},
         LookupRow{"KOD", "NAME", "kod", "name", 4}},
        {"V_NSL",
         "Salary Items",
         "SALTYP",
         "NAME_TYP",
         "kod_typ",
         "name_typ",
         "SLTP",
         "ed_sltyp",
         {{"Name", "name_typ"}},
         LookupRow{"kod_typ", "name", "kod_typ", "name_typ", 4}},
        {"V_NTYP", "Payments", "MTYPCREW", "acc_name", "typ", "acc_name", "MTYC", "ed_mtyp",
         payment_columns(), LookupRow{"typ", "acc_name", "typ", "acc_name", 4}},
        {"V_NSHIP",
         "Vessels",
         "VESSEL",
         "SHIPFILE",
         "shipname",
         "shipname",
         "",
         "ed_ship",
         {{"Vessel Name", "shipname"}},
         LookupRow{"SHIPFILE", "SHIPFILE", "shipname", "shipname", 20, "SHIPFILE"}},
        {"V_NFIRM",
         "Companies",
         "FIRM",
         "NAME",
         "fkey",
         "name",
         "FIRM",
         "ed_comp",
         {{"Company", "name"}, {"Phone", "LEFT(phone1_f,30)"}, {"Address", "", "address", 30}},
         LookupRow{"FKEY", "NAME", "fkey", "name", 4}},
        {"V_NPORTS",
         "Ports",
         "PORTS",
         "PORTS2",
         "kod_port",
         "name_port",
         "PORT",
         "ed_port",
         {{"Port Name", "name_port"}},
         LookupRow{"PORTS", "PORTS2", "kod_port", "name_port", 4}},
        {"V_NSTRAN",
         "Countries",
         "KLASVAL",
         "name_count",
         "kod_count",
         "name_count",
         "",
         "ed_stran",
         {{"Country Name", "name_count"}},
         LookupRow{"KOD_COUNT", "NAME_COUNT", "kod_count", "name_count", 2}},
        {"V_NVAL",
         "Currencies",
         "KLASVAL",
         "kod_val",
         "kod_val",
         "kod_val",
         "",
         "ed_stran",
         {{"CUR", "kod_val"}, {"CurrencyName", "val_engnam"}},
         LookupRow{"KOD_VAL", "KOD_VAL", "kod_val", "kod_val", 3}},
        {"V_NOILTYPE",
         "Types Of Oil",
         "OILTYPE",
         "",
         "kod",
         "kod",
         "",
         "ed_name",
         {{"Oil Types", "kod"}},
         LookupRow{"", "", "kod", "kod", 4}},
        {"V_NCURV",
         "Currency Rates of Exchange to ",
         "CURVAL",
         "VAL_NAME",
         "val_name",
         "val_name",
         "",
         "ed_curv",
         {{"Cur", "val_name"}, {"Date", "val_date"}, {"Rate Of Exchange", "val_cur"}},
         std::nullopt},
        {"V_NFIXT",
         "Agreement",
         "CREWFIXT",
         "VESSEL",
         "kod_f",
         "vessel",
         "CRFI",
         "ed_fixt",
         {{"Vessel", "vessel"}, {"Date", "date_f"}},
         LookupRow{"kod_f", "vessel", "kod_f", "vessel", 4}},
    };
    return table;
}

// The first row whose id begins `id` wins, so "V_NTYPD" finds "V_NTYP". A new id that is the
// beginning of another one must stand after it, or it would hide the longer one. The comparison is
// case-sensitive, and an empty id finds nothing, so after a match id.back() has a letter to read.
const RegisterRow* row_of(const std::string& id) {
    for (const RegisterRow& row : rows()) {
        if (id.starts_with(row.id)) return &row;
    }
    return nullptr;
}

// The vessel as a character constant of an expression (either quote kind that it lacks).
std::string quoted(const std::string& bytes) {
    // A name such as O'Hara goes into double quotes; one holding both kinds goes into brackets,
    // the third xBase string delimiter.
    if (bytes.find('\'') == std::string::npos) return "'" + bytes + "'";
    if (bytes.find('"') == std::string::npos) return "\"" + bytes + "\"";
    return "[" + bytes + "]";
}

}  // namespace

std::optional<RegisterConfig> case_nkl(const std::string& id, const std::string& vessel,
                                       const std::string& base_currency) {
    const RegisterRow* row = row_of(id);
    if (!row) return std::nullopt;
    RegisterConfig c;
    // The whole id is kept, with any letter after the row's id.
    c.nkl = id;
    c.caption = row->caption;
    c.nam_bd = row->table;
    c.ord_bd = row->order;
    c.fld_code = row->code;
    c.fld_name = row->name;
    c.app_code = row->family;
    c.nam_edit = row->editor;
    c.columns = row->columns;
    // Made a std::string so that == compares the text and not two pointers.
    const std::string row_id = row->id;
    if (row_id == "V_NTYP") {
        // Any ending but 'D' means payments, including plain "V_NTYP", which ends in 'P' itself.
        const bool deposit = id.back() == 'D';
        if (deposit) c.caption = "Deposit";
        // The xBase $ asks whether the left text occurs in the right one, so an entry whose razdel
        // holds both letters is listed in both registers.
        c.filter = deposit ? "'D'$razdel" : "'P'$razdel";
        c.valdBO = "CD";
        c.valM3 = deposit ? "O" : "OFC";
    } else if (row_id == "V_NVAL") {
        c.doadd = false;
    } else if (row_id == "V_NCURV") {
        // The row's caption ends in a blank, ready for the currency: "USD" gives "Currency Rates
        // of Exchange to USD".
        c.caption += base_currency;
    } else if (row_id == "V_NFIXT") {
        // Cut or padded to exactly 20 bytes, so "ALFA" is sought with 16 blanks after it. Where =
        // compares only to the end of its right side, the bare name would also match "ALFA STAR".
        std::string padded = vessel.substr(0, 20);
        padded.resize(20, ' ');
        c.filter = "vessel=" + quoted(padded);
    }
    return c;
}

std::string unknown_register_message(const std::string& id) {
    return "<formclas.init> ERROR!! reference id not founded! " + id;
}

std::optional<RefLookup> ref_case_nkl(const std::string& id) {
    const RegisterRow* row = row_of(id);
    // A known register can also answer nullopt: V_NCURV has a row but no lookup.
    if (!row || !row->lookup) return std::nullopt;
    const LookupRow& l = *row->lookup;
    RefLookup r;
    r.bd_kls = row->table;
    // For V_NSHIP the table is VESSEL but the alias is SHIPFILE; rows without an alias use the
    // table name.
    r.ali_kls = l.alias ? l.alias : row->table;
    r.ordc_kls = l.by_code;
    r.ordn_kls = l.by_name;
    r.kls_code = l.code;
    r.kls_name = l.name;
    r.len_code = l.len_code;
    if (std::string(row->id) == "V_NTYP") {
        // Stricter than case_nkl: an ending other than 'P' or 'D' leaves the lookup unfiltered
        // instead of counting as payments.
        const char last = id.back();
        if (last == 'P' || last == 'D') r.filter = std::string("'") + last + "'$razdel";
    }
    return r;
}

}  // namespace refs
