/*
 * Runs verify_table on the tables directly inside each folder of an installation, in a fixed
 * order: reference, program, template, then the years. One Tally goes through the whole run and
 * gathers the number of tables and the paths of the bad ones, from which the summary and the exit
 * code are made. The template's table names are collected before the years are visited, because
 * each year folder is then compared with them.
 */
#include "admin/verify_installation.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "admin/installation.h"
#include "admin/verify.h"
#include "util/paths.h"

namespace admin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "TIDVARN7.mem";

std::string lower(std::string s) {
    // The cast keeps bytes of 0x80 and above from reaching tolower as negative values, for which
    // its behaviour is undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Tells year folders from others by name alone: "2026" passes, "NEW_YEAR" and "2026a" do not.
bool is_year_name(const std::string& name) {
    return name.size() == 4 && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// The tables (.dbf, any case) of a folder, in name order.
std::vector<fs::path> tables_in(const fs::path& folder) {
    std::vector<fs::path> tables;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list and not an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && lower(entry.path().extension().string()) == ".dbf")
            tables.push_back(entry.path());
    }
    // Directory order is unspecified; sorting without regard to case gives the same report order
    // on each run.
    std::sort(tables.begin(), tables.end(), [](const fs::path& a, const fs::path& b) {
        return lower(a.filename().string()) < lower(b.filename().string());
    });
    return tables;
}

// A table adds at most one path to `damaged` however many faults it has, and a missing table
// counts in both members. The summary relies on this when it subtracts one from the other.
struct Tally {
    int tables = 0;
    std::vector<std::string> damaged;
};

void verify_one(const fs::path& table, std::ostream& out, Tally& tally) {
    ++tally.tables;
    std::vector<std::string> not_checked;
    auto faults = verify_table(table.string(), &not_checked);
    if (!faults) {
        // A table that cannot be checked at all is damaged as far as operations can tell.
        out << table.string() << ": cannot be checked: " << faults.status().message() << "\n";
        tally.damaged.push_back(table.string());
        return;
    }
    print_verify_report(table.string(), *faults, not_checked, out);
    if (!faults->empty()) tally.damaged.push_back(table.string());
}

}  // namespace

// Only looks for the settings file, in any case of its name; whether it can be read is found out
// when the installation is opened.
bool is_installation(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec) && util::find_path_nocase(dir / kSettingsFile).has_value();
}

int run_verify_installation(const fs::path& dir, std::ostream& out, std::ostream& err) {
    // Opening asks for a year, and the current one serves. The years to check come from the folder
    // listing further down.
    auto installation = Installation::open(dir, std::to_string(today().year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const app::MemVars& settings = (*installation)->settings();
    const fs::path program = util::to_os_path(settings.text("SPR_SOFT"));
    const std::optional<fs::path> reference =
        util::find_path_nocase(util::to_os_path(settings.text("SPR_KLAS")));
    // Without the reference folder the run ends here, before any table is checked; a missing
    // template folder merely skips its part.
    if (!reference) {
        err << "tidvarn-admin: the reference folder " << settings.text("SPR_KLAS")
            << " does not exist\n";
        return 1;
    }
    Tally tally;
    for (const fs::path& table : tables_in(*reference)) verify_one(table, out, tally);
    // The program folder's own tables: the record code counters.
    for (const fs::path& table : tables_in(program)) verify_one(table, out, tally);
    const std::optional<fs::path> templ = util::find_path_nocase(program / "NEW_YEAR");
    std::vector<std::string> template_tables;
    if (templ) {
        for (const fs::path& table : tables_in(*templ)) {
            // Held in lower case, as the names in the year folders are below, so that "CREWLS.DBF"
            // in one matches "crewls.dbf" in the other.
            template_tables.push_back(lower(table.filename().string()));
            verify_one(table, out, tally);
        }
    }
    std::vector<fs::path> years;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(program, ec)) {
        if (entry.is_directory(ec) && is_year_name(entry.path().filename().string()))
            years.push_back(entry.path());
    }
    // All names have four digits, so path order is also the order of the years.
    std::sort(years.begin(), years.end());
    for (const fs::path& year : years) {
        std::vector<std::string> present;
        for (const fs::path& table : tables_in(year)) {
            present.push_back(lower(table.filename().string()));
            verify_one(table, out, tally);
        }
        // A year folder holds every table of the template: one it lacks breaks that year.
        for (const std::string& name : template_tables) {
            if (std::find(present.begin(), present.end(), name) != present.end()) continue;
            ++tally.tables;
            const std::string missing = (year / name).string();
            // `templ` can be dereferenced here: this loop has names to visit only when the
            // template folder was found.
            out << missing << ": missing (the template " << (*templ / name).string()
                << " has it)\n";
            tally.damaged.push_back(missing);
        }
    }
    // With 40 tables counted, of which two have faults and one is missing, this prints 37 sound
    // and 3 damaged.
    out << tally.tables << (tally.tables == 1 ? " table: " : " tables: ")
        << tally.tables - int(tally.damaged.size()) << " sound, " << tally.damaged.size()
        << " damaged\n";
    for (const std::string& damaged : tally.damaged) out << "  damaged: " << damaged << "\n";
    return tally.damaged.empty() ? 0 : 1;
}

}  // namespace admin
