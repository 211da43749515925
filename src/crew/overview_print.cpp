/*
 * Turns a finished wage or crew list report into a print job: a map of header values and one print
 * line a row. Both public functions name the layout, have heading_values fill the header they
 * share, add values of their own and then copy the rows in the report's order. Row numbers and
 * totals come ready from the report; what happens here is the choice of words by language and the
 * change of table bytes to UTF-8.
 */
#include "crew/overview_print.h"

namespace crew {

namespace {

void heading_values(report::PrintJob& job, const std::string& caption,
                    const OverviewHeading& heading, records::Language chrl, xbase::Date date,
                    const util::CodePage& page) {
    auto& h = job.header;
    const bool russian = chrl == records::Language::kRussian;
    // Fills three keys from one name. The plain key takes the Russian name only in a Russian list
    // that has one: with chrl Russian and r empty, "vessel" gets the English name. An English list
    // does not fall back the other way, so an empty e leaves the plain key empty.
    const auto both = [&](const char* name, const std::string& e, const std::string& r) {
        h[std::string(name) + "_e"] = page.to_utf8(e);
        h[std::string(name) + "_r"] = page.to_utf8(r);
        h[name] = page.to_utf8(russian && !r.empty() ? r : e);
    };
    h["caption"] = page.to_utf8(caption);
    struct Label {
        const char* name;
        const char* english;
        const char* russian;
    };
    static const Label kLabels[] = {
        {"l_wage_title", "WAGE LIST", "ЗАРПЛАТНАЯ ВЕДОМОСТЬ ЭКИПАЖА"},
        {"l_crew_title", "CREW LIST", "СУДОВАЯ РОЛЬ"},
        {"l_vessel", "Vessel", "Судно"},
        {"l_flag", "Flag", "Флаг"},
        {"l_homeport", "Port of registry", "Порт приписки"},
        {"l_owner", "Owner", "Судовладелец"},
        {"l_name", "Family, given name", "Фамилия, имя, отчество"},
        {"l_period", "Period", "Период"},
        {"l_rank", "Rank", "Должность"},
        {"l_month", "a month", "в месяц"},
        {"l_note", "Note", "Примечание"},
        {"l_birth", "Date, place of birth", "Дата, место рождения"},
        {"l_national", "Nationality", "Гражданство"},
        {"l_passport", "Seaman's Passport No", "Паспорт моряка №"},
        {"l_total", "Total", "Итого"},
        {"l_seamen", "seamen", "чел."},
        {"l_master", "Master", "Капитан"},
    };
    // The labels are UTF-8 already, unlike the names from the tables, so they go in without
    // page.to_utf8.
    for (const Label& l : kLabels) h[l.name] = russian ? l.russian : l.english;
    both("vessel", heading.vessel, heading.vessel_r);
    both("flag", heading.mflag_e, heading.mflag_r);
    both("homeport", heading.hport_e, heading.hport_r);
    both("owner", heading.sown_e, heading.sown_r);
    both("charterer", heading.bown_e, heading.bown_r);
    // Reads the plain "charterer" key that both() has just set, so it must stay below those calls.
    // The name there is UTF-8 by now and must not be converted again.
    h["charterer_text"] =
        h["charterer"].empty() ? "" : (russian ? "Фрахтователь " : "Charterer ") + h["charterer"];
    h["date_text"] =
        date.empty() ? "" : (russian ? "На борту на " : "On board on ") + date.to_dmy();
}

}  // namespace

report::PrintJob wagelist_print(const WageListReport& report, records::Language chrl,
                                xbase::Date date, const util::CodePage& page) {
    report::PrintJob job;
    job.layout = "WAGELIST";
    heading_values(job, report.caption, report.heading, chrl, date, page);
    job.header["cur"] = page.to_utf8(report.base_currency);
    job.header["rub"] = page.to_utf8(report.national_currency);
    // The totals go out as text with 2 decimals, while the rows hand over text5 and text6 as the
    // numbers themselves.
    job.header["totrating"] = report.totrating.to_string(2);
    job.header["totbonus"] = report.totbonus.to_string(2);
    job.header["count"] = std::to_string(report.lines.size());
    for (const WageListLine& l : report.lines) {
        report::PrintLine line;
        line.id = "WAG_DET";
        line.set("text1", std::to_string(l.nnnn))
            .set("text2", page.to_utf8(l.names))
            .set("text3", l.period)
            .set("text4", page.to_utf8(l.rank))
            .set("text5", l.rating)
            .set("text6", l.bonus)
            .set("text7", page.to_utf8(l.note));
        job.lines.push_back(std::move(line));
    }
    return job;
}

report::PrintJob crewlist_print(const CrewListReport& report, records::Language chrl,
                                xbase::Date date, const util::CodePage& page) {
    report::PrintJob job;
    job.layout = "CREWLIST";
    heading_values(job, report.caption, report.heading, chrl, date, page);
    // This list has no sums; an empty report gives "0" here and no lines.
    job.header["count"] = std::to_string(report.lines.size());
    for (const CrewListLine& l : report.lines) {
        report::PrintLine line;
        line.id = "CRW_DET";
        line.set("text1", std::to_string(l.nnnn))
            .set("text2", page.to_utf8(l.names))
            .set("text3", page.to_utf8(l.birth))
            .set("text4", page.to_utf8(l.national))
            .set("text5", page.to_utf8(l.rank))
            .set("text6", page.to_utf8(l.passport))
            .set("text7", page.to_utf8(l.note));
        job.lines.push_back(std::move(line));
    }
    return job;
}

}  // namespace crew
