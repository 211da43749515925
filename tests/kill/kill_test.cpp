// Writers killed with SIGKILL at random moments, and what the next open finds: the compound index
// must verify clean, every record must be found in every tag, and no record whose unlock (or, in
// exclusive use, whose flush) was done before the kill may be missing. Three ways of writing:
// the storage layer with four writers, the engine in shared use (one of its writers appending 20
// records at a time as one write), and the engine in exclusive use with a flush every 50 records.
//
// CI runs a few kills per way; TESSAVO_KILLS=<n> runs n per way (by hand, e.g. 40), and the
// figures are printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/cdx_journal.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/table.h"
#include "storage/locking.h"
#include "storage/storage_fixture.h"
#include "support/test_support.h"
#include "support/values.h"

namespace {

namespace fs = std::filesystem;
using storage::testing::Row;
using testing_support::number;
using testing_support::spawn;
using testing_support::text;
using testing_support::wait_for;
using xbase::ErrorKind;
using xbase::Status;
using xbase::Table;

int kills_per_way() {
    const char* n = std::getenv("TESSAVO_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 4;
}

// A code of 4 characters unique over every writer and round: the writer's letter, then the
// sequence in base 36.
std::string code_of(int writer, int seq) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string code(1, static_cast<char>('A' + writer));
    for (int d = 36 * 36; d > 0; d /= 36) code += digits[(seq / d) % 36];
    return code;
}

// Notes a code, one line, once its record is unlocked or flushed (O_APPEND: whole lines).
class AckLog {
  public:
    explicit AckLog(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}
    ~AckLog() { ::close(fd_); }
    void note(const std::string& code) {
        const std::string line = code + "\n";
        (void)!::write(fd_, line.data(), line.size());
    }

  private:
    int fd_;
};

std::set<std::string> read_acks(const std::string& path) {
    std::set<std::string> codes;
    const std::string all = testing_support::read_file(path);
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\n', at);
        if (end == std::string::npos) break;
        codes.insert(all.substr(at, end - at));
        at = end + 1;
    }
    return codes;
}

template <class Step>
Status retry_while_in_use(Step step) {
    for (;;) {
        Status st = step();
        if (st.ok() || st.kind() != ErrorKind::kRecordInUse) return st;
        std::this_thread::yield();
    }
}

struct Figures {
    int rounds = 0;
    int kills = 0;
    int left_mid_update = 0;  // the index still showed an update cut short when reopened
    int unsound = 0;
    int lost = 0;
    std::vector<std::string> faults;  // the first few, to show
};

// Opens the table as the next user would (which repairs what the kill left), and checks it:
// the engine's verify, a locate of every record in every tag, and every acknowledged code.
void check_after_kill(const std::string& path, const std::string& code_field, bool exclusive,
                      const std::set<std::string>& acked, Figures& figures) {
    auto note = [&](const std::string& fault) {
        if (figures.faults.size() < 8) figures.faults.push_back(fault);
    };
    ++figures.rounds;
    if (xbase::cdx_left_mid_update(xbase::sibling_path(path, ".cdx"))) ++figures.left_mid_update;
    auto t = Table::open(path, {.exclusive = exclusive});
    if (!t) {
        ++figures.unsound;
        note("open: " + t.status().message());
        return;
    }
    Table& table = **t;
    bool sound = true;
    auto faults = xbase::verify_cdx_index(table.index_path(), table);
    if (!faults || !faults->empty()) {
        sound = false;
        note(faults ? faults->front() : faults.status().message());
    }
    std::set<std::string> present;
    const int code = *table.field_index(code_field);
    const uint32_t count = table.record_count();
    for (const auto& tag : table.index()->tags()) {
        auto cursor = table.index()->cursor(tag.name);
        for (uint32_t r = 1; r <= count && sound; ++r) {
            auto bytes = table.read_record(r);
            auto found = bytes ? (*cursor)->locate(r, *bytes) : bytes.status();
            if (!found || !*found) {
                sound = false;
                note("record " + std::to_string(r) + " not found in tag " + tag.name);
            }
        }
    }
    for (uint32_t r = 1; r <= count; ++r) {
        if (!table.go_to(r).ok()) break;
        std::string v = table.get(code)->text();
        present.insert(v);
    }
    // Every acknowledged code is found by a seek in the code tag, too.
    EXPECT_TRUE(table.set_order(code_field).ok());
    for (const auto& c : acked) {
        auto found = table.seek(xbase::ExprValue::Char(c));
        if (!present.count(c) || !found || !*found) {
            ++figures.lost;
            note("code " + c + " was acknowledged and is missing");
        }
    }
    if (!sound) ++figures.unsound;
    EXPECT_TRUE(table.close().ok());
}

