/*
 * Makes a new installation in a folder that is missing or empty: program file, pictures,
 * templates, help, tables, settings and, on request, demo data. The steps run in a fixed order,
 * since files need their folders and rows need their tables, and the first one that fails ends the
 * run with its status. Nothing is rolled back, so after a failure past the first folders the same
 * directory is refused until it has been emptied.
 */
#include "admin/init.h"

#include <unistd.h>
#include <chrono>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/demo_data.h"
#include "admin/demo_history.h"
#include "admin/demo_pays.h"
#include "admin/demo_salary.h"
#include "admin/demo_tables.h"
#include "app/mem_vars.h"
#include "docs/seaman_documents.h"
#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/paths.h"

namespace admin {
namespace fs = std::filesystem;
namespace {

// Gives every failure found in this code the same error kind; run_init prints only the message, so
// the text has to name the file or folder concerned.
xbase::Status fault(const std::string& message) {
    return xbase::Status(xbase::ErrorKind::kIo, message);
}

// On Linux /proc/self/exe is a link to the running executable. If it cannot be read the result is
// an empty path, and the two finders below do without it.
fs::path running_tool() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

std::string calendar_year() {
    return std::to_string(util::today().year());
}

// Creates the table file and, if there are tags, reopens it exclusively to build the index. A
// table without tags is finished after the create. The status of close is passed on, so a failure
// at that point is not lost.
xbase::Status make_table(const fs::path& file, const std::vector<xbase::FieldSpec>& layout,
                         const std::vector<xbase::TagSpec>& tags) {
    XB_RETURN_IF_ERROR(xbase::Table::create(file.string(), layout));
    if (tags.empty()) return xbase::Status::Ok();
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto table = xbase::Table::open(file.string(), exclusive);
    if (!table.ok()) return table.status();
    XB_RETURN_IF_ERROR((*table)->create_index(tags));
    return (*table)->close();
}

// Every table of the catalogue in its folder; the year tables into NEW_YEAR and the working year.
xbase::Status make_tables(const fs::path& dir, const std::string& year) {
    for (const storage::CatalogueEntry& entry : storage::catalogue()) {
        const std::vector<xbase::FieldSpec>& layout = storage::layout_of(entry.name);
        std::vector<fs::path> folders;
        switch (entry.folder) {
            case storage::Folder::kProgram:
                folders = {dir};
                break;
            case storage::Folder::kReference:
                folders = {dir / "CLASS"};
                break;
            case storage::Folder::kYear:
                // Both folders get the same layouts and tags, so the year template and the working
                // year start out alike.
                folders = {dir / "NEW_YEAR", dir / year};
                break;
        }
        for (const fs::path& folder : folders) {
            XB_RETURN_IF_ERROR(make_table(folder / entry.file, layout, entry.tags));
        }
    }
    // Made outside the loop: this file borrows the layout of ACC_INF under a file name of its own
    // and gets no index.
    return make_table(dir / "CLASS" / std::string(storage::kCounterTableFile),
                      storage::layout_of("ACC_INF"), {});
}

xbase::Status copy_one(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Replaces a file that is already there. Errors come back through ec, so the message can name
    // both paths.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return fault("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
    return xbase::Status::Ok();
}

// The installation's own Word templates (the wage, crew and salary lists, the service history's
// documents and the seaman's documents), made by
// scripts/make_templates.py; the document makers find "salary.dot" as "salary.dotx" beside a
// user's own binary template.
xbase::Status copy_templates(const fs::path& from, const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return fault("the document templates were not found in " + from.string());
    for (const fs::directory_entry& file : fs::directory_iterator(from, ec)) {
        // The comparison is exact, so .DOTX or .dot files in the folder are passed over without a
        // message.
        if (file.path().extension() != ".dotx") continue;
        XB_RETURN_IF_ERROR(copy_one(file.path(), dir / file.path().filename()));
    }
    // If the folder cannot be opened, the iterator made with ec equals the end iterator and the
    // loop body never runs; the error shows up only here.
    if (ec) return fault("cannot read " + from.string() + ": " + ec.message());
    return xbase::Status::Ok();
}

// The compiled help files, crew.chm ("Tessavo Help") and step.chm ("Step by Step Help"): beside
// the installed pictures (share/tessavo/help), else where the build made them.
xbase::Status copy_help_files(const fs::path& resources, const fs::path& dir) {
    std::error_code ec;
    fs::path from = resources / "help";
    // crew.chm alone decides the folder for both files. Each one is then checked by itself, so a
    // folder holding only crew.chm ends with a message about step.chm.
    if (!fs::is_regular_file(from / "crew.chm", ec)) from = TESSAVO_HELP_BUILD_DIR;
    for (const char* file : {"crew.chm", "step.chm"}) {
        if (!fs::is_regular_file(from / file, ec)) {
            return fault(std::string("the help file ") + file + " was not found in " +
                         from.string() + " (the build's help_files target makes it)");
        }
        XB_RETURN_IF_ERROR(copy_one(from / file, dir / "HELP" / file));
    }
    return xbase::Status::Ok();
}

// The seaman's documents' templates installed with the others, listed in WORDTEMP for the
// template chooser.
xbase::Status list_word_templates(const fs::path& dir, const std::string& year) {
    std::vector<demo::Fields> rows;
    // Each row names a template by the fname under which the document command later looks it up,
    // so this list and the .dotx files copied before have to agree.
    for (const docs::WordTemplate& t : docs::installation_templates()) {
        rows.push_back({{"docum", demo::text(t.docum)},
                        {"adv_ent", demo::text("")},
                        {"rus_lat", demo::text(t.rus_lat)},
                        {"fname", demo::text(t.fname)},
                        {"docname", demo::text(t.docname)}});
    }
    // append_rows opens the table and does not create it, so make_tables must have run. The year
    // only matters to table_file for tables kept in a year folder.
    return demo::fill_table(dir, year, "WORDTEMP", rows);
}

xbase::Status write_settings(const fs::path& dir) {
    // The settings hold paths in the stored form, with backslashes on every platform; the
    // subfolders below are joined to it in the same way.
    const std::string soft = util::to_stored_path(dir);
    app::MemVars vars;
    vars.set_text("SPR_SOFT", soft);
    vars.set_text("SPR_KLAS", soft + "\\CLASS");
    vars.set_text("SPR_PICT", soft + "\\PICT");
    vars.set_text("SPR_BACK", soft + "\\BACK");
    vars.set_text("SPR_REK", "DEMO");
    // Trailing blanks bring the name to 45 characters (27 + 18) and the city on the next line to
    // 20 (7 + 13). A different text needs a different count.
    vars.set_text("SPR_COMP", std::string("Tessavo Demo Shipmanagement").append(18, ' '));
    vars.set_text("SPR_CITY", "Hamburg" + std::string(13, ' '));
    vars.set_text("SPR_CUR", "USD");
    vars.set_text("SPR_RUB", "RUB");
    for (const char* name : {"SPR_PASSW", "SPR_ANALIS", "SPR_PASSWE"}) {
        vars.set_text(name, std::string(10, ' '));
    }
    for (const char* name : {"SPR_P_VLMO", "SPR_P_ADM", "SPR_P_AN"}) vars.set_number(name, 3);
    vars.set_number("SPR_TYPSL", 2);
    vars.set_text("SPR_KODBON", "BONU");
    // The setters used above write texts and numbers; a logical value is passed as its type letter
    // and the letter F or T.
    vars.set("SPR_TCHKEP", app::MemVar{'L', "F"});
    // The names set above all begin with the prefix passed here; a new variable should keep it.
    XB_RETURN_IF_ERROR(app::write_mem_file((dir / "TIDVARN7.mem").string(), vars, "SPR_"));
    // A result of 0 is taken as a failed write. The line ends with a backslash after the folder,
    // then CR and LF.
    if (util::memowrit((dir / "tidvarn.ini").string(), "MAINDIR = " + soft + "\\\r\n") == 0) {
        return fault("cannot write " + (dir / "tidvarn.ini").string());
    }
    return xbase::Status::Ok();
}

xbase::Status make_folders(const fs::path& dir, const std::string& year) {
    std::error_code ec;
    // A missing folder passes and so does an empty one. The refusal protects an existing
    // installation, because copy_one would overwrite its files.
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
        return fault(dir.string() + " is not empty: init makes a new installation only");
    }
    // create_directories also makes missing parents, so the first pass creates the installation
    // folder itself, and it does not mind a folder that already exists.
    for (const char* sub : {"CLASS", "PICT", "BACK", "NEW_YEAR", "TMP", "HELP"}) {
        fs::create_directories(dir / sub, ec);
        if (ec) return fault("cannot make " + (dir / sub).string() + ": " + ec.message());
    }
    fs::create_directories(dir / year, ec);
    if (ec) return fault("cannot make " + (dir / year).string() + ": " + ec.message());
    // Besides leaving the file, this shows that the new folder can be written to before any larger
    // copying starts.
    if (util::memowrit((dir / "TMP" / "tmp.txt").string(),
                       "DIRECTORY FOR VELMORAN TEMPORARY FILES") == 0) {
        return fault("cannot write into " + (dir / "TMP").string());
    }
    return xbase::Status::Ok();
}

}  // namespace

