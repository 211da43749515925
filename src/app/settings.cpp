#include "app/settings.h"

#include <algorithm>
#include <fstream>

#include "app/output_settings.h"
#include "app/password.h"
#include "app/startup.h"
#include "app/storage_steps.h"
#include "util/codepage.h"
#include "util/constants.h"
#include "util/files.h"
#include "util/interaction.h"
#include "util/paths.h"
#include "util/text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

using util::trim;

std::string upper_utf8(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        std::optional<char32_t> ch = util::decode_utf8(text, pos);
        if (!ch) {
            // The decoder has already stepped past the bad byte, so it is found at pos - 1.
            out += text[pos - 1];  // a byte that is no UTF-8 is kept as it is
            continue;
        }
        util::append_utf8(out, util::unicode_to_upper(*ch));
    }
    return out;
}

// The first `count` characters of a UTF-8 text.
std::string first_chars(std::string_view text, size_t count) {
    // Counts characters, not bytes, so a letter of several bytes is never cut in half.
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n) {
        (void)util::decode_utf8(text, pos);  // a malformed byte counts as one character
    }
    return std::string(text.substr(0, pos));
}

bool exists_nocase(const std::string& stored) {
    return util::find_path_nocase(util::to_os_path(stored)).has_value();
}

constexpr std::string_view kFolderSettings[] = {"SPR_SOFT", "SPR_KLAS", "SPR_PICT", "SPR_BACK"};

// Every SPR_ setting of the program, in the order the options screen shows them.
constexpr std::string_view kAllSettings[] = {
    "SPR_SOFT",   "SPR_KLAS",  "SPR_PICT", "SPR_BACK",  "SPR_REK",    "SPR_COMP",
    "SPR_CITY",   "SPR_CUR",   "SPR_RUB",  "SPR_PASSW", "SPR_ANALIS", "SPR_PASSWE",
    "SPR_P_VLMO", "SPR_P_ADM", "SPR_P_AN", "SPR_TYPSL", "SPR_KODBON", "SPR_TCHKEP"};

}  // namespace

std::string start_name(const char* parameter) {
    if (parameter == nullptr || *parameter == '\0') return "TIDVARN";
    // Upper case comes first, then the cut, then the trim: "oceanlines" becomes "OCEANLIN". A name
    // of blanks only ends up empty, not as the default, which is chosen only for a null or empty
    // parameter.
    return trim(first_chars(upper_utf8(parameter), 8));
}

