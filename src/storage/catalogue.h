// The catalogue of tables: for each logical name its file, its folder, its index tags (key and
// FOR filter, in order; the first is the order set at opening), its position in the reindex,
// whether it is created when missing, and its layout.
//
// Every table has a layout here, the one place where field widths are chosen (layouts.cpp); the
// tables created when missing are created with it, and tests and demo data build the others
// from it. Tables that the system never creates are opened with whatever layout their files have.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/dbf_header.h"
#include "platform/xbase/table_index.h"

namespace storage {

enum class Folder { kProgram, kReference, kYear };

struct CatalogueEntry {
    std::string name;  // logical name, upper case
    std::string file;  // file name as the catalogue spells it ("shipfile.dbf")
    Folder folder = Folder::kReference;
    int reindex_position = 0;  // 1-20 reference folder, 21-24 year folder, 0 not reindexed
    std::vector<xbase::TagSpec> tags;
    bool created_when_missing = false;
    // Created tables whose tags are built at creation (the others get them at first opening).
    bool tags_at_creation = false;

    // The alias the table opens under: its file's base name in upper case ("SHIPFILE").
    std::string alias() const;
};

// The entry whose file is `file_name` (the name alone, matched ignoring case); nullptr when none.
// The year tables have one entry for all their year folders.
const CatalogueEntry* find_entry_by_file(std::string_view file_name);

// Whether the field `field` (any case) of the catalogue table `logical_name` holds record codes:
// new_name's four raw bytes of a code family, or a code that refers to one (a seaman, a rank, a
// port, a firm, a charter period ...). The counter table ACC_INF counts as "ACC_INF".
bool holds_record_code(std::string_view logical_name, std::string_view field);

// Every entry, in the order of the reindex positions (unnumbered entries where they stand).
const std::vector<CatalogueEntry>& catalogue();
// The entry of a logical name (case-insensitive); nullptr outside the catalogue.
const CatalogueEntry* find_entry(std::string_view logical_name);
// The entry at a reindex position (1 to 24); nullptr otherwise.
const CatalogueEntry* entry_at_position(int position);

// Reindex positions of the two kinds of folder.
inline constexpr int kFirstReferencePosition = 1;
inline constexpr int kLastReferencePosition = 20;
inline constexpr int kFirstYearPosition = 21;
inline constexpr int kLastYearPosition = 24;

// The audit trail (src/audit): one append-only table in the reference folder, created when
// missing, without an index and without a reindex position: backup and restore carry it with the
// folder, the reindex makes it when missing and never packs it.
inline constexpr std::string_view kAuditTable = "AUDIT";

// The counter table of record codes: not in the catalogue, never created, no index.
inline constexpr std::string_view kCounterTableFile = "ACC_INF.DBF";

// The layout of a table, by logical name ("VESSEL", "ACC_INF" included); empty when unknown.
// For a created table, the leading fields of its creation layout come first, in their order.
const std::vector<xbase::FieldSpec>& layout_of(std::string_view logical_name);

}  // namespace storage
