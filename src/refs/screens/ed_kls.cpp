#include "refs/screens/ed_kls.h"

#include <QFormLayout>
#include <QLabel>

#include "app/shared/field_binder.h"
#include "platform/xbase/names.h"
#include "refs/screens/view_kls.h"

namespace refs {

EdKls::EdKls(ViewKls& viewer) : QWidget(&viewer), viewer_(viewer) {}

void EdKls::refresh_edit(const QString&) {}

bool EdKls::check_save() {
    viewer_.waschanged = true;
    return Text1 != nullptr && !Text1->text().isEmpty();
}

GenericEditor::GenericEditor(ViewKls& viewer) : EdKls(viewer) {
    auto* layout = new QFormLayout(this);
    // The stored change must be in the memory record before the viewer checks.
    binder_ = new app::FieldBinder(
        viewer.m, [&viewer] { viewer.check_save(); }, this);
    app::TxtEdKls* first = nullptr;
    for (const auto& [name, value] : viewer.m.properties()) {
        if (value.kind() == xbase::Value::Kind::kDateTime) continue;
        auto* edit = new app::TxtEdKls(viewer, this);
        edit->setObjectName(QString::fromStdString(name).toLower());
        layout->addRow(QString::fromStdString(name).toUpper(), edit);
        binder_->bind_text(edit, name);
        if (first == nullptr) first = edit;
        // The box of the register's name field is the one whose emptiness blocks SAVE.
        if (Text1 == nullptr && xbase::same_name(name, viewer.config.fld_name)) Text1 = edit;
    }
    if (Text1 == nullptr) Text1 = first;
}

void GenericEditor::refresh_edit(const QString&) {
    binder_->load();
}

bool GenericEditor::entries_readable() const {
    return binder_->all_readable();
}

}  // namespace refs
