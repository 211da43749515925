// Whole-file text reading and writing, folder making and testing, deletion of files by pattern.
// Every name is a stored path (util/paths.h: "\" separators, a drive letter or a UNC share; a
// plain operating-system path also works) and is matched case-insensitively against the files
// that exist. Failures are reported by the result; nothing here stops the program.
#pragma once

#include <string>
#include <string_view>

namespace util {

// The whole content of the file; empty when it does not exist or cannot be read.
std::string memoread(std::string_view nam_fil);

// Creates the file (an existing one is emptied first) and writes `strnote` into it. The number of
// bytes written; 0 when the file cannot be created.
long long memowrit(std::string_view nam_fil, std::string_view strnote);

// Makes the folder (one level; a failure such as an existing folder is ignored), then proves it
// by writing "test.txt" holding "MAKE DIRECTORY TEST" into it and deleting it again. True when
// the folder exists and can be written to, whether or not it was made now.
bool dirmake(std::string_view dirnam);

// Removes the empty folder; false when that fails (also when `dirnam` is not a folder).
bool dirremove(std::string_view dirnam);

// Deletes every file (not folder) that matches the pattern `fpath`: the folder is `fpath` without
// its last part, which may hold the wildcards "*" and "?" and is matched ignoring case ("*.*"
// also matches names without a dot). When `doask` and at least one file matches, first asks
// through the current Interaction:
//   "   3 Files Will Be Deleted ... Are You Sure?"   Yes/No, exclamation, default No
// No deletes nothing and gives false. Otherwise true, also when nothing matched.
bool filedelete(std::string_view fpath, bool doask = true);

// Whether the file name `name` matches the pattern `pattern` as filedelete matches them.
bool name_matches_pattern(std::string_view pattern, std::string_view name);

}  // namespace util
