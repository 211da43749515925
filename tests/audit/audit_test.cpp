// The audit trail on the demo company: every kind of change through the save step of the screens,
// the month-end batch (tidvarn-admin salary-lists), acceptance, posting and deletion leaves the
// rows it should with the old and new values as shown; eight processes changing one record at
// once lose no row and keep the rows in the order of the changes; a trail that cannot be written
// lets the change through and says so once; the reindex keeps every row; the CSV command reads
// them back newest first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "admin/audit_command.h"
#include "admin/backup_commands.h"
#include "admin/installation.h"
#include "admin/salary_lists_command.h"
#include "app/save_step.h"
#include "app/storage_edit_store.h"
#include "audit/history_view.h"
#include "audit/store.h"
#include "audit/trail.h"
#include "platform/xbase/table.h"
#include "salary/header.h"
#include "salary/lists_view.h"
#include "storage/storage.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/dates.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using audit::Kind;
using audit::Row;
using testing_support::TempDir;
using xbase::Date;
using xbase::Decimal;
using xbase::Value;

constexpr const char* kYear = "2031";

// One expected row: table, field, old value, new value, kind (the code is checked apart).
struct Expected {
    std::string table, field, old_value, new_value;
    Kind kind;
    friend bool operator==(const Expected&, const Expected&) = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << e.table << "." << e.field << " [" << e.old_value << "] -> [" << e.new_value
               << "] " << audit::kind_name(e.kind);
}

Expected expected_of(const Row& r) {
    return {r.table, r.field, r.old_value, r.new_value, r.kind};
}

// Every row of the trail in the order written.
std::vector<Row> all_rows() {
    auto rows = audit::read_rows({});
    EXPECT_TRUE(rows.ok()) << rows.status().message();
    std::vector<Row> out = rows.ok() ? *rows : std::vector<Row>();
    std::reverse(out.begin(), out.end());
    return out;
}

// The rows written since `before` rows were there.
std::vector<Row> rows_since(size_t before) {
    std::vector<Row> rows = all_rows();
    return std::vector<Row>(
        rows.begin() + static_cast<std::ptrdiff_t>(std::min(before, rows.size())), rows.end());
}

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The first seaman of the register: its code and family name as stored.
std::pair<std::string, std::string> first_seaman() {
    storage::TableHandle seamen("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
    EXPECT_TRUE(seamen);
    return {storage::field_text(*seamen, "kod_man"), storage::field_trimmed(*seamen, "fam_name")};
}

// Saves the seaman `kod_man` through the screens' save step with `fam_name` as family name.
bool save_family_name(const std::string& kod_man, const std::string& fam_name) {
    app::SaveTarget target;
    target.alias = "SEAMANS";
    target.table = "SEAMANS";
    target.tag = "kod_man";
    target.code = kod_man;
    storage::TableHandle seamen("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
    if (!seamen || !storage::seek_key(*seamen, kod_man)) return false;
    auto m = xbase::MemoryRecord::scatter(*seamen);
    if (!m.ok()) return false;
    m->set("fam_name", Value::Text(fam_name));
    return app::save_record(app::storage_edit_store(), target, *m, nullptr).saved;
}

class AuditTrail : public ::testing::Test {
  protected:
    AuditTrail() {
        EXPECT_TRUE(testing_support::make_demo_installation(dir_, scratch_, kYear).ok());
    }

    void open() {
        auto opened = admin::Installation::open(dir_, kYear);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        installation_ = std::move(*opened);
    }

    TempDir scratch_;
    fs::path dir_ = scratch_.path() / "inst";
    std::unique_ptr<admin::Installation> installation_;
};

TEST_F(AuditTrail, TheDemoLeavesNoRowsOfItsOwnMaking) {
    open();
    EXPECT_TRUE(fs::exists(dir_ / "CLASS" / "audit.dbf"));
    EXPECT_TRUE(all_rows().empty());
}

TEST_F(AuditTrail, EveryKindOfChangeLeavesTheRowsItShould) {
    open();
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    audit::ScopedTrail trail("CLERK");
    const auto [kod_man, family] = first_seaman();
    ASSERT_FALSE(family.empty());
    std::string medic;
    {
        storage::TableHandle seamen("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        ASSERT_TRUE(storage::seek_key(*seamen, kod_man));
        const Date d = storage::field_date(*seamen, "medic");
        medic = d.empty() ? std::string() : d.to_dmy();
    }

    struct Case {
        const char* name;
        std::function<void()> change;
        // The rows the change leaves, in order; an empty list with `at_least` checks only those.
        std::vector<Expected> rows;
        std::string code;  // the record's code every row names
    };
    Date today = util::today();
    const Case cases[] = {
        {"a register entry edited through the save step",
         [&] { ASSERT_TRUE(save_family_name(kod_man, "NEWNAME")); },
         {{"SEAMANS", "fam_name", family, "NEWNAME", Kind::kChange}},
         kod_man},
        {"saved again unchanged: no row",
         [&] { ASSERT_TRUE(save_family_name(kod_man, "NEWNAME")); },
         {},
         kod_man},
        {"a memo and a date written by the logic under the record's lock",
         [&] {
             storage::TableHandle seamen("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
             ASSERT_TRUE(storage::seek_key(*seamen, kod_man));
             ASSERT_TRUE(seamen.lock().ok());
             ASSERT_TRUE(seamen->put("refer", Value::Text("Good seaman")).ok());
             ASSERT_TRUE(seamen->put("medic", Value::OfDate(*Date::from_ymd(2027, 3, 1))).ok());
             ASSERT_TRUE(seamen.unlock().ok());
         },
         {{"SEAMANS", "medic", medic, "01.03.2027", Kind::kChange},
          {"SEAMANS", "refer", "", "11 bytes, " + std::string(32, '?'), Kind::kChange}},
         kod_man},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = all_rows().size();
        c.change();
        const std::vector<Row> rows = rows_since(before);
        ASSERT_EQ(rows.size(), c.rows.size());
        // The memo is shown as its length and digest: never its text.
        std::vector<Expected> got, want = c.rows;
        std::sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.field < b.field; });
        for (const Row& r : rows) {
            Expected e = expected_of(r);
            if (e.new_value.find(" bytes, ") != std::string::npos) {
                EXPECT_EQ(e.new_value.size(), std::string("11 bytes, ").size() + 32);
                e.new_value = e.new_value.substr(0, 10) + std::string(32, '?');
            }
            got.push_back(e);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.user, "CLERK");
            EXPECT_EQ(r.date, today);
            EXPECT_EQ(r.time.size(), 8u);
        }
        std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.field < b.field; });
        EXPECT_EQ(got, want);
    }
    EXPECT_TRUE(ui.shown_texts().empty());
}

