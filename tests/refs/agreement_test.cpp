// The agreement's rules without a window: the proposal of a new period, the coupling of the base
// currency and own-expense marks, the charterer rule, and the writing of the lines through a store
// that records what it is asked.
#include <gtest/gtest.h>

#include <map>

#include "refs/agreement.h"

namespace {

using refs::Agreement;
using refs::AgreementItem;

// The three marks of an item compared as one value, so a test states them all at once. The braces
// are positional: base, own, inc.
struct Marks {
    bool base, own, inc;
    bool operator==(const Marks&) const = default;
};

Marks marks_of(const AgreementItem& item) {
    return {item.base, item.own, item.inc};
}

// Items come out as T000, T001 and so on. Each starts with a non-empty line code such as OLD0, so
// a test can tell whether the code under test emptied it.
Agreement of_types(int count) {
    Agreement agreement;
    for (int i = 0; i < count; ++i) {
        AgreementItem item;
        item.kod_typ = "T00" + std::to_string(i);
        item.name = "Item " + std::to_string(i);
        item.kod_line = "OLD" + std::to_string(i);
        agreement.items.push_back(item);
    }
    return agreement;
}

TEST(Agreement, ANewPeriodProposesTheFirstTwoItemsInTheNationalCurrency) {
    Agreement agreement = of_types(5);
    refs::propose_items(agreement);
    for (size_t i = 0; i < agreement.items.size(); ++i) {
        SCOPED_TRACE(i);
        // With five items, 0 and 1 are expected with base false and 2 to 4 with base true; own and
        // inc are set on all five.
        EXPECT_EQ(marks_of(agreement.items[i]), (Marks{i >= 2, true, true}));
        // The OLD codes must be gone: an item with an empty line code gets a line of its own on
        // saving, while one with a code goes to the existing line.
        EXPECT_EQ(agreement.items[i].kod_line, "");
        EXPECT_EQ(agreement.items[i].kod_typ, "T00" + std::to_string(i));
    }
}

TEST(Agreement, TheNationalCurrencyKeepsAnItemTheOwnersExpense) {
    Agreement agreement = of_types(1);
    agreement.chartered = true;
    agreement.items[0] = {"T000", "Item", "", true, true, true};
    // The answer says whether the box's value was accepted, not what the mark now is: here it is
    // true while own becomes false.
    EXPECT_TRUE(refs::set_own(agreement, 0, false));  // in the base currency it follows the box
    EXPECT_EQ(marks_of(agreement.items[0]), (Marks{true, false, true}));
    refs::set_base(agreement, 0, false);  // the national currency sets it
    EXPECT_EQ(marks_of(agreement.items[0]), (Marks{false, true, true}));
    EXPECT_FALSE(refs::set_own(agreement, 0, false));  // and it cannot be cleared
    EXPECT_EQ(marks_of(agreement.items[0]), (Marks{false, true, true}));
    refs::set_base(agreement, 0, true);  // back in the base currency it stays until cleared
    EXPECT_EQ(marks_of(agreement.items[0]), (Marks{true, true, true}));
    refs::set_included(agreement, 0, false);
    EXPECT_EQ(marks_of(agreement.items[0]), (Marks{true, true, false}));
    // A position outside the list changes nothing.
    refs::set_base(agreement, 3, false);
    EXPECT_FALSE(refs::set_own(agreement, 3, true));
}

TEST(Agreement, WithoutAChartererEveryItemIsTheOwnersAndAChartererChangesNoMark) {
    Agreement agreement = of_types(3);
    agreement.items[1].base = true;
    agreement.items[2].inc = true;
    refs::apply_charterer_rule(agreement, false);
    EXPECT_FALSE(agreement.chartered);
    for (const AgreementItem& item : agreement.items) EXPECT_TRUE(item.own);
    // Only own was raised by the rule; base stays set and inc stays clear, as they were before the
    // call.
    EXPECT_EQ(marks_of(agreement.items[1]), (Marks{true, true, false}));
    // Cleared by hand so that the next call, now with a charterer, would show if it set own again.
    agreement.items[1].own = false;
    refs::apply_charterer_rule(agreement, true);
    EXPECT_TRUE(agreement.chartered);
    EXPECT_FALSE(agreement.items[1].own);
}

// Lines by code; records every call.
class RecordingStore final : public refs::AgreementStore {
  public:
    std::vector<AgreementItem> types;
    // In these stored items `name` holds the period's code, not the item's name; find_line
    // compares it with kod_f.
    std::map<std::string, AgreementItem> lines;  // by kod_line
    std::vector<std::string> calls;
    std::string refuse_lock;  // a line whose lock is refused
    bool refuse_append = false;
    std::string failing_write;  // the type whose marks cannot be written
    // The line that write_marks and unlock_line act on, neither of which is told a code. lock_line
    // and add_line set it, so one of them must succeed first.
    std::string current;
    int next_code = 1;

