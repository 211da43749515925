// The crew overview bigscrew (form BIG_FIXT, oFormBigscrew): a modal, read-only view of the crew
// screen's rows in two views, "Wage LIST" and "Crew LIST", with column headers that sort, a
// date that narrows the rows to the crew on board on it, the crew screen's language buttons, the
// printed lists "WAGELIST" and "CREWLIST" (print and preview through the report writer) and the
// Word wage and crew lists. Closing it gives the crew screen its own list back.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <array>
#include <memory>
#include <vector>

#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/report_output.h"
#include "crew/overview.h"
#include "platform/report/print_com.h"

namespace crew_screens {

class Screw;
class Bigscrew;

// The print buttons of the overview: the view's list through the report writer.
class OverviewPrint : public report::PrintCom {
    Q_OBJECT
  public:
    OverviewPrint(Bigscrew& overview, QWidget* parent);
    void do_rep(const QString& what_do) override;
    // The preview shown last, while it is open (tests look at it).
    report::PreviewDialog* last_preview() const { return output_.preview(); }
    bool modal = true;

  private:
    Bigscrew& overview_;
    app::ReportOutput output_;
};

// The grid's rows of one view, read from C_screw as the grid shows them: the code in the hidden
// column 0, then the view's six columns. The row last read is kept for its cells.
class OverviewRows : public app::RowSource {
  public:
    OverviewRows(crew::CrewList& list, const std::vector<uint32_t>& order, crew::OverviewView view)
        : list_(list), order_(order), view_(view) {}
    int count() const override;
    QString cell(int row, int column) const override;
    void forget() { cached_ = -1; }

  private:
    crew::CrewList& list_;
    const std::vector<uint32_t>& order_;
    crew::OverviewView view_;
    mutable int cached_ = -1;
    mutable std::optional<crew::OverviewRow> row_;
};

class Bigscrew : public QDialog {
    Q_OBJECT
  public:
    Bigscrew(Screw& screw, QWidget* parent = nullptr);
    ~Bigscrew() override;

    // Modal, with the main window's door closed meanwhile.
    void run();

    crew::Overview& overview() { return *overview_; }
    crew::OverviewView view() const { return overview_->view(); }
    // The date that narrows the rows (empty: the crew screen's own list).
    xbase::Date date() const;
    // Redraws the grid from C_screw in its order.
    void redraw();

    QButtonGroup* opView = nullptr;  // 1 "Wage LIST", 2 "Crew LIST"
    QRadioButton* wage_view = nullptr;
    QRadioButton* crew_view = nullptr;
    QTableView* grid1 = nullptr;  // its column headers (1 to 6) sort
    QLineEdit* date_box = nullptr;
    app::LanguageButtons languages_;
    QToolButton* english = nullptr;
    QToolButton* russian = nullptr;
    OverviewPrint* print_com = nullptr;
    QToolButton* word_button = nullptr;
    QPushButton* close_button = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void switch_view(int view);
    void show_header();
    bool choose_header(int section);
    void narrow();
    void choose_language(records::Language chrl);
    void make_word();
    QLayout* build_top();
    void build_grid();

    Screw& screw_;
    std::unique_ptr<crew::Overview> overview_;
    std::vector<uint32_t> order_;      // C_screw's records in its order: the grid's rows
    app::ListModel* model_ = nullptr;  // the view's: one of the two below
    app::ListModel* wage_model_ = nullptr;
    app::ListModel* crew_model_ = nullptr;
    OverviewRows* wage_rows_ = nullptr;  // their sources
    OverviewRows* crew_rows_ = nullptr;
    QString date_text_;  // the date box's text when it was last taken
    bool closed_ = false;
};

}  // namespace crew_screens
