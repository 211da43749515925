// Working years: one folder per year under the program folder, made from the template folder
// NEW_YEAR when the user agrees.
#pragma once

#include <string_view>

#include "platform/xbase/status.h"

namespace storage {

// True when the folder of `year` holds "crewlist.dbf".
bool year_exists(std::string_view year);

// Makes sure the folder of `year` exists: when it lacks "crewlist.dbf", asks
// "There Is No Structure For <year>. Do You Want To Create It? "; Yes makes the folder: it
// copies every file of SPR_soft\NEW_YEAR into a folder beside it, synced, and renames that into
// place (into a folder that exists without its tables, file by file, "crewlist.dbf" last).
// True when the year's folder exists on return. A folder that cannot be made or a file that
// cannot be copied is reported with a stop message and gives false.
bool NEW_YEAR(std::string_view year);
// Whether the folder of `year` holds its four tables (CREWLS, CREWLIST, SALARY, EXP_CREW), each
// readable; an error names the first file missing or damaged and what to do about it.
[[nodiscard]] xbase::Status check_year_folder(std::string_view year);

// The working year cur_year of the context.
bool NEW_YEAR();

}  // namespace storage
