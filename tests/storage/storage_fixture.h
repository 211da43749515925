// A reference folder, a program folder with a year and TMP, all under a drive C of their own, with
// a scripted Interaction and a storage context installed; helpers to fill catalogue tables.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/table.h"
#include "platform/xbase/workspace.h"
#include "storage/catalogue.h"
#include "storage/context.h"
#include "storage/opening.h"
#include "support/test_support.h"
#include "support/values.h"
#include "util/codepage.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"
#include "util/text.h"

namespace storage::testing {

namespace fs = std::filesystem;
using testing_support::date;
using testing_support::number;
using testing_support::spawn;
using testing_support::text;
using testing_support::wait_for;

// One record to write: field name and value.
using Row = std::vector<std::pair<std::string, xbase::Value>>;

class StorageTest : public ::testing::Test {
  protected:
    StorageTest() {
        util::set_drive_root('C', dir_.path());
        for (const char* sub : {"VLMO/CLASS", "VLMO/2026", "VLMO/TMP", "VLMO/NEW_YEAR"}) {
            fs::create_directories(dir_.path() / sub);
        }
        ctx_.set_settings({"C:\\VLMO\\CLASS", "C:\\VLMO", "2026", ""});
    }
    ~StorageTest() override {
        (void)ctx_.workspace().close_all();
        util::reset_path_roots();
    }

    fs::path klas() const { return dir_.path() / "VLMO/CLASS"; }
    fs::path soft() const { return dir_.path() / "VLMO"; }
    fs::path year_dir(const std::string& year) const { return soft() / year; }

    // Creates the catalogue table `logical` with its layout (for a year table, in `year`) and
    // writes the rows; no index file.
    fs::path make_table(const std::string& logical, const std::vector<Row>& rows = {},
                        const std::string& year = "2026") {
        const CatalogueEntry* entry = find_entry(logical);
        EXPECT_NE(entry, nullptr) << logical;
        fs::path path =
            entry->folder == Folder::kYear ? year_dir(year) / entry->file : klas() / entry->file;
        if (entry->folder == Folder::kProgram) path = soft() / entry->file;
        write_rows(path, layout_of(logical), rows);
        return path;
    }

    static void write_rows(const fs::path& path, const std::vector<xbase::FieldSpec>& layout,
                           const std::vector<Row>& rows) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(xbase::Table::create(path.string(), layout).ok()) << path;
        auto t = xbase::Table::open(path.string(), {.exclusive = true});
        ASSERT_TRUE(t.ok()) << t.status().message();
        for (const Row& row : rows) {
            ASSERT_TRUE((*t)->append_blank().ok());
            for (const auto& [field, value] : row) {
                ASSERT_TRUE((*t)->put(field, value).ok()) << field;
            }
        }
        ASSERT_TRUE((*t)->close().ok());
    }

    // The values of `field` in the order of `tag` (the table's current order when empty),
    // trailing blanks removed, read through the workspace alias.
    std::vector<std::string> column(const std::string& alias, const std::string& field) {
        std::vector<std::string> out;
        xbase::Table* t = ctx_.workspace().table(alias);
        if (!t) return out;
        for (xbase::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip()) {
            out.push_back(util::trim_right(t->get(field)->text()));
        }
        return out;
    }

    std::vector<std::string> texts() const { return script_.shown_texts(); }

    testing_support::TempDir dir_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_interaction_{script_};
    StorageContext ctx_;
    ScopedContext scoped_context_{ctx_};
};

// A one-way signal between processes.
class Pipe {
  public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    bool send(char c = 'x') { return ::write(fds_[1], &c, 1) == 1; }
    // A line in one write, so that lines of several writers do not interleave (up to PIPE_BUF).
    bool send_line(const std::string& line) {
        const std::string bytes = line + '\n';
        return ::write(fds_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // The next byte; 0 when none comes within 60 seconds (a child that failed), so that a
    // broken test fails instead of hanging.
    char receive() {
        pollfd p{fds_[0], POLLIN, 0};
        if (::poll(&p, 1, 60000) != 1) return 0;
        char c = 0;
        return ::read(fds_[0], &c, 1) == 1 ? c : 0;
    }
    void close_write() {
        ::close(fds_[1]);
        fds_[1] = -1;
    }

  private:
    int fds_[2] = {-1, -1};
};

}  // namespace storage::testing

namespace storage::testing {

// A scripted Interaction that calls `on_wait` with the running count of key waits, so that a
// test can let another process go once the code under test has started waiting.
class SignallingInteraction : public util::ScriptedInteraction {
  public:
    std::function<void(int)> on_wait;
    std::optional<int> wait_key(int timeout_ms) override {
        ++waits_;
        if (on_wait) on_wait(waits_);
        return ScriptedInteraction::wait_key(timeout_ms);
    }
    int waits() const { return waits_; }

  private:
    int waits_ = 0;
};

inline int count_text(const std::vector<std::string>& texts, const std::string& text) {
    int n = 0;
    for (const auto& t : texts) n += t == text;
    return n;
}

}  // namespace storage::testing