// The company name becomes part of the settings file's name, so separators and ".." are refused
// before any file is looked up. The check stops at the first bad name and shows one message.
bool start_names_allowed(const RunState& state) {
    const std::pair<const char*, const std::string*> names[] = {{"Company", &state.comp_name},
                                                                {"User", &state.user_name}};
    for (const auto& [what, name] : names) {
        if (name->find_first_of("\\/") == std::string::npos &&
            name->find("..") == std::string::npos) {
            continue;
        }
        util::interaction().ask(std::string("The ") + what + " Name \"" + *name +
                                    "\" Is Not Correct ..." + std::string(util::strend) +
                                    "A company or user name may not hold \"\\\", \"/\" or \"..\".",
                                util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    return true;
}

bool folder_holds_file(std::string_view stored_folder) {
    std::optional<fs::path> folder = util::find_path_nocase(util::to_os_path(stored_folder));
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return false;
    // When the folder cannot be read, the iterator starts at its end and the answer is false.
    for (const fs::directory_entry& entry : fs::directory_iterator(*folder, ec)) {
        if (entry.is_regular_file(ec)) return true;
    }
    return false;
}

// Each MAINDIR line with an "=" replaces the result of the one before, so the last decides, even
// if it has no value or names a folder without files. A start-up file that cannot be opened gives
// an empty folder.
std::string read_start_folder(const fs::path& ini_file) {
    std::ifstream in(ini_file, std::ios::binary);
    std::string start_folder;
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = upper_utf8(line);
        if (line.rfind("MAINDIR", 0) != 0) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // The "=" is kept at first, so a length of 1 means that no value follows. "MainDir =
        // c:\fleet" gives "= C:\FLEET", then "C:\FLEET", and finally "C:\FLEET\" with the closing
        // backslash that settings_file() counts on.
        std::string folder = trim(line.substr(equals));
        if (folder.size() <= 1) {
            start_folder.clear();
            continue;
        }
        folder = trim(folder.substr(1));
        if (folder.back() != '\\') folder += '\\';
        start_folder = folder_holds_file(folder) ? folder : std::string();
    }
    return start_folder;
}

std::string settings_file(const RunState& state) {
    // The company "TIDVARN" gives "TIDVARN7.mem".
    const std::string name = state.comp_name + "7.mem";
    if (state.vlmo_startdir.empty()) {
        std::optional<fs::path> found = util::find_path_nocase(name);
        // Without a match the plain name is returned, so that a later save has a file name to
        // write to.
        return found ? found->string() : name;
    }
    return util::resolve_path(state.vlmo_startdir + name).string();
}

void prepare_settings(MemVars& vars) {
    if (!vars.has("SPR_SOFT")) {
        // A missing SPR_SOFT is taken to mean that no settings are there yet, and each of them
        // gets a logical false as a placeholder.
        for (std::string_view name : kAllSettings) vars.set(name, MemVar{'L', "F"});
    }
    if (!vars.is_text("SPR_RUB")) vars.set_text("SPR_RUB", "RUB");
    // A value of type 'P' is kept as it is. Anything else that is not text, the placeholder from
    // above included, becomes ten blanks.
    if (!vars.is_text("SPR_PASSWE") && vars.get("SPR_PASSWE").value_or(MemVar{}).type != 'P') {
        vars.set_text("SPR_PASSWE", std::string(10, ' '));
    }
}

void set_first_start_defaults(MemVars& vars) {
    vars.set_text("SPR_SOFT", "C:\\VLMO");
    vars.set_text("SPR_KLAS", "C:\\VLMO\\CLASS");
    vars.set_text("SPR_PICT", "C:\\VLMO\\PICT");
    vars.set_text("SPR_BACK", "C:\\VLMO\\BACK");
    vars.set_text("SPR_REK", "TOLM");
    vars.set_text("SPR_COMP", std::string(45, ' '));
    // Padded to a fixed width: 7 letters and 13 blanks make 20 characters.
    vars.set_text("SPR_CITY", "Hamburg" + std::string(13, ' '));
    vars.set_text("SPR_CUR", "USD");
    vars.set_text("SPR_RUB", "RUB");
    for (std::string_view name : kPasswordSettings) vars.set_text(name, std::string(10, ' '));
    vars.set_number("SPR_P_VLMO", 3);
    vars.set_number("SPR_P_ADM", 3);
    vars.set_number("SPR_P_AN", 3);
    vars.set_number("SPR_TYPSL", 2);
    vars.set_text("SPR_KODBON", "BONU");
    vars.set("SPR_TCHKEP", MemVar{'L', "F"});
}

void normalize_settings(MemVars& vars) {
    for (std::string_view name : {"SPR_SOFT", "SPR_KLAS", "SPR_PICT", "SPR_BACK", "SPR_CUR"}) {
        if (vars.is_text(name)) vars.set_text(name, trim(vars.text(name)));
    }
    for (std::string_view name : kFolderSettings) {
        std::string folder = vars.text(name);
        // ok_path() adds its own backslash before a file name, so one at the end is taken off:
        // "C:\VLMO\" becomes "C:\VLMO". Trimming has to come first, or a blank after the backslash
        // would hide it.
        if (!folder.empty() && folder.back() == '\\') {
            folder.pop_back();
            vars.set_text(name, folder);
        }
    }
}

xbase::Status save_settings(RunState& state) {
    // The passwords are sealed before the write, which takes the variables as they stand at that
    // moment.
    seal_passwords(state.vars);
    return write_mem_file(settings_file(state), state.vars, "SPR_");
}

void reload_settings(RunState& state) {
    (void)read_mem_file(settings_file(state), state.vars);
}

bool ok_path(RunState& state) {
    const MemVars& vars = state.vars;
    const std::string soft = trim(vars.text("SPR_SOFT"));
    const std::string back = trim(vars.text("SPR_BACK"));
    const bool program = std::any_of(
        std::begin(kProgramFileNames), std::end(kProgramFileNames),
        [&soft](std::string_view name) { return exists_nocase(soft + "\\" + std::string(name)); });
    const bool right = program && exists_nocase(trim(vars.text("SPR_KLAS")) + "\\shipfile.dbf") &&
                       exists_nocase(trim(vars.text("SPR_PICT")) + "\\main.bmp") &&
                       upper_utf8(soft).rfind(upper_utf8(back), 0) != 0;
    if (right) return true;
    const util::Answer answer =
        util::interaction().ask("Program Directories Are Not Correct ... Quit ? ",
                                util::Buttons::kYesNo, util::Icon::kQuestion, util::Answer::kNo);
    if (answer == util::Answer::kYes) {
        state.shutdown_handler = false;
        util::interaction().quit_now();
    }
    return false;
}

bool close_options(RunState& state, bool save) {
    // Done before the save, so the file receives the trimmed folders too.
    normalize_settings(state.vars);
    if (save) {
        xbase::Status status = save_settings(state);
        if (!status.ok()) {
            // A failed save is reported but does not stop the closing: the values in memory are
            // still applied and checked below.
            util::interaction().ask(status.message(), util::Buttons::kOk, util::Icon::kStop);
        }
    } else {
        reload_settings(state);
    }
    init_public(state);
    sync_storage_settings(state);
    return ok_path(state);
}

SettingsStart read_settings_at_start(RunState& state) {
    prepare_settings(state.vars);
    const std::string file = settings_file(state);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        set_first_start_defaults(state.vars);
        return SettingsStart::kNeedsOptions;
    }
    (void)read_mem_file(file, state.vars);
    // On this path, as on the first start, init_public() and sync_storage_settings() have not run;
    // close_options() calls both.
    if (!ok_path(state)) return SettingsStart::kNeedsOptions;
    init_public(state);
    sync_storage_settings(state);
    return SettingsStart::kReady;
}

