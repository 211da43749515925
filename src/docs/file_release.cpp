#include "docs/file_release.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace docs {
namespace fs = std::filesystem;

namespace {

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A lock on any byte of the file, held through another open file description (another process,
// or an open of this one): the test lock that would be refused is reported by F_OFD_GETLK.
bool locked_elsewhere(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;  // the whole file and beyond
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

// The name without its first two characters (UTF-8), as Word names the owner file of a long name.
std::string without_two_characters(const std::string& name) {
    size_t pos = 0;
    for (int n = 0; n < 2 && pos < name.size(); ++n) {
        ++pos;
        while (pos < name.size() && (static_cast<unsigned char>(name[pos]) & 0xC0) == 0x80) ++pos;
    }
    return name.substr(pos);
}

}  // namespace

bool file_is_free(const fs::path& file) {
    const std::string name = file.filename().string();
    const fs::path folder = file.parent_path();
    if (present(folder / (".~lock." + name + "#"))) return false;
    if (present(folder / ("~$" + name))) return false;
    const std::string shortened = without_two_characters(name);
    if (!shortened.empty() && present(folder / ("~$" + shortened))) return false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool held = locked_elsewhere(fd);
    ::close(fd);
    return !held;
}

FileTime file_time(const fs::path& file) {
    std::error_code ec;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return {};
    return {static_cast<long long>(time.time_since_epoch().count()), true};
}

}  // namespace docs
