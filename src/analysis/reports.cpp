/*
 * Turns salary lists, their lines and payments into the three reports of lines, totals and counted
 * amounts. The build functions at the end read the registers, then the year folders, and pass the
 * records to functions that work in memory only. Both salary reports filter through list_kept,
 * which read_years applies first to pick the lines to read and the reports apply again to pick
 * what they print. Payments go through mas_records, which filters and sorts them, and
 * payments_report then groups neighbouring records, so it depends on that order. The first table
 * that fails to read ends the build with its status.
 */
#include "analysis/reports.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <unordered_map>

#include "util/dates.h"
#include "util/text.h"

namespace analysis {

namespace {

// The kind of a line that stands for one list, one seaman's line or one payment; all three reports
// use it.
constexpr const char* kDetail = "ALT_DET";

std::string dmy(Date d) {
    return d.empty() ? std::string() : d.to_dmy();
}

// Both ends of the period count: with 01.03 to 31.03 a date on either day is kept. An empty date
// is in no period, so a record without a date is not reported.
bool within(Date d, const AnalysisQuery& q) {
    return !d.empty() && !(d < q.from) && !(q.till < d);
}

// A code missing from the register gives an empty name, so the line is still printed. The trim
// removes the joining blank when one of the two names is empty.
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

// Skips position - 1 NUL bytes and takes the text up to the next one. With "a\0\0c\0" and a count
// of 3, argument 3 begins at byte 3 and is "c", argument 2 is empty. The check against count_
// comes first because find would run off the end for an argument that was never stored.
std::string ReportLine::arg(int position) const {
    if (position < 1 || position > count_) return {};
    size_t begin = 0;
    for (int i = 1; i < position; ++i) begin = packed_.find('\0', begin) + 1;
    return packed_.substr(begin, packed_.find('\0', begin) - begin);
}

// A position outside 1 to 11 is ignored and the line stays as it was.
ReportLine& ReportLine::set(int position, std::string_view value) {
    if (position < 1 || position > kArguments) return *this;
    if (position > count_) {
        if (count_ == 0) packed_.reserve(64);  // one allocation for a usual line
        // Skipped positions are stored as empty arguments, so that counting NULs still finds the
        // right one: setting 5 after 1 adds three NULs for 2, 3 and 4, then the value and its own
        // NUL.
        packed_.append(size_t(position - count_ - 1), '\0');
        packed_.append(value);
        packed_ += '\0';
        count_ = position;
        return *this;
    }
    // The position is already stored and the new value may differ in length, so the arguments are
    // unpacked, one is replaced and the whole text is packed again. count_ does not change.
    std::vector<std::string> args;
    for (int i = 1; i <= count_; ++i) args.push_back(arg(i));
    args[size_t(position - 1)] = std::string(value);
    packed_.clear();
    for (const std::string& a : args) packed_ += a + '\0';
    return *this;
}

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
    // The period brings its own leading blank, hence the two blanks between the kind word and "<".
    std::string text = kind_word(list.own_chrs) + " " + period;
    if (list.own_chrs == 'D') text += " " + list.acc_amo.to_string(2) + " " + national;
    return text;
}

std::string amount_text(const Decimal& amount, int width) {
    // A field's value (hundredths or coarser) is written from its units without the 128-bit
    // rounding of Decimal::to_string.
    const Decimal::Int den = amount.denominator();
    const Decimal::Int num = amount.numerator();
    // The short way is taken only when the denominator divides 100, so the value is a whole number
    // of hundredths and nothing needs rounding. With numerator 12345 and denominator 10, units are
    // 12345 * 10 = 123450, written as "1234.50" after five blanks in width 12.
    if (amount.valid() && den > 0 && 100 % den == 0 && num < Decimal::Int(1) << 60 &&
        num > -(Decimal::Int(1) << 60)) {
        const long long units = static_cast<long long>(num * (100 / den));
        // The sign is written apart from the digits because dividing would lose it for small
        // amounts: -5 units have a whole part of 0 and must read "-0.05". Negating as unsigned is
        // defined for every value of units.
        const unsigned long long magnitude = units < 0 ? 0ULL - units : units;
        char text[32];
        char* end = text;
        if (units < 0) *end++ = '-';
        end = std::to_chars(end, text + sizeof text, magnitude / 100).ptr;
        *end++ = '.';
        *end++ = char('0' + magnitude % 100 / 10);
        *end++ = char('0' + magnitude % 10);
        const size_t n = size_t(end - text);
        // A text longer than the width gets no blanks and is kept whole, so a large amount widens
        // its column and loses no digits.
        std::string out(n < size_t(width) ? size_t(width) - n : 0, ' ');
        out.append(text, n);
        return out;
    }
    // Amounts finer than hundredths, such as thousandths, come here and are rounded to 2 decimals.
    return util::right_aligned(amount.to_string(2), size_t(width));
}

// Trailing blanks are removed because the names in the query and the register keys have none. The
// two filters add up: a vessel must be in the chosen names, if there are any, and belong to the
// chosen owner, if there is one.
bool vessel_chosen(const std::string& vessel, const AnalysisQuery& query, const References& refs) {
    const std::string name = util::trim_right(vessel);
    if (!query.vessels.empty() &&
        std::find(query.vessels.begin(), query.vessels.end(), name) == query.vessels.end()) {
        return false;
    }
    if (query.owner.empty()) return true;
    // With an owner chosen, a vessel missing from the register is left out, since its owner is not
    // known.
    const auto it = refs.vessels.find(name);
    return it != refs.vessels.end() && it->second.sowner == query.owner;
}

bool list_kept(const ListRecord& list, const AnalysisQuery& query, const References& refs) {
    return vessel_chosen(list.vessel, query, refs) && within(list.dat_from, query) &&
           (query.kind == 0 || list.own_chrs == query.kind);
}

// The total is summed from the lists' acc_amodm, not from the seamen's lines, so FULL and BRIEF
// give the same total and counted amounts.
Report salary_report(const std::vector<YearLists>& years, const AnalysisQuery& query,
                     const References& refs) {
    Report report;
    // Starts at 1 for the closing total line. The sum is an upper bound, as lists that the filter
    // drops are counted too; it spares moving the lines while the vector grows.
    size_t expected = 1;
    for (const YearLists& year : years) {
        expected += year.lists.size();
        if (query.full)
            for (const auto& [list, lines] : year.lines) expected += lines.size();
    }
    report.lines.reserve(expected);
    // Each seaman's and rank's name made once.
    std::unordered_map<std::string, std::string> names, ranks;
    // The returned reference stays valid while the cache grows, because unordered_map does not
    // move its elements on a rehash. An empty name is cached as well, so an unknown code is looked
    // up in the register once.
    auto cached = [](auto& cache, const std::string& key, const auto& make) -> const std::string& {
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, make()).first;
        return it->second;
    };
    for (const YearLists& year : years) {
        for (const ListRecord& list : year.lists) {
            if (!list_kept(list, query, refs)) continue;
            ReportLine head(kDetail);
            head.set(1, list_description(list, query.national));
            head.set(5, list.vessel);
            head.set(6, dmy(list.acc_date));
            head.set(8, amount_text(list.acc_amodm));
            report.lines.push_back(std::move(head));
            report.total += list.acc_amodm;
            report.counted.push_back({list.vessel, list.dat_from, list.own_chrs, list.acc_amodm});
            if (!query.full) continue;
            // The list code is looked up among the lines of its own year folder only, so equal
            // codes in two folders do not mix. A list without lines keeps just its heading.
            const auto lines = year.lines.find(list.kod_crls);
            if (lines == year.lines.end()) continue;
            for (const LineRecord& line : lines->second) {
                ReportLine seaman("SEA_DET");
                seaman.set(5, cached(names, line.kod_man,
                                     [&] { return seaman_name(line.kod_man, refs); }));
                seaman.set(6, cached(ranks, line.position,
                                     [&] { return rank_name(line.position, refs); }));
                seaman.set(7, amount_text(line.amount));
                report.lines.push_back(std::move(seaman));
            }
        }
    }
    ReportLine total("ALT_TOT2");
    total.set(8, amount_text(report.total));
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
                // Needed when the caller passes whole lists; lines that read_years fetched for
                // this report are already the seaman's own.
                if (line.kod_man != query.kod_man) continue;
                std::string base_amount, national_amount;
                // Stays unset for a deposit list with no exchange rate. Such a line is printed and
                // added to the national total, but it has no base amount, so it enters neither the
                // overall total nor the counted amounts.
                std::optional<Decimal> counted;
                if (list.own_chrs == 'D') {
                    national_amount = amount_text(line.amount);
                    report.national_total += line.amount;
                    // A deposit is converted at the list's own rate: 9000 at 90 counts as 100.00.
                    // Rounding comes before adding, so the total takes in the amount as it is
                    // printed in column 11. The zero test prevents a division by zero.
                    if (!list.acc_roe.is_zero()) counted = (line.amount / list.acc_roe).rounded(2);
                } else {
                    base_amount = amount_text(line.amount);
                    report.base_total += line.amount;
                    counted = line.amount;
                }
                ReportLine l(kDetail);
                l.set(1, line.rem);
                l.set(5, list.vessel);
                l.set(6, dmy(list.date_ls));
                l.set(7, list_description(list, query.national));
                l.set(8, base_amount);
                l.set(9, national_amount);
                l.set(10, days_not_served(line.ds_dis));
                if (counted) {
                    l.set(11, amount_text(*counted));
                    report.total += *counted;
                    report.counted.push_back({list.vessel, list.dat_from, list.own_chrs, *counted});
                }
                report.lines.push_back(std::move(l));
            }
        }
    }
    ReportLine total("ALT_TOT");
    total.set(8, amount_text(report.base_total));
    total.set(9, amount_text(report.national_total));
    total.set(11, amount_text(report.total));
    report.lines.push_back(std::move(total));
    return report;
}

