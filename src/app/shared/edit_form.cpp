#include "app/shared/edit_form.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "app/program_end.h"
#include "app/shared/edit_store.h"
#include "app/velmo.h"
#include "util/codepage.h"
#include "util/interaction.h"

namespace app {
namespace {
EditStore* current_store = nullptr;
}  // namespace

EditStore* edit_store() {
    return current_store;
}

EditStore* set_edit_store(EditStore* store) {
    EditStore* previous = current_store;
    current_store = store;
    return previous;
}

YesNo1::YesNo1(EditForm& form) : QWidget(&form) {
    setObjectName(QStringLiteral("yes_no1"));
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCan = new QPushButton(tr("Cancel"), this);
    cmdCan->setObjectName(QStringLiteral("cmdCan"));
    layout->addWidget(cmdOK);
    layout->addWidget(cmdCan);
    connect(cmdOK, &QPushButton::clicked, &form, [&form] { guarded([&form] { form.ok_step(); }); });
    connect(cmdCan, &QPushButton::clicked, &form, [&form] { form.ret_back(false); });
}

EditForm::EditForm(QWidget* parent) : QDialog(parent) {
    yes_no1 = new YesNo1(*this);
}

void EditForm::bind_text(const std::string& field, QLineEdit* edit) {
    bind(Binding{
        field,
        [field, edit](const xbase::MemoryRecord& record) {
            const xbase::Value* value = record.find(field);
            edit->setText(
                value ? QString::fromStdString(util::windows1251().to_utf8(value->text())).trimmed()
                      : QString());
        },
        [field, edit](xbase::MemoryRecord& record) {
            record.set(field, xbase::Value::Text(
                                  util::windows1251().from_utf8(edit->text().toStdString())));
        }});
    connect(edit, &QLineEdit::textChanged, this, [this] {
        waschanged = true;
        refresh_ok();
    });
}

void EditForm::bind(Binding binding) {
    bindings_.push_back(std::move(binding));
}

void EditForm::load_bindings() {
    for (const Binding& binding : bindings_) {
        if (binding.load) binding.load(m);
    }
    waschanged = false;
    refresh_ok();
}

void EditForm::refresh_ok() {
    yes_no1->cmdOK->setEnabled(check_save());
}

void EditForm::addreplace() {
    mP_kod = new_code_.empty() ? yes_no1->ali_code : new_code_;
}

bool EditForm::ok_step() {
    EditStore* store = edit_store();
    if (!store || !check_save()) return false;
    const YesNo1& y = *yes_no1;
    const bool opened_here = !store->is_open(y.ali);
    if (opened_here && !store->open(y.ali_bas, y.ali_year, y.ali, y.ali_tag)) return false;
    const bool adding = what_do == QStringLiteral("ADD");
    bool ok = adding ? store->append(y.ali) : store->find(y.ali, y.ali_tag, y.ali_code);
    if (!ok && !adding) {
        report_failure(
            "The entry is no longer in the table: another workstation may have "
            "deleted it.");
    }
    ok = ok && store->lock(y.ali);
    if (ok) {
        for (const Binding& binding : bindings_) {
            if (binding.store) binding.store(m);
        }
        xbase::Status written = store->write(y.ali, m);
        new_code_.clear();
        if (written.ok() && adding && !y.ali_add.empty()) {
            new_code_ = store->new_code(y.ali_add);
            written = store->put(y.ali, y.ali_add_fld, new_code_);
        }
        if (written.ok()) addreplace();
        store->unlock(y.ali);
        if (!written.ok()) {
            // The editor stays open with what was typed.
            report_failure("The entry could not be saved: " + written.message());
            ok = false;
        }
    }
    if (opened_here) store->close(y.ali);
    if (!ok) return false;
    waschanged = false;
    ret_back(true);
    return true;
}

void EditForm::report_failure(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

void EditForm::ret_back(bool ok) {
    if (ok) {
        accept();
    } else {
        mP_kod.clear();
        reject();
    }
}

std::string EditForm::run() {
    ModalScope scope;
    load_bindings();
    return exec() == QDialog::Accepted ? mP_kod : std::string();
}

}  // namespace app
