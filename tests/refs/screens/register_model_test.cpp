// The register list model over the demo company's tables: rows in the order and filter of the
// table, the code as bytes in the hidden first column, the table's position kept.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <cstdio>

#include "app/shared/register_model.h"
#include "platform/xbase/table.h"
#include "refs_test_support.h"

namespace {
using app::ListColumn;
using app::RegisterModel;
using refs_testing::bytes;

TEST(RegisterModel, ListsSeamenInFamilyOrderWithTheCodeAsBytes) {
    refs_testing::DemoInstallation demo;
    auto table = xbase::Table::open(demo.class_file("seamans.dbf"));
    ASSERT_TRUE(table.ok());
    xbase::Table& seamen = **table;
    ASSERT_TRUE(seamen.set_order("fam_name").ok());
    ASSERT_TRUE(seamen.go_to(5).ok());

    app::RegisterModel model(
        seamen, "kod_man",
        {{"Family Name", "fam_name"}, {"Given Name", "giv_name"}, {"Bad", "nofield+"}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(seamen.recno(), 5u);  // the table stays where it was
    ASSERT_EQ(model.rowCount(), 30);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Family Name");
    EXPECT_EQ(model.data(model.index(0, 1)).toString().trimmed(), "ALEKSEEV");
    EXPECT_EQ(model.data(model.index(29, 1)).toString().trimmed(), "ZAKHAROV");
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "");  // a column that did not compile

    // Column 0 is the code field's bytes, the same as the record's.
    const QByteArray code = model.data(model.index(0, 0)).toByteArray();
    ASSERT_EQ(code.size(), 4);
    ASSERT_TRUE(seamen.go_to(model.recno_at(0)).ok());
    EXPECT_EQ(std::string(code.constData(), 4), seamen.get("kod_man")->text());
    EXPECT_EQ(model.row_of(model.recno_at(7)), 7);
    EXPECT_FALSE(model.row_of(999).has_value());
    EXPECT_EQ(model.recno_at(30), 0u);
}

TEST(RegisterModel, FollowsTheFilterAndSeesAppendedRecordsOnReload) {
    refs_testing::DemoInstallation demo;
    auto table = xbase::Table::open(demo.class_file("ports.dbf"));
    ASSERT_TRUE(table.ok());
    xbase::Table& ports = **table;
    ASSERT_TRUE(ports.set_order("ports2").ok());
    ASSERT_TRUE(ports.set_filter("kod_cntry='RU'").ok());
    app::RegisterModel model(ports, "kod_port", {{"Port Name", "name_port"}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 1)).toString().trimmed(), "MURMANSK");

    ASSERT_TRUE(ports.append_blank().ok());
    ASSERT_TRUE(ports.put("name_port", xbase::Value::Text(bytes("ARKHANGELSK"))).ok());
    ASSERT_TRUE(ports.put("kod_cntry", xbase::Value::Text("RU")).ok());
    ASSERT_TRUE(ports.flush().ok());
    model.reload();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0, 1)).toString().trimmed(), "ARKHANGELSK");
}

TEST(RegisterModel, ShowsLineBreaksAsBlanksAndMemoBeginnings) {
    refs_testing::DemoInstallation demo;
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto table = xbase::Table::open(demo.class_file("firm.dbf"), exclusive);
    ASSERT_TRUE(table.ok());
    xbase::Table& firms = **table;
    ASSERT_TRUE(firms.go_top().ok());
    ASSERT_TRUE(firms.put("phone1_f", xbase::Value::Text("+1\r\n+2")).ok());
    ASSERT_TRUE(firms.put("address", xbase::Value::Text(std::string(35, 'x') + "\r\nend")).ok());
    ASSERT_TRUE(firms.flush().ok());
    app::ListColumn address{"Address", "", "address", 30};
    app::RegisterModel model(firms, "fkey", {{"Phone", "LEFT(phone1_f,30)"}, address});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int row = *model.row_of(1);
    EXPECT_EQ(model.data(model.index(row, 1)).toString().trimmed(), "+1 +2");
    EXPECT_EQ(model.data(model.index(row, 2)).toString(), QString(30, u'x'));
}

}  // namespace

