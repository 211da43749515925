// The demo installation for the service history and the seaman's documents: made once by
// init --demo, copied afresh for every test (the tests write notes and store documents), with a
// storage context on the copy, document settings that record what is shown instead of starting a
// word processor, and a scripted Interaction.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "app/startup.h"
#include "docs/history_documents.h"
#include "platform/document/document_settings.h"
#include "platform/document/document_text.h"
#include "storage/context.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"
#include "util/text.h"

namespace docs::testing {

namespace fs = std::filesystem;

class DocsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pristine_ = new testing_support::TempDir;
        ASSERT_TRUE(
            testing_support::make_demo_installation(pristine_->path() / "demo", *pristine_).ok());
    }
    static void TearDownTestSuite() {
        delete pristine_;
        pristine_ = nullptr;
    }

    DocsTest() {
        fs::copy(pristine_->path() / "demo", dir(), fs::copy_options::recursive);
        storage::StorageSettings s;
        s.SPR_soft = util::to_stored_path(dir());
        s.SPR_klas = util::to_stored_path(dir() / "CLASS");
        s.cur_year = std::to_string(util::today().year());
        ctx_.set_settings(s);
        document::DocumentSettings settings;
        settings.program_folder = ctx_.program_folder();
        settings.temp_folder = dir() / "TMP";
        settings.converter = "";
        settings.show = [this](const fs::path& p) { shown_.push_back(p); };
        document::set_document_settings(settings);
        app::RunState state;
        app::fill_public_lists(state);
        answers_ = {state.mas_mari, state.mas_eng};
    }
    ~DocsTest() override {
        document::set_document_settings({});
        (void)ctx_.workspace().close_all();
    }

    fs::path dir() const { return scratch_.path() / "inst"; }

    // The code of the demo seaman of that family name.
    static std::string seaman(const std::string& family) {
        storage::TableHandle t("SEAMANS", "fam_name", storage::TableHandle::kOwnHandle);
        if (!t || !storage::seek_key(*t, util::padded(family, 20))) return {};
        return storage::field_text(*t, "kod_man");
    }
    // Writes one field of a seaman's record.
    static void set_seaman_field(const std::string& kod_man, const char* field,
                                 const xbase::Value& value) {
        storage::TableHandle t("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        ASSERT_TRUE(t && storage::seek_key(*t, kod_man));
        ASSERT_TRUE(t.lock());
        ASSERT_TRUE(t->put(field, value).ok());
        ASSERT_TRUE(t.unlock());
    }
    static xbase::Value ru(const std::string& utf8) {
        return xbase::Value::Text(util::windows1251().from_utf8(utf8));
    }

    // The text of the one document shown since the last call.
    document::DocumentText shown_text() {
        EXPECT_EQ(shown_.size(), 1u);
        if (shown_.empty()) return {};
        auto text = document::extract_document_text(shown_.back().string());
        EXPECT_TRUE(text.ok()) << text.status().message();
        shown_.clear();
        return text.ok() ? *text : document::DocumentText{};
    }

    static testing_support::TempDir* pristine_;
    testing_support::TempDir scratch_;
    storage::StorageContext ctx_;
    storage::ScopedContext scoped_{ctx_};
    util::ScriptedInteraction script_;
    util::ScopedInteraction interaction_{script_};
    std::vector<fs::path> shown_;
    CodedAnswers answers_;
};

inline testing_support::TempDir* DocsTest::pristine_ = nullptr;

}  // namespace docs::testing
