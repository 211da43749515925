/*
 * Holds the description of the command line as data: the commands, their options, the common
 * options and the closing sections of the help. The table is built on first use and then shared
 * read-only. main prints help from it, looks the typed command up in it and checks the options
 * against it before any command runs, while the commands fetch their synopsis from it for error
 * messages. It describes but does not carry out, so a change here usually needs a matching one in
 * the code that parses or runs the command.
 */
#include "admin/admin_usage.h"

namespace admin {

namespace {

// Fills the description from literals alone, with no input and no failure of its own to report.
// The long texts are adjacent string literals that the language joins with nothing between them,
// so each piece has to carry the space before the next word: without the one after "and" in "dumps
// their dBase tables and ", the help would read "andruns".
util::ProgramUsage make_usage() {
    util::ProgramUsage p;
    // The error lines in the command code write this same name out by hand, for example
    // "tidvarn-admin: " in say_wrong and run_accept_list. A new name given only here would leave
    // the help and the error messages calling the program differently.
    p.program = "tidvarn-admin";
    p.purpose = "the command-line companion of the Tessavo crew department program";
    // Two line breaks in a row separate paragraphs. The second paragraph settles what DIR means
    // and how dates and record codes are written, once for the whole program, which is why option
    // texts further down can say just D or CODE. A change of the date form accepted by the
    // commands has to be told here as well.
    p.description =
        "tidvarn-admin makes installations of Tessavo, checks and dumps their dBase tables and "
        "runs the jobs of the program's screens without a window: the month-end salary lists, "
        "payment report files, printed reports as PDF, the seaman's documents, backups. It works "
        "on the same data folders as the desktop program tidvarn, with the same record locks, so "
        "it may run beside workstations in use (a nightly job on the server, say).\n\n"
        "DIR is an installation's program folder (the one tidvarn-admin init made). Dates are "
        "written YYYY-MM-DD; record codes as the hex of their bytes (dump --codes hex shows "
        "them).";
    // Each entry gives the command's name, its synopsis, its description, its options and last the
    // fixed words it takes as operands, such as STAFF or appform; crew leaves that last list off.
    // A synopsis string that does not begin with the command's name continues the form above it.
    // An option is a name, a placeholder for its value and a help text, and an empty placeholder
    // marks a switch: --demo stands alone, --year takes YYYY.
    p.commands = {
        {"dump",
         {"dump FILE [--tag NAME] [--codepage NAME] [--codes hex]"},
         "Writes a table as CSV on standard output, in the code page its language-driver byte "
         "names.",
         {{"--tag", "NAME", "Rows in the order of this index tag."},
          {"--codepage", "NAME", "Read the text in this code page (windows-1250, cp852, cp932)."},
          {"--codes", "hex", "Show the fields of record codes as the hex of their bytes."}},
         {}},
        {"verify",
         {"verify FILE|DIR"},
         "Checks a table, its memo file and its index; given an installation's folder, every "
         "table of it (CLASS, the program folder, NEW_YEAR and every year folder). Names each "
         "damaged or missing one and exits 1 if there is any.",
         {},
         {}},
        {"init",
         {"init [--demo] [--program FILE] [--resources DIR] [--year YYYY] DIR"},
         "Makes a new installation in DIR, which must be empty or not exist: the data folders, "
         "empty tables, the pictures and document templates, the settings. The installed "
         "program and its resources (/usr/bin/tidvarn, /usr/share/tessavo) are found without "
         "options.",
         {{"--demo", "", "Fill the tables with a small sample company laid out around today."},
          {"--program", "FILE", "The program file to copy into the installation."},
          {"--resources", "DIR", "The folder of the pictures (pict/) and templates (templates/)."},
          {"--year", "YYYY", "The working year (default: this year)."}},
         {}},
        {"salary-lists",
         {"salary-lists DIR --year Y (--month M | --from D --till D) [--vessel NAME]",
          "[--type O|F|D] [--nvoy N] [--ndaily N]"},
         "Makes the month-end salary lists of every vessel (or one) that has none yet, generated "
         "as the Salary Lists screen's GENERATE does.",
         {{"--year", "Y", "The year of the lists."},
          {"--month", "M", "The month of the lists (1 to 12)."},
          {"--from", "D", "The first day of the lists' period, with --till."},
          {"--till", "D", "The last day of the lists' period."},
          {"--vessel", "NAME", "Only this vessel."},
          {"--type", "O|F|D", "The kind of list: owner's, charterer's or deposit (default O)."},
          {"--nvoy", "N", "The number of voyages."},
          {"--ndaily", "N", "The number of days paid daily."}},
         {}},
        {"accept-list",
         {"accept-list DIR --year Y --vessel NAME (--month M | --from D) [--type O|F|D]",
          "--date D --amount A [--roe R] [--base A]"},
         "Accepts a vessel's salary list as the header editor's OK does: the acceptance date, "
         "the accepted amount (a decimal point or comma), the rate and the base amount "
         "computed from each other, and the list's entry posted into the payments ledger of "
         "the acceptance year. Writes the list's code, amounts and entry code.",
         {{"--year", "Y", "The year of the list."},
          {"--vessel", "NAME", "The vessel."},
          {"--month", "M", "The calendar list of this month."},
          {"--from", "D", "The period list that starts on this day."},
          {"--type", "O|F|D", "The kind of list: owner's, charterer's or deposit (default O)."},
          {"--date", "D", "The acceptance date."},
          {"--amount", "A", "The accepted amount in the list's currency."},
          {"--roe", "R", "The rate of a deposit list (units of its currency per base unit)."},
          {"--base", "A", "The base-currency amount of a deposit list."}},
         {}},
        {"audit",
         {"audit DIR [--table NAME] [--code CODE] [--field NAME] [--from D --till D]",
          "[--user NAME]"},
         "Writes the history of changes (the audit trail) as CSV to standard output, newest "
         "first: date, time, user, table, code, field, old value, new value, kind.",
         {{"--table", "NAME", "Only the changes of this table (SEAMANS, CREWLS, EXP_CREW ...)."},
          {"--code", "CODE",
           "Only the record of this code (hex of its bytes, as dump --codes "
           "hex shows it, or the text of a vessel's name), with --table."},
          {"--field", "NAME", "Only the changes of this field."},
          {"--from", "D", "The first day, with or without --till."},
          {"--till", "D", "The last day."},
          {"--user", "NAME", "Only the changes made by this user."}},
         {}},
        {"send",
         {"send DIR --vessel NAME --year Y [--from D --till D] [--section P|D]",
          "[--kind O|F|C|ALL] [--currency base|national] [--balance] [--album]", "--out FILE.SND"},
         "Writes a vessel's payment report file for another office.",
         {{"--vessel", "NAME", "The vessel."},
          {"--year", "Y", "The year of the payments."},
          {"--from", "D", "The first day of the period, with --till."},
          {"--till", "D", "The last day of the period."},
          {"--section", "P|D", "Payments or deposits."},
          {"--kind", "O|F|C|ALL", "Owner's, charterer's, captain's or every kind of payment."},
          {"--currency", "base|national", "The currency the amounts are shown in."},
          {"--balance", "", "Add the balance."},
          {"--album", "", "Landscape pages."},
          {"--out", "FILE.SND", "The report file to write."}},
         {}},
        {"receive",
         {"receive DIR FILE.SND [--csv] [--pdf OUT]"},
         "Checks a payment report file and prints its header values and rows.",
         {{"--csv", "", "Print the rows as CSV."},
          {"--pdf", "OUT", "Also print the report, in the layout of its tag, into this PDF."}},
         {}},
        {"report",
         {"report STAFF|WAGELIST|CREWLIST|SALARY|PAYMENTS|PAYMENT2 DIR --vessel NAME",
          "[--year Y] [--period D] [--list CODE] [--date D] [--lang en|ru] [--days N]",
          "[--voyages N] [--roe X] [--from D --till D] --pdf FILE",
          "report SAL_REP|SEAM_REP|PAYS_REP DIR --from D --till D [--vessel NAME ...]",
          "[--owner NAME] [--seaman NAME] [--kind O|F|D|ALL] [--brief]",
          "[--currency base|national|all] [--side O|F|C|ALL] (--pdf FILE | --csv FILE)",
          "report EXPIRY DIR [--vessel NAME] [--days N | --until D] [--lang en|ru]",
          "(--pdf FILE | --csv FILE)"},
         "Prints a report of the program into a PDF, as the screen's print button prints it: "
         "STAFF the wage table, WAGELIST and CREWLIST the crew overview, SALARY a salary list, "
         "PAYMENTS and PAYMENT2 the payments ledger.\n\n"
         "SAL_REP, SEAM_REP and PAYS_REP are the Analysis screen's salary, seaman and payments "
         "reports over a period (every year folder from the year before FROM to the year after "
         "TILL) and a choice of vessels, as a PDF or as CSV (UTF-8 with a byte-order mark, "
         "amounts with a dot, dates YYYY-MM-DD).\n\n"
         "EXPIRY is the Documents Expiry overview: every dated document of the seamen on board "
         "or signing on within the horizon (--days, default 90, or --until) that runs out by its "
         "end, expired ones included; of one vessel or of all.",
         {{"--vessel", "NAME", "The vessel (for the analysis reports: one of them; repeatable)."},
          {"--year", "Y", "The year folder (default: the working year)."},
          {"--period", "D", "The charter period in force on this day (STAFF)."},
          {"--list", "CODE", "The salary list's code in hex (SALARY)."},
          {"--date", "D", "Only the crew on board on this day (WAGELIST, CREWLIST)."},
          {"--lang", "en|ru", "English or Russian names."},
          {"--days", "N", "The days of the STAFF report's counts; EXPIRY's horizon."},
          {"--until", "D", "EXPIRY's horizon as a date."},
          {"--voyages", "N", "The voyages of the STAFF report's counts."},
          {"--roe", "X", "The rate of exchange of the STAFF report."},
          {"--from", "D", "The first day of the period."},
          {"--till", "D", "The last day of the period."},
          {"--owner", "NAME", "Only the vessels of this owner."},
          {"--seaman", "NAME", "Only this seaman (family name)."},
          {"--kind", "O|F|D|ALL", "The kind of salary lists."},
          {"--brief", "", "Totals only."},
          {"--currency", "base|national|all", "The currency of the amounts."},
          {"--side", "O|F|C|ALL", "Owner's, charterer's or captain's payments."},
          {"--pdf", "FILE", "The PDF to write."},
          {"--csv", "FILE", "The CSV file to write (analysis reports, EXPIRY)."}},
         {"STAFF", "WAGELIST", "CREWLIST", "SALARY", "PAYMENTS", "PAYMENT2", "SAL_REP", "SEAM_REP",
          "PAYS_REP", "EXPIRY"}},
        {"crew",
         {"crew DIR --vessel NAME [--archive] [--lang en|ru] [--order name|rank]",
          "crew DIR --vessel NAME --sign-on FAMILY [--given NAME] --rank RANK --from D [--till D]",
          "[--bonus N] [--factor X] [--notes TEXT] [--overlap-ok]"},
         "The Vessel's Crew screen's work: lists the vessel's crew with the two monthly wages and "
         "the totals, or signs a seaman on as the assignment editor does and writes the new "
         "assignment's code. Dates are written YYYY-MM-DD.",
         {{"--vessel", "NAME", "The vessel."},
          {"--archive", "", "The assignments that have an end date (else those on board)."},
          {"--lang", "en|ru", "English or Russian names."},
          {"--order", "name|rank", "The order of the list."},
          {"--sign-on", "FAMILY", "The seaman's family name: signs him on."},
          {"--given", "NAME", "The seaman's given name, where the family name is not enough."},
          {"--rank", "RANK", "The rank's English name."},
          {"--from", "D", "The first day on board."},
          {"--till", "D", "The last day on board, when known."},
          {"--bonus", "N", "The personal bonus, whole units."},
          {"--factor", "X", "The wage factor (default 1)."},
          {"--notes", "TEXT", "The assignment's notes."},
          {"--overlap-ok", "", "Saves it though the seaman is on another vessel those days."}}},
        {"document",
         {"document DIR appform|spravka|penalty|reference|form2|form8",
          "--seaman FAMILY [--given NAME] [--assignment CODE] [--lang en|ru]",
          "[--template FILE] --out FILE"},
         "Makes a seaman's document as the Service History screen and the Seaman's Documents "
         "window make it and writes it to FILE instead of showing it (spravka: the seaman's "
         "latest assignment unless --assignment names one).",
         {{"--seaman", "FAMILY", "The seaman's family name."},
          {"--given", "NAME", "The seaman's given name, where the family name is not enough."},
          {"--assignment", "CODE", "The crew assignment's code in hex."},
          {"--lang", "en|ru", "English or Russian."},
          {"--template", "FILE", "Another template than the installation's."},
          {"--out", "FILE", "The document to write."}},
         {"appform", "spravka", "penalty", "reference", "form2", "form8"}},
        {"backup",
         {"backup DIR [--to FOLDER] [--year Y]"},
         "Copies the data folders into the backup folder: without --year, CLASS, the working "
         "year and the year before. Each folder's copy takes the place of the previous one only "
         "when whole.",
         {{"--to", "FOLDER", "The backup folder (default: the settings' one)."},
          {"--year", "Y",
           "Only this year's folder (CLASS is left out), as a year chosen on the screen."}},
         {}},
        {"restore",
         {"restore DIR [--from FOLDER] [--year Y]"},
         "Copies the data folders back from the backup folder (each table replaced only by a "
         "whole copy), then reindexes the same years.",
         {{"--from", "FOLDER", "The backup folder (default: the settings' one)."},
          {"--year", "Y",
           "Only this year's folder (CLASS is left out), as a year chosen on the screen."}},
         {}},
        {"reindex",
         {"reindex DIR [--year Y]"},
         "Rebuilds every table's index and packs out deleted records.",
         {{"--year", "Y",
           "Only this year's folder (CLASS is left out), as a year chosen on the screen."}},
         {}},
    };
    // These belong to the program and not to one command. main reads --wait before it looks at the
    // command's name and gives the seconds to the console object that handles lock waits. It
    // answers --help and --version itself, before the command's options are checked, and looks for
    // them only up to a "--" argument. The 60 seconds named here are only text; the value used
    // when the option is missing comes from take_wait_option.
    p.common_options = {
        {"--wait", "SECONDS",
         "How long to wait for a table or record another workstation holds before giving up "
         "(exit 1, nothing written); default 60."},
        {"--help", "", "Print the usage and exit."},
        {"--version", "", "Print the version and exit."},
    };
    // Title and text pairs. The exit statuses are a promise that the code elsewhere has to keep:
    // run_accept_list returns 2 when parsing fails and 1 for later errors, and main turns a
    // command ended midway with exit code 0 into 1, so that 0 still means the work was done. A
    // command that returns other numbers needs this text changed with it.
    p.sections = {
        {"EXIT STATUS",
         "0 when the command did its work; 1 when it failed (the cause is said on standard "
         "error, and nothing is half-written); 2 when the command line is wrong."},
        {"FILES",
         "/usr/share/tessavo holds the pictures and document templates that init copies into an "
         "installation. An installation's tidvarn.ini names its settings file TIDVARN7.mem."},
        {"ENVIRONMENT", "TESSAVO_TODAY=YYYYMMDD makes the program take that day as today."},
        {"SEE ALSO", "tidvarn(1)"},
    };
    return p;
}

}  // namespace

// Gives out a reference to one lasting object and not a copy. main keeps that reference, and the
// pointer it got from find_command, for as long as it checks the arguments, so the description
// must not be a temporary.
const util::ProgramUsage& admin_usage() {
    // A static local is initialised once, when control first gets here, even if several threads
    // arrive together. Later calls only return it, and being const it cannot be altered by one
    // caller for the next. This also avoids depending on the order in which global objects of
    // different source files are set up.
    static const util::ProgramUsage usage = make_usage();
    return usage;
}

// Gives the text that follows an error line. say_wrong passes an empty name for mistakes found
// before a command is known, such as an unknown option in first place, and the reader then sees
// the synopses of all the commands; a mistake inside accept-list shows only its own. Neither
// say_wrong nor run_accept_list adds a line break after this text, so it has to end its own last
// line.
std::string command_synopsis(std::string_view command) {
    // The lookup gives a null pointer for a name that is not in the table, and that is no error
    // here. Callers pass the name as a literal, as run_accept_list does with "accept-list", so
    // renaming an entry in the table without its callers would quietly turn their short synopsis
    // into the full list.
    const util::CommandUsage* found = util::find_command(admin_usage(), command);
    // The two calls differ by one letter pair: synopsis_text takes the one command found,
    // synopses_text takes the whole program. The pointer is dereferenced only on the branch where
    // it is set.
    return found ? util::synopsis_text(admin_usage(), *found) : util::synopses_text(admin_usage());
}

}  // namespace admin
