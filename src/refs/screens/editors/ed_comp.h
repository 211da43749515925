// The companies' editor ed_comp: the company's names in capitals, town, country as a lookup field,
// phones, and three long texts (address, executives, note) that the memory record does not carry:
// they are read from the current record at EDIT and written into the saved record.
#pragma once

#include "app/shared/fields.h"
#include "app/shared/ref_call.h"
#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdComp : public EditorForm {
    Q_OBJECT
  public:
    explicit EdComp(ViewKls& viewer);
    // Fills the boxes, shows the country's name and reads the long texts (empty for ADD).
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the company name and the country code.
    bool check_save() override;
    // Writes the three long texts into the saved record.
    xbase::Status addreplace() override;

    app::TxtEdKls* namer = nullptr;
    app::TxtEdKls* town = nullptr;
    app::RefCall* country = nullptr;
    app::TxtEdKls* phone1_f = nullptr;
    app::Edt* address = nullptr;
    app::Edt* exec1_f = nullptr;
    app::Edt* note_f = nullptr;

  private:
    app::Edt* add_long_text(const QString& caption, const char* field);
    struct LongText {
        app::Edt* box;
        const char* field;
    };
    std::vector<LongText> long_texts_;
    bool filling_long_texts_ = false;
};

}  // namespace refs
