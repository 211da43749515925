// backup(mi) on the demo installation: which folders each choice takes, the messages word for
// word, the restore followed by the reindex, and a failed run leaving the data and the previous
// backup as they were.
#include "backup/run.h"

#include "admin/verify.h"
#include "backup_fixture.h"
#include "platform/xbase/table.h"
#include "storage/catalogue.h"

namespace backup_testing {
namespace {

using backup::Operation;

// Exercises the backup, restore and reindex runs on a demo installation that the fixture builds
// anew for each test. A test changes files or settings, queues the answers it needs in ui_, starts
// an operation, and then compares folder contents, messages and recorded progress. run() performs
// a single operation through run_backup, while backup::start takes a BrState and carries on from a
// restore to the reindex. ui_ and progress_ keep collecting across runs, so a test that runs twice
// clears them before checking the second run alone.
TEST(YearChoice, TheFirstEntryTakesClassTheWorkingAndThePreviousYear) {
    const std::vector<std::string> years = backup::year_choices("2026");
    ASSERT_EQ(years.size(), 2026u - 2 - 1992 + 2);
    EXPECT_EQ(years.front(), "BASE26-25");
    EXPECT_EQ(years[1], "2024");
    EXPECT_EQ(years.back(), "1992");
    EXPECT_EQ(backup::year_choices("2000").front(), "BASE00-99");
    EXPECT_EQ(backup::data_folders("BASE26-25", "2026"),
              (std::vector<std::string>{"CLASS", "2026", "2025"}));
    EXPECT_EQ(backup::data_folders("2019", "2026"), std::vector<std::string>{"2019"});
}

// Both operations must refuse these folders before doing anything else: exactly one question is
// shown, so a restore does not reach its warning about lost changes.
TEST_F(BackupTest, ABackupFolderThatIsEmptyOrHoldsTheProgramFolderCopiesNothing) {
    const std::string soft = settings_.program_folder;
    const std::string above = soft.substr(0, soft.find_last_of('\\'));
    std::string upper = soft;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Pairs of the folder as set and the folder as the message names it. Blanks come out as an
    // empty name and a trailing backslash is dropped, while the case is kept as typed. The
    // upper-case spelling checks that the comparison with the program folder ignores case, and the
    // parent folder that containing it is enough for refusal.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"   ", ""}, {soft, soft}, {soft + "\\", soft}, {above, above}, {upper, upper}};
    for (const auto& [folder, named] : cases) {
        for (Operation mi : {Operation::kBackup, Operation::kRestore}) {
            SCOPED_TRACE("\"" + folder + "\" " + std::to_string(int(mi)));
            ui_ = {};
            settings_.backup_folder = folder;
            EXPECT_FALSE(run(mi));
            ASSERT_EQ(ui_.questions().size(), 1u);
            const util::Question q = ui_.questions()[0];
            EXPECT_EQ(q.text, "Bad Backup Directory: " + named);
            EXPECT_EQ(q.icon, util::Icon::kStop);
            EXPECT_EQ(q.resolved_title(), "Tessavo");
        }
    }
    EXPECT_TRUE(entries(back()).empty());
}

// Here the backup folder lies outside the program folder, so the check against that folder alone
// would let it pass. The clash is one level down: the backup's CLASS would be the very folder the
// data is read from, and replacing it would destroy the source.
TEST_F(BackupTest, ABackupFolderWhoseCopyOfClassWouldBeTheReferenceFolderItselfIsRefused) {
    // The reference folder outside the program folder, where the backup's CLASS would be.
    const fs::path refs = scratch_.path() / "refs";
    fs::create_directories(refs);
    fs::rename(dir_ / "CLASS", refs / "CLASS");
    // contents() skips subfolders, so this one gets its own check at the end. It would disappear
    // if CLASS were replaced as a whole.
    fs::create_directories(refs / "CLASS" / "scans");
    settings_.reference_folder = util::to_stored_path(refs / "CLASS");
    const auto data = contents(refs / "CLASS");
    // The second spelling, CLASS\.., leads to the same place as the first, so comparing the paths
    // as plain text would miss it.
    for (const fs::path& folder : {refs, refs / "CLASS" / ".."}) {
        settings_.backup_folder = util::to_stored_path(folder);
        for (Operation mi : {Operation::kBackup, Operation::kRestore}) {
            ui_ = {};
            EXPECT_FALSE(run(mi));
            EXPECT_EQ(shown(),
                      std::vector<std::string>{"Bad Backup Directory: " + settings_.backup_folder});
        }
    }
    EXPECT_EQ(contents(refs / "CLASS"), data);
    EXPECT_TRUE(fs::is_directory(refs / "CLASS" / "scans"));
    EXPECT_EQ(entries(refs), std::vector<std::string>{"CLASS"});
}

TEST_F(BackupTest, TheFirstEntryBacksUpClassAndBothYearsIntoFoldersOfTheirNames) {
    // fs::remove takes away a folder only when it is empty, so this also relies on the demo's BACK
    // holding nothing.
    fs::remove(back());  // made on the way
    ASSERT_TRUE(run(Operation::kBackup));
    EXPECT_EQ(entries(back()), (std::vector<std::string>{"2025", "2026", "CLASS"}));
    EXPECT_EQ(contents(back() / "CLASS"), contents(dir_ / "CLASS"));
    EXPECT_EQ(contents(back() / "2026"), contents(dir_ / "2026"));
    EXPECT_EQ(contents(back() / "2025"), contents(dir_ / "2025"));
    EXPECT_EQ(shown(), std::vector<std::string>{"Backup IsComplete ..."});
    EXPECT_EQ(ui_.questions()[0].icon, util::Icon::kNone);
    // The empty name at the end clears the folder field once the last folder is done.
    EXPECT_EQ(progress_.folders, (std::vector<std::string>{"CLASS", "2026", "2025", ""}));
    // The fields name the file and its copy; the bar ends full for each folder, then empty.
    EXPECT_EQ(progress_.left[0], settings_.program_folder + "\\CLASS\\ACC_INF.DBF");
    EXPECT_EQ(progress_.right[0], settings_.program_folder + "\\BACK\\CLASS\\ACC_INF.DBF");
    // One full bar for each of CLASS, 2026 and 2025. Comparing with exactly 1.0 means the last
    // step of a folder must land on the end, not merely near it.
    EXPECT_EQ(std::count(progress_.parts.begin(), progress_.parts.end(), 1.0), 3);
    EXPECT_EQ(progress_.parts.back(), 0.0);

    // A second backup replaces each folder whole: a file gone from the data is gone from it.
    fs::remove(dir_ / "2025" / "salary.cdx");
    ASSERT_TRUE(run(Operation::kBackup, "BASE26-25"));
    EXPECT_EQ(contents(back() / "2025"), contents(dir_ / "2025"));
    EXPECT_EQ(entries(back()), (std::vector<std::string>{"2025", "2026", "CLASS"}));
}

TEST_F(BackupTest, AYearWithoutDataFailsTheBackupAndARestoreOfAYearTheBackupLacksChangesNothing) {
    EXPECT_FALSE(run(Operation::kBackup, "2023"));
    EXPECT_EQ(shown(), std::vector<std::string>{"No Data For 2023"});
    EXPECT_EQ(ui_.questions()[0].icon, util::Icon::kStop);

    ui_ = {};
    ASSERT_TRUE(run(Operation::kBackup));
    // An empty 2023 folder in the data shows that the restore looks for the year in the backup.
    // The single message also shows that this check comes before the warning, so no answer is
    // queued.
    fs::create_directories(dir_ / "2023");
    const auto before = contents(dir_ / "2026");
    ui_ = {};
    EXPECT_FALSE(run(Operation::kRestore, "2023"));
    EXPECT_EQ(shown(), std::vector<std::string>{"No Data For 2023"});
    EXPECT_TRUE(entries(dir_ / "2023").empty());
    EXPECT_EQ(contents(dir_ / "2026"), before);
}

// Goes through backup::start instead of run(), because start is what adds the reindex after a
// restore. The same state is used twice, first cancelled and then confirmed.
TEST_F(BackupTest, ARestoreAsksOnceThenReplacesTheTablesAndIsFollowedByTheReindexOfTheSameYears) {
    ASSERT_TRUE(run(Operation::kBackup));
    // Taken before the damage below, so the restored tables are compared with the bytes that were
    // backed up.
    const auto saved_class = contents(back() / "CLASS");
    // Changes after the backup: a seaman deleted, a table gone, a file of the year changed.
    testing_support::write_file((dir_ / "2026" / "exp_crew.dbf").string(), "damaged");
    fs::remove(dir_ / "CLASS" / "ports.dbf");

    // Cancel: nothing is restored.
    ui_ = {};
    ui_.answer(util::Answer::kCancel);
    backup::BrState state = backup::initial_state("2026");
    state.operation = Operation::kRestore;
    {
        util::ScopedInteraction installed(ui_);
        EXPECT_FALSE(backup::start(state, settings_, progress_));
    }
    ASSERT_EQ(ui_.questions().size(), 1u);
    const util::Question warning = ui_.questions()[0];
    EXPECT_EQ(warning.text, "WARNING! All Changes Since Last Backup Will Be Lost ...");
    EXPECT_EQ(warning.buttons, util::Buttons::kOkCancel);
    EXPECT_EQ(warning.icon, util::Icon::kExclamation);
    // Cancel is the default button, so confirming without reading does not overwrite data.
    EXPECT_EQ(warning.resolved_default(), util::Answer::kCancel);
    EXPECT_EQ(testing_support::read_file((dir_ / "2026" / "exp_crew.dbf").string()), "damaged");
    // start clears the operation even when the user cancels, and again after success. It therefore
    // has to be set anew before the second call.
    EXPECT_EQ(state.operation, Operation::kNone);

    ui_ = {};
    ui_.answer(util::Answer::kOk);
    progress_ = {};
    state.operation = Operation::kRestore;
    {
        util::ScopedInteraction installed(ui_);
        EXPECT_TRUE(backup::start(state, settings_, progress_));
    }
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"WARNING! All Changes Since Last Backup Will Be Lost ...",
                                        "Restore Is Complete, Databases Will Be Reindexed ...",
                                        "Reindex Is Complete"}));
    // No queued answer may be left over: the one OK covers the whole sequence, and the reindex
    // asks for no confirmation of its own.
    EXPECT_EQ(ui_.answers_left(), 0u);
    EXPECT_EQ(state.operation, Operation::kNone);
    // Restored, then reindexed: the tables are those of the backup with fresh index files.
    for (const std::string& name : {"ports.dbf", "seamans.dbf", "shipfile.dbf"}) {
        EXPECT_EQ(testing_support::read_file((dir_ / "CLASS" / name).string()),
                  saved_class.at(name));
    }
    EXPECT_NE(testing_support::read_file((dir_ / "2026" / "exp_crew.dbf").string()), "damaged");
    // No .restoring entry may stay behind in the data folder after a successful restore.
    EXPECT_FALSE(fs::exists(dir_ / "CLASS" / ".restoring"));
    for (const fs::path& file : backup::files_of(dir_ / "2026")) {
        if (file.extension() != ".dbf") continue;
        auto faults = admin::verify_table(file.string());
        ASSERT_TRUE(faults.ok());
        // front() is reached only when the expectation fails, because the streamed text is not
        // evaluated on success. An empty fault list is therefore no problem here.
        EXPECT_TRUE(faults->empty()) << file << ": " << faults->front();
    }
    // The restore's folders, then the reindex's.
    EXPECT_EQ(progress_.folders,
              (std::vector<std::string>{"CLASS", "2026", "2025", "", "CLASS", "2026", "2025", ""}));
}

