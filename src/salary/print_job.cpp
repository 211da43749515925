/*
 * Turns a salary list into a print job: header values, a line per crew member, a totals line and a
 * signature line. The rows and item headings come from salary_print, the vessel, ports and dates
 * from the bookmarks of salary_document, and the list's type and currency from read_list, all for
 * the same list code and year. Amounts arrive as text in the rows and are parsed back here to be
 * summed, so the totals agree with the printed figures.
 */
#include "salary/print_job.h"

#include <algorithm>
#include <map>

#include "salary/generation.h"
#include "util/dates.h"

namespace salary {

namespace {

// Text that does not parse as a number counts as zero and cannot stop the summing.
xbase::Decimal amount_of(const std::string& text) {
    return xbase::Decimal::parse(text).value_or(xbase::Decimal());
}

std::string list_kind(char own_chrs, bool russian) {
    switch (own_chrs) {
        case kOwnersList:
            return russian ? "судовладельца" : "Owner's";
        case kNationalList:
            return russian ? "судовладельца (национальная валюта)" : "Owner's (national currency)";
        default:
            return russian ? "фрахтователя" : "Charterer's";
    }
}

std::string left_trimmed(std::string s) {
    // For an empty or all-blank string find_first_not_of gives npos, which the min turns into the
    // string's length, so the result is empty.
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

// The printout's own words in the list's language.
void label_values(std::map<std::string, std::string>& h, bool russian) {
    struct Label {
        const char* name;
        const char* english;
        const char* russian;
    };
    static const Label kLabels[] = {
        {"l_title", "SALARY LIST", "ПЛАТЁЖНАЯ ВЕДОМОСТЬ"},
        {"l_vessel", "Vessel", "Судно"},
        {"l_period", "Period", "Период"},
        {"l_date", "List of", "Ведомость от"},
        {"l_name", "Family, given name", "Фамилия, имя, отчество"},
        {"l_days", "Days", "Дни"},
        {"l_days_period", "Period served", "Период работы"},
        {"l_rank", "Rank", "Должность"},
        {"l_amount", "Amount", "Сумма"},
        {"l_notes", "Notes", "Примечания"},
        {"l_further", "Further items, notes", "Прочие начисления, примечания"},
        {"l_master", "Master", "Капитан"},
        {"l_accountant", "Accountant", "Бухгалтер"},
    };
    for (const Label& l : kLabels) h[l.name] = russian ? l.russian : l.english;
}

}  // namespace

report::PrintJob salary_print_job(const std::string& kod_crls, const std::string& year,
                                  records::Language language, const Currencies& currencies,
                                  const util::CodePage& page) {
    const bool russian = language == records::Language::kRussian;
    const SalaryPrint print = salary_print(kod_crls, year, language, page);
    report::PrintJob job;
    job.layout = print.layout;
    auto& h = job.header;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        h["sal" + n] = print.sal[i];
        h["salr" + n] = print.salr[i];
        h["item" + n] = russian ? print.salr[i] : print.sal[i];
    }
    const SalaryDocument doc = salary_document(kod_crls, year, language, page);
    // A map, so that the values can be taken by bookmark name. Indexing a name that is not there
    // gives an empty string, which is how a list that is not found ends up with blank header
    // values.
    std::map<std::string, std::string> marks(doc.bookmarks.begin(), doc.bookmarks.end());
    h["vessel_e"] = marks["Vessel_e"];
    h["vessel_r"] = marks["Vessel_r"];
    // A vessel without a Russian name is printed under its English one; the ports below have no
    // such fallback.
    h["vessel"] = russian && !marks["Vessel_r"].empty() ? marks["Vessel_r"] : marks["Vessel_e"];
    h["port_to"] = russian ? marks["port_tor"] : marks["port_to"];
    h["port_from"] = russian ? marks["port_fromr"] : marks["port_from"];
    h["date_ls"] = marks["date_ls"];
    h["dat"] = marks["dat"];
    h["period"] = marks["dat"];
    if (const auto list = read_list(kod_crls, year)) {
        // Only a calendar list printed in English has its dates replaced by the month's name and
        // year, taken from the first day; a Russian printout keeps the first day-last day text.
        if (list->type_list == kCalendarList && !list->dat_from.empty() && !russian) {
            h["period"] = std::string(util::english_month(list->dat_from.month())) + " " +
                          std::to_string(list->dat_from.year());
        }
        h["cur"] = list_currency(list->own_chrs, currencies);
        h["list"] = list_kind(list->own_chrs, russian);
        h["list_text"] = russian ? "Ведомость " + h["list"] + " в " + h["cur"]
                                 : h["list"] + " list in " + h["cur"];
    }
    h["count"] = std::to_string(print.rows.size());
    label_values(h, russian);

    // The item columns are text5, text6, text9 and text10; text8 is the line amount.
    const int item_fields[] = {5, 6, 9, 10};
    std::array<xbase::Decimal, 4> item_totals{};
    xbase::Decimal total;
    for (const PrintRow& row : print.rows) {
        report::PrintLine line;
        line.id = row.id;
        if (!row.text.empty()) line.set("text", row.text);
        for (int i = 0; i < 10; ++i)
            if (!row.texts[i].empty()) line.set("text" + std::to_string(i + 1), row.texts[i]);
        // text3 is the work days in 3 characters directly followed by the period text.
        const std::string& days_period = row.texts[2];
        // With 7 days and the period text "P", text3 is "  7P": kod becomes "7" and name "P".
        line.set("kod",
                 left_trimmed(days_period.substr(0, std::min<size_t>(3, days_period.size()))));
        if (days_period.size() > 3) line.set("name", days_period.substr(3));
        // The field numbers count from 1 and the array from 0, hence the - 1. Items of a fifth or
        // later type have no column and so enter no column total.
        for (int c = 0; c < 4; ++c) item_totals[c] += amount_of(row.texts[item_fields[c] - 1]);
        const xbase::Decimal amount = amount_of(row.texts[7]);
        total += amount;
        line.set("amo", amount);
        job.lines.push_back(std::move(line));
    }
    report::PrintLine totals;
    totals.id = "SAL_TOT";
    totals.set("text2", russian ? "ИТОГО" : "TOTAL");
    // Only columns in use get a total: with two item types text5 and text6 are set, with six the
    // min stops at the four columns there are.
    for (int c = 0; c < std::min(4, print.item_types); ++c)
        totals.set("text" + std::to_string(item_fields[c]), item_totals[c].to_string(2));
    totals.set("text8", total.to_string(2)).set("amo", total);
    job.lines.push_back(std::move(totals));
    report::PrintLine sign;
    sign.id = "SAL_SIGN";
    job.lines.push_back(std::move(sign));
    return job;
}

}  // namespace salary
