// tessavo-manuals OUTDIR DATE: writes the manual pages (tidvarn.1, tidvarn-admin.1) and the bash
// completions (tidvarn.bash, tidvarn-admin.bash) of both programs into OUTDIR, made from the
// same usage descriptions as their --help. DATE (YYYY-MM-DD) goes into the pages' footer. Run by
// the build; not installed.
#include <filesystem>
#include <iostream>
#include <string>

#include "admin/admin_usage.h"
#include "app/program_usage.h"
#include "util/usage.h"
#include "util/version.h"
#include "util/whole_file.h"

namespace {

bool write(const std::filesystem::path& file, const std::string& text) {
    const xbase::Status status = util::write_file_whole(file, text);
    if (!status.ok()) std::cerr << "tessavo-manuals: " << status.message() << "\n";
    return status.ok();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: tessavo-manuals OUTDIR YYYY-MM-DD\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string date = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    bool ok = true;
    for (const util::ProgramUsage* usage : {&admin::admin_usage(), &app::program_usage()}) {
        ok = write(out / (usage->program + ".1"),
                   util::manual_page(*usage, util::program_version(), date)) &&
             ok;
        ok = write(out / (usage->program + ".bash"), util::bash_completion(*usage)) && ok;
    }
    return ok ? 0 : 1;
}
