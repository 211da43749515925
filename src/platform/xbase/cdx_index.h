// The structural compound index (.cdx) of a table, as the table sees it: a TableIndex.
//
// Tags are kept up to date on every append and change (records marked deleted stay indexed),
// built in bulk by rebuild and add_tag, and read in shared use under the index lock (see
// cdx_file.h). Unique and candidate tags keep the first record stored under each key, as the
// xBase engines do: a record whose key another record already holds is not added, and is not
// added later when that other record leaves the key (a rebuild restores it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "env.h"
#include "field.h"
#include "file.h"
#include "status.h"
#include "table_index.h"

namespace xbase {

// Opens the structural index of a table. `exclusive` = the table is open exclusively (no index
// locks needed); `read_only` = never write. Fails with kIndexMissing when the file does not exist,
// kCorrupt with a clear message when it is damaged. `table` (the table's records) is what an
// index left mid-update by a writer that stopped is repaired from; without it such an index is
// refused.
Result<std::unique_ptr<TableIndex>> open_cdx_index(const std::string& cdx_path,
                                                   const FieldList& fields, bool exclusive,
                                                   bool read_only, Env& env = default_env(),
                                                   RecordSource* table = nullptr);
// The same over a File already open (tests, fuzzing).
Result<std::unique_ptr<TableIndex>> open_cdx_index(std::unique_ptr<File> file,
                                                   const FieldList& fields, bool exclusive,
                                                   bool read_only, Env& env = default_env(),
                                                   RecordSource* table = nullptr);
// True when the header of the index shows that a writer stopped in the middle of an update, or a
// journal of one lies beside it: the next open for writing repairs it (a rebuild at worst).
bool cdx_left_mid_update(const std::string& cdx_path, Env& env = default_env());
// Creates an empty structural index (tag-of-tags only), replacing any file of that name.
// `exclusive` = the table is open exclusively: no index locks, page writes held back until flush.
Result<std::unique_ptr<TableIndex>> create_cdx_index(const std::string& cdx_path,
                                                     const FieldList& fields,
                                                     bool exclusive = false,
                                                     Env& env = default_env());
// Checks every page and every tag against the table: well-formed pages, keys in order, every
// record present exactly once with the key its expression gives now, FOR respected. Returns the
// faults found (empty = sound), each a sentence naming the tag. A tag whose key expression
// cannot be computed over the table's fields is checked for its structure only and is no fault:
// `not_checked`, when given, receives a sentence naming it and why.
Result<std::vector<std::string>> verify_cdx_index(const std::string& cdx_path, RecordSource& source,
                                                  std::vector<std::string>* not_checked = nullptr);

}  // namespace xbase
