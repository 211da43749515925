/*
 * Implements positioned file access over POSIX descriptors, plus the path helpers that find a
 * table's companion files. open_file turns a mode into open flags, rejects folders and hands back
 * a PosixFile that owns the descriptor until it is destroyed. Reads and writes carry their own
 * offsets and loop until the request is complete, so callers see a short count only at the end of
 * the file. System failures become a Status through os_error, which reads errno and so has to run
 * directly after the failed call. sibling_path swaps an extension and relies on
 * find_case_insensitive to match the spelling on disk.
 */
#include "file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstring>

namespace xbase {
namespace {

Status os_error(const std::string& path, std::string_view action) {
    // Copied before any string is built, since an allocation or library call may overwrite errno.
    int err = errno;
    ErrorKind kind = (err == EACCES || err == EPERM || err == EROFS) ? ErrorKind::kAccessDenied
                     : err == ENOENT                                 ? ErrorKind::kNotFound
                     : err == EEXIST                                 ? ErrorKind::kExists
                                                                     : ErrorKind::kIo;
    return {kind, path + ": cannot " + std::string(action) + ": " + std::strerror(err)};
}

// Sole owner of the descriptor: the destructor closes it, so nothing else may close the value
// descriptor() returns.
class PosixFile final : public File {
  public:
    PosixFile(std::string path, int fd) : File(std::move(path)), fd_(fd) {}
    ~PosixFile() override { ::close(fd_); }

    // Returns fewer than n bytes only when the file ends first; at or past the end that is 0, not
    // an error.
    Result<size_t> read_at(uint64_t offset, void* buf, size_t n) override {
        size_t done = 0;
        auto* out = static_cast<char*>(buf);
        while (done < n) {
            ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0) {
                // A signal interrupted the call before any byte moved, so the same range is tried
                // again.
                if (errno == EINTR) continue;
                return os_error(path(), "read");
            }
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        return done;
    }

    // A failure midway leaves the bytes already written in the file; nothing is rolled back.
    Status write_at(uint64_t offset, const void* data, size_t n) override {
        size_t done = 0;
        const auto* in = static_cast<const char*>(data);
        while (done < n) {
            ssize_t r = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                return os_error(path(), "write");
            }
            done += static_cast<size_t>(r);
        }
        return {};
    }

    // The end of the file by seeking there: the kernel reads only the size, where fstat fills a
    // whole status (every shared append counts the records by it). Network file systems check
    // the size with the server for both. Reads and writes name their offsets, so the descriptor's
    // position is never used.
    Result<uint64_t> size() override {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end < 0) return os_error(path(), "read the size of");
        return static_cast<uint64_t>(end);
    }

    Status truncate(uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return os_error(path(), "truncate");
        return {};
    }

    Status sync() override {
        // Flushes the data and the metadata needed to read it back, such as a new size, but not
        // timestamps.
        if (::fdatasync(fd_) != 0) return os_error(path(), "flush");
        return {};
    }

    int descriptor() const override { return fd_; }

  private:
    int fd_;
};

}  // namespace

Status File::read_exact(uint64_t offset, void* buf, size_t n, std::string_view what) {
    auto got = read_at(offset, buf, n);
    if (!got) return got.status();
    // A short read counts as damage: 32 bytes wanted at offset 100 of a 120-byte file yield 20,
    // hence kCorrupt.
    if (*got != n) {
        return {ErrorKind::kCorrupt, path() + ": " + std::string(what) + " at offset " +
                                         std::to_string(offset) + " runs past the end of the file"};
    }
    return {};
}

Result<std::unique_ptr<File>> open_file(const std::string& path, OpenMode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::kReadOnly:
            flags |= O_RDONLY;
            break;
        case OpenMode::kReadWrite:
            flags |= O_RDWR;
            break;
        case OpenMode::kCreate:
            // An existing file is emptied at once, before anything is written.
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
        case OpenMode::kCreateNew:
            // O_EXCL makes the existence check and the creation one step; an existing file gives
            // EEXIST, reported as kExists.
            flags |= O_RDWR | O_CREAT | O_EXCL;
            break;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error(path, "open");
    struct stat st {};
    // A read-only open of a folder succeeds, so the type has to be checked afterwards.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Status{ErrorKind::kNotATable, path + ": is a folder, not a file"};
    }
    return std::unique_ptr<File>(new PosixFile(path, fd));
}

bool file_exists(const std::string& path) {
    struct stat st {};
    // Follows symbolic links; a folder, or a path that cannot be examined, counts as absent.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return os_error(path, "remove");
    return {};
}

// The exact spelling wins; otherwise the first directory entry equal but for case is taken. Only
// the last path component is matched this way. When nothing is found the path comes back
// unchanged, so a result does not prove that the file exists.
std::string find_case_insensitive(const std::string& path) {
    if (file_exists(path)) return path;
    auto slash = path.find_last_of('/');
    // For "/A.DBF" the slash is at 0, and keeping one character gives "/" instead of an empty
    // folder name.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

std::string sibling_path(const std::string& path, std::string_view extension) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot counts only after the last slash: "v1.2/goods" keeps its whole name, while
    // "v1.2/goods.dbf" loses ".dbf". The extension passed in must bring its own dot.
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? path.substr(0, dot)
                           : path;
    return find_case_insensitive(base + std::string(extension));
}

}  // namespace xbase
