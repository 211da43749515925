/*
 * Turns a report header and ledger rows into a print job: named header values first, then one line
 * per row in the order given. The running balances arrive ready in the rows, and the work here is
 * trimming, formatting and converting to UTF-8. Header texts are trimmed while still in the code
 * page's bytes.
 */
#include "pays/print_job.h"

#include "util/text.h"

namespace pays {

namespace {

// Memo lines (CR LF) on one printed line.
std::string one_line(std::string text) {
    std::string out;
    for (char c : text) {
        // CR is dropped and LF becomes the blank, so a CR LF pair leaves one blank, not two.
        if (c == '\r') continue;
        out += c == '\n' ? ' ' : c;
    }
    return util::trim(out);
}

}  // namespace

report::PrintJob payments_print(const std::string& layout, const ReportHeader& header,
                                const std::vector<LedgerRow>& rows, const util::CodePage& page) {
    report::PrintJob job;
    job.layout = layout;
    auto put = [&](const char* name, const std::string& bytes) {
        job.header[name] = page.to_utf8(util::trim(bytes));
    };
    put("vessel", header.mVessel);
    put("vessel_r", header.Vessel_r);
    put("rep_date", header.rep_date);
    put("rep_period", header.rep_period);
    put("rep_ofc", header.rep_OFC);
    put("rep_totd", header.rep_totd);
    put("rep_totc", header.rep_totc);
    put("rep_cur", header.rep_cur);
    // With no rows the closing balance is zero.
    job.header["rep_outbalance"] = (rows.empty() ? Decimal() : rows.back().balance).to_string(2);
    job.header["count"] = std::to_string(rows.size());
    for (const LedgerRow& row : rows) {
        report::PrintLine line;
        line.id = "PAY_DET";
        line.set("text1", page.to_utf8(util::trim_right(row.acc_name)));
        line.set("text2", row.dat_exp.empty() ? std::string() : row.dat_exp.to_dmy());
        line.set("text3", row.kuda == 'D' ? row.amount_dm.to_string(2) : std::string());
        line.set("text4", row.credit() ? row.amount_dm.to_string(2) : std::string());
        line.set("text5", row.balance.to_string(2));
        line.set("text6", page.to_utf8(row.cr_kod));
        line.set("text7", page.to_utf8(one_line(row.notes)));
        // The balance row is tested first, so it gets "B" whatever posted() says.
        line.set("kod", row.balance_row() ? "B" : row.posted() ? "P" : "");
        line.set("amo", row.amount_dm);
        job.lines.push_back(std::move(line));
    }
    return job;
}

}  // namespace pays
