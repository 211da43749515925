/*
 * Copies files through raw descriptors and puts finished backup folders in place by renaming them,
 * reporting copy and rename failures as a CopyResult that sets a full disk apart from other
 * causes. The state of a swap lives only in the folder names on the disk, so settle_backup() can
 * read it after a crash. It has to run before swap_in(), which needs the .previous name free.
 */
#include "backup/whole_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace backup {
namespace {

constexpr size_t kChunk = 1 << 20;

CopyResult failure(int err, const fs::path& file, const std::string& what) {
    const bool full = err == ENOSPC || err == EDQUOT;
    return {full ? CopyFault::kDiskFull : CopyFault::kOther,
            file.string() + ": " + what + ": " + std::strerror(err)};
}

CopyResult failure(const std::error_code& ec, const fs::path& file, const std::string& what) {
    return failure(ec.value(), file, what);
}

// Closes a descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; the error number of a failed close (a full disk shows there on some file
    // systems), 0 when it succeeded.
    int close() {
        const int rc = ::close(fd_);
        // The number is given up even when close fails, so the destructor does not close one that
        // another open may have been given since.
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

CopyResult copy_bytes(int in, int out, const fs::path& from, const fs::path& to) {
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(errno, from, "cannot be read");
        }
        if (n == 0) return {};
        // write() may take less than it was given. With n = 1048576 and a first write of 1000000,
        // the next starts at offset 1000000 with the remaining 48576 bytes.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return failure(errno, to, "cannot be written");
            }
            done += w;
        }
    }
}

}  // namespace

std::optional<uintmax_t> file_system_free_space(const fs::path& folder) {
    std::error_code ec;
    const fs::space_info info = fs::space(folder, ec);
    if (ec) return std::nullopt;
    return info.available;
}

std::vector<fs::path> files_of(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

CopyResult copy_whole(const fs::path& from, const fs::path& to) {
    // The source is opened first, so a missing source neither creates nor truncates `to`.
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return failure(errno, from, "cannot be opened");
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) return failure(errno, to, "cannot be made");
    CopyResult result = copy_bytes(in.get(), out.get(), from, to);
    if (result.ok() && ::fsync(out.get()) != 0) result = failure(errno, to, "cannot be synced");
    // Closed here and not by the destructor, because a failed close still spoils the copy. The
    // checks on result.ok() keep the first failure as the reported cause.
    const int closed = out.close();
    if (result.ok() && closed != 0) result = failure(closed, to, "cannot be closed");
    if (!result.ok()) ::unlink(to.c_str());
    return result;
}

CopyResult sync_folder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return failure(errno, folder, "cannot be opened");
    // fsync gives EINVAL where the file system cannot sync a folder; that is taken as success.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        return failure(errno, folder, "cannot be synced");
    return {};
}

CopyResult remove_folder(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) return failure(ec, folder, "cannot be removed");
    return {};
}

fs::path partial_of(const fs::path& backup) {
    return fs::path(backup.string() + ".partial");
}

fs::path previous_of(const fs::path& backup) {
    return fs::path(backup.string() + ".previous");
}

CopyResult settle_backup(const fs::path& backup) {
    std::error_code ec;
    const fs::path partial = partial_of(backup);
    const fs::path previous = previous_of(backup);
    if (!fs::exists(backup, ec) && fs::is_directory(previous, ec)) {
        // The previous backup was moved aside, which is done only once the new one is whole.
        const fs::path& whole = fs::is_directory(partial, ec) ? partial : previous;
        fs::rename(whole, backup, ec);
        if (ec) return failure(ec, whole, "cannot be renamed to " + backup.string());
    }
    if (fs::exists(previous, ec)) {
        if (CopyResult r = remove_folder(previous); !r.ok()) return r;
    }
    if (fs::exists(partial, ec)) return remove_folder(partial);
    return {};
}

CopyResult swap_in(const fs::path& partial, const fs::path& backup) {
    std::error_code ec;
    const fs::path previous = previous_of(backup);
    const bool had_backup = fs::exists(backup, ec);
    if (had_backup) {
        // A rename onto a folder that holds files fails, so a leftover NAME.previous would stop
        // the swap here.
        fs::rename(backup, previous, ec);
        if (ec) return failure(ec, backup, "cannot be renamed to " + previous.string());
    }
    fs::rename(partial, backup, ec);
    if (ec) return failure(ec, partial, "cannot be renamed to " + backup.string());
    // The new name is synced before the old backup is deleted; in the other order a crash could
    // lose both.
    if (CopyResult r = sync_folder(backup.parent_path()); !r.ok()) return r;
    return had_backup ? remove_folder(previous) : CopyResult{};
}

// files_of() on the data folder passes over this one, as it lists regular files only.
fs::path restore_staging_of(const fs::path& data_folder) {
    return data_folder / ".restoring";
}

std::vector<std::string> working_files_of(const std::string& file_name) {
    std::vector<std::string> names = {file_name + ".pak", file_name + ".pfp", file_name + ".new"};
    const fs::path path(file_name);
    std::string ext = path.extension().string();
    // Lower-cased so that SHIPCREW.CDX counts as an index file too and adds SHIPCREW.cdj to the
    // list.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".cdx") names.push_back(path.stem().string() + ".cdj");
    return names;
}

}  // namespace backup