// Looks beside the running tool first, then in a sibling folder named app: for /b/admin/tool the
// candidates are /b/admin/tidvarn and /b/app/tidvarn. An empty path means not found, and
// init_installation then asks for --program.
fs::path find_program_file() {
    const fs::path tool = running_tool();
    if (tool.empty()) return {};
    for (const fs::path& candidate :
         {tool.parent_path() / "tidvarn", tool.parent_path().parent_path() / "app" / "tidvarn"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

// Prefers the installed share folder over the one fixed at build time: a tool in /opt/t/bin leads
// to /opt/t/share/tessavo. The presence of pict/main.bmp marks a usable folder, and a candidate
// that cannot be examined counts as absent.
fs::path find_resources() {
    std::vector<fs::path> candidates;
    const fs::path tool = running_tool();
    if (!tool.empty()) candidates.push_back(tool.parent_path().parent_path() / "share" / "tessavo");
    candidates.push_back(TESSAVO_RESOURCE_DIR);
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(candidate / "pict" / "main.bmp", ec)) return candidate;
    }
    return {};
}

// The program and the pictures are looked for before make_folders, so a wrong --program or
// --resources leaves the disk untouched. Templates and help files are checked only when their turn
// comes, after folders and files already exist.
xbase::Status init_installation(const fs::path& given_dir, const InitOptions& options,
                                std::ostream& out) {
    // The path goes into the settings, so it must not depend on the current folder: x/../demo
    // given in /srv becomes /srv/demo.
    const fs::path dir = fs::absolute(given_dir).lexically_normal();
    const fs::path program = options.program.empty() ? find_program_file() : options.program;
    if (program.empty() || !fs::is_regular_file(program)) {
        return fault("the program file tidvarn was not found; name it with --program FILE");
    }
    const fs::path resources = options.resources.empty() ? find_resources() : options.resources;
    if (resources.empty() || !fs::is_directory(resources / "pict")) {
        return fault("the pictures were not found; name their folder with --resources DIR");
    }
    const std::string year = options.year.empty() ? calendar_year() : options.year;
    XB_RETURN_IF_ERROR(make_folders(dir, year));
    XB_RETURN_IF_ERROR(copy_one(program, dir / "tidvarn"));
    // Adds the execute bits and keeps the others, so a program file copied with mode 644 ends up
    // as 755.
    fs::permissions(dir / "tidvarn",
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    // Each entry is copied as a plain file; a subfolder among the pictures would make copy_one
    // fail and end the run.
    for (const fs::directory_entry& picture : fs::directory_iterator(resources / "pict")) {
        XB_RETURN_IF_ERROR(copy_one(picture.path(), dir / "PICT" / picture.path().filename()));
    }
    XB_RETURN_IF_ERROR(copy_templates(resources / "templates", dir));
    XB_RETURN_IF_ERROR(copy_help_files(resources, dir));
    XB_RETURN_IF_ERROR(make_tables(dir, year));
    XB_RETURN_IF_ERROR(list_word_templates(dir, year));
    XB_RETURN_IF_ERROR(write_settings(dir));
    if (options.demo) {
        // The order matters: the salary lists are generated from crews and wage tables, and the
        // payments are written against the lists already posted into the ledger.
        XB_RETURN_IF_ERROR(write_demo_company(dir, year));
        XB_RETURN_IF_ERROR(write_demo_salary_lists(dir, year));
        XB_RETURN_IF_ERROR(write_demo_payments(dir, year));
        XB_RETURN_IF_ERROR(write_demo_history(dir, year));
    }
    out << "tidvarn-admin: " << (options.demo ? "demo installation" : "installation") << " made in "
        << dir.string() << "\n";
    return xbase::Status::Ok();
}

}  // namespace admin

namespace admin {

int run_init(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    InitOptions options;
    std::vector<std::string> folders;
    const std::optional<std::string> wrong =
        walk_options(args, folders,
                     [&](const std::string& name, const std::string& value) -> std::optional<bool> {
                         // The only option without a value; it is therefore named again in the
                         // list that closes this call.
                         if (name == "--demo") {
                             options.demo = true;
                         } else if (name == "--program") {
                             options.program = value;
                         } else if (name == "--resources") {
                             options.resources = value;
                         } else if (name == "--year") {
                             options.year = value;
                         } else {
                             return std::nullopt;
                         }
                         return true;
                     },
                     {"--demo"});
    // Null only when exactly one folder was given, which is what makes folders.front() below
    // valid.
    const char* folder_fault = folders.empty()      ? "the folder of the new installation is needed"
                               : folders.size() > 1 ? "one folder only"
                                                    : nullptr;
    if (wrong || folder_fault) {
        // A wrong option is reported in preference to a wrong number of folders, so only one
        // message appears.
        err << "tidvarn-admin: " << (wrong ? *wrong : folder_fault) << "\n"
            << command_synopsis("init");
        return 2;
    }
    const std::string& dir = folders.front();
    xbase::Status status = init_installation(dir, options, out);
    if (!status.ok()) {
        err << "tidvarn-admin: " << status.message() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace admin
