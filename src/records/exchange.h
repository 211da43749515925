// The rule of exchange between an amount in some currency and the same amount in the base
// currency. The rate (ROE) is the units of the amount's currency per unit of base currency, kept
// with 10 decimals; the base amount is kept in cents. The salary list's acceptance and the
// payment editor both follow it.
#pragma once

#include <optional>

#include "platform/xbase/decimal.h"

namespace records {

using xbase::Decimal;

inline constexpr int kRoeDecimals = 10;
inline constexpr int kBaseDecimals = 2;

// An amount, its rate and its base-currency amount as the boxes hold them; empty is nullopt.
struct Exchange {
    std::optional<Decimal> amount;
    std::optional<Decimal> roe;
    std::optional<Decimal> base;
    friend bool operator==(const Exchange&, const Exchange&) = default;
};

// A zero value counts as an empty box.
std::optional<Decimal> nonzero(std::optional<Decimal> d);

// After the amount, the rate or the base amount changed: a zero rate counts as empty and is
// derived from the two amounts (amount / base, 10 decimals); with a rate, an empty base amount,
// or one the user may not type (`base_typed` false), is derived from the amount (amount / rate,
// in cents). A zero base amount counts as empty.
Exchange exchange(Exchange e, bool base_typed);

}  // namespace records
