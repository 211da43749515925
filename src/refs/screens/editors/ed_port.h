// The ports' editor ed_port: the port's names in capitals and its country as a lookup field.
#pragma once

#include "app/shared/ref_call.h"
#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdPort : public EditorForm {
    Q_OBJECT
  public:
    explicit EdPort(ViewKls& viewer);
    // Fills the boxes and shows the country's name.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the port name.
    bool check_save() override;

    app::TxtEdKls* namer_port = nullptr;
    app::RefCall* country = nullptr;
};

}  // namespace refs
