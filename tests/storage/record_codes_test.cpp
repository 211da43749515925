// Record codes: the increment, the counter table, overflow, and several processes at once.
#include <fcntl.h>

#include <map>
#include <optional>
#include <set>

#include "storage/record_codes.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

// Checks the four-byte codes that number records, from the plain increment up to eight processes
// sharing one counter table. The tests on the table write it with a chosen last code per family,
// draw with new_name or new_names, and read it back through counters(), which opens the file apart
// from the workspace. The stored value is the last code handed out, so the next draw starts one
// step after it. In the multi-process tests draw_codes runs in each child with a context of its
// own and leaves its codes in a file, which the parent reads once the child has ended.
std::string bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

TEST(NextRecordCode, IncrementSkipsBlankAndQuotesAndCarries) {
    struct Case {
        std::string from, to;
    };
    // Each place runs from 15 to 255 and passes over 32, 34 and 39, so 31 steps to 33, 33 to 35
    // and 38 to 40. A place at 255 falls back to 15 and moves the place on its left one step, with
    // the same gaps: {15, 15, 31, 255} gives {15, 15, 33, 15}. An empty or blank code counts as
    // four 15s, so the first code drawn ends in 16.
    const Case cases[] = {
        {"", bytes({15, 15, 15, 16})},
        {"    ", bytes({15, 15, 15, 16})},
        {bytes({15, 15, 15, 31}), bytes({15, 15, 15, 33})},
        {bytes({15, 15, 15, 33}), bytes({15, 15, 15, 35})},
        {bytes({15, 15, 15, 38}), bytes({15, 15, 15, 40})},
        {bytes({15, 15, 15, 254}), bytes({15, 15, 15, 255})},
        {bytes({15, 15, 15, 255}), bytes({15, 15, 16, 15})},
        {bytes({15, 15, 31, 255}), bytes({15, 15, 33, 15})},
        {bytes({15, 255, 255, 255}), bytes({16, 15, 15, 15})},
        {bytes({254, 255, 255, 255}), bytes({255, 15, 15, 15})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_record_code(c.from), c.to);
    }
    // With all four places at 255 there is nowhere left to carry, so the result is nullopt and
    // does not wrap round to codes already used.
    EXPECT_EQ(next_record_code(bytes({255, 255, 255, 255})), std::nullopt);
    // Every code of a place is 15-255 without 32, 34 and 39: 238 of them.
    std::string code = bytes({15, 15, 15, 15});
    int steps = 0;
    do {
        code = *next_record_code(code);
        ++steps;
        for (char ch : code) {
            const int v = static_cast<unsigned char>(ch);
            EXPECT_TRUE(v >= 15 && v != 32 && v != 34 && v != 39) << v;
        }
    } while (code != bytes({15, 15, 16, 15}));
    // From a last place of 15, 237 steps reach 255 and one more carries into the third place.
    EXPECT_EQ(steps, 238);
}

class RecordCodeTest : public StorageTest {
  protected:
    fs::path counter() const { return klas() / "ACC_INF.DBF"; }
    void make_counter(const std::vector<Row>& rows = {}) {
        write_rows(counter(), layout_of("ACC_INF"), rows);
    }
    std::map<std::string, std::string> counters() {
        std::map<std::string, std::string> out;
        auto t = xbase::Table::open(counter().string(), {.read_only = true});
        EXPECT_TRUE(t.ok());
        int records = 0;
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            out[(*t)->get("typ_inf")->text()] = (*t)->get("cur_key")->text();
            ++records;
        }
        // A second record of a family would overwrite the first in the map, so the number of
        // records read is compared with the number of families.
        EXPECT_EQ(records, static_cast<int>(out.size())) << "a family has two counter records";
        return out;
    }
};

TEST_F(RecordCodeTest, FirstUseAndFamiliesAdvanceIndependently) {
    make_counter({{{"typ_inf", text("SCRW")}, {"cur_key", text(bytes({15, 15, 15, 31}))}}});
    make_table("PORTS");
    ASSERT_EQ(opn_basa("PORTS"), "PORTS");
    // The stored 31 is the last code used, and 32 is skipped, so the next one is 33.
    EXPECT_EQ(new_name("SCRW"), bytes({15, 15, 15, 33}));
    EXPECT_EQ(new_name("POSI"), bytes({15, 15, 15, 16}));  // a new counter record
    EXPECT_EQ(new_name("SCRW"), bytes({15, 15, 15, 35}));
    EXPECT_EQ(new_name("POSI"), bytes({15, 15, 15, 17}));
    EXPECT_EQ(ctx_.workspace().selected(), 11);  // the caller's table is selected again
    EXPECT_EQ(ctx_.workspace().alias_of(11), "PORTS");
    // A draw outside a CounterTableKept closes the counter table again, which leaves the topmost
    // area free.
    EXPECT_EQ(ctx_.workspace().highest_free_area(), xbase::Workspace::kMaxArea);
    EXPECT_EQ(counters(), (std::map<std::string, std::string>{{"POSI", bytes({15, 15, 15, 17})},
                                                              {"SCRW", bytes({15, 15, 15, 35})}}));
    EXPECT_TRUE(texts().empty());
}