void read_user_settings(RunState& state) {
    // The user's own file holds the "USR_" settings only; anything else in it (an access level,
    // a folder) is not taken over the shared settings.
    if (state.home_mem.empty()) return;
    (void)read_mem_file(util::resolve_path(state.home_mem).string(), state.vars, "USR_");
}

void printers_at_start(RunState& state) {
    read_user_settings(state);
    if (!state.vars.is_text("USR_PRN_REP")) {
        state.vars.set_text("USR_PRN_REP", "");
        state.vars.set_text("USR_PRN_INV", "");
    }
    sync_output_settings();
}

std::string report_printer(const RunState& state) {
    const std::string name =
        state.vars.is_text("USR_PRN_REP") ? util::trim(state.vars.text("USR_PRN_REP")) : "";
    return name.empty() ? "DEFAULT" : name;
}

xbase::Status save_printers(RunState& state, const std::string& reports,
                            const std::string& invoices) {
    read_user_settings(state);
    const std::string file = util::resolve_path(state.home_mem).string();
    state.vars.set_text("USR_PRN_REP", reports);
    state.vars.set_text("USR_PRN_INV", invoices);
    XB_RETURN_IF_ERROR(write_mem_file(file, state.vars, "USR_"));
    sync_output_settings();
    return xbase::Status::Ok();
}

}  // namespace app
