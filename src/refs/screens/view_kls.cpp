/*
 * Shows one register as a modal list with pages to edit, add and delete entries, and hands back
 * the result as bytes. The constructor resolves the id to a configuration, opens the table, builds
 * the list and editor, and finds the start entry; if it gives up early, open_ stays false and
 * run() returns at once. The list's current row and the table's position are separate:
 * sync_table_to_list carries the row to the table before an edit or a delete, and go_record puts
 * the list on a record afterwards. page_ decides what the two buttons do, and ret_ot holds the
 * result.
 */
#include "refs/screens/view_kls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/save_step.h"
#include "app/shared/column_widths.h"
#include "app/shared/fields.h"
#include "app/shared/passw.h"
#include "app/shared/ref_call.h"
#include "app/shared/register_model.h"
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "refs/access_levels.h"
#include "refs/open_register.h"
#include "refs/screens/ed_kls.h"
#include "storage/storage.h"
#include "util/interaction.h"
#include "util/text.h"

namespace refs {
namespace {

// The map is built on the first call, so a factory can be set before any viewer exists.
QMap<QString, EditorFactory>& editor_factories() {
    static QMap<QString, EditorFactory> factories;
    return factories;
}

std::vector<app::ListColumn> list_columns(const std::vector<RegisterColumn>& columns) {
    std::vector<app::ListColumn> list;
    for (const RegisterColumn& c : columns) {
        list.push_back({QString::fromStdString(c.header), c.source, c.memo_field, c.memo_chars});
    }
    return list;
}

}  // namespace

void install_register_picker() {
    app::set_register_picker(
        [](const QString& id, int top, int left, const std::string& start, bool select_required,
           QWidget* parent) { return view_kls(id, top, left, start, select_required, parent); });
}

// Names are lower-cased here and again at the lookup in the constructor, so "ED_X" and "ed_x" mean
// the same editor. A second factory for a name replaces the first.
void set_editor_factory(const std::string& nam_edit, EditorFactory factory) {
    editor_factories()[QString::fromStdString(nam_edit).toLower()] = std::move(factory);
}

// An id that is not text, an unknown register or a table that does not open ends the constructor
// early. The widgets are then still null, so callers must check is_open() before they use the
// list, the buttons or the editor.
ViewKls::ViewKls(const QVariant& id, int top, int left, const std::string& start_name,
                 bool select_required, QWidget* parent)
    : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setModal(true);
    if (id.typeId() != QMetaType::QString) return;
    scope_ = std::make_unique<app::ModalScope>();
    QString nkl = id.toString().toUpper();
    const QString show_marker = QStringLiteral("<SHOW>");
    // The id is already in upper case here, so the marker is found however it was typed:
    // "v_nship<show>" becomes "V_NSHIP" with only_show set.
    if (nkl.contains(show_marker)) {
        nkl.remove(show_marker);
        only_show = true;
    }
    app::Velmo* velmo = app::oVelmo();
    const std::string vessel = velmo ? app::stored(velmo->mVessel) : std::string{};
    const std::string base_currency = velmo ? velmo->state().vars.text("SPR_cur") : std::string{};
    auto found = case_nkl(nkl.toStdString(), vessel, base_currency);
    if (!found) {
        util::interaction().wait_window(unknown_register_message(nkl.toStdString()),
                                        util::WaitMode::kUntilKey);
        return;
    }
    config = std::move(*found);
    setObjectName(nkl);  // the register id: F1 opens the register's page of the help
    setWindowTitle(QString::fromStdString(config.caption));
    if (!open_table()) return;
    build_list();

    // A name with no factory set gives an empty function, and the generic editor is used.
    const auto factory =
        editor_factories().value(QString::fromStdString(config.nam_edit).toLower());
    editor_ = factory ? factory(*this) : new GenericEditor(*this);
    editor_->hide();
    // Position 3 lies between the list and the buttons: build_list has filled the layout with the
    // tabs (0), the find row (1), the list (2) and the buttons (3). A change to that order must
    // change this number too.
    static_cast<QVBoxLayout*>(layout())->insertWidget(3, editor_);