TEST_F(RecordCodeTest, AKeptCounterTableDrawsTheSameCodesAndClosesWithItsKeeper) {
    make_counter({{{"typ_inf", text("SCRW")}, {"cur_key", text(bytes({15, 15, 15, 31}))}}});
    make_table("PORTS");
    ASSERT_EQ(opn_basa("PORTS"), "PORTS");
    {
        CounterTableKept kept;
        EXPECT_EQ(new_name("SCRW"), bytes({15, 15, 15, 33}));
        EXPECT_EQ(new_name("POSI"), bytes({15, 15, 15, 16}));
        EXPECT_EQ(new_name("SCRW"), bytes({15, 15, 15, 35}));
        // The counter table is still open in another area here, yet the draws leave the caller's
        // area selected.
        EXPECT_EQ(ctx_.workspace().selected(), 11);
        EXPECT_NE(ctx_.workspace().highest_free_area(), xbase::Workspace::kMaxArea);  // open
    }
    EXPECT_EQ(ctx_.workspace().highest_free_area(), xbase::Workspace::kMaxArea);
    EXPECT_EQ(counters(), (std::map<std::string, std::string>{{"POSI", bytes({15, 15, 15, 16})},
                                                              {"SCRW", bytes({15, 15, 15, 35})}}));
}

TEST_F(RecordCodeTest, ABlockOfCodesIsWhatOneByOneWouldGive) {
    make_counter({{{"typ_inf", text("SCRW")}, {"cur_key", text(bytes({15, 15, 15, 31}))}}});
    // From 31 the three steps give 33, 35 and 36, because 32 and 34 are passed over.
    EXPECT_EQ(new_names("SCRW", 3), (std::vector<std::string>{bytes({15, 15, 15, 33}),
                                                              bytes({15, 15, 15, 35}),
                                                              bytes({15, 15, 15, 36})}));
    // The counter ends at the last code of the block, so the single draw that follows goes on with
    // 37.
    EXPECT_EQ(counters().at("SCRW"), bytes({15, 15, 15, 36}));
    EXPECT_EQ(new_name("SCRW"), bytes({15, 15, 15, 37}));
    // A block of none must leave the counter where it was, at 37.
    EXPECT_TRUE(new_names("SCRW", 0).empty());
    EXPECT_EQ(counters().at("SCRW"), bytes({15, 15, 15, 37}));
}

TEST_F(RecordCodeTest, OverflowEndsTheProgram) {
    make_counter({{{"typ_inf", text("HIST")}, {"cur_key", text(bytes({255, 255, 255, 255}))}}});
    // Four places of 255 have no successor, so the draw shows one stop message and throws without
    // handing out a code.
    EXPECT_THROW(new_name("HIST"), util::ProgramEnd);
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, " Counter <HIST> Overflow !!!! ");
    EXPECT_EQ(script_.questions()[0].icon, util::Icon::kStop);
    EXPECT_EQ(script_.questions()[0].title, "Tessavo");
    EXPECT_EQ(ctx_.workspace().lowest_free_area(1), 1);  // nothing left open
}

TEST_F(RecordCodeTest, MissingCounterTableAsksUntilTheUserQuits) {
    // The question is whether to quit: each No leads to another try, and the Yes to the third
    // question ends the program. That is why the same text is expected three times.
    script_.answer(util::Answer::kNo).answer(util::Answer::kNo).answer(util::Answer::kYes);
    EXPECT_THROW(new_name("SCRW"), util::ProgramEnd);
    EXPECT_EQ(texts(),
              std::vector<std::string>(3, "C:\\VLMO\\CLASS\\ACC_INF.DBF Not Found ... Quit ? "));
}

// How a child draws its codes.
enum class Drawing { kOneByOne, kCounterKept, kBlocksOfTen };

