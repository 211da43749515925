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

#include "app/shared/editor_host.h"
#include "platform/xbase/workspace.h"
#include "refs/ref_lookup.h"

namespace app {

// The variable that holds the code (bytes).
struct CodeBinding {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};
// A field of a memory record, which must outlive the lookup field.
CodeBinding bind_memory(xbase::MemoryRecord& record, std::string field);
// A plain variable of the hosting screen.
CodeBinding bind_variable(std::string& variable);

// The register picker a lookup field opens: the register viewer, installed by the registers'
// screens. Its answer is the chosen entry's code and name (bytes), or empty; nullopt when the
// register did not open.
using RegisterPicker = std::function<std::optional<std::string>(
    const QString& id, int top, int left, const std::string& start_name, bool select_required,
    QWidget* parent)>;
void set_register_picker(RegisterPicker picker);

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
    EditorHost* host = nullptr;  // the hosting editor's screen; none outside an editor
    refs::RefLookup lookup;      // bd_kls, ali_kls, ordc_kls, ordn_kls, kls_code, kls_name, filter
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

}  // namespace app
