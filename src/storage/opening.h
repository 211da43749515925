// Opening tables: by logical name through the catalogue (opn_basa), one file with its index tags
// (nal_ophi), one file in one work area (net_use); the small routines GET_AREA, CNREC and CPZERO.
//
// The tables open in the Workspace of the current context, in the areas from 11 upward. Names of
// files in messages and results are stored paths ("C:\VLMO\CLASS\shipfile.dbf").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/table_index.h"
#include "storage/catalogue.h"

namespace storage {

inline constexpr int kFirstArea = 11;
inline constexpr int kDefaultWaitSeconds = 5;

// Opens the catalogue table `nam` (case-insensitive) and returns its alias: the logical name
// ("SHIPFILE" for "VESSEL"), or "W" + area when that alias is held by another file; empty on
// failure and for names outside the catalogue.
//  - "?" + name: only makes sure the table and its index exist, and returns the file's full name.
//  - "REINDEXCLASS": reindexes the reference folder; another name beginning "REINDEX" reindexes
//    the year folder of `curr_year`. Returns the name given when the run is complete.
//  - `area` empty: GET_AREA(). `secwait` absent: 5 seconds. `curr_year` absent: cur_year.
//  - `notselect`: the selected area stays selected, and a table already open under its name
//    from the same file is reused (shared use only).
std::string opn_basa(std::string_view nam, std::string_view area = {}, bool is_ex = false,
                     std::optional<int> secwait = std::nullopt, bool notselect = false,
                     std::optional<std::string> curr_year = std::nullopt,
                     std::optional<std::string> calias = std::nullopt);

// Opens the file `nam_dbf` (an operating-system path) in the work area `nam_ali` (a number or an
// alias) and builds `tags` when its index file is missing; the first tag becomes the order.
// `ss` absent: 5 seconds.
bool nal_ophi(std::string_view nam_ali, const std::filesystem::path& nam_dbf,
              const std::vector<xbase::TagSpec>& tags, bool is_ex,
              std::optional<int> ss = std::nullopt, bool notselect = false,
              std::optional<std::string> calias = std::nullopt);

// Opens one file in one work area (a number or an alias), shared or exclusive, under `calias`
// when given, with the wait limit `wwait`, through err_lock. True when the area holds a table.
bool net_use(const std::filesystem::path& ffile, bool ex_use, int wwait, std::string_view nam_ali,
             std::optional<std::string> calias = std::nullopt);

// The lowest free work area from 11 upward, as digits.
std::string GET_AREA();

// "BOTTOM" past the last record, "TOP" before the first, else the record number right-aligned
// in 10 characters; empty when `ali` is not open.
std::string CNREC(std::string_view ali);
// Goes to the position CNREC gave.
bool go_to_position(std::string_view ali, std::string_view position);

// Writes `cpbyte` as the code-page mark of the table file `fname` (an operating-system path).
// A file that is not a plain table is left alone with the wait window
// fname + ": NON DBF <<CPZERO>>".
void CPZERO(const std::filesystem::path& fname, uint8_t cpbyte);

// The operating-system path of a catalogue table's file (existing names matched ignoring case),
// for the year `year` when it is a year table.
std::filesystem::path table_path(const CatalogueEntry& entry, std::string_view year);
// The stored full name of the same file.
std::string table_stored_name(const CatalogueEntry& entry, std::string_view year);

// Creates a missing table of an entry that is created when missing, with its layout (and its
// tags at once where the catalogue says so). True when the file exists afterwards.
bool create_if_missing(const CatalogueEntry& entry, std::string_view year);

// The work area of a number text or an alias; nullopt when neither.
std::optional<int> area_of(std::string_view nam_ali);

}  // namespace storage
