// The payment editor (ed_pays): one manual entry of a vessel's payments ledger, modal over the
// kit's edit form. The rules are the logic's (pays/payment_editor.h): what a new entry proposes,
// how the amounts and the rate follow each other, when OK is allowed, and the save under the
// entry's record lock. Entries posted by a salary list are not opened here.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <string>

#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "app/shared/ref_call.h"
#include "pays/payment_editor.h"

namespace pays {

// The lookup field on payment types: a new type shows its direction and account at once.
class PaymentTypeField : public app::RefCall {
    Q_OBJECT
  public:
    PaymentTypeField(const QString& id, QWidget* parent) : app::RefCall(id, parent) {}
    bool storclas(const QString& what_do) override;

  signals:
    void stored();
};

class EdPays : public app::EditForm {
    Q_OBJECT
  public:
    // mode "EDIT" or "ADD"; p_kod empty for "ADD". An entry that cannot be read for editing is
    // said, and the editor is not opened (opened() false).
    EdPays(const std::string& mode, const std::string& vessel, const std::string& year,
           char section, const std::string& p_kod, QWidget* parent = nullptr);

    bool opened() const { return opened_; }
    const PaymentEdit& edit() const { return edit_; }

    PaymentTypeField* payment = nullptr;  // "PAYMENT"
    QLineEdit* direction = nullptr;       // "Debit" / "Credit"
    QLineEdit* account = nullptr;         // "Own" / "Chrs" / "Cap"
    app::Txt* dat_exp = nullptr;          // "Date"
    app::Txt* amount = nullptr;           // "Amount" (SPR_rub in the deposit section)
    app::Txt* amount_dm = nullptr;        // the base-currency amount
    app::Txt* roe = nullptr;              // "ROE"
    app::Edt* notes = nullptr;            // "NOTES"
    QLabel* amount_label = nullptr;

  protected:
    bool check_save() override;
    // OK saves through the ledger's own save step, which refuses an entry posted meanwhile.
    bool save_entry() override;

  private:
    void read_boxes();
    void show_edit();
    void show_view();
    void amounts_edited();

    PaymentEdit edit_;
    PaymentTypes types_;
    std::string national_;
    bool opened_ = false;
    bool saved_ = false;
    bool showing_ = false;
};

}  // namespace pays