// The month-end batch, then acceptance with its posting, then the list's deletion with its
// entry: each record's rows hold its values as shown, under the kind of the operation.
TEST_F(AuditTrail, TheMonthEndBatchAcceptanceAndDeletionLeaveOneRowPerFieldChanged) {
    std::ostringstream out, err;
    {
        audit::ScopedTrail trail("BATCH");
        ASSERT_EQ(
            admin::run_salary_lists({dir_.string(), "--year", kYear, "--month", "3"}, out, err), 0)
            << err.str();
    }
    open();
    std::istringstream first_line(out.str());
    std::string line;
    std::getline(first_line, line);
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 5u) << out.str();
    const std::string kod_crls = *storage::code_from_hex(cells[1]);
    const std::vector<Row> made = all_rows();
    for (const Row& r : made) EXPECT_EQ(r.user, "BATCH");

    // The header was added with its values, and its amount then set to the lines' total; the
    // lines and items, written as one batch each, have one row each, without values.
    auto rows_of = [](const std::vector<Row>& rows, const std::string& table,
                      const std::string& code) {
        std::vector<Row> out;
        for (const Row& r : rows)
            if (r.table == table && r.code == code) out.push_back(r);
        return out;
    };
    auto value_of = [](const std::vector<Row>& rows, const std::string& field) {
        for (const Row& r : rows)
            if (r.field == field) return r.new_value;
        return std::string("(none)");
    };
    const std::vector<Row> header = rows_of(made, "CREWLS", kod_crls);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header.front().kind, Kind::kAdd);
    EXPECT_EQ(value_of(header, "kod_crls"), hex(kod_crls));
    EXPECT_EQ(value_of(header, "nmonth"), "3");
    EXPECT_EQ(value_of(header, "dat_from"), "01.03.2031");
    EXPECT_EQ(header.back().field, "amount");
    EXPECT_EQ(header.back().new_value, cells[4]);
    EXPECT_EQ(header.back().kind, Kind::kChange);
    int lines = 0;
    {
        storage::TableHandle t("CREWLIST", "kod_crls", storage::TableHandle::kOwnHandle, kYear);
        ASSERT_TRUE(storage::seek_key(*t, kod_crls));
        for (; !t->eof() && storage::field_text(*t, "kod_crls") == kod_crls; (void)t->skip()) {
            ++lines;
            const std::vector<Row> line_rows =
                rows_of(made, "CREWLIST", storage::field_text(*t, "kod_crew"));
            ASSERT_EQ(line_rows.size(), 1u);
            EXPECT_EQ(expected_of(line_rows[0]), (Expected{"CREWLIST", "", "", "", Kind::kAdd}));
        }
    }
    EXPECT_EQ(lines, std::stoi(cells[3]));

    // Accepted: the header's acceptance fields under "accept" (the currency and rate were the
    // list's from its making), the ledger entry under "post".
    audit::ScopedTrail trail("CLERK");
    size_t before = all_rows().size();
    ASSERT_TRUE(salary::accept_list(kod_crls, kYear, *Date::from_ymd(2031, 4, 2), Decimal(1000),
                                    Decimal(1), {})
                    .ok());
    std::vector<Row> accepted = rows_since(before);
    const std::vector<Row> acceptance = rows_of(accepted, "CREWLS", kod_crls);
    std::vector<Expected> got;
    for (const Row& r : acceptance) got.push_back(expected_of(r));
    std::string p_kod;
    for (const Row& r : accepted)
        if (r.table == "EXP_CREW") p_kod = r.code;
    ASSERT_FALSE(p_kod.empty());
    EXPECT_EQ(got, (std::vector<Expected>{
                       {"CREWLS", "acc_date", "", "02.04.2031", Kind::kAccept},
                       {"CREWLS", "acc_amo", "", "1000.00", Kind::kAccept},
                       {"CREWLS", "acc_amodm", "", "1000.00", Kind::kAccept},
                       {"CREWLS", "acc_pkod", "", hex(p_kod), Kind::kAccept},
                   }));
    const std::vector<Row> entry = rows_of(accepted, "EXP_CREW", p_kod);
    ASSERT_EQ(entry.size() + acceptance.size(), accepted.size());
    for (const Row& r : entry) EXPECT_EQ(r.kind, Kind::kPost);
    EXPECT_EQ(value_of(entry, "kod_crls"), hex(kod_crls));
    EXPECT_EQ(value_of(entry, "amount"), "1000.00");
    EXPECT_EQ(value_of(entry, "dat_exp"), "02.04.2031");

    // Deleted: every line, item, the entry and the header, each field that had a value.
    before = all_rows().size();
    ASSERT_TRUE(salary::delete_list(kod_crls, kYear, nullptr).ok());
    const std::vector<Row> deleted = rows_since(before);
    for (const Row& r : deleted) {
        EXPECT_EQ(r.kind, Kind::kDelete) << r.table << "." << r.field;
        EXPECT_EQ(r.new_value, "");
        EXPECT_NE(r.old_value, "");
    }
    const std::vector<Row> entry_gone = rows_of(deleted, "EXP_CREW", p_kod);
    ASSERT_EQ(entry_gone.size(), entry.size());  // every field the posting gave a value
    for (const Row& r : entry_gone)
        if (r.field == "amount") EXPECT_EQ(r.old_value, "1000.00");
    const std::vector<Row> header_gone = rows_of(deleted, "CREWLS", kod_crls);
    ASSERT_FALSE(header_gone.empty());
    EXPECT_EQ(deleted.back().table, "CREWLS");  // the header last, as the deletion goes
    for (const Row& r : header_gone)
        if (r.field == "acc_amo") EXPECT_EQ(r.old_value, "1000.00");

    // The History of changes of the header: newest first, its field filter.
    auto history = audit::open_history("CREWLS", kod_crls);
    ASSERT_TRUE(history.ok());
    EXPECT_EQ(history->rows.front().kind, Kind::kDelete);
    EXPECT_EQ(history->rows.back().kind, Kind::kAdd);
    const audit::HistoryState amounts = audit::choose_field(*history, "acc_amo");
    const std::vector<Row> shown = audit::shown_rows(amounts);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, Kind::kDelete);
    EXPECT_EQ(shown[1].kind, Kind::kAccept);
    EXPECT_EQ(audit::history_caption(amounts), "CREWLS " + hex(kod_crls) + ": 2 changes");
    // Named by its screen, the list is shown by that name instead of its code.
    auto named = audit::open_history("CREWLS", kod_crls, "Salary list 01.12.2026-31.12.2026 ");
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(audit::history_caption(audit::choose_field(*named, "acc_amo")),
              "Salary list 01.12.2026-31.12.2026: 2 changes");
    auto nothing = audit::open_history("CREWLS", std::string(4, '\x7f'), "Salary list X");
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(audit::history_caption(*nothing), "Salary list X: no changes recorded");
}

