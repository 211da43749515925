// Output files written whole: the bytes go to a new file of a unique name beside the final one,
// are synced, and that file is renamed over the final name, then the folder is synced. A reader
// (or the next run, after a crash or a full disk) finds the old file or the new one, never a part.
// A write that fails removes what it made and says why in the system's words.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/xbase/status.h"

namespace util {

struct WholeFileOptions {
    // The permissions of a new file (before the umask). A file replaced keeps its own.
    unsigned permissions = 0666;
    // Refuse (kExists) when the final name exists, instead of replacing it: a file of someone
    // else's is never taken over.
    bool must_be_new = false;
};

// Writes `bytes` as the file `path` (an operating-system path). A symbolic link at `path` stays
// and its target is replaced. On failure neither a partial file nor the temporary one remains and
// the message names the file and the cause: "PATH: cannot write: No space left on device".
[[nodiscard]] xbase::Status write_file_whole(const std::filesystem::path& path,
                                             std::string_view bytes,
                                             const WholeFileOptions& options = {});

// The temporary name beside `path` that write_file_whole uses for its `attempt`-th try:
// ".NAME.<pid>-<attempt>.part", hidden from folder listings and recognisable as a leftover.
std::filesystem::path temporary_beside(const std::filesystem::path& path, int attempt);

}  // namespace util