    const std::string started = findstart(start_name);
    // With doselect set, update_buttons disables CANCEL on the list page and reject() does
    // nothing, so the user has to choose. It must be set before back_to_list below, which sets the
    // buttons.
    doselect = select_required && started.empty();
    if (config.doedit || config.doadd) {
        // Where register_level has a level for this register it replaces the configured one;
        // password_accepted reads the outcome before EDIT or ADD opens.
        if (const std::optional<int> level = register_level(config.nkl)) config.passw = *level;
    }
    open_ = true;
    // As wide as its list's columns need, within the screen.
    const int screen_width = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Columns that need 500 pixels give 524, raised to 640; columns that need 1500 on a screen
    // 1280 wide give 1280.
    resize(std::max(640, std::min(app::fit_columns(*list_, *model_) + 24, screen_width)), 460);
    if (!only_show) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The asked position is used only if the whole window fits there: with 1080 pixels of
        // height and a window of 460, top must be under 620. Otherwise the window stays where the
        // platform puts it.
        if (top < screen.height() - height() && left < screen.width() - width()) {
            move(left, top);
        }
    }
    back_to_list();
}

ViewKls::~ViewKls() {
    close_viewer();
}

bool ViewKls::open_table() {
    handle_ = OpenRegister::open(config);
    if (!handle_) return false;
    alias_ = handle_->alias();
    xbase::Table* t = table();
    // Fills m before the editor is made, so that its fields are there for the editor to use.
    auto record = xbase::MemoryRecord::scatter(*t);
    if (record.ok()) m = std::move(record.value());
    return true;
}

xbase::Table* ViewKls::table() const {
    return handle_ ? handle_->table() : nullptr;
}

void ViewKls::build_list() {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    // The tabs must stand in the order of Page, since the tab's index is cast straight to a page.
    for (const char* name : {"&LIST", "&EDIT", "&ADD", "&DELETE"}) tabs_->addTab(tr(name));
    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int index) { select_page(static_cast<Page>(index)); });
    layout->addWidget(tabs_);

    auto* find_row = new QHBoxLayout;
    find_label_ = new QLabel(tr("Find"), this);
    find_ = new QLineEdit(this);
    // The box only displays text and takes no focus, so the keys stay with the list.
    find_->setReadOnly(true);
    find_->setFocusPolicy(Qt::NoFocus);
    find_row->addWidget(find_label_);
    find_row->addWidget(find_);
    layout->addLayout(find_row);

    list_ = new QTableView(this);
    model_ = new app::RegisterModel(*table(), config.fld_code, list_columns(config.columns), this);
    list_->setModel(model_);
    // Column 0 is hidden, which is why the current index is set on column 1 everywhere.
    list_->setColumnHidden(0, true);
    app::make_row_list(list_);
    audit_screens::add_history(
        list_, config.nam_bd,
        [this] {
            const std::string record = model_->record_at(list_->currentIndex().row());
            return util::trim_right(field_bytes(record, audit::code_field(config.nam_bd)));
        },
        [this] {
            // The entry as the list's first column shows it.
            const QModelIndex shown = model_->index(list_->currentIndex().row(), 1);
            return app::stored(shown.data().toString());
        });
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->installEventFilter(this);
    // Rows learnt in front of the first one keep the rows in sight where they are.
    connect(model_, &app::RegisterModel::rows_prepended, this, [this](int count) {
        // The layout is redone first so that the scroll range covers the new rows; otherwise the
        // new value could be cut to the old maximum. With 5 new rows, a bar at 10 goes to 15 when
        // scrolling by item, or to 110 when scrolling by pixel with rows 20 high.
        list_->doItemsLayout();
        QScrollBar* bar = list_->verticalScrollBar();
        const int step = list_->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                             ? 1
                             : list_->verticalHeader()->defaultSectionSize();
        bar->setValue(bar->value() + count * step);
    });
    connect(list_, &QTableView::doubleClicked, this, [this] {
        // In show-only mode OK is disabled, so a double click does nothing there.
        if (page_ == Page::kList && ok_->isEnabled()) ok_clicked();
    });
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(tr("&OK"), this);
    cancel_ = new QPushButton(tr("&CANCEL"), this);
    for (QPushButton* button : {ok_, cancel_}) {
        // Without this, Enter in the dialog could click one of the buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(ok_, &QPushButton::clicked, this, &ViewKls::ok_clicked);
    connect(cancel_, &QPushButton::clicked, this, &ViewKls::cancel_clicked);
    layout->addLayout(buttons);
}