TEST_F(BackupTest, TheCompanyDruvLeavesClassOutOfBackupAndRestoreButNotOutOfTheReindex) {
    settings_.company_brief = "DRUV";
    ASSERT_TRUE(run(Operation::kBackup));
    EXPECT_EQ(entries(back()), (std::vector<std::string>{"2025", "2026"}));
    ui_ = {};
    ui_.answer(util::Answer::kOk);
    progress_ = {};
    backup::BrState state = backup::initial_state("2026");
    state.operation = Operation::kRestore;
    {
        util::ScopedInteraction installed(ui_);
        EXPECT_TRUE(backup::start(state, settings_, progress_));
    }
    // The first three entries are the restore without CLASS, the last four the reindex, which does
    // take CLASS.
    EXPECT_EQ(progress_.folders,
              (std::vector<std::string>{"2026", "2025", "", "CLASS", "2026", "2025", ""}));
    EXPECT_TRUE(backup::skips_class("VORN"));
    // The company name has to match as a whole: VORNIKEL begins with VORN but still has its CLASS
    // backed up.
    EXPECT_FALSE(backup::skips_class("VORNIKEL"));
    EXPECT_FALSE(backup::skips_class("DEMO"));
}

TEST_F(BackupTest, TheReindexGoesOnPastAnEmptyYearAndPacksOutDeletedRecords) {
    // The folder itself stays, so this is the case of a year that exists but holds no files.
    for (const fs::path& file : backup::files_of(dir_ / "2025")) fs::remove(file);
    const fs::path ports = dir_ / "CLASS" / "ports.dbf";
    uint32_t before = 0;
    {
        // The inner scope closes the table before the reindex, which needs the file for itself.
        // Record 2 is only marked here; the record count drops when the reindex packs the table.
        auto t = xbase::Table::open(ports.string(), {.exclusive = true});
        ASSERT_TRUE(t.ok());
        before = (*t)->record_count();
        ASSERT_GE(before, 2u);
        ASSERT_TRUE((*t)->go_to(2).ok());
        ASSERT_TRUE((*t)->mark_deleted().ok());
        ASSERT_TRUE((*t)->close().ok());
    }
    ASSERT_TRUE(run(Operation::kReindex));
    // The empty year gets its stop message, yet the run goes on to its final message and returns
    // true.
    EXPECT_EQ(shown(), (std::vector<std::string>{"No Data For 2025", "Reindex Is Complete"}));
    EXPECT_EQ(ui_.questions()[0].icon, util::Icon::kStop);
    // The bar went from the first table to the last of each folder and ended empty.
    ASSERT_EQ(progress_.parts.size(), 1u + 20 + 4 + 1);
    EXPECT_DOUBLE_EQ(progress_.parts[1], 1 / 20.0);
    EXPECT_DOUBLE_EQ(progress_.parts[20], 1.0);
    EXPECT_DOUBLE_EQ(progress_.parts[24], 1.0);
    // File names have no entry for the start value, so they run one behind the bar: left[0] goes
    // with parts[1], and left[20], the first table of 2026, with parts[21]. The catalogue counts
    // from 1, hence positions 1 and 21.
    EXPECT_EQ(progress_.left[0],
              settings_.program_folder + "\\CLASS\\" + storage::entry_at_position(1)->file);
    EXPECT_EQ(progress_.left[20],
              settings_.program_folder + "\\2026\\" + storage::entry_at_position(21)->file);
    auto t = xbase::Table::open(ports.string(), {.read_only = true});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->record_count(), before - 1);
    for (const std::string& folder : {"CLASS", "2026"}) {
        for (const fs::path& file : backup::files_of(dir_ / folder)) {
            std::string ext = file.extension().string();
            if (ext != ".dbf" || file.filename() == "namdow.dbf" ||
                file.filename() == "oiltype.dbf")
                continue;
            auto faults = admin::verify_table(file.string());
            ASSERT_TRUE(faults.ok()) << file;
            EXPECT_TRUE(faults->empty()) << file << ": " << faults->front();
        }
    }
}

