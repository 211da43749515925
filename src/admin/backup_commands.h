// tidvarn-admin backup, restore and reindex: the Backup & Restore & Reindex screen's START
// without a window, for a nightly job.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// backup DIR [--to FOLDER] [--year Y]      (default: the backup folder of the settings)
// restore DIR [--from FOLDER] [--year Y]   (then the reindex of the same years)
// reindex DIR [--year Y]
// Without --year: CLASS, the working year and the year before. Prints the folder handled, each
// file copied or table rebuilt, the share done and the final messages on `out`, the stop
// messages on `err`. Exit status 0, 1 when the run failed, 2 on a wrong command line.
int run_backup_command(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err);

}  // namespace admin