// tidvarn-admin audit: the rows as CSV, newest first, chosen by table, user and dates.
TEST_F(AuditTrail, TheCommandWritesTheChosenRowsAsCsvNewestFirst) {
    open();
    const auto [kod_man, family] = first_seaman();
    {
        audit::ScopedTrail trail("ANNA");
        ASSERT_TRUE(save_family_name(kod_man, "FIRST"));
    }
    {
        audit::ScopedTrail trail("BORIS");
        ASSERT_TRUE(save_family_name(kod_man, "SECOND"));
    }
    installation_.reset();
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> lines;  // after the head line
    };
    const std::string day = "2026-12-24";
    const std::string code = hex(kod_man);
    const std::string second = day + ",";
    const Case cases[] = {
        {{},
         {"SEAMANS," + code + ",fam_name,FIRST,SECOND,change",
          "SEAMANS," + code + ",fam_name," + family + ",FIRST,change"}},
        {{"--user", "anna"}, {"SEAMANS," + code + ",fam_name," + family + ",FIRST,change"}},
        {{"--table", "SEAMANS", "--code", code, "--field", "fam_name", "--user", "BORIS"},
         {"SEAMANS," + code + ",fam_name,FIRST,SECOND,change"}},
        {{"--table", "CREWLS"}, {}},
        {{"--from", "2026-12-25"}, {}},
        {{"--from", "2026-12-24", "--till", "2026-12-24", "--user", "BORIS"},
         {"SEAMANS," + code + ",fam_name,FIRST,SECOND,change"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {dir_.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::ostringstream out, err;
        ASSERT_EQ(admin::run_audit(args, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line,
                  "\xEF\xBB\xBF"
                  "date,time,user,table,code,field,old value,new value,kind\r");
        std::vector<std::string> got;
        while (std::getline(lines, line)) {
            ASSERT_GT(line.size(), 30u) << line;
            EXPECT_EQ(line.substr(0, 11), day + ",") << line;
            // date,time,user, then the rest
            const size_t user_end = line.find(',', 20);
            got.push_back(line.substr(user_end + 1, line.size() - user_end - 2));
        }
        EXPECT_EQ(got, c.lines) << testing::PrintToString(c.options);
    }
    std::ostringstream out, err;
    EXPECT_EQ(admin::run_audit({dir_.string(), "--code", "abcd"}, out, err), 2);
    EXPECT_EQ(admin::run_audit({dir_.string(), "--table", "NOSUCH"}, out, err), 2);
    EXPECT_EQ(admin::run_audit({dir_.string(), "--from", "24.12.2026"}, out, err), 2);
}

// Eight workstations change one seaman's family name at once, each many times: every change
// leaves its row, and the rows follow each other as the changes did (each row's old value is the
// row before's new value), because each is written under the record's lock.
TEST_F(AuditTrail, EightProcessesChangingOneRecordLoseNoRowAndKeepTheirOrder) {
    open();
    const std::string kod_man = first_seaman().first;
    const std::string family = first_seaman().second;
    installation_.reset();
    constexpr int kProcesses = 8, kChanges = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(testing_support::spawn([&, p] {
            auto installation = admin::Installation::open(dir_, kYear);
            if (!installation.ok()) return 2;
            util::ScriptedInteraction ui;
            util::ScopedInteraction installed(ui);
            audit::ScopedTrail trail("WS" + std::to_string(p));
            for (int n = 0; n < kChanges; ++n) {
                if (!save_family_name(kod_man, "P" + std::to_string(p) + "N" + std::to_string(n)))
                    return 3;
            }
            return trail.trail().failed() ? 4 : 0;
        }));
    }
    for (pid_t child : children) EXPECT_EQ(testing_support::wait_for(child), 0);
    open();
    const std::vector<Row> rows = all_rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kProcesses * kChanges));
    std::string previous = family;
    std::map<std::string, int> per_user;
    for (const Row& r : rows) {
        EXPECT_EQ(r.field, "fam_name");
        EXPECT_EQ(r.old_value, previous);
        previous = r.new_value;
        ++per_user[r.user];
        EXPECT_EQ(r.new_value.substr(0, 1 + r.user.size() - 2), "P" + r.user.substr(2));
    }
    EXPECT_EQ(per_user.size(), static_cast<size_t>(kProcesses));
    for (const auto& [user, count] : per_user) EXPECT_EQ(count, kChanges) << user;
    EXPECT_EQ(previous, first_seaman().second);
}

