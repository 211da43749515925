// A register's table opened for one screen or one lookup: through opn_basa under its alias, or,
// when another screen already has the same file open under that alias, as a handle of its own
// under "W" + its area, so that the other screen's order, filter and position stay untouched.
// The table is closed with the handle.
#pragma once

#include <string>

#include "platform/xbase/table.h"

namespace storage {

class TableHandle {
  public:
    // kUsual: under its alias when that is free; kOwnHandle: always a handle of its own.
    enum class Mode { kUsual, kOwnHandle };
    explicit TableHandle(const std::string& logical_name, Mode mode = Mode::kUsual);
    ~TableHandle();
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

    xbase::Table* table() const;
    const std::string& alias() const { return alias_; }
    int area() const { return area_; }
    explicit operator bool() const { return table() != nullptr; }
    xbase::Table* operator->() const { return table(); }

  private:
    std::string alias_;
    int area_ = 0;
};

}  // namespace storage