// Filters the payments, fills in each one's item from the register and sorts by a text key kept in
// `keys` at the same index as its record. Both vectors must therefore grow together, after the
// last `continue`.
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
            // When a side is chosen, a payment whose item is not in the register is dropped, since
            // its side is unknown. Without a chosen side it is kept with a blank d_c and an empty
            // ctyp.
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
            // Only deposits carry an amount in national currency; other records leave `amount` at
            // its default. The sum is also added to the notes, so it can be read where the report
            // prints amount_dm.
            if (p.razdel == 'D') {
                r.amount = p.amount;
                r.notes += " " + p.amount.to_string(2) + " " + query.national;
            }
            // Debits before credits; a payment whose item is gone (no side) after both.
            const char order = r.d_c == 'D' ? '1' : r.d_c == 'C' ? '2' : '3';
            // Padding gives short fields a fixed width, so that comparing the keys as text
            // compares field by field. A debit of item "Food" with mtyp "07" on 15.03.2026 gives
            // '1', "Food" and 16 blanks, "07" and 2 blanks, then "20260315".
            keys.push_back(order + util::padded(r.ctyp, 20) + util::padded(r.mtyp, 4) +
                           (r.dat.empty() ? std::string(8, ' ') : r.dat.dtos()));
            mas.push_back(std::move(r));
        }
    }
    // Indexes are sorted, not records, so that the keys stay matched to `mas` during the sort. The
    // sort is stable: payments with equal keys keep the order of their folders and records.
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
    // National amounts are summed only when the section is 'D', where mas_records has let through
    // deposits alone and filled `amount` in each. Any other choice, all sections included, uses
    // amount_dm.
    auto item_amount = [&](const MasRecord& r) {
        return query.section == 'D' ? r.amount : r.amount_dm;
    };
    for (size_t first = 0; first < mas.size();) {
        // A group is a run of neighbours with one mtyp, so `mas` must come in the order
        // mas_records gives. There name and side follow from mtyp, which lets the first record
        // speak for its group. The run holds at least the first record, so the outer loop moves
        // on.
        size_t end = first;
        Decimal sum;
        while (end < mas.size() && mas[end].mtyp == mas[first].mtyp) sum += item_amount(mas[end++]);
        const MasRecord& item = mas[first];
        const bool debit = item.d_c == 'D', credit = item.d_c == 'C';
        ReportLine head("ALT_ZAG");
        head.set(3, item.ctyp);
        // BRIEF shows the sum on the heading, as no other line of the group follows; FULL shows it
        // on the group's total line instead.
        if (!query.full) {
            if (debit) head.set(4, amount_text(sum));
            if (credit) head.set(5, amount_text(sum));
        }
        head.set(6, item.mtyp);
        report.lines.push_back(std::move(head));
        if (query.full) {
            for (size_t i = first; i < end; ++i) {
                const MasRecord& r = mas[i];
                ReportLine l(kDetail);
                l.set(1, r.notes);
                l.set(5, r.vessel);
                l.set(6, dmy(r.dat));
                l.set(7, r.ofc);
                if (debit) l.set(8, amount_text(item_amount(r)));
                if (credit) l.set(9, amount_text(item_amount(r)));
                report.lines.push_back(std::move(l));
            }
            ReportLine total("ALT_TOT");
            total.set(3, "Total, " + report.currency);
            if (debit) total.set(4, amount_text(sum, 14));
            if (credit) total.set(5, amount_text(sum, 14));
            report.lines.push_back(std::move(total));
        }
        // A group with neither side is listed without amounts and adds nothing to the totals or to
        // the counted amounts.
        if (debit) report.total += sum;
        if (credit) report.credit_total += sum;
        if (debit || credit) {
            // Turns the word from side_word back into its letter. Any word other than "Own" and
            // "Chrs", the empty one included, counts as 'C'.
            const char side = item.ofc == "Own" ? 'O' : item.ofc == "Chrs" ? 'F' : 'C';
            for (size_t i = first; i < end; ++i) {
                report.counted.push_back(
                    {mas[i].vessel, mas[i].dat, side, item_amount(mas[i]), credit});
            }
        }
        first = end;
    }
    ReportLine grand("ALT_TOT");
    grand.set(3, "GRAND TOTAL, " + report.currency);
    grand.set(4, amount_text(report.total, 14));
    grand.set(5, amount_text(report.credit_total, 14));
    report.lines.push_back(std::move(grand));
    return report;
}

