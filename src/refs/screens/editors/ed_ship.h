// The vessels' editor ed_ship: the vessel's names in capitals (the name is the key), its type and
// deadweight, and flag, home port and owner as lookup fields. The bareboat owner is kept as the
// record holds it: its lookup field exists but is hidden and disabled.
#pragma once

#include "app/shared/ref_call.h"
#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdShip : public EditorForm {
    Q_OBJECT
  public:
    explicit EdShip(ViewKls& viewer);
    // Fills the boxes and shows the names of flag, home port and owner.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the vessel name.
    bool check_save() override;

    app::TxtEdKls* shipnamer = nullptr;
    app::TxtEdKls* type = nullptr;
    app::TxtEdKls* dwt = nullptr;
    app::RefCall* flag = nullptr;
    app::RefCall* homeport = nullptr;
    app::RefCall* sowner = nullptr;
    app::RefCall* bowner = nullptr;

  private:
    app::RefCall* add_lookup(const QString& caption, const QString& register_id, const char* field,
                             int len_code);
};

}  // namespace refs
