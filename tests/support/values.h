// Short makers of field values for tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/xbase/value.h"

namespace testing_support {

inline xbase::Value text(std::string s) {
    return xbase::Value::Text(std::move(s));
}
inline xbase::Value number(int64_t n) {
    return xbase::Value::Number(xbase::Decimal(n));
}
inline xbase::Value date(int y, int m, int d) {
    return xbase::Value::OfDate(*xbase::Date::from_ymd(y, m, d));
}

}  // namespace testing_support
