// The Vessel's Crew screen screw (oFormScrew): the crew assignments of the current vessel in the
// scratch table C_screw (crew::CrewList), OPERATING or ARCHIVE, English or Russian names, ordered
// by a click on the grid's column headers; the pages LIST, EDIT and ADD (acting as buttons: they
// open the assignment editor and return to LIST) and WAGE with the wage panel of the current
// seaman under the grid; Del deletes the highlighted assignment after asking; the buttons "Full
// Description" (the crew overview) and "Service History". The list is rebuilt when the toolbar
// chooses another vessel. What the controls show and enable comes from crew::controls_of.
#pragma once

#include <QButtonGroup>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "app/shared/fields.h"
#include "crew/crew_list.h"
#include "crew/screen_state.h"

namespace app {
class ListModel;
class Velmo;
}  // namespace app

namespace crew_screens {

class CrewRows;
class Money;

// The crew context of the application object: its current vessel and charter period, the two
// currencies of the settings and the tables' code page.
crew::CrewContext crew_context(const app::Velmo& velmo);

class Screw : public QWidget {
    Q_OBJECT
  public:
    enum Page { kList = 0, kEdit = 1, kAdd = 2, kWage = 3 };

    Screw(app::Velmo& velmo, QWidget* parent = nullptr);
    ~Screw() override;

    // refresh_exp(noclear, date_list): rebuilds the list (with a date: the crew on board on it,
    // the boxes and pages as they were) and redraws the grid.
    void refresh_exp(bool noclear = false, xbase::Date date_list = {});
    // Redraws the grid from C_screw in its order (after the overview sorted or narrowed it).
    void redraw();
    // Shows the list's language in the language buttons (after the overview changed it).
    void show_language();
    // del_exp: deletes the current row's assignment after asking.
    void del_exp();
    // ini_h(DoRefr): hands the current row to the service history screen and the wage panel.
    void ini_h(bool DoRefr = false);

    crew::CrewList* list() const { return list_.get(); }
    // The current row, if any.
    std::optional<crew::CrewRow> current_row() const;
    // The screen's state: the list's, and the page on screen.
    crew::CrewState state() const;

    // The controls, by their names on the screen.
    QTabBar* pages = nullptr;          // LIST, EDIT, ADD, WAGE
    QTableView* grid1 = nullptr;       // its column headers sort (names, rank)
    QButtonGroup* opStatus = nullptr;  // 1 OPERATING, 2 ARCHIVE
    QRadioButton* operating = nullptr;
    QRadioButton* archive = nullptr;
    app::LanguageButtons languages_;
    QToolButton* english = nullptr;
    QToolButton* russian = nullptr;
    QLineEdit* count_box = nullptr;
    QLineEdit* sum_rating = nullptr;
    QLineEdit* sum_bonus = nullptr;
    QToolButton* overview_button = nullptr;
    QToolButton* history_button = nullptr;
    Money* money1 = nullptr;

    // The overview opened by "Full Description" while it is up (oFormBigscrew).
    QWidget* bigscrew() const { return bigscrew_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build();
    QLayout* build_top();
    void build_grid();
    void build_sums();
    void choose_page(int page);
    void show_page(int page);
    void show_controls();
    void edit(bool adding);
    bool sort_by_column(int column, bool ascending);
    void choose_status(int status);
    void choose_language(records::Language chrl);
    void open_overview();
    void open_history();
    void vessel_changed();
    void show_totals();
    void set_tab_enabled(int page, bool enabled);
    void select_code(const std::string& kod_scr);
    void fit_sums();
    // The highlighted row Delete acts on; none when no row is highlighted.
    std::optional<crew::CrewRow> highlighted_row() const;

    app::Velmo& velmo_;
    std::unique_ptr<crew::CrewList> list_;
    std::vector<uint32_t> order_;  // C_screw's records in its order: the grid's rows
    CrewRows* rows_ = nullptr;     // the grid's source, reading each row as it is shown
    app::ListModel* model_ = nullptr;
    QWidget* sums_ = nullptr;
    QSpacerItem* sums_tail_ = nullptr;
    QWidget* bigscrew_ = nullptr;
    crew::CrewPage page_ = crew::CrewPage::kList;
    bool switching_page_ = false;
};

}  // namespace crew_screens
