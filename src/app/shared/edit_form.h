// The modal editor of one record. The editor sets ali, ali_bas, tt_year and what_do ("EDIT" or
// "ADD"), fills the memory record m (one property per field) from the record or with defaults,
// binds its controls to it, and overrides check_save() and addreplace(). OK runs the OK step:
//
//   open ali_bas under ali (unless open) in the order ali_tag; ADD: append a record, EDIT: find
//   ali_code; lock it; write the memory record; ADD with ali_add: new_name(ali_add) into
//   ali_add_fld; addreplace(); unlock; close the table if it was opened here; clear waschanged;
//   ret_back(true).
//
// run() returns mP_kod, the saved record's code, or empty when the editor was cancelled.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/workspace.h"

class QLineEdit;

namespace app {

class EditForm;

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

// Binds a control to a property of the memory record: load shows the value, store takes it back.
struct Binding {
    std::string field;
    std::function<void(const xbase::MemoryRecord&)> load;
    std::function<void(xbase::MemoryRecord&)> store;
};

class EditForm : public QDialog {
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

    // Binds a text control to a C field (the field's bytes in windows-1251).
    void bind_text(const std::string& field, QLineEdit* edit);
    void bind(Binding binding);
    // Shows the memory record in the bound controls.
    void load_bindings();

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
    // Called while the record is the current, locked record of ali: writes what the bindings do
    // not and sets mP_kod. The default takes the code from ali_add_fld or ali_code.
    virtual void addreplace();

  private:
    // A stop-icon message of an OK step that could not save; the editor stays open.
    static void report_failure(const std::string& text);

    std::vector<Binding> bindings_;
    std::string new_code_;
};

}  // namespace app
