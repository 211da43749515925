// A full disk: small tmpfs disks filled to their last bytes, one holding the demo installation
// (with its temporary folder), one the files the commands write. Every command that cannot write
// exits 1 with the system's reason, leaves neither a part of its file nor a scratch table, and,
// run again with room, writes its file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "money_snapshot.h"
#include "support/small_disk.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::TempDir;

// Every file under the folder, as paths relative to it.
std::set<std::string> files_under(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
    }
    return files;
}

std::string admin(const std::string& args) {
    return std::string(TESSAVO_ADMIN_BIN) + " " + args + " 2>&1";
}

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        disk_ = testing_support::demo_on_small_disk(scratch_, 256 << 10, dir_, why_);
        if (!disk_) GTEST_SKIP() << why_;
        out_disk_ = testing_support::SmallDisk::mount(scratch_, 256 << 10, why_, "out-disk");
        if (!out_disk_) GTEST_SKIP() << why_;
        // A payment report to receive, written while there is room, beside the disk.
        report_ = scratch_.file("ARCTIC.SND");
        const auto sent =
            run_command(admin("send '" + dir_.string() +
                              "' --vessel 'ARCTIC STAR' --year 2026 --out '" + report_ + "'"));
        ASSERT_EQ(sent.exit_code, 0) << sent.out;
    }

    // Runs the command with `full` filled up to `leave` free bytes: exit 1 with the reason, no
    // new file on either disk; then with room: exit 0 and `out` written, whose bytes it returns.
    std::string fails_when_full_then_writes(const std::string& command, const fs::path& out,
                                            testing_support::SmallDisk& full, size_t leave) {
        full.fill(leave);
        std::set<std::string> before = files_under(scratch_.path());
        const auto failed = run_command(admin(command));
        EXPECT_EQ(failed.exit_code, 1) << failed.out;
        EXPECT_NE(failed.out.find("No space left on device"), std::string::npos) << failed.out;
        EXPECT_EQ(failed.out.find("Was Created"), std::string::npos) << failed.out;
        EXPECT_EQ(files_under(scratch_.path()), before) << "a part or a scratch table stayed";
        EXPECT_FALSE(fs::exists(out));

        full.make_room();
        const auto roomy = run_command(admin(command));
        EXPECT_EQ(roomy.exit_code, 0) << roomy.out;
        EXPECT_TRUE(fs::exists(out)) << roomy.out;
        std::set<std::string> after = files_under(scratch_.path());
        after.erase(fs::relative(out, scratch_.path()).string());
        before.erase(fs::relative(full.path() / ".filler", scratch_.path()).string());
        EXPECT_EQ(after, before) << "only the file itself is new";
        return fs::exists(out) ? read_file(out.string()) : std::string();
    }

    static void expect_whole_pdf(const std::string& bytes) {
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        const size_t end = bytes.rfind("%%EOF");
        EXPECT_TRUE(end != std::string::npos && bytes.size() - end <= 7) << "cut short";
    }

    TempDir scratch_;
    fs::path dir_;
    std::string why_;
    std::unique_ptr<testing_support::SmallDisk> disk_;      // the installation's
    std::unique_ptr<testing_support::SmallDisk> out_disk_;  // the files written
    std::string report_;
};

TEST_F(FullDisk, AReportPdfIsWrittenWholeOrNotAtAll) {
    const fs::path out = out_disk_->path() / "crewlist.pdf";
    // Room for a part of the PDF (about 20 KB), or for none of it.
    for (size_t leave : {size_t(8 << 10), size_t(0)}) {
        SCOPED_TRACE("free bytes " + std::to_string(leave));
        expect_whole_pdf(fails_when_full_then_writes("report CREWLIST '" + dir_.string() +
                                                         "' --vessel 'ARCTIC STAR' --pdf '" +
                                                         out.string() + "'",
                                                     out, *out_disk_, leave));
        fs::remove(out);
    }
}

// Receiving writes the report's table into the temporary folder first: a full installation disk
// leaves no scratch table there, a full disk of the PDF no part of it.
TEST_F(FullDisk, AReceivedReportPdfIsWrittenWholeOrNotAtAll) {
    const fs::path out = out_disk_->path() / "received.pdf";
    const std::string command =
        "receive '" + dir_.string() + "' '" + report_ + "' --pdf '" + out.string() + "'";
    for (testing_support::SmallDisk* full : {disk_.get(), out_disk_.get()}) {
        // The scratch table needs two pages of the disk (table and memo file), the PDF five.
        for (size_t leave : {size_t(0), size_t(full == disk_.get() ? 4 << 10 : 8 << 10)}) {
            SCOPED_TRACE((full == disk_.get() ? "installation disk, free bytes "
                                              : "output disk, free bytes ") +
                         std::to_string(leave));
            expect_whole_pdf(fails_when_full_then_writes(command, out, *full, leave));
            fs::remove(out);
        }
    }
}

TEST_F(FullDisk, APaymentReportIsSentWholeOrNotAtAll) {
    const fs::path out = out_disk_->path() / "ARCTIC.SND";
    const std::string bytes = fails_when_full_then_writes(
        "send '" + dir_.string() + "' --vessel 'ARCTIC STAR' --year 2026 --out '" + out.string() +
            "'",
        out, *out_disk_, 0);
    EXPECT_EQ(bytes, read_file(report_));
}

// The month-end batch on a full disk: at several amounts of room left, it exits 1 with the reason
// (or makes its lists when there is room enough), and run again with room the month equals a run
// that never lacked it: no half list, blank header or stray item.
TEST_F(FullDisk, TheMonthEndBatchStopsWithTheReasonAndARerunMakesTheMonthWhole) {
    // The month as a disk with room makes it.
    const fs::path roomy = money_testing::copy_installation(dir_, scratch_.path() / "roomy");
    const std::string batch = " --year 2026 --month 12 --nvoy 1";
    ASSERT_EQ(run_command(admin("salary-lists '" + roomy.string() + "'" + batch)).exit_code, 0);
    const std::string expected = money_testing::month_of(roomy / "2026");
    ASSERT_EQ(expected.find("FAULT"), std::string::npos) << expected;

    const fs::path base = scratch_.path() / "base";
    money_testing::copy_installation(dir_, base);
    int stopped = 0;
    for (size_t leave : {size_t(0), size_t(4) << 10, size_t(16) << 10, size_t(48) << 10}) {
        SCOPED_TRACE("room left: " + std::to_string(leave));
        money_testing::copy_installation(base, dir_);
        disk_->fill(leave);
        const auto full = run_command(admin("salary-lists '" + dir_.string() + "'" + batch));
        if (full.exit_code != 0) {
            ++stopped;
            EXPECT_EQ(full.exit_code, 1) << full.out;
            EXPECT_NE(full.out.find("No space left on device"), std::string::npos) << full.out;
        }
        disk_->make_room();
        const auto again = run_command(admin("salary-lists '" + dir_.string() + "'" + batch));
        EXPECT_EQ(again.exit_code, 0) << again.out;
        EXPECT_EQ(money_testing::month_of(dir_ / "2026"), expected);
    }
    EXPECT_GT(stopped, 0) << "no run found the disk full";
}

}  // namespace
