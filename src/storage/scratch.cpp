#include "storage/scratch.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/xbase/cdx_journal.h"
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
        if (made.kind() != xbase::ErrorKind::kExists) return made;
        if (tries > 1000) {
            return xbase::Status{xbase::ErrorKind::kIo,
                                 folder.string() + ": no free scratch table name"};
        }
    }
    ScratchTable scratch(name, path);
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
      first_tag_(std::move(other.first_tag_)) {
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
    remove_files(path_);
    path_.clear();
}

}  // namespace storage
