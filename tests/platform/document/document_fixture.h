// Shared set-up of the document tests: a scratch folder, document settings that record AppShow
// instead of starting a program, a cache folder of the test's own, and a scripted Interaction.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/document/document_settings.h"
#include "support/test_support.h"
#include "util/scripted_interaction.h"

namespace document_testing {

class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        document::DocumentSettings settings;
        settings.temp_folder = dir_.path() / "tmp";
        settings.converter = converter();
        settings.show = [this](const std::filesystem::path& p) { shown_.push_back(p); };
        document::set_document_settings(settings);
        // Converted templates go to the user's cache folder: a private one for each test. A test
        // may point TMPDIR elsewhere; both are restored after it.
        for (const char* name : {"XDG_CACHE_HOME", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_environment_.emplace_back(
                name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_CACHE_HOME", (dir_.path() / "cache").c_str(), 1);
    }
    void TearDown() override {
        document::set_document_settings({});
        for (const auto& [name, value] : saved_environment_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    // The LibreOffice the tests may use: none unless a test asks for it.
    virtual std::string converter() const { return ""; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    testing_support::TempDir dir_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_{script_};
    std::vector<std::filesystem::path> shown_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_environment_;
};

}  // namespace document_testing
