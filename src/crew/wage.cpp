/*
 * Prices a crew assignment to a month, as two column totals and as an itemised panel.
 * load_wage_table joins the period's latest wage table with its item lines and types into a
 * WageTable in memory, and the pricing functions work on that copy alone. assignment_wage and
 * wage_panel share the per-line formulas, and the panel takes its totals from assignment_wage so
 * that the two agree. Amounts stay unrounded until the factor has been applied.
 */
#include "crew/wage.h"

#include <algorithm>

#include "records/item_kinds.h"
#include "records/wage_join.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace crew {
namespace {

// Every month counts as 30 days, whatever the calendar says, so 50 a day gives 1500.
constexpr int kDaysOfMonth = 30;

// The last wage table of the period in the tag kod_f (kod_f + date), which is the latest.
std::string latest_wage_table(const std::string& kod_f) {
    storage::TableHandle tabs("TABS", "kod_f");
    return tabs ? records::latest_wage_table(*tabs, kod_f) : std::string();
}

}  // namespace

// Gives null for a rank without lines; otherwise the pointer leads into by_rank and lasts no
// longer than the table does.
const std::vector<WageLine>* WageTable::lines_of(const std::string& position) const {
    auto it = by_rank.find(position);
    return it == by_rank.end() ? nullptr : &it->second;
}

Decimal monthly_value(const Decimal& amount, int typ_typ, const Decimal& mult) {
    switch (typ_typ) {
        case records::kPerMonthFactor:
            return amount * mult;
        case records::kPerDay:
        case records::kPerDayServed:
            return amount * kDaysOfMonth;
        default:
            return amount;
    }
}

std::string rate_unit(int typ_typ, bool personal_bonus) {
    if (personal_bonus) return "bonus";
    switch (typ_typ) {
        case records::kPerMonthFactor:
            return "month x mult";
        case records::kPerDay:
            return "day x 30";
        case records::kPerVoyage:
            return "voyage";
        case records::kPerDayServed:
            return "day of month x 30";
        default:
            return "month";
    }
}

// Differs from monthly_value for kPerDayServed, which falls to the default here: a bonus of 10
// stays 10, while a wage line of 10 becomes 300. The two functions are therefore not
// interchangeable.
Decimal bonus_monthly_value(const Decimal& bonus, int typ_typ, const Decimal& mult) {
    switch (typ_typ) {
        case records::kPerMonthFactor:
            return bonus * mult;
        case records::kPerDay:
            return bonus * kDaysOfMonth;
        default:
            return bonus;
    }
}

namespace {

struct ExactWage {
    Decimal base;
    Decimal national;
};

// Sums the two columns without factor or rounding. The return for a table not found comes before
// the bonus, so a bonus alone gives no wage.
ExactWage exact_wage(const WageTable& table, const std::string& position, const Decimal& bonus) {
    ExactWage w;
    if (!table.found()) return w;
    if (const auto* lines = table.lines_of(position)) {
        for (const WageLine& line : *lines) {
            (line.isusd ? w.base : w.national) +=
                monthly_value(line.amount, line.typ_typ, line.mult);
        }
    }
    if (!bonus.is_zero() && table.bonus_line) {
        const BonusLine& b = *table.bonus_line;
        (b.isusd ? w.base : w.national) += bonus_monthly_value(bonus, b.typ_typ, b.mult);
    }
    return w;
}

}  // namespace

MonthlyWage assignment_wage(const WageTable& table, const std::string& position,
                            const Decimal& bonus, const Decimal& factor) {
    // Rounding comes after the sum: two lines of 10.004 with factor 1 give 20.008 and so 20.01,
    // where rounding each line first would give 20.00.
    const ExactWage w = exact_wage(table, position, bonus);
    return {(w.base * factor).rounded(2), (w.national * factor).rounded(2)};
}