TEST_F(BackupTest, AFullBackupDiskStopsTheBackupAndLeavesThePreviousBackupWhole) {
    ASSERT_TRUE(run(Operation::kBackup));
    const auto previous = contents(back() / "2026");
    const auto data = contents(dir_ / "2026");
    testing_support::write_file((dir_ / "2026" / "salary.dbf").string(), std::string(5000, 'x'));
    // Every path reports 4096 bytes free, less than the 5000 bytes just written to salary.dbf, so
    // the backup cannot get through the year even if CLASS were to fit.
    settings_.free_space = [](const fs::path&) { return std::optional<uintmax_t>(4096); };
    ui_ = {};
    EXPECT_FALSE(run(Operation::kBackup, "BASE26-25"));
    EXPECT_EQ(shown(), std::vector<std::string>{"Backup Disk Is Full"});
    // The old copy must survive in full, so a new one may take its place only after it has been
    // written completely.
    EXPECT_EQ(contents(back() / "2026"), previous);
    EXPECT_EQ(entries(back()), (std::vector<std::string>{"2025", "2026", "CLASS"}));
}

TEST_F(BackupTest, ARestoreThatFailsHalfWayLeavesTheProgramsFilesAsTheyWere) {
    ASSERT_TRUE(run(Operation::kBackup));
    // Makes the year differ from its backup in two ways, a missing file and a changed one. If the
    // failed restore had touched the year, either would show.
    fs::remove(dir_ / "2026" / "salary.cdx");
    testing_support::write_file((dir_ / "2026" / "crewls.dbf").string(), "changed");
    const auto before = contents(dir_ / "2026");
    int asked = 0;
    // Room for three files, then none.
    settings_.free_space = [&asked](const fs::path&) {
        // The first three calls report 2^30 bytes and the fourth and later ones 0, so the disk
        // fills up after copying has begun.
        return std::optional<uintmax_t>(++asked <= 3 ? uintmax_t(1) << 30 : 0);
    };
    ui_ = {};
    ui_.answer(util::Answer::kOk);
    EXPECT_FALSE(run(Operation::kRestore, "BASE26-25"));
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"WARNING! All Changes Since Last Backup Will Be Lost ...",
                                        "Restore Error: Disk Is Full"}));
    // CLASS has 40-odd files: it failed there, and the year is untouched.
    EXPECT_EQ(contents(dir_ / "2026"), before);
    // Equal names show that the failed restore left no half-written or temporary entries in CLASS.
    EXPECT_EQ(entries(dir_ / "CLASS"), entries(back() / "CLASS"));
}

