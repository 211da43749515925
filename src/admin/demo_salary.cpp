/*
 * Runs the month end for each of the last three months, oldest first, dated as if on the day after
 * the month, and accepts an older month's lists before going on to the next. The months count back
 * from today, not from `year`, which just selects the installation.
 */
#include "admin/demo_salary.h"

#include "admin/installation.h"
#include "salary/month_end.h"

namespace admin {

xbase::Status write_demo_salary_lists(const std::filesystem::path& dir, const std::string& year) {
    auto installation = Installation::open(dir, year);
    if (!installation.ok()) return installation.status();
    const xbase::Date now = today();
    for (int back = 3; back >= 1; --back) {
        int list_year = now.year();
        int month = now.month() - back;
        // In February, three months back gives -1, which becomes 11, November of the year before.
        if (month < 1) {
            month += 12;
            --list_year;
        }
        salary::MonthEndRequest request;
        request.year = list_year;
        request.month = month;
        request.nvoy = 1;
        request.today = salary::calc_period(list_year, month).till.plus_days(1);
        const salary::MonthEndResult made = salary::run_month_end(request);
        if (!made.error.empty()) {
            return xbase::Status(xbase::ErrorKind::kIo, "demo salary lists: " + made.error);
        }
        if (back == 1) continue;  // the latest month's lists stay open
        // For a period ending 31 March the run is dated 1 April and the acceptance 10 April.
        const xbase::Date accepted = request.today.plus_days(9);
        for (const salary::MonthEndLine& list : made.lists) {
            if (list.amount.is_zero()) continue;  // a vessel without crew: nothing to accept
            if (!salary::accept_list(list.kod_crls, std::to_string(list_year), accepted,
                                     list.amount, 1, request.currencies)) {
                return xbase::Status(xbase::ErrorKind::kIo,
                                     "demo salary lists: a list cannot be accepted");
            }
        }
    }
    return xbase::Status::Ok();
}

}  // namespace admin
