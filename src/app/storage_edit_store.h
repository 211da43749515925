// The save step's table operations over the storage layer: opn_basa, add_rec, rec_lock, the
// memory record's gather, new_name, rec_unlock, in the work areas of the storage context.
#pragma once

#include "app/edit_store.h"

namespace app {

class StorageEditStore final : public EditStore {
  public:
    bool is_open(const std::string& alias) override;
    bool open(const std::string& ali_bas, const std::string& year, const std::string& alias,
              const std::string& tag) override;
    bool append(const std::string& alias) override;
    bool find(const std::string& alias, const std::string& tag, const std::string& code) override;
    bool go_to(const std::string& alias, const std::string& position) override;
    bool lock(const std::string& alias) override;
    xbase::Status write(const std::string& alias, const xbase::MemoryRecord& m) override;
    std::string new_code(const std::string& family) override;
    xbase::Status put(const std::string& alias, const std::string& field,
                      const std::string& bytes) override;
    void discard(const std::string& alias, const std::string& ali_bas) override;
    void revert(const std::string& alias) override;
    void unlock(const std::string& alias) override;
    void close(const std::string& alias) override;
};

// The store installed by the program's start.
StorageEditStore& storage_edit_store();

}  // namespace app