// AUDIT made read-only: the change is saved, the failure told once, later changes saved quietly.
TEST_F(AuditTrail, AChangeWhoseTrailCannotBeWrittenIsSavedAndToldOnce) {
    const fs::path audit_file = dir_ / "CLASS" / "audit.dbf";
    open();
    const std::string kod_man = first_seaman().first;
    installation_.reset();
    // Read-only for a user that is not root (root writes through any mode): the check runs as
    // "nobody" when the tests run as root.
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(scratch_.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(audit_file,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const pid_t child = testing_support::spawn([&] {
        if (as_root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
        auto installation = admin::Installation::open(dir_, kYear);
        if (!installation.ok()) return 3;
        util::ScriptedInteraction ui;
        util::ScopedInteraction installed(ui);
        audit::ScopedTrail trail("CLERK");
        if (!save_family_name(kod_man, "FIRST") || !save_family_name(kod_man, "SECOND")) return 4;
        const std::vector<std::string> texts = ui.shown_texts();
        if (texts.size() != 1) return 5;
        if (texts[0].rfind("The change was saved, but the history of changes could not be "
                           "written: ",
                           0) != 0)
            return 6;
        if (ui.questions().front().icon != util::Icon::kExclamation) return 7;
        return trail.trail().failed() ? 0 : 8;
    });
    ASSERT_EQ(testing_support::wait_for(child), 0);
    open();
    EXPECT_EQ(first_seaman().second, "SECOND");
    EXPECT_TRUE(all_rows().empty());
}

// The reindex carries AUDIT: made when missing, every row kept (never packed).
TEST_F(AuditTrail, TheReindexKeepsEveryRowAndMakesAMissingTrail) {
    open();
    const auto [kod_man, family] = first_seaman();
    {
        audit::ScopedTrail trail("CLERK");
        ASSERT_TRUE(save_family_name(kod_man, "FIRST"));
        ASSERT_TRUE(save_family_name(kod_man, "SECOND"));
    }
    // A row marked deleted by some other program stays too.
    {
        auto t = xbase::Table::open((dir_ / "CLASS" / "audit.dbf").string(), {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->go_top().ok());
        ASSERT_TRUE((*t)->mark_deleted().ok());
        ASSERT_TRUE((*t)->close().ok());
    }
    EXPECT_TRUE(storage::reindex_tables({}).empty());
    {
        auto t = xbase::Table::open((dir_ / "CLASS" / "audit.dbf").string(), {.read_only = true});
        ASSERT_TRUE(t.ok());
        EXPECT_EQ((*t)->record_count(), 2u);
    }
    fs::remove(dir_ / "CLASS" / "audit.dbf");
    EXPECT_TRUE(storage::reindex_tables({}).empty());
    EXPECT_TRUE(fs::exists(dir_ / "CLASS" / "audit.dbf"));
}

// Backup and restore carry AUDIT with the reference folder, every row (a demo of this year: the
// backup takes CLASS, this year and the year before).
TEST(AuditBackup, BackupAndRestoreCarryTheTrail) {
    TempDir scratch;
    const fs::path dir = scratch.path() / "inst";
    ASSERT_TRUE(testing_support::make_demo_installation(dir, scratch).ok());
    std::string kod_man, family;
    {
        auto installation = admin::Installation::open(dir, "2026");
        ASSERT_TRUE(installation.ok());
        std::tie(kod_man, family) = first_seaman();
        audit::ScopedTrail trail("CLERK");
        ASSERT_TRUE(save_family_name(kod_man, "FIRST"));
    }
    const std::string saved = scratch.path() / "saved";
    std::ostringstream out, err;
    ASSERT_EQ(admin::run_backup_command("backup", {dir.string(), "--to", saved}, out, err), 0)
        << err.str();
    fs::remove(dir / "CLASS" / "audit.dbf");
    ASSERT_EQ(admin::run_backup_command("restore", {dir.string(), "--from", saved}, out, err), 0)
        << err.str();
    auto installation = admin::Installation::open(dir, "2026");
    ASSERT_TRUE(installation.ok());
    const std::vector<Row> rows = all_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(expected_of(rows[0]),
              (Expected{"SEAMANS", "fam_name", family, "FIRST", Kind::kChange}));
}

}  // namespace
