// A demo installation of the working year 2026 with the year before made from the template, its
// settings as the backup run takes them, a scripted Interaction, and helpers that read a folder's
// files so a test can say what changed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "admin/installation.h"
#include "backup/run.h"
#include "backup/screen_state.h"
#include "support/demo_installation.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace backup_testing {

namespace fs = std::filesystem;

// Every file of a folder (not its subfolders) with its bytes.
inline std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::path& file : backup::files_of(folder)) {
        files[file.filename().string()] = testing_support::read_file(file.string());
    }
    return files;
}

// The names of the entries of a folder, folders included.
inline std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What a run showed, in order.
class RecordedProgress : public backup::RunProgress {
  public:
    void folder(const std::string& name) override { folders.push_back(name); }
    void fields(const std::string& left, const std::string& right) override {
        this->left.push_back(left);
        this->right.push_back(right);
    }
    void shape_col(double part) override { parts.push_back(part); }
    std::vector<std::string> folders, left, right;
    std::vector<double> parts;
};

class BackupTest : public ::testing::Test {
  protected:
    BackupTest() {
        EXPECT_TRUE(testing_support::make_demo_installation(dir_, scratch_, "2026").ok());
        // The year before too (the demo holds one when its history reaches back so far).
        fs::create_directories(dir_ / "2025");
        for (const fs::path& file : backup::files_of(dir_ / "NEW_YEAR")) {
            fs::copy_file(file, dir_ / "2025" / file.filename(), fs::copy_options::skip_existing);
        }
        settings_.program_folder = util::to_stored_path(dir_);
        settings_.reference_folder = settings_.program_folder + "\\CLASS";
        settings_.backup_folder = settings_.program_folder + "\\BACK";
        settings_.company_brief = "DEMO";
        settings_.cur_year = "2026";
        open_installation();
    }
    ~BackupTest() override { installation_.reset(); }

    void open_installation() {
        installation_.reset();
        auto opened = admin::Installation::open(dir_, "2026");
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        installation_ = std::move(*opened);
    }

    bool run(backup::Operation mi, const std::string& choice = "BASE26-25") {
        util::ScopedInteraction installed(ui_);
        return backup::run_backup(mi, choice, settings_, progress_);
    }

    fs::path back() const { return dir_ / "BACK"; }
    std::vector<std::string> shown() const { return ui_.shown_texts(); }

    testing_support::TempDir scratch_;
    fs::path dir_ = scratch_.path() / "demo";
    backup::RunSettings settings_;
    util::ScriptedInteraction ui_;
    RecordedProgress progress_;
    std::unique_ptr<admin::Installation> installation_;
};

}  // namespace backup_testing
