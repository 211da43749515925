// The rank editor ed_tabl: one rank of a charter period's wage table, its seats and the rate of
// every included agreement item. Modal, over the kit's edit form; it loads, proposes and saves
// through wages::RankEdit (wages/rank_editor.h) and shows what wages::view_of says. run() returns
// the saved rank's code, or empty.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "app/shared/edit_form.h"
#include "app/shared/list_model.h"
#include "records/language.h"
#include "wages/rank_editor.h"

class QLayout;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace app {
class RefCall;
}

namespace wages_screens {

// The item list's columns: table number and item code hidden, then name, rate, currency, side
// and rate text.
enum EditorColumn { kEdNumb, kEdLine, kEdName, kEdRate, kEdCur, kEdSide, kEdKind };

class EdTabl : public app::EditForm {
    Q_OBJECT
  public:
    // `kod_f` and `wage_currency`: the Wages screen's charter period and its wage currency;
    // `names`: the language its names are shown in.
    EdTabl(wages::EditMode mode, const std::string& kod_t, const std::string& position,
           const std::string& kod_f, const QString& wage_currency,
           const wages::WageSettings& settings,
           records::Language names = records::Language::kEnglish, QWidget* parent = nullptr);

    wages::RankEdit edit;  // mR_kod (kod_t), the rank (mP_kod once saved), quantity and rates

    app::RefCall* rank = nullptr;  // "RANK"
    QSpinBox* quantity = nullptr;  // "Quantity"
    QTableView* items = nullptr;
    app::ListModel* model = nullptr;
    QLineEdit* item_name = nullptr;
    QLineEdit* currency = nullptr;
    QLineEdit* side = nullptr;
    QLineEdit* rate_text = nullptr;
    QLineEdit* rate = nullptr;  // the selected row's rate, "999999999.99"

    // OK: writes the rank's lines; true when saved (the editor then closes). Esc and Cancel ask
    // about typed changes (the edit form's question), even while OK is off.
    bool save();

  protected:
    bool check_save() override;
    // "ADD" of a rank the table has already: asks before its rates are written over.
    bool confirm_save() override;
    // The save of the rank's lines (wages::save_rank).
    bool save_entry() override;

  private:
    // The groups of controls, top to bottom.
    QLayout* build_rank();
    QLayout* build_items();
    QLayout* build_row();
    void set_tab_order();
    void connect_controls();
    // Whether the rate box holds a value its mask allows; an empty box is 0.
    std::optional<xbase::Decimal> typed_rate() const;
    QString row_cell(const wages::EditorRow& row, int column) const;
    void fill_rows();
    void show_row();
    void take_rate();
    int current_row() const;

    wages::WageSettings settings_;
    records::Language names_;
};

}  // namespace wages_screens
