// The Documents Expiry window on the demo company: the rows and colours of the logic, the
// toolbar's vessel, a rank and the horizon as filters, sorting by a column head, the Russian
// names; and "Export to CSV…" (Ctrl+Shift+E) of it and of a register viewer, read back with
// Python's csv module and compared cell by cell with the grid.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/grid_export.h"
#include "expiry/screens/expiry_screen.h"
#include "expiry/screens/register.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "support/python_csv.h"
#include "util/dates.h"

namespace {

using expiry::Column;
using expiry::ExpiryScreen;
using Table = std::vector<std::vector<std::string>>;

class ExpiryScreenTest : public ::testing::Test {
  protected:
    std::unique_ptr<ExpiryScreen> open_screen() {
        auto screen = std::make_unique<ExpiryScreen>(velmo_);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->resize(screen->sizeHint());
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
        return screen;
    }

    // The grid as the user sees it: heads, then the rows' texts.
    static Table shown(QTableView* view) {
        Table out(1);
        const QAbstractItemModel* m = view->model();
        const QHeaderView* h = view->horizontalHeader();
        std::vector<int> columns;
        for (int v = 0; v < h->count(); ++v)
            if (!view->isColumnHidden(h->logicalIndex(v))) columns.push_back(h->logicalIndex(v));
        for (int c : columns)
            out[0].push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
        for (int r = 0; r < m->rowCount(); ++r) {
            out.emplace_back();
            for (int c : columns)
                out.back().push_back(app::export_cell(m->index(r, c).data().toString()));
        }
        return out;
    }

    // Ctrl+Shift+E on the view, the file chosen; the file read back.
    Table export_by_keys(QTableView* view, const std::string& name) {
        const std::string path = demo.dir().string() + "/" + name;
        demo.ui().choose(path);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(testing_support::read_file(path + ".csv").substr(0, 3), "\xEF\xBB\xBF");
        return testing_support::read_csv_with_python(path + ".csv");
    }

