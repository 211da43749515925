/*
 * Edits a bunker type in two text boxes; the binder fills both, and a save is refused while the
 * first is empty, whereas the note may stay blank.
 */
#include "refs/screens/editors/ed_name.h"

#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"

namespace refs {

EdName::EdName(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("NAME"), "kod", "kod", true);
    note = add_box(QStringLiteral("NOTE"), "name", "name");
    fit_to_fields(this, viewer.config.nam_bd);
}

void EdName::refresh_edit(const QString&) {
    binder_->load();
}

bool EdName::check_save() {
    viewer_.waschanged = true;
    return filled(Text1);
}

}  // namespace refs
