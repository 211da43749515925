/*
 * Gives the two years before the working year their salary lists and payments. For each year the
 * folder is made, the installation is opened on it and the crews are read; then every vessel gets
 * its lists month by month, each added with its lines and, but for one, accepted before the next
 * is begun. The payments follow once the year's lists are done. Amounts are computed from seat,
 * month and year, so they need no stored data, and the first failure ends the run, leaving what is
 * already written.
 */
#include "admin/demo_history.h"

#include <map>
#include <system_error>
#include <vector>

#include "admin/demo_pays.h"
#include "admin/installation.h"
#include "salary/header.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace admin {

namespace fs = std::filesystem;

namespace {

using xbase::Date;
using xbase::Decimal;
using xbase::Value;

// Compared with the trimmed vessel names of the crew register; a vessel renamed there without a
// change here would get only the owner's lists.
constexpr const char* kChartered = "NORTHERN LIGHT";
constexpr const char* kDepositor = "ARCTIC STAR";

struct Seat {
    std::string kod_man;
    std::string position;
    std::string numb;  // the rank's table number, as the lines keep it
};

xbase::Status fault(const std::string& message) {
    return xbase::Status(xbase::ErrorKind::kIo, "demo history: " + message);
}

// The year's folder, made from the template when it is not there.
xbase::Status make_year(const fs::path& dir, const std::string& year) {
    std::error_code ec;
    // crewlist.dbf stands for the whole folder: when it is there, nothing is copied, even if other
    // tables are absent.
    if (fs::exists(dir / year / "crewlist.dbf", ec)) return xbase::Status::Ok();
    fs::create_directories(dir / year, ec);
    if (ec) return fault("cannot make " + (dir / year).string() + ": " + ec.message());
    // If the template folder cannot be opened, the loop has no entries and ec keeps the error for
    // the return below. The folder must hold plain files only, as copy_file fails on a subfolder.
    for (const fs::directory_entry& file : fs::directory_iterator(dir / "NEW_YEAR", ec)) {
        fs::copy_file(file.path(), dir / year / file.path().filename(),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) return fault("cannot copy " + file.path().string() + ": " + ec.message());
    }
    return ec ? fault("cannot read " + (dir / "NEW_YEAR").string() + ": " + ec.message())
              : xbase::Status::Ok();
}

// Every vessel's seamen on board as the crew register holds them, by vessel name (trimmed
// bytes).
std::map<std::string, std::vector<Seat>> crews() {
    // Position code to table number, read in full first so that each crew row needs only a map
    // lookup. The inner block closes POSITION before SHIPCREW is opened.
    std::map<std::string, std::string> numbers;
    {
        storage::TableHandle ranks("POSITION", storage::TableHandle::kOwnHandle);
        if (ranks) {
            for (auto st = ranks->go_top(); st.ok() && !ranks->eof(); st = ranks->skip()) {
                numbers[storage::field_text(*ranks, "kod")] = storage::field_text(*ranks, "numb");
            }
        }
    }
    std::map<std::string, std::vector<Seat>> by_vessel;
    storage::TableHandle crew("SHIPCREW", storage::TableHandle::kOwnHandle);
    // Without the crew register the map is empty, and the caller then adds no lists.
    if (!crew) return by_vessel;
    for (auto st = crew->go_top(); st.ok() && !crew->eof(); st = crew->skip()) {
        // The crew as it is now: an archived assignment would put a seaman on two vessels.
        if (storage::field_logical(*crew, "archives")) continue;
        const std::string position = storage::field_text(*crew, "position");
        // A position that is not in the register gets an empty number, padded to 3 like the
        // others. The map sorts the vessels by name, so the lists are made in a fixed order.
        by_vessel[storage::field_trimmed(*crew, "vessel")].push_back(
            {storage::field_text(*crew, "kod_man"), position, util::padded(numbers[position], 3)});
    }
    return by_vessel;
}

struct HistoryWriter {
    std::string year;
    salary::Currencies currencies;

