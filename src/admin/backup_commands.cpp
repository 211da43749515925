/*
 * Runs a backup, a restore or a reindex of one installation from the console. The command's name
 * decides both which folder option parse accepts and which operation is set in the state.
 * run_backup_command takes the folders from the installation's settings, lets the options override
 * them, and passes state, settings and a progress printer to backup::start. While that runs, a
 * JobConsole stands in as the program's interaction.
 */
#include "admin/backup_commands.h"

#include <filesystem>
#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/console_interaction.h"
#include "admin/installation.h"
#include "admin/job_console.h"
#include "backup/screen_state.h"
#include "util/paths.h"
#include "util/text.h"

namespace admin {
namespace {

namespace fs = std::filesystem;

struct Options {
    std::string dir;
    std::optional<std::string> folder;  // --to (backup) or --from (restore)
    std::optional<int> year;
};

std::optional<Options> parse(const std::string& command, const std::vector<std::string>& args,
                             std::string& error) {
    // An empty name means the command takes no folder option, so a reindex refuses both --to and
    // --from as unknown.
    const std::string folder_option = command == "backup"    ? "--to"
                                      : command == "restore" ? "--from"
                                                             : "";
    Options o;
    std::vector<std::string> folders;
    const std::optional<std::string> wrong = walk_options(
        args, folders, [&](const std::string& a, const std::string& v) -> std::optional<bool> {
            if (a == "--year")
                return (o.year = whole_number(v, backup::kFirstYear, 9999)).has_value();
            if (folder_option.empty() || a != folder_option) return std::nullopt;
            o.folder = v;
            return true;
        });
    if (wrong) return error = *wrong, std::nullopt;
    if (folders.size() > 1) return error = "one folder only", std::nullopt;
    if (!folders.empty()) o.dir = folders.front();
    // This catches a missing folder as well as one given as an empty string.
    if (o.dir.empty()) return error = "the installation's folder is needed", std::nullopt;
    return o;
}

// Prints the run as it goes: the folder, each file or table, and the share done when it moves.
class ConsoleProgress final : public backup::RunProgress {
  public:
    explicit ConsoleProgress(std::ostream& out) : out_(out) {}
    void folder(const std::string& name) override {
        if (!name.empty()) out_ << name << "\n";
        out_.flush();
    }
    void fields(const std::string& left, const std::string& right) override {
        if (left.empty() && right.empty()) return;
        out_ << "  " << left;
        if (!right.empty()) out_ << " -> " << right;
        out_ << "\n";
        out_.flush();
    }
    void shape_col(double part) override {
        const int percent = backup::percent_of(part);
        // A line is printed only when the whole percent changes: parts that come to 10, 10 and 11
        // print "10 %" and "11 %". A part of zero or less prints nothing and resets the count for
        // the next run of the bar; a small positive part that still comes to 0 % is silent too.
        if (percent == shown_ || part <= 0) {
            if (part <= 0) shown_ = 0;
            return;
        }
        shown_ = percent;
        out_ << "  " << percent << " %\n";
        out_.flush();
    }

  private:
    std::ostream& out_;
    int shown_ = 0;
};

}  // namespace

int run_backup_command(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(command, args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis(command);
        return 2;
    }
    // The year is taken once, so the installation, the settings and the state agree even if it
    // changes during the run.
    const std::string cur_year = std::to_string(today().year());
    auto installation = Installation::open(o->dir, cur_year);
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    backup::RunSettings settings;
    settings.program_folder = (*installation)->setting("SPR_SOFT");
    settings.reference_folder = (*installation)->setting("SPR_KLAS");
    settings.backup_folder = (*installation)->setting("SPR_BACK");
    settings.company_brief = (*installation)->setting("SPR_REK");
    settings.cur_year = cur_year;
    // One setting serves both ways: the folder written to by a backup and read by a restore. A
    // relative path is resolved against the current directory.
    if (o->folder) settings.backup_folder = util::to_stored_path(fs::absolute(*o->folder));

    backup::BrState state = backup::initial_state(cur_year);
    // A year given replaces the whole list from initial_state with that single one.
    if (o->year) state.years = {std::to_string(*o->year)};
    state.operation = command == "backup"    ? backup::Operation::kBackup
                      : command == "restore" ? backup::Operation::kRestore
                                             : backup::Operation::kReindex;
    // The waits go to the command's console (tidvarn-admin's, with its --wait), or to one of the
    // default limit when the command runs inside another program.
    ConsoleInteraction own_waits(err, kDefaultWaitSeconds);
    // This must be read before the JobConsole is installed below, or it would find that one
    // instead. The cast gives null when the current interaction is of another type, and own_waits
    // is used.
    auto* command_console = dynamic_cast<ConsoleInteraction*>(&util::interaction());
    JobConsole console(out, err, command_console ? *command_console : own_waits);
    // Declared after console and own_waits, so it is destroyed before them and they outlive the
    // time they are installed.
    util::ScopedInteraction installed(console);
    ConsoleProgress progress(out);
    try {
        return backup::start(state, settings, progress) ? 0 : 1;
    } catch (const util::ProgramEnd&) {
        // ProgramEnd is caught here so that it ends this command with status 1 and does not reach
        // the caller.
        err << "tidvarn-admin: " << command << " ended\n";
        return 1;
    }
}

}  // namespace admin
