// The Payments screen (pays, oFormPays): the crew account of the current vessel for one year, as
// the ledger logic computes it (pays/ledger.h, pays/screen_state.h): the two section pages with
// EDIT and ADD, the year, the period, the kind and currency options, the balance brought forward,
// the grid of rows with their running balance, the totals, the printed report and the payment
// report files sent and received (pays/report_file.h).
#pragma once

#include <QFont>
#include <QWidget>
#include <optional>
#include <string>

#include "app/shared/report_output.h"
#include "pays/ledger.h"
#include "pays/screen_state.h"
#include "storage/scratch.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTableView;
class QVBoxLayout;

namespace app {
class DoubleLabel;
class ListModel;
class Velmo;
}  // namespace app

namespace pays {

// The one palette of the rows: credit rows bold; rows posted by a salary list and the balance
// brought forward italic.
QFont row_font(const LedgerRow& row, QFont base);

// The columns of the grid: the payment code (hidden), then the payment, the date, the debit, the
// credit and the running balance.
enum LedgerColumn {
    kCodeColumn,
    kPaymentColumn,
    kDateColumn,
    kDebitColumn,
    kCreditColumn,
    kBalanceColumn,
    kLedgerColumns
};

class PaysScreen : public QWidget {
    Q_OBJECT
  public:
    explicit PaysScreen(app::Velmo& velmo, QWidget* parent = nullptr);
    ~PaysScreen() override;

    // Rebuilds the rows and every total for the current vessel.
    void refresh_exp();
    // Deletes the selected manual entry after the question.
    void del_exp();
    // Switches the screen's year; the year in force.
    int change_year(int nyear);
    // "PRINT", "VIEW", "SEND" (header values only), "RECEIV" (the Receive button's work).
    void do_rep(const QString& what_do);
    void send();
    void receive();

    const PaysState& state() const { return state_; }
    const Ledger& ledger() const { return ledger_; }
    app::ReportOutput& report_view() { return report_view_; }
    // The row selected in the grid, or nullptr.
    const LedgerRow* selected_row() const;

    QTabBar* pages = nullptr;  // Payments (USD), Owner's (RUB), EDIT, ADD
    QSpinBox* year = nullptr;
    QLineEdit* date_from = nullptr;
    QLineEdit* date_till = nullptr;
    QButtonGroup* kind = nullptr;      // 0 OWNER'S ... 3 ALL
    QButtonGroup* currency = nullptr;  // 0 SPR_cur, 1 SPR_rub
    QCheckBox* input_balance = nullptr;
    QTableView* grid = nullptr;
    app::ListModel* model = nullptr;
    QLineEdit* tot_owner = nullptr;
    QLineEdit* tot_charterer = nullptr;
    QLineEdit* tot_captain = nullptr;
    QLineEdit* tot_all = nullptr;
    QLineEdit* tot_debit = nullptr;
    QLineEdit* tot_credit = nullptr;
    app::DoubleLabel* totals_currency = nullptr;
    QCheckBox* album = nullptr;
    QPushButton* com_print = nullptr;
    QPushButton* com_preview = nullptr;
    QPushButton* com_receive = nullptr;
    QPushButton* com_send = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum Page { kPaymentsPage, kDepositPage, kEditPage, kAddPage };
    void build();
    void build_period(QVBoxLayout* layout);
    void build_options(QVBoxLayout* layout);
    void build_grid(QVBoxLayout* layout);
    void build_totals(QVBoxLayout* layout);
    void build_buttons(QVBoxLayout* layout);
    void set_tab_order();
    void show_controls();
    void page_chosen(int index);
    void edit_row(bool adding);
    void select_code(const std::string& p_kod);
    void period_edited(QLineEdit* box, bool from);
    std::string vessel() const;
    std::string vessel_r() const;
    std::string base() const;
    std::string national() const;

    app::Velmo& velmo_;
    PaysState state_;
    Ledger ledger_;
    PaymentTypes types_;
    std::optional<storage::ScratchTable> work_;  // c_expenO
    app::ReportOutput report_view_;
    bool showing_ = false;  // the controls are being set by the program
};

}  // namespace pays
