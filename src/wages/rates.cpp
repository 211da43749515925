/*
 * Turns a rate and its kind into display texts and amounts, and converts wage totals into the base
 * currency. Amounts are gathered in Sums, which can be multiplied by a number of seats and added
 * together; calc_sum then derives the converted totals. A kind outside the known five gives an
 * empty or blank text and a monthly equivalent of 0.
 */
#include "wages/rates.h"

#include "records/exchange.h"
#include "util/text.h"

namespace wages {

std::string editor_text(int typ_typ) {
    switch (typ_typ) {
        case kPerMonth:
            return "Per Month";
        case kPerMonthFactor:
            return "PerMon*Fact";
        case kPerDay:
            return "Per Day";
        case kPerVoyage:
            return "Per Voyage";
        case kPerDayServed:
            return "Per Day(m)";
        default:
            return {};
    }
}

std::string screen_text(int typ_typ) {
    switch (typ_typ) {
        case kPerMonth:
        case kPerMonthFactor:
            return "Per Month  ";
        case kPerDay:
            return "Per Day    ";
        case kPerVoyage:
            return "Per Voy    ";
        case kPerDayServed:
            return "Per Day(m) ";
        default:
            return std::string(11, ' ');
    }
}

Decimal shown_amount(int typ_typ, const Decimal& rate, const Decimal& mult) {
    // Unlike monthly_equivalent, an unknown kind still shows its plain rate here.
    return typ_typ == kPerMonthFactor ? rate * mult : rate;
}

Decimal monthly_equivalent(int typ_typ, const Decimal& rate, const Decimal& mult,
                           const Counts& counts) {
    switch (typ_typ) {
        case kPerMonth:
            return rate;
        case kPerMonthFactor:
            return rate * mult;
        case kPerDay:
            return rate * counts.days;
        case kPerVoyage:
            return rate * counts.voyages;
        case kPerDayServed:
            // Counts plays no part in this kind: with counts.days 20 and a rate of 10, kPerDay
            // gives 200 but kPerDayServed gives 300.
            return rate * kDaysOfMonth;
        default:
            return {};
    }
}

std::string money(const Decimal& value) {
    return value.to_field(kMoneyWidth, kCents);
}

std::string money_trimmed(const Decimal& value) {
    return util::trim(money(value));
}

Sums& Sums::operator+=(const Sums& other) {
    owner_base += other.owner_base;
    owner_wage += other.owner_wage;
    charterer_base += other.charterer_base;
    charterer_wage += other.charterer_wage;
    return *this;
}

Sums Sums::times(int quantity) const {
    return {owner_base * quantity, owner_wage * quantity, charterer_base * quantity,
            charterer_wage * quantity};
}

Converted calc_sum(const Sums& sums, const Decimal& roe) {
    Converted c;
    c.total_base = sums.owner_base + sums.charterer_base;
    c.total_wage = sums.owner_wage + sums.charterer_wage;
    // Tested before the rate of exchange, so a missing rate matters only when there are
    // wage-currency amounts to convert.
    if (c.total_wage.is_zero()) {
        c.owner = sums.owner_base;
        c.charterer = sums.charterer_base;
    } else if (roe.is_zero()) {
        c.owner = Decimal{};
        c.charterer = Decimal{};
    } else {
        // Each side's wage-currency amount in the base currency by the one rule of exchange.
        const auto in_base = [&roe](const Decimal& wage) {
            // An exchange that yields no base amount counts as 0.
            return records::exchange({wage, roe, std::nullopt}, false).base.value_or(Decimal{});
        };
        // With a rate of 4, an owner's base of 100 and wage of 50 give 100 + 12.50 = 112.50.
        c.owner = (sums.owner_base + in_base(sums.owner_wage)).rounded(kCents);
        c.charterer = (sums.charterer_base + in_base(sums.charterer_wage)).rounded(kCents);
    }
    // Added from the rounded sides, so the two amounts always add up to the sum exactly.
    c.sum = c.owner + c.charterer;
    return c;
}

}  // namespace wages
