// The catalogue tables the wages logic reads and writes, opened for one operation and closed at
// its end, and the small field readers it shares.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/decimal.h"
#include "platform/xbase/table.h"

namespace wages {

// A catalogue table opened through opn_basa under its alias in the order `tag`, or, when a screen
// already holds that alias, as a handle of its own under "W" + its area, so that the screen's
// order and position stay untouched. Closed with the handle.
class OpenTable {
  public:
    OpenTable(std::string_view logical_name, std::string_view tag);
    ~OpenTable();
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    explicit operator bool() const { return table() != nullptr && ordered_; }
    xbase::Table* table() const;
    xbase::Table* operator->() const { return table(); }
    const std::string& alias() const { return alias_; }
    const std::string& logical_name() const { return logical_; }

    // Seeks `key` (a leading part of the order's key is enough); true when found. These three
    // are false when the table could not be opened.
    bool seek(const std::string& key);
    // Appends a blank record, locked and current (add_rec). False when the append was cancelled.
    bool append();
    // Locks the current record (rec_lock, waiting while another workstation holds it).
    bool lock();
    void unlock();

  private:
    std::string logical_;
    std::string alias_;
    int area_ = 0;
    bool ordered_ = false;
};

// The bytes of a field; empty when it cannot be read.
std::string field_text(xbase::Table& table, std::string_view field);
// A number field; zero when empty or unreadable.
xbase::Decimal field_number(xbase::Table& table, std::string_view field);
int field_int(xbase::Table& table, std::string_view field);
bool field_mark(xbase::Table& table, std::string_view field);

// Trailing blanks removed; both ends trimmed.
std::string rtrim(std::string_view bytes);
std::string alltrim(std::string_view bytes);
// Padded with blanks or cut to exactly `width` bytes.
std::string fit(std::string_view bytes, size_t width);
// Right-aligned in `width` characters.
std::string right(std::string_view bytes, size_t width);

}  // namespace wages
