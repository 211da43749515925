// Working years: one folder per year under the program folder, made from the template folder
// NEW_YEAR when the user agrees.
#pragma once

#include <string_view>

namespace storage {

// True when the folder of `year` holds "crewlist.dbf".
bool year_exists(std::string_view year);

// Makes sure the folder of `year` exists: when it lacks "crewlist.dbf", asks
// "There Is No Structure For <year>. Do You Want To Create It? "; Yes makes the folder with
// dirmake and copies every file of SPR_soft\NEW_YEAR into it (replacing files of the same names).
// True when the year's folder exists on return. A folder that cannot be made or a file that
// cannot be copied is reported with a stop message and gives false.
bool NEW_YEAR(std::string_view year);
// The working year cur_year of the context.
bool NEW_YEAR();

}  // namespace storage
