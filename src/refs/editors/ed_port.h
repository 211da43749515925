// The ports' editor ed_port: the port's names in capitals and its country as a lookup field.
#pragma once

#include "refs/editors/editor_form.h"
#include "refs/ref_call.h"

namespace refs {

class EdPort : public EditorForm {
    Q_OBJECT
  public:
    explicit EdPort(ViewKls& viewer);
    // Fills the boxes and shows the country's name.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the port name.
    bool check_save() override;

    TxtEdKls* namer_port = nullptr;
    RefCall* country = nullptr;
};

}  // namespace refs
