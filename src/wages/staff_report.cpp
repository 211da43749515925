/*
 * Turns a wage table already held in memory into report rows of text for a layout to place.
 * staff_rows drives it: the heads, then per rank its seats and a subtotal, then the totals.
 * cells_of gathers the column totals on the way, taking from report_cell both the printed text and
 * the amount behind it, so that what is added is what the cell stands for. Subtotals and the grand
 * total come instead from the sums the table carries.
 */
#include "wages/staff_report.h"

#include "util/text.h"

namespace wages {
namespace {

// "value*count=product" when it fits a cell; a product too long for 20 characters is shown
// alone, so that no printed amount is cut.
std::string formula(const Decimal& value, const std::string& count, int times, Decimal& counted) {
    // `value` and `counted` must be different objects, because `counted` is written before the
    // unit price is printed. With 12345.00 and 30 the full text "12345.00*30=370350.00" has 21
    // characters, so the cell reads "370350.00".
    counted = value * times;
    const std::string text = money_trimmed(value) + "*" + count + "=" + money_trimmed(counted);
    return text.size() <= kCellWidth ? text : money_trimmed(counted);
}

// The column index runs on from the owner's side into the charterer's, so `column_totals` needs
// owner_count + charterer_count entries. A rank with too few rows gets a blank cell that adds
// nothing; its rows past the count are left out.
std::string cells_of(const Rank& rank, size_t owner_count, size_t charterer_count,
                     const Counts& counts, std::vector<Decimal>& column_totals) {
    std::string cells;
    size_t column = 0;
    auto side = [&](const std::vector<ItemRow>& rows, size_t count) {
        for (size_t i = 0; i < count; ++i, ++column) {
            if (i >= rows.size()) {
                cells += std::string(kCellWidth, ' ');
                continue;
            }
            Decimal value;
            cells += util::padded(report_cell(rows[i], counts, value), kCellWidth);
            // The cell prices one seat, so the total takes it times the quantity:
            // "100.00*2=200.00" for 3 seats adds 600.00.
            column_totals[column] += value * rank.quan;
        }
    };
    side(rank.owner_rows, owner_count);
    side(rank.charterer_rows, charterer_count);
    return cells;
}

// Values 5 to 9 of a subtotal or total row.
void totals_values(ReportRow& row, const Sums& sums, const Decimal& roe) {
    row.values[4] = money(sums.owner_wage);
    row.values[5] = money(sums.owner_base);
    row.values[6] = money(sums.charterer_wage);
    row.values[7] = money(sums.charterer_base);
    const bool unconvertible = sums.has_wage() && roe.is_zero();
    row.values[8] = unconvertible ? std::string{} : money(calc_sum(sums, roe).sum);
}

}  // namespace

std::string report_cell(const ItemRow& row, const Counts& counts, Decimal& value) {
    value = row.amount;
    if (value.is_zero()) return std::string(kCellWidth, ' ');
    switch (row.typ_typ) {
        case kPerDayServed:
            return util::padded(
                formula(row.amount, std::to_string(kDaysOfMonth), kDaysOfMonth, value), kCellWidth);
        case kPerVoyage:
            // With 0 or 1 voyages the amount is printed alone and counted once.
            if (counts.voyages > 1) {
                return util::padded(
                    formula(row.amount, std::to_string(counts.voyages), counts.voyages, value),
                    kCellWidth);
            }
            break;
        case kPerDay:
            return util::padded(
                formula(row.amount, util::right_aligned(std::to_string(counts.days), 2),
                        counts.days, value),
                kCellWidth);
        default:
            break;
    }
    return util::padded(money_trimmed(row.amount), kCellWidth);
}

std::vector<ReportRow> staff_rows(const WageTable& table) {
    std::vector<ReportRow> out;
    ReportRow fon{"ALT_FON", 10, {}};
    ReportRow zag{"ALT_ZAG", 10, {}};
    auto head = [&](const std::vector<ItemRow>& list, const char* mark) {
        for (const ItemRow& row : list) {
            fon.values[0] += util::padded(mark, kCellWidth);
            const std::string& currency =
                row.in_base ? table.base_currency : table.period.wage_currency;
            zag.values[0] += util::padded(util::trim(row.name) + ", " + currency, kCellWidth);
        }
    };
    head(table.owner_items, "O");
    head(table.charterer_items, "C");
    out.push_back(fon);
    out.push_back(zag);

    // Without ranks both counts are 0, and the heads, a TOTAL row without cells and the grand
    // total are still returned.
    const size_t owner_count = table.ranks.empty() ? 0 : table.ranks[0].owner_rows.size();
    const size_t charterer_count = table.ranks.empty() ? 0 : table.ranks[0].charterer_rows.size();
    std::vector<Decimal> column_totals(owner_count + charterer_count);
    int seat_number = 0;
    for (const Rank& rank : table.ranks) {
        // Called once per rank, outside the seat loop: cells_of already adds the amounts times the
        // quantity, so a call per seat would count them several times over.
        const std::string cells =
            cells_of(rank, owner_count, charterer_count, table.options.counts, column_totals);
        for (int seat = 0; seat < rank.quan; ++seat) {
            ReportRow detail{"ALT_DET", 20, {}};
            detail.values[0] = cells;
            detail.values[4] = util::right_aligned(std::to_string(++seat_number), 3);
            detail.values[5] = rank.name;
            out.push_back(detail);
        }
        ReportRow subtotal{"ALT_T1", 20, {}};
        totals_values(subtotal, rank.seat.times(rank.quan), table.options.roe);
        out.push_back(subtotal);
    }

    ReportRow total{"ALT_DET", 30, {}};
    for (const Decimal& column : column_totals)
        total.values[0] += util::padded(money(column), kCellWidth);
    total.values[5] = "TOTAL";
    out.push_back(total);
    ReportRow grand{"ALT_T2", 30, {}};
    totals_values(grand, table.table_totals, table.options.roe);
    out.push_back(grand);
    return out;
}

}  // namespace wages
