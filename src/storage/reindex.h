// The reindex: every catalogue table of a folder, in the order of its reindex position, loses its
// index file, is created when missing and created so, is opened exclusively (which builds all its
// tags anew) and, when it holds deleted records, is packed. The progress goes to the context's
// shape_col: the table's full file name and the share done (position / 20 for the reference
// folder, (position - 20) / 4 for a year).
#pragma once

#include <string_view>

namespace storage {

// Positions 1 to 20 in the reference folder. Always true: a table that cannot be opened is
// skipped.
bool reindex_reference_folder(int wait_seconds = 0);
// Positions 21 to 24 in the folder of `year`.
bool reindex_year(std::string_view year, int wait_seconds = 0);

// The number of records marked deleted (read with deleted records visible).
int count_deleted(std::string_view alias);

}  // namespace storage
