// The register a viewer browses: its table open under an alias of its own for as long as the
// viewer lives, in the list order and with the filter of its configuration, at its first record.
#pragma once

#include <memory>
#include <string>

#include "platform/xbase/table.h"
#include "refs/register_table.h"
#include "storage/table_handle.h"

namespace refs {

class OpenRegister {
  public:
    // The register of `config`; nullptr when its table, order or filter cannot be opened.
    static std::unique_ptr<OpenRegister> open(const RegisterConfig& config);

    xbase::Table* table() const { return handle_.table(); }
    const std::string& alias() const { return handle_.alias(); }

  private:
    explicit OpenRegister(const std::string& table) : handle_(table) {}
    storage::TableHandle handle_;
};

}  // namespace refs
