#include "util/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace util {

namespace fs = std::filesystem;

namespace {

xbase::ErrorKind kind_of(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
            return xbase::ErrorKind::kAccessDenied;
        case ENOENT:
        case ENOTDIR:
            return xbase::ErrorKind::kNotFound;
        case EEXIST:
            return xbase::ErrorKind::kExists;
        default:
            return xbase::ErrorKind::kIo;
    }
}

xbase::Status failure(const fs::path& path, const char* action, int err) {
    return xbase::Status(kind_of(err),
                         path.string() + ": cannot " + action + ": " + std::strerror(err));
}

int write_all(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Puts the finished temporary file under the final name without replacing an existing file:
// renameat2 where the file system has it, else a hard link and the temporary name removed.
int rename_no_replace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// The rename is on disk once the folder is; a file system that cannot sync a folder keeps the
// rename as safe as it makes it, so a refusal here is no failure of the write.
void sync_folder(const fs::path& folder) {
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

fs::path temporary_beside(const fs::path& path, int attempt) {
    const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) +
                             "-" + std::to_string(attempt) + ".part";
    return path.parent_path() / name;
}

xbase::Status write_file_whole(const fs::path& path, std::string_view bytes,
                               const WholeFileOptions& options) {
    if (path.empty() || !path.has_filename()) {
        return xbase::Status(xbase::ErrorKind::kInvalidArgument,
                             "\"" + path.string() + "\" is not a file name");
    }
    fs::path target = path;
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        target = fs::canonical(path, ec);
        if (ec) return failure(path, "write", ec.value());
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && options.must_be_new) return failure(path, "create", EEXIST);
    if (exists && !S_ISREG(old.st_mode)) {
        return xbase::Status(xbase::ErrorKind::kInvalidArgument,
                             path.string() + ": not a file that can be replaced");
    }
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporary_beside(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    static_cast<mode_t>(options.permissions));
        if (fd < 0 && errno != EEXIST && errno != EINTR) return failure(path, "create", errno);
    }
    if (fd < 0) return failure(path, "create", EEXIST);
    int err = 0;
    // A file replaced keeps its permissions (a shared file stays shared, a private one private).
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    if (err == 0) err = write_all(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) {
        if (options.must_be_new) {
            err = rename_no_replace(temporary, target);
        } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
            err = errno;
        }
    }
    if (err != 0) {
        ::unlink(temporary.c_str());
        return failure(path, err == EEXIST ? "create" : "write", err);
    }
    sync_folder(target.parent_path());
    return xbase::Status::Ok();
}

}  // namespace util
