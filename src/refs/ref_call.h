// The reference lookup field ref_call: a text box showing a register entry's name and a button
// "R" that opens the register viewer as a picker. The entry's code lives in a variable named by
// the instance (a memory-record field or a screen's property, through CodeBinding); the name
// lives in the box. Typed names are looked up when the box is left.
//
// Screens that react to a new value derive and override storclas, calling RefCall::storclas
// first and passing its result on.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/xbase/workspace.h"
#include "refs/ref_lookup.h"

namespace app {
class EditForm;
}

namespace refs {

class ViewKls;

// The variable that holds the code (bytes).
struct CodeBinding {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};
// A field of a memory record, which must outlive the lookup field.
CodeBinding bind_memory(xbase::MemoryRecord& record, std::string field);
// A plain variable of the hosting screen.
CodeBinding bind_variable(std::string& variable);

// What the hosting screen offers: its waschanged mark, its check_save and its IsCallRef.
struct RefHost {
    std::function<void()> mark_changed;
    std::function<void()> check_save;
    std::function<void(bool)> set_call_ref;
};
RefHost host_of(ViewKls& viewer);
RefHost host_of(app::EditForm& form);

class RefCall : public QWidget {
    Q_OBJECT
  public:
    // `id`: the register id. An id the lookup table does not hold shows its wait window.
    RefCall(const QString& id, QWidget* parent = nullptr);

    QString nkl;
    int len_code = 4;
    bool isinedform = false;
    bool iscode_name = false;
    bool isuppername = true;
    bool docheck = true;
    bool doselect = false;
    int lastkey = 0;
    CodeBinding var_code;
    RefHost host;
    RefLookup lookup;  // bd_kls, ali_kls, ordc_kls, ordn_kls, kls_code, kls_name, filter
    bool known = false;

    // Sets the lookup configuration from nkl (again after nkl changed).
    void case_nkl();
    // Shows the name of the code now held in the variable.
    void initname();
    // "CHECK": looks the typed text up; "CALL": opens the picker. Whether the check passed.
    virtual bool storclas(const QString& what_do);
    // One lookup: "cd" a code by name, "par_nm" a name by code.
    std::string check_ref(const std::string& value, const std::string& what) const;

    QLineEdit* ref_name = nullptr;
    QToolButton* ref_comm = nullptr;

    // The key codes kept in lastkey for the keys that matter.
    static constexpr int kEnter = 13;
    static constexpr int kDown = 24;
    static constexpr int kTab = 9;

  signals:
    // F1 in the box, just before the program's help opens.
    void help_requested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool store(const std::string& new_code, const std::string& new_text, bool result);
    void valid();
    bool box_key(QKeyEvent* event);
    // Queued focus moves, as keys put into the keyboard buffer: forward `steps` controls.
    void queue_tabs(int steps);
    void queue_back_to_box();
    std::string box_bytes() const;
    void set_box(const std::string& bytes);
};

}  // namespace refs
