// Errors are values. A Status is either ok or carries a kind and a message that names the file and
// the fault; Result<T> is a value or the Status that explains why there is none.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace xbase {

enum class ErrorKind {
    kInUse,  // the table is open exclusively by another workstation (or must be, and is shared)
    kRecordInUse,      // the record or header is locked by another workstation
    kAccessDenied,     // the operating system refused the file
    kIndexMissing,     // the table's structural index file does not exist
    kNotATable,        // the file is not a table of a known version
    kCorrupt,          // a length, offset or count read from disk is impossible
    kIo,               // a read or write failed
    kNotFound,         // a file, field or alias that was named does not exist
    kExists,           // a file that was to be made anew exists already
    kInvalidArgument,  // the caller asked for something the table cannot do
    kExpression,       // a key or filter expression does not parse or does not type-check
};

const char* error_kind_name(ErrorKind kind);

class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(ErrorKind kind, std::string message)
        : error_(true), kind_(kind), message_(std::move(message)) {}

    static Status Ok() { return {}; }

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    ErrorKind kind() const { return kind_; }
    const std::string& message() const { return message_; }

  private:
    bool error_ = false;
    ErrorKind kind_ = ErrorKind::kIo;
    std::string message_;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(Status status) : v_(std::move(status)) { assert(!std::get<Status>(v_).ok()); }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    Status status() const { return ok() ? Status{} : std::get<1>(v_); }

  private:
    std::variant<T, Status> v_;
};

// Propagates a failed Status from an expression returning Status.
#define XB_RETURN_IF_ERROR(expr)                 \
    do {                                         \
        ::xbase::Status xb_status_ = (expr);     \
        if (!xb_status_.ok()) return xb_status_; \
    } while (0)

}  // namespace xbase
