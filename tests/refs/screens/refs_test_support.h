// The registers' tests run on a demo installation made by tidvarn-admin init --demo, with the run
// state and the storage context pointed at it and a scripted Interaction installed.
#pragma once

#include <memory>
#include <string>

#include "app/app_test_support.h"
#include "storage/context.h"
#include "util/scripted_interaction.h"

namespace refs_testing {

class DemoInstallation {
  public:
    DemoInstallation();
    ~DemoInstallation();
    const std::filesystem::path& dir() const { return dir_; }
    util::ScriptedInteraction& ui() { return ui_; }
    // A file of the reference folder ("seamans.dbf").
    std::string class_file(const std::string& name) const;

  private:
    testing_support::TempDir root_;
    std::filesystem::path dir_;
    util::ScriptedInteraction ui_;
    std::unique_ptr<util::ScopedInteraction> installed_;
    storage::StorageContext context_;
    std::unique_ptr<storage::ScopedContext> scoped_context_;
};

// windows-1251 bytes of UTF-8 text, padded with blanks to `width` (0: as long as it is).
std::string bytes(const std::string& utf8, size_t width = 0);

}  // namespace refs_testing
