/*
 * Holds the list of the program's dBase tables: for each its logical name, file, folder, index
 * tags, place in reindexing and what to do at creation. build_catalogue() makes the list through
 * two small builders, and catalogue() keeps it for the whole run, so the pointers returned by the
 * find functions stay valid. These walk the list from the front and give null when nothing fits.
 * holds_record_code() works from a separate list of code fields.
 */
#include "storage/catalogue.h"

#include "util/text.h"

namespace storage {
namespace {

using xbase::TagSpec;

// Key and filter are xBase expressions kept as text, and nothing here checks them. A filter limits
// the tag to the records that meet it: kod_val of KLASVAL leaves out those with a blank
// val_engnam.
TagSpec T(const char* name, const char* key, const char* filter = "") {
    TagSpec t;
    t.name = name;
    t.key = key;
    t.filter = filter;
    return t;
}

// Position 0 is shared by several tables, such as GEN_KOD and AUDIT, so it identifies none of
// them. The two flags are off unless given; REFLIST and WORDTEMP set both.
CatalogueEntry entry(std::string name, std::string file, Folder folder, int position,
                     std::vector<TagSpec> tags, bool created = false, bool tags_now = false) {
    CatalogueEntry e;
    e.name = std::move(name);
    e.file = std::move(file);
    e.folder = folder;
    e.reindex_position = position;
    e.tags = std::move(tags);
    e.created_when_missing = created;
    e.tags_at_creation = tags_now;
    return e;
}

// Positions above 0 must stay unique, because entry_at_position() returns the first match. They
// now run from 1 to 24, the year folder's tables holding 21 to 24.
std::vector<CatalogueEntry> build_catalogue() {
    const Folder ref = Folder::kReference;
    const Folder year = Folder::kYear;
    // Joined keys sort as text, so each part needs a form whose text order is right. DTOS writes 5
    // March 2024 as 20240305, and STR(numb,3,0) pads 7 to "  7", which comes before " 12". CURVAL
    // counts the days left until 01.01.2095, so a later date gives a smaller number and the newest
    // rate of a currency comes first: 31.12.2094 gives 1, 01.01.2094 gives 365.
    return {
        entry("GEN_KOD", "gen_kod.dbf", Folder::kProgram, 0, {}),
        entry("DEL", "del.dbf", ref, 1, {T("del", "d_name")}),
        entry("KLASVAL", "klasval.dbf", ref, 2,
              {T("name_count", "name_count"), T("kod_val", "kod_val", "!EMPTY(val_engnam)"),
               T("kod_count", "kod_count")}),
        entry("VESSEL", "shipfile.dbf", ref, 3, {T("shipfile", "shipname")}),
        entry("CARGO", "cargo.dbf", ref, 4,
              {T("kod_cargo", "kod_cargo"), T("name_cargo", "name_cargo")}),
        entry("FIRM", "firm.dbf", ref, 5, {T("fkey", "fkey"), T("name", "name")}),
        entry("PORTS", "ports.dbf", ref, 6, {T("ports", "kod_port"), T("ports2", "name_port")}),
        entry("CURVAL", "curval.dbf", ref, 7,
              {T("val_name", "val_name+STR((CTOD('01.01.2095')-val_date),5,0)")}),
        entry("NAMDOW", "namdow.dbf", ref, 0, {}),
        entry("OILTYPE", "oiltype.dbf", ref, 0, {}),
        entry("INV_SET", "inv_set.dbf", ref, 0, {T("inv_id", "inv_id")}),
        entry("REFLIST", "reflist.dbf", ref, 8, {T("kod", "kod")}, true, true),
        entry("SEAMANS", "seamans.dbf", ref, 9,
              {T("kod_man", "kod_man"), T("fam_name", "fam_name+giv_name")}, true),
        entry("ACC_DOCS", "acc_docs.dbf", ref, 10, {T("kod_man", "kod_man+typ_doc")}, true),
        entry("SHIPCREW", "shipcrew.dbf", ref, 11,
              {T("kod_scr", "kod_scr"), T("vessel", "vessel"),
               T("kod_man", "kod_man+dtos(dat_from)")},
              true),
        entry("POSITION", "position.dbf", ref, 12,
              {T("kod", "kod"), T("numb", "numb"), T("name", "name"), T("namer", "namer")}, true),
        entry("HISTORY", "history.dbf", ref, 13,
              {T("kod_man", "kod_man+vessel+dtos(dat)"), T("kod_hist", "kod_hist")}, true),
        entry("WORDTEMP", "wordtemp.dbf", ref, 14, {T("docum", "docum")}, true, true),
        entry("CREWFIXT", "crewfixt.dbf", ref, 15,
              {T("kod_f", "kod_f"), T("vessel", "vessel+dtos(date_f)")}),
        entry("TABS", "tabs.dbf", ref, 16, {T("kod_f", "kod_f+dtos(date_t)"), T("kod_t", "kod_t")}),
        entry("TABLIST", "tablist.dbf", ref, 17, {T("kod_t", "kod_t+position+kod_line")}),
        entry("SALTYP", "saltyp.dbf", ref, 18,
              {T("kod_typ", "kod_typ"), T("name_typ", "str(numb,3,0)+name_typ"),
               T("name", "name_typ")}),
        entry("TABTYP", "tabtyp.dbf", ref, 19,
              {T("kod_f", "kod_f+kod_typ"), T("kod_line", "kod_line")}),
        entry("MTYPCREW", "mtypcrew.dbf", ref, 20, {T("typ", "typ"), T("acc_name", "acc_name")}),
        entry("AUDIT", "audit.dbf", ref, 0, {}, true),
        entry("CREWLS", "crewls.dbf", year, 21,
              {T("kod_crls", "kod_crls"), T("vessel", "vessel+own_chrs+DTOS(dat_from)")}, true),
        entry("CREWLIST", "crewlist.dbf", year, 22,
              {T("kod_crew", "kod_crew"), T("kod_crls", "kod_crls+numb+kod_man")}, true),
        entry("EXP_CREW", "exp_crew.dbf", year, 23,
              {T("p_kod", "p_kod"), T("vessel", "p_vessel+razdel+DTOS(dat_exp)")}),
        entry("SALARY", "salary.dbf", year, 24,
              {T("kod_sal", "kod_sal"), T("kod_crew", "kod_crew+STR(numb,3,0)"),
               T("kod_crew2", "kod_crew")}),
    };
}

}  // namespace

std::string CatalogueEntry::alias() const {
    // Taken from the file and not from the logical name, so the two can differ: VESSEL is stored
    // in shipfile.dbf and its alias is SHIPFILE. A name without a point is used whole.
    return util::upper_ascii(file.substr(0, file.find('.')));
}

const std::vector<CatalogueEntry>& catalogue() {
    // Built on the first call and constant from then on, so addresses of its entries can be kept.
    static const std::vector<CatalogueEntry> entries = build_catalogue();
    return entries;
}

const CatalogueEntry* find_entry(std::string_view logical_name) {
    for (const CatalogueEntry& e : catalogue()) {
        // Compares the logical name, not the alias: "vessel" finds the entry, "SHIPFILE" doesn't.
        if (util::equal_ignoring_ascii_case(e.name, logical_name)) return &e;
    }
    return nullptr;
}

const CatalogueEntry* entry_at_position(int position) {
    // Without this test 0 would return GEN_KOD, merely the first of the tables that share it.
    if (position < kFirstReferencePosition || position > kLastYearPosition) return nullptr;
    for (const CatalogueEntry& e : catalogue()) {
        if (e.reindex_position == position) return &e;
    }
    return nullptr;
}

const CatalogueEntry* find_entry_by_file(std::string_view file_name) {
    for (const CatalogueEntry& entry : catalogue()) {
        // The extension is part of the comparison: "SALTYP.DBF" matches, "saltyp" or a name with a
        // folder doesn't.
        if (util::equal_ignoring_ascii_case(entry.file, file_name)) return &entry;
    }
    return nullptr;
}

bool holds_record_code(std::string_view logical_name, std::string_view field) {
    // The fields of record codes, by table; readable codes (country and currency codes, the
    // references list's register ids) are not among them.
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kCodes = {
        {"VESSEL", {"homeport", "sowner", "bowner"}},
        {"FIRM", {"fkey"}},
        {"PORTS", {"kod_port"}},
        {"SEAMANS",
         {"kod_man", "position", "pos1", "pos2", "pos3", "pos4", "pos5", "pos6", "pos7"}},
        {"ACC_DOCS", {"kod_man"}},
        {"SHIPCREW", {"kod_scr", "kod_man", "position"}},
        {"POSITION", {"kod"}},
        {"HISTORY", {"kod_hist", "kod_man"}},
        {"CREWFIXT", {"kod_f", "sowner", "bowner"}},
        {"TABS", {"kod_t", "kod_f"}},
        {"TABLIST", {"kod_t", "position", "kod_line"}},
        {"SALTYP", {"kod_typ"}},
        {"TABTYP", {"kod_f", "kod_typ", "kod_line"}},
        {"MTYPCREW", {"typ"}},
        {"CREWLS", {"kod_crls", "port_to", "port_from", "acc_pkod"}},
        {"CREWLIST", {"kod_crls", "kod_crew", "kod_man", "position"}},
        {"EXP_CREW", {"p_kod", "kod_crls", "typ"}},
        {"SALARY", {"kod_sal", "kod_crew", "kod_typ"}},
        {"ACC_INF", {"cur_key"}},
    };
    for (const auto& [table, fields] : kCodes) {
        // The first row with the table's name decides, so all its fields must stand in that one
        // row. "crewlist" with "POSITION" gives true, with "numb" false.
        if (!util::equal_ignoring_ascii_case(table, logical_name)) continue;
        for (std::string_view f : fields) {
            if (util::equal_ignoring_ascii_case(f, field)) return true;
        }
        return false;
    }
    // A table not listed, such as CARGO, has no record codes as far as callers are told.
    return false;
}

}  // namespace storage
