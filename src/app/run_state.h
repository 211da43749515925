// The values that live for the whole run: the start parameters, the start folder, the settings
// (every SPR_ variable) and the per-user settings (every USR_ variable), and what the one-time
// start-up step fixes (home folder, working year, temporary folder, the public lists).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/mem_vars.h"

namespace app {

// The steps of the start that need the table storage; the program installs them (storage_steps.h),
// tests may install their own. An empty function skips its step.
struct StartStorage {
    // Makes sure the year folder of `year` exists (asking to create it); false when declined.
    std::function<bool(const std::string& year)> new_year;
    // Makes sure the personal bonus salary item type "BONU" exists.
    std::function<void()> ensure_bonus_type;
    // Removes the scratch tables left in the temporary folder by programs that have ended.
    std::function<void()> remove_abandoned_scratch;
};

struct RunState {
    std::string comp_name = "TIDVARN";
    std::string user_name = "TIDVARN";
    int num_version = 3;
    std::string vlmo_startdir;  // stored form with a trailing "\", or empty

    MemVars vars;  // SPR_ settings and USR_ per-user settings, by name

    // Fixed by init_public on its first call.
    std::string home_dir;        // stored form, with a trailing "\"
    std::string home_mem;        // the per-user settings file, stored form
    std::string resource_table;  // the per-user preferences table in use, or empty
    std::string cur_year;        // 4 digits; empty until init_public has run
    std::string dir_tmp;         // stored form
    std::vector<std::array<std::string, 2>> mas_mari;  // marital states: Russian, English
    std::vector<std::array<std::string, 2>> mas_eng;   // levels of English: Russian, English

    // Whether a request to close the main window asks OnShutdown (removed on the way out, so no
    // further question follows).
    bool shutdown_handler = true;

    StartStorage storage;
};

// The run's state.
RunState& run_state();
// Replaces the run's state with a fresh one (tests that start the program several times).
void reset_run_state();

}  // namespace app
