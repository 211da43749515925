// The reindex: every catalogue table of a folder, in the order of its reindex position, loses its
// index file, is created when missing and created so, is opened exclusively (which builds all its
// tags anew) and, when it holds deleted records, is packed. The progress goes to the context's
// shape_col: the table's full file name and the share done (position / 20 for the reference
// folder, (position - 20) / 4 for a year).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace storage {

// The reindex of the reference folder (positions 1 to 20, `year` empty) or of the folder of
// `year` (positions 21 to 24). A table that cannot be rebuilt is skipped and the run goes on; the
// result says, one text a table, which were not rebuilt whole and why (the index file that could
// not be removed, the table that could not be opened alone, a pack or a close that failed, each
// with its cause). Empty when every table was rebuilt.
[[nodiscard]] std::vector<std::string> reindex_tables(std::string_view year, int wait_seconds = 0);

// The same, for opn_basa's "REINDEX" names: true when there were no such faults.
bool reindex_reference_folder(int wait_seconds = 0);
bool reindex_year(std::string_view year, int wait_seconds = 0);

// The number of records marked deleted (read with deleted records visible).
int count_deleted(std::string_view alias);

}  // namespace storage