// Cuts a field out of the raw record at its full width, padding included. An unknown field or a
// record too short gives an empty string: a field at offset 5 with width 20 needs at least 25
// bytes.
std::string ViewKls::field_bytes(const std::string& record, const std::string& field) const {
    xbase::Table* t = table();
    auto index = t ? t->field_index(field) : std::nullopt;
    if (!index) return {};
    const xbase::FieldDef& def = t->fields()[static_cast<size_t>(*index)];
    if (static_cast<size_t>(def.offset + def.width) > record.size()) return {};
    return record.substr(static_cast<size_t>(def.offset), static_cast<size_t>(def.width));
}

// Both parts keep their full width, so the caller can split them by position: a code of 3 and a
// name of 20 give 23 bytes, with the name from byte 3 on.
std::string ViewKls::current_result() const {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return {};
    const std::string record = model_->record_at(current.row());
    if (record.empty()) return {};
    return field_bytes(record, config.fld_code) + field_bytes(record, config.fld_name);
}

// When the record is not listed, the current row stays as it was.
void ViewKls::go_record(uint32_t recno) {
    if (auto row = model_->locate(recno)) {
        list_->setCurrentIndex(model_->index(*row, 1));
        list_->scrollTo(model_->index(*row, 1));
    }
}

// Puts the table on the list's current record. With no current entry it goes past the last record,
// to the end of file; an empty table is already there, so the skip is left out. Results of the
// moves are ignored.
void ViewKls::sync_table_to_list() {
    xbase::Table* t = table();
    const uint32_t recno = model_->recno_at(list_->currentIndex().row());
    if (recno != 0) {
        (void)t->go_to(recno);
    } else {
        (void)t->go_bottom();
        if (!t->eof()) (void)t->skip(1);
    }
}

// Places the list on the start entry and returns the padded name, or an empty string when it is
// not found. When found, ret_ot already holds that entry, so CANCEL answers with it unless a save
// has replaced it.
std::string ViewKls::findstart(std::string start_name) {
    xbase::Table* t = table();
    auto name_index = t->field_index(config.fld_name);
    const int width =
        name_index ? t->fields()[static_cast<size_t>(*name_index)].width : int(start_name.size());
    // Padding to the field's width makes the search compare the whole name: "ANNA" with 16 spaces
    // does not match "ANNABEL" in a field of 20.
    if (start_name.size() < static_cast<size_t>(width)) start_name.resize(width, ' ');
    bool found = false;
    app::Velmo* velmo = app::oVelmo();
    // The charter periods start on the period the Wages Of Crew screen shows (its mkod_f), not
    // on the application object's mKod_f, which is the vessel's last period.
    QWidget* tabs = velmo ? velmo->form(QStringLiteral("tabs")) : nullptr;
    const bool by_period =
        config.nkl.starts_with("V_NFIXT") && tabs != nullptr && !util::blank(start_name);
    // Here start_name only has to be non-blank; the record is found by the period code instead.
    // The order is switched to kod_f for the seek alone, and the register's own order is back
    // before the list locates the record.
    if (by_period) {
        (void)t->set_order("kod_f");
        const std::string shown = app::code_bytes(tabs->property("mkod_f").toByteArray());
        const uint32_t recno = storage::seek_key(*t, shown) ? t->recno() : 0;
        (void)t->set_order(config.ord_bd);
        if (recno != 0 && model_->locate(recno)) {
            go_record(recno);
            found = true;
        }
    } else if (!util::blank(start_name)) {
        found = search(start_name);
    }
    if (found) {
        ret_ot = current_result();
        return start_name;
    }
    // Nothing was found: the list starts on its first row, but the result stays empty until the
    // user chooses or saves.
    if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, 1));
    ret_ot.clear();
    return {};
}

