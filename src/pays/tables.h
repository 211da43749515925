// A catalogue table opened for one operation of the payments code: in a work area of its own under
// "W" + area, so that a screen that has the same table open keeps its order and position, and
// closed with the object. Year tables open from the year folder given.
#pragma once

#include <string>

#include "platform/xbase/table.h"

namespace pays {

class OpenTable {
  public:
    OpenTable(const std::string& logical_name, const std::string& year, const std::string& tag);
    ~OpenTable();
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    xbase::Table* table() const;
    const std::string& alias() const { return alias_; }
    explicit operator bool() const { return table() != nullptr; }

  private:
    std::string alias_;
    int area_ = 0;
};

// Field readers: text bytes as stored (padded), numbers (blank = 0), dates.
std::string text_of(xbase::Table& t, const char* field);
xbase::Decimal number_of(xbase::Table& t, const char* field);
xbase::Date date_of(xbase::Table& t, const char* field);

// Seeks `key` in the table's order; true when a record whose key starts with it was found.
bool seek(xbase::Table& t, const std::string& key);

// Bytes padded with blanks (or cut) to `width`, as a C field holds them.
std::string padded(std::string bytes, size_t width);
// Bytes without trailing blanks.
std::string trimmed(std::string bytes);

}  // namespace pays
