// The documents expiry overview over the demo installation: the rows equal those this test
// computes from the tables itself (read with the engine alone), the filters and the horizon
// narrow them, the colours follow the days left; and `tidvarn-admin report EXPIRY` prints every
// row into a PDF and writes the same cells as CSV.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "expiry/overview.h"
#include "expiry/print_job.h"
#include "platform/xbase/table.h"
#include "storage/context.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/paths.h"
#include "util/text.h"

namespace expiry {
namespace {

namespace fs = std::filesystem;
using testing_support::run_command;
using xbase::Date;

// (kod_man, date field, expiry date), the identity of one listed document.
using Key = std::tuple<std::string, std::string, Date>;

// The demo installation is built once for the suite and shared, while each test has its own
// storage context. The expected rows are computed by reading the tables directly, so a mistake in
// the overview's own query cannot repeat itself in the expectation.
class ExpiryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A static pointer holds the directory, because its lifetime runs from suite set-up to
        // tear-down and not with a single test. dir() is valid only between those two calls.
        scratch_ = new testing_support::TempDir;
        ASSERT_TRUE(testing_support::make_demo_installation(dir(), *scratch_).ok());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path dir() { return scratch_->path() / "demo"; }

    // SPR_klas points at the CLASS directory that open() reads too, so the overview and the
    // expectation work on the same tables.
    ExpiryTest() {
        storage::StorageSettings s;
        s.SPR_soft = util::to_stored_path(dir());
        s.SPR_klas = util::to_stored_path(dir() / "CLASS");
        s.cur_year = std::to_string(util::today().year());
        ctx_.set_settings(s);
    }
    // The tables are closed here, while the context still exists, and a failure to close is
    // reported against the test. The last test has already closed them, so a second close_all()
    // must succeed too.
    ~ExpiryTest() override { EXPECT_TRUE(ctx_.workspace().close_all().ok()); }

    // Opens a table read-only and outside the storage context, so it does not disturb the handles
    // the overview uses.
    static std::unique_ptr<xbase::Table> open(const char* file) {
        auto t = xbase::Table::open((dir() / "CLASS" / file).string(), {.read_only = true});
        EXPECT_TRUE(t.ok()) << file;
        return t.ok() ? std::move(*t) : nullptr;
    }

    // The documents the overview must list, from the tables: the seamen with an assignment on
    // board today or signing on by `end` (of `vessel`, or any), every card date up to `end`.
    static std::set<Key> expected(Date today, Date end, const std::string& vessel = {}) {
        std::set<std::string> counted;
        auto crew = open("shipcrew.dbf");
        for (auto st = crew->go_top(); st.ok() && !crew->eof(); st = crew->skip()) {
            const Date from = crew->get("dat_from")->date();
            const Date till = crew->get("dat_till")->date();
            // Both end days count, and an empty end date means still on board. With today 24
            // December, an assignment ending that day is aboard, and one starting on the 25th
            // falls under "joins" if the horizon reaches it.
            const bool aboard = from <= today && (till.empty() || today <= till);
            const bool joins = today < from && from <= end;
            // An empty start date is excluded explicitly, since otherwise it could compare as
            // earlier than today and pass as aboard.
            if (from.empty() || !(aboard || joins)) continue;
            // Character fields are padded with blanks, so the vessel is trimmed before it is
            // compared.
            if (!vessel.empty() && util::trim(crew->get("vessel")->text()) != vessel) continue;
            // The set keeps a seaman once, even if one assignment covers today and another begins
            // within the horizon.
            counted.insert(crew->get("kod_man")->text());
        }
        std::set<Key> out;
        auto seamen = open("seamans.dbf");
        for (auto st = seamen->go_top(); st.ok() && !seamen->eof(); st = seamen->skip()) {
            const std::string kod = seamen->get("kod_man")->text();
            if (!counted.contains(kod)) continue;
            for (const xbase::FieldDef& f : seamen->fields()) {
                std::string name = f.name;
                // The cast matters because tolower() is undefined for negative char values. Lower
                // case brings the table's field names into the form that the document kinds use.
                for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
                // Every date column counts as a document except these two. A new date column in
                // seamans.dbf that is not a document must be excluded here as well, or the
                // expectation grows beyond the overview.
                if (f.type != xbase::FieldType::kDate || name == "birthday" || name == "medic")
                    continue;
                const Date d = seamen->get(f.name)->date();
                // There is no lower limit, so documents that have already expired are included,
                // while an empty date means there is nothing to list.
                if (!d.empty() && d <= end) out.insert({kod, name, d});
            }
        }
        return out;
    }

