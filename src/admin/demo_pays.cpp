/*
 * Books the demo's payments through the payment editor, vessel by vessel in the order of the
 * vessel table. A vessel first gets its cash advance; then its ledger is read and each posted
 * entry is met by a bank transfer and cash that together equal it. DemoPayments carries the year,
 * its bounds and the payment types into each save. The salary lists have to be posted first, since
 * an empty ledger leaves just advances and deposits.
 */
#include "admin/demo_pays.h"

#include <algorithm>

#include "admin/installation.h"
#include "pays/ledger.h"
#include "pays/payment_editor.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"

namespace admin {

namespace {

using xbase::Date;
using xbase::Decimal;

// The code of the demo's payment type of that name; empty when there is none.
std::string type_named(const pays::PaymentTypes& types, const char* name) {
    // Names are compared as windows-1251 bytes and must match exactly; the first match in the
    // order of the map is returned.
    const std::string bytes = util::windows1251().from_utf8(name);
    for (const auto& [typ, type] : types) {
        if (type.acc_name == bytes) return typ;
    }
    return {};
}

constexpr std::string_view kDepositVessels[] = {"ARCTIC STAR", "NORTHERN LIGHT"};

// The order counts: a vessel's place in the list sets the day and size of its advance. Names are
// trimmed because the deposit vessels are found by comparing whole names.
std::vector<std::string> vessel_names() {
    std::vector<std::string> names;
    storage::TableHandle vessels("VESSEL", "shipfile", storage::TableHandle::kOwnHandle);
    if (!vessels) return names;
    xbase::Table& t = *vessels.table();
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        names.push_back(storage::field_trimmed(t, "shipname"));
    }
    return names;
}

struct DemoPayments {
    std::string year;
    pays::PaymentTypes types;
    Date first_day, last_day;

    // A date of the working year: `d`, kept between its first day and its last.
    Date within_year(Date d) const { return std::clamp(d, first_day, last_day); }

    xbase::Status add(const std::string& vessel, char section, const std::string& typ, Date d,
                      const Decimal& amount, const Decimal& roe, const char* notes) {
        if (typ.empty()) return xbase::Status::Ok();  // a register without that type
        // A list posted on 28 December would put its cash, 12 days on, at 9 January; the clamp
        // brings it back to the year's last day.
        pays::PaymentEdit e = pays::propose_payment(vessel, year, section, within_year(d));
        e.typ = typ;
        e.amount = amount;
        e.roe = roe;
        e.notes = util::windows1251().from_utf8(notes);
        // Recalculated once amount and rate are in place, so that what is saved follows from them
        // and not from the proposal.
        e = pays::recalc(e);
        auto saved = pays::save_payment(e, types);
        return saved.ok() ? xbase::Status::Ok() : saved.status();
    }
};

}  // namespace

xbase::Status write_demo_payments(const std::filesystem::path& dir, const std::string& year) {
    auto installation = Installation::open(dir, year);
    if (!installation.ok()) return installation.status();
    DemoPayments demo;
    demo.year = year;
    demo.types = pays::read_payment_types();
    // std::stoi throws on a year that is not a number. The bounds must be set before the first
    // add, which clamps its date to them.
    const pays::Period period = pays::year_period(std::stoi(year));
    demo.first_day = period.from;
    demo.last_day = period.till;
    const std::string remittance = type_named(demo.types, "OWNER'S REMITTANCE");
    const std::string cash = type_named(demo.types, "CASH TO MASTER");
    const std::string deposit_list = type_named(demo.types, "OWNER'S DEPOSIT LIST");
    const std::string deposit_payment = type_named(demo.types, "DEPOSIT PAYMENT");
    const Decimal roe = *Decimal::parse("92.40");  // the demo's rouble rate of this month
    const std::vector<std::string> vessels = vessel_names();
    for (size_t v = 0; v < vessels.size(); ++v) {
        const std::string& vessel = vessels[v];
        const int n = static_cast<int>(v);
        // With n counted from 0, the third vessel gets 2500, 16 days after the year's first day.
        XB_RETURN_IF_ERROR(demo.add(vessel, pays::kPayments, cash, period.from.plus_days(14 + n),
                                    Decimal(1500 + 500 * n), 1, "ADVANCE TO MASTER ON JOINING"));
        auto entries = pays::read_entries(vessel, pays::kPayments, year);
        if (!entries.ok()) return entries.status();
        for (const pays::Entry& posted : *entries) {
            if (!posted.posted()) continue;
            // A tenth in cash on board, in whole hundreds; the rest by bank transfer.
            const Decimal on_board = (posted.amount_dm / 1000).rounded(0) * 100;
            // An entry of 47300 gives 47.3, rounded to 47: 4700 in cash and 42600 by transfer.
            // Taking the transfer as the remainder keeps the sum exact.
            XB_RETURN_IF_ERROR(demo.add(vessel, pays::kPayments, remittance,
                                        posted.dat_exp.plus_days(5), posted.amount_dm - on_board, 1,
                                        "BANK TRANSFER TO THE CREW'S ACCOUNTS"));
            XB_RETURN_IF_ERROR(demo.add(vessel, pays::kPayments, cash, posted.dat_exp.plus_days(12),
                                        on_board, 1, "CASH ON BOARD\r\nSIGNED BY THE MASTER"));
        }
        // Two of the company's own vessels keep an owner's deposit.
        const auto depositor =
            std::find(std::begin(kDepositVessels), std::end(kDepositVessels), vessel);
        if (depositor != std::end(kDepositVessels)) {
            const int d = static_cast<int>(depositor - std::begin(kDepositVessels));
            XB_RETURN_IF_ERROR(demo.add(vessel, pays::kDeposit, deposit_list,
                                        period.from.plus_days(40), Decimal(180000 + 60000 * d), roe,
                                        "OWNER'S DEPOSIT FOR THE CREW"));
            // The deposits are 180000 and 240000 by place in kDepositVessels, so 120000 can be
            // paid out of either.
            XB_RETURN_IF_ERROR(demo.add(vessel, pays::kDeposit, deposit_payment,
                                        period.from.plus_days(55), Decimal(120000), roe,
                                        "PAID OUT OF THE DEPOSIT"));
        }
    }
    return xbase::Status::Ok();
}

}  // namespace admin