namespace {

// The lists of the period's year folders with the lines the report needs: every line of the
// kept lists (`all_lines`), or the seaman's with their remarks.
xbase::Result<std::vector<YearLists>> read_years(const AnalysisQuery& query, const References& refs,
                                                 bool all_lines, const std::string& kod_man,
                                                 const Progress& progress) {
    std::vector<YearLists> years;
    const std::vector<std::string> folders = years_read(query.from, query.till, "crewls.dbf");
    for (const std::string& year : folders) {
        auto lists = read_lists(year);
        if (!lists.ok()) return lists.status();
        YearLists y{year, std::move(*lists), {}};
        LineChoice choice;
        // All lists of the folder stay in y.lists; the filter here only decides whose lines are
        // read.
        for (const ListRecord& l : y.lists) {
            if (list_kept(l, query, refs)) choice.lists.insert(l.kod_crls);
        }
        // The test for an empty choice matters: read_lines takes an empty set as every list, so a
        // folder with no kept list would have all its lines read.
        if ((all_lines || !kod_man.empty()) && !choice.lists.empty()) {
            choice.kod_man = kod_man;
            // Remarks are read for one seaman only, since the salary report does not print them.
            choice.remarks = !kod_man.empty();
            auto lines = read_lines(year, choice);
            if (!lines.ok()) return lines.status();
            y.lines = std::move(*lines);
        }
        years.push_back(std::move(y));
        if (progress) progress(int(years.size()), int(folders.size()));
    }
    return years;
}

}  // namespace