void report(const char* way, const Figures& f) {
    std::printf(
        "[kill] %s: %d rounds, %d writers killed, %d reopens found the index mid-update, "
        "%d unsound indexes after reopen, %d records lost\n",
        way, f.rounds, f.kills, f.left_mid_update, f.unsound, f.lost);
    for (const auto& fault : f.faults) std::printf("[kill]   %s\n", fault.c_str());
}

void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Even rounds kill one writer and let the others go on for a moment (they meet what it left
// behind); odd rounds kill every writer at once (the next open meets it). The rest are stopped.
void kill_some(const std::vector<pid_t>& writers, int round, std::mt19937& rng, Figures& figures,
               const std::string& stop) {
    std::vector<bool> killed(writers.size(), round % 2 == 1);
    killed[rng() % writers.size()] = true;
    for (size_t w = 0; w < writers.size(); ++w) {
        if (!killed[w]) continue;
        ::kill(writers[w], SIGKILL);
        ++figures.kills;
    }
    sleep_ms(static_cast<int>(rng() % 30));
    testing_support::write_file(stop, "");
    for (size_t w = 0; w < writers.size(); ++w) {
        const int rc = wait_for(writers[w]);
        if (!killed[w]) EXPECT_EQ(rc, 0) << "writer " << w;
    }
}

// ---------------------------------------------------------------------------------------------
// The engine, shared and exclusive.

const std::vector<xbase::FieldSpec> kLayout = {
    {"code", 'C', 4}, {"name", 'C', 16}, {"amount", 'N', 8, 2}, {"since", 'D', 8}};
const std::vector<xbase::TagSpec> kTags = {
    {"code", "code"}, {"name", "name+code"}, {"amount", "amount"}, {"since", "since"}};

void make_indexed_table(const std::string& path, int records) {
    ASSERT_TRUE(Table::create(path, kLayout).ok());
    auto t = Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t);
    for (int i = 0; i < records; ++i) {
        ASSERT_TRUE((*t)->append_blank().ok());
        ASSERT_TRUE((*t)->put("code", text(code_of(25, i))).ok());
        ASSERT_TRUE((*t)->put("name", text("seed " + std::to_string(i % 97))).ok());
    }
    ASSERT_TRUE((*t)->create_index(kTags).ok());
    ASSERT_TRUE((*t)->close().ok());
}

void fill(Table& table, std::mt19937& rng, const std::string& code) {
    (void)table.put("code", text(code));
    (void)table.put("name", text("n" + std::to_string(rng() % 400)));
    (void)table.put("amount", number(static_cast<double>(rng() % 100000) / 100));
    (void)table.put("since", testing_support::date(2000 + static_cast<int>(rng() % 30),
                                                   1 + rng() % 12, 1 + rng() % 28));
}

// Appends records and renames some it appended, in shared use, until killed or stopped. With
// `batch` above 1 it appends that many at a time as one write (begin_appends ... end_appends),
// acknowledging them once the batch is written.
int shared_writer(const std::string& path, const std::string& acks, const std::string& stop,
                  int writer, int first_seq, int batch = 1) {
    auto t = Table::open(path);
    if (!t) return 10;
    Table& table = **t;
    AckLog log(acks);
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    std::vector<uint32_t> mine;
    std::vector<std::string> unacknowledged;
    for (int seq = first_seq; !xbase::file_exists(stop); ++seq) {
        const bool batch_starts = batch > 1 && (seq - first_seq) % batch == 0;
        if (batch_starts && !retry_while_in_use([&] { return table.begin_appends(); }).ok())
            return 17;
        if (!retry_while_in_use([&] { return table.append_blank(); }).ok()) return 11;
        mine.push_back(table.recno());
        const std::string code = code_of(writer, seq);
        fill(table, rng, code);
        if (!retry_while_in_use([&] { return table.unlock_record(table.recno()); }).ok()) return 12;
        unacknowledged.push_back(code);
        if (batch > 1 && (seq - first_seq) % batch != batch - 1) continue;
        if (batch > 1 && !table.end_appends().ok()) return 18;
        for (const std::string& c : unacknowledged) log.note(c);
        unacknowledged.clear();
        if (seq % 3 == 0) {
            const uint32_t r = mine[rng() % mine.size()];
            if (!retry_while_in_use([&] { return table.lock_record(r); }).ok()) return 13;
            if (!table.go_to(r).ok()) return 14;
            (void)table.put("name", text("r" + std::to_string(rng() % 400)));
            (void)table.put("amount", number(static_cast<double>(rng() % 1000)));
            if (!retry_while_in_use([&] { return table.unlock_record(r); }).ok()) return 15;
        }
    }
    return table.close().ok() ? 0 : 16;
}

