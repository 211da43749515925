/*
 * Runs the editing of one record as a modal dialog: run() loads the controls and enters exec(),
 * edits set waschanged and re-evaluate the OK button, and OK goes through ok_step() to
 * save_entry() and accept(). The Cancel button and Esc both end in reject(), which asks before
 * typed changes are dropped. mP_kod carries the result out: addreplace() fills it during the save,
 * and closing unsaved clears it.
 */
#include "app/shared/edit_form.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "app/save_step.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/shared/field_binder.h"

namespace app {

YesNo1::YesNo1(EditForm& form) : QWidget(&form) {
    setObjectName(QStringLiteral("yes_no1"));
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    cmdOK = new QPushButton(tr("O&K"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCan = new QPushButton(tr("Cance&l"), this);
    cmdCan->setObjectName(QStringLiteral("cmdCan"));
    layout->addWidget(cmdOK);
    layout->addWidget(cmdCan);
    connect(cmdOK, &QPushButton::clicked, &form, [&form] { guarded([&form] { form.ok_step(); }); });
    connect(cmdCan, &QPushButton::clicked, &form, [&form] { form.ret_back(false); });
}

EditForm::EditForm(QWidget* parent) : QDialog(parent) {
    yes_no1 = new YesNo1(*this);
    binder_ = new FieldBinder(
        m, [this] { refresh_ok(); }, this);
}

void EditForm::bind_text(const std::string& field, QLineEdit* edit) {
    binder_->bind_text(edit, field);
    // Any change of the text, typed or set by the program, marks the entry changed.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        waschanged = true;
        refresh_ok();
    });
}

void EditForm::load_bindings() {
    binder_->load();
    // Loading sets texts, and the textChanged handlers of bind_text() then raise waschanged, so it
    // is cleared only after load().
    waschanged = false;
    refresh_ok();
}

void EditForm::refresh_ok() {
    yes_no1->cmdOK->setEnabled(check_save());
}

xbase::Status EditForm::addreplace() {
    // An empty new_code_ means the save step gave no new code, so the record's own ali_code is the
    // result.
    mP_kod = new_code_.empty() ? yes_no1->ali_code : new_code_;
    return {};
}

bool EditForm::ok_step() {
    if (!check_save() || !confirm_save() || !save_entry()) return false;
    // Cleared just before closing; a refused or failed save returns earlier and leaves the changes
    // marked.
    waschanged = false;
    ret_back(true);
    return true;
}

bool EditForm::save_entry() {
    // A text the program set without an edit is taken as well.
    binder_->store_all();
    const YesNo1& y = *yes_no1;
    SaveTarget target;
    target.alias = y.ali;
    target.table = y.ali_bas;
    target.year = y.ali_year;
    target.tag = y.ali_tag;
    target.adding = what_do == QStringLiteral("ADD");
    target.code = y.ali_code;
    target.family = y.ali_add;
    target.family_field = y.ali_add_fld;
    const SaveResult result = save_record(edit_store(), target, m, [this](const std::string& code) {
        new_code_ = code;
        return addreplace();
    });
    new_code_.clear();
    return result.saved;
}

void EditForm::ret_back(bool ok) {
    if (ok) {
        accept();
    } else {
        mP_kod.clear();
        reject();
    }
}

void EditForm::reject_asking(const std::string& question, util::Buttons buttons,
                             const std::function<void()>& save) {
    if (waschanged) {
        const util::Answer answer =
            util::interaction().ask(question, buttons, util::Icon::kQuestion);
        if (answer == util::Answer::kCancel) return;
        if (answer == util::Answer::kYes) {
            save();
            // A successful save() has already closed the form as accepted; going on would clear
            // mP_kod and reject it. A failed one leaves the form open.
            return;
        }
    }
    mP_kod.clear();
    // The base version is named because the virtual reject() would come back here.
    QDialog::reject();
}

void EditForm::reject() {
    reject_asking(kSaveEditionQuestion, util::Buttons::kYesNoCancel, [this] { ok_step(); });
}

std::string EditForm::run() {
    ModalScope scope;
    load_bindings();
    return exec() == QDialog::Accepted ? mP_kod : std::string();
}

}  // namespace app