// With an index order the name is sought in the table; without one the rows are compared in turn.
// Returns whether the list now stands on a match.
bool ViewKls::search(const std::string& text) {
    xbase::Table* t = table();
    if (!config.ord_bd.empty()) {
        const bool was_eof = t->eof();
        const uint32_t position = t->recno();
        // A failed seek must not settle on the nearest key. The table's position is put back after
        // the seek; at the end of file there is no record to go back to, so the list's current row
        // decides.
        t->set_near(false);
        const uint32_t recno = storage::seek_key(*t, text) ? t->recno() : 0;
        if (was_eof || position == 0) {
            sync_table_to_list();
        } else {
            (void)t->go_to(position);
        }
        if (recno == 0 || !model_->locate(recno)) return false;
        go_record(recno);
        return true;
    }
    // The rows are loaded in parts, so all of them are needed before the scan. The first name that
    // begins with the text wins: "AN" finds "ANNA".
    model_->fetch_all();
    for (int row = 0; row < model_->rowCount(); ++row) {
        const std::string name = field_bytes(model_->record_at(row), config.fld_name);
        if (name.compare(0, text.size(), text) == 0) {
            go_record(model_->recno_at(row));
            return true;
        }
    }
    return false;
}

bool ViewKls::password_accepted() {
    // Level 3 opens the pages without the password form.
    if (config.passw == 3) return true;
    const bool granted = app::access_granted(config.passw);
    // The password form took the activation with it: the viewer takes the keys again.
    activateWindow();
    return granted;
}

void ViewKls::select_page(Page page) {
    if (page == page_) return;
    switch (page) {
        case Page::kList:
            back_to_list();
            break;
        case Page::kEdit:
        case Page::kAdd:
            // A position in cur_nrec means an edit is already under way, so a second one is not
            // started over it.
            if (!cur_nrec.empty()) break;
            // EDIT needs an entry: with none current, SAVE would have written over whichever
            // record the table stands on.
            if (page == Page::kEdit && model_->recno_at(list_->currentIndex().row()) == 0) {
                QApplication::beep();
                back_to_list();
                break;
            }
            if (!password_accepted()) {
                back_to_list();
                list_->setFocus(Qt::ActiveWindowFocusReason);
                break;
            }
            enter_edit(page);
            break;
        case Page::kDelete:
            // This only shows the DELETE button; the entry is deleted when ok_clicked runs on this
            // page.
            page_ = Page::kDelete;
            update_buttons();
            break;
    }
    // The tab bar follows page_, not the click: after a refused password it goes back to LIST.
    // Signals are blocked so that this does not call select_page again.
    tabs_->blockSignals(true);
    tabs_->setCurrentIndex(static_cast<int>(page_));
    tabs_->blockSignals(false);
}

void ViewKls::enter_edit(Page page) {
    xbase::Table* t = table();
    // Hiding the list moves its current row; CANCEL brings the list back on this entry.
    left_recno_ = model_->recno_at(list_->currentIndex().row());
    sync_table_to_list();
    cur_nrec = storage::CNREC(alias_);
    // For ADD, m is filled at the end of file, where a scatter gives blank fields, and the table
    // then returns to the position saved in cur_nrec. For EDIT, m takes the current record.
    if (page == Page::kAdd) {
        (void)t->go_bottom();
        if (!t->eof()) (void)t->skip(1);
        auto record = xbase::MemoryRecord::scatter(*t);
        if (record.ok()) m = std::move(record.value());
        (void)storage::go_to_position(alias_, cur_nrec);
    } else {
        auto record = xbase::MemoryRecord::scatter(*t);
        if (record.ok()) m = std::move(record.value());
    }
    page_ = page;
    editor_->refresh_edit(page == Page::kAdd ? QStringLiteral("ADD") : QStringLiteral("EDIT"));
    // Cleared after refresh_edit, so changes marked while the editor fills its controls do not
    // count as typed ones.
    waschanged = false;
    update_buttons();
    // update_buttons has just enabled SAVE for both pages, so this must come after it. For ADD,
    // SAVE stays off until check_save allows it.
    if (page == Page::kAdd) ok_->setEnabled(false);
    editor_->setFocus();
    if (editor_->Text1) editor_->Text1->setFocus();
}