// Appends in exclusive use with a flush every 50 records, changing some records already in the
// file as it goes; the codes of a batch are acknowledged once its flush is done.
int exclusive_writer(const std::string& path, const std::string& acks, int first_seq) {
    auto t = Table::open(path, {.exclusive = true});
    if (!t) return 10;
    Table& table = **t;
    AckLog log(acks);
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    std::vector<std::string> batch;
    for (int seq = first_seq;; ++seq) {
        if (!table.append_blank().ok()) return 11;
        batch.push_back(code_of(0, seq));
        fill(table, rng, batch.back());
        if (seq % 7 == 0) {
            const uint32_t r = 1 + rng() % table.record_count();
            if (!table.go_to(r).ok()) return 12;
            (void)table.put("name", text("x" + std::to_string(rng() % 400)));
        }
        if (batch.size() == 50) {
            if (!table.flush().ok()) return 13;
            for (const auto& c : batch) log.note(c);
            batch.clear();
        }
    }
}

class KillTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir_;
    std::mt19937 rng_{20261224};
};

TEST_F(KillTest, EngineInSharedUse) {
    const std::string path = dir_.file("crew.dbf");
    const std::string acks = dir_.file("acks");
    const std::string stop = dir_.file("stop");
    make_indexed_table(path, 300);
    Figures figures;
    for (int round = 0; round < kills_per_way(); ++round) {
        std::vector<pid_t> writers;
        for (int w = 0; w < 3; ++w) {
            // The third appends 20 records at a time as one write.
            const int batch = w == 2 ? 20 : 1;
            writers.push_back(spawn(
                [&, w, batch] { return shared_writer(path, acks, stop, w, round * 1000, batch); }));
        }
        sleep_ms(20 + static_cast<int>(rng_() % 150));
        kill_some(writers, round, rng_, figures, stop);
        xbase::remove_file(stop);
        check_after_kill(path, "code", false, read_acks(acks), figures);
    }
    report("engine, shared use, 3 writers", figures);
    EXPECT_EQ(figures.unsound, 0);
    EXPECT_EQ(figures.lost, 0);
}

TEST_F(KillTest, EngineInExclusiveUseFlushingEvery50Records) {
    const std::string path = dir_.file("crew.dbf");
    const std::string acks = dir_.file("acks");
    make_indexed_table(path, 300);
    Figures figures;
    for (int round = 0; round < kills_per_way(); ++round) {
        pid_t writer = spawn([&] { return exclusive_writer(path, acks, round * 2000); });
        sleep_ms(10 + static_cast<int>(rng_() % 200));
        ::kill(writer, SIGKILL);
        ++figures.kills;
        wait_for(writer);
        check_after_kill(path, "code", true, read_acks(acks), figures);
    }
    report("engine, exclusive use, flush every 50", figures);
    EXPECT_EQ(figures.unsound, 0);
    EXPECT_EQ(figures.lost, 0);
}

// ---------------------------------------------------------------------------------------------
// The storage layer: add_rec, the fields, rec_unlock; rec_lock and a change now and then.

class StorageKillTest : public storage::testing::StorageTest {};

