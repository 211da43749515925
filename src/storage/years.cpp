/*
 * Tells whether a working year has its tables and, with the user's consent, sets the year up. A
 * year counts as present when its folder holds crewlist.dbf; otherwise the folder is made and the
 * files of the template folder are copied into it.
 */
#include "storage/years.h"

#include <filesystem>
#include <system_error>

#include "storage/context.h"
#include "util/files.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using util::interaction;

void report(const std::string& text) {
    interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

// Copies every file (not folder) of the template folder into `target`.
bool copy_template(const std::string& template_folder, const fs::path& target) {
    const std::optional<fs::path> source = util::find_path_nocase(os_path(template_folder));
    // Without a template folder there is nothing to copy, and that counts as success.
    if (!source) return true;
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(*source, ec)) {
        if (!file.is_regular_file(ec)) continue;
        fs::copy_file(file.path(), target / file.path().filename(),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            report("Cannot copy " + stored_name(file.path()) + " into " + stored_name(target));
            return false;
        }
    }
    // A folder that cannot be opened gives an iterator already at its end, so ec is what tells it
    // from an empty folder.
    return !ec;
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
    const std::string folder = context().year_folder(year);
    if (!util::dirmake(folder)) {
        report("Cannot create the folder " + folder);
        return false;
    }
    return copy_template(join_stored(context().program_folder(), "NEW_YEAR"), os_path(folder));
}

bool NEW_YEAR() {
    return NEW_YEAR(context().settings().cur_year);
}

}  // namespace storage
