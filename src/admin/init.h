// tidvarn-admin init: a new installation that the desktop program starts on at once.
//
//   DIR\                the program folder (SPR_soft): the program file, TIDVARN7.mem, tidvarn.ini
//   DIR\CLASS\          the reference folder: every reference table of the catalogue and ACC_INF
//   DIR\NEW_YEAR\       the year template: empty year tables
//   DIR\<year>\         the working year, copied from NEW_YEAR
//   DIR\PICT\           main.bmp and the menu pictures
//   DIR\*.dotx          the Word templates of the wage, crew and salary lists
//   DIR\HELP\          crew.chm ("Tessavo Help") and step.chm ("Step by Step Help")
//   DIR\TMP\ DIR\BACK\  temporary files, backups
//
// With demo, a small sample company fills the tables (demo_data.h).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/xbase/status.h"

namespace admin {

struct InitOptions {
    bool demo = false;
    std::filesystem::path program;    // the program file to copy; empty: found beside this tool
    std::filesystem::path resources;  // the folder with pict/; empty: the built-in places
    std::string year;                 // the working year; empty: the calendar year
};

// Makes the installation in `dir`, which must be empty or not exist yet.
xbase::Status init_installation(const std::filesystem::path& dir, const InitOptions& options,
                                std::ostream& out);

// The command line of init: [--demo] [--program FILE] [--resources DIR] [--year YYYY] DIR.
// The exit code: 0 done, 1 failed, 2 wrong arguments.
int run_init(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program file beside the running tool (installed) or in the build tree; empty when none.
std::filesystem::path find_program_file();
// The folder that holds pict/: installed data, else the source tree; empty when none.
std::filesystem::path find_resources();

}  // namespace admin
