// The file seam under the engine. Every read and write of a table, memo or index file goes
// through a File opened by the table's Env (env.h), so tests can substitute one that fails the
// Nth operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "status.h"

namespace xbase {

enum class OpenMode {
    kReadOnly,
    kReadWrite,
    kCreate,     // read-write; creates the file, truncating one that exists
    kCreateNew,  // read-write; creates the file, failing with kExists when it exists
};

class File {
  public:
    virtual ~File() = default;

    const std::string& path() const { return path_; }

    // Reads up to n bytes at offset; returns how many were read (fewer only at the end of file).
    virtual Result<size_t> read_at(uint64_t offset, void* buf, size_t n) = 0;
    virtual Status write_at(uint64_t offset, const void* data, size_t n) = 0;
    virtual Result<uint64_t> size() = 0;
    virtual Status truncate(uint64_t size) = 0;
    virtual Status sync() = 0;
    // The descriptor that byte-range locks are taken on; -1 when the file has none.
    virtual int descriptor() const = 0;

    // Reads exactly n bytes or fails with kCorrupt naming what was being read.
    Status read_exact(uint64_t offset, void* buf, size_t n, std::string_view what);

  protected:
    explicit File(std::string path) : path_(std::move(path)) {}

  private:
    std::string path_;
};

// Opens a file of the operating system. The error names the file and the system's reason.
Result<std::unique_ptr<File>> open_file(const std::string& path, OpenMode mode);

bool file_exists(const std::string& path);
Status remove_file(const std::string& path);
// The path with its extension replaced: ("a/b.dbf", ".fpt") -> "a/b.fpt". When a file of that
// name exists with another letter case (B.FPT), that name is returned.
std::string sibling_path(const std::string& path, std::string_view extension);
// The existing file in the same folder whose name equals path's name ignoring ASCII case, or path.
std::string find_case_insensitive(const std::string& path);

}  // namespace xbase
