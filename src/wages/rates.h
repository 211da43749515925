// Rate kinds of salary item types (SALTYP.typ_typ) and what a wage table makes of a rate: the
// amount shown, the monthly equivalent that the totals add up, the texts of the kind, and the
// conversion of the totals into the base currency (calc_sum).
#pragma once

#include <string>

#include "platform/xbase/decimal.h"
#include "records/item_kinds.h"

namespace wages {

using xbase::Decimal;

// typ_typ: 1 per month, 2 per month times the type's factor, 3 per day, 4 per voyage, 5 per day
// served, in a wage table a month of 30 days; any other value prices nothing.
using enum records::ItemKind;

inline constexpr int kDaysOfMonth = 30;
inline constexpr int kMoneyWidth = 12;  // money values: 12 characters with 2 decimals
inline constexpr int kCents = 2;

// "Item Daily (ds)" and "Voy Qtty" of the screen.
struct Counts {
    int days = 30;
    int voyages = 1;
};

// The rank editor's text of a kind: "Per Month", "PerMon*Fact", "Per Day", "Per Voyage",
// "Per Day(m)"; empty for any other.
std::string editor_text(int typ_typ);
// The screen's text, always 11 characters: "Per Month  " for kinds 1 and 2, "Per Day    ",
// "Per Voy    ", "Per Day(m) ", 11 blanks for any other.
std::string screen_text(int typ_typ);

// The amount a wage table shows for a rate: rate x factor for kind 2, the rate otherwise.
Decimal shown_amount(int typ_typ, const Decimal& rate, const Decimal& mult);
// What one seat earns by the rate in a month: kind 1 the rate, 2 rate x factor, 3 rate x days,
// 4 rate x voyages, 5 rate x 30, any other 0.
Decimal monthly_equivalent(int typ_typ, const Decimal& rate, const Decimal& mult,
                           const Counts& counts);

// A money value as 12 characters with 2 decimals, right-aligned ("      150.00").
std::string money(const Decimal& value);
// The same without the leading blanks ("150.00").
std::string money_trimmed(const Decimal& value);

// The four totals of a wage table or of one seat: the owner's and the charterer's items, each in
// the base currency and in the wage currency.
struct Sums {
    Decimal owner_base;
    Decimal owner_wage;
    Decimal charterer_base;
    Decimal charterer_wage;

    Sums& operator+=(const Sums& other);
    Sums times(int quantity) const;
    bool has_wage() const { return !(owner_wage + charterer_wage).is_zero(); }
    friend bool operator==(const Sums&, const Sums&) = default;
};

// The derived totals of calc_sum.
struct Converted {
    Decimal total_base;  // owner base + charterer base
    Decimal total_wage;  // owner wage + charterer wage
    Decimal owner;       // the owner's items converted into the base currency
    Decimal charterer;   // the charterer's, likewise
    Decimal sum;         // owner + charterer converted
    friend bool operator==(const Converted&, const Converted&) = default;
};

// calc_sum: without wage-currency amounts the converted totals are the base-currency ones,
// whatever the rate of exchange; with them and a rate of 0 they are 0; otherwise each side's base
// amount plus its wage amount in the base currency by the rule of exchange (records/exchange.h:
// divided by the rate, wage-currency units per base unit, in cents).
Converted calc_sum(const Sums& sums, const Decimal& roe);

}  // namespace wages
