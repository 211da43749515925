// A catalogue table opened for one screen, one lookup or one operation of a subsystem's logic:
// through opn_basa under its alias, or, when another screen already has the same file open under
// that alias (or when asked), as a handle of its own under "W" + its area, so that the other
// screen's order, filter and position stay untouched. The table is closed with the handle.
#pragma once

#include <functional>
#include <string>

#include "platform/xbase/table.h"

namespace storage {

class TableHandle {
  public:
    // kUsual: under its alias when that is free; kOwnHandle: always a handle of its own.
    // (TableHandle::kOwnHandle and TableHandle::Mode::kOwnHandle both name it.)
    enum Mode { kUsual, kOwnHandle };
    explicit TableHandle(const std::string& logical_name, Mode mode = Mode::kUsual);
    // In the order of the tag `order` (empty: the order it opens with, the catalogue's first
    // tag); a table without that tag leaves the handle closed. A year table (CREWLIST, SALARY,
    // CREWLS, EXP_CREW, ...) opens from the folder of `year`; empty: the working year.
    TableHandle(const std::string& logical_name, const std::string& order, Mode mode = Mode::kUsual,
                const std::string& year = {});
    ~TableHandle();
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

    xbase::Table* table() const;
    const std::string& alias() const { return alias_; }
    int area() const { return area_; }
    explicit operator bool() const { return table() != nullptr; }
    xbase::Table* operator->() const { return table(); }
    xbase::Table& operator*() const { return *table(); }

    // The shared-use steps on the table (add_rec, rec_lock, rec_unlock). Each returns what went
    // wrong, naming the table and the system's reason; a closed handle is an error too.
    // append: a blank record, current and locked; an error also when the append was cancelled:
    // the table then stays where it was, and no record may be written over.
    [[nodiscard]] xbase::Status append();
    // lock: the current record, waiting while another workstation holds it.
    [[nodiscard]] xbase::Status lock();
    // unlock: writes the current record's change and lets its lock go.
    [[nodiscard]] xbase::Status unlock();
    // Holds the table's index over a piece of work of many records (one generated list), so that
    // their keys are written and synced once, at release_index, instead of once per record; the
    // hold waits as a table lock does. Closing the handle releases a hold left.
    [[nodiscard]] xbase::Status hold_index();
    [[nodiscard]] xbase::Status release_index();
    // Appends many records as one write (one generated list's lines): from begin_appends, which
    // waits as a table lock does, the records appended are kept in memory; end_appends writes
    // them with their keys, or, when that fails, adds none of them. Closing the handle ends the
    // appends left.
    [[nodiscard]] xbase::Status begin_appends();
    [[nodiscard]] xbase::Status end_appends();
    // Ends the appends without adding the records not yet written.
    void drop_appends();

    // The table's stored file name, for messages.
    std::string name() const;

  private:
    void close();
    xbase::Status wait_as_table_lock(xbase::Status (xbase::Table::*step)());
    xbase::Status closed() const;

    std::string alias_;
    int area_ = 0;
};

// Appends one record whole: `fill` writes its fields into the blank record kept in memory, and
// the record is then written in one piece with its keys, or not at all (a writer that stops or a
// write that fails leaves no blank or half-filled record). The record stays current.
[[nodiscard]] xbase::Status append_whole(TableHandle& table,
                                         const std::function<xbase::Status(xbase::Table&)>& fill);

}  // namespace storage