// Each child draws `n` codes of `family` and writes them to `out`, 4 bytes each.
int draw_codes(const StorageSettings& settings, const std::string& family, int n,
               const std::string& out, Pipe* start, Drawing drawing = Drawing::kOneByOne) {
    util::ScriptedInteraction script;
    util::ScopedInteraction installed(script);
    StorageContext ctx(settings);
    ScopedContext scoped(ctx);
    if (start) {
        // The child holds a copy of the write end. If it stayed open, the end of the pipe would
        // not arrive and receive() would sit out its 60 seconds. A return of 0 is the go signal,
        // while a real byte is an error.
        start->close_write();
        if (start->receive() != 0) return 5;  // every child starts when the pipe closes
    }
    // Declared after the context, so it is destroyed first, while the context its table belongs to
    // is still installed.
    std::optional<CounterTableKept> kept;
    if (drawing == Drawing::kCounterKept) kept.emplace();
    std::string codes;
    for (int i = 0; i < n;) {
        // The last block may be shorter than ten: with n = 25 the blocks are 10, 10 and 5. The
        // other two ways of drawing ask for blocks of one.
        const int block = drawing == Drawing::kBlocksOfTen ? std::min(10, n - i) : 1;
        const std::vector<std::string> drawn = new_names(family, static_cast<size_t>(block));
        if (drawn.size() != static_cast<size_t>(block)) return 2;
        for (const std::string& code : drawn) {
            // The codes are joined without a separator, so the parent can cut them apart again
            // only if each has exactly four bytes.
            if (code.size() != 4) return 2;
            codes += code;
        }
        i += block;
    }
    testing_support::write_file(out, codes);
    // A question without a scripted answer means the draw ran into trouble; the parent sees it as
    // exit code 3.
    return script.unscripted_questions().empty() ? 0 : 3;
}

TEST_F(RecordCodeTest, EightProcessesDrawDistinctIncreasingCodes) {
    // The family has its record but a blank code, so the first code drawn is {15, 15, 15, 16}.
    make_counter({{{"typ_inf", text("SCRW")}}});
    const int kProcesses = 8, kEach = 500;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const std::string out = dir_.file("codes" + std::to_string(p));
        children.push_back(
            // One by one, with the counter table kept open between codes, or ten at a time.
            spawn([&, out, p] {
                // The remainder picks the way of drawing: children 0, 3 and 6 draw one by one, 1,
                // 4 and 7 keep the table open, 2 and 5 take blocks of ten. All three ways thus
                // compete for the same counter.
                return draw_codes(ctx_.settings(), "SCRW", kEach, out, nullptr,
                                  static_cast<Drawing>(p % 3));
            }));
    }
    for (pid_t c : children) EXPECT_EQ(wait_for(c), 0);
    std::set<std::string> all;
    for (int p = 0; p < kProcesses; ++p) {
        const std::string codes =
            testing_support::read_file(dir_.file("codes" + std::to_string(p)));
        // 500 codes of four bytes make 2000. The check must stop the test here, because substr
        // below throws when it starts beyond the end.
        ASSERT_EQ(codes.size(), size_t(4 * kEach));
        // The empty string sorts before any code, so the first comparison holds.
        std::string last;
        for (int i = 0; i < kEach; ++i) {
            const std::string code = codes.substr(4 * i, 4);
            EXPECT_GT(code, last) << "process " << p << " code " << i;  // byte order
            last = code;
            all.insert(code);
        }
    }
    EXPECT_EQ(all.size(), size_t(kProcesses * kEach));
    // No code may be lost or passed by: the counter must stand at the greatest code drawn. With
    // 238 codes to a place, the 4000th after a blank counter is {15, 15, 31, 210}.
    EXPECT_EQ(counters().at("SCRW"), *all.rbegin());
}

TEST_F(RecordCodeTest, EightProcessesStartingAFamilyCreateOneCounterRecord) {
    // There is no TBTP record yet, so all eight children may find it missing at the same moment
    // and try to add it.
    make_counter({{{"typ_inf", text("SCRW")}}});
    const int kProcesses = 8;
    Pipe start;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const std::string out = dir_.file("first" + std::to_string(p));
        children.push_back(
            spawn([&, out] { return draw_codes(ctx_.settings(), "TBTP", 1, out, &start); }));
    }
    start.close_write();  // every child sees the end of the pipe at once
    for (pid_t c : children) EXPECT_EQ(wait_for(c), 0);
    std::set<std::string> codes;
    for (int p = 0; p < kProcesses; ++p) {
        codes.insert(testing_support::read_file(dir_.file("first" + std::to_string(p))));
    }
    EXPECT_EQ(codes.size(), size_t(kProcesses));
    // The smallest code is the first of a new family. Together with eight distinct codes and a
    // counter at 16 + 8 - 1 = 23, this shows that the draws ran from 16 to 23 without a gap.
    EXPECT_EQ(*codes.begin(), bytes({15, 15, 15, 16}));
    const auto c = counters();  // fails on a second TBTP record
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.at("TBTP"), bytes({15, 15, 15, 16 + kProcesses - 1}));
}

}  // namespace
}  // namespace storage::testing