TEST_F(BackupTest, ARestoreRemovesTheWorkingFilesOfTheTablesItReplaces) {
    ASSERT_TRUE(run(Operation::kBackup, "BASE26-25"));
    // A pack left sealed beside a table would be finished over the restored records.
    testing_support::write_file((dir_ / "2026" / "crewls.dbf.pak").string(), "old pack");
    testing_support::write_file((dir_ / "2026" / "crewls.cdx.new").string(), "old index");
    // Not a working file of any table, so it marks the limit of the clean-up: a restore does not
    // empty the folder first.
    testing_support::write_file((dir_ / "2026" / "other.txt").string(), "kept");
    ui_ = {};
    ui_.answer(util::Answer::kOk);
    ASSERT_TRUE(run(Operation::kRestore, "BASE26-25"));
    EXPECT_FALSE(fs::exists(dir_ / "2026" / "crewls.dbf.pak"));
    EXPECT_FALSE(fs::exists(dir_ / "2026" / "crewls.cdx.new"));
    EXPECT_TRUE(fs::exists(dir_ / "2026" / "other.txt"));
    EXPECT_TRUE(fs::exists(dir_ / "2026" / "crewlist.cdj"));  // the backup holds it
}

// With no folder there is nothing to overwrite, so the warning is left out and no answer is
// queued. The folder has to be removed whole, as the warning depends on it being there.
TEST_F(BackupTest, ARestoreIntoAMissingYearFolderMakesItWithoutTheWarning) {
    ASSERT_TRUE(run(Operation::kBackup));
    fs::remove_all(dir_ / "2025");
    ui_ = {};
    ASSERT_TRUE(run(Operation::kRestore, "2025"));
    EXPECT_EQ(shown(),
              std::vector<std::string>{"Restore Is Complete, Databases Will Be Reindexed ..."});
    // The whole folder can be compared, index files included, because run() stops after the
    // restore; the reindex that would rewrite them follows only through backup::start.
    EXPECT_EQ(contents(dir_ / "2025"), contents(back() / "2025"));
}

}  // namespace
}  // namespace backup_testing