    // Brings the rows into the same form as expected(). A row shows the document's English name,
    // which is mapped back to its date field; an unknown name leaves the field empty and so makes
    // the sets differ.
    static std::set<Key> keys(const std::vector<Row>& rows) {
        std::set<Key> out;
        for (const Row& r : rows) {
            std::string field;
            for (const DocumentKind& k : document_kinds())
                if (r.document == k.name_en) field = k.date_field;
            out.insert({r.kod_man, field, r.expires});
        }
        return out;
    }

    static inline testing_support::TempDir* scratch_ = nullptr;
    storage::StorageContext ctx_;
    // Must be declared after ctx_: members are destroyed in reverse order, so the scope ends
    // before the context it refers to.
    storage::ScopedContext scoped_{ctx_};
    // The day is read once per test, so the query and the expectation agree even if midnight
    // passes in between.
    const Date today_ = util::today();
};

TEST_F(ExpiryTest, ListsExactlyTheDocumentsInsideTheHorizon) {
    Query q;
    q.today = today_;
    const auto rows = expiry_rows(q);
    ASSERT_TRUE(rows.ok()) << rows.status().message();
    // The query sets no horizon of its own, so this also fixes the default at 90 days.
    EXPECT_EQ(keys(*rows), expected(today_, today_.plus_days(90)));

    // The demo has documents in every band, and each row's days and colour agree with its date.
    std::set<Urgency> bands;
    for (const Row& r : *rows) {
        // Days left is a plain difference of dates: 0 on the day of expiry and negative
        // afterwards.
        EXPECT_EQ(r.days_left, r.expires - today_);
        EXPECT_LE(r.expires, today_.plus_days(90));
        EXPECT_FALSE(r.seaman.empty());
        EXPECT_FALSE(r.seaman_ru.empty());
        EXPECT_FALSE(r.vessel.empty());
        EXPECT_FALSE(r.rank.empty());
        bands.insert(urgency_of(r.days_left));
    }
    // The four bands are expired, up to 30 days, up to 60 days and later. The last is reached
    // within this horizon by documents with 61 to 90 days left.
    EXPECT_EQ(bands.size(), 4u);
    // Most urgent first.
    for (size_t i = 1; i < rows->size(); ++i) EXPECT_LE((*rows)[i - 1].expires, (*rows)[i].expires);
}

TEST_F(ExpiryTest, VesselRankAndHorizonNarrowTheList) {
    Query all;
    all.today = today_;
    const auto rows = expiry_rows(all);
    ASSERT_TRUE(rows.ok());
    ASSERT_FALSE(rows->empty());

    Query one = all;
    one.vessel = "KANDALAKSHA";
    const auto of_one = expiry_rows(one);
    ASSERT_TRUE(of_one.ok());
    EXPECT_EQ(keys(*of_one), expected(today_, today_.plus_days(90), "KANDALAKSHA"));
    EXPECT_FALSE(of_one->empty());
    // The strict comparison makes sure that the demo has rows of other vessels, without which the
    // filter would not really be tested.
    EXPECT_LT(of_one->size(), rows->size());
    for (const Row& r : *of_one) EXPECT_EQ(r.vessel, "KANDALAKSHA");

    for (int days : kHorizons) {
        Query q = all;
        q.days = days;
        const auto narrowed = expiry_rows(q);
        ASSERT_TRUE(narrowed.ok());
        EXPECT_EQ(keys(*narrowed), expected(today_, today_.plus_days(days))) << days;
    }
    Query by_date = all;
    // A fixed end date takes the place of the number of days: days keeps its default here, yet the
    // list stops at day 45.
    by_date.until = today_.plus_days(45);
    const auto dated = expiry_rows(by_date);
    ASSERT_TRUE(dated.ok());
    EXPECT_EQ(keys(*dated), expected(today_, today_.plus_days(45)));

    // A rank filter keeps only the seamen assigned in that rank.
    Query master = all;
    // The query filters by the rank's code, while a row carries its name. The code is therefore
    // looked up in position.dbf by the name in the first row, which also guarantees at least one
    // match.
    master.position = [&] {
        auto positions = open("position.dbf");
        for (auto st = positions->go_top(); st.ok() && !positions->eof(); st = positions->skip())
            if (util::trim(positions->get("name")->text()) == (*rows)[0].rank)
                return positions->get("kod")->text();
        return std::string();
    }();
    const auto ranked = expiry_rows(master);
    ASSERT_TRUE(ranked.ok());
    EXPECT_FALSE(ranked->empty());
    for (const Row& r : *ranked) EXPECT_EQ(r.rank, (*rows)[0].rank);
}

TEST(ExpiryColours, FollowTheDaysLeft) {
    const struct {
        int days;
        Urgency urgency;
        std::optional<Rgb> colour;
    } cases[] = {
        {-400, Urgency::kExpired, Rgb{255, 153, 153}}, {-1, Urgency::kExpired, Rgb{255, 153, 153}},
        {0, Urgency::kWithin30, Rgb{255, 200, 120}},   {30, Urgency::kWithin30, Rgb{255, 200, 120}},
        {31, Urgency::kWithin60, Rgb{255, 240, 140}},  {60, Urgency::kWithin60, Rgb{255, 240, 140}},
        {61, Urgency::kLater, std::nullopt},           {180, Urgency::kLater, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urgency_of(c.days), c.urgency) << c.days;
        EXPECT_EQ(colour_of(urgency_of(c.days)), c.colour) << c.days;
    }
}

TEST(ExpirySort, ByAnyColumnBothWays) {
    auto row = [](std::string seaman, std::string rank_number, int days) {
        Row r;
        r.seaman = std::move(seaman);
        r.rank_number = std::move(rank_number);
        // The date is derived from the days, so the two columns cannot contradict each other: -3
        // gives 29 December 2026 and 40 gives 10 February 2027.
        r.expires = Date::from_ymd(2027, 1, 1)->plus_days(days);
        r.days_left = days;
        return r;
    };
    std::vector<Row> rows = {row("BELOV", "010", 5), row("ADAMOV", "002", -3),
                             row("CHEKHOV", "001", 40)};
    // The last argument is true for ascending order. The input starts with BELOV, so leaving the
    // rows unsorted would fail the check.
    sort_rows(rows, Column::kSeaman, true);
    EXPECT_EQ(rows[0].seaman, "ADAMOV");
    EXPECT_EQ(rows[2].seaman, "CHEKHOV");
    sort_rows(rows, Column::kRank, true);  // by rank number, not by name
    EXPECT_EQ(rows[0].seaman, "CHEKHOV");
    sort_rows(rows, Column::kDaysLeft, false);
    EXPECT_EQ(rows[0].days_left, 40);
    EXPECT_EQ(rows[2].days_left, -3);
}

TEST_F(ExpiryTest, CommandPrintsEveryRowAndWritesTheSameCsv) {
    Query q;
    q.today = today_;
    // The rows are fetched before the tables are closed and hold their own values, so they remain
    // usable as the expectation for both the PDF and the CSV.
    const auto rows = expiry_rows(q);
    ASSERT_TRUE(rows.ok());
    const std::string admin =
        std::string(TESSAVO_ADMIN_BIN) + " report EXPIRY '" + dir().string() + "'";
    // The command opens the tables itself: let this test's handles go first.
    ASSERT_TRUE(ctx_.workspace().close_all().ok());

    const std::string pdf = scratch_->file("expiry.pdf");
    const auto printed = run_command(admin + " --pdf '" + pdf + "' 2>&1");
    ASSERT_EQ(printed.exit_code, 0) << printed.out;
    EXPECT_NE(printed.out.find("EXPIRY\t"), std::string::npos) << printed.out;
    // The text of the PDF is checked where pdftotext is installed. Without it, the exit code and
    // the printed line still are.
    if (run_command("command -v pdftotext >/dev/null").exit_code == 0) {
        // The -raw option keeps the text in the order in which it was written to the page, without
        // rebuilding the column layout.
        const std::string text = run_command("pdftotext -raw '" + pdf + "' -").out;
        EXPECT_NE(text.find("Documents Expiry"), std::string::npos) << text;
        EXPECT_NE(text.find("Total: " + std::to_string(rows->size()) + " documents"),
                  std::string::npos)
            << text;
        // Every row: each date as often as the rows have it, each seaman and number shown.
        std::map<std::string, int> dates;
        for (const Row& r : *rows) {
            ++dates[cell_text(r, Column::kExpires, records::Language::kEnglish)];
            EXPECT_NE(text.find(r.seaman), std::string::npos) << r.seaman;
            EXPECT_NE(text.find(r.number), std::string::npos) << r.number;
        }
        for (const auto& [date, times] : dates) {
            int found = 0;
            for (size_t at = text.find(date); at != std::string::npos; at = text.find(date, at + 1))
                ++found;
            // The count must match exactly, so a missing row and a row printed twice both fail. A
            // listed date appearing elsewhere on the page, in a heading for example, would also
            // raise the count.
            EXPECT_EQ(found, times) << date;
        }
    }

    // CSV in Russian, read back with Python's csv module: the cells of the window's table.
    const std::string csv = scratch_->file("expiry.csv");
    const auto written = run_command(admin + " --lang ru --csv '" + csv + "' 2>&1");
    ASSERT_EQ(written.exit_code, 0) << written.out;
    // The file starts with the UTF-8 byte order mark. Python's utf-8-sig encoding removes it
    // below; otherwise it would stick to the first cell.
    EXPECT_EQ(testing_support::read_file(csv).substr(0, 3), "\xEF\xBB\xBF");
    // A separate CSV reader undoes the quoting. newline="" leaves line breaks inside cells to the
    // csv module, and the cells are joined with a control character, so commas in the text cannot
    // be mistaken for separators.
    const auto read = run_command(
        "python3 -c 'import csv,sys\n"
        "for row in csv.reader(open(sys.argv[1], encoding=\"utf-8-sig\", newline=\"\")):\n"
        "    print(\"\\x1f\".join(row))' '" +
        csv + "'");
    ASSERT_EQ(read.exit_code, 0) << read.out;
    std::string expected_text;
    for (const auto& cells : table_of(*rows, records::Language::kRussian)) {
        std::string line;
        // Builds the lines just as the Python script prints them, with the separator between
        // cells, none before the first, and a line feed at the end.
        for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\x1f" : "") + cells[i];
        expected_text += line + "\n";
    }
    EXPECT_EQ(read.out, expected_text);

    // One vessel, and a vessel the installation does not have.
    const auto one =
        run_command(admin + " --vessel kandalaksha --days 30 --pdf '" + pdf + "' 2>&1");
    EXPECT_EQ(one.exit_code, 0) << one.out;
    const auto unknown = run_command(admin + " --vessel NOSUCH --pdf '" + pdf + "' 2>&1");
    // Exit code 1 stands for a valid command that cannot be carried out, here for an unknown
    // vessel. Arguments that cannot be read, such as "--days soon", give 2.
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.out.find("no vessel NOSUCH"), std::string::npos) << unknown.out;
    const auto wrong = run_command(admin + " --days soon --pdf '" + pdf + "' 2>&1");
    EXPECT_EQ(wrong.exit_code, 2);
}

}  // namespace
}  // namespace expiry
