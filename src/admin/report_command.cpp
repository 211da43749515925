/*
 * Turns a report command line into a PDF. The arguments are parsed, the installation is opened,
 * the vessel is looked up in the register, and one job function per kind of layout gathers the
 * data into a print job, which is then laid out and written. The analysis and expiry layouts leave
 * for their own commands at the start. The job functions and the printing share the storage
 * context that the installation sets up, so it has to stay open until the PDF is written. Bad
 * syntax gives exit code 2, and later failures give 1.
 */
#include "admin/report_command.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "admin/admin_usage.h"
#include "admin/analysis_command.h"
#include "admin/command_args.h"
#include "admin/crew_command.h"
#include "admin/expiry_command.h"
#include "admin/installation.h"
#include "crew/overview.h"
#include "crew/overview_print.h"
#include "pays/ledger.h"
#include "pays/print_job.h"
#include "pays/report_file.h"
#include "platform/report/print_job_report.h"
#include "platform/report/render.h"
#include "salary/print_job.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"
#include "wages/staff_print.h"
#include "wages/wage_store.h"

namespace admin {

namespace {

// Changes only the letters a to z, whatever the locale, so "staff" becomes "STAFF" and other bytes
// stay as they are.
std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// For a text of blanks only, the search gives npos, and adding 1 wraps it to 0, so the whole text
// is erased. "AB  " is cut from position 2.
std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// An optional left empty means that the option was not given, which keeps a typed 0 apart from the
// default.
struct Options {
    std::string layout, dir, vessel, pdf;
    std::optional<int> year, days, voyages;
    std::optional<xbase::Date> period, date, from, till;
    std::optional<std::string> list;  // code bytes
    std::optional<xbase::Decimal> roe;
    records::Language language = records::Language::kEnglish;
};

// Returns nullopt with the reason in `error`. The lambda answers true for an accepted option,
// false for a value it refuses and nothing for an unknown name. Whether an option suits the chosen
// layout is not checked here.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> positional;
    const std::optional<std::string> wrong = walk_options(
        args, positional, [&](const std::string& a, const std::string& v) -> std::optional<bool> {
            if (a == "--vessel") {
                o.vessel = v;
            } else if (a == "--pdf") {
                o.pdf = v;
            } else if (a == "--year") {
                // The assignment stores the parsed value and the same expression tests it, so a
                // malformed number is refused at once. The options below work alike.
                return (o.year = whole_number(v, 1999, 9999)).has_value();
            } else if (a == "--days") {
                return (o.days = whole_number(v, 0, 99)).has_value();
            } else if (a == "--voyages") {
                return (o.voyages = whole_number(v, 0, 99)).has_value();
            } else if (a == "--period") {
                return (o.period = iso_date(v)).has_value();
            } else if (a == "--date") {
                return (o.date = iso_date(v)).has_value();
            } else if (a == "--from") {
                return (o.from = iso_date(v)).has_value();
            } else if (a == "--till") {
                return (o.till = iso_date(v)).has_value();
            } else if (a == "--list") {
                // An empty code is refused even when it parses as hex.
                return (o.list = storage::code_from_hex(v)).has_value() && !o.list->empty();
            } else if (a == "--roe") {
                // The screen's mask 99999.99999.
                o.roe = xbase::Decimal::parse(v);
                // Comparing with the value rounded to five places refuses longer fractions: 75.5
                // passes, while 1.234567 differs from 1.23457 and fails.
                return o.roe && *o.roe >= xbase::Decimal(0) && *o.roe < xbase::Decimal(100000) &&
                       *o.roe == o.roe->rounded(5);
            } else if (a == "--lang") {
                return take_language(v, o.language);
            } else {
                return std::nullopt;
            }
            return true;
        });
    // The comma operator sets the message first and then returns nullopt; the checks below use the
    // same form.
    if (wrong) return error = *wrong, std::nullopt;
    if (positional.size() != 2) return error = "give a layout and a folder", std::nullopt;
    o.layout = upper_ascii(positional[0]);
    o.dir = positional[1];
    if (o.vessel.empty() || o.pdf.empty())
        return error = "--vessel and --pdf are needed", std::nullopt;
    if (o.from.has_value() != o.till.has_value())
        return error = "give --from and --till together", std::nullopt;
    return o;
}

// The vessel's key as the register holds it (shipname), or nullopt when it has no such vessel.
std::optional<std::string> find_vessel(const std::string& name_bytes) {
    // A register that cannot be opened gives the same result as an unknown vessel.
    storage::TableHandle ships("VESSEL", storage::TableHandle::Mode::kOwnHandle);
    if (!ships) return std::nullopt;
    xbase::Table& t = *ships.table();
    // Reads the register from the top, record by record; the walk also ends when a move fails.
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip(1)) {
        auto name = t.get("shipname");
        // Blanks at the end are ignored on both sides, but letter case counts, so the caller
        // passes the name in capitals. The result has no padding, and code that seeks by key must
        // pad it again.
        if (name.ok() && rtrim(name->text()) == rtrim(name_bytes)) return rtrim(name->text());
    }
    return std::nullopt;
}

