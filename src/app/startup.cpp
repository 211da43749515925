/*
 * Prepares a run once: it settles the per-user home folder, copies the preferences tables there,
 * fixes the working year, makes the temporary folder and fills the public lists. init_public
 * drives the steps over one RunState, and their order matters because later steps read what
 * earlier ones stored: the preferences copy needs home_dir, and the storage steps need the year
 * and dir_tmp. The storage steps are optional callbacks, and an empty one is skipped. A filled
 * cur_year marks the work as done.
 */
#include "app/startup.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/settings.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace app {
namespace fs = std::filesystem;
namespace {

std::string fixed_year;

// An empty folder would become a lone backslash, so set_home_folder makes sure that it has a name
// before it calls this.
std::string with_backslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again. `from` must not be empty, as an empty match would be found without end.
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

bool stored_exists(const std::string& stored) {
    return util::find_path_nocase(util::to_os_path(stored)).has_value();
}

// homedir.txt of the program folder names the home folder; it is made when new and empty.
void set_home_folder(RunState& state, const std::string& soft, const std::string& abbrev) {
    std::string home;
    const std::string homedir_file = soft + "\\homedir.txt";
    if (stored_exists(homedir_file)) {
        home = util::memoread(homedir_file);
        // The file holds the path alone; a line end that an editor added is not part of it.
        while (!home.empty() && (home.back() == '\n' || home.back() == '\r')) home.pop_back();
        home = replace_all(home, "{USER}", state.user_name);
    }
    if (!home.empty()) {
        const std::string mem = with_backslash(home) + "crew_" + abbrev + ".mem";
        // A folder that cannot be made clears the name, and the block below then falls back to the
        // runtime folder, just as when homedir.txt is missing or empty.
        if (!stored_exists(mem) && !folder_holds_file(home) && !util::dirmake(home)) home.clear();
    }
    if (home.empty()) {
        home = runtime_home_folder();
        std::error_code ec;
        fs::create_directories(util::to_os_path(home), ec);
    }
    state.home_dir = with_backslash(home);
    state.home_mem = state.home_dir + "crew_" + abbrev + ".mem";
}

// Copies the template pair of the per-user preferences into the home folder when either file is
// missing there; any failure leaves the run without one.
void set_resource_table(RunState& state, const std::string& soft, const std::string& abbrev) {
    const std::string user_base = state.home_dir + std::string(kResourcePrefix) + abbrev;
    const std::string templ_base = soft + "\\" + std::string(kResourceTemplate);
    std::error_code ec;
    for (const char* ext : {".dbf", ".fpt"}) {
        if (stored_exists(user_base + ext)) continue;
        if (!stored_exists(templ_base + ".dbf") || !stored_exists(templ_base + ".fpt")) break;
        // One missing file brings a copy of both, since the memo file belongs to its table: with
        // .dbf present and .fpt gone, the old .dbf is overwritten too.
        for (const char* copy_ext : {".dbf", ".fpt"}) {
            fs::copy_file(*util::find_path_nocase(util::to_os_path(templ_base + copy_ext)),
                          util::resolve_path(user_base + copy_ext),
                          fs::copy_options::overwrite_existing, ec);
        }
        break;
    }
    if (stored_exists(user_base + ".dbf") && stored_exists(user_base + ".fpt")) {
        state.resource_table = user_base + ".dbf";
    }
}

// The first `count` characters of a UTF-8 text.
std::string first_letters(const std::string& text, size_t count) {
    // decode_utf8 moves `pos` past a whole character, so the cut does not split one: three
    // Cyrillic letters give six bytes.
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n) {
        (void)util::decode_utf8(text, pos);  // a malformed byte counts as one character
    }
    return text.substr(0, pos);
}

}  // namespace

void fill_public_lists(RunState& state) {
    state.mas_mari = {{"Женат", "Married"},   {"Разведен", "Divorcee"},
                      {"Вдовец", "Widower"},  {"Не женат", "Unmarried"},
                      {"Замужем", "Married"}, {"Разведена", "Divorcee"},
                      {"Вдова", "Widow"},     {"Не замужем", "Unmarried"}};
    state.mas_eng = {{"Свободно", "Well"},
                     {"Хорошо", "Good"},
                     {"В пределах команд", "Comands"},
                     {"Не владею", "No"}};
}

std::string runtime_home_folder() {
    fs::path data_home;
    // A variable set to an empty text counts as unset, and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        data_home = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        data_home = fs::path(home) / ".local" / "share";
    } else {
        data_home = "/tmp";
    }
    return util::to_stored_path(data_home / "tessavo" / "home");
}

std::string current_year() {
    if (!fixed_year.empty()) return fixed_year;
    return std::to_string(util::today().year());
}

void set_current_year_for_tests(std::string year) {
    fixed_year = std::move(year);
}

void init_public(RunState& state) {
    if (!state.cur_year.empty()) return;
    const std::string soft = state.vars.text("SPR_SOFT");
    const std::string abbrev = first_letters(state.comp_name, 3);
    set_home_folder(state, soft, abbrev);
    set_resource_table(state, soft, abbrev);
    state.cur_year = current_year();
    // cur_year is set before this call because the installed step passes the settings in `state`
    // on to the storage.
    if (state.storage.new_year && !state.storage.new_year(state.cur_year)) {
        state.shutdown_handler = false;
        util::interaction().quit_now();
    }
    state.dir_tmp = soft + "\\TMP";
    if (!folder_holds_file(state.dir_tmp)) {
        util::dirmake(state.dir_tmp);
        util::memowrit(state.dir_tmp + "\\tmp.txt", kTmpMarker);
    }
    // dir_tmp must be known by now: the installed step hands it to the storage before the removal
    // starts.
    if (state.storage.remove_abandoned_scratch) state.storage.remove_abandoned_scratch();
    fill_public_lists(state);
    state.vars.set_number("SPR_TYPSL", 2);
    state.vars.set_text("SPR_KODBON", "BONU");
    if (state.storage.ensure_bonus_type) state.storage.ensure_bonus_type();
}

}  // namespace app
