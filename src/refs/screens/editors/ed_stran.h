// The countries' and currencies' editor ed_stran: one row of KLASVAL per country, every box in
// capitals. A row whose currency name is filled is also listed as a currency.
#pragma once

#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdStran : public EditorForm {
    Q_OBJECT
  public:
    explicit EdStran(ViewKls& viewer);
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the country code and the country name.
    bool check_save() override;

    app::TxtEdKls* name_count = nullptr;
    app::TxtEdKls* namr_count = nullptr;
    app::TxtEdKls* kod_val = nullptr;
    app::TxtEdKls* val_engnam = nullptr;
};

}  // namespace refs