xbase::Result<Report> build_salary_report(const AnalysisQuery& query, const Progress& progress) {
    // The registers come first because read_years needs the vessels' owners to filter the lists.
    const References refs = read_references();
    // In BRIEF neither all lines nor a seaman is asked for, so read_years reads the list headers
    // alone.
    auto years = read_years(query, refs, query.full, {}, progress);
    if (!years.ok()) return years.status();
    return salary_report(*years, query, refs);
}

xbase::Result<Report> build_seaman_report(const AnalysisQuery& query, const Progress& progress) {
    // Without a seaman read_years would read no lines, and the report would be a lone total of
    // zero, so the call ends here before any table is read.
    if (query.kod_man.empty())
        return xbase::Status(xbase::ErrorKind::kInvalidArgument, kSelectSeaman);
    const References refs = read_references();
    auto years = read_years(query, refs, false, query.kod_man, progress);
    if (!years.ok()) return years.status();
    return seaman_report(*years, query, refs);
}

xbase::Result<Report> build_payments_report(const AnalysisQuery& query, std::vector<MasRecord>& mas,
                                            const Progress& progress) {
    const References refs = read_references();
    std::vector<std::vector<PaymentRecord>> years;
    const std::vector<std::string> folders = years_read(query.from, query.till, "exp_crew.dbf");
    for (const std::string& year : folders) {
        auto payments = read_payments(year);
        if (!payments.ok()) return payments.status();
        years.push_back(std::move(*payments));
        if (progress) progress(int(years.size()), int(folders.size()));
    }
    // `mas` is replaced only after every folder has been read; on an error the caller's records
    // stay as they were.
    mas = mas_records(years, query, refs);
    return payments_report(mas, query);
}

xbase::Result<Report> build_payments_report(const AnalysisQuery& query) {
    std::vector<MasRecord> mas;
    return build_payments_report(query, mas);
}

}  // namespace analysis
