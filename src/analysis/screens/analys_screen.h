// The Analysis screen (analys, caption "Analysis "): the salary, seaman and payments reports over
// a period and a choice of vessels (analysis/reports.h), and a chart page with the salary cost and
// the payments' debit and credit per month. The screen keeps one AnalysState
// (analysis/screen_state.h), shows what controls_of gives and calls the logic; the scratch table
// MAS of the payments report lives while the screen is open.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "analysis/chart.h"
#include "analysis/print_job.h"
#include "analysis/screen_state.h"
#include "app/shared/ref_call.h"
#include "app/shared/report_output.h"
#include "platform/report/print_com.h"
#include "storage/scratch.h"

class QButtonGroup;
class QHBoxLayout;
class QVBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QToolButton;
class QWidget;

namespace app {
class Velmo;
}

namespace analysis {

// A lookup field that tells the screen when it stored a new value.
class AnalysisRefCall : public app::RefCall {
    Q_OBJECT
  public:
    using app::RefCall::RefCall;
    std::function<void()> after_store;
    bool storclas(const QString& what_do) override;
};

// The print buttons and the page choice (print_com_pg) over the report START built.
class AnalysisPrint : public report::PrintComPg {
    Q_OBJECT
  public:
    using report::PrintComPg::PrintComPg;
    std::optional<report::PrintJob> job;
    bool modal = true;  // whether the preview waits for the user (false in tests)
    report::PreviewDialog* shown_preview() const { return output_.preview(); }
    void do_rep(const QString& what_do) override;

  private:
    app::ReportOutput output_;
};

class ChartView;

class AnalysScreen : public QWidget {
    Q_OBJECT
  public:
    explicit AnalysScreen(app::Velmo& velmo, QWidget* parent = nullptr);
    ~AnalysScreen() override;

    // START: builds the page's report and previews it (the chart page draws its charts).
    void start();
    // The page chosen (0 SALARY, 1 SEAMAN, 2 PAYMENTS, 3 CHART).
    void choose_page(int index);

    const AnalysState& state() const { return state_; }
    const Report& report() const { return report_; }
    const std::vector<MasRecord>& mas() const { return mas_; }
    const ChartData& salary_chart_data() const { return salary_chart_; }
    const ChartData& payments_chart_data() const { return payments_chart_; }
    // Saves the charts as a PNG or PDF file (by its extension). False when it cannot be written.
    bool save_chart(const QString& file);

    QTabBar* pages = nullptr;
    AnalysisRefCall* vessel = nullptr;
    QListWidget* vessels = nullptr;
    AnalysisRefCall* owner = nullptr;
    AnalysisRefCall* seaman = nullptr;
    QLabel* seaman_label = nullptr;
    QLineEdit* date_from = nullptr;
    QLineEdit* date_till = nullptr;
    QWidget* kinds = nullptr;
    QButtonGroup* kind = nullptr;  // 0 OWN, 1 CHRS, 2 SPR_rub, 3 ALL
    QWidget* detail = nullptr;
    QButtonGroup* full = nullptr;  // 0 FULL, 1 BRIEF
    QWidget* payments_options = nullptr;
    QButtonGroup* currency = nullptr;  // 0 SPR_cur, 1 SPR_rub, 2 ALL
    QButtonGroup* side = nullptr;      // 0 OWN, 1 CHRS, 2 CAPT, 3 ALL
    AnalysisRefCall* item = nullptr;
    QCheckBox* period = nullptr;
    QWidget* chart_options = nullptr;
    QButtonGroup* chart_by = nullptr;  // 0 per vessel, 1 by kind
    QPushButton* save_chart_button = nullptr;
    QToolButton* com_start = nullptr;
    AnalysisPrint* print = nullptr;
    QToolButton* com_close = nullptr;
    QLabel* summary = nullptr;
    ChartView* chart = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void build_vessels(QHBoxLayout* layout);
    void build_filters(QVBoxLayout* layout);
    void build_list_options(QVBoxLayout* layout);
    void build_payments_options(QVBoxLayout* layout);
    void build_chart_options(QVBoxLayout* layout);
    void build_buttons(QVBoxLayout* layout);
    void show_controls();
    void period_edited(QLineEdit* box, bool from);
    void vessel_chosen();
    std::string base() const;
    std::string national() const;

    app::Velmo& velmo_;
    AnalysState state_;
    std::string mVes_, mOwn_, mkod_man_, mTyp_;  // the lookups' codes
    Report report_;
    std::vector<MasRecord> mas_;
    ChartData salary_chart_, payments_chart_;
    std::optional<storage::ScratchTable> mas_table_;
    bool showing_ = false;
};

}  // namespace analysis
