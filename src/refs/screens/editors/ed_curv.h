// The currency rates' editor ed_curv: the currency as a lookup field of the currencies (whose
// code is the name), the date and the rate of exchange (seven integer and eleven decimal digits).
#pragma once

#include "app/shared/ref_call.h"
#include "refs/screens/editors/editor_form.h"

namespace refs {

// The currency lookup: it is not an in-form field, so its own store step asks the viewer.
class CurrencyLookup : public app::RefCall {
    Q_OBJECT
  public:
    CurrencyLookup(ViewKls& viewer, QWidget* parent);
    bool storclas(const QString& what_do) override;

  private:
    ViewKls& viewer_;
};

class EdCurv : public EditorForm {
    Q_OBJECT
  public:
    explicit EdCurv(ViewKls& viewer);
    // Fills the boxes and puts the currency code into the lookup box.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs currency, date and rate.
    bool check_save() override;

    CurrencyLookup* currency = nullptr;
    app::TxtEdKls* val_date = nullptr;
    app::TxtEdKls* val_cur = nullptr;
};

}  // namespace refs
