// The rank editor ed_tabl: one rank of a charter period's wage table, its seats and the rate of
// every included agreement item. Modal, over the kit's edit form, whose OK step it replaces by the
// save of the rank's lines (wages/rank_editor.h). run() returns the saved rank's code, or empty.
#pragma once

#include <QString>
#include <string>

#include "app/shared/edit_form.h"
#include "wages/rank_editor.h"

class QLineEdit;
class QSpinBox;
class QTableView;

namespace app {
class RefCall;
}

namespace wages_screens {

class RowsModel;

// The item list's columns: table number and item code hidden, then name, rate, currency, side
// and rate text.
enum EditorColumn { kEdNumb, kEdLine, kEdName, kEdRate, kEdCur, kEdSide, kEdKind };

class EdTabl : public app::EditForm {
    Q_OBJECT
  public:
    // `kod_f` and `wage_currency`: the Wages screen's charter period and its wage currency.
    EdTabl(wages::EditMode mode, const std::string& kod_t, const std::string& position,
           const std::string& kod_f, const QString& wage_currency,
           const wages::WageSettings& settings, QWidget* parent = nullptr);

    wages::RankEdit edit;  // mR_kod (kod_t), the rank (mP_kod once saved), quantity and rates

    app::RefCall* rank = nullptr;  // "RANK"
    QSpinBox* quantity = nullptr;  // "Quantity"
    QTableView* items = nullptr;
    RowsModel* model = nullptr;
    QLineEdit* item_name = nullptr;
    QLineEdit* currency = nullptr;
    QLineEdit* side = nullptr;
    QLineEdit* rate_text = nullptr;
    QLineEdit* rate = nullptr;  // the selected row's rate, "999999999.99"

    // OK: writes the rank's lines; true when saved (the editor then closes).
    bool save();

  protected:
    bool check_save() override;
    // "ADD" of a rank the table has already: asks before its rates are written over.
    bool confirm_save() override;
    // The save of the rank's lines (wages::save_rank).
    bool save_entry() override;
    // Esc and Cancel: changes typed are not dropped without asking, even while OK is off.
    void reject() override;

  private:
    void fill_rows();
    void show_row();
    void take_rate();
    int current_row() const;

    wages::WageSettings settings_;
    bool closing_ = false;
};

}  // namespace wages_screens
