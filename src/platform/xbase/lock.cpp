#include "lock.h"

#include "env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace xbase {

// One per (device, inode) per process: the descriptor the locks are taken on, and for every
// claimed range how many of this process's opens claim it in each mode.
//
// The kernel knows one lock state per byte for the descriptor, not the claims: the claims of a
// table lock and of a record inside it overlap, and releasing either at kernel level releases
// the bytes of both. So the kernel's ranges are kept equal to the union of the claims: a byte is
// locked exclusively while any claim on it is exclusive, shared while only shared claims cover
// it, and released when none does.
class SharedLockFile {
  public:
    SharedLockFile(int fd) : fd_(fd) {}
    ~SharedLockFile() { ::close(fd_); }

    struct Range {
        int shared = 0;
        int exclusive = 0;
    };
    enum class Held { kNone, kShared, kExclusive };
    struct Segment {
        uint64_t start, end;
        Held held;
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

    // What the claims make of [start, end): consecutive segments, each in one state.
    std::vector<Segment> coverage(uint64_t start, uint64_t end) const {
        // Sweep over the claims that overlap, clipped to the span: +1/-1 per mode at their ends.
        struct Edge {
            uint64_t at;
            int shared, exclusive;
        };
        std::vector<Edge> edges;
        auto add_claim = [&](const std::pair<uint64_t, uint64_t>& r, const Range& range) {
            const uint64_t a = std::max(start, r.first);
            const uint64_t b = std::min(end, r.first + r.second);
            if (a >= b) return;
            const int sh = range.shared > 0 ? 1 : 0, ex = range.exclusive > 0 ? 1 : 0;
            edges.push_back({a, sh, ex});
            edges.push_back({b, -sh, -ex});
        };
        // The claims that start inside the span, and the few wide ones that start before it.
        for (auto it = ranges.lower_bound({start, 0}); it != ranges.end() && it->first.first < end;
             ++it) {
            add_claim(it->first, it->second);
        }
        for (const auto& r : wide_) {
            if (r.first < start) add_claim(r, ranges.at(r));
        }
        std::sort(edges.begin(), edges.end(),
                  [](const Edge& x, const Edge& y) { return x.at < y.at; });
        std::vector<Segment> out;
        auto add = [&](uint64_t a, uint64_t b, Held h) {
            if (a >= b) return;
            if (!out.empty() && out.back().held == h && out.back().end == a)
                out.back().end = b;
            else
                out.push_back({a, b, h});
        };
        uint64_t at = start;
        int shared = 0, exclusive = 0;
        for (size_t i = 0; i < edges.size();) {
            const uint64_t here = edges[i].at;
            add(at, here, state(shared, exclusive));
            for (; i < edges.size() && edges[i].at == here; ++i) {
                shared += edges[i].shared;
                exclusive += edges[i].exclusive;
            }
            at = here;
        }
        add(at, end, state(shared, exclusive));
        return out;
    }

    // What the claims make of the one byte at `at` (the header and record locks): the claim on
    // that byte alone and the wide claims over it, with no sweep.
    Held held_at(uint64_t at) const {
        Held held = Held::kNone;
        const auto raise = [&](const Range& range) {
            const Held h = state(range.shared, range.exclusive);
            if (h == Held::kExclusive || (h == Held::kShared && held == Held::kNone)) held = h;
        };
        if (auto it = ranges.find({at, 1}); it != ranges.end()) raise(it->second);
        for (const auto& r : wide_) {
            if (r.first <= at && at - r.first < r.second) raise(ranges.at(r));
        }
        return held;
    }

    // Takes [offset, offset + length) in `mode` at kernel level where the claims do not hold it
    // that strongly yet; all or nothing.
    bool acquire(uint64_t offset, uint64_t length, LockMode mode) {
        if (length == 1) {
            const Held held = held_at(offset);
            if (held == Held::kExclusive || (held == Held::kShared && mode == LockMode::kShared))
                return true;
            return set_lock(offset, 1, mode == LockMode::kExclusive ? F_WRLCK : F_RDLCK);
        }
        const auto now = coverage(offset, offset + length);
        if (mode == LockMode::kExclusive) {
            bool all_exclusive = std::all_of(now.begin(), now.end(), [](const Segment& g) {
                return g.held == Held::kExclusive;
            });
            return all_exclusive || set_lock(offset, length, F_WRLCK);
        }
        // Shared: only the free parts, so no exclusive part is lowered.
        std::vector<const Segment*> taken;
        for (const auto& g : now) {
            if (g.held != Held::kNone) continue;
            if (!set_lock(g.start, g.end - g.start, F_RDLCK)) {
                int err = errno;
                for (const Segment* t : taken) set_lock(t->start, t->end - t->start, F_UNLCK);
                errno = err;
                return false;
            }
            taken.push_back(&g);
        }
        return true;
    }

    // After a claim on [offset, offset + length) was given back: lowers the kernel's lock there to
    // what the remaining claims hold.
    void release(uint64_t offset, uint64_t length) {
        if (length == 1) {
            const Held held = held_at(offset);
            if (held == Held::kNone) set_lock(offset, 1, F_UNLCK);
            if (held == Held::kShared) set_lock(offset, 1, F_RDLCK);
            return;
        }
        for (const auto& g : coverage(offset, offset + length)) {
            if (g.held == Held::kNone) set_lock(g.start, g.end - g.start, F_UNLCK);
            if (g.held == Held::kShared) set_lock(g.start, g.end - g.start, F_RDLCK);
        }
    }

    // Keeps wide_ in step with ranges after a claim on the range was added or given back.
    void noted(uint64_t offset, uint64_t length) {
        if (length <= 1) return;
        if (ranges.count({offset, length}))
            wide_.insert({offset, length});
        else
            wide_.erase({offset, length});
    }

    int fd_;
    std::map<std::pair<uint64_t, uint64_t>, Range> ranges;

  private:
    static Held state(int shared, int exclusive) {
        return exclusive > 0 ? Held::kExclusive : shared > 0 ? Held::kShared : Held::kNone;
    }
    // The claimed ranges longer than a byte (table locks): few, so overlaps from before a span
    // are found without walking every record's claim.
    std::set<std::pair<uint64_t, uint64_t>> wide_;
};

namespace {

std::mutex registry_mutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<SharedLockFile>>& registry() {
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<SharedLockFile>> r;
    return r;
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
    if (!file_->acquire(offset, length, mode)) {
        int err = errno;
        if (err == EAGAIN || err == EACCES) {
            return {ErrorKind::kRecordInUse, path_ + ": locked by another workstation"};
        }
        return {ErrorKind::kIo, path_ + ": cannot lock: " + std::strerror(err)};
    }
    auto& range = file_->ranges[{offset, length}];
    file_->noted(offset, length);
    if (mine != claims_.end()) {
        // Upgrade of our own shared claim: the kernel holds the range exclusively now.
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
        (mine->mode == LockMode::kExclusive ? range.exclusive : range.shared)--;
        if (range.shared + range.exclusive == 0) file_->ranges.erase(it);
        file_->noted(offset, length);
        file_->release(offset, length);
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
