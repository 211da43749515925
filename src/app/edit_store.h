// The table operations of the save step (save_step.h), so that the step itself is one place and
// its order can be proven. The table storage supplies the implementation (opn_basa, add_rec,
// rec_lock, new_name over the work areas); tests record the calls.
#pragma once

#include <string>

#include "platform/xbase/workspace.h"

namespace app {

class EditStore {
  public:
    virtual ~EditStore() = default;
    virtual bool is_open(const std::string& alias) = 0;
    // opn_basa(ali_bas) for the year `year` (empty: not a year table) under `alias`, order `tag`.
    virtual bool open(const std::string& ali_bas, const std::string& year, const std::string& alias,
                      const std::string& tag) = 0;
    virtual bool append(const std::string& alias) = 0;  // add_rec
    // Seeks the code in the order `tag`; the table keeps the order it had.
    virtual bool find(const std::string& alias, const std::string& tag,
                      const std::string& code) = 0;
    // Goes to the record at `position` (a CNREC position).
    virtual bool go_to(const std::string& alias, const std::string& position) = 0;
    virtual bool lock(const std::string& alias) = 0;  // rec_lock
    // gather: all values or none.
    virtual xbase::Status write(const std::string& alias, const xbase::MemoryRecord& m) = 0;
    virtual std::string new_code(const std::string& family) = 0;  // new_name
    virtual xbase::Status put(const std::string& alias, const std::string& field,
                              const std::string& bytes) = 0;
    // Marks the current, locked record deleted and notes the deletion for the table `ali_bas`: an
    // appended record that could not take its values leaves no half-written entry behind.
    virtual void discard(const std::string& alias, const std::string& ali_bas) = 0;
    // Drops the changes of the current, locked record not yet written (an edit that failed).
    virtual void revert(const std::string& alias) = 0;
    virtual void unlock(const std::string& alias) = 0;
    virtual void close(const std::string& alias) = 0;
};

// The store the editors save through: the table storage (storage_edit_store.h) unless another
// is installed; set_edit_store(nullptr) goes back to it. set_edit_store answers the store that
// was installed before.
EditStore& edit_store();
EditStore* set_edit_store(EditStore* store);

}  // namespace app