// These values stand when the installation's settings give no currency.
struct Settings {
    std::string base = "USD", national = "RUB";
};

using Job = xbase::Result<report::PrintJob>;

xbase::Status fault(const std::string& message) {
    return xbase::Status(xbase::ErrorKind::kNotFound, message);
}

// "STAFF": the charter period on or before --period (default the latest) as the screen shows it
// first: the "ALL" view, 30 days, 1 voyage, rate of exchange 0, unless given.
Job staff_job(const Options& o, const std::string& vessel, const Settings& s,
              const util::CodePage& page) {
    const std::vector<wages::CharterPeriod> periods = wages::vessel_periods(vessel);
    std::string kod_f;
    // The loop runs on after a match, so the last fitting period wins; this gives the latest one
    // only while the periods come in date order. With starts on 10 January, 1 March and 20 April,
    // --period 15 March picks 1 March. A period without a start date can be chosen only when
    // --period is absent.
    for (const wages::CharterPeriod& p : periods)
        if (!o.period || (!p.date_f.empty() && !(*o.period < p.date_f))) kod_f = p.kod_f;
    if (kod_f.empty()) {
        return fault("no charter period of " + o.vessel +
                     (o.period ? " on or before " + o.period->to_dmy() : std::string()));
    }
    wages::ViewOptions options;
    options.view = wages::View::kAll;
    // Only given options replace the defaults that ViewOptions brings with it.
    if (o.days) options.counts.days = *o.days;
    if (o.voyages) options.counts.voyages = *o.voyages;
    if (o.roe) options.roe = *o.roe;
    const wages::WageTable table =
        wages::find_tabs(vessel, kod_f, options, wages::WageSettings{s.base, "BONU"});
    return wages::staff_print(table, page);
}

// "WAGELIST" and "CREWLIST": the crew overview of the vessel's operating crew in name order, or of
// the crew on board on --date.
Job overview_job(const Options& o, const std::string& vessel, const Settings& s,
                 const util::CodePage& page) {
    const crew::CrewContext context = vessel_crew_context(vessel, s.base, s.national, page);
    auto made = crew::CrewList::create(context);
    if (!made.ok()) return made.status();
    crew::CrewList& list = **made;
    const records::Language chrl = o.language;
    // The language is set on the list before the overview is built on it and the report is made.
    XB_RETURN_IF_ERROR(list.set_language(chrl));
    crew::Overview overview(list);
    // Narrowing must come before the report is taken from the overview, or the date would not
    // limit the crew in it.
    if (o.date) XB_RETURN_IF_ERROR(overview.narrow_to_date(*o.date));
    // Without --date an empty date goes to the print functions.
    const xbase::Date date = o.date.value_or(xbase::Date{});
    if (o.layout == "WAGELIST")
        return crew::wagelist_print(overview.wagelist_report(), chrl, date, page);
    return crew::crewlist_print(overview.crewlist_report(), chrl, date, page);
}

// "SALARY": the list --list of --year, its layout SALARY1 ... SALARY5 chosen by its item types.
Job salary_job(const Options& o, const std::string& vessel, const std::string& year,
               const Settings& s, const util::CodePage& page) {
    // Only this layout needs --list, so the parser lets it be absent and the check is made here.
    if (!o.list)
        return xbase::Status(xbase::ErrorKind::kInvalidArgument, "SALARY needs --list CODE");
    const auto list = salary::read_list(*o.list, year);
    if (!list) {
        return fault("no salary list " + storage::code_hex(*o.list) + " in the year " + year);
    }
    // The code alone finds the list, so its vessel is compared too; otherwise the list of another
    // ship could be printed under --vessel.
    if (rtrim(list->vessel) != vessel) {
        return fault("the salary list " + storage::code_hex(*o.list) + " is not of " + o.vessel);
    }
    return salary::salary_print_job(*o.list, year, o.language,
                                    salary::Currencies{s.base, s.national}, page);
}

// "PAYMENTS" and "PAYMENT2": the payments page of the vessel for --year as the screen first shows
// it (all kinds, the base currency, no balance brought forward), over --from to --till (default
// the whole year).
Job payments_job(const Options& o, const std::string& vessel, const std::string& year,
                 const Settings& s, const util::CodePage& page) {
    pays::LedgerQuery query;
    query.vessel = vessel;
    // The conversion cannot fail here, because run_report made this text from a number.
    const pays::Period whole_year = pays::year_period(std::stoi(year));
    // The parser accepts --from and --till only together, so either both defaults apply or neither
    // does.
    query.from = o.from.value_or(whole_year.from);
    query.till = o.till.value_or(whole_year.till);
    auto ledger = pays::refresh_exp(query, year);
    if (!ledger.ok()) return ledger.status();
    std::string vessel_r;
    {
        // The seek needs the name padded to 20 characters. When it finds nothing, the second name
        // stays empty and the report is still made.
        storage::TableHandle ships("VESSEL", "shipfile", storage::TableHandle::kOwnHandle);
        if (ships && storage::seek_key(*ships, util::padded(vessel, 20)))
            vessel_r = storage::field_text(*ships, "shipnamer");
    }
    const pays::ReportHeader header =
        pays::report_header(util::padded(vessel, 20), vessel_r, query, ledger->totals,
                            pays::shown_currency(query.shown, s.base, s.national), today());
    return pays::payments_print(o.layout, header, ledger->rows, page);
}