int storage_writer(const std::string& stop, const std::string& acks, int writer, int first_seq) {
    if (storage::opn_basa("SEAMANS") != "SEAMANS") return 10;
    xbase::Table* table = storage::context().workspace().table("SEAMANS");
    if (!table) return 11;
    AckLog log(acks);
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    std::vector<uint32_t> mine;
    for (int seq = first_seq; !xbase::file_exists(stop); ++seq) {
        storage::add_rec(0, "SEAMANS");
        if (table->eof()) return 12;
        mine.push_back(table->recno());
        const std::string code = code_of(writer, seq);
        (void)table->put("kod_man", text(code));
        (void)table->put("fam_name", text("F" + std::to_string(rng() % 300)));
        (void)table->put("giv_name", text("G" + std::to_string(rng() % 300)));
        if (!storage::rec_unlock("SEAMANS")) return 13;
        log.note(code);
        if (seq % 4 == 0) {
            if (!table->go_to(mine[rng() % mine.size()]).ok()) return 14;
            if (!storage::rec_lock(0, "SEAMANS")) return 15;
            (void)table->put("fam_name", text("R" + std::to_string(rng() % 300)));
            if (!storage::rec_unlock("SEAMANS")) return 16;
        }
    }
    return 0;
}

TEST_F(StorageKillTest, FourWritersThroughTheStorageLayer) {
    std::vector<Row> rows;
    for (int i = 0; i < 200; ++i) rows.push_back({{"kod_man", text(code_of(25, i))}});
    const fs::path path = make_table("SEAMANS", rows);
    ASSERT_EQ(storage::opn_basa("?SEAMANS"), "C:\\VLMO\\CLASS\\seamans.dbf");  // builds the index
    ASSERT_TRUE(ctx_.workspace().close_all().ok());
    const std::string acks = (dir_.path() / "acks").string();
    const std::string stop = (dir_.path() / "stop").string();
    std::mt19937 rng(4);
    Figures figures;
    for (int round = 0; round < kills_per_way(); ++round) {
        std::vector<pid_t> writers;
        for (int w = 0; w < 4; ++w) {
            writers.push_back(
                spawn([&, w] { return storage_writer(stop, acks, w, round * 1000); }));
        }
        sleep_ms(30 + static_cast<int>(rng() % 150));
        kill_some(writers, round, rng, figures, stop);
        xbase::remove_file(stop);
        check_after_kill(path.string(), "kod_man", false, read_acks(acks), figures);
    }
    report("storage layer, 4 writers", figures);
    EXPECT_EQ(figures.unsound, 0);
    EXPECT_EQ(figures.lost, 0);
}

// The last line: an index whose header shows an update cut short is repaired (here rebuilt) by
// the open, with the wait window up meanwhile, instead of being used as it is.
TEST_F(StorageKillTest, AnIndexLeftMidUpdateIsRebuiltOnOpenUnderTheWaitWindow) {
    std::vector<Row> rows;
    for (int i = 0; i < 30; ++i) rows.push_back({{"kod_man", text(code_of(1, i))}});
    const fs::path path = make_table("SEAMANS", rows);
    ASSERT_EQ(storage::opn_basa("?SEAMANS"), "C:\\VLMO\\CLASS\\seamans.dbf");
    ASSERT_TRUE(ctx_.workspace().close_all().ok());
    {
        // A record changed behind the index's back, and the mark of a batch cut short.
        auto t = Table::open(path.string(), {.exclusive = true, .skip_index = true});
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->go_to(5).ok());
        ASSERT_TRUE((*t)->put("kod_man", text("ZZZZ")).ok());
        ASSERT_TRUE((*t)->close().ok());
        unsigned char mark[xbase::cdx::kUpdateMarkSize] = {};
        xbase::store_le32(mark, xbase::cdx::kUpdateMagic);
        xbase::store_le32(mark + 4, xbase::cdx::kRebuildAll);
        auto f = xbase::open_file(xbase::sibling_path(path.string(), ".cdx"),
                                  xbase::OpenMode::kReadWrite);
        ASSERT_TRUE(f);
        ASSERT_TRUE((*f)->write_at(xbase::cdx::kHdrUpdateMark, mark, sizeof mark).ok());
    }
    ASSERT_EQ(storage::opn_basa("SEAMANS"), "SEAMANS");
    const auto shown = texts();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& s) {
        return s.starts_with("Repairing the index of ");
    }));
    xbase::Table& table = *ctx_.workspace().table("SEAMANS");
    auto found = table.seek(xbase::ExprValue::Char("ZZZZ"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(table.recno(), 5u);
    ASSERT_TRUE(ctx_.workspace().close_all().ok());
    EXPECT_FALSE(xbase::cdx_left_mid_update(xbase::sibling_path(path.string(), ".cdx")));
    Figures figures;
    check_after_kill(path.string(), "kod_man", false, {}, figures);
    EXPECT_EQ(figures.unsound, 0) << (figures.faults.empty() ? "" : figures.faults.front());
}

}  // namespace
