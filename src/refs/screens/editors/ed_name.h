// The bunker types' editor ed_name: "NAME" (the type, in capitals) and "NOTE".
#pragma once

#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdName : public EditorForm {
    Q_OBJECT
  public:
    explicit EdName(ViewKls& viewer);
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the name.
    bool check_save() override;

    app::TxtEdKls* note = nullptr;
};

}  // namespace refs