// On the list and DELETE pages the same button has another meaning, so the editor's check must not
// touch it there.
void ViewKls::check_save() {
    if (page_ != Page::kEdit && page_ != Page::kAdd) return;
    const bool allowed = editor_->check_save();
    ok_->setEnabled(allowed && editor_->entries_readable());
}

bool ViewKls::leave_editor_box() {
    // A key of the buttons (Alt+S, Esc) clicks them without taking the focus.
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !editor_->isAncestorOf(focused)) return ok_->isEnabled();
    // Clearing the focus runs the box's own leaving code, which may call check_save and change the
    // SAVE button; its state is therefore read again afterwards. If SAVE is now off, the focus
    // returns to the box.
    focused->clearFocus();
    if (ok_->isEnabled()) return true;
    focused->setFocus(Qt::OtherFocusReason);
    return false;
}

void ViewKls::save() {
    app::SaveTarget target;
    target.alias = alias_;
    target.table = config.nam_bd;
    target.adding = page_ == Page::kAdd;
    target.position = cur_nrec;
    // Only a new entry is given the code family and the field for it; an edited entry is saved
    // without them.
    if (target.adding) {
        target.family = config.app_code;
        target.family_field = config.fld_code;
    }
    const app::SaveResult result =
        app::save_record(app::edit_store(), target, m, [this](const std::string&) {
            cur_nrec.clear();
            return editor_->addreplace();
        });
    // Unsaved, the page stays with what was typed (the step said why).
    if (!result.saved) return;
    // This code is the result only if the viewer is then left with CANCEL, since OK on the list
    // replaces it with the current entry's code and name.
    if (!result.new_code.empty()) ret_ot = result.new_code;
    cur_nrec.clear();
    // Read before the reload, so that the list can be put on the entry just written.
    const uint32_t saved = table()->recno();
    model_->reload();
    go_record(saved);
    back_to_list();
}

void ViewKls::delete_current() {
    xbase::Table* t = table();
    const int row = list_->currentIndex().row();
    if (model_->recno_at(row) == 0) return;
    // The record that takes the deleted one's place: the next, or at the end the one before.
    if (row + 1 >= model_->rowCount() && model_->canFetchMore({})) model_->fetchMore({});
    // Deleting row 4 of 0 to 9 selects the record from row 5; deleting row 9 selects the one from
    // row 8. The record number is kept because rows shift after the reload.
    uint32_t after = model_->recno_at(row + 1);
    if (after == 0) after = model_->recno_at(row - 1);
    sync_table_to_list();
    if (!storage::rec_lock(0, alias_)) return;
    const xbase::Status deleted = t->mark_deleted();
    // The lock is released before the outcome is checked, so a failed mark does not leave the
    // record locked.
    const bool unlocked = storage::rec_unlock(alias_);
    if (!deleted.ok() || !unlocked) {
        util::interaction().ask("The entry could not be deleted" +
                                    (deleted.ok() ? std::string(".") : ": " + deleted.message()),
                                util::Buttons::kOk, util::Icon::kStop);
        model_->reload();
        return;
    }
    storage::D_REC(config.nam_bd);
    model_->reload();
    if (after != 0 && model_->locate(after)) {
        go_record(after);
    } else if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0, 1));
    }
}

// Ends any edit and shows the list again. page_ is set first because update_buttons reads it, and
// the focus comes last because the list may have been hidden until then.
void ViewKls::back_to_list() {
    page_ = Page::kList;
    cur_nrec.clear();
    find_->clear();
    update_buttons();
    tabs_->blockSignals(true);
    tabs_->setCurrentIndex(0);
    tabs_->blockSignals(false);
    list_->setFocus();
}