    std::vector<AgreementItem> item_types() override { return types; }
    // Both the period and the type must match. The map is walked in code order, so of two matching
    // lines the lower code is answered, as a copy.
    std::optional<AgreementItem> find_line(const std::string& kod_f,
                                           const std::string& kod_typ) override {
        for (const auto& [code, line] : lines) {
            if (line.name == kod_f && line.kod_typ == kod_typ) return line;
        }
        return std::nullopt;
    }
    // False has two meanings, told apart by `refused`: true means the line exists for the caller
    // but its lock was denied, false means there is no such line. Saving skips the item in the
    // first case and adds a new line in the second.
    bool lock_line(const std::string& kod_line, bool& refused) override {
        calls.push_back("lock " + kod_line);
        refused = kod_line == refuse_lock;
        // On either failure `current` keeps its earlier value, so a write made regardless would
        // land on the wrong line.
        if (refused || !lines.count(kod_line)) return false;
        current = kod_line;
        return true;
    }
    // A new line counts as held at once: it becomes `current`, and write and unlock follow without
    // a lock call. An empty code means the append was refused; the attempt is recorded even then.
    std::string add_line(const std::string& kod_f, const std::string& kod_typ) override {
        calls.push_back("add " + kod_typ);
        if (refuse_append) return {};
        const std::string code = "NEW" + std::to_string(next_code++);
        lines[code] = {kod_typ, kod_f, code, false, false, false};
        current = code;
        return code;
    }
    xbase::Status write_marks(const AgreementItem& item) override {
        calls.push_back("write " + current);
        // Returns before any mark is copied, but after the call was recorded, so the attempt shows
        // in `calls`.
        if (item.kod_typ == failing_write) return {xbase::ErrorKind::kIo, "tabtyp.dbf: no room"};
        AgreementItem& line = lines[current];
        line.base = item.base;
        line.own = item.own;
        line.inc = item.inc;
        return {};
    }
    xbase::Status unlock_line() override {
        calls.push_back("unlock " + current);
        return {};
    }
};

TEST(Agreement, LoadsTheMarksOfThePeriodsLinesAndNoneForATypeWithoutOne) {
    RecordingStore store;
    store.types = {{"BASI", "Basic", "", false, false, false},
                   {"BONU", "Bonus", "", false, false, false}};
    store.lines["L001"] = {"BASI", "F001", "L001", true, false, true};
    // Same type as the second item and every mark set, so a lookup that ignored the period would
    // show up in the checks below.
    store.lines["L002"] = {"BONU", "F002", "L002", true, true, true};  // another period's
    const Agreement agreement = refs::load_agreement(store, "F001", true);
    ASSERT_EQ(agreement.items.size(), 2u);
    EXPECT_TRUE(agreement.chartered);
    EXPECT_EQ(agreement.items[0].kod_line, "L001");
    EXPECT_EQ(marks_of(agreement.items[0]), (Marks{true, false, true}));
    EXPECT_EQ(agreement.items[1].kod_line, "");
    EXPECT_EQ(marks_of(agreement.items[1]), (Marks{false, false, false}));
    // A period not yet saved has no lines.
    EXPECT_EQ(refs::load_agreement(store, "", false).items[0].kod_line, "");
}

TEST(Agreement, SavesEachItemUnderItsLockAndANewLineOnlyWhereThereIsNone) {
    RecordingStore store;
    store.lines["L001"] = {"BASI", "F001", "L001", false, false, false};
    store.lines["L003"] = {"OVER", "F001", "L003", false, false, false};
    Agreement agreement;
    agreement.items = {{"BASI", "Basic", "L001", true, true, true},
                       {"BONU", "Bonus", "", false, true, false},
                       {"OVER", "Overtime", "L003", true, false, true},
                       {"GONE", "Gone", "L009", false, true, true}};  // its line was deleted
    // L003 exists but is refused, whereas L009 was never put in the store: the two false answers
    // of lock_line in one save.
    store.refuse_lock = "L003";
    EXPECT_TRUE(refs::save_agreement(store, agreement, "F001").ok());
    // BONU has no code, so it is added without a lock and takes NEW1. L003 stops at its lock. L009
    // fails its lock without refusal, so GONE is added and takes NEW2.
    const std::vector<std::string> expected = {
        "lock L001", "write L001", "unlock L001", "add BONU",   "write NEW1", "unlock NEW1",
        "lock L003", "lock L009",  "add GONE",    "write NEW2", "unlock NEW2"};
    EXPECT_EQ(store.calls, expected);
    EXPECT_EQ(marks_of(store.lines["L001"]), (Marks{true, true, true}));
    EXPECT_EQ(agreement.items[1].kod_line, "NEW1");  // the item keeps its new line
    EXPECT_EQ(store.lines["NEW1"].name, "F001");
    EXPECT_EQ(marks_of(store.lines["L003"]), (Marks{false, false, false}));  // refused: untouched
    EXPECT_EQ(agreement.items[3].kod_line, "NEW2");
}

TEST(Agreement, ARefusedAppendWritesNoLineAndAFailedWriteIsAnsweredAfterTheOthers) {
    RecordingStore store;
    store.refuse_append = true;
    Agreement agreement;
    agreement.items = {{"BASI", "Basic", "", true, true, true}};
    // A refused append is not reported as an error; the item is passed over and keeps its empty
    // code.
    EXPECT_TRUE(refs::save_agreement(store, agreement, "F001").ok());
    EXPECT_EQ(store.calls, (std::vector<std::string>{"add BASI"}));
    EXPECT_EQ(agreement.items[0].kod_line, "");

    RecordingStore failing;
    failing.failing_write = "BASI";
    agreement.items = {{"BASI", "Basic", "", true, true, true},
                       {"BONU", "Bonus", "", false, true, true}};
    const xbase::Status saved = refs::save_agreement(failing, agreement, "F001");
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.message(), "tabtyp.dbf: no room");
    // The failed write of NEW1 is still followed by its unlock, and BONU is then saved in full;
    // the error is held back until the end.
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"add BASI", "write NEW1", "unlock NEW1",
                                                       "add BONU", "write NEW2", "unlock NEW2"}));
    EXPECT_TRUE(failing.lines["NEW2"].own);
}

}  // namespace
