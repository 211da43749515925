// The typed value of one field of a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "date.h"
#include "decimal.h"

namespace xbase {

class Value {
  public:
    enum class Kind {
        kText,     // C and memo fields (M text, P picture, G object, V/Q/W): bytes, never converted
        kNumber,   // N, F, I, Y, B: exact decimal, or empty (an all-blank N field)
        kDate,     // D: a date or the empty date
        kLogical,  // L: true, false or unknown
        kDateTime,  // T: a date and the milliseconds since midnight
    };

    Value() : Value(Text({})) {}
    static Value Text(std::string bytes) { return Value(Kind::kText, std::move(bytes)); }
    static Value Number(std::optional<Decimal> n) {
        Value v(Kind::kNumber, {});
        v.number_ = n;
        return v;
    }
    static Value OfDate(Date d) {
        Value v(Kind::kDate, {});
        v.date_ = d;
        return v;
    }
    static Value Logical(std::optional<bool> b) {
        Value v(Kind::kLogical, {});
        v.logical_ = b;
        return v;
    }
    static Value DateTime(Date d, int32_t millis) {
        Value v(Kind::kDateTime, {});
        v.date_ = d;
        v.millis_ = millis;
        return v;
    }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    const std::optional<Decimal>& number() const { return number_; }
    Date date() const { return date_; }
    std::optional<bool> logical() const { return logical_; }
    int32_t millis() const { return millis_; }

    friend bool operator==(const Value& a, const Value& b) {
        return a.kind_ == b.kind_ && a.text_ == b.text_ && a.number_ == b.number_ &&
               a.date_ == b.date_ && a.logical_ == b.logical_ && a.millis_ == b.millis_;
    }

  private:
    Value(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    std::string text_;
    std::optional<Decimal> number_;
    Date date_;
    std::optional<bool> logical_;
    int32_t millis_ = 0;
};

}  // namespace xbase