// Qt's notices about the desktop session (no runtime folder on a server) are no news to a
// command; warnings of the report writer's own go to stderr.
void quiet_qt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Returning here drops the message; whatever passes the test is printed to stderr as a line of
    // its own.
    if (type == QtDebugMsg || type == QtInfoMsg || message.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int run_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // These two tests look at the first argument only, so such a layout must stand before its
    // options. They come before parsing because those commands read the arguments themselves.
    if (!args.empty() && is_analysis_layout(args[0])) return run_analysis_report(args, out, err);
    if (!args.empty() && is_expiry_layout(args[0])) return run_expiry_report(args, out, err);
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("report");
        return 2;
    }
    const bool payments = o->layout == pays::kPortraitLayout || o->layout == pays::kAlbumLayout;
    // The choice of job below relies on this check: its last branch takes whatever is left as a
    // crew overview. Testing here also refuses a wrong layout before the installation is opened.
    if (o->layout != "STAFF" && o->layout != "WAGELIST" && o->layout != "CREWLIST" &&
        o->layout != "SALARY" && !payments) {
        err << "tidvarn-admin: unknown report layout " << o->layout
            << " (STAFF, WAGELIST, CREWLIST, SALARY, PAYMENTS, PAYMENT2, SAL_REP, SEAM_REP,"
               " PAYS_REP, EXPIRY)\n";
        return 1;
    }
    const std::string year = std::to_string(o->year.value_or(today().year()));
    auto installation = Installation::open(o->dir, year);
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    Settings settings;
    settings.base = (*installation)->setting("SPR_CUR", settings.base);
    settings.national = (*installation)->setting("SPR_RUB", settings.national);
    const util::CodePage& page = util::windows1251();

    // The argument is converted from UTF-8 to the code page and put in capitals, since the
    // register is compared byte by byte.
    const std::optional<std::string> vessel = find_vessel(page.upper(page.from_utf8(o->vessel)));
    if (!vessel) {
        err << "tidvarn-admin: no vessel " << o->vessel << " in " << o->dir << "\n";
        return 1;
    }
    // Each job function reports its failure through the result, so one check below serves them
    // all.
    Job job = o->layout == "STAFF"    ? staff_job(*o, *vessel, settings, page)
              : o->layout == "SALARY" ? salary_job(*o, *vessel, year, settings, page)
              : payments              ? payments_job(*o, *vessel, year, settings, page)
                                      : overview_job(*o, *vessel, settings, page);
    if (!job.ok()) {
        err << "tidvarn-admin: " << job.status().message() << "\n";
        return 1;
    }
    return print_job_pdf(*job, o->pdf, out, err);
}

// Lays the job out, writes the file and returns the exit code. The caller's installation must
// still be open, because the program folder is taken from the current storage context. Qt allows
// one application object at a time, so this must not be called while another exists.
int print_job_pdf(const report::PrintJob& job, const std::string& pdf, std::ostream& out,
                  std::ostream& err) {
    // The report writer measures text with Qt's fonts: a GUI application on the offscreen
    // platform, so that no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Installed before the application is created, so that messages from Qt's start-up are
    // filtered as well.
    qInstallMessageHandler(quiet_qt);
    // Qt keeps references to argc and argv for as long as the application lives, and it may change
    // them, hence static, writable storage.
    static int argc = 1;
    static char name[] = "tidvarn-admin";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const std::filesystem::path folder = storage::os_path(storage::context().program_folder());
    auto model = report::build_report(job, folder);
    if (!model.ok()) {
        err << "tidvarn-admin: " << model.status().message() << "\n";
        return 1;
    }
    const xbase::Status written = report::write_pdf(*model, QString::fromStdString(pdf));
    if (!written.ok()) {
        err << "tidvarn-admin: " << written.message() << "\n";
        return 1;
    }
    // One line with tabs between the parts, such as STAFF, 3 pages and the file name; a single
    // page is written "1 page".
    out << job.layout << '\t' << model->pages.size() << " page"
        << (model->pages.size() == 1 ? "" : "s") << '\t' << pdf << '\n';
    return 0;
}

// The tag read from the file serves as the layout name, and the rows are printed as received,
// without a look at the installation's own ledger.
int print_received_pdf(const pays::ReceivedReport& received, const std::string& pdf,
                       std::ostream& out, std::ostream& err) {
    return print_job_pdf(
        pays::payments_print(received.tag, received.header, received.rows, util::windows1251()),
        pdf, out, err);
}

}  // namespace admin
