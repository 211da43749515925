#include "cdx_journal.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "coding.h"

namespace xbase::cdx {
namespace {

constexpr char kMagic[8] = {'C', 'D', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr size_t kHeaderSize = 28;
constexpr size_t kEntrySize = 4 + kPageSize + 4;

// FNV-1a: enough to tell a page written whole from one cut short or left from another update.
uint32_t checksum(const unsigned char* data, size_t n, uint32_t seed) {
    uint32_t h = 2166136261u ^ seed;
    for (size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

uint32_t next_salt() {
    static std::atomic<uint32_t> sequence{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(now) ^ (static_cast<uint32_t>(::getpid()) << 16) ^
           (sequence.fetch_add(1) * 2654435761u);
}

}  // namespace

std::string journal_path(const std::string& index_path) {
    const size_t n = index_path.size();
    if (n >= 4 && index_path[n - 4] == '.') {
        const bool upper = index_path[n - 1] >= 'A' && index_path[n - 1] <= 'Z';
        return index_path.substr(0, n - 4) + (upper ? ".CDJ" : ".cdj");
    }
    return index_path + ".cdj";
}

Journal::~Journal() {
    // A journal still open here belongs to an update that did not finish: it stays for the next
    // opener to roll back.
}

Status Journal::save(uint32_t offset, const PageBytes& page, uint64_t index_size,
                     uint32_t counter) {
    if (holds(offset)) return {};
    if (!file_) {
        // Opened once and kept: other workstations may hold the same file open, so it is emptied
        // after each update, never removed while the index is shared.
        auto file = env_.open(path_, OpenMode::kReadWrite);
        if (!file && file.status().kind() == ErrorKind::kNotFound)
            file = env_.open(path_, OpenMode::kCreateNew);
        if (!file && file.status().kind() == ErrorKind::kExists)
            file = env_.open(path_, OpenMode::kReadWrite);
        if (!file) return file.status();
        file_ = std::move(*file);
    }
    if (!active_) {
        salt_ = next_salt();
        unsigned char header[kHeaderSize];
        std::memcpy(header, kMagic, sizeof kMagic);
        store_le32(header + 8, static_cast<uint32_t>(index_size));
        store_le32(header + 12, static_cast<uint32_t>(index_size >> 32));
        store_le32(header + 16, salt_);
        store_le32(header + 20, counter);
        store_le32(header + 24, checksum(header, 24, 0));
        XB_RETURN_IF_ERROR(file_->write_at(0, header, sizeof header));
        end_ = kHeaderSize;
        active_ = true;
    }
    unsigned char entry[kEntrySize];
    store_le32(entry, offset);
    std::memcpy(entry + 4, page.data(), kPageSize);
    store_le32(entry + 4 + kPageSize, checksum(entry, 4 + kPageSize, salt_));
    XB_RETURN_IF_ERROR(file_->write_at(end_, entry, sizeof entry));
    end_ += kEntrySize;
    const size_t number = offset / kPageSize;
    if (number >= saved_.size()) saved_.resize(number + 1);
    saved_[number] = true;
    return {};
}

Status Journal::sync() {
    return active_ ? file_->sync() : Status{};
}

Status Journal::finish() {
    if (!active_) return {};
    // Still active when it cannot be emptied: the commit is done again, or the journal is rolled
    // back by the next opener.
    XB_RETURN_IF_ERROR(file_->truncate(0));
    active_ = false;
    saved_.clear();
    end_ = 0;
    return {};
}

void Journal::forget() {
    active_ = false;
    saved_.clear();
    end_ = 0;
}

void Journal::remove_if_empty() {
    if (active_) return;
    file_.reset();
    if (env_.exists(path_) && !present(env_, path_)) (void)env_.remove(path_);
}

bool Journal::present(Env& env, const std::string& path) {
    if (!env.exists(path)) return false;
    auto file = env.open(path, OpenMode::kReadOnly);
    if (!file) return true;  // there, but unreadable: let the writer's open say why
    auto size = (*file)->size();
    return !size || *size > 0;
}

Result<Journal::RollBack> Journal::roll_back(Env& env, const std::string& path, File& index) {
    if (!present(env, path)) return RollBack::kNone;
    auto opened = env.open(path, OpenMode::kReadWrite);
    if (!opened) return opened.status();
    File& journal = **opened;
    unsigned char header[kHeaderSize];
    auto got = journal.read_at(0, header, sizeof header);
    if (!got) return got.status();
    const bool valid = *got == kHeaderSize && std::memcmp(header, kMagic, sizeof kMagic) == 0 &&
                       load_le32(header + 24) == checksum(header, 24, 0);
    unsigned char counter[4] = {};
    auto read = index.read_at(kHdrCounter, counter, sizeof counter);
    if (!read) return read.status();
    const bool stale = valid && load_be32(counter) != load_le32(header + 20);
    if (valid && !stale) {
        const uint64_t size = load_le32(header + 8) | (uint64_t{load_le32(header + 12)} << 32);
        const uint32_t salt = load_le32(header + 16);
        unsigned char entry[kEntrySize];
        for (uint64_t at = kHeaderSize;; at += kEntrySize) {
            auto n = journal.read_at(at, entry, sizeof entry);
            if (!n) return n.status();
            if (*n != kEntrySize ||
                load_le32(entry + 4 + kPageSize) != checksum(entry, 4 + kPageSize, salt))
                break;
            const uint32_t offset = load_le32(entry);
            if (offset % kPageSize != 0 || offset >= size) break;
            XB_RETURN_IF_ERROR(index.write_at(offset, entry + 4, kPageSize));
        }
        auto current = index.size();
        if (!current) return current.status();
        if (*current > size) XB_RETURN_IF_ERROR(index.truncate(size));
        XB_RETURN_IF_ERROR(index.sync());
    }
    // Emptied, not removed: other workstations may hold it open.
    XB_RETURN_IF_ERROR(journal.truncate(0));
    return stale ? RollBack::kStale : valid ? RollBack::kRolledBack : RollBack::kNone;
}

}  // namespace xbase::cdx