WageTable load_wage_table(const std::string& kod_f, const std::string& kodbon) {
    WageTable table;
    if (util::blank(kod_f)) return table;
    table.kod_t = latest_wage_table(kod_f);
    if (!table.found()) return table;

    storage::TableHandle tablist("TABLIST", "kod_t");
    records::WageJoin join;
    // kod_t is already set here, so when these tables cannot be used found() is true but there are
    // no lines and no bonus line, and both columns come to 0.
    if (!tablist || !join.ok()) return table;

    // The tag kod_t keeps the lines of one wage table together, so the walk can stop at the first
    // record with another code.
    if (storage::seek_key(*tablist, table.kod_t)) {
        while (!tablist->eof() && storage::field_text(*tablist, "kod_t") == table.kod_t) {
            const std::string kod_line = storage::field_text(*tablist, "kod_line");
            const records::AgreementLine* item = join.line(kod_line);
            const records::ItemType* type =
                item && item->isinc ? join.type(item->kod_typ) : nullptr;
            if (type) {
                WageLine line;
                line.kod_line = kod_line;
                line.kod_typ = item->kod_typ;
                line.amount = storage::field_number(*tablist, "amount");
                line.typ_typ = type->typ_typ;
                line.mult = type->mult;
                line.isusd = item->isusd;
                line.isown = item->isown;
                line.numb = type->numb;
                line.name_typ = util::trim(type->name_typ);
                line.namer_typ = util::trim(type->namer_typ);
                // The key is the position just as field_text gives it; lines_of finds the rank
                // only for a code in exactly that form.
                table.by_rank[storage::field_text(*tablist, "position")].push_back(std::move(line));
            }
            // A failed skip may leave the same record current, so the loop ends here and keeps the
            // lines read so far.
            if (!tablist->skip().ok()) break;
        }
    }

    // The personal bonus line of the period: tag kod_f, key period + item type.
    const std::optional<records::AgreementLine> bonus = join.period_line(kod_f, kodbon);
    if (bonus && bonus->isinc) {
        BonusLine b;
        b.isusd = bonus->isusd;
        // When the type is missing, b keeps kPerMonth and empty names, so the bonus still counts,
        // as entered.
        if (const records::ItemType* type = join.type(kodbon)) {
            b.typ_typ = type->typ_typ;
            b.mult = type->mult;
            b.name_typ = util::trim(type->name_typ);
            b.namer_typ = util::trim(type->namer_typ);
        }
        table.bonus_line = b;
    }
    return table;
}

WagePanel wage_panel(const WageTable& table, const std::string& position, const Decimal& bonus,
                     const Decimal& factor, const std::string& family_name,
                     records::Language language, const CrewContext& context) {
    WagePanel panel;
    panel.mKod_t = table.kod_t;
    panel.mPosition = position;
    panel.mbonus = bonus;
    panel.mfactor = factor;
    panel.family_name = family_name;
    panel.base_currency = context.SPR_cur;
    panel.national_currency = wage_currency(context);
    if (table.found()) {
        if (const auto* lines = table.lines_of(position)) {
            // Pointers are sorted because the table is const and its lines stay in read order. The
            // stable sort keeps that order among equal numbers: numb 2, 1, 1 gives the second
            // line, the third, then the first.
            std::vector<const WageLine*> ordered;
            for (const WageLine& line : *lines) ordered.push_back(&line);
            std::stable_sort(
                ordered.begin(), ordered.end(),
                [](const WageLine* a, const WageLine* b) { return a->numb < b->numb; });
            for (const WageLine* line : ordered) {
                WagePanelRow row;
                row.name = records::name_in(language, line->name_typ, line->namer_typ);
                row.rate = line->amount;
                row.typ_typ = line->typ_typ;
                row.monthly =
                    (monthly_value(line->amount, line->typ_typ, line->mult) * factor).rounded(2);
                row.base = line->isusd;
                row.currency = line->isusd ? panel.base_currency : panel.national_currency;
                panel.rows.push_back(std::move(row));
            }
        }
        if (!bonus.is_zero() && table.bonus_line) {
            const BonusLine& b = *table.bonus_line;
            WagePanelRow row;
            row.name = records::name_in(language, b.name_typ, b.namer_typ);
            row.rate = bonus;
            row.typ_typ = b.typ_typ;
            row.monthly = (bonus_monthly_value(bonus, b.typ_typ, b.mult) * factor).rounded(2);
            row.base = b.isusd;
            row.currency = b.isusd ? panel.base_currency : panel.national_currency;
            row.personal_bonus = true;
            panel.rows.push_back(std::move(row));
        }
    }
    // Taken from the unrounded sums and not from the rows, so the rounded rows may add up to a
    // slightly different figure.
    const MonthlyWage wage = assignment_wage(table, position, bonus, factor);
    panel.total_base = wage.rating;
    panel.total_national = wage.bonus;
    return panel;
}

}  // namespace crew