// Sets what is visible and enabled from page_ alone. During an edit only that page's own tab is
// enabled, so the user leaves it through SAVE or CANCEL.
void ViewKls::update_buttons() {
    const bool editing = page_ == Page::kEdit || page_ == Page::kAdd;
    find_label_->setVisible(!editing);
    find_->setVisible(!editing);
    list_->setVisible(!editing);
    if (editor_) editor_->setVisible(editing);
    tabs_->setTabEnabled(0, !editing || page_ == Page::kList);
    tabs_->setTabEnabled(1, editing ? page_ == Page::kEdit : config.doedit);
    tabs_->setTabEnabled(2, editing ? page_ == Page::kAdd : config.doadd);
    tabs_->setTabEnabled(3, !editing && config.dodel);
    if (editing) tabs_->setTabEnabled(0, false);
    switch (page_) {
        case Page::kList:
            ok_->setText(tr("&OK"));
            ok_->setEnabled(!only_show);
            cancel_->setText(tr("&CANCEL"));
            cancel_->setEnabled(!doselect);
            break;
        case Page::kEdit:
        case Page::kAdd:
            ok_->setText(tr("&SAVE"));
            ok_->setEnabled(true);
            cancel_->setText(tr("&CANCEL"));
            cancel_->setEnabled(true);
            break;
        case Page::kDelete:
            ok_->setText(tr("&DELETE"));
            ok_->setEnabled(true);
            cancel_->setText(tr("&CANCEL"));
            cancel_->setEnabled(true);
            break;
    }
}

void ViewKls::ok_clicked() {
    switch (page_) {
        case Page::kList:
            ret_ot = current_result();
            // Must be set before accept(), since closeEvent refuses to close the window without
            // it.
            closing_ = true;
            accept();
            break;
        case Page::kEdit:
        case Page::kAdd:
            if (leave_editor_box()) save();
            break;
        case Page::kDelete:
            delete_current();
            back_to_list();
            break;
    }
}

void ViewKls::cancel_clicked() {
    switch (page_) {
        case Page::kList:
            closing_ = true;
            // The base class is called by name: ViewKls::reject would lead back into
            // cancel_clicked without end.
            QDialog::reject();
            break;
        case Page::kEdit:
        case Page::kAdd: {
            // Typed changes are never dropped without asking, even while SAVE is disabled (a
            // required field emptied): Yes then keeps the page for the entry to be completed.
            const bool may_save = leave_editor_box();
            // Leaving the box can itself mark a change, so waschanged is read only after
            // leave_editor_box.
            if (waschanged) {
                util::Question question;
                question.text = "Do You Want To Save Edition?";
                question.buttons = util::Buttons::kYesNo;
                question.icon = util::Icon::kQuestion;
                question.title = windowTitle().toStdString();
                if (util::interaction().ask(question) == util::Answer::kYes) {
                    if (may_save) save();
                    return;
                }
            }
            cur_nrec.clear();
            back_to_list();
            // Restored once the list is visible again, because hiding it may have moved its
            // current row.
            if (left_recno_ != 0 && model_->locate(left_recno_)) go_record(left_recno_);
            break;
        }
        case Page::kDelete:
            back_to_list();
            break;
    }
}

// Esc comes here and acts as the CANCEL button of the current page. It does nothing while that
// button is disabled, or when the viewer was never built.
void ViewKls::reject() {
    if (cancel_ && cancel_->isEnabled()) cancel_clicked();
}

// Only OK or CANCEL on the list page set closing_, so closing the window by other means is ignored
// and cannot drop an edit.
void ViewKls::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

// Called by run() and again by the destructor; the second call finds both pointers empty. After it
// table() returns null.
void ViewKls::close_viewer() {
    handle_.reset();
    scope_.reset();
}

// The dialog's own return code is not used: ret_ot is the answer for both OK and CANCEL. The
// register is released before the caller gets it.
std::string ViewKls::run() {
    if (!open_) return {};
    exec();
    close_viewer();
    return ret_ot;
}

// An empty string means the viewer opened but gave no entry, which a caller can tell from nullopt.
std::optional<std::string> view_kls(const QVariant& id, int top, int left,
                                    const std::string& start_name, bool select_required,
                                    QWidget* parent) {
    ViewKls viewer(id, top, left, start_name, select_required, parent);
    if (!viewer.is_open()) return std::nullopt;
    return viewer.run();
}

}  // namespace refs
