// The note editor (ed_hist): one dated note of a seaman, modal over the kit's edit form, its
// rules and its save the logic's (docs/service_history.h). Fields "DATE" and "NOTE".
#pragma once

#include <QLineEdit>
#include <string>

#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "docs/service_history.h"

namespace docs {

class EdHist : public app::EditForm {
    Q_OBJECT
  public:
    // mode "EDIT" or "ADD"; kod_hist empty for "ADD". A note that cannot be read for editing is
    // said, and the editor is not opened (opened() false).
    EdHist(const std::string& mode, const std::string& kod_man, const std::string& kod_hist,
           QWidget* parent = nullptr);

    bool opened() const { return opened_; }
    const NoteEdit& edit() const { return edit_; }

    QLineEdit* dat = nullptr;  // "DATE"
    app::Edt* rem = nullptr;   // "NOTE"

  protected:
    bool check_save() override;
    // OK saves through the notes' own save step.
    bool save_entry() override;

  private:
    void read_boxes();

    NoteEdit edit_;
    bool opened_ = false;
    bool saved_ = false;
};

}  // namespace docs
