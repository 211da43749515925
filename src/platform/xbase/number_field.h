// The value held in the bytes of an N or F field.
#pragma once

#include <optional>
#include <string_view>

#include "decimal.h"

namespace xbase {

// The number in an N(width, decimals) or F field's bytes, exactly as Decimal::parse reads it:
// nullopt for a blank field or one of asterisks. The layout this engine and the xBase engines
// write — blanks, an optional '-', at least one digit, and when decimals > 0 a '.' followed by
// exactly `decimals` digits, filling the field — is read straight into scaled units; any other
// text goes through Decimal::parse.
std::optional<Decimal> decode_number_field(std::string_view bytes, int decimals);

// Adds the number in an N or F field's bytes to `sum`, as decode_number_field reads it, with the
// written layout's units added straight to the sum (no Decimal per value). A blank field adds
// nothing.
void add_number_field(std::string_view bytes, int decimals, DecimalSum& sum);

}  // namespace xbase
