// The payment and deposit item types' editor ed_mtyp (registers "V_NTYPP" and "V_NTYPD"): the
// item's name in capitals and two letter lists, built from the viewer's valdBO and valM3. Unlike
// the other editors it never marks the viewer changed, so CANCEL never asks whether to save.
#pragma once

#include <QComboBox>
#include <string>

#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdMtyp : public EditorForm {
    Q_OBJECT
  public:
    explicit EdMtyp(ViewKls& viewer);
    // ADD proposes "C" and "O"; each list shows the line of its stored letter.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the name; the viewer is not marked changed.
    bool check_save() override;
    // An item without section letters gets the viewer's section letter.
    xbase::Status addreplace() override;

    QComboBox* kuda = nullptr;
    QComboBox* r_kod = nullptr;

  private:
    QComboBox* add_letters(const QString& caption, const char* field, const std::string& letters,
                           const char* const* shown);
    void show_letter(QComboBox* list, const char* field);
};

// The section letter of a payment item register's filter ("'P'$razdel" gives "P"); empty when
// the filter has none.
std::string section_letter(const std::string& filter);

}  // namespace refs
