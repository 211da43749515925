// The crew overview bigscrew (form BIG_FIXT, oFormBigscrew): a modal, read-only view of the crew
// screen's rows in two views, "Wage LIST" and "Crew LIST", with six header buttons that sort, a
// date that narrows the rows to the crew on board on it, the crew screen's language buttons, the
// printed lists "WAGELIST" and "CREWLIST" (print and preview through the report writer) and the
// Word wage and crew lists. Closing it gives the crew screen its own list back.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <array>
#include <memory>
#include <vector>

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
    report::PreviewDialog* last_preview() const { return preview_; }
    bool modal = true;

  private:
    Bigscrew& overview_;
    report::PreviewDialog* preview_ = nullptr;
};

class OverviewModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void set_rows(std::vector<crew::OverviewRow> rows, crew::OverviewView view);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const std::vector<crew::OverviewRow>& rows() const { return rows_; }

  private:
    std::vector<crew::OverviewRow> rows_;
    crew::OverviewView view_ = crew::OverviewView::kWage;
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
    QButtonGroup* header = nullptr;  // 1..6
    std::array<QPushButton*, 6> header_buttons{};
    QTableView* grid1 = nullptr;
    QLineEdit* date_box = nullptr;
    QButtonGroup* opRL = nullptr;
    QToolButton* english = nullptr;
    QToolButton* russian = nullptr;
    OverviewPrint* print_com = nullptr;
    QToolButton* word_button = nullptr;
    QPushButton* close_button = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

  private:
    void switch_view(int view);
    void show_header();
    void choose_header(int button);
    void narrow();
    void choose_language(int chrl);
    void make_word();
    void fit_header();

    Screw& screw_;
    std::unique_ptr<crew::Overview> overview_;
    OverviewModel* model_ = nullptr;
    QString date_text_;  // the date box's text when it was last taken
    bool closed_ = false;
};

}  // namespace crew_screens
