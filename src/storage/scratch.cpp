#include "storage/scratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <system_error>

#include "platform/xbase/cdx_journal.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/table.h"
#include "storage/context.h"
#include "storage/opening.h"

namespace storage {
namespace {

namespace fs = std::filesystem;

constexpr long kHundredthsPerDay = 8640000;

long hundredths_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const long centis =
        static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
    return (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100 + centis;
}

// The table file goes last: it holds the name, and once it is gone another workstation may take
// the name and make its own memo and index files.
void remove_files(const fs::path& dbf) {
    std::error_code ec;
    // The index's rollback journal, kept (empty) beside an index written in shared use.
    fs::path cdx = dbf;
    cdx.replace_extension(".cdx");
    fs::remove(xbase::cdx::journal_path(cdx.string()), ec);
    for (const char* ext : {".cdx", ".fpt", ".dbf"}) {
        fs::path p = dbf;
        p.replace_extension(ext);
        fs::remove(p, ec);
    }
}

// The byte of a scratch table's .dbf its owner holds (shared) from the table's creation until its
// files are gone: one above every byte the engine's own locks use, so that the owner's opens of
// the table (exclusive) are not refused by it. The operating system drops the lock when the owner
// ends however it ends, so a free byte means a table no running program owns, on this workstation
// or another that shares the folder.
constexpr uint64_t kOwnerLock = xbase::kOpenLock + 1;

// A scratch table's files younger than this are left alone even when free: the instant between
// a new table's creation and its owner's lock.
constexpr auto kFreshness = std::chrono::seconds(10);

xbase::Result<std::unique_ptr<xbase::FileLock>> attach_lock(const fs::path& dbf) {
    const int fd = ::open(dbf.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return xbase::Status{xbase::ErrorKind::kIo,
                             dbf.string() + ": cannot be opened: " + std::strerror(errno)};
    }
    auto lock = xbase::FileLock::attach(fd, dbf.string());
    ::close(fd);
    return lock;
}

xbase::Result<std::unique_ptr<xbase::FileLock>> take_ownership(const fs::path& dbf) {
    auto lock = attach_lock(dbf);
    if (!lock) return lock.status();
    XB_RETURN_IF_ERROR((*lock)->try_lock(kOwnerLock, 1, xbase::LockMode::kShared));
    return lock;
}

// The scratch tables of this process, for a handler of a stop signal: fixed slots of the table
// file's path without its extension, read with nothing but async-signal-safe calls.
constexpr size_t kSlots = 32;
constexpr size_t kSlotPath = 4096;
enum SlotState : int { kFree, kClaimed, kReady };
struct Slot {
    std::atomic<int> state{kFree};
    char stem[kSlotPath];
};
Slot slots[kSlots];

int register_own(const fs::path& dbf) {
    const std::string stem = fs::path(dbf).replace_extension().string();
    if (stem.size() + 5 > kSlotPath) return -1;
    for (size_t i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kClaimed)) {
            // The handler reads a slot only once its path is whole.
            std::memcpy(slots[i].stem, stem.c_str(), stem.size() + 1);
            slots[i].state.store(kReady);
            return int(i);
        }
    }
    return -1;  // more tables than slots: the next start removes what a stop leaves of them
}

void unregister_own(int slot) {
    if (slot >= 0) slots[slot].state.store(kFree);
}

// A scratch table's name: one letter and seven digits.
bool is_scratch_stem(const std::string& stem) {
    if (stem.size() != 8 || !std::isalpha(static_cast<unsigned char>(stem[0]))) return false;
    for (size_t i = 1; i < stem.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(stem[i]))) return false;
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool older_than_freshness(const fs::path& file) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    if (ec) return false;
    return fs::file_time_type::clock::now() - written > kFreshness;
}

}  // namespace

std::string NAME_TMP(long hundredths) {
    hundredths = ((hundredths % kHundredthsPerDay) + kHundredthsPerDay) % kHundredthsPerDay;
    // STR(seconds, 8, 2) with blanks as "0" and the point taken out: 5 + 2 digits.
    std::string whole = std::to_string(hundredths / 100);
    std::string frac = std::to_string(hundredths % 100);
    if (frac.size() < 2) frac.insert(0, 1, '0');
    whole.insert(0, 5 - whole.size(), '0');
    return whole + frac;
}

std::string NAME_TMP() {
    return NAME_TMP(hundredths_now());
}

