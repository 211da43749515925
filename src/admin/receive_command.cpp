/*
 * Checks the command line, opens the installation, lets the payments code read the report file,
 * and then hands the result to the PDF printer or prints it as CSV or tabbed text. The
 * installation stays open to the end because reading and PDF printing both work through its
 * storage context. Wrong arguments end the command before any folder is touched.
 */
#include "admin/receive_command.h"

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "admin/report_command.h"
#include "pays/report_file.h"
#include "storage/record_codes.h"
#include "util/codepage.h"

namespace admin {

namespace {

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the inner quotes:
// a"b becomes "a""b".
std::string csv_cell(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Gives the amount only when the row's side is the one asked for. Called once with D and once with
// C, it fills one of the two columns and leaves the other empty.
std::string amount_cell(const pays::LedgerRow& row, char kuda) {
    return row.kuda == kuda ? row.amount_dm.to_string(2) : std::string();
}

}  // namespace

int run_receive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string pdf;
    bool csv = false;
    std::vector<std::string> plain;
    std::optional<std::string> wrong =
        walk_options(args, plain,
                     [&](const std::string& a, const std::string& v) -> std::optional<bool> {
                         if (a == "--csv") {
                             csv = true;
                         } else if (a == "--pdf") {
                             pdf = v;
                         } else {
                             // An empty result marks the option as unknown, while true accepts it.
                             // The list after the lambda names the option that takes no value.
                             return std::nullopt;
                         }
                         return true;
                     },
                     {"--csv"});
    // The counts are tested only while no error is set, so the first message found is the one
    // shown.
    if (!wrong && plain.size() > 2) wrong = "one folder and one file only";
    if (!wrong && plain.size() < 2) wrong = "a folder and a report file are needed";
    if (wrong) {
        err << "tidvarn-admin: " << *wrong << "\n" << command_synopsis("receive");
        return 2;
    }
    const std::string& dir = plain[0];
    const std::string& file = plain[1];
    // Receiving changes no table; the installation gives the temporary folder.
    auto installation = Installation::open(dir, std::to_string(today().year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    auto received = pays::receive_report(file, {pays::kPortraitLayout, pays::kAlbumLayout});
    if (!received.ok()) {
        // This kind of failure means that the file was read but is not a report; the prefix tells
        // it apart from other errors.
        const bool refused = received.status().kind() == xbase::ErrorKind::kNotATable;
        err << "tidvarn-admin: " << file << ": " << (refused ? "not a report database: " : "")
            << received.status().message() << "\n";
        return 1;
    }
    // The received report printed in the layout its tag names.
    if (!pdf.empty()) return print_received_pdf(*received, pdf, out, err);
    // This point is reached only without --pdf, which therefore wins over --csv. The report's
    // texts are Windows-1251 bytes and are converted to UTF-8 as they are printed.
    const util::CodePage& page = util::windows1251();
    const auto values = pays::header_values(received->header);
    if (csv) {
        out << "layout," << received->tag << "\n";
        for (const auto& [name, value] : values) {
            out << name << "," << csv_cell(page.to_utf8(value)) << "\n";
        }
        out << "\npayment,date,debit,credit,balance,account,posted,notes\n";
    } else {
        out << "layout: " << received->tag << "\n";
        for (const auto& [name, value] : values) out << name << ": " << page.to_utf8(value) << "\n";
    }
    for (const pays::LedgerRow& row : received->rows) {
        const std::string date = row.dat_exp.empty() ? std::string() : row.dat_exp.to_dmy();
        // The balance test comes first, so a balance row shows the stars and never a code. A row
        // that is neither a balance nor posted leaves the cell empty.
        const std::string posted = row.balance_row() ? "****"
                                   : row.posted()    ? storage::code_hex(row.kod_crls)
                                                     : std::string();
        if (csv) {
            out << csv_cell(page.to_utf8(row.acc_name)) << "," << date << ","
                << amount_cell(row, 'D') << "," << amount_cell(row, 'C') << ","
                << row.balance.to_string(2) << "," << row.cr_kod << "," << posted << ","
                << csv_cell(page.to_utf8(row.notes)) << "\n";
        } else {
            // Cells are not quoted in this form, and the posting mark and the notes appear only in
            // the CSV.
            out << page.to_utf8(row.acc_name) << '\t' << date << '\t' << amount_cell(row, 'D')
                << '\t' << amount_cell(row, 'C') << '\t' << row.balance.to_string(2) << '\t'
                << row.cr_kod << "\n";
        }
    }
    return 0;
}

}  // namespace admin
