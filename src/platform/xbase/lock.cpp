#include "lock.h"

#include "env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace xbase {

// One per (device, inode) per process: the descriptor the locks are taken on, and for every
// locked range the claims of this process's opens on it.
class SharedLockFile {
  public:
    SharedLockFile(int fd) : fd_(fd) {}
    ~SharedLockFile() { ::close(fd_); }

    struct Range {
        int shared = 0;
        int exclusive = 0;
        LockMode held() const { return exclusive > 0 ? LockMode::kExclusive : LockMode::kShared; }
    };

    bool set_lock(uint64_t offset, uint64_t length, short type) {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(offset);
        fl.l_len = static_cast<off_t>(length);
        fl.l_pid = 0;
        while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }

    int fd_;
    std::map<std::pair<uint64_t, uint64_t>, Range> ranges;
};

namespace {

std::mutex registry_mutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<SharedLockFile>>& registry() {
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<SharedLockFile>> r;
    return r;
}

short fcntl_type(LockMode mode) {
    return mode == LockMode::kExclusive ? F_WRLCK : F_RDLCK;
}

}  // namespace

Result<std::unique_ptr<FileLock>> FileLock::attach(int fd, const std::string& path) {
    return attach(fd, path, default_env());
}

Result<std::unique_ptr<FileLock>> FileLock::attach(int fd, const std::string& path, Env& env) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return Status{ErrorKind::kIo,
                      path + ": cannot read the file's identity: " + std::strerror(errno)};
    }
    std::lock_guard guard(registry_mutex);
    auto key = std::pair(st.st_dev, st.st_ino);
    auto& slot = registry()[key];
    std::shared_ptr<SharedLockFile> shared = slot.lock();
    if (!shared) {
        // A descriptor of our own, so that lock state does not depend on the caller's descriptor.
        int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC);
        if (own < 0)
            own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
        if (own < 0) own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (own < 0) {
            return Status{ErrorKind::kIo,
                          path + ": cannot open the file for locking: " + std::strerror(errno)};
        }
        shared = std::make_shared<SharedLockFile>(own);
        slot = shared;
    }
    return std::unique_ptr<FileLock>(new FileLock(std::move(shared), path, env));
}

FileLock::FileLock(std::shared_ptr<SharedLockFile> file, std::string path, Env& env)
    : file_(std::move(file)), path_(std::move(path)), env_(&env) {}

FileLock::~FileLock() {
    unlock_all();
    std::lock_guard guard(registry_mutex);
    file_.reset();
}

Status FileLock::lock_within(uint64_t offset, uint64_t length, LockMode mode,
                             std::chrono::milliseconds patience) {
    const auto deadline = env_->now() + patience;
    for (;;) {
        Status s = try_lock(offset, length, mode);
        if (s.ok() || s.kind() != ErrorKind::kRecordInUse || env_->now() > deadline) {
            return s;
        }
        env_->sleep(std::chrono::microseconds(500));
    }
}

Status FileLock::try_lock(uint64_t offset, uint64_t length, LockMode mode) {
    std::lock_guard guard(registry_mutex);
    auto mine = claims_.find(Claim{offset, length, mode});
    if (mine != claims_.end() &&
        (mine->mode == LockMode::kExclusive || mode == LockMode::kShared)) {
        return {};
    }
    auto& range = file_->ranges[{offset, length}];
    bool had_before = range.shared + range.exclusive > 0;
    LockMode want = mode;
    if (had_before && range.held() == LockMode::kExclusive) want = LockMode::kExclusive;
    bool need_call =
        !had_before || (want == LockMode::kExclusive && range.held() != LockMode::kExclusive);
    if (need_call && !file_->set_lock(offset, length, fcntl_type(want))) {
        int err = errno;
        if (!had_before) file_->ranges.erase({offset, length});
        if (err == EAGAIN || err == EACCES) {
            return {ErrorKind::kRecordInUse, path_ + ": locked by another workstation"};
        }
        return {ErrorKind::kIo, path_ + ": cannot lock: " + std::strerror(err)};
    }
    if (mine != claims_.end()) {
        // Upgrade of our own shared claim.
        --range.shared;
        claims_.erase(mine);
    }
    (mode == LockMode::kExclusive ? range.exclusive : range.shared)++;
    claims_.insert(Claim{offset, length, mode});
    return {};
}

void FileLock::unlock(uint64_t offset, uint64_t length) {
    std::lock_guard guard(registry_mutex);
    auto mine = claims_.find(Claim{offset, length, LockMode::kShared});
    if (mine == claims_.end()) return;
    auto it = file_->ranges.find({offset, length});
    if (it != file_->ranges.end()) {
        auto& range = it->second;
        LockMode before = range.held();
        (mine->mode == LockMode::kExclusive ? range.exclusive : range.shared)--;
        if (range.shared + range.exclusive == 0) {
            file_->set_lock(offset, length, F_UNLCK);
            file_->ranges.erase(it);
        } else if (before == LockMode::kExclusive && range.exclusive == 0) {
            file_->set_lock(offset, length, F_RDLCK);  // the other opens keep their shared claims
        }
    }
    claims_.erase(mine);
}

void FileLock::unlock_all() {
    while (!claims_.empty()) {
        auto c = *claims_.begin();
        unlock(c.offset, c.length);
    }
}

void FileLock::unlock_all_except(uint64_t offset) {
    std::vector<Claim> others;
    for (const auto& c : claims_) {
        if (c.offset != offset) others.push_back(c);
    }
    for (const auto& c : others) unlock(c.offset, c.length);
}

bool FileLock::holds(uint64_t offset, uint64_t length) const {
    return claims_.count(Claim{offset, length, LockMode::kShared}) > 0;
}

bool FileLock::held_in_process(uint64_t offset, uint64_t length) const {
    std::lock_guard guard(registry_mutex);
    for (const auto& [r, range] : file_->ranges) {
        if (r.first < offset + length && offset < r.first + r.second) return true;
    }
    return false;
}

bool FileLock::held_exclusively_in_process(uint64_t offset, uint64_t length) const {
    std::lock_guard guard(registry_mutex);
    auto it = file_->ranges.find({offset, length});
    return it != file_->ranges.end() && it->second.exclusive > 0;
}

}  // namespace xbase
