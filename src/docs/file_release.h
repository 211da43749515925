// Whether the word processor has let go of a document file (the temporary file of a seaman's
// document), on this system: no lock file of LibreOffice (".~lock." + name + "#") or of Word
// ("~$" + the name, or + the name without its first two characters) beside it, no lock held on it
// by another process or open file, and the file can be opened for reading and writing.
#pragma once

#include <filesystem>

namespace docs {

bool file_is_free(const std::filesystem::path& file);

// The time a file was last written, at the file system's full precision; empty when there is no
// such file. A different time means someone (the user in the word processor) saved it.
struct FileTime {
    long long ticks = 0;
    bool exists = false;
    friend bool operator==(const FileTime&, const FileTime&) = default;
};
FileTime file_time(const std::filesystem::path& file);

}  // namespace docs
