// A screen's print_bas: the report writer's line buffer over a scratch table of the storage layer
// (letter "P" and NAME_TMP, in the temporary folder, open exclusively in a work area under its
// name as alias). The table and its files go when the PrintLines goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/report/print_bas.h"
#include "platform/xbase/status.h"
#include "storage/scratch.h"

namespace app {

class PrintLines final : public report::PrintBas {
  public:
    static xbase::Result<std::unique_ptr<PrintLines>> create();

    // The alias of the line table in the storage context's workspace (its name, "P0360512").
    const std::string& ali() const { return scratch_.name(); }
    const std::filesystem::path& path() const { return scratch_.path(); }

  private:
    PrintLines(xbase::Table& table, storage::ScratchTable scratch)
        : PrintBas(table), scratch_(std::move(scratch)) {}

    storage::ScratchTable scratch_;
};

}  // namespace app
