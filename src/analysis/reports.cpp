#include "analysis/reports.h"

#include <algorithm>
#include <numeric>

#include "util/dates.h"
#include "util/text.h"

namespace analysis {

namespace {

constexpr const char* kDetail = "ALT_DET";

std::string dmy(Date d) {
    return d.empty() ? std::string() : d.to_dmy();
}

bool within(Date d, const AnalysisQuery& q) {
    return !d.empty() && !(d < q.from) && !(q.till < d);
}

std::string seaman_name(const std::string& kod_man, const References& refs) {
    const auto it = refs.seamen.find(kod_man);
    if (it == refs.seamen.end()) return {};
    return util::trim(it->second.fam_name + " " + it->second.giv_name);
}

std::string rank_name(const std::string& position, const References& refs) {
    const auto it = refs.ranks.find(position);
    return it == refs.ranks.end() ? std::string() : it->second;
}

// " ds" after the days not served in 3 characters; empty when there are none.
std::string days_not_served(const Decimal& ds_dis) {
    if (ds_dis.is_zero()) return {};
    return util::right_aligned(ds_dis.to_string(0), 3) + " ds";
}

}  // namespace

std::string kind_word(char own_chrs) {
    return own_chrs == 'O' ? "Own" : own_chrs == 'F' ? "Chrs" : own_chrs == 'D' ? "Dep" : "";
}

std::string side_word(char r_kod) {
    return r_kod == 'O' ? "Own" : r_kod == 'F' ? "Chrs" : r_kod == 'C' ? "Capt" : "";
}

std::string list_description(const ListRecord& list, const std::string& national) {
    std::string period;
    if (list.type_list == 1) {
        period = " <" + std::string(util::english_month(list.nmonth)) + " " +
                 std::to_string(list.nyear) + ">";
    } else {
        period = " <" + dmy(list.dat_from) + "-" + dmy(list.dat_till) + ">";
    }
    std::string text = kind_word(list.own_chrs) + " " + period;
    if (list.own_chrs == 'D') text += " " + list.acc_amo.to_string(2) + " " + national;
    return text;
}

std::string amount_text(const Decimal& amount, int width) {
    return util::right_aligned(amount.to_string(2), size_t(width));
}

bool vessel_chosen(const std::string& vessel, const AnalysisQuery& query, const References& refs) {
    const std::string name = util::trim_right(vessel);
    if (!query.vessels.empty() &&
        std::find(query.vessels.begin(), query.vessels.end(), name) == query.vessels.end()) {
        return false;
    }
    if (query.owner.empty()) return true;
    const auto it = refs.vessels.find(name);
    return it != refs.vessels.end() && it->second.sowner == query.owner;
}

bool list_kept(const ListRecord& list, const AnalysisQuery& query, const References& refs) {
    return vessel_chosen(list.vessel, query, refs) && within(list.dat_from, query) &&
           (query.kind == 0 || list.own_chrs == query.kind);
}

Report salary_report(const std::vector<YearLists>& years, const AnalysisQuery& query,
                     const References& refs) {
    Report report;
    for (const YearLists& year : years) {
        for (const ListRecord& list : year.lists) {
            if (!list_kept(list, query, refs)) continue;
            ReportLine head{kDetail};
            head.args[0] = list_description(list, query.national);
            head.args[4] = list.vessel;
            head.args[5] = dmy(list.acc_date);
            head.args[7] = amount_text(list.acc_amodm);
            report.lines.push_back(std::move(head));
            report.total += list.acc_amodm;
            report.counted.push_back({list.vessel, list.dat_from, list.own_chrs, list.acc_amodm});
            if (!query.full) continue;
            const auto lines = year.lines.find(list.kod_crls);
            if (lines == year.lines.end()) continue;
            for (const LineRecord& line : lines->second) {
                ReportLine seaman{"SEA_DET"};
                seaman.args[4] = seaman_name(line.kod_man, refs);
                seaman.args[5] = rank_name(line.position, refs);
                seaman.args[6] = amount_text(line.amount);
                report.lines.push_back(std::move(seaman));
            }
        }
    }
    ReportLine total{"ALT_TOT2"};
    total.args[7] = amount_text(report.total);
    report.lines.push_back(std::move(total));
    return report;
}

Report seaman_report(const std::vector<YearLists>& years, const AnalysisQuery& query,
                     const References& refs) {
    Report report;
    for (const YearLists& year : years) {
        for (const ListRecord& list : year.lists) {
            if (!list_kept(list, query, refs)) continue;
            const auto lines = year.lines.find(list.kod_crls);
            if (lines == year.lines.end()) continue;
            for (const LineRecord& line : lines->second) {
                if (line.kod_man != query.kod_man) continue;
                ReportLine l{kDetail};
                l.args[0] = line.rem;
                l.args[4] = list.vessel;
                l.args[5] = dmy(list.date_ls);
                l.args[6] = list_description(list, query.national);
                l.args[9] = days_not_served(line.ds_dis);
                std::optional<Decimal> counted;
                if (list.own_chrs == 'D') {
                    l.args[8] = amount_text(line.amount);
                    report.national_total += line.amount;
                    if (!list.acc_roe.is_zero()) counted = (line.amount / list.acc_roe).rounded(2);
                } else {
                    l.args[7] = amount_text(line.amount);
                    report.base_total += line.amount;
                    counted = line.amount;
                }
                if (counted) {
                    l.args[10] = amount_text(*counted);
                    report.total += *counted;
                    report.counted.push_back({list.vessel, list.dat_from, list.own_chrs, *counted});
                }
                report.lines.push_back(std::move(l));
            }
        }
    }
    ReportLine total{"ALT_TOT"};
    total.args[7] = amount_text(report.base_total);
    total.args[8] = amount_text(report.national_total);
    total.args[10] = amount_text(report.total);
    report.lines.push_back(std::move(total));
    return report;
}

std::vector<MasRecord> mas_records(const std::vector<std::vector<PaymentRecord>>& years,
                                   const AnalysisQuery& query, const References& refs) {
    std::vector<MasRecord> mas;
    std::vector<std::string> keys;
    for (const std::vector<PaymentRecord>& payments : years) {
        for (const PaymentRecord& p : payments) {
            if (!vessel_chosen(p.p_vessel, query, refs) || !within(p.dat_exp, query)) continue;
            if (query.section != 0 && p.razdel != query.section) continue;
            const auto item = refs.items.find(p.typ);
            const bool known = item != refs.items.end();
            if (query.side != 0 && !(known && item->second.r_kod == query.side)) continue;
            MasRecord r;
            r.vessel = p.p_vessel;
            r.mtyp = p.typ;
            r.dat = p.dat_exp;
            r.amount_dm = p.amount_dm;
            r.notes = p.notes;
            if (known) {
                r.ctyp = util::trim_right(util::padded(item->second.acc_name, 20));
                r.d_c = item->second.kuda;
                r.ofc = side_word(item->second.r_kod);
            }
            if (p.razdel == 'D') {
                r.amount = p.amount;
                r.notes += " " + p.amount.to_string(2) + " " + query.national;
            }
            // Debits before credits; a payment whose item is gone (no side) after both.
            const char order = r.d_c == 'D' ? '1' : r.d_c == 'C' ? '2' : '3';
            keys.push_back(order + util::padded(r.ctyp, 20) + util::padded(r.mtyp, 4) +
                           (r.dat.empty() ? std::string(8, ' ') : r.dat.dtos()));
            mas.push_back(std::move(r));
        }
    }
    std::vector<size_t> order(mas.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<MasRecord> sorted;
    sorted.reserve(mas.size());
    for (size_t i : order) sorted.push_back(std::move(mas[i]));
    return sorted;
}

Report payments_report(const std::vector<MasRecord>& mas, const AnalysisQuery& query) {
    Report report;
    report.currency = query.section == 'D' ? query.national : query.base;
    auto item_amount = [&](const MasRecord& r) {
        return query.section == 'D' ? r.amount : r.amount_dm;
    };
    for (size_t first = 0; first < mas.size();) {
        size_t end = first;
        Decimal sum;
        while (end < mas.size() && mas[end].mtyp == mas[first].mtyp) sum += item_amount(mas[end++]);
        const MasRecord& item = mas[first];
        const bool debit = item.d_c == 'D', credit = item.d_c == 'C';
        ReportLine head{"ALT_ZAG"};
        head.args[2] = item.ctyp;
        head.args[5] = item.mtyp;
        if (!query.full) {
            if (debit) head.args[3] = amount_text(sum);
            if (credit) head.args[4] = amount_text(sum);
        }
        report.lines.push_back(std::move(head));
        if (query.full) {
            for (size_t i = first; i < end; ++i) {
                const MasRecord& r = mas[i];
                ReportLine l{kDetail};
                l.args[0] = r.notes;
                l.args[4] = r.vessel;
                l.args[5] = dmy(r.dat);
                l.args[6] = r.ofc;
                if (debit) l.args[7] = amount_text(item_amount(r));
                if (credit) l.args[8] = amount_text(item_amount(r));
                report.lines.push_back(std::move(l));
            }
            ReportLine total{"ALT_TOT"};
            total.args[2] = "Total, " + report.currency;
            if (debit) total.args[3] = amount_text(sum, 14);
            if (credit) total.args[4] = amount_text(sum, 14);
            report.lines.push_back(std::move(total));
        }
        if (debit) report.total += sum;
        if (credit) report.credit_total += sum;
        if (debit || credit) {
            const char side = item.ofc == "Own" ? 'O' : item.ofc == "Chrs" ? 'F' : 'C';
            for (size_t i = first; i < end; ++i) {
                report.counted.push_back(
                    {mas[i].vessel, mas[i].dat, side, item_amount(mas[i]), credit});
            }
        }
        first = end;
    }
    ReportLine grand{"ALT_TOT"};
    grand.args[2] = "GRAND TOTAL, " + report.currency;
    grand.args[3] = amount_text(report.total, 14);
    grand.args[4] = amount_text(report.credit_total, 14);
    report.lines.push_back(std::move(grand));
    return report;
}

namespace {

// The lists of the period's year folders with the lines the report needs: every line of the
// kept lists (`all_lines`), or the seaman's with their remarks.
xbase::Result<std::vector<YearLists>> read_years(const AnalysisQuery& query, const References& refs,
                                                 bool all_lines, const std::string& kod_man) {
    std::vector<YearLists> years;
    for (const std::string& year : years_read(query.from, query.till, "crewls.dbf")) {
        auto lists = read_lists(year);
        if (!lists.ok()) return lists.status();
        YearLists y{year, std::move(*lists), {}};
        LineChoice choice;
        for (const ListRecord& l : y.lists) {
            if (list_kept(l, query, refs)) choice.lists.insert(l.kod_crls);
        }
        if ((all_lines || !kod_man.empty()) && !choice.lists.empty()) {
            choice.kod_man = kod_man;
            choice.remarks = !kod_man.empty();
            auto lines = read_lines(year, choice);
            if (!lines.ok()) return lines.status();
            y.lines = std::move(*lines);
        }
        years.push_back(std::move(y));
    }
    return years;
}

}  // namespace

xbase::Result<Report> build_salary_report(const AnalysisQuery& query) {
    const References refs = read_references();
    auto years = read_years(query, refs, query.full, {});
    if (!years.ok()) return years.status();
    return salary_report(*years, query, refs);
}

xbase::Result<Report> build_seaman_report(const AnalysisQuery& query) {
    if (query.kod_man.empty())
        return xbase::Status(xbase::ErrorKind::kInvalidArgument, kSelectSeaman);
    const References refs = read_references();
    auto years = read_years(query, refs, false, query.kod_man);
    if (!years.ok()) return years.status();
    return seaman_report(*years, query, refs);
}

xbase::Result<Report> build_payments_report(const AnalysisQuery& query,
                                            std::vector<MasRecord>& mas) {
    const References refs = read_references();
    std::vector<std::vector<PaymentRecord>> years;
    for (const std::string& year : years_read(query.from, query.till, "exp_crew.dbf")) {
        auto payments = read_payments(year);
        if (!payments.ok()) return payments.status();
        years.push_back(std::move(*payments));
    }
    mas = mas_records(years, query, refs);
    return payments_report(mas, query);
}

xbase::Result<Report> build_payments_report(const AnalysisQuery& query) {
    std::vector<MasRecord> mas;
    return build_payments_report(query, mas);
}

}  // namespace analysis