    // A calendar list of `month` with one line per seat; amounts in whole units and halves, the
    // same every run. Returns its code and sum.
    xbase::Status add_list(const std::string& vessel, char own_chrs, int month,
                           const std::vector<Seat>& seats, int scale, std::string& kod_crls,
                           Decimal& sum) {
        const int y = std::stoi(year);
        salary::NewList list;
        list.vessel = util::padded(vessel, 20);
        list.own_chrs = own_chrs;
        list.nyear = y;
        list.nmonth = month;
        list.dat_from = *Date::from_ymd(y, month, 1);
        // 31 days from the 1st always land in the next month, and taking off that date's day
        // number steps back to the last day of this one. For February 2023: 1 February plus 31
        // days is 4 March, less 4 days is 28 February.
        list.dat_till = list.dat_from.plus_days(31);
        list.dat_till = list.dat_till.plus_days(-list.dat_till.day());
        list.date_ls = list.dat_till;
        list.acc_cur = salary::list_currency(own_chrs, currencies);
        // Other lists are at par from the start; a national list gets its rate only when it is
        // accepted.
        if (own_chrs != salary::kNationalList) list.acc_roe = Decimal(1);
        const xbase::Result<std::string> added = salary::add_list(list, year);
        if (!added) return fault("a salary list of " + year + " cannot be added");
        kod_crls = *added;
        // The lines go into the table of the past year, which is named here explicitly. They are
        // appended as one batch, closed by end_appends or given up by drop_appends.
        storage::TableHandle lines("CREWLIST", "", storage::TableHandle::kOwnHandle, year);
        if (!lines || !lines.begin_appends()) return fault("crewlist.dbf of " + year);
        const std::vector<std::string> codes = storage::new_names("CRLI", seats.size());
        sum = Decimal();
        for (size_t i = 0; i < seats.size() && i < codes.size(); ++i) {
            // The seed for the line's figures. In January 2023 the second seat has k = 1 + 1 +
            // 2023 = 2025, and 2025 % 7 is 2, so at scale 400 the amount is 400 * 5 and a half for
            // odd k, 2000.50. As 2025 is divisible by 5, 4 days are not served and work is 31 - 4
            // = 27.
            const int k = int(i) + month + y;
            // The factor runs from 3 to 9, so no line is zero or negative: scale 400 gives 1200 to
            // 3600, plus the half.
            const Decimal amount =
                Decimal(scale * (3 + k % 7)) + (k % 2 ? Decimal::fraction(1, 2) : 0);
            const int not_served = (k % 5 == 0) ? 4 : 0;
            sum += amount;
            xbase::Table& t = *lines;
            // The chain stops at the first step that fails, and unlock comes last, so it runs only
            // for a line whose fields were all put.
            const bool ok =
                lines.append() && t.put("kod_crls", Value::Text(kod_crls)).ok() &&
                t.put("kod_crew", Value::Text(codes[i])).ok() &&
                t.put("kod_man", Value::Text(seats[i].kod_man)).ok() &&
                t.put("position", Value::Text(seats[i].position)).ok() &&
                t.put("numb", Value::Text(seats[i].numb)).ok() &&
                t.put("amount", Value::Number(amount)).ok() &&
                t.put("ds", Value::Number(Decimal(30))).ok() &&
                t.put("ds_dis", Value::Number(Decimal(not_served))).ok() &&
                t.put("work", Value::Number(Decimal(list.dat_till.day() - not_served))).ok() &&
                t.put("rem", Value::Text(not_served ? "JOINED LATE" : "")).ok() && lines.unlock();
            if (!ok) {
                lines.drop_appends();
                return fault("a line cannot be written into crewlist.dbf of " + year);
            }
        }
        if (!lines.end_appends())
            return fault("the lines cannot be written into crewlist.dbf of " + year);
        // The list's amount, as every writer of lines leaves it.
        return salary::refresh_list_amount(kod_crls, year);
    }

    // Takes the sum that add_list returned for the same list, and the rate to settle it at. The
    // month must be 1 to 12, or the date would not exist.
    xbase::Status accept(const std::string& kod_crls, int month, const Decimal& amount,
                         const Decimal& roe) {
        const int y = std::stoi(year);
        // Accepted on the 10th of the next month, December's list on the 28th: within the year.
        const Date on =
            month == 12 ? *Date::from_ymd(y, 12, 28) : *Date::from_ymd(y, month + 1, 10);
        if (!salary::accept_list(kod_crls, year, on, amount, roe, currencies).ok())
            return fault("a salary list of " + year + " cannot be accepted");
        return xbase::Status::Ok();
    }
};

}  // namespace

xbase::Status write_demo_history(const fs::path& dir, const std::string& year) {
    const int working = std::stoi(year);
    // The older year comes first: for working year 2025 the passes are 2023 and 2024.
    for (int back = 2; back >= 1; --back) {
        const std::string past = std::to_string(working - back);
        XB_RETURN_IF_ERROR(make_year(dir, past));
        {
            // Opened after make_year, since the year's tables must exist, and closed at the end of
            // this block, before the payments are written.
            auto installation = Installation::open(dir, past);
            if (!installation.ok()) return installation.status();
            HistoryWriter w{past, {}};
            for (const auto& [vessel, seats] : crews()) {
                if (seats.empty()) continue;
                for (int month = 1; month <= 12; ++month) {
                    std::string kod;
                    Decimal sum;
                    XB_RETURN_IF_ERROR(
                        w.add_list(vessel, salary::kOwnersList, month, seats, 400, kod, sum));
                    XB_RETURN_IF_ERROR(w.accept(kod, month, sum, 1));
                    if (vessel == kChartered) {
                        // kod and sum are used again for the second list; the owner's list has
                        // been accepted by now, so its values are no longer needed.
                        XB_RETURN_IF_ERROR(w.add_list(vessel, salary::kCharterersList, month, seats,
                                                      50, kod, sum));
                        XB_RETURN_IF_ERROR(w.accept(kod, month, sum, 1));
                    }
                    // Quarterly, in months 3, 6, 9 and 12. The rate rises with the month: (9000 +
                    // 25 * 3) / 100 is 90.75 in March, and December of the older year has 93.
                    if (vessel == kDepositor && month % 3 == 0) {
                        XB_RETURN_IF_ERROR(w.add_list(vessel, salary::kNationalList, month, seats,
                                                      2500, kod, sum));
                        // The last one waits for its rate of exchange.
                        if (!(back == 1 && month == 12)) {
                            XB_RETURN_IF_ERROR(w.accept(kod, month, sum,
                                                        Decimal::fraction(9000 + 25 * month, 100)));
                        }
                    }
                }
            }
        }
        XB_RETURN_IF_ERROR(write_demo_payments(dir, past));
    }
    return xbase::Status::Ok();
}

}  // namespace admin
