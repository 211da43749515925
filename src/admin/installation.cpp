/*
 * Opens a program folder for one command. The settings file supplies the reference and program
 * folders, and a storage context built from them becomes the current one. Code that the command
 * runs finds its tables through that shared context, so the object must outlive all such work. Its
 * destructor closes the tables and puts the earlier context back.
 */
#include "admin/installation.h"

#include <chrono>

#include "storage/scratch.h"
#include "util/dates.h"
#include "util/paths.h"
#include "util/text.h"

namespace admin {

namespace fs = std::filesystem;

xbase::Result<std::unique_ptr<Installation>> Installation::open(const fs::path& dir,
                                                                const std::string& year,
                                                                const std::string& company) {
    const std::string name = company + "7.mem";
    const std::optional<fs::path> file = util::find_path_nocase(dir / name);
    if (!file) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             (dir / name).string() + " not found: not an installation");
    }
    std::unique_ptr<Installation> installation(new Installation());
    auto read = app::read_mem_file(file->string(), installation->vars_, "SPR_");
    if (!read.ok()) return read.status();
    const std::string soft = installation->vars_.text("SPR_SOFT");
    const std::string klas = installation->vars_.text("SPR_KLAS");
    // The context needs both folders, so a file that lacks either is refused before one is
    // installed.
    if (soft.empty() || klas.empty()) {
        return xbase::Status(xbase::ErrorKind::kCorrupt,
                             file->string() + " names no program or reference folder");
    }
    installation->context_.set_settings({klas, soft, year, ""});
    // The replaced context is kept for the destructor, so nested installations must end in the
    // reverse order of their opening.
    installation->previous_ = storage::set_context(&installation->context_);
    // What a command that was stopped (or a program that crashed) left in the temporary folder.
    storage::remove_abandoned_scratch();
    return installation;
}

// The tables are closed first, while their own context is still the current one.
Installation::~Installation() {
    (void)context_.workspace().close_all();
    storage::set_context(previous_);
}

std::string Installation::setting(std::string_view name, std::string_view fallback) const {
    const std::string key(name);
    const std::string value = vars_.is_text(key) ? util::trim(vars_.text(key)) : std::string();
    return value.empty() ? std::string(fallback) : value;
}

xbase::Date today() {
    return util::today();
}

}  // namespace admin
