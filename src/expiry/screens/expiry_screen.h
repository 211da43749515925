// The Documents Expiry window: every dated document of the seamen on board or signing on within
// the horizon, with its vessel, rank, both names, number, date and days left, coloured by how
// near the date is. Filters: the toolbar's vessel or every vessel, a rank, the horizon (30, 60,
// 90, 180 days or a date); the column heads sort; PRINT previews the layout "EXPIRY" (printing
// and saving as PDF from there). The rows and colours are the logic's (expiry/overview.h).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/shared/fields.h"
#include "app/shared/report_output.h"
#include "expiry/overview.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace app {
class ListModel;
class Velmo;
}  // namespace app

namespace expiry {

class ExpiryScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ExpiryScreen(app::Velmo& velmo, QWidget* parent = nullptr);

    // Reads the rows again for the filters chosen.
    void refresh();
    // The printout in the report preview (beside the window, which stays usable).
    void print();
    app::ReportOutput& report() { return report_; }

    const std::vector<Row>& rows() const { return rows_; }
    Query query() const;

    QComboBox* vessel = nullptr;     // every vessel, or the toolbar's
    QComboBox* rank = nullptr;       // every rank, or one
    QComboBox* horizon = nullptr;    // 30, 60, 90, 180 days, or "Till date"
    QLineEdit* until = nullptr;      // the date of "Till date"
    QToolButton* english = nullptr;  // the kit's language buttons
    QToolButton* russian = nullptr;
    QPushButton* print_button = nullptr;
    QTableView* grid = nullptr;
    QLabel* count = nullptr;

  private:
    app::LanguageButtons languages_;
    void build();
    // The vessel choice's second entry: the toolbar's vessel, when there is one.
    void show_toolbar_vessel();
    void show_rows();
    bool sort_by(int column, bool ascending);

    app::Velmo& velmo_;
    std::vector<Row> rows_;
    app::ListModel* model_ = nullptr;
    app::ReportOutput report_;
    int sort_column_ = int(Column::kDaysLeft);
    bool ascending_ = true;
    std::string toolbar_vessel_;  // table bytes, trimmed
};

}  // namespace expiry