    refs_testing::DemoInstallation demo;
    app::Velmo velmo_{app::run_state()};
};

TEST_F(ExpiryScreenTest, ShowsTheLogicsRowsColouredAndFiltered) {
    expiry::register_expiry_screens();
    EXPECT_TRUE(app::Velmo::has_screen(QStringLiteral("expiry")));
    auto s = open_screen();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Documents Expiry"));
    EXPECT_EQ(s->horizon->currentText(), QStringLiteral("90 days"));
    EXPECT_EQ(s->vessel->count(), 1);  // no vessel on the toolbar: every vessel only

    expiry::Query q;
    q.today = util::today();
    const auto rows = expiry::expiry_rows(q);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(s->rows().size(), rows->size());
    ASSERT_EQ(s->grid->model()->rowCount(), int(rows->size()));
    EXPECT_EQ(s->count->text(), QStringLiteral("Documents: %1").arg(rows->size()));
    std::set<QRgb> colours;
    for (int r = 0; r < int(rows->size()); ++r) {
        const expiry::Row& row = s->rows()[size_t(r)];
        const QModelIndex cell = s->grid->model()->index(r, int(Column::kSeaman));
        EXPECT_EQ(cell.data().toString().toStdString(), row.seaman);
        const auto colour = expiry::colour_of(expiry::urgency_of(row.days_left));
        const QVariant background = cell.data(Qt::BackgroundRole);
        if (colour) {
            EXPECT_EQ(background.value<QBrush>().color(), QColor(colour->r, colour->g, colour->b));
            colours.insert(background.value<QBrush>().color().rgb());
        } else {
            EXPECT_FALSE(background.isValid());
        }
    }
    EXPECT_EQ(colours.size(), 3u);  // red, orange and yellow are all in the demo
    EXPECT_FALSE(app_testing::save_screenshot(*s, "expiry_all_90_en").empty());

    // A head sorts; a second click turns the order round.
    QHeaderView* heads = s->grid->horizontalHeader();
    QTest::mouseClick(heads->viewport(), Qt::LeftButton, {},
                      QPoint(heads->sectionViewportPosition(int(Column::kSeaman)) + 5, 5));
    EXPECT_LE(s->rows().front().seaman, s->rows().back().seaman);
    QTest::mouseClick(heads->viewport(), Qt::LeftButton, {},
                      QPoint(heads->sectionViewportPosition(int(Column::kSeaman)) + 5, 5));
    EXPECT_GE(s->rows().front().seaman, s->rows().back().seaman);

    // Russian names.
    QTest::mouseClick(s->russian, Qt::LeftButton);
    EXPECT_EQ(s->grid->model()->headerData(int(Column::kVessel), Qt::Horizontal).toString(),
              QStringLiteral("Судно"));
    EXPECT_EQ(s->grid->model()->index(0, int(Column::kDocument)).data().toString().toStdString(),
              s->rows()[0].document_ru);
    EXPECT_FALSE(app_testing::save_screenshot(*s, "expiry_all_90_ru").empty());

    // Thirty days and a rank narrow the list.
    s->horizon->setCurrentIndex(0);
    emit s->horizon->activated(0);
    for (const expiry::Row& row : s->rows()) EXPECT_LE(row.days_left, 30);
    const size_t thirty = s->rows().size();
    EXPECT_LT(thirty, rows->size());
    s->rank->setCurrentIndex(s->rank->findText(QStringLiteral("MASTER")));
    emit s->rank->activated(s->rank->currentIndex());
    EXPECT_LT(s->rows().size(), thirty);
    for (const expiry::Row& row : s->rows()) EXPECT_EQ(row.rank, "MASTER");
}

TEST_F(ExpiryScreenTest, TheToolbarsVesselIsAChoice) {
    velmo_.mVessel = QStringLiteral("KANDALAKSHA");
    auto s = open_screen();
    ASSERT_EQ(s->vessel->count(), 2);
    EXPECT_EQ(s->vessel->itemText(1), QStringLiteral("KANDALAKSHA"));
    const size_t all = s->rows().size();
    s->vessel->setCurrentIndex(1);
    emit s->vessel->activated(1);
    EXPECT_LT(s->rows().size(), all);
    EXPECT_FALSE(s->rows().empty());
    for (const expiry::Row& row : s->rows()) EXPECT_EQ(row.vessel, "KANDALAKSHA");

    // Another vessel on the toolbar: the choice follows it.
    velmo_.set_vessel(QStringLiteral("ARCTIC STAR"), QString(), "", "", QString());
    ASSERT_EQ(s->vessel->count(), 2);
    EXPECT_EQ(s->vessel->itemText(1), QStringLiteral("ARCTIC STAR"));
    EXPECT_EQ(s->vessel->currentIndex(), 1);
    EXPECT_FALSE(s->rows().empty());
    for (const expiry::Row& row : s->rows()) EXPECT_EQ(row.vessel, "ARCTIC STAR");
}

TEST_F(ExpiryScreenTest, ExportToCsvRoundTripsTheGridCellByCell) {
    auto s = open_screen();
    QTest::mouseClick(s->russian, Qt::LeftButton);
    // The user's order of columns: the days moved to the front, the number hidden.
    s->grid->horizontalHeader()->moveSection(int(Column::kDaysLeft), 0);
    s->grid->setColumnHidden(int(Column::kNumber), true);
    const Table grid = shown(s->grid);
    ASSERT_EQ(grid[0].front(), "Дней");
    const Table file = export_by_keys(s->grid, "expiry");
    EXPECT_EQ(file, grid);
    EXPECT_EQ(file.size(), s->rows().size() + 1);
    // Dates as YYYY-MM-DD.
    EXPECT_EQ(file[1][6].size(), 10u);
    EXPECT_EQ(file[1][6][4], '-');
    // The action is on the context menu too.
    bool listed = false;
    for (QAction* a : s->grid->actions()) listed |= a->text() == QStringLiteral("Export to CSV…");
    EXPECT_TRUE(listed);
    EXPECT_EQ(s->grid->contextMenuPolicy(), Qt::ActionsContextMenu);

    // A register viewer's list: every row, though the list learns its rows as it scrolls, and
    // its dates turned round.
    refs::ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    ASSERT_TRUE(viewer.is_open());
    viewer.show();
    QApplication::processEvents();
    const Table seamen = export_by_keys(viewer.list(), "seamen");
    ASSERT_GT(seamen.size(), 1u);
    EXPECT_EQ(seamen, shown(viewer.list()));
    viewer.close();
}

TEST(GridExport, DatesAndAmountsAsSpreadsheetsTakeThem) {
    const struct {
        const char* shown;
        const char* cell;
    } cases[] = {
        {"24.12.2026", "2026-12-24"}, {"1 234.50", "1234.50"},      {"1,234,567.05", "1234567.05"},
        {"-12 000.00", "-12000.00"},  {"1234.50", "1234.50"},       {"1,234", "1,234"},
        {"12.2026", "12.2026"},       {"ИВАНОВ, С.", "ИВАНОВ, С."}, {"", ""},
        {"  1234.50 ", "1234.50"},    {"MASTER   ", "MASTER"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::export_cell(QString::fromUtf8(c.shown)), c.cell);
}

}  // namespace
