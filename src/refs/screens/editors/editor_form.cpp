/*
 * Gives the register editors their common base and registers a factory for each of them under its
 * name. A derived constructor calls the helpers here to create, bind and place its controls; after
 * that the binder moves values between boxes and the viewer's memory record, and each store makes
 * the viewer evaluate its save rule again.
 */
#include "refs/screens/editors/editor_form.h"

#include "refs/screens/editors/ed_comp.h"
#include "refs/screens/editors/ed_curv.h"
#include "refs/screens/editors/ed_fixt.h"
#include "refs/screens/editors/ed_mtyp.h"
#include "refs/screens/editors/ed_name.h"
#include "refs/screens/editors/ed_port.h"
#include "refs/screens/editors/ed_posit.h"
#include "refs/screens/editors/ed_seam.h"
#include "refs/screens/editors/ed_ship.h"
#include "refs/screens/editors/ed_sltyp.h"
#include "refs/screens/editors/ed_stran.h"
#include "refs/screens/view_kls.h"

namespace refs {

// The binder keeps a reference to the viewer and its memory record, so the viewer must outlive
// this form.
EditorForm::EditorForm(ViewKls& viewer) : EdKls(viewer) {
    form_ = new QFormLayout(this);
    // A store must be in the memory record before the rule is evaluated again, so the binder
    // asks the viewer once more after each store.
    binder_ = new app::FieldBinder(
        viewer.m, [&viewer] { viewer.check_save(); }, this);
}

// Creates and binds the box but leaves it out of the form layout, which lets an editor put it on a
// parent of its own, such as a page.
app::TxtEdKls* EditorForm::make_box(QWidget* parent, const char* name, std::string field,
                                    bool upper, QString pattern) {
    auto* box = new app::TxtEdKls(viewer_, parent);
    box->setObjectName(QString::fromLatin1(name));
    binder_->bind_text(box, std::move(field), upper, std::move(pattern));
    return box;
}

app::TxtEdKls* EditorForm::add_box(const QString& caption, const char* name, std::string field,
                                   bool upper, QString pattern) {
    app::TxtEdKls* box = make_box(this, name, std::move(field), upper, std::move(pattern));
    form_->addRow(caption, box);
    return box;
}

void EditorForm::add_row(const QString& caption, QWidget* control) {
    form_->addRow(caption, control);
}

// A null box counts as not filled, and so does one holding only spaces.
bool filled(const QLineEdit* box) {
    return box != nullptr && !box->text().trimmed().isEmpty();
}

// The names are the keys by which an editor is found, so a new editor needs a line here. The
// lambdas capture nothing and build a fresh form for the viewer they are given.
void install_register_editors() {
    install_register_picker();
    set_editor_factory("ed_curv", [](ViewKls& viewer) { return new EdCurv(viewer); });
    set_editor_factory("ed_name", [](ViewKls& viewer) { return new EdName(viewer); });
    set_editor_factory("ed_port", [](ViewKls& viewer) { return new EdPort(viewer); });
    set_editor_factory("ed_posit", [](ViewKls& viewer) { return new EdPosit(viewer); });
    set_editor_factory("ed_sltyp", [](ViewKls& viewer) { return new EdSltyp(viewer); });
    set_editor_factory("ed_stran", [](ViewKls& viewer) { return new EdStran(viewer); });
    set_editor_factory("ed_mtyp", [](ViewKls& viewer) { return new EdMtyp(viewer); });
    set_editor_factory("ed_ship", [](ViewKls& viewer) { return new EdShip(viewer); });
    set_editor_factory("ed_comp", [](ViewKls& viewer) { return new EdComp(viewer); });
    set_editor_factory("ed_fixt", [](ViewKls& viewer) { return new EdFixt(viewer); });
    set_editor_factory("ed_seam", [](ViewKls& viewer) { return new EdSeam(viewer); });
}

}  // namespace refs
