#include "admin/receive_command.h"

#include "admin/admin_usage.h"
#include "admin/installation.h"
#include "admin/report_command.h"
#include "pays/report_file.h"
#include "storage/record_codes.h"
#include "util/codepage.h"

namespace admin {

namespace {

std::string csv_cell(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string amount_cell(const pays::LedgerRow& row, char kuda) {
    return row.kuda == kuda ? row.amount_dm.to_string(2) : std::string();
}

}  // namespace

int run_receive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dir, file, pdf;
    bool csv = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--csv") {
            csv = true;
        } else if (a == "--pdf") {
            if (i + 1 >= args.size()) {
                err << "tidvarn-admin: --pdf needs a value\n" << command_synopsis("receive");
                return 2;
            }
            pdf = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            err << "tidvarn-admin: unknown option " << a << "\n" << command_synopsis("receive");
            return 2;
        } else if (dir.empty()) {
            dir = a;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "tidvarn-admin: one folder and one file only\n" << command_synopsis("receive");
            return 2;
        }
    }
    if (file.empty()) {
        err << "tidvarn-admin: a folder and a report file are needed\n"
            << command_synopsis("receive");
        return 2;
    }
    // Receiving changes no table; the installation gives the temporary folder.
    auto installation = Installation::open(dir, std::to_string(today().year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    auto received = pays::receive_report(file, {pays::kPortraitLayout, pays::kAlbumLayout});
    if (!received.ok()) {
        const bool refused = received.status().kind() == xbase::ErrorKind::kNotATable;
        err << "tidvarn-admin: " << file << ": " << (refused ? "not a report database: " : "")
            << received.status().message() << "\n";
        return 1;
    }
    // The received report printed in the layout its tag names.
    if (!pdf.empty()) return print_received_pdf(*received, pdf, out, err);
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
        const std::string posted = row.balance_row() ? "****"
                                   : row.posted()    ? storage::code_hex(row.kod_crls)
                                                     : std::string();
        if (csv) {
            out << csv_cell(page.to_utf8(row.acc_name)) << "," << date << ","
                << amount_cell(row, 'D') << "," << amount_cell(row, 'C') << ","
                << row.balance.to_string(2) << "," << row.cr_kod << "," << posted << ","
                << csv_cell(page.to_utf8(row.notes)) << "\n";
        } else {
            out << page.to_utf8(row.acc_name) << '\t' << date << '\t' << amount_cell(row, 'D')
                << '\t' << amount_cell(row, 'C') << '\t' << row.balance.to_string(2) << '\t'
                << row.cr_kod << "\n";
        }
    }
    return 0;
}

}  // namespace admin
