// An installation opened by a command of tidvarn-admin: its settings file read and a storage
// context installed on its folders, as the desktop program's start-up does (without a window).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/mem_vars.h"
#include "platform/xbase/status.h"
#include "storage/context.h"

namespace admin {

class Installation {
  public:
    // Reads DIR's settings file ("TIDVARN7.mem", or `company` + "7.mem") and installs a storage
    // context on its reference and program folders with `year` as the working year.
    static xbase::Result<std::unique_ptr<Installation>> open(
        const std::filesystem::path& dir, const std::string& year,
        const std::string& company = "TIDVARN");
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    const app::MemVars& settings() const { return vars_; }
    // The text setting `name` (SPR_CUR, SPR_KLAS ...) without blanks around it; `fallback` when
    // it is not a text or is blank.
    std::string setting(std::string_view name, std::string_view fallback = {}) const;

  private:
    Installation() = default;
    app::MemVars vars_;
    storage::StorageContext context_;
    storage::StorageContext* previous_ = nullptr;
};

// Today's date on this machine's clock.
xbase::Date today();

}  // namespace admin
