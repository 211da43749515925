// The register viewer view_kls: one modal screen that lists a register's entries with an
// incremental search and edits or adds entries on its EDIT and ADD pages. Lookup fields open it
// as a picker (its result is the chosen entry's code and name); the References List opens it in
// show-only mode ("<SHOW>" after the id) to maintain a register.
//
// The result is bytes: the code field's full width then the name field's full width; or, after
// a new entry was saved in a register with a record-code family, that new code alone; or empty.
#pragma once

#include <QDialog>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>

#include "app/screens/velmo.h"
#include "app/shared/editor_host.h"
#include "platform/xbase/workspace.h"
#include "refs/register_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace refs {
class OpenRegister;
}

namespace app {
class RegisterModel;
}

namespace refs {

class EdKls;

// The EDIT and ADD pages host the register's editor (editor_host.h); SAVE runs the save step
// (save_step.h) on the entry's position, or on a new record.
class ViewKls : public QDialog, public app::EditorHost {
    Q_OBJECT
  public:
    enum class Page { kList = 0, kEdit = 1, kAdd = 2, kDelete = 3 };

    // Opens the register `id` (text, possibly followed by "<SHOW>"). `start_name`: the name of
    // the entry to start on (bytes), empty for none; `select_required`: a choice is required
    // when no start entry is found. is_open() is false when the viewer has nothing to show.
    ViewKls(const QVariant& id, int top, int left, const std::string& start_name,
            bool select_required, QWidget* parent = nullptr);
    ~ViewKls() override;

    bool is_open() const { return open_; }
    // Runs the viewer modally; the result.
    std::string run();

    RegisterConfig config;
    bool only_show = false;
    bool doselect = false;
    std::string cur_nrec;  // the entry under edit: CNREC's position; empty when none
    bool waschanged = false;
    std::string ret_ot;  // the result
    bool IsCallRef = false;
    xbase::MemoryRecord m;  // the memory record, named after the alias

    // Sets SAVE from the editor's check (the editor's controls call it on every change).
    void check_save();

    // The editor host.
    xbase::MemoryRecord& memory() override { return m; }
    void mark_changed() override { waschanged = true; }
    bool is_changed() const override { return waschanged; }
    void refresh_save() override { check_save(); }
    void set_call_ref(bool open) override { IsCallRef = open; }

    Page page() const { return page_; }
    void select_page(Page page);
    // OK and CANCEL of the current page, as the buttons do.
    void ok_clicked();
    void cancel_clicked();

    // The table and its alias (nullptr while not open).
    xbase::Table* table() const;
    const std::string& alias() const { return alias_; }
    QTableView* list() const { return list_; }
    QLineEdit* find_box() const { return find_; }
    QTabBar* tabs() const { return tabs_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    EdKls* editor() const { return editor_; }
    app::RegisterModel* model() const { return model_; }

    // The current entry's code followed by its name (bytes); empty without a current entry.
    std::string current_result() const;
    // Places the list on the record `recno` (when it is listed).
    void go_record(uint32_t recno);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool open_table();
    void build_list();
    std::string findstart(std::string start_name);
    bool search(const std::string& text);
    bool list_key(QKeyEvent* event);
    bool password_accepted();
    void enter_edit(Page page);
    void save();
    // Moves the focus off the editor's box, as clicking a button does, so that what the box
    // does when it is left (a level padded, a lookup checked, a cell committed) happens before
    // SAVE acts; answers whether SAVE is still allowed.
    bool leave_editor_box();
    void delete_current();
    void back_to_list();
    void update_buttons();
    void close_viewer();
    void sync_table_to_list();
    std::string field_bytes(const std::string& record, const std::string& field) const;

    bool open_ = false;
    bool closing_ = false;
    uint32_t left_recno_ = 0;  // the entry EDIT or ADD was entered on
    std::unique_ptr<OpenRegister> handle_;
    std::string alias_;
    Page page_ = Page::kList;
    std::unique_ptr<app::ModalScope> scope_;
    QTabBar* tabs_ = nullptr;
    QLabel* find_label_ = nullptr;
    QLineEdit* find_ = nullptr;
    QTableView* list_ = nullptr;
    app::RegisterModel* model_ = nullptr;
    EdKls* editor_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Opens the viewer and returns its result; nullopt when it did not open (an id that is not text
// or that names no register).
std::optional<std::string> view_kls(const QVariant& id, int top, int left,
                                    const std::string& start_name, bool select_required,
                                    QWidget* parent = nullptr);

// Makes the viewer the register picker of every lookup field (app::set_register_picker).
void install_register_picker();

// The factory of a register's editor; the generic editor for every register until one is set.
using EditorFactory = std::function<EdKls*(ViewKls& viewer)>;
void set_editor_factory(const std::string& nam_edit, EditorFactory factory);

}  // namespace refs
