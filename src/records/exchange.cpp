/*
 * Fills in a missing rate or base amount, settling the rate first because the base is then
 * computed from it.
 */
#include "records/exchange.h"

namespace records {

std::optional<Decimal> nonzero(std::optional<Decimal> d) {
    if (d && d->is_zero()) return std::nullopt;
    return d;
}

Exchange exchange(Exchange e, bool base_typed) {
    const Decimal amount = e.amount.value_or(Decimal());
    e.roe = nonzero(e.roe);
    e.base = nonzero(e.base);
    if (!e.roe && e.base) e.roe = (amount / *e.base).rounded(kRoeDecimals);
    // Amount 100 at rate 3 gives 33.33.
    if (e.roe && (!e.base || !base_typed)) e.base = (amount / *e.roe).rounded(kBaseDecimals);
    return e;
}

}  // namespace records