xbase::Result<ScratchTable> ScratchTable::create(char letter,
                                                 const std::vector<xbase::FieldSpec>& layout,
                                                 const std::vector<xbase::TagSpec>& tags) {
    const fs::path folder = os_path(context().temp_folder());
    long stamp = hundredths_now();
    std::string name;
    fs::path path;
    // The folder is shared by every workstation: a name is ours only when our create made its
    // table file (O_EXCL), so two screens started at the same hundredth never share a table.
    for (int tries = 0;; ++tries, ++stamp) {
        name = std::string(1, letter) + NAME_TMP(stamp);
        path = folder / (name + ".dbf");
        const xbase::Status made = xbase::Table::create_new(path.string(), layout);
        if (made.ok()) break;
        if (made.kind() != xbase::ErrorKind::kExists) {
            // Made by this create (another's name would have said kExists), then not written
            // whole: a full disk leaves no stray table behind.
            remove_files(path);
            return made;
        }
        if (tries > 1000) {
            return xbase::Status{xbase::ErrorKind::kIo,
                                 folder.string() + ": no free scratch table name"};
        }
    }
    // The owner's lock, before anything else can go wrong: from here on the files are removed by
    // this object, or, after a crash, by the next start of a program (remove_abandoned_scratch).
    auto owner = take_ownership(path);
    if (!owner) {
        remove_files(path);
        return owner.status();
    }
    ScratchTable scratch(name, path);
    scratch.owner_ = std::move(*owner);
    scratch.slot_ = register_own(path);
    if (!tags.empty()) {
        auto table = xbase::Table::open(path.string(), {.exclusive = true});
        if (!table) return table.status();
        XB_RETURN_IF_ERROR((*table)->create_index(tags));
        XB_RETURN_IF_ERROR((*table)->close());
        scratch.first_tag_ = tags.front().name;
    }
    return scratch;
}

ScratchTable::ScratchTable(ScratchTable&& other) noexcept
    : name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      area_(other.area_),
      first_tag_(std::move(other.first_tag_)),
      owner_(std::move(other.owner_)),
      slot_(other.slot_) {
    other.slot_ = -1;
    other.path_.clear();
    other.area_ = 0;
}

ScratchTable& ScratchTable::operator=(ScratchTable&& other) noexcept {
    if (this != &other) {
        remove();
        name_ = std::move(other.name_);
        path_ = std::move(other.path_);
        area_ = other.area_;
        first_tag_ = std::move(other.first_tag_);
        owner_ = std::move(other.owner_);
        slot_ = other.slot_;
        other.slot_ = -1;
        other.path_.clear();
        other.area_ = 0;
    }
    return *this;
}

ScratchTable::~ScratchTable() {
    remove();
}

xbase::Result<int> ScratchTable::open(std::string_view alias) {
    xbase::Workspace& ws = context().workspace();
    const int area = ws.lowest_free_area(kFirstArea);
    auto opened = ws.open(area, path_.string(), {.exclusive = true}, alias);
    if (!opened) return opened.status();
    area_ = area;
    if (!first_tag_.empty()) XB_RETURN_IF_ERROR(ws.table(area)->set_order(first_tag_));
    return area;
}

void ScratchTable::remove() {
    if (path_.empty()) return;
    xbase::Workspace& ws = context().workspace();
    if (area_ != 0) {
        xbase::Table* table = ws.table(area_);
        if (table && table->path() == path_.string()) (void)ws.close(area_);
        area_ = 0;
    }
    // Out of the stop handler's list first: once the files are gone, the name may be another's.
    unregister_own(slot_);
    slot_ = -1;
    remove_files(path_);
    owner_.reset();
    path_.clear();
}

void remove_own_scratch_now() noexcept {
    char path[kSlotPath];
    for (Slot& slot : slots) {
        if (slot.state.load() != kReady) continue;
        const size_t n = ::strnlen(slot.stem, kSlotPath - 5);
        if (n == 0) continue;
        std::memcpy(path, slot.stem, n);
        for (const char* ext : {".cdj", ".cdx", ".fpt", ".dbf"}) {
            std::memcpy(path + n, ext, 5);
            ::unlink(path);
        }
    }
}

int remove_abandoned_scratch() {
    const fs::path folder = os_path(context().temp_folder());
    std::error_code ec;
    // The files of each scratch name (its stem in lower case): .dbf, .fpt, .cdx and the index's
    // journal .cdj.
    std::map<std::string, std::vector<fs::path>> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = lower(entry.path().filename().string());
        if (name.size() != 12 || name[8] != '.' || !is_scratch_stem(name.substr(0, 8))) continue;
        const std::string ext = name.substr(8);
        if (ext != ".dbf" && ext != ".fpt" && ext != ".cdx" && ext != ".cdj") continue;
        files[name.substr(0, 8)].push_back(entry.path());
    }
    int removed = 0;
    for (const auto& [stem, paths] : files) {
        const fs::path* dbf = nullptr;
        for (const fs::path& p : paths)
            if (lower(p.extension().string()) == ".dbf") dbf = &p;
        if (!dbf) {
            // Memo or index files without their table: their table is made first and removed
            // last, so these belong to no table (an older program's leftovers).
            for (const fs::path& p : paths)
                if (older_than_freshness(p)) removed += fs::remove(p, ec) ? 1 : 0;
            continue;
        }
        if (!older_than_freshness(*dbf)) continue;
        auto lock = attach_lock(*dbf);
        if (!lock) continue;
        // Free when neither an owner nor an open of the table (an older program's, too) holds it.
        if ((*lock)->held_in_process(kOwnerLock, 1) ||
            (*lock)->held_in_process(xbase::kOpenLock, 1))
            continue;
        if (!(*lock)->try_lock(kOwnerLock, 1, xbase::LockMode::kExclusive).ok()) continue;
        if (!(*lock)->try_lock(xbase::kOpenLock, 1, xbase::LockMode::kExclusive).ok()) continue;
        for (const fs::path& p : paths)
            if (&p != dbf && fs::remove(p, ec)) ++removed;
        if (fs::remove(*dbf, ec)) ++removed;
    }
    return removed;
}

}  // namespace storage
