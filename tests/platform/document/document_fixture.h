// Shared set-up of the document tests: a scratch folder, document settings that record AppShow
// instead of starting a program, and a scripted Interaction.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
    }
    void TearDown() override { document::set_document_settings({}); }

    // The LibreOffice the tests may use: none unless a test asks for it.
    virtual std::string converter() const { return ""; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    testing_support::TempDir dir_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_{script_};
    std::vector<std::filesystem::path> shown_;
};

}  // namespace document_testing