namespace {

// A register larger than the first chunk: the rows are learnt on demand and in idle time.
TEST(RegisterModel, NumbersShowEveryDecimalTheyHold) {
    const std::vector<std::pair<double, const char*>> cases = {
        {7, "7"},
        {12.5, "12.5"},
        {0.918, "0.918"},
        {0.00006234, "0.00006234"},
        {0.91234567891, "0.91234567891"},
        {-3.25, "-3.25"},
        {1234567.5, "1234567.5"},
        {-0.0, "0"},
    };
    for (const auto& [number, shown] : cases) EXPECT_EQ(app::number_text(number), shown) << shown;
}

TEST(RegisterModel, LearnsALargeRegisterInChunks) {
    testing_support::TempDir dir;
    const std::string path = dir.file("big.dbf");
    ASSERT_TRUE(xbase::Table::create(path, {{"kod", 'C', 4}, {"name", 'C', 10}}).ok());
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto table = xbase::Table::open(path, exclusive);
    ASSERT_TRUE(table.ok());
    xbase::Table& big = **table;
    constexpr int kRows = 2500;
    for (int i = 0; i < kRows; ++i) {
        ASSERT_TRUE(big.append_blank().ok());
        // Names descend, so the order runs backwards through the file.
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", kRows - i);
        ASSERT_TRUE(big.put("name", xbase::Value::Text(name)).ok());
    }
    ASSERT_TRUE(big.create_index({{"name", "name", "", false, false}}).ok());
    ASSERT_TRUE(big.set_order("name").ok());
    ASSERT_TRUE(big.set_filter("SUBSTR(name,6,1)<>'7'").ok());  // a tenth filtered out

    refs_testing::DemoInstallation demo;  // the application for the timers
    app::RegisterModel model(big, "kod", {{"Name", "name"}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_LT(model.rowCount(), 2250);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(model.recno_at(0), uint32_t{kRows});  // N00001 is the last record

    EXPECT_FALSE(model.row_of(1).has_value());  // N02500, the last in order: not yet learnt
    EXPECT_EQ(model.locate(1), 2249);
    EXPECT_EQ(model.locate(4), std::nullopt);  // N02497 is filtered out
    EXPECT_EQ(model.rowCount(), 2250);
    EXPECT_FALSE(model.canFetchMore({}));

    model.reload();
    EXPECT_LT(model.rowCount(), 2250);
    ASSERT_TRUE(app_testing::process_until([&] { return model.complete(); }));
    EXPECT_EQ(model.rowCount(), 2250);
    for (int row = 1; row < model.rowCount(); ++row) {
        ASSERT_LT(model.data(model.index(row - 1, 1)).toString(),
                  model.data(model.index(row, 1)).toString());
    }
}

// Far beyond the rows learnt from the top (a search, End), the rows start again around the record;
// the idle walk then extends them both ways until they are the whole order, each record once.
TEST(RegisterModel, AFarRecordOrTheEndStartsTheRowsAroundItAndTheIdleWalkCompletesThem) {
    testing_support::TempDir dir;
    const std::string path = dir.file("big.dbf");
    ASSERT_TRUE(xbase::Table::create(path, {{"kod", 'C', 4}, {"name", 'C', 10}}).ok());
    auto table = xbase::Table::open(path, {.exclusive = true});
    ASSERT_TRUE(table.ok());
    xbase::Table& big = **table;
    constexpr int kRows = 9000;  // record n is named N0000n
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_TRUE(big.append_blank().ok());
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", i);
        ASSERT_TRUE(big.put("name", xbase::Value::Text(name)).ok());
    }
    ASSERT_TRUE(big.create_index({{"name", "name", "", false, false}}).ok());
    ASSERT_TRUE(big.set_order("name").ok());
    ASSERT_TRUE(big.set_filter("SUBSTR(name,6,1)<>'7'").ok());  // a tenth filtered out
    constexpr int kListed = kRows - kRows / 10;
    ASSERT_TRUE(big.go_to(17).ok());

    refs_testing::DemoInstallation demo;  // the application for the timers
    RegisterModel model(big, "kod", {{"Name", "name"}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy prepended(&model, &RegisterModel::rows_prepended);
    const auto name_at = [&](int row) { return model.data(model.index(row, 1)).toString(); };

    const std::optional<int> far = model.locate(8000);
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(model.recno_at(*far), 8000u);
    EXPECT_GT(name_at(0), QString("N07000"));  // the rows no longer begin at the top
    EXPECT_FALSE(model.complete());
    EXPECT_EQ(model.locate(8007), std::nullopt);  // filtered out
    EXPECT_EQ(big.recno(), 17u);                  // the table's position is kept

    const int last = model.last_row();
    EXPECT_EQ(model.recno_at(last), uint32_t{kRows});
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.first_row(), 0);
    EXPECT_EQ(model.recno_at(0), 1u);
    EXPECT_EQ(model.recno_at(model.last_row()), uint32_t{kRows});

    ASSERT_TRUE(app_testing::process_until([&] { return model.complete(); }));
    EXPECT_EQ(model.rowCount(), kListed);
    EXPECT_GT(prepended.count(), 0);
    for (int row = 1; row < model.rowCount(); ++row)
        ASSERT_LT(name_at(row - 1), name_at(row)) << row;
    EXPECT_EQ(model.row_of(8000), 7199);  // the 7999 records before it less the 800 filtered out
    EXPECT_EQ(big.recno(), 17u);
}

}  // namespace
