#include "storage/years.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/xbase/table.h"
#include "storage/context.h"
#include "util/files.h"
#include "util/interaction.h"
#include "util/paths.h"
#include "util/text.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using util::interaction;

void report(const std::string& text) {
    interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

bool synced(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies every file (not folder) of the template folder into `target`, each synced, then the
// folder itself. The file that marks a year as made ("crewlist.dbf") is reported last.
bool copy_template(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(source, ec)) {
        if (!file.is_regular_file(ec)) continue;
        const fs::path to = target / file.path().filename();
        if (!fs::copy_file(file.path(), to, fs::copy_options::overwrite_existing, ec) ||
            !synced(to)) {
            report("Cannot copy " + stored_name(file.path()) + " into " + stored_name(target) +
                   (ec ? ": " + ec.message() : std::string()));
            return false;
        }
    }
    if (ec) {
        report("Cannot read " + stored_name(source) + ": " + ec.message());
        return false;
    }
    return synced(target);
}

// The year's folder is made beside under a name of its own and renamed into place once every
// file is in it, so a stop or a full disk never leaves a year that looks made and is not. When
// the folder exists already (without "crewlist.dbf"), the files are moved into it one by one,
// "crewlist.dbf" last.
bool make_year_folder(const std::string& folder) {
    const fs::path target = os_path(folder);
    const std::optional<fs::path> source =
        util::find_path_nocase(os_path(join_stored(context().program_folder(), "NEW_YEAR")));
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".new-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        report("Cannot create the folder " + folder + ": " + std::strerror(errno));
        return false;
    }
    const fs::path beside(pattern);
    const auto gone = [&] { fs::remove_all(beside, ec); };
    if (source && !copy_template(*source, beside)) {
        gone();
        return false;
    }
    if (::rename(beside.c_str(), target.c_str()) == 0) return synced(target.parent_path());
    const int reason = errno;
    if (!fs::is_directory(target, ec)) {
        gone();
        report("Cannot create the folder " + folder + ": " + std::strerror(reason));
        return false;
    }
    // The folder is there: another workstation made the year meanwhile, or a folder without the
    // year's tables waits for them.
    if (year_exists(target.filename().string())) {
        gone();
        return true;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& file : fs::directory_iterator(beside, ec))
        files.push_back(file.path());
    std::stable_partition(files.begin(), files.end(), [](const fs::path& p) {
        return util::upper_ascii(p.filename().string()) != "CREWLIST.DBF";
    });
    for (const fs::path& file : files) {
        if (::rename(file.c_str(), (target / file.filename()).c_str()) != 0) {
            report("Cannot move " + stored_name(file) + " into " + folder + ": " +
                   std::strerror(errno));
            gone();
            return false;
        }
    }
    gone();
    return synced(target);
}

}  // namespace

// A folder without the file counts as no year, so NEW_YEAR asks again for it.
bool year_exists(std::string_view year) {
    const std::string folder = context().year_folder(year);
    return util::find_path_nocase(os_path(join_stored(folder, "crewlist.dbf"))).has_value();
}

bool NEW_YEAR(std::string_view year) {
    if (year_exists(year)) return true;
    const std::string text =
        "There Is No Structure For " + std::string(year) + ". Do You Want To Create It? ";
    if (interaction().ask(text, util::Buttons::kYesNo, util::Icon::kQuestion) !=
        util::Answer::kYes) {
        return false;
    }
    // Another workstation may have made the year while the question was open: its tables, in
    // use by then, are not overwritten with empty ones.
    if (year_exists(year)) return true;
    return make_year_folder(context().year_folder(year));
}

xbase::Status check_year_folder(std::string_view year) {
    const std::string folder = context().year_folder(year);
    for (const char* file : {"crewls.dbf", "crewlist.dbf", "salary.dbf", "exp_crew.dbf"}) {
        const std::string stored = join_stored(folder, file);
        const std::optional<fs::path> path = util::find_path_nocase(os_path(stored));
        std::string fault;
        if (!path) {
            fault = "is missing";
        } else {
            auto opened =
                xbase::Table::open(path->string(), {.read_only = true, .skip_index = true});
            if (!opened.ok()) fault = "cannot be read (" + opened.status().message() + ")";
        }
        if (!fault.empty()) {
            return {xbase::ErrorKind::kCorrupt,
                    "The year folder " + std::string(year) + " is damaged: " + stored + " " +
                        fault +
                        ". Restore the year from the backup, or, if it holds no lists "
                        "yet, remove the folder so that it is made anew."};
        }
    }
    return {};
}

bool NEW_YEAR() {
    return NEW_YEAR(context().settings().cur_year);
}

}  // namespace storage
