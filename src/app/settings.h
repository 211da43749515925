// Start parameters, the start-up file tidvarn.ini, the settings file with its first-start
// defaults, and the folder check.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/run_state.h"

namespace app {

// The program files ok_path looks for in the program folder, either of which will do: this
// platform's name and the Windows one, which a folder shared with Windows workstations holds.
inline constexpr std::string_view kProgramFileNames[] = {"tidvarn", "tidvarn.exe"};

// comp_name or user_name from a start parameter: upper-cased, cut to its first 8 characters,
// then stripped of surrounding blanks; "TIDVARN" when the parameter is missing or empty.
std::string start_name(const char* parameter);

// The company and user names become parts of file names (comp_name + "7.mem", "{USER}" in the
// home folder): one that holds "\", "/" or ".." would name a file outside its folder. True when
// both are fine; otherwise shows why (OK, stop icon) and gives false, and the program ends.
bool start_names_allowed(const RunState& state);

// The start folder from the start-up file: the folder of its last "MAINDIR … = …" line, upper
// case, with a trailing "\", when that folder holds a file; else empty. A missing or unreadable
// file gives empty.
std::string read_start_folder(const std::filesystem::path& ini_file);

// Whether the folder (a stored path) holds at least one file.
bool folder_holds_file(std::string_view stored_folder);

// vlmo_startdir + comp_name + "7.mem", as an operating-system path (relative to the current
// folder when there is no start folder).
std::string settings_file(const RunState& state);

// Every setting created empty (a logical false, as variables are born), for a run whose settings
// do not exist yet; then SPR_rub "RUB" and SPR_passwe 10 blanks where they are not texts.
void prepare_settings(MemVars& vars);
// The first-start defaults of every setting.
void set_first_start_defaults(MemVars& vars);
// Strips the blanks around the four folders and the base currency and drops one trailing "\"
// from each folder.
void normalize_settings(MemVars& vars);

// Writes every SPR_ variable anew (passwords as digests) / reads the settings file again.
xbase::Status save_settings(RunState& state);
void reload_settings(RunState& state);

// The folder check. True when the folders are right; otherwise asks "Program Directories Are Not
// Correct ... Quit ? " and ends the program on Yes (ProgramEnd), or returns false on No.
bool ok_path(RunState& state);

// The closing step of the options screen (SAVE or CANCEL): normalize, save or reload,
// init_public, ok_path. True when the screen may close.
bool close_options(RunState& state, bool save);

// The outcome of reading the settings at start.
enum class SettingsStart { kReady, kNeedsOptions };
// Reading the settings at start: the settings file read (or the first-start defaults set) and,
// when the folders are right, init_public run. kNeedsOptions: the options screen must open.
SettingsStart read_settings_at_start(RunState& state);

// The printers screen's start: reads the per-user settings file; when USR_PRN_REP is then not a
// text, both printer names become empty.
void printers_at_start(RunState& state);
// The printer reports go to: USR_PRN_REP trimmed, "DEFAULT" (the system's default queue) when it
// is empty.
std::string report_printer(const RunState& state);
// Reads the "USR_" settings of the user's own file (home_mem) over the current ones.
void read_user_settings(RunState& state);
// Stores the two printer names in the per-user settings file (read again first, so values stored
// meanwhile are kept); the report writer prints on the new one from then on.
xbase::Status save_printers(RunState& state, const std::string& reports,
                            const std::string& invoices);

}  // namespace app
