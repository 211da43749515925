// The modal editor of one record, a host of an editor (editor_host.h). The editor sets ali,
// ali_bas, tt_year and what_do ("EDIT" or "ADD"), fills the memory record m (one property per
// field) from the record or with defaults, binds its controls to it through the binder, and
// overrides check_save() and addreplace(). OK takes the boxes' texts into the memory record and
// runs the save step (save_step.h) on yes_no1's description of the record (EDIT: found by
// ali_code in ali_tag; ADD with ali_add: a new code into ali_add_fld); when it saved, it clears
// waschanged and closes with ret_back(true).
//
// run() returns mP_kod, the saved record's code, or empty when the editor was cancelled.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "app/shared/editor_host.h"
#include "platform/xbase/workspace.h"
#include "util/interaction.h"

class QLineEdit;

namespace app {

inline constexpr const char* kSaveEditionQuestion = "Do You Want To Save Edition?";

class EditForm;
class FieldBinder;

// The button container of an edit form with the description of the record being saved.
class YesNo1 : public QWidget {
    Q_OBJECT
  public:
    explicit YesNo1(EditForm& form);
    std::string ali;
    std::string ali_bas;
    std::string ali_year;
    std::string ali_tag;
    std::string ali_code;     // the code of the record being edited (bytes)
    std::string ali_add;      // the record-code family of a new record; empty for none
    std::string ali_add_fld;  // the field that receives the new code
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCan = nullptr;
};

class EditForm : public QDialog, public EditorHost {
    Q_OBJECT
  public:
    explicit EditForm(QWidget* parent = nullptr);

    std::string ali;
    std::string ali_bas;
    std::string tt_year;
    QString what_do = QStringLiteral("EDIT");
    bool waschanged = false;
    bool IsCallRef = false;  // a lookup field of the editor has its register open
    xbase::MemoryRecord m;   // the record's values, named after the alias
    std::string mP_kod;      // the saved record's code, set by addreplace()
    YesNo1* yes_no1 = nullptr;

    // Binds a text control to a field of the memory record (FieldBinder::bind_text).
    void bind_text(const std::string& field, QLineEdit* edit);
    FieldBinder& binder() { return *binder_; }
    // Shows the memory record in the bound controls.
    void load_bindings();

    // The editor host.
    xbase::MemoryRecord& memory() override { return m; }
    void mark_changed() override { waschanged = true; }
    bool is_changed() const override { return waschanged; }
    void refresh_save() override { refresh_ok(); }
    void set_call_ref(bool open) override { IsCallRef = open; }

    // Enables cmdOK when check_save() allows the entry to be saved.
    void refresh_ok();
    // The OK step; true when the record was saved and the editor closed. A record that is gone
    // or cannot take the values is reported, and the editor stays open.
    bool ok_step();
    void ret_back(bool ok);
    // Runs the editor modally; the saved code or empty.
    std::string run();

  protected:
    virtual bool check_save() { return true; }
    // Asked after check_save, before anything is written (a question on plainly odd data);
    // false keeps the editor open with what was typed.
    virtual bool confirm_save() { return true; }
    // The save itself; true when saved. The default runs the save step on yes_no1's
    // description; an editor whose logic saves its entry (the payment editor) overrides it,
    // sets mP_kod and reports a failure itself.
    virtual bool save_entry();
    // CANCEL and Esc of an editor that never drops typed changes without asking: with changes,
    // asks `question` (kYesNo or kYesNoCancel); Yes runs `save`, which closes the editor when the
    // entry is saved, Cancel keeps the editor open; No, or no changes, closes it unsaved.
    void reject_asking(const std::string& question, util::Buttons buttons,
                       const std::function<void()>& save);
    // Every editor's CANCEL and Esc: reject_asking with kSaveEditionQuestion, Yes, No and Cancel;
    // Yes saves as OK does, and an entry that may not be saved keeps the editor open with what
    // was typed (its marks show why).
    void reject() override;
    // Called while the record is the current, locked record of ali: writes what the bindings do
    // not and sets mP_kod. The default takes the code from ali_add_fld or ali_code. A failure
    // leaves the record unsaved and is reported as the save's.
    virtual xbase::Status addreplace();

  private:
    FieldBinder* binder_ = nullptr;
    std::string new_code_;
};

}  // namespace app
