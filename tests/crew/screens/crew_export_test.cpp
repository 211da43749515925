// "Export to CSV…" of the Vessel's Crew screen's grid (the kit's row list) on the demo's
// KANDALAKSHA: Ctrl+Shift+E writes the columns shown, in their order, every row, the wages as
// plain numbers with a dot; Python's csv module reads back the grid cell by cell.
#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/grid_export.h"
#include "crew/screens/screw.h"
#include "refs/screens/refs_test_support.h"
#include "refs/screens/vessel_choice.h"
#include "support/python_csv.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

TEST(CrewExport, TheCrewGridRoundTripsThroughCsv) {
    refs_testing::DemoInstallation demo;
    app::Velmo velmo(app::run_state());
    const refs::VesselMembers v = refs::vessel_members(refs_testing::bytes("KANDALAKSHA", 20));
    velmo.set_vessel(v.vessel, v.vessel_r, v.owner, v.kod_f, v.wage_cur);
    crew_screens::Screw screw(velmo);
    screw.show();
    QApplication::processEvents();
    QTableView* grid = screw.grid1;

    // The grid as shown: visible columns in their visual order.
    Table shown(1);
    const QHeaderView* h = grid->horizontalHeader();
    std::vector<int> columns;
    for (int i = 0; i < h->count(); ++i)
        if (!grid->isColumnHidden(h->logicalIndex(i))) columns.push_back(h->logicalIndex(i));
    for (int c : columns)
        shown[0].push_back(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        shown.emplace_back();
        for (int c : columns)
            shown.back().push_back(
                grid->model()->index(r, c).data().toString().trimmed().toStdString());
    }
    ASSERT_EQ(shown.size(), 4u);  // GUSEV, SOLOVIEV, ZAKHAROV

    const std::string path = (demo.dir() / "crew.csv").string();
    demo.ui().choose(path);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    const Table file = testing_support::read_csv_with_python(path);
    EXPECT_EQ(file, shown);
    // GUSEV's wages, as plain numbers.
    ASSERT_GT(file.size(), 1u);
    bool base = false, national = false;
    for (const std::string& cell : file[1]) {
        base |= cell == "500.00";
        national |= cell == "3000.00";
    }
    EXPECT_TRUE(base && national) << ::testing::PrintToString(file[1]);
}

}  // namespace
