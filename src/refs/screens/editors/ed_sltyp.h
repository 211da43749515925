// The salary item types' editor ed_sltyp: the names, the pricing type as a drop-down list (its
// position is stored), the factor and the table number. The personal bonus item can change only
// its table number.
#pragma once

#include <QComboBox>

#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdSltyp : public EditorForm {
    Q_OBJECT
  public:
    explicit EdSltyp(ViewKls& viewer);
    // Fills the controls; for the personal bonus item only the table number stays enabled.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the payment name and a chosen type (a choice alone does not evaluate this).
    bool check_save() override;

    app::TxtEdKls* namer_typ = nullptr;
    QComboBox* typ_typ = nullptr;
    app::TxtEdKls* mult = nullptr;
    app::TxtEdKls* numb = nullptr;
};

// The code of the personal bonus salary item, created at start-up.
inline constexpr const char* kPersonalBonusCode = "BONU";

}  // namespace refs
