// crew: the Salary Lists screen. For the current vessel, one year and one list type: the salary
// lists above and the lines of the selected list below; adding, editing and deleting lists
// (ed_crewl) and lines (ed_crews), generating and clearing a list's lines, and its printed and
// Word salary lists. The screen keeps one salary::ListsState and shows what the logic gives
// (salary::controls_of); it holds no rule of its own. Reachable by the other screens as
// oFormCrew.
#pragma once

#include <QButtonGroup>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/report_output.h"
#include "salary/lists_state.h"

class QPushButton;
class QVBoxLayout;

namespace app {
class Velmo;
}

namespace salary_screens {

class CrewScreen : public QWidget {
    Q_OBJECT
  public:
    explicit CrewScreen(app::Velmo& velmo, QWidget* parent = nullptr);
    ~CrewScreen() override;

    // The screen's state.
    const salary::ListsState& state() const { return state_; }

    // The lists of the year and type; `noclear` rewrites the rows in place, `norefresh` keeps
    // the current list.
    void refresh_exp(bool noclear = false, bool norefresh = false);
    void init_exp();
    void refresh_clist(bool notclear = false);
    // After the list's lines changed: the list's row shows the amount the change wrote.
    void show_list_amount();
    // Shows a failed operation's message with a stop icon; true when it failed.
    bool reported(const xbase::Status& st);
    // Asks for the year's folder and shows year `n`; the year now shown.
    int change_year(int n);
    // GENERATE and CLEAR LIST.
    void new_list();
    void clear_list();

    QSpinBox* spYear = nullptr;
    QRadioButton* opOwner = nullptr;
    QRadioButton* opCharterer = nullptr;
    QRadioButton* opNational = nullptr;
    QTabWidget* pgLists = nullptr;
    QTableView* lists = nullptr;
    app::ListModel* lists_model = nullptr;
    QLineEdit* lists_total = nullptr;
    app::DoubleLabel* lists_cur = nullptr;
    QTabWidget* pgLines = nullptr;
    QTableView* lines = nullptr;
    app::ListModel* lines_model = nullptr;
    QLineEdit* lines_total = nullptr;
    app::DoubleLabel* lines_cur = nullptr;
    QToolButton* btEnglish = nullptr;
    QToolButton* btRussian = nullptr;
    QPushButton* ComPrint = nullptr;
    QPushButton* ComPreview = nullptr;
    QToolButton* btWord = nullptr;

    // The printout: "PRINT" or "VIEW"; the preview shown last (tests close it).
    void do_rep(const QString& what_do);
    report::PreviewDialog* preview() const { return report_.preview(); }
    void set_modal_preview(bool modal) { report_.set_modal_preview(modal); }
    const app::ReportOutput& report_output() const { return report_; }
    // The layout the last printout chose, and its column headings.
    QString filrep;
    QString sal[4], salr[4];

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_top(QVBoxLayout* layout);
    void build_lists(QVBoxLayout* layout);
    void build_lines(QVBoxLayout* layout);
    void shape_grids();
    void show_controls();
    void set_type(char own_chrs);
    void edit_list(bool adding);
    void delete_list();
    void edit_line(bool adding);
    void delete_line();
    void word_list();
    int selected_list_row() const;
    int selected_line_row() const;
    // The highlighted row of a grid: its current row while that is selected; -1 otherwise.
    static int highlighted_row(const QTableView* view);
    void select_list_row(int row);
    std::string list_code(int row) const;
    std::string line_code(int row) const;
    void page_clicked(QTabWidget* pages, int index);

    app::Velmo& velmo_;
    salary::ListsState state_;
    app::ReportOutput report_;
    std::vector<salary::ListRow> list_rows_;  // the rows of the two grids
    std::vector<salary::LineRow> line_rows_;
    bool in_page_ = false;
};

}  // namespace salary_screens
