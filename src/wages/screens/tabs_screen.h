// The Wages Of Crew screen (form tabs): one charter period's wage table rank by rank, the owner's
// and the charterer's items of the rank shown or of the whole table ("ALL"), their totals in both
// currencies and converted, the copy of the previous period's table (Generate), the deletion of a
// rank, the agreement report "STAFF" and the rank editor (EDIT, ADD).
//
// It works on the scratch table c_tabl ("T" + NAME_TMP in the temporary folder), erased when the
// screen closes. The screen keeps a wages::TabsState and shows what wages::controls_of says; the
// register viewer opens the charter period picker on the period shown here, which it reads as the
// property "mkod_f" of the open screen "tabs".
#pragma once

#include <QByteArray>
#include <QWidget>
#include <optional>
#include <string>

#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/ref_call.h"
#include "app/shared/report_output.h"
#include "platform/report/print_com.h"
#include "storage/scratch.h"
#include "wages/rank_editor.h"
#include "wages/tabs_state.h"
#include "wages/wage_store.h"
#include "wages/wage_table.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

namespace app {
class Velmo;
}

namespace wages_screens {

class TabsScreen;

// The item lists' columns: table number and item code hidden, then name, the base-currency and
// the wage-currency amounts and the rate text.
enum ItemColumn { kItNumb, kItLine, kItName, kItBase, kItWage, kItKind };

// The charter period lookup: after the lookup's own store the screen shows the period chosen.
class PeriodLookup : public app::RefCall {
    Q_OBJECT
  public:
    PeriodLookup(TabsScreen& screen, QWidget* parent);
    bool storclas(const QString& what_do) override;

  private:
    TabsScreen& screen_;
};

// The print buttons: the table as shown through the layout "STAFF", by the kit's print path.
class StaffPrintCom : public report::PrintCom {
    Q_OBJECT
  public:
    StaffPrintCom(TabsScreen& screen, QWidget* parent);
    void do_rep(const QString& what_do) override;
    report::PreviewDialog* shown_preview() const { return output_.preview(); }
    void set_modal(bool modal) { output_.set_modal_preview(modal); }

  private:
    TabsScreen& screen_;
    app::ReportOutput output_;
};

class TabsScreen : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray mkod_f READ mkod_f_code)
  public:
    explicit TabsScreen(app::Velmo& velmo, QWidget* parent = nullptr);
    ~TabsScreen() override;

    const wages::TabsState& state() const { return state_; }
    const std::string& mkod_f() const { return state_.kod_f; }  // the charter period shown
    const std::string& mKod_t() const { return state_.table.kod_t; }
    QByteArray mkod_f_code() const;
    const wages::WageTable& table() const { return state_.table; }
    // The working table's files (.dbf); empty when it could not be made.
    std::string c_expens() const;

    // find_tabs: the current vessel and its charter period shown, without the lookup's check.
    void find_tabs();
    // The steps after a charter period was chosen in the lookup: the period's table shown and
    // the application object told its last period, wage currency and WasLastFixt.
    void period_chosen();
    // The Delete key in the grid.
    void del_exp();
    // The Generate button.
    void generate();
    // The EDIT and ADD pages.
    void open_editor(wages::EditMode mode);

    wages::WageSettings settings() const { return state_.settings; }

    PeriodLookup* period = nullptr;
    QLineEdit* date_on = nullptr;
    QLineEdit* owner = nullptr;
    QLabel* chr_label = nullptr;
    QLineEdit* charterer = nullptr;
    QToolButton* english = nullptr;
    QToolButton* russian = nullptr;
    app::LanguageButtons languages;
    QTabWidget* pages = nullptr;
    QTableView* ranks = nullptr;
    app::ListModel* rank_model = nullptr;
    QSpinBox* days = nullptr;
    QSpinBox* voyages = nullptr;
    QLabel* roe_label = nullptr;
    QLineEdit* roe = nullptr;
    QButtonGroup* view_group = nullptr;
    QRadioButton* view_rank = nullptr;
    QRadioButton* view_all = nullptr;
    QTableView* owner_list = nullptr;
    QTableView* charterer_list = nullptr;
    app::ListModel* owner_model = nullptr;
    app::ListModel* charterer_model = nullptr;
    QLabel* wage_cur_label = nullptr;
    QLabel* base_total_label = nullptr;
    // The totals: owner, charterer and total in base and wage currency, converted, their sum.
    QLineEdit* own_base = nullptr;
    QLineEdit* own_wage = nullptr;
    QLineEdit* chr_base = nullptr;
    QLineEdit* chr_wage = nullptr;
    QLineEdit* tot_base = nullptr;
    QLineEdit* tot_wage = nullptr;
    QLineEdit* own_conv = nullptr;
    QLineEdit* chr_conv = nullptr;
    QLineEdit* conv_sum = nullptr;
    QPushButton* generate_button = nullptr;
    StaffPrintCom* print = nullptr;

    // Wide enough for the grid and both item lists without scrolling.
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The groups of controls, top to bottom and left to right.
    QLayout* build_period();
    QLayout* build_ranks();
    QLayout* build_counts();
    QLayout* build_lists();
    QLayout* build_totals();
    QLayout* build_buttons();
    void build_pages(QLayout* left, QLayout* right);
    void set_tab_order();
    void connect_controls();

    // A new state from the logic, shown.
    void apply(wages::TabsState next);
    // Shows the state: every control from controls_of.
    void show_state();
    void fill_working_table();
    void page_chosen(int index);

    app::Velmo& velmo_;
    wages::TabsState state_;
    wages::TabsControls controls_;  // what the controls show; the grids read their rows here
    std::string picked_;            // the lookup's variable: the code chosen in it
    std::optional<storage::ScratchTable> c_tabl_;
    bool showing_ = false;
};

}  // namespace wages_screens
